#pragma once
// HTTP client: GET and URL-encoded form POST, completed asynchronously and advanced once per frame.
//
// A request is a value that shares its state with the client; the task that starts it keeps it until the
// end (`co_await request` resumes the task in the first frame after completion). Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

struct FormField {
    std::string name;
    std::string value;
};
using Form = std::vector<FormField>;  // sent in this order

// What a finished exchange left; filled by the client, read by the app.
struct RequestState {
    std::string method;  // "GET" or "POST"
    std::string url;
    Form form;  // POST fields as sent
    bool done = false;
    bool failed = false;  // transport error, or an HTTP status outside 200-299 (a redirect included)
    int status = 0;       // HTTP status; 0 when no answer came
    std::string body;     // the body bytes (text or binary), complete once done
    std::string error;    // a short description when failed
};

// The state of a request about to be sent; every client starts its requests from it.
inline std::shared_ptr<RequestState> NewRequestState(std::string method, std::string url, Form form = {}) {
    auto state = std::make_shared<RequestState>();
    state->method = std::move(method);
    state->url = std::move(url);
    state->form = std::move(form);
    return state;
}

class Request {
  public:
    Request() = default;
    explicit Request(std::shared_ptr<RequestState> state) : state_(std::move(state)) {}

    bool Done() const { return !state_ || state_->done; }
    // A request that never started (no state) counts as failed.
    bool Failed() const { return !state_ || state_->failed; }
    int Status() const { return state_ ? state_->status : 0; }
    // The body as text (UTF-8 as sent; never validated) or bytes: the same storage.
    const std::string& Text() const { return state_ ? state_->body : Empty(); }
    const std::string& Error() const { return state_ ? state_->error : Empty(); }
    const std::string& Url() const { return state_ ? state_->url : Empty(); }

  private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<RequestState> state_;
};

// How long and how large one exchange may be, the same for every client: no exchange may hang a task for
// ever, and a larger body fails the request instead of filling memory.
struct HttpLimits {
    long connectSeconds = 15;  // no answer within this long is a failure
    long totalSeconds = 60;    // a transfer still running after this long fails
    std::size_t maxBodyBytes = 16u << 20;
};

// No client follows a redirect: a 3xx answer is a failure like a status of 400 or above, so that a request
// never reaches an address the app did not name and a portal's page is never read as the server's.
class Http {
  public:
    virtual ~Http() = default;

    // Starts a GET. Never blocks; the result shows in the request once it is Done().
    virtual Request Get(const std::string& url) = 0;
    // Starts a POST of an application/x-www-form-urlencoded UTF-8 body, fields in the given order.
    virtual Request PostForm(const std::string& url, const Form& form) = 0;
    // Advances every transfer without blocking and marks finished ones done. Called once per frame.
    virtual void Poll() = 0;
    // Whether any request is still in flight.
    virtual bool Pending() const = 0;
    // Blocks for at most `seconds` of real time, or until a transfer makes progress. For the headless
    // shell, which runs frames faster than real time while it waits for the network.
    virtual void WaitForActivity(double seconds) = 0;
};

// The body of an application/x-www-form-urlencoded form: UTF-8 bytes percent-encoded except
// A-Z a-z 0-9 "-" "." "_" "~"; a blank becomes "+".
std::string EncodeForm(const Form& form);

// Makes an address sendable: the app builds addresses by plain concatenation, so a country or city name
// with a blank or a non-ASCII letter can land in the path (or the query) as it is. Gives `url` with every
// blank, control character and byte outside ASCII after the scheme and host percent-encoded ("%20",
// "%C3%A9"). Everything else, "%" included, stays as it is, so an address that is already encoded does not
// change.
std::string EscapeUrl(std::string_view url);

}  // namespace tolvane
