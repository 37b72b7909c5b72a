// The Donate and DonateWeb panels and the share button. Not built yet: the panel stays empty.

#include "app/scene/BuildScene.h"

namespace tolvane {

void BuildSupportPanels(Scene& scene, const Settings& settings) {
    (void)scene;
    (void)settings;
}

}  // namespace tolvane
