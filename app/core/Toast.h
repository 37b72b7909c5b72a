#pragma once
// The toast that every window shows the same way: posted to the UI thread, returns at once.

#include <string>

#include "platform/platform.h"

namespace tolvane {

void ShowToast(Platform& platform, const std::string& message);

}  // namespace tolvane
