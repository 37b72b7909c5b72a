/*
 * Builds the doubles around a private temporary folder and steps a scene through virtual time.
 */
#include "platform/fake/fake_platform.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/scene.h"

namespace tolvane {
namespace {

std::string MakeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string("/tmp");
}

}  // namespace

// Members are built in declaration order, so storageRoot is set before files reads it, and
// platform comes last.
FakePlatform::FakePlatform(DateTime start)
    : clock(start),
      storageRoot(MakeTempRoot()),
      files(storageRoot, kAppPackage, storageRoot + "/assets"),
      platform{clock, http, location, files, text, permissions, android, device, webviews, share, ads} {
    std::filesystem::create_directories(storageRoot + "/assets");
}

FakePlatform::~FakePlatform() {
    std::error_code ec;
    // The fallback folder is shared with other programs and must stay. The error code keeps a
    // failed removal from throwing out of the destructor.
    if (storageRoot != "/tmp") std::filesystem::remove_all(storageRoot, ec);
}

void FakePlatform::RunFrames(Scene& scene, int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) {
        clock.Advance(frameSeconds);
        scene.RunFrame();
    }
}

void FakePlatform::RunFor(Scene& scene, double seconds) {
    // Rounds to whole frames: 0.004 s gives none.
    RunFrames(scene, static_cast<int>(std::llround(seconds / 0.01)));
}

}  // namespace tolvane
