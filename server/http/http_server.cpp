#include "http/http_server.h"

#include <malloc.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/intrusive/list.hpp>
#include <cerrno>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>  // Boost 1.74 uses std::exchange without including it
#include <vector>

#include "http/beast_request.h"
#include "http/dealing.h"

namespace tolvane::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// Eight connections to a thread before the next one takes any: the 64 kept-alive connections of a load test
// then go to eight threads, which answered them 10 to 20 % faster than fifteen threads holding four each.
constexpr int kConnectionsBeforeNextThread = 8;

// Replies smaller than this are not counted against HttpLimits::replyBytes: what they hold is bounded by
// the connections, and counting them would cost every small reply an atomic operation.
constexpr std::size_t kCountedReply = 16 * 1024;
// What a streamed reply holds: a piece of about 64 KiB and its producer's state (one day's figures of the
// open data, a few hundred KiB with thousands of cities).
constexpr std::size_t kStreamShare = 512 * 1024;

// What the replies being written hold, shared by every context. A reply that would take it past the bound
// is refused, so that slow readers cannot take the machine's memory; one reply alone always passes, so
// that a body larger than the bound can still be had.
class ReplyMemory {
  public:
    explicit ReplyMemory(std::size_t bound) : bound_(bound) {}
    bool Take(std::size_t n) {
        std::size_t held = held_.load(std::memory_order_relaxed);
        do {
            if (bound_ > 0 && held > 0 && held + n > bound_) return false;
        } while (!held_.compare_exchange_weak(held, held + n, std::memory_order_relaxed));
        std::size_t peak = peak_.load(std::memory_order_relaxed);
        while (held + n > peak && !peak_.compare_exchange_weak(peak, held + n, std::memory_order_relaxed)) {
        }
        return true;
    }
    void Give(std::size_t n) {
        const std::size_t was = held_.fetch_sub(n, std::memory_order_relaxed);
        // The allocator keeps what a wave of large replies freed for later and gives the system little of
        // it back: once nothing is held any more after a wave that held much, hand the free pages back.
        if (was == n && peak_.exchange(0, std::memory_order_relaxed) >= kTrimAfter) malloc_trim(0);
    }

  private:
    static constexpr std::size_t kTrimAfter = std::size_t{16} << 20;
    const std::size_t bound_;
    std::atomic<std::size_t> held_{0};
    std::atomic<std::size_t> peak_{0};  // the most held since nothing was
};

// Open connections per client (an address prefix), shared by every context.
class AddressCounts {
  public:
    bool Enter(const std::string& address, int cap) {
        std::lock_guard lock(mutex_);
        int& n = open_[address];
        if (cap > 0 && n >= cap) {
            if (n == 0) open_.erase(address);
            return false;
        }
        ++n;
        return true;
    }
    void Leave(const std::string& address) {
        std::lock_guard lock(mutex_);
        auto it = open_.find(address);
        if (it != open_.end() && --it->second <= 0) open_.erase(it);
    }

  private:
    std::mutex mutex_;
    std::unordered_map<std::string, int> open_;
};

struct Shared {
    explicit Shared(HttpLimits l) : limits(std::move(l)), memory(limits.replyBytes) {}
    HttpLimits limits;
    HttpServer::Handler handler;
    AddressCounts counts;
    ReplyMemory memory;
    bool https = false;  // every connection begins with a TLS handshake, on the context current then

    // A reload swaps the context under the connections' feet: each connection holds the one it began
    // with, so those open keep their session while new ones get the new certificate.
    std::shared_ptr<net::ssl::context> Tls() {
        std::lock_guard lock(tlsMutex);
        return tls;
    }
    void SetTls(std::shared_ptr<net::ssl::context> context) {
        std::lock_guard lock(tlsMutex);
        tls.swap(context);
    }

    std::function<void(int)> ownAnswer;  // see HttpServer::CountOwnAnswers

  private:
    std::mutex tlsMutex;
    std::shared_ptr<net::ssl::context> tls;
};

using Clock = std::chrono::steady_clock;

// A silent connection is shed only once it has had this long to send its request: one just accepted is
// as likely a new client as one of a flood, and a phone's request can take a slow round trip to come.
constexpr std::chrono::seconds kSilentBeforeShed{1};

// What the descriptor shortage needs of a connection, whatever stream it runs on. The hook puts it on its
// context's list of silent or of idle connections (never both) without an allocation, and takes it off
// when it is destroyed.
class Connection
    : public boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>> {
  public:
    virtual void Close() = 0;
    void LeaveIdle() { unlink(); }
    const Clock::time_point born = Clock::now();

  protected:
    ~Connection() = default;
};

struct Worker {
    std::atomic<int> open{0};  // connections it holds: counted up by the acceptor, down by the connection
    // Of those, TLS connections still in their handshake, the costly part of a short connection: each
    // counts as a thread's fill in the dealing, so that new connections spread over every thread at once.
    std::atomic<int> handshaking{0};
    // Connections not yet heard, counted up by the acceptor (before they are on the list below, so that a
    // shortage right after a burst of accepts sees them) and down by the connection.
    std::atomic<int> silentCount{0};
    // Connections that have not sent a first request header, oldest first, closed first when descriptors
    // run short; then kept-alive connections waiting for their next request. Touched only on this
    // context's thread; declared before the context, whose end destroys sessions.
    using List = boost::intrusive::list<Connection, boost::intrusive::constant_time_size<false>>;
    List silent, idle;
    net::io_context io{1};  // one thread per context: handlers of a connection never race
    // Keeps run() going while the context waits for its first connection; Stop() ends it anyway.
    net::executor_work_guard<net::io_context::executor_type> busy = net::make_work_guard(io);
};

// Where the header of a request in the buffer ends (after its blank line), or npos while it is incomplete.
std::size_t HeaderEnd(std::string_view bytes) {
    const auto end = bytes.find("\r\n\r\n");
    return end == std::string_view::npos ? end : end + 4;
}

// A header line continued on the next (a line break followed by a blank or a tab): obsolete, and read
// differently by different parsers, so that a proxy and this server could see two different requests.
bool Folded(std::string_view header) {
    for (auto at = header.find("\r\n"); at != std::string_view::npos && at + 2 < header.size();
         at = header.find("\r\n", at + 2))
        if (header[at + 2] == ' ' || header[at + 2] == '\t') return true;
    return false;
}

using TlsStream = beast::ssl_stream<tcp::socket>;

// One connection, over a plain TCP socket or a TLS stream on top of one.
template <class Stream>
class Session final : public Connection, public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
    using std::enable_shared_from_this<Session>::shared_from_this;

  public:
    // tls: the context of a TLS connection, null for plain TCP.
    Session(tcp::socket socket, std::string peer, std::string client, Worker& worker,
            std::shared_ptr<Shared> shared, std::shared_ptr<net::ssl::context> tls)
        : tls_(std::move(tls)),
          stream_(Open(std::move(socket), tls_.get())),
          worker_(worker),
          shared_(std::move(shared)),
          peer_(std::move(peer)),
          client_(std::move(client)),
          deadline_(worker.io),
          watch_(worker.io) {}

    ~Session() {
        Shaken();
        Heard();
        Release();
        shared_->counts.Leave(client_);
        --worker_.open;
    }

    void Start() {
        beast::error_code ec;
        tcp_().set_option(tcp::no_delay(true), ec);
        worker_.silent.push_back(*this);
        const auto& limits = shared_->limits;
        expiry_ = Clock::now() + std::min(limits.silentTimeout, limits.timeout);
        Watch();
        if constexpr (kTls) {
            // A client that fails the handshake (plain HTTP on this port, a refused certificate) or does
            // not finish it in time loses this connection only.
            stream_.async_handshake(net::ssl::stream_base::server,
                                    [self = shared_from_this()](beast::error_code ec) {
                                        self->Shaken();
                                        if (ec) return self->Close();
                                        self->Read();
                                    });
        } else {
            Read();
        }
    }

    // Over TLS the TCP connection is closed without a close notice: a wait for the peer's would hold the
    // descriptor that Close is meant to give back. Replies carry their own length or chunks, so a cut is
    // seen as one; only a streamed reply to HTTP/1.0, which ends with the connection, cannot show it.
    void Close() override {
        LeaveIdle();
        watch_.cancel();
        beast::error_code ec;
        tcp_().shutdown(tcp::socket::shutdown_send, ec);
        tcp_().close(ec);
    }

  private:
    static Stream Open(tcp::socket socket, net::ssl::context* tls) {
        if constexpr (kTls)
            return Stream(std::move(socket), *tls);
        else
            return Stream(std::move(socket));
    }
    tcp::socket& tcp_() { return beast::get_lowest_layer(stream_); }

    // The acceptor counted a TLS connection as handshaking before it was made (see Worker).
    void Shaken() {
        if (kTls && !shaken_) --worker_.handshaking;
        shaken_ = true;
    }
    // The first request's header has come: the connection is no longer silent.
    void Heard() {
        if (!silent_) return;
        silent_ = false;
        unlink();
        --worker_.silentCount;
    }

    // The connection's one deadline. Moving it is only a store: the single timer wait of a connection
    // looks at it when it fires and waits again if it has moved, so that a request costs no timer work. A
    // silent connection keeps the deadline it was given at its start.
    void Expire() {
        if (!silent_) expiry_ = Clock::now() + shared_->limits.timeout;
    }
    void Watch() {
        watch_.expires_at(std::min(expiry_, Clock::now() + shared_->limits.timeout));
        watch_.async_wait([weak = this->weak_from_this()](beast::error_code ec) {
            const auto self = weak.lock();
            if (ec || !self) return;
            if (Clock::now() >= self->expiry_) return self->Close();  // pending reads and writes fail
            self->Watch();
        });
    }

    void Read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.headerBytes));
        parser_->body_limit(shared_->limits.bodyBytes);
        parser_->eager(true);
        Expire();
        if (served_ > 0 && buffer_.size() == 0 && !is_linked()) worker_.idle.push_back(*this);
        ReadHeader();
    }

    // The header is gathered here before the parser sees it, so that its raw lines can be checked. Blank
    // lines before the request line are skipped, as HTTP asks (some clients send one after a body).
    void ReadHeader() {
        while (buffer_.size() >= 2 &&
               std::string_view(static_cast<const char*>(buffer_.data().data()), 2) == "\r\n")
            buffer_.consume(2);
        const std::string_view bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
        const std::size_t end = HeaderEnd(bytes);
        if (end == std::string_view::npos) {
            if (bytes.size() >= shared_->limits.headerBytes) return Fail(431, "request header too large");
            for (auto lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n', lf + 1))
                if (lf == 0 || bytes[lf - 1] != '\r') return Fail(400, "malformed request");
            // Room for a whole header at once, so that a too large one is usually read whole before it is
            // refused (a close with unread bytes resets the connection, and the reply may be lost).
            stream_.async_read_some(
                buffer_.prepare(2 * shared_->limits.headerBytes),
                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                    if (!self->silent_) self->LeaveIdle();
                    if (ec) return self->Close();  // closed, reset or timed out before a whole header
                    self->buffer_.commit(n);
                    self->ReadHeader();
                });
            return;
        }
        LeaveIdle();
        if (silent_) {
            Heard();
            Expire();  // the first request's body gets the whole timeout
        }
        if (end > shared_->limits.headerBytes) return Fail(431, "request header too large");
        if (Folded(bytes.substr(0, end))) return Fail(400, "folded header lines are not accepted");
        beast::error_code ec;
        buffer_.consume(parser_->put(net::buffer(bytes.data(), end), ec));
        if (ec == http::error::need_more && parser_->is_header_done()) ec = {};  // the body follows
        if (!ec && !parser_->is_header_done()) ec = http::error::bad_value;
        if (ec) return OnRead(ec);
        OnHeader();
    }

    // A client that asks for "100 Continue" before it sends a body (curl does for larger forms) gets it at
    // once, instead of waiting for its own timeout.
    void OnHeader() {
        auto& req = parser_->get();
        version_ = req.version();
        if (version_ >= 11 && req.count(http::field::host) != 1)
            return Fail(400, "an HTTP/1.1 request needs one Host header");
        // Only plain chunked bodies are understood; "gzip, chunked" read as chunked would hand the
        // routes compressed bytes as if they were the form.
        const auto codings = req.equal_range(http::field::transfer_encoding);
        for (auto it = codings.first; it != codings.second; ++it)
            if (!beast::iequals(it->value(), "chunked") || std::next(it) != codings.second)
                return Fail(501, "only the chunked transfer coding is understood");
        const auto expect = req[http::field::expect];
        if (!parser_->is_done() && beast::iequals(expect, "100-continue")) {
            auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *go,
                              [self = shared_from_this(), go](beast::error_code ec, std::size_t) {
                                  if (ec) return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        // The body has nearly always arrived with the header: take it from the buffer, without another
        // round through the event loop.
        while (!parser_->is_done() && buffer_.size() > 0) {
            beast::error_code ec;
            const std::size_t used = parser_->put(buffer_.data(), ec);
            buffer_.consume(used);
            if (ec == http::error::need_more) break;
            if (ec) return OnRead(ec);
            if (used == 0) break;
        }
        if (parser_->is_done()) return OnRead({});
        ReadBody();
    }

    void ReadBody() {
        http::async_read(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == http::error::partial_message) return Close();
        if (ec == http::error::body_limit) return Fail(413, "request too large");
        if (ec == http::error::header_limit) return Fail(431, "request header too large");
        if (ec && ec.category() == http::make_error_code(http::error::bad_target).category())
            return Fail(400, "malformed request");
        if (ec) return Close();  // reset by the peer, timed out
        auto& req = parser_->get();
        keepAlive_ = req.keep_alive();
        head_ = req.method() == http::verb::head;
        Request r = FromBeast(std::move(req), peer_);
        expiry_ = Clock::time_point::max();  // the wait for a durable write has a deadline of its own, below
        const std::uint64_t request = ++requests_;
        answered_ = false;
        auto self = shared_from_this();
        shared_->handler(std::move(r), [self, request](Response response) {
            // Replies made at once (counts, files) are written at once; those of a writer thread are posted
            // to the connection's own thread.
            if (self->worker_.io.get_executor().running_in_this_thread())
                return self->Answer(request, std::move(response));
            net::post(self->stream_.get_executor(),
                      [self, request, response = std::move(response)]() mutable {
                          self->Answer(request, std::move(response));
                      });
        });
        if (answered_) return;
        deadline_.expires_after(shared_->limits.replyTimeout);
        deadline_.async_wait([self, request](beast::error_code ec) {
            if (ec) return;
            Response late;
            late.status = 503;
            if (self->shared_->ownAnswer) self->shared_->ownAnswer(late.status);
            late.body = "storage unavailable, try again later";
            self->Answer(request, std::move(late));
        });
    }

    // The first answer to the current request is written; a later one (the handler's after the deadline's
    // 503, or the other way round) is dropped.
    void Answer(std::uint64_t request, Response response) {
        if (request != requests_ || answered_) return;
        answered_ = true;
        deadline_.cancel();
        Write(std::move(response));
    }

    void Fail(int status, const char* why) {
        if (shared_->ownAnswer) shared_->ownAnswer(status);
        keepAlive_ = false;
        head_ = false;
        answered_ = true;
        Response r;
        r.status = status;
        r.body = why;
        Write(std::move(r));
    }

    // The status line and header fields of a reply, written by hand: for the small replies that most
    // requests get, the library's serializer cost more than the rest of the request's own work. The caller
    // adds the body's framing field and ends the header.
    void FormatHeader(const Response& r) {
        header_.assign(version_ >= 11 ? "HTTP/1.1 " : "HTTP/1.0 ");
        header_ += std::to_string(r.status);
        header_ += ' ';
        const auto reason = http::obsolete_reason(static_cast<http::status>(r.status));
        header_.append(reason.data(), reason.size());
        Field("Content-Type", r.contentType);
        if (!r.allow.empty()) Field("Allow", r.allow);
        for (const auto& [name, value] : r.headers) Field(name, value);
        if (version_ >= 11 && !keepAlive_) Field("Connection", "close");
        if (version_ < 11 && keepAlive_) Field("Connection", "keep-alive");
    }
    void Field(std::string_view name, std::string_view value) {
        header_ += "\r\n";
        header_ += name;
        header_ += ": ";
        header_ += value;
    }

    // Takes a reply's share of HttpLimits::replyBytes; false when it would pass the bound.
    bool Hold(std::size_t bytes) {
        if (bytes < kCountedReply) return true;
        if (!shared_->memory.Take(bytes)) return false;
        held_ = bytes;
        return true;
    }
    // Gives it back once the reply is written, with the body's memory: a kept-alive connection that was
    // sent a large file must not keep it while it waits.
    void Release() {
        if (held_ > 0) shared_->memory.Give(held_);
        held_ = 0;
        if (body_.capacity() >= kCountedReply) std::string().swap(body_);
    }

    void Write(Response r) {
        const bool streamed = static_cast<bool>(r.pieces) && !head_;
        if (!Hold(streamed ? kStreamShare : head_ ? 0 : r.body.size())) {
            Response busy;
            busy.status = 503;
            busy.body = "busy, try again later";
            busy.headers = {{"Retry-After", "2"}};
            if (shared_->ownAnswer) shared_->ownAnswer(busy.status);
            return Write(std::move(busy));
        }
        if (r.pieces) return WriteStream(std::move(r));
        body_ = std::move(r.body);
        FormatHeader(r);
        Field("Content-Length", std::to_string(body_.size()));
        header_ += "\r\n\r\n";
        if (head_) body_.clear();  // the length of the body a GET would get, and no body
        Expire();
        auto done = [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->Finished();
        };
        // Over TLS a pair of buffers would lose the body: once the header is written, asio's writer of two
        // buffers hands on the spent one first, beast's TLS stream then writes nothing, and a write of
        // nothing ends the reply. The general writer drops what is spent.
        if constexpr (kTls)
            net::async_write(stream_, beast::buffers_cat(net::buffer(header_), net::buffer(body_)), done);
        else
            net::async_write(
                stream_, std::array<net::const_buffer, 2>{net::buffer(header_), net::buffer(body_)}, done);
    }

    // The header, then each piece as a chunk and the last chunk. An HTTP/1.0 client gets the pieces as
    // they are and the end of the connection as the end of the body.
    void WriteStream(Response r) {
        chunked_ = version_ >= 11;
        if (!chunked_) keepAlive_ = false;
        FormatHeader(r);
        if (chunked_) Field("Transfer-Encoding", "chunked");
        header_ += "\r\n\r\n";
        auto next = std::make_shared<Pieces>(Pieces{std::move(r.pieces), {}});
        Expire();
        net::async_write(stream_, net::buffer(header_),
                         [self = shared_from_this(), next](beast::error_code ec, std::size_t) {
                             if (ec) return self->Close();
                             if (self->head_) return self->Finished();
                             self->WritePiece(next);
                         });
    }

    struct Pieces {
        std::function<std::string()> next;
        std::string piece;  // the one being written
    };

    void WritePiece(std::shared_ptr<Pieces> pieces) {
        try {
            pieces->piece = pieces->next();
        } catch (const std::exception&) {
            return Close();  // the body is cut short: the client sees no last chunk and knows
        }
        Expire();
        auto then = [self = shared_from_this(), pieces](beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            self->WritePiece(pieces);
        };
        if (pieces->piece.empty()) {
            if (!chunked_) return Close();
            return net::async_write(stream_, http::make_chunk_last(),
                                    [self = shared_from_this(), pieces](beast::error_code ec, std::size_t) {
                                        if (ec) return self->Close();
                                        self->Finished();
                                    });
        }
        if (chunked_) return net::async_write(stream_, http::make_chunk(net::buffer(pieces->piece)), then);
        net::async_write(stream_, net::buffer(pieces->piece), then);
    }

    void Finished() {
        Release();
        if (!keepAlive_) return Close();
        ++served_;
        Read();
    }

    std::shared_ptr<net::ssl::context> tls_;  // outlives the stream made on it
    Stream stream_;
    Worker& worker_;
    std::shared_ptr<Shared> shared_;
    std::string peer_;
    std::string client_;  // the prefix of peer_ that the connection cap counts
    net::steady_timer deadline_;
    net::steady_timer watch_;
    Clock::time_point expiry_;
    beast::flat_buffer buffer_;
    std::string header_, body_;  // the reply being written
    std::optional<http::request_parser<http::string_body>> parser_;
    bool keepAlive_ = true;
    bool head_ = false;
    bool chunked_ = false;
    bool answered_ = true;
    bool silent_ = true;  // counted by the acceptor in the worker's silentCount, then on its silent list
    bool shaken_ = false;
    std::size_t held_ = 0;  // this reply's share of HttpLimits::replyBytes
    unsigned version_ = 11;
    std::uint64_t requests_ = 0;
    std::uint64_t served_ = 0;
};

bool OutOfDescriptors(const beast::error_code& ec) {
    return ec == net::error::no_descriptors || ec.value() == ENFILE || ec == net::error::no_buffer_space ||
           ec == net::error::no_memory;
}

// TLS 1.2 and later. The key is checked against the certificate as it is loaded, so a wrong pair stops
// the start (or is refused by a reload) rather than failing every handshake.
std::shared_ptr<net::ssl::context> LoadTls(const TlsFiles& files) {
    auto context = std::make_shared<net::ssl::context>(net::ssl::context::tls_server);
    auto& tls = *context;
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                    net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                    net::ssl::context::no_tlsv1_1 | net::ssl::context::single_dh_use);
    beast::error_code ec;
    tls.use_certificate_chain_file(files.certificate, ec);
    if (ec)
        throw std::runtime_error("cannot use the TLS certificate " + files.certificate + ": " + ec.message());
    tls.use_private_key_file(files.key, net::ssl::context::pem, ec);
    if (ec) throw std::runtime_error("cannot use the TLS key " + files.key + ": " + ec.message());
    if (SSL_CTX_check_private_key(tls.native_handle()) != 1)
        throw std::runtime_error("cannot use the TLS key " + files.key + ": it is not the certificate's key");
    return context;
}

}  // namespace

struct HttpServer::Impl {
    std::shared_ptr<Shared> shared;
    std::vector<std::unique_ptr<Worker>> workers;
    // The acceptor has a context of its own, run by the thread that calls Run: on a connection's context it
    // took one new connection per turn of that context's loop, between the others' handshakes, so short
    // connections never filled that thread and every handshake ran there.
    net::io_context acceptIo{1};
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> backOff;
    std::atomic<bool> stopping{false};
    std::uint16_t port = 0;

    // One listening socket: a second server started on the same port fails instead of sharing it.
    void Accept() {
        auto& target =
            *workers[NextThread(workers.size(), kConnectionsBeforeNextThread, [this](std::size_t i) {
                const Worker& w = *workers[i];
                return w.open.load(std::memory_order_relaxed) +
                       (kConnectionsBeforeNextThread - 1) * w.handshaking.load(std::memory_order_relaxed);
            })];
        acceptor->async_accept(target.io, [this, &target](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted || stopping) return;
            if (OutOfDescriptors(ec)) return ShortOfDescriptors();
            if (!ec) Hand(std::move(socket), target);
            Accept();
        });
    }

    void Hand(tcp::socket socket, Worker& target) {
        beast::error_code ec;
        const auto remote = socket.remote_endpoint(ec);
        if (ec) return;
        std::string peer = remote.address().to_string();
        const auto& limits = shared->limits;
        const bool capped =
            std::find(limits.uncapped.begin(), limits.uncapped.end(), peer) == limits.uncapped.end();
        std::string client = AddressPrefix(peer, limits.prefixes);
        if (!shared->counts.Enter(client, capped ? limits.connectionsPerAddress : 0)) return;  // closes it
        ++target.open;
        ++target.silentCount;
        if (shared->https) ++target.handshaking;
        net::post(target.io, [socket = std::move(socket), peer = std::move(peer), client = std::move(client),
                              &target, shared = shared]() mutable {
            if (auto tls = shared->https ? shared->Tls() : nullptr)
                std::make_shared<Session<TlsStream>>(std::move(socket), std::move(peer), std::move(client),
                                                     target, shared, std::move(tls))
                    ->Start();
            else
                std::make_shared<Session<tcp::socket>>(std::move(socket), std::move(peer), std::move(client),
                                                       target, shared, nullptr)
                    ->Start();
        });
    }

    // Retrying a failed accept at once would spin a core and starve the open connections. Descriptors are
    // taken back first from the silent connections, the older half of those that have been silent for a
    // second on each thread (while all are younger, none), and only when there are none at all from the
    // kept-alive ones that wait for a next request; the accept is retried after a pause.
    void ShortOfDescriptors() {
        int silent = 0;
        for (auto& w : workers) silent += w->silentCount.load(std::memory_order_relaxed);
        for (auto& w : workers)
            net::post(w->io, [&w, silent] {
                std::vector<Connection*> doomed;
                const auto old = Clock::now() - kSilentBeforeShed;
                for (Connection& c : silent > 0 ? w->silent : w->idle)
                    if (silent == 0 || c.born <= old) doomed.push_back(&c);
                if (silent > 0) doomed.resize((doomed.size() + 1) / 2);
                for (Connection* c : doomed) c->Close();
            });
        backOff->expires_after(std::chrono::milliseconds(50));
        backOff->async_wait([this](beast::error_code ec) {
            if (!ec) Accept();
        });
    }
};

HttpServer::HttpServer(const std::string& host, std::uint16_t port, int threads, HttpLimits limits,
                       Handler handler, const TlsFiles& tls)
    : impl_(std::make_unique<Impl>()) {
    impl_->shared = std::make_shared<Shared>(std::move(limits));
    impl_->shared->handler = std::move(handler);
    if (!tls.certificate.empty() || !tls.key.empty()) {
        impl_->shared->SetTls(LoadTls(tls));
        impl_->shared->https = true;
    }
    for (int i = 0; i < std::max(threads, 1); ++i) impl_->workers.push_back(std::make_unique<Worker>());
    beast::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) throw std::runtime_error("not an IP address: " + host);
    const tcp::endpoint endpoint(address, port);
    auto& acceptor = impl_->acceptor.emplace(impl_->acceptIo);
    impl_->backOff.emplace(impl_->acceptIo);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));  // restart at once after a stop
    acceptor.bind(endpoint, ec);
    if (ec)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " +
                                 ec.message());
    acceptor.listen(net::socket_base::max_listen_connections);
    impl_->port = acceptor.local_endpoint().port();
}

HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::port() const { return impl_->port; }

void HttpServer::ReloadTls(const TlsFiles& tls) {
    if (!impl_->shared->https)
        throw std::runtime_error("it serves plain HTTP: there is no certificate to reload");
    impl_->shared->SetTls(LoadTls(tls));
}

void HttpServer::CountOwnAnswers(std::function<void(int status)> counted) {
    impl_->shared->ownAnswer = std::move(counted);
}

int HttpServer::OpenConnections() const {
    int open = 0;
    for (const auto& w : impl_->workers) open += w->open.load(std::memory_order_relaxed);
    return open;
}

void HttpServer::Run() {
    impl_->Accept();
    std::vector<std::thread> threads;
    for (auto& w : impl_->workers) threads.emplace_back([&w] { w->io.run(); });
    impl_->acceptIo.run();
    for (auto& t : threads) t.join();
}

void HttpServer::Stop() {
    // A shut listening socket refuses new connections, where one merely left unaccepted would let them
    // wait in its backlog until the process ends. The call is safe beside the acceptor's own thread.
    impl_->stopping = true;
    ::shutdown(impl_->acceptor->native_handle(), SHUT_RD);
    impl_->acceptIo.stop();
    for (auto& w : impl_->workers) w->io.stop();
}

}  // namespace tolvane::server
