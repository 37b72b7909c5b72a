/*
 * Reads the asset and log paths from environment variables, with fallbacks, and makes the clock a
 * run uses.
 */
#include "shell/common/ShellEnvironment.h"

#include <cstdlib>

#ifndef TOLVANE_DEFAULT_ASSETS
#define TOLVANE_DEFAULT_ASSETS "assets"
#endif

namespace tolvane {
namespace {

// A variable set to an empty value counts as unset and gives the fallback.
std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

std::string AssetFolder() { return FromEnvironment("TOLVANE_ASSETS", TOLVANE_DEFAULT_ASSETS); }

std::string LogFile() { return FromEnvironment("TOLVANE_LOG", ""); }

// `virt` is written only for a virtual clock, so the caller must set it to nullptr beforehand. It
// points at the clock that the returned pointer owns and must not be used after that is destroyed.
std::unique_ptr<SystemClock> MakeShellClock(const ShellOptions& o, bool virtualTime,
                                            const std::string& locale, VirtualClock*& virt) {
    if (!virtualTime) return std::make_unique<SystemClock>(locale);
    SystemClock local(locale);
    auto clock = std::make_unique<VirtualClock>(o.now ? local.FromLocal(*o.now) : local.NowUnix(), locale);
    virt = clock.get();
    return clock;
}

}  // namespace tolvane
