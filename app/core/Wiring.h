#pragma once
// Null-safe writes to elements a controller's scene may leave unwired.

#include <string>

#include "platform/scene.h"

namespace tolvane {

inline void SetText(Element* e, std::string text) {
    if (e) e->SetText(std::move(text));
}
inline void Show(Element* e, bool on) {
    if (e) e->SetActive(on);
}

}  // namespace tolvane
