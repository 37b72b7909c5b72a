#include "tests/e2e/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/http.h"
#include "tests/e2e/socket_io.h"

namespace tolvane::e2e {
namespace {

constexpr int kStartPolls = 2000;  // of 10 ms: the server loads its geocoder before it listens
constexpr int kStopPolls = 500;    // of 10 ms
// Limits each wait for more data, not the whole reply: every chunk that arrives starts a new 10 s
// wait.
constexpr int kReplyTimeoutMs = 10000;
// Has to match the server's log text exactly, because the port is read from what follows it.
const std::string kListening = "listening on http://127.0.0.1:";

// Starts `argv` with standard output and error appended to `log`. The child is killed when the test
// process dies, so a crashed or aborted test never leaves a server behind on the machine.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
    // The arguments are copied because execv wants writable char pointers. cargv points into these
    // copies, and both are built before the fork so that the child need not allocate memory.
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    // The parent leaves here with the child's pid, or -1 when the fork failed; everything below
    // runs in the child alone.
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    // Append mode keeps the admin command's output when the serving command opens the same log.
    int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::execv(cargv[0], cargv.data());
    ::_exit(127);
}

// The exit status of a child that has ended, or -1 while it runs (or ended abnormally).
bool Ended(pid_t pid, int* code) {
    // WNOHANG returns at once, so a running child gives false and leaves *code untouched. True
    // means the child has been reaped, and its pid must not be signalled or waited for again.
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != pid) return false;
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

// A file that cannot be opened gives an empty string, so the log may be polled before the child
// has created it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int PortFromLog(const std::string& log) {
    auto at = log.find(kListening);
    if (at == std::string::npos) return 0;
    auto end = log.find('/', at + kListening.size());
    if (end == std::string::npos) return 0;
    return std::atoi(log.substr(at + kListening.size(), end - at - kListening.size()).c_str());
}

// The answer to one request on a connection that the request asks to close: read to the end.
PostReply ReadReply(int fd) {
    std::string data;
    char buf[4096];
    while (true) {
        pollfd p{fd, POLLIN, 0};
        // A timeout or a read error drops what has arrived and returns status 0.
        if (::poll(&p, 1, kReplyTimeoutMs) <= 0) return {};
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) return {};
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    auto headEnd = data.find("\r\n\r\n");
    if (data.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return {};
    PostReply reply;
    // "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 200 OK" gives 200.
    reply.status = std::atoi(data.substr(9, 3).c_str());
    reply.body = data.substr(headEnd + 4);
    return reply;
}

}  // namespace

ServerProcess::ServerProcess(const std::string& program, const std::string& dataDir, const std::string& today,
                             Data data, const std::vector<std::string>& serveOptions)
    : log_(dataDir + "/server.log") {
    // Both commands get the same date, so the run does not depend on midnight passing during the test.
    if (data == Data::Demo) {
        pid_t admin = Spawn({program, "admin", "--data", dataDir, "--today", today, "demo"}, log_);
        int status = 0;
        if (admin < 0 || ::waitpid(admin, &status, 0) != admin || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            error_ = "admin demo failed: " + Log();
            return;
        }
    }
    std::vector<std::string> serve = {program,    "serve",       "--data",  dataDir,
                                      "--listen", "127.0.0.1:0", "--today", today};
    serve.insert(serve.end(), serveOptions.begin(), serveOptions.end());
    const std::size_t earlier = Log().size();  // what an earlier server on the same data wrote
    pid_ = Spawn(serve, log_);
    if (pid_ < 0) {
        error_ = "could not start the server";
        return;
    }
    for (int i = 0; i < kStartPolls; ++i) {
        int code = 0;
        if (Ended(pid_, &code)) {
            pid_ = -1;
            error_ = "the server ended with status " + std::to_string(code) + ": " + Log();
            return;
        }
        if ((port_ = PortFromLog(Log().substr(earlier))) != 0) return;
        ::usleep(10000);
    }
    error_ = "the server did not say it listens: " + Log();
}

ServerProcess::~ServerProcess() { Stop(); }

void ServerProcess::Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int code = 0;
    // Polls instead of blocking, so that a server which ignores SIGTERM is killed after about 5 s.
    for (int i = 0; i < kStopPolls; ++i) {
        if (Ended(pid_, &code)) {
            pid_ = -1;
            return;
        }
        ::usleep(10000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string ServerProcess::Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tolvane/"; }

std::string ServerProcess::Log() const { return ReadFile(log_); }

PostReply ServerProcess::Post(const std::string& name,
                              const std::vector<std::pair<std::string, std::string>>& form) const {
    Form fields;
    for (const auto& [key, value] : form) fields.push_back({key, value});
    const std::string body = EncodeForm(fields);
    const std::string request = "POST /tolvane/" + name +
                                " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Each failure from here on, be it socket, connection, sending or reading, shows up as status
    // 0 with an empty body.
    if (fd < 0) return {};
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port_));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    PostReply reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && SendAll(fd, request))
        reply = ReadReply(fd);
    ::close(fd);
    return reply;
}

std::string ServerProcess::Counts(const std::string& country, const std::string& city,
                                  const std::string& date) const {
    PostReply r = Post("manif_number.php", {{"idCountry", country}, {"idCity", city}, {"idDate", date}});
    // A failure becomes text such as "<status 404>", which cannot pass for a count and shows the
    // cause in the test's output.
    return r.status == 200 ? r.body : "<status " + std::to_string(r.status) + ">";
}

}  // namespace tolvane::e2e
