// The generic binding between scene elements and QML: what an item reads, what a click or typing does.

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "platform/fake/fake_platform.h"
#include "platform/scene.h"
#include "shell/qt/Pictures.h"
#include "shell/qt/SceneBridge.h"

namespace tolvane {
namespace {

// Exercises the layer that lets QML read and drive scene elements by path. The fixture builds a
// fake platform, a scene on it with one panel and four children of different kinds, and a bridge
// over that scene. The tests change the scene, call Sync and then look at the SceneElement,
// whereas click, type and setValue go the other way and are checked on the scene without a Sync.
// The last test leaves the fixture aside and follows a picture name to its URL and its pixels.
class Binding : public ::testing::Test {
  protected:
    // The declaration order matters: the scene is built on the fake's platform and the bridge on
    // the scene, so they must also be destroyed in the reverse order.
    FakePlatform fake;
    Scene scene{fake.platform};
    SceneBridge bridge{scene};
    Element& panel = scene.Root().AddChild("P");
    Element& label = panel.AddChild("Label", kLabel);
    Element& button = panel.AddChild("Button", kButton);
    Element& input = panel.AddChild("Input", kInput);
    Element& bar = panel.AddChild("Bar", kScrollbar);
    int clicks = 0;
    std::vector<std::string> changes;

    void SetUp() override {
        button.AddClickHandler([this] { ++clicks; });
        input.SetCharacterLimit(5);
        input.AddChangeHandler([this](const std::string& t) { changes.push_back(t); });
    }
};

TEST_F(Binding, AnElementThatIsNotThereShowsNothingUntilItIs) {
    SceneElement* later = bridge.element("P/Later");
    EXPECT_FALSE(later->exists());
    EXPECT_FALSE(later->active());
    QSignalSpy changed(later, &SceneElement::changed);
    panel.AddChild("Later", kLabel).SetText("here");
    bridge.Sync();
    EXPECT_TRUE(later->exists());
    EXPECT_TRUE(later->active());
    EXPECT_EQ(later->text(), "here");
    // Adding the element and setting its text both happen before the one Sync, so they arrive as a
    // single signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(bridge.element("P/Later"), later) << "one SceneElement per path";
}

TEST_F(Binding, StateChangesReachQmlOnceAndOnlyWhenTheyHappen) {
    SceneElement* e = bridge.element("P/Label");
    QSignalSpy changed(e, &SceneElement::changed);
    // This passes because element() has already read the label's state; an object that starts out
    // blank would signal here.
    bridge.Sync();
    EXPECT_EQ(changed.count(), 0) << "nothing changed";

    label.SetText("Paris (France)\n14/09/2021");
    label.SetColor(Color::White());
    label.PlayAnimation();
    bridge.Sync();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(e->text(), "Paris (France)\n14/09/2021");
    EXPECT_EQ(e->color(), QColor(255, 255, 255));
    EXPECT_EQ(e->animations(), 1);

    panel.SetActive(false);  // hiding the panel hides what is on it
    bridge.Sync();
    EXPECT_EQ(changed.count(), 2);
    // The label's own flag was not touched: active() takes the parents into account.
    EXPECT_FALSE(e->active());
}

TEST_F(Binding, ClicksRunOnlyOnAnActiveClickableButton) {
    SceneElement* e = bridge.element("P/Button");
    struct Case {
        bool panelActive, clickable;
        int clicks;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const Case& c : cases) {
        // The handler keeps counting across the rows, so the count starts again for each.
        clicks = 0;
        panel.SetActive(c.panelActive);
        button.SetInteractable(c.clickable);
        bridge.Sync();
        // In the third row the panel is hidden and clickable() still says true. It follows the
        // button's own flag, and click() has to check the activity by itself.
        EXPECT_EQ(e->clickable(), c.clickable);
        e->click();
        EXPECT_EQ(clicks, c.clicks) << "active " << c.panelActive << " clickable " << c.clickable;
    }
    bridge.element("P/Label")->click();  // a label is no button: nothing happens
    EXPECT_EQ(clicks, 0);
}

TEST_F(Binding, TypingIsClippedByTheSceneAndFiresTheChangeEvent) {
    SceneElement* e = bridge.element("P/Input");
    e->type(QString::fromUtf8("Zürich-Nord"));
    // The limit counts characters, not bytes: the five kept ones, Z, ü, r, i and c, take six
    // bytes. The escape \xBC ends before the r because r is no hex digit; a letter from a to f
    // there would be read as part of it.
    EXPECT_EQ(input.InputText(), "Z\xC3\xBCric");
    EXPECT_EQ(e->text(), QString::fromUtf8("Züric"));
    EXPECT_EQ(e->limit(), 5);
    ASSERT_EQ(changes.size(), 1u);
    // The field echoing the scene's own text back is no typing.
    e->type(QString::fromUtf8("Züric"));
    EXPECT_EQ(changes.size(), 1u);
    // Typing into something that is not an input field changes nothing.
    bridge.element("P/Label")->type("x");
    EXPECT_EQ(label.Text(), "");
}

TEST_F(Binding, DraggingTheScrollbarMovesItsValueWithinRange) {
    SceneElement* e = bridge.element("P/Bar");
    for (auto [given, kept] : std::vector<std::pair<double, float>>{{0.25, 0.25f}, {1.7, 1.0f}, {-3, 0.0f}}) {
        e->setValue(given);
        EXPECT_FLOAT_EQ(bar.Value(), kept);
        // The scene keeps a float. 0.25, 1 and 0 are exact in both types, so the strict double
        // comparison holds; a value such as 0.1 would not pass it.
        EXPECT_DOUBLE_EQ(e->value(), kept);
    }
}

TEST(Pictures, TheShellsOwnFirstThenTheDevicesNeverAPathOutOfTheFolder) {
    EXPECT_EQ(PictureUrl("Coeur"), QUrl("qrc:/Tolvane/pictures/Coeur.png"));
    EXPECT_EQ(PictureUrl("LogoShare").scheme(), "image");
    EXPECT_EQ(PictureUrl("../pictures/Coeur").scheme(), "image") << "a climbing name is no resource path";
    EXPECT_TRUE(PictureUrl("").isEmpty());

    FakeDevice device;  // LogoShare is a 2 x 2 picture there
    DevicePictures provider(device);
    QSize size;
    QImage logo = provider.requestImage("LogoShare", &size, QSize());
    EXPECT_EQ(size, QSize(2, 2));
    EXPECT_EQ(logo.pixelColor(1, 1), QColor(200, 200, 200));
    EXPECT_TRUE(provider.requestImage("Nothing", &size, QSize()).isNull());
    // A 4 x 4 picture has 16 pixels, so 5 bytes are too few even at one byte per pixel.
    device.pictures["Broken"] = Picture{4, 4, std::vector<std::uint8_t>(5, 0)};  // fewer bytes than pixels
    EXPECT_TRUE(provider.requestImage("Broken", &size, QSize()).isNull());
}

}  // namespace
}  // namespace tolvane
