#pragma once
// The button a person pressed while what it asked for is on its way, which every shell draws as busy: the
// button is still shown and either a request is in flight or its exchange holds it unclickable. Some
// presses start their request a frame or two later, so a press is given a tenth of a second (scene time)
// to start one; a press that started none by then (a window opening, a popup) was never busy. Main thread
// only.

#include <string>

namespace tolvane {

class Scene;

class BusyButton {
  public:
    static constexpr double kStartSeconds = 0.1;

    // The scene took a press of the button at `path`; it replaces any press before it.
    void Pressed(Scene& scene, std::string path);
    // Looks again at the pressed button (after each frame, and after a press); true when Path() changed.
    bool Refresh(Scene& scene);
    // The pressed button while it is busy; "" when nothing is awaited.
    const std::string& Path() const { return waited_ ? pressed_ : none_; }

  private:
    std::string pressed_;
    double pressedAt_ = 0;
    bool waited_ = false;  // the press has been seen waiting
    std::string none_;
};

}  // namespace tolvane
