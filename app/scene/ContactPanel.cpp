// The Contact panel. Not built yet: the panel stays empty.

#include "app/scene/BuildScene.h"

namespace tolvane {

void BuildContactPanel(Scene& scene) {
    (void)scene;
}

}  // namespace tolvane
