// The server put together without its HTTP front: what its stop order promises.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "assembly/server.h"

namespace tolvane::server {
namespace {

// Writes still queued when the server is taken down are committed, and their replies run while the
// service they call (a stored contact message wakes the mailer) still exists.
TEST(Server, WhatTheWriterHoldsAtTheStopIsCommittedAndAnswered) {
    // On a disk, so that each commit's sync takes its time and most messages still wait at the stop.
    std::string dir = (std::filesystem::temp_directory_path() / "tolvane-server-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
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

}  // namespace
}  // namespace tolvane::server
