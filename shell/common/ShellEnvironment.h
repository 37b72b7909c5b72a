#pragma once
// What every shell sets up the same way: the length of a frame, where the assets and the debug log are,
// and the clock a run starts on.

#include <memory>
#include <string>

#include "platform/linux/system_clock.h"
#include "shell/common/ShellOptions.h"

namespace tolvane {

// One frame of a shell: 10 ms.
inline constexpr double kShellFrameSeconds = 0.01;

// The read-only asset folder: TOLVANE_ASSETS, else the source tree's `assets/`.
std::string AssetFolder();
// The file the debug log goes to (TOLVANE_LOG), so that standard error stays quiet; "" for standard error.
std::string LogFile();
// The clock of a run: with `virtualTime`, a virtual clock from the chosen start time (or now), also left in
// `virt`; otherwise the machine's clock.
std::unique_ptr<SystemClock> MakeShellClock(const ShellOptions& options, bool virtualTime,
                                            const std::string& locale, VirtualClock*& virt);

}  // namespace tolvane
