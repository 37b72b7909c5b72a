#pragma once
// The command protocol of the headless shell: one command per line in, answer lines out, each answer
// ending in "ok" or "error: WHY".

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/event_sink.h"

namespace tolvane {

class Element;
class FixedLocation;
struct Platform;
class Scene;

// What the session drives: the platform services, the time that passes between frames and the events the
// app caused. The headless shell's platform is one; the Qt shell's (--commands) another.
class SessionHost {
  public:
    virtual ~SessionHost() = default;
    virtual Platform& platform() = 0;
    // Lets the time of one frame pass (10 ms).
    virtual void PassFrameTime() = 0;
    // Every event line since the last call, oldest first.
    std::vector<std::string> TakeEvents();
    // The location service the "location" and "position" commands drive; nullptr when the positions come
    // from elsewhere (a real position service, a replayed log).
    virtual FixedLocation* DrivenLocation() = 0;

  protected:
    // Where the platform's services report their event lines.
    EventSink Events() {
        return [this](const std::string& line) { events_.push_back(line); };
    }

  private:
    std::vector<std::string> events_;
};

class Session {
  public:
    enum class Outcome { Continue, Quit };
    // The longest "wait" and the most "frames" of one command, so a typing slip cannot hang a script.
    static constexpr double kMaxWaitSeconds = 86400;
    static constexpr int kMaxFrames = 10'000'000;

    Session(SessionHost& platform, Scene& scene) : platform_(platform), scene_(scene) {}

    // Carries out one line. Blank lines and lines starting with "#" are skipped without an answer.
    // Quit: the app has quit ("quit" printed, quit hooks run); the shell ends.
    Outcome Execute(const std::string& line, std::ostream& out);
    // The end of the input: the app quits as with "quit" (the quit hooks run, "quit" is printed).
    void EndOfInput(std::ostream& out);

  private:
    using Handler = Outcome (Session::*)(const std::string& args, std::ostream& out);
    struct Command {
        const char* name;
        Handler handler;
    };
    static const std::vector<Command>& Commands();

    Outcome Wait(const std::string& args, std::ostream& out);
    Outcome Frames(const std::string& args, std::ostream& out);
    Outcome Click(const std::string& args, std::ostream& out);
    Outcome Type(const std::string& args, std::ostream& out);
    Outcome Get(const std::string& args, std::ostream& out);
    Outcome Screen(const std::string& args, std::ostream& out);
    Outcome Events(const std::string& args, std::ostream& out);
    Outcome State(const std::string& args, std::ostream& out);
    Outcome QuitApp(const std::string& args, std::ostream& out);
    Outcome SetLocation(const std::string& args, std::ostream& out);
    Outcome SetPosition(const std::string& args, std::ostream& out);

    // Runs frames one after another; stops early when the app asks to quit (and then quits it).
    Outcome RunFrames(long long frames, std::ostream& out);
    Outcome EndApp(std::ostream& out);
    // The element at `path`, or nullptr after writing the error.
    Element* Lookup(const std::string& path, std::ostream& out);

    SessionHost& platform_;
    Scene& scene_;
};

}  // namespace tolvane
