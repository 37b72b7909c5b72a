#include "routes/replies.h"

#include "protocol/words.h"

namespace tolvane::server::reply {

using Result = ProtestService::Result;

Response Text(std::string body, std::string contentType) {
    Response r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Response Error(int status, std::string_view why) {
    Response r;
    r.status = status;
    r.body = std::string(why);
    return r;
}

Response MethodNotAllowed(std::string_view allow) {
    Response r = Error(405, "method not allowed");
    r.allow = std::string(allow);
    return r;
}

Response Page(std::string html, std::string_view policy) {
    Response r = Text(std::move(html), "text/html; charset=utf-8");
    r.headers = {{"X-Content-Type-Options", "nosniff"},
                 {"Content-Security-Policy", std::string(policy)},
                 {"Referrer-Policy", "no-referrer"}};
    return r;
}

Response DonationPage(std::string html) {
    return Page(std::move(html),
                "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'self'; base-uri 'none'; "
                "form-action 'none'");
}

Response Participation(Result result) {
    using protocol::Participation;
    switch (result) {
        case Result::Saved:
            return Text(std::string(Word(Participation::Saved)));
        case Result::NotSaved:
            return Text(std::string(Word(Participation::NotSaved)));
        case Result::NotSavedUser:
            return Text(std::string(Word(Participation::NotSavedUser)));
        case Result::AlreadySaved:
            return Text(std::string(Word(Participation::AlreadySaved)));
        case Result::Failed:
            break;
    }
    return Error(503, "storage unavailable, try again later");
}

Response Contact(Result result) {
    if (result == Result::Failed) return Error(503, "storage unavailable, try again later");
    return Text(std::string(protocol::ContactWord(result == Result::Saved)));
}

}  // namespace tolvane::server::reply
