#include "platform/linux/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace tolvane {

namespace {

// Per-request data that libcurl points into while it works. It is held by unique_ptr, so its
// address stays the same when ownership moves into the map.
struct Transfer {
    std::shared_ptr<RequestState> state;
    std::string body;  // the POST body: libcurl reads it in place, so it lives as long as the transfer
    std::string received;
    bool tooLarge = false;
    std::size_t limit = 0;
    curl_slist* headers = nullptr;
};

}  // namespace

struct CurlHttp::Impl {
    HttpLimits limits;
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
};

namespace {

std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Checked before appending, so received never exceeds the limit; a body of exactly the limit
    // passes. With the default of 16u << 20 that is 16777216 bytes.
    if (t->received.size() + n > t->limit) {
        t->tooLarge = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->received.append(data, n);
    return n;
}

void Fail(RequestState& state, std::string why) {
    state.failed = true;
    state.error = std::move(why);
    state.done = true;
}

}  // namespace

CurlHttp::CurlHttp(HttpLimits limits) : impl_(std::make_unique<Impl>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->limits = limits;
    impl_->multi = curl_multi_init();
}

CurlHttp::~CurlHttp() {
    // Each easy handle leaves the multi handle before it is cleaned up, and its headers are freed
    // only once nothing uses them. The multi handle goes last.
    for (auto& [easy, transfer] : impl_->transfers) {
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headers);
    }
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

Request CurlHttp::Get(const std::string& url) { return Start(NewRequestState("GET", url), {}); }

Request CurlHttp::PostForm(const std::string& url, const Form& form) {
    return Start(NewRequestState("POST", url, form), EncodeForm(form));
}

Request CurlHttp::Start(std::shared_ptr<RequestState> state, std::string body) {
    Request request(state);
    CURL* easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!easy) {
        Fail(*state, "the HTTP client could not start a transfer");
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->state = state;
    t->body = std::move(body);
    t->limit = impl_->limits.maxBodyBytes;

    std::string address = EscapeUrl(state->url);
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());  // libcurl copies it
    // Only the web: no file://, no other protocol.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is never followed (it is a failure below): a 307 would send a participation to another
    // address, and a captive portal's 302 would hand its login page over as a list file.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A fresh connection for every request: libcurl sends a request again, unasked, when a reused
    // connection closes before any answer, and a participation or a message must never go twice.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, impl_->limits.connectSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, impl_->limits.totalSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(impl_->limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    if (state->method == "POST") {
        t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
        // No "Expect: 100-continue" round trip before a larger form.
        t->headers = curl_slist_append(t->headers, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    }
    if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
        curl_slist_free_all(t->headers);
        curl_easy_cleanup(easy);
        Fail(*state, "the HTTP client could not queue the transfer");
        return request;
    }
    impl_->transfers.emplace(easy, std::move(t));
    return request;
}

void CurlHttp::Poll() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode result = msg->data.result;
        auto it = impl_->transfers.find(easy);
        if (it != impl_->transfers.end()) {
            Transfer& t = *it->second;
            RequestState& s = *t.state;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            s.status = static_cast<int>(status);
            s.body = std::move(t.received);
            if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                s.failed = true;
                s.error = "the answer is larger than " + std::to_string(t.limit) + " bytes";
            } else if (result != CURLE_OK) {
                s.failed = true;
                s.error = curl_easy_strerror(result);
            } else if (status < 200 || status >= 300) {
                s.failed = true;
                s.error = "HTTP status " + std::to_string(status);
            }
            s.done = true;
            curl_slist_free_all(t.headers);
            impl_->transfers.erase(it);
        }
        curl_multi_remove_handle(impl_->multi, easy);
        curl_easy_cleanup(easy);
    }
}

bool CurlHttp::Pending() const { return !impl_->transfers.empty(); }

void CurlHttp::WaitForActivity(double seconds) {
    // Written as a negation so that NaN returns here as well.
    if (impl_->transfers.empty() || !(seconds > 0)) return;
    // The cap comes before the conversion, so a huge value still fits an int: at most 60000 ms. A
    // wait of 0.0004 s truncates to 0 and is raised to 1 ms below, so the call does not turn into
    // a busy loop.
    int ms = static_cast<int>(std::min(seconds, 60.0) * 1000.0);
    curl_multi_poll(impl_->multi, nullptr, 0, std::max(ms, 1), nullptr);
}

}  // namespace tolvane
