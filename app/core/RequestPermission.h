#pragma once
// Asks for the app's runtime permissions at start, then hands over to the handshake.

#include "platform/scene.h"

namespace tolvane {

class WebClass;

class RequestPermission : public Controller {
  public:
    Element* GoPopup = nullptr;

    void Awake() override;
    void RequestPermissionsRoutine();
    Task fermerAppli();

  private:
    WebClass* WebClassScript = nullptr;
};

}  // namespace tolvane
