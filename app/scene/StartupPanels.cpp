// The Start, Main and Popup panels. Not built yet: the panel stays empty.

#include "app/scene/BuildScene.h"

namespace tolvane {

void BuildStartupPanels(Scene& scene, const Settings& settings) {
    (void)scene;
    (void)settings;
}

}  // namespace tolvane
