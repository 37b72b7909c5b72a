// The server put together without its HTTP front: what its stop order promises.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <limits>
#include <memory>

#include "assembly/server.h"
#include "empty_store.h"
#include "tests/testkit/machine.h"

namespace tolvane::server {
namespace {

// Writes still queued when the server is taken down are committed, and their replies run while the
// service they call (a stored contact message wakes the mailer) still exists.
TEST(Server, WhatTheWriterHoldsAtTheStopIsCommittedAndAnswered) {
    // On a disk, so that each commit's sync takes its time and most messages still wait at the stop.
    const std::string dir = test::TempDir("tolvane-server-");
    constexpr int kMessages = 100;
    auto stored = std::make_shared<std::atomic<int>>(0);
    {
        ServerSetup setup;
        setup.background = false;
        setup.batch = 1;  // one commit per message
        Server server(OpenStore("", dir, 3), std::move(setup));
        for (int i = 0; i < kMessages; ++i) {
            Request request;
            request.method = "POST";
            request.target = "/tolvane/contact_email.php";
            request.peer = "198.51.100.7";
            request.body = "idfrom=a%40example.org&idsubject=s" + std::to_string(i) + "&idmessage=m";
            server.router().Handle(std::move(request), [stored](Response r) {
                if (r.body == "emailok") ++*stored;
            });
        }
    }
    EXPECT_EQ(*stored, kMessages);
    EXPECT_EQ(OpenStore("", dir, 1)->ReadContacts(kMessages + 1, 0).size(), std::size_t{kMessages});
    std::filesystem::remove_all(dir);
}

// A store that can be told to refuse commits or to lose its syncs, as a full disk or a dead database do.
class FailingStore final : public EmptyStore {
  public:
    struct Faults {
        std::atomic<bool> refuse{false}, lose{false};
    };
    explicit FailingStore(std::shared_ptr<Faults> faults) : faults_(std::move(faults)) {}
    std::vector<WriteOutcome> CommitBatch(std::span<const WriteOp> ops) override {
        if (faults_->refuse) throw StoreError("database is locked");
        return std::vector<WriteOutcome>(ops.size(), WriteOutcome::Stored);  // the tests write messages
    }
    void Sync() override {
        if (faults_->lose) throw LostWriteError("input/output error");
    }

  private:
    std::shared_ptr<Faults> faults_;
};

Response Ask(Server& server, const std::string& method, const std::string& target, std::string body = "") {
    Request request;
    request.method = method;
    request.target = target;
    request.peer = "198.51.100.7";
    request.body = std::move(body);
    std::promise<Response> answer;
    server.router().Handle(std::move(request), [&answer](Response r) { answer.set_value(std::move(r)); });
    return answer.get_future().get();
}

// A contact message is the one write that needs no published data: it goes through the writer.
Response Write(Server& server) {
    return Ask(server, "POST", "/tolvane/contact_email.php",
               "idfrom=a%40example.org&idsubject=s&idmessage=m");
}

TEST(ServerHealth, AnswersOkOrTheReasonWithoutAskingTheStore) {
    const std::string tmp = std::filesystem::temp_directory_path().string();
    struct Case {
        const char* name;
        std::string diskFolder;
        std::uint64_t minFreeDisk;
        bool refuse, lose;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"healthy", tmp, 1, false, false, 200, "ok"},
        {"disk not watched", "", std::numeric_limits<std::uint64_t>::max(), false, false, 200, "ok"},
        {"disk short of room", tmp, std::numeric_limits<std::uint64_t>::max(), false, false, 503, "MiB free"},
        {"data folder gone", tmp + "/tolvane-no-such-folder", 1, false, false, 503, "cannot see"},
        {"store refuses writes", tmp, 1, true, false, 503, "did not take the last batch"},
        {"a write lost", tmp, 1, false, true, 503, "did not reach the disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto faults = std::make_shared<FailingStore::Faults>();
        ServerSetup setup;
        setup.background = false;
        setup.diskFolder = c.diskFolder;
        setup.minFreeDisk = c.minFreeDisk;
        Server server(std::make_unique<FailingStore>(faults), std::move(setup));
        faults->refuse = c.refuse;
        faults->lose = c.lose;
        if (c.refuse || c.lose) EXPECT_EQ(Write(server).status, 503);
        for (const char* method : {"GET", "HEAD"}) {
            const Response r = Ask(server, method, "/tolvane/health");
            EXPECT_EQ(r.status, c.status) << method;
            EXPECT_NE(r.body.find(c.says), std::string::npos) << method << ": " << r.body;
            // A proxy must see each answer fresh, never one a cache kept.
            EXPECT_NE(std::find(r.headers.begin(), r.headers.end(),
                                std::pair<std::string, std::string>{"Cache-Control", "no-store"}),
                      r.headers.end());
        }
    }
}

// A proxy that took the server out sends it nothing, so it must come back by itself once the store takes
// writes again: the housekeeper's next write is enough.
TEST(ServerHealth, ComesBackOnceTheStoreTakesWritesAgain) {
    auto faults = std::make_shared<FailingStore::Faults>();
    ServerSetup setup;
    setup.background = false;
    Server server(std::make_unique<FailingStore>(faults), std::move(setup));
    faults->refuse = true;
    EXPECT_EQ(Write(server).status, 503);
    EXPECT_EQ(Ask(server, "GET", "/tolvane/health").status, 503);
    faults->refuse = false;
    EXPECT_EQ(Write(server).body, "emailok");
    EXPECT_EQ(Ask(server, "GET", "/tolvane/health").body, "ok");
    EXPECT_EQ(Ask(server, "POST", "/tolvane/health").status, 405);
}

}  // namespace
}  // namespace tolvane::server
