// The HTTP front: Boost.Beast (over OpenSSL when given a certificate), asynchronous, one io_context per
// thread with connections handed to them in turn, keep-alive, size limits and timeouts. It knows nothing of
// routes: every request goes to one handler.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "http/message.h"

namespace tolvane::server {

struct HttpLimits {
    std::size_t headerBytes = 8 * 1024;
    std::size_t bodyBytes = 16 * 1024;  // the largest form the app sends is a contact message
    // A connection must deliver each request (and take each reply) within this time, idle waits included.
    std::chrono::seconds timeout{30};
    // A reply that the handler has not given within this time becomes a 503, so that a stalled disk does
    // not pile up waiting clients. The write behind it may still commit later.
    std::chrono::milliseconds replyTimeout{10000};
    // Open connections one client address may hold; 0: no cap. Addresses in uncapped (the trusted proxies,
    // which carry many clients) are not capped.
    int connectionsPerAddress = 256;
    std::vector<std::string> uncapped;
};

// PEM files of a certificate chain and its private key. Both empty: plain HTTP.
struct TlsFiles {
    std::string certificate;
    std::string key;
};

class HttpServer {
  public:
    // Called once per reply, from any thread; the reply is sent on the connection's own thread.
    using Respond = std::function<void(Response)>;
    using Handler = std::function<void(Request, Respond)>;

    // Binds at once; throws std::runtime_error when the address cannot be had or the TLS files cannot be
    // used. Port 0 picks a free port. With TLS files every connection speaks HTTPS.
    HttpServer(const std::string& host, std::uint16_t port, int threads, HttpLimits limits, Handler handler,
               const TlsFiles& tls = {});
    ~HttpServer();

    std::uint16_t port() const;
    // Serves until Stop(); returns when every thread has finished.
    void Run();
    // Thread-safe; may be called before or during Run().
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::server
