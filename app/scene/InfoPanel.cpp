// The Info panel. Not built yet: the panel stays empty.

#include "app/scene/BuildScene.h"

namespace tolvane {

void BuildInfoPanel(Scene& scene) {
    (void)scene;
}

}  // namespace tolvane
