#pragma once
// Sharing the app's download address through the phone's share sheet.

#include "platform/scene.h"

namespace tolvane {

class ManageShare : public Controller {
  public:
    // The share button: each press opens the sheet once, a frame later.
    void ClickShare();

  private:
    Task ShareImage();
};

}  // namespace tolvane
