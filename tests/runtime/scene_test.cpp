/*
 * Drives a Scene frame by frame on a FakePlatform and checks what controllers and elements do in
 * response. Probe controllers write each hook call into one journal, so a test can compare the
 * exact order of creation, updates and quitting across elements. The other tests look elements up
 * by path, click buttons, and type into an input field that mirrors its text in a label. The
 * FakePlatform is declared before the Scene in each test, so it is destroyed after it.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"

namespace tolvane {
namespace {

// Records its hooks into a shared journal.
struct Probe : Controller {
    Probe(std::string n, std::vector<std::string>& j) : name(std::move(n)), journal(j) {}
    void Awake() override { journal.push_back(name + ".Awake"); }
    void Start() override { journal.push_back(name + ".Start"); }
    void Update() override { journal.push_back(name + ".Update"); }
    void OnApplicationQuit() override { journal.push_back(name + ".Quit"); }
    std::string name;
    // A reference, not a copy: all probes of a test append to the same vector, which must outlive
    // the scene that holds them.
    std::vector<std::string>& journal;
};

TEST(Scene, CreatesControllersOnFirstActivationAndUpdatesInSceneOrder) {
    FakePlatform fake;
    std::vector<std::string> journal;
    {
        Scene scene(fake.platform);
        Element& a = scene.Root().AddChild("A");
        Element& b = scene.Root().AddChild("B");
        b.SetActive(false);
        Element& inner = b.AddChild("Inner");
        scene.Attach<Probe>(a, "a", journal);
        scene.Attach<Probe>(inner, "inner", journal);
        // Attached last on purpose: the orders expected below are a, inner, a2, so hooks follow
        // the order of attachment and are not grouped by element.
        scene.Attach<Probe>(a, "a2", journal);

        scene.RunFrame();
        // All Awake calls come before the first Start, and all Start calls before the first
        // Update. Nothing comes from inner, because its parent b is inactive.
        EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a2.Awake", "a.Start", "a2.Start", "a.Update",
                                                     "a2.Update"}));
        journal.clear();
        b.SetActive(true);
        scene.RunFrame();
        EXPECT_EQ(journal, (std::vector<std::string>{"inner.Awake", "inner.Start", "a.Update", "inner.Update",
                                                     "a2.Update"}));
        journal.clear();
        // Deactivated: no update, and no second creation when it comes back.
        b.SetActive(false);
        scene.RunFrame();
        b.SetActive(true);
        scene.RunFrame();
        // Two frames together: the one without b gives two entries, the one with b gives three.
        EXPECT_EQ(journal, (std::vector<std::string>{"a.Update", "a2.Update", "a.Update", "inner.Update",
                                                     "a2.Update"}));
        journal.clear();
        scene.Quit();
        // The second call must add nothing, so each probe quits once.
        scene.Quit();
        EXPECT_EQ(journal, (std::vector<std::string>{"a.Quit", "inner.Quit", "a2.Quit"}));
    }
}

TEST(Scene, FindsElementsByPathAndControllersBelowAnElement) {
    FakePlatform fake;
    std::vector<std::string> journal;
    Scene scene(fake.platform);
    Element& main = scene.Root().AddChild("Main");
    Element& group = main.AddChild("Group");
    Element& button = group.AddChild("ButonManifest", kButton | kLabel);
    scene.Root().AddChild("Calendar").AddChild("DayLabels[15]", kLabel | kButton);
    Probe& probe = scene.Attach<Probe>(button, "p", journal);

    EXPECT_EQ(scene.Find("Main"), &main);
    // The path may skip Group, and Path() below returns this shorter form.
    EXPECT_EQ(scene.Find("Main/ButonManifest"), &button);
    EXPECT_EQ(scene.Find("Main/Group/ButonManifest"), &button);
    EXPECT_EQ(button.Path(), "Main/ButonManifest");
    EXPECT_NE(scene.Find("Calendar/DayLabels[15]"), nullptr);
    EXPECT_EQ(scene.Find("Main/Nothing"), nullptr);
    EXPECT_EQ(scene.Find("ButonManifest"), nullptr);  // the first part names a panel

    struct Finder : Controller {
        Probe* Look(Element* root) { return FindController<Probe>(root); }
    } finder;
    // The probe sits two levels below Main, so the search goes deeper than direct children. The
    // finder itself is never attached to the scene.
    EXPECT_EQ(finder.Look(&main), &probe);
    EXPECT_EQ(finder.Look(scene.Find("Calendar")), nullptr);
}

TEST(Element, ButtonsClickOnlyWhenActiveAndClickable) {
    FakePlatform fake;
    Scene scene(fake.platform);
    Element& panel = scene.Root().AddChild("P");
    Element& button = panel.AddChild("B", kButton);
    int clicks = 0;
    button.AddClickHandler([&] { ++clicks; });
    button.AddClickHandler([&] { throw std::runtime_error("boom"); });  // logged, not fatal
    button.AddClickHandler([&] { clicks += 10; });

    EXPECT_TRUE(button.Click());
    // 1 + 10: the third handler still ran after the second one threw.
    EXPECT_EQ(clicks, 11);
    EXPECT_TRUE(fake.device.Logged("boom"));
    button.SetInteractable(false);
    EXPECT_FALSE(button.Click());
    // Restored first, so that the next refusal comes from the inactive parent alone.
    button.SetInteractable(true);
    panel.SetActive(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(clicks, 11);
    EXPECT_FALSE(panel.AddChild("Label", kLabel).Click());
}

TEST(Element, InputFieldClipsToItsLimitInSixteenBitUnitsAndShowsInItsLabel) {
    FakePlatform fake;
    Scene scene(fake.platform);
    Element& panel = scene.Root().AddChild("Contact");
    Element& label = panel.AddChild("InputMessage", kLabel);
    Element& field = panel.AddChild("InputMessageLimit", kInput);
    field.SetTextComponent(&label);
    std::vector<std::string> changes;
    field.AddChangeHandler([&](const std::string& t) { changes.push_back(t); });

    // The limit falls inside the emoji: 2 units plus 2 make 4, and the pair is dropped whole
    // instead of being cut in half.
    field.SetCharacterLimit(3);
    field.Type("ab\xF0\x9F\x98\x80");  // "ab" and an emoji of two units: only "ab" fits
    EXPECT_EQ(field.InputText(), "ab");
    EXPECT_EQ(label.Text(), "ab");
    field.SetInputText("ab");  // unchanged: no event
    field.SetInputText("");
    field.Type("");  // typing always reports
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "", ""}));
}

}  // namespace
}  // namespace tolvane
