// One whole server in the fuzzing process: a SQLite store in a throwaway folder (on tmpfs when there is
// one, so that each durable commit costs no disk sync), the demonstration data, the counts, the writer,
// the shipped geocoder and language files, and the router in front. Made on first use, taken down (and
// its folder removed) when the process exits normally.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "assembly/server.h"
#include "http/message.h"

namespace tolvane::fuzz {

// The server's date in every run: the demonstration data makes it a protest day.
inline constexpr server::Day kServerToday{2030, 6, 15};

class ServerFixture {
  public:
    static ServerFixture& Get();

    server::Router& router() { return server_->router(); }
    const server::Catalog& catalog() const { return server_->catalog(); }

    // Hands the request to the router and waits for its one reply; aborts when none comes, or a second.
    server::Response Handle(server::Request request);

    ~ServerFixture();

  private:
    ServerFixture();

    std::string folder_;
    std::unique_ptr<server::Server> server_;
};

}  // namespace tolvane::fuzz
