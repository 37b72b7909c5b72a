#pragma once
// The windows of the calendar and information areas in the test world, the start-up not run: each case
// opens the window it tests.

#include <string>
#include <utility>
#include <vector>

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/StateFile.h"
#include "app/core/WebClass.h"
#include "app/main/ManageApp.h"
#include "tests/world/TestWorld.h"

namespace tolvane {

inline const std::string kBase = "https://counter.test/tolvane/";

using Fields = std::vector<std::pair<std::string, std::string>>;
// The form fields of a request, in the order sent; empty when there was no request.
inline Fields FormOf(const RequestState* request) {
    Fields out;
    if (request)
        for (const auto& f : request->form) out.emplace_back(f.name, f.value);
    return out;
}

class WindowsScene : public TestWorld {
  public:
    explicit WindowsScene(DateTime now = kTuesdayNoon)
        : TestWorld(now, Settings{kBase, "https://fallback.test/tolvane/", "1234567"}) {
        LanguageClass::CreateEnglishText();
    }
};

}  // namespace tolvane
