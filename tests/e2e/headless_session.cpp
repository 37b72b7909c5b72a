/*
 * Forks a child program joined by two pipes and holds a line-based dialogue with it: one command
 * goes out, then lines come back until one closes the answer. Send collects them through ReadLine,
 * which keeps bytes read too early in pending_ for the next call. Text, Attribute and State each
 * send one command and pick the answer apart. Finish closes the child's input before waiting,
 * since end of input is what tells it to stop.
 */
#include "tests/e2e/headless_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvane::e2e {
namespace {

// No single command of a test takes longer; a shell that hangs fails the test instead of the run.
constexpr int kAnswerTimeoutMs = 120000;
constexpr int kExitPolls = 3000;  // of 10 ms

}  // namespace

std::string TextOfGetLine(const std::string& line) {
    auto at = line.find(" text=\"");
    if (at == std::string::npos) return {};
    std::string out;
    // The 7 skips the marker itself, from its leading blank to the opening quote.
    for (std::size_t i = at + 7; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') break;
        if (c == '\\' && i + 1 < line.size()) {
            char n = line[++i];
            // A backslash followed by n gives a line break; any other escaped character stands for
            // itself, so an escaped quote joins the text instead of ending it.
            out += n == 'n' ? '\n' : n;
        } else {
            out += c;
        }
    }
    return out;
}

HeadlessSession::HeadlessSession(const std::string& program, const std::vector<std::string>& args,
                                 const std::string& logFile) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers refer into argv's strings, so argv must stay unchanged until the exec; the
    // closing null marks the end of the list for execv.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        // Appending lets several runs share one log file. If it cannot be opened, the child keeps
        // the inherited standard error.
        int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) ::dup2(log, 2);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execv(program.c_str(), cargv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (pid < 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return;
    }
    // Set only once both pipes and the fork have succeeded; after an earlier return the members
    // keep -1 and Running() is false.
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
}

HeadlessSession::~HeadlessSession() {
    Finish();
    if (out_ >= 0) ::close(out_);
}

bool HeadlessSession::ReadLine(std::string& line) {
    while (true) {
        auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        if (out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        // The limit applies to each wait for more bytes, not to the whole answer. A timeout ends
        // the answer like a closed pipe does, leaving its status empty.
        if (::poll(&p, 1, kAnswerTimeoutMs) <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

Answer HeadlessSession::Send(const std::string& command) {
    Answer answer;
    if (in_ < 0) return answer;
    std::string line = command + "\n";
    if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return answer;
    while (ReadLine(line)) {
        if (line == "ok" || line.rfind("error:", 0) == 0) {
            answer.status = line;
            return answer;
        }
        answer.lines.push_back(line);
    }
    return answer;
}

std::string HeadlessSession::Text(const std::string& path) {
    Answer a = Send("get " + path);
    return a.Ok() && !a.lines.empty() ? TextOfGetLine(a.lines[0]) : "<no element " + path + ">";
}

std::string HeadlessSession::Attribute(const std::string& path, const std::string& name) {
    Answer a = Send("get " + path);
    if (!a.Ok() || a.lines.empty()) return {};
    const std::string& l = a.lines[0];
    auto at = l.find(" " + name + "=");
    if (at == std::string::npos) return {};
    auto start = at + name.size() + 2;
    // Without a later blank, find returns npos and substr clamps the huge length to the end of the
    // line.
    return l.substr(start, l.find(' ', start) - start);
}

std::string HeadlessSession::State() {
    Answer a = Send("state");
    std::string out;
    for (std::size_t i = 0; i < a.lines.size(); ++i) out += (i ? "\n" : "") + a.lines[i];
    return out;
}

int HeadlessSession::Finish() {
    if (in_ >= 0) {
        ::close(in_);
        in_ = -1;
    }
    // A repeated call ends here because pid_ is reset below, so the destructor may follow an
    // explicit Finish.
    if (pid_ <= 0) return -1;
    // The shell ends at the end of its input; one that does not is killed rather than waited for forever.
    int status = 0;
    pid_t done = 0;
    // Polls for up to 3000 × 10 ms, about 30 seconds; done stays 0 while the child still runs.
    for (int i = 0; i < kExitPolls && (done = ::waitpid(pid_, &status, WNOHANG)) == 0; ++i) ::usleep(10000);
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    if (done < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tolvane::e2e
