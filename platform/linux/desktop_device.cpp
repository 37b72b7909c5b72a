#include "platform/linux/desktop_device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/linux/jpeg_codec.h"
#include "platform/system_language.h"

extern char** environ;

namespace tolvane {
namespace {

// Starts `program` with `argument` as its one argument: no shell sees the address, so nothing in it can
// become a command. Returns the child, or 0 when it could not start.
pid_t Launch(const char* program, const std::string& argument) {
    std::string arg = argument;
    char* argv[] = {const_cast<char*>(program), arg.data(), nullptr};
    pid_t pid = 0;
    return posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

}  // namespace

DesktopDevice::DesktopDevice(DesktopDeviceOptions options, EventSink sink)
    : options_(std::move(options)), sink_(std::move(sink)) {
    language_ = options_.language.empty() ? LanguageOfLocale(EnvironmentLocale()) : options_.language;
    if (!options_.logFile.empty()) log_ = std::fopen(options_.logFile.c_str(), "a");
}

DesktopDevice::~DesktopDevice() {
    ReapChildren();
    if (log_) std::fclose(log_);
}

void DesktopDevice::ReapChildren() {
    // xdg-open may live as long as the browser it starts: collect the ones that ended, never wait.
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void DesktopDevice::Quit() {
    if (!quit_ && sink_) sink_(event_line::Quit());
    quit_ = true;
}

void DesktopDevice::OpenUrl(const std::string& url) {
    if (sink_) sink_(event_line::Browser(url));
    // Only web addresses go to the browser: a "file:" or other address from the server stays unopened.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!options_.openBrowser || !web) return;
    ReapChildren();
    if (pid_t pid = Launch("xdg-open", url)) children_.push_back(pid);
}

std::optional<Picture> DesktopDevice::LoadPicture(const std::string& name) {
    // A name is a plain file name in the asset folder, never a path out of it.
    bool plain = !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
    if (plain && !options_.assetFolder.empty()) {
        std::ifstream in(options_.assetFolder + "/" + name + ".jpg", std::ios::binary);
        if (in) {
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (auto picture = DecodeJpegBytes(bytes)) return picture;
        }
    }
    return BuiltinPicture(name);
}

std::string DesktopDevice::EncodeJpeg(const Picture& picture) { return EncodeJpegBytes(picture); }

int DesktopDevice::RandomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Every draw from the kernel's source: a generator seeded once would give at most 2^32 identities.
    std::random_device source;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(source);
}

void DesktopDevice::Log(const std::string& line) {
    std::FILE* out = log_ ? log_ : stderr;
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

std::optional<Picture> BuiltinPicture(const std::string& name) {
    struct Colours {
        const char* name;
        std::uint8_t top[3], bottom[3];
    };
    static const Colours kPictures[] = {
        {"LogoShare", {200, 30, 40}, {250, 200, 60}},
        {"StartBackground", {20, 30, 60}, {60, 90, 160}},
        {"MainBackground", {240, 240, 245}, {200, 210, 230}},
        {"Coeur", {230, 30, 60}, {160, 10, 30}},
    };
    for (const Colours& c : kPictures) {
        if (name != c.name) continue;
        // A vertical gradient: enough to tell the pictures apart and to give the JPEG encoder real work.
        Picture p{64, 64, {}};
        p.rgb.reserve(64 * 64 * 3);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                for (int k = 0; k < 3; ++k)
                    p.rgb.push_back(
                        static_cast<std::uint8_t>(c.top[k] + (c.bottom[k] - c.top[k]) * y / (p.height - 1)));
        return p;
    }
    return std::nullopt;
}

}  // namespace tolvane
