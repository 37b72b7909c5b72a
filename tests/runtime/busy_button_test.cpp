// Which pressed button the shells draw as busy, and when it stops being busy.

#include "platform/busy_button.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "platform/scene.h"

namespace tolvane {
namespace {

struct BusyFixture : ::testing::Test {
    FakePlatform fake;
    Scene scene{fake.platform};
    Element& send = scene.Root().AddChild("Send", kButton);
    Element& open = scene.Root().AddChild("Open", kButton);
    BusyButton busy;
    const std::string url = "https://example.org/slow";

    void SetUp() override {
        FakeReply held = FakeReply::Ok("ok");
        held.hold = true;
        fake.http.Route(url, held);
    }
    void Answer() {
        fake.http.Release(url);
        fake.http.Poll();
    }
};

TEST_F(BusyFixture, BusyWhileItsRequestIsInFlightAndTellsEachChangeOnce) {
    busy.Pressed(scene, "Send");
    Request r = fake.http.Get(url);
    EXPECT_TRUE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "Send");
    EXPECT_FALSE(busy.Refresh(scene)) << "still busy: no change";
    Answer();
    ASSERT_TRUE(r.Done());
    EXPECT_TRUE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "");
    EXPECT_FALSE(busy.Refresh(scene));
}

TEST_F(BusyFixture, APressHasATenthOfASecondToStartItsRequest) {
    // A request started a frame later still makes the press busy.
    busy.Pressed(scene, "Send");
    fake.clock.Advance(0.05);
    EXPECT_FALSE(busy.Refresh(scene));
    Request late = fake.http.Get(url);
    EXPECT_TRUE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "Send");
    Answer();
    busy.Refresh(scene);

    // A press that started nothing in time (a window opening) never was busy, nor becomes so afterwards.
    busy.Pressed(scene, "Open");
    fake.clock.Advance(BusyButton::kStartSeconds + 0.01);
    EXPECT_FALSE(busy.Refresh(scene));
    Request after = fake.http.Get(url);
    EXPECT_FALSE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "");
}

TEST_F(BusyFixture, BusyWhileItsExchangeHoldsItUnclickableAndOnlyWhileShown) {
    busy.Pressed(scene, "Send");
    send.SetInteractable(false);
    EXPECT_TRUE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "Send");
    send.SetInteractable(true);
    EXPECT_TRUE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "");

    // Hidden, a button is not busy though a request is in flight.
    Request r = fake.http.Get(url);
    busy.Pressed(scene, "Send");
    send.SetActive(false);
    fake.clock.Advance(BusyButton::kStartSeconds + 0.01);
    EXPECT_FALSE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "");
    // Nor is a path the scene does not hold.
    busy.Pressed(scene, "Gone");
    fake.clock.Advance(BusyButton::kStartSeconds + 0.01);
    EXPECT_FALSE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "");
}

TEST_F(BusyFixture, ANewPressTakesThePlaceOfTheBusyOne) {
    Request r = fake.http.Get(url);
    busy.Pressed(scene, "Send");
    busy.Refresh(scene);
    ASSERT_EQ(busy.Path(), "Send");
    busy.Pressed(scene, "Open");
    EXPECT_EQ(busy.Path(), "") << "the new press has not been seen waiting yet";
    EXPECT_TRUE(busy.Refresh(scene));
    EXPECT_EQ(busy.Path(), "Open");
}

}  // namespace
}  // namespace tolvane
