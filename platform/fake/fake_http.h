#pragma once
// Scripted server: answers requests by address, records every request with its form fields in order.
//
// A request completes at the next Poll (the next frame), unless its reply is held: then it completes at the
// first Poll after Release.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace tolvane {

struct FakeReply {
    int status = 200;
    std::string body;
    bool transportFailure = false;  // no answer at all (refused connection, time-out)
    bool hold = false;              // wait for Release before completing

    static FakeReply Ok(std::string body) { return {200, std::move(body)}; }
    static FakeReply Status(int status, std::string body = {}) { return {status, std::move(body)}; }
    static FakeReply Unreachable() { return {0, {}, true}; }
};

class FakeHttp : public Http {
  public:
    // Every request to exactly this address gets this reply (until routed again).
    void Route(const std::string& url, FakeReply reply);
    // Successive requests to this address get these replies in turn; the last one then repeats.
    void RouteSequence(const std::string& url, std::vector<FakeReply> replies);
    // The reply to addresses with no route (404 by default).
    void SetDefault(FakeReply reply) { default_ = std::move(reply); }
    // Completes, at the next Poll, every held request to this address (every held request when empty).
    void Release(const std::string& url = {});

    Request Get(const std::string& url) override;
    Request PostForm(const std::string& url, const Form& form) override;
    void Poll() override;
    bool Pending() const override;
    void WaitForActivity(double) override {}

    // Everything asked so far, in order.
    const std::vector<std::shared_ptr<RequestState>>& Requests() const { return log_; }
    // How many requests went to this address.
    int Count(const std::string& url) const;
    // The last request to this address, or nullptr.
    const RequestState* Last(const std::string& url) const;
    void ClearLog() { log_.clear(); }

  private:
    struct InFlight {
        std::shared_ptr<RequestState> state;
        FakeReply reply;
        bool released = false;
    };
    Request Start(std::shared_ptr<RequestState> state);

    std::map<std::string, std::deque<FakeReply>> routes_;
    FakeReply default_ = FakeReply::Status(404, "Not Found");
    std::vector<InFlight> inFlight_;
    std::vector<std::shared_ptr<RequestState>> log_;
};

}  // namespace tolvane
