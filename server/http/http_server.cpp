#include "http/http_server.h"

#include <utility>  // Boost 1.74 uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "http/beast_request.h"

namespace tolvane::server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

struct Shared {
    HttpLimits limits;
    HttpServer::Handler handler;
};

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, net::io_context& io, std::shared_ptr<const Shared> shared)
        : stream_(std::move(socket)), io_(io), shared_(std::move(shared)) {}

    void Start() {
        beast::error_code ec;
        auto remote = stream_.socket().remote_endpoint(ec);
        if (ec) return;
        peer_ = remote.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
        Read();
    }

  private:
    void Read() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(shared_->limits.headerBytes));
        parser_->body_limit(shared_->limits.bodyBytes);
        parser_->eager(true);
        stream_.expires_after(shared_->limits.timeout);
        http::async_read_header(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return self->OnRead(ec);
            self->OnHeader();
        });
    }

    // A client that asks for "100 Continue" before it sends a body (curl does for larger forms) gets it at
    // once, instead of waiting for its own timeout.
    void OnHeader() {
        const auto expect = parser_->get()[http::field::expect];
        if (!parser_->is_done() && beast::iequals(expect, "100-continue")) {
            auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
            http::async_write(stream_, *go, [self = shared_from_this(), go](beast::error_code ec, std::size_t) {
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
        http::async_read(stream_, buffer_, *parser_,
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
        version_ = req.version();
        Request r = FromBeast(std::move(req), peer_);
        stream_.expires_never();  // a durable write may take its time; our own timeout is not the client's
        auto self = shared_from_this();
        shared_->handler(std::move(r), [self](Response response) {
            // Replies made at once (counts, files) are written at once; those of a writer thread are posted
            // to the connection's own thread.
            if (self->io_.get_executor().running_in_this_thread()) return self->Write(std::move(response));
            net::post(self->stream_.get_executor(),
                      [self, response = std::move(response)]() mutable { self->Write(std::move(response)); });
        });
    }

    void Fail(int status, const char* why) {
        keepAlive_ = false;
        head_ = false;
        Response r;
        r.status = status;
        r.body = why;
        Write(std::move(r));
    }

    void Write(Response r) {
        if (r.pieces) return WriteStream(std::move(r));
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status),
                                                                       version_ ? version_ : 11);
        res->set(http::field::content_type, r.contentType);
        if (!r.allow.empty()) res->set(http::field::allow, r.allow);
        res->keep_alive(keepAlive_);
        if (head_) {
            res->content_length(r.body.size());
        } else {
            res->body() = std::move(r.body);
            res->prepare_payload();
        }
        stream_.expires_after(shared_->limits.timeout);
        http::async_write(stream_, *res, [self = shared_from_this(), res](beast::error_code ec, std::size_t) {
            if (ec || !self->keepAlive_) return self->Close();
            self->Read();
        });
    }

    // The header, then each piece as a chunk and the last chunk. An HTTP/1.0 client gets the pieces as
    // they are and the end of the connection as the end of the body.
    void WriteStream(Response r) {
        auto res = std::make_shared<http::response<http::empty_body>>(static_cast<http::status>(r.status),
                                                                      version_ ? version_ : 11);
        res->set(http::field::content_type, r.contentType);
        chunked_ = res->version() >= 11;
        if (!chunked_) keepAlive_ = false;
        res->keep_alive(keepAlive_);
        if (chunked_) res->chunked(true);
        auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*res);
        auto next = std::make_shared<Pieces>(Pieces{std::move(r.pieces), {}});
        stream_.expires_after(shared_->limits.timeout);
        http::async_write_header(stream_, *serializer,
                                 [self = shared_from_this(), res, serializer, next](beast::error_code ec, std::size_t) {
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
        stream_.expires_after(shared_->limits.timeout);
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
        if (!keepAlive_) return Close();
        Read();
    }

    void Close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        stream_.close();
    }

    beast::tcp_stream stream_;
    net::io_context& io_;
    std::shared_ptr<const Shared> shared_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string peer_;
    bool keepAlive_ = true;
    bool head_ = false;
    bool chunked_ = false;
    unsigned version_ = 11;
};

struct Worker {
    net::io_context io{1};  // one thread per context: handlers of a connection never race
    // Keeps run() going while the context waits for its first connection; Stop() ends it anyway.
    net::executor_work_guard<net::io_context::executor_type> busy = net::make_work_guard(io);
};

}  // namespace

struct HttpServer::Impl {
    std::shared_ptr<const Shared> shared;
    std::vector<std::unique_ptr<Worker>> workers;
    std::optional<tcp::acceptor> acceptor;  // on the first worker's context
    std::size_t next = 0;
    std::uint16_t port = 0;

    // One listening socket: a second server started on the same port fails instead of sharing it.
    // Connections go round-robin to the contexts.
    void Accept() {
        auto& target = workers[next++ % workers.size()]->io;
        acceptor->async_accept(target, [this, &target](beast::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) return;
            if (!ec) {
                net::post(target, [socket = std::move(socket), &target, shared = shared]() mutable {
                    std::make_shared<Session>(std::move(socket), target, shared)->Start();
                });
            }
            Accept();  // a failed accept (out of descriptors) must not stop the server
        });
    }
};

HttpServer::HttpServer(const std::string& host, std::uint16_t port, int threads, HttpLimits limits,
                       Handler handler)
    : impl_(std::make_unique<Impl>()) {
    impl_->shared = std::make_shared<Shared>(Shared{limits, std::move(handler)});
    for (int i = 0; i < std::max(threads, 1); ++i) impl_->workers.push_back(std::make_unique<Worker>());
    beast::error_code ec;
    const auto address = net::ip::make_address(host, ec);
    if (ec) throw std::runtime_error("not an IP address: " + host);
    const tcp::endpoint endpoint(address, port);
    auto& acceptor = impl_->acceptor.emplace(impl_->workers.front()->io);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));  // restart at once after a stop
    acceptor.bind(endpoint, ec);
    if (ec) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message());
    acceptor.listen(net::socket_base::max_listen_connections);
    impl_->port = acceptor.local_endpoint().port();
}

HttpServer::~HttpServer() = default;

std::uint16_t HttpServer::port() const { return impl_->port; }

void HttpServer::Run() {
    impl_->Accept();
    std::vector<std::thread> threads;
    for (auto& w : impl_->workers) threads.emplace_back([&w] { w->io.run(); });
    for (auto& t : threads) t.join();
}

void HttpServer::Stop() {
    for (auto& w : impl_->workers) w->io.stop();
}

}  // namespace tolvane::server
