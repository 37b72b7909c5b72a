#include "tests/world/TestWorld.h"

#include "app/core/AccountClass.h"
#include "app/core/LanguageClass.h"
#include "app/core/StateFile.h"
#include "app/core/WebClass.h"
#include "app/scene/BuildScene.h"

namespace tolvane {

void SharedStateGuard::Reset() {
    AccountClass::ResetForTests();
    WebClass::ResetForTests();
    LanguageClass::ResetForTests();
}

// The scene reference is bound to the object inside slot_, so fake and slot_ must be declared
// before it.
TestWorld::TestWorld(DateTime now, Settings settings, StartUp startUp)
    : settings_(std::move(settings)), startUp_(startUp), fake(now), scene(slot_.emplace(fake.platform)) {
    BuildScene(scene, settings_);
    if (startUp_ == StartUp::Off) E("Start").SetActive(false);
}

void TestWorld::Rebuild(Platform& platform) {
    // The old scene goes first, while the shared records are kept: values a test put there reach
    // the new scene.
    slot_.reset();
    slot_.emplace(platform);
    BuildScene(scene, settings_);
    if (startUp_ == StartUp::Off) E("Start").SetActive(false);
}

Element& TestWorld::E(const std::string& path) {
    Element* e = scene.Find(path);
    if (!e) throw std::runtime_error("no element " + path);
    return *e;
}

void TestWorld::Click(const std::string& path) {
    if (!E(path).Click()) throw std::runtime_error("not clickable: " + path);
}

void TestWorld::Type(const std::string& path, const std::string& text) {
    Element& e = E(path);
    if (!e.Is(kInput) || !e.ActiveInScene()) throw std::runtime_error("not an active input field: " + path);
    e.Type(text);
}

void TestWorld::Open(const std::string& panel) {
    E(panel).SetActive(true);
    Frames();
}

std::string TestWorld::StateFile() {
    std::string content;
    switch (fake.files.ReadAll(StateFilePath(fake.files), content)) {
        case FileRead::Read:
            return content;
        case FileRead::Absent:
            return "none";
        case FileRead::Unreadable:
            break;
    }
    return "unreadable";
}

void TestWorld::WriteStateFile(const std::string& content) {
    fake.files.CreateDirectory(StateFileFolder(fake.files));
    if (!fake.files.WriteAll(StateFilePath(fake.files), content))
        throw std::runtime_error("state file not written");
}

std::string TestWorld::T(const std::string& key) { return LanguageClass::Text(key); }

}  // namespace tolvane
