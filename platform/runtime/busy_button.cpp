#include "platform/busy_button.h"

#include "platform/platform.h"
#include "platform/scene.h"

namespace tolvane {

void BusyButton::Pressed(Scene& scene, std::string path) {
    pressed_ = std::move(path);
    pressedAt_ = scene.GetPlatform().clock.SceneTime();
    waited_ = false;
}

bool BusyButton::Refresh(Scene& scene) {
    if (pressed_.empty()) return false;
    Platform& platform = scene.GetPlatform();
    Element* e = scene.Find(pressed_);
    if (e && e->ActiveInScene() && (platform.http.Pending() || !e->Interactable())) {
        if (waited_) return false;
        waited_ = true;
        return true;
    }
    if (!waited_ && platform.clock.SceneTime() - pressedAt_ < kStartSeconds) return false;
    pressed_.clear();
    const bool was = waited_;
    waited_ = false;
    return was;
}

}  // namespace tolvane
