#pragma once
// What the page draws, as JSON: every element whose state changed since the last call, by path.
//
//   {"e":{"Main/MessageText":[active,"text","#RRGGBB",clickable,value,"picture",limit,animations,x,y],…},
//    "pending":BOOL, "quit":BOOL, "busy":"PATH", "texts":{KEY:TEXT,…}, "today":["CALENDAR HEADER",DAY]}
//
// "busy" (the pressed button while it is busy, "" for none: see BusyButton), "texts" (the texts the page
// draws itself, such as "CP_Sending") and "today" are there only when they changed.

#include <string>
#include <unordered_map>

namespace tolvane {

class Scene;

class SceneSnapshot {
  public:
    std::string Changes(Scene& scene, bool pending, const std::string& busy, bool quit,
                        const std::string& textsJson);

  private:
    std::unordered_map<std::string, std::string> last_;  // path: its last state as sent
    int todayKey_ = 0;                                   // YYYYMMDD of the last "today" sent
    std::string busy_;                                   // the last "busy" sent
};

// The shell's own texts from the translation table, as a JSON object.
std::string ShellTexts();

}  // namespace tolvane
