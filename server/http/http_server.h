// The HTTP front: Boost.Beast (over OpenSSL when given a certificate), asynchronous, one io_context per
// thread with connections dealt to them by a thread of their own, keep-alive, size, memory and time limits.
// It knows nothing of routes: every request goes to one handler.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/allowance.h"
#include "http/message.h"

namespace tolvane::server {

struct HttpLimits {
    std::size_t headerBytes = 8 * 1024;
    std::size_t bodyBytes = 16 * 1024;  // the largest form the app sends is a contact message
    // A connection must deliver each request (and take each reply) within this time, idle waits included.
    std::chrono::seconds timeout{30};
    // A connection that has not sent the header of its first request by this time (its TLS handshake
    // included) is closed. Such silent connections are also the first closed when descriptors run short,
    // before kept-alive ones, so that many of them cannot keep a client out.
    std::chrono::seconds silentTimeout{10};
    // A reply that the handler has not given within this time becomes a 503, so that a stalled disk does
    // not pile up waiting clients. The write behind it may still commit later.
    std::chrono::milliseconds replyTimeout{10000};
    // Open connections one client (an address prefix of these lengths, as for the allowances) may hold;
    // 0: no cap. Addresses in uncapped (the trusted proxies, which carry many clients) are not capped.
    int connectionsPerAddress = 256;
    PrefixLengths prefixes;
    std::vector<std::string> uncapped;
    // Bytes that the replies being written may hold in all: each body of 16 KiB or more counts its size, a
    // streamed reply 512 KiB (its piece and what its producer holds). A reply that would pass the bound is
    // answered 503 instead, unless nothing else is held. 0: no bound.
    std::size_t replyBytes = std::size_t{256} << 20;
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
    // Connections open now, on every thread. Thread-safe.
    int OpenConnections() const;
    // Before Run: counted is called, on a connection's thread, with the status of each reply the front
    // makes itself instead of the handler (a malformed or oversized request, the reply deadline's 503, a
    // reply past the memory bound).
    void CountOwnAnswers(std::function<void(int status)> counted);
    // Thread-safe: reads the files again and takes them for the connections that begin from now on, while
    // those open keep theirs. Throws std::runtime_error with the reason, the files in use kept, when they
    // cannot be used, or when the server was started without TLS.
    void ReloadTls(const TlsFiles& tls);
    // Serves until Stop(); returns when every thread has finished.
    void Run();
    // Thread-safe; may be called before or during Run(). The listening socket stops listening at once, so
    // that new connections are refused while whatever owns the server finishes its own shutdown.
    void Stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::server
