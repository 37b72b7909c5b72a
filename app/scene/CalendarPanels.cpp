// The Calendar, Villes and VillesDetail panels. Not built yet: the panel stays empty.

#include "app/scene/BuildScene.h"

namespace tolvane {

void BuildCalendarPanels(Scene& scene) {
    (void)scene;
}

}  // namespace tolvane
