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
    // Raises the popup of the refused permission (its text key) once the language is there, then closes.
    Task Refuse(const char* key);

    WebClass* WebClassScript = nullptr;
};

}  // namespace tolvane
