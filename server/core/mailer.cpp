#include "core/mailer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/text.h"

// POSIX leaves this declaration to the program; it passes the server's environment on to the
// command.
extern char** environ;

namespace tolvane::server {
namespace {
constexpr auto kStopGrace = std::chrono::seconds(3);
}  // namespace

std::string MailText(const ContactMessage& m) {
    // A line break in the sender or subject would start another header or end the headers early,
    // so both are flattened. The message follows the blank line and keeps its breaks.
    return "Reply-To: " + OneLine(m.sender) + "\nSubject: " + OneLine(m.subject) + "\n\n" + m.message + "\n";
}

Mailer::Mailer(Store& store, std::vector<std::string> argv, std::function<std::int64_t()> now,
               MailTiming timing)
    : store_(store),
      argv_(std::move(argv)),
      now_(std::move(now)),
      timing_(timing),
      tokens_(timing.perHour),
      refilled_(std::chrono::steady_clock::now()) {
    if (enabled()) thread_ = std::thread([this] { Loop(); });
}

Mailer::~Mailer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Mailer::Wake() {
    if (!enabled()) return;
    {
        std::lock_guard lock(mutex_);
        // The flag outlasts the notification: a wake that comes while the thread is busy is found
        // at its next wait.
        woken_ = true;
    }
    wake_.notify_one();
}

void Mailer::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Messages that wait for a retry, or that another server's mailer let go, are looked for now and
        // then even without a wake.
        wake_.wait_for(lock, std::chrono::seconds(60), [&] { return stopping_ || woken_; });
        if (stopping_) return;
        woken_ = false;
        for (;;) {
            if (const auto wait = Due(); wait.count() > 0) {
                wake_.wait_for(lock, wait, [&] { return stopping_; });
                if (stopping_) return;
                continue;
            }
            lock.unlock();
            bool mailed = false;
            try {
                mailed = MailOne();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tolvane-server: the mail queue could not be read: %s\n", e.what());
            }
            lock.lock();
            if (stopping_) return;
            if (!mailed) break;
            if (timing_.perHour > 0) tokens_ -= 1;
        }
    }
}

std::chrono::steady_clock::duration Mailer::Due() {
    if (timing_.perHour <= 0) return {};
    const auto now = std::chrono::steady_clock::now();
    const double perSecond = timing_.perHour / 3600.0;
    tokens_ = std::min<double>(timing_.perHour,
                               tokens_ + std::chrono::duration<double>(now - refilled_).count() * perSecond);
    refilled_ = now;
    if (tokens_ >= 1) return {};
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>((1 - tokens_) / perSecond));
}

bool Mailer::MailOne() {
    const std::int64_t now = now_();
    // Covers the command's running time plus the retry delay: with the defaults, a message claimed
    // at 1000 is held until 1660.
    const auto hold =
        std::chrono::duration_cast<std::chrono::seconds>(timing_.commandLimit + timing_.retryAfter);
    auto m = store_.ClaimUnmailed(now, now + hold.count());
    if (!m) return false;
    // A failed run still returns true, so one bad message does not keep the others waiting; it
    // stays unmarked.
    if (Run(*m)) store_.MarkMailed(m->id, now_());
    return true;
}

bool Mailer::Run(const ContactMessage& m) {
    int fds[2];
    // Close-on-exec keeps the command from inheriting the pipe's write end, with which it would
    // never see the end of its input. The copy made on standard input does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "tolvane-server: mail command: pipe: %s\n", std::strerror(errno));
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number instead of setting errno, hence strerror(rc) below.
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the server's copy of the read end closed, writing fails once the command has closed its
    // own.
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        std::fprintf(stderr, "tolvane-server: mail command %s: %s\n", argv_[0].c_str(), std::strerror(rc));
        return false;
    }
    // The message is far smaller than a pipe's buffer, so this write does not wait for the command.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    const std::string text = MailText(m);
    std::size_t written = 0;
    // The server ignores SIGPIPE, so a command that stops reading only makes this write fail.
    while (written < text.size()) {
        ssize_t n = write(fds[1], text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // Marks the end of the input, which a command reading to the end needs before it can finish.
    close(fds[1]);
    // Waits for the command within its limit, and after a stop for a few seconds at most.
    using Clock = std::chrono::steady_clock;
    auto limit = Clock::now() + timing_.commandLimit;
    bool stopSeen = false;
    int status = 0;
    for (;;) {
        // Polls instead of blocking, so that the time limit and a stop are noticed while the
        // command runs.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, std::chrono::milliseconds(20), [&] { return stopping_; });
            if (stopping_ && !stopSeen) {
                stopSeen = true;
                // A stop can only shorten the wait: 50 seconds left become 3, while 1 second stays
                // 1.
                limit = std::min(limit, Clock::now() + kStopGrace);
            }
        }
        if (Clock::now() > limit) {
            kill(pid, SIGKILL);
            // Collects the killed process, which would otherwise stay behind as a zombie.
            waitpid(pid, &status, 0);
            std::fprintf(stderr,
                         "tolvane-server: mail command %s stopped before it finished; the message "
                         "is tried again later\n",
                         argv_[0].c_str());
            return false;
        }
    }
    // An exit status of 0 is not enough: a command that did not take the whole text counts as
    // failed.
    if (written < text.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr,
                     "tolvane-server: mail command %s failed (status %d); the message is tried again later\n",
                     argv_[0].c_str(), status);
        return false;
    }
    return true;
}

}  // namespace tolvane::server
