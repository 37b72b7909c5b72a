/*
 * Runs coroutine tasks of a controller on virtual time and checks when they resume and how they
 * end. A task runs inside the call until its first co_await; after that only frames run by the
 * fake platform carry it on. The Steps controller logs each stage it reaches, so the log's size
 * and last entry show how far a task has come.
 */
#include <gtest/gtest.h>

#include "platform/fake/fake_platform.h"
#include "platform/scene.h"

namespace tolvane {
namespace {

struct Steps : Controller {
    std::vector<std::string> log;
    Task WaitTwice() {
        log.push_back("first step");
        co_await Wait(1);
        log.push_back("after 1 s");
        co_await NextFrame();
        log.push_back("next frame");
    }
    // The url is taken by value so that it lives in the coroutine's own frame; a reference to the
    // caller's temporary would dangle once the task is suspended.
    Task Fetch(std::string url) {
        Request www = platform().http.Get(url);
        co_await www;
        log.push_back(www.Failed() ? "failed " + std::to_string(www.Status()) : "got " + www.Text());
    }
    Task Throws() {
        co_await NextFrame();
        throw std::runtime_error("bad reply");
    }
};

struct TaskTest : ::testing::Test {
    // Must stay above scene: members are destroyed in reverse order, so the scene goes before the
    // platform it uses.
    FakePlatform fake;
    Scene scene{fake.platform};
    Element& panel = scene.Root().AddChild("Panel");
    Steps& steps = scene.Attach<Steps>(panel);
};

TEST_F(TaskTest, RunsToFirstWaitAtOnceThenResumesOnVirtualTime) {
    Task t = steps.WaitTwice();
    EXPECT_EQ(steps.log, (std::vector<std::string>{"first step"}));
    fake.RunFrames(scene, 99);  // 0.99 s
    EXPECT_EQ(steps.log.size(), 1u);
    fake.RunFrames(scene, 1);
    EXPECT_EQ(steps.log.back(), "after 1 s");
    // Frame 100 ended the one-second wait, but NextFrame holds the last step back until frame 101.
    EXPECT_FALSE(t.Done());
    fake.RunFrames(scene, 1);
    EXPECT_EQ(steps.log.back(), "next frame");
    EXPECT_TRUE(t.Done());
    EXPECT_EQ(scene.GetScheduler().PendingCount(), 0u);
}

TEST_F(TaskTest, DeactivationDoesNotStopATask) {
    (void)steps.WaitTwice();
    panel.SetActive(false);
    fake.RunFor(scene, 1.1);
    EXPECT_EQ(steps.log.size(), 3u);
}

TEST_F(TaskTest, RequestResumesInTheFrameAfterItCompleted) {
    fake.http.Route("https://s/ok", FakeReply::Ok("body"));
    fake.http.Route("https://s/held", FakeReply{200, "late", false, true});
    fake.http.Route("https://s/down", FakeReply::Unreachable());
    (void)steps.Fetch("https://s/ok");
    (void)steps.Fetch("https://s/held");
    (void)steps.Fetch("https://s/missing");
    (void)steps.Fetch("https://s/down");
    EXPECT_TRUE(steps.log.empty());
    fake.RunFrames(scene, 1);
    // The replies come in the order the tasks started, without the held one. A URL with no route
    // gives 404, an unreachable host gives status 0.
    EXPECT_EQ(steps.log, (std::vector<std::string>{"got body", "failed 404", "failed 0"}));
    fake.RunFrames(scene, 5);
    EXPECT_EQ(steps.log.size(), 3u);
    EXPECT_TRUE(scene.GetScheduler().WaitsForRequest());
    fake.http.Release();
    fake.RunFrames(scene, 1);
    EXPECT_EQ(steps.log.back(), "got late");
}

TEST_F(TaskTest, AnExceptionEndsOnlyItsOwnTask) {
    Task bad = steps.Throws();
    Task good = steps.WaitTwice();
    fake.RunFor(scene, 1.1);
    EXPECT_TRUE(bad.Done());
    EXPECT_TRUE(good.Done());
    EXPECT_TRUE(fake.device.Logged("bad reply"));
}

TEST(TaskTeardown, SceneEndsSuspendedTasks) {
    FakePlatform fake;
    // Held by pointer so that the scene can be destroyed while the task handle t lives on.
    auto scene = std::make_unique<Scene>(fake.platform);
    Steps& steps = scene->Attach<Steps>(scene->Root().AddChild("P"));
    Task t = steps.WaitTwice();
    scene.reset();  // must not leak or touch freed memory (checked under the sanitizers)
    EXPECT_FALSE(t.Done());
}

}  // namespace
}  // namespace tolvane
