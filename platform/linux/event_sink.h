#pragma once

#include <functional>
#include <string>

namespace tolvane {

// Everything the desktop platform is asked to do that a phone would show outside the app (a toast, a
// browser, a permission dialog, a web view, an advert, quitting) is reported as one line through this
// sink, so the headless shell can print it and tests can check it.
using EventSink = std::function<void(const std::string& line)>;

}  // namespace tolvane
