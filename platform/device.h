#pragma once
// App and screen services of the device. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

enum class SleepTimeout { NeverSleep, SystemSetting };

// A picture decoded from the app's resources: 8-bit RGB, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

class Device {
  public:
    virtual ~Device() = default;

    // Keep running (and the frame loop going) while the app is not in front.
    virtual void SetRunInBackground(bool run) = 0;
    // Screen sleep: kept awake while the app runs, or handed back to the system setting.
    virtual void SetSleepTimeout(SleepTimeout timeout) = 0;
    // Asks the app to end. The shell ends it after the current frame, after every controller's quit hook.
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
    // Opens an address in the system browser. Returns at once.
    virtual void OpenUrl(const std::string& url) = 0;
    // The system language as one English word from the fixed list of 43 names ("French", "Unknown", …).
    virtual std::string SystemLanguage() = 0;
    virtual int ScreenWidth() = 0;   // pixels
    virtual int ScreenHeight() = 0;  // pixels
    // A picture of the app's resources by name; nullopt when there is none of that name.
    virtual std::optional<Picture> LoadPicture(const std::string& name) = 0;
    // JPEG bytes of a picture at the default quality; empty when it cannot be encoded.
    virtual std::string EncodeJpeg(const Picture& picture) = 0;
    // A uniformly drawn integer in [minInclusive, maxExclusive), from the system's unpredictable source:
    // user identities are made from it.
    virtual int RandomRange(int minInclusive, int maxExclusive) = 0;
    // The debug log: one line of diagnostics. Never shown to the user.
    virtual void Log(const std::string& line) = 0;
};

}  // namespace tolvane
