// The scene wires every element field of every controller: the controllers write to their fields
// without checking them, so a field the scene left empty is a fault of the scene, found here. The
// controllers are those the built scene holds, their fields those their headers declare (listed at build
// time by element_fields.cmake), so a new controller or field is checked as soon as it exists.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/world/TestWorld.h"

namespace tolvane {

// Made at build time from the app's headers.
std::vector<std::pair<std::string, Element*>> ElementFieldsOf(Controller& c);
std::vector<std::string> ElementFieldClasses();

namespace {

TEST(SceneWiring, EveryElementFieldOfEveryControllerPointsIntoTheScene) {
    TestWorld w;
    const std::vector<Element*> elements = w.scene.Elements();
    const std::set<Element*> inScene(elements.begin(), elements.end());
    std::set<std::string> classesMet;
    for (Element* e : elements)
        for (Controller* c : e->Controllers())
            for (const auto& [field, value] : ElementFieldsOf(*c)) {
                classesMet.insert(field.substr(0, field.find("::")));
                EXPECT_NE(value, nullptr) << e->Path() << ": " << field << " is not wired";
                EXPECT_TRUE(value == nullptr || inScene.count(value)) << e->Path() << ": " << field;
            }
    // Every class that declares element fields is in the scene, so none of them escapes the walk.
    for (const std::string& name : ElementFieldClasses()) EXPECT_TRUE(classesMet.count(name)) << name;
}

}  // namespace
}  // namespace tolvane
