#pragma once
// Every double bundled with one virtual clock, real ICU text and real files in a temporary folder.
//
//   FakePlatform fake;
//   Scene scene(fake.platform);
//   ... build the scene ...
//   fake.RunFor(scene, 1.5);   // 150 frames of 10 ms

#include <memory>
#include <string>

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_http.h"
#include "platform/fake/fake_services.h"
#include "platform/linux/icu_text.h"
#include "platform/linux/local_files.h"
#include "platform/platform.h"

namespace tolvane {

class Scene;

class FakePlatform {
  public:
    // The storage root is a new temporary folder, removed with the platform.
    explicit FakePlatform(DateTime start = {2021, 9, 14, 12, 0, 0});
    ~FakePlatform();

    FakeClock clock;
    FakeHttp http;
    FakeLocation location{clock};
    std::string storageRoot;
    LocalFiles files;
    IcuText text{"en_US"};
    FakePermissions permissions;
    FakeAndroid android;
    FakeDevice device;
    FakeWebViews webviews;
    FakeShareSheet share;
    FakeAds ads;
    Platform platform;

    // Runs frames of `frameSeconds` virtual time each (the clock advances before each frame).
    void RunFrames(Scene& scene, int frames, double frameSeconds = 0.01);
    // Runs frames of 10 ms until `seconds` of virtual time have passed.
    void RunFor(Scene& scene, double seconds);
    // The state file's folder inside the storage root, as a phone lays it out.
    std::string SharedStoragePath(const std::string& relative) const { return storageRoot + "/" + relative; }
};

}  // namespace tolvane
