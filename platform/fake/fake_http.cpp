#include "platform/fake/fake_http.h"

namespace tolvane {

void FakeHttp::Route(const std::string& url, FakeReply reply) { routes_[url] = {std::move(reply)}; }

void FakeHttp::RouteSequence(const std::string& url, std::vector<FakeReply> replies) {
    routes_[url] = std::deque<FakeReply>(replies.begin(), replies.end());
}

void FakeHttp::Release(const std::string& url) {
    // Marks only requests already in flight; one started later with a held reply needs its own
    // Release.
    for (auto& f : inFlight_)
        if (url.empty() || f.state->url == url) f.released = true;
}

Request FakeHttp::Start(std::shared_ptr<RequestState> state) {
    InFlight f{state, default_};
    auto it = routes_.find(state->url);
    // An address routed with an empty sequence falls through to the default reply, as if it had no
    // route.
    if (it != routes_.end() && !it->second.empty()) {
        f.reply = it->second.front();
        // Replies A, B answer three requests with A, B, B.
        if (it->second.size() > 1) it->second.pop_front();
    }
    log_.push_back(state);
    inFlight_.push_back(std::move(f));
    return Request(std::move(state));
}

Request FakeHttp::Get(const std::string& url) { return Start(NewRequestState("GET", url)); }

Request FakeHttp::PostForm(const std::string& url, const Form& form) {
    return Start(NewRequestState("POST", url, form));
}

void FakeHttp::Poll() {
    std::vector<InFlight> still;
    for (auto& f : inFlight_) {
        if (f.reply.hold && !f.released) {
            still.push_back(std::move(f));
            continue;
        }
        RequestState& s = *f.state;
        if (f.reply.transportFailure) {
            s.failed = true;
            s.error = "Cannot connect to destination host";
        } else {
            s.status = f.reply.status;
            s.body = f.reply.body;
            s.failed = f.reply.status < 200 || f.reply.status >= 300;
            if (s.failed) s.error = "HTTP/1.1 " + std::to_string(f.reply.status);
        }
        s.done = true;
    }
    inFlight_ = std::move(still);
}

bool FakeHttp::Pending() const { return !inFlight_.empty(); }

int FakeHttp::Count(const std::string& url) const {
    int n = 0;
    for (auto& s : log_) n += s->url == url;
    return n;
}

const RequestState* FakeHttp::Last(const std::string& url) const {
    for (auto it = log_.rbegin(); it != log_.rend(); ++it)
        if ((*it)->url == url) return it->get();
    return nullptr;
}

}  // namespace tolvane
