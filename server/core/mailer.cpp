#include "core/mailer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/text.h"

extern char** environ;

namespace tolvane::server {

std::string MailText(const ContactMessage& m) {
    return "Reply-To: " + OneLine(m.sender) + "\nSubject: " + OneLine(m.subject) + "\n\n" + m.message + "\n";
}

Mailer::Mailer(std::vector<std::string> argv) : argv_(std::move(argv)) {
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

void Mailer::Send(ContactMessage m) {
    if (!enabled()) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(m));
    }
    wake_.notify_one();
}

void Mailer::Loop() {
    for (;;) {
        ContactMessage m;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            m = std::move(queue_.front());
            queue_.pop_front();
        }
        Run(m);
    }
}

void Mailer::Run(const ContactMessage& m) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "tolvane-server: mail command: pipe: %s\n", std::strerror(errno));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    std::vector<char*> args;
    for (auto& a : argv_) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (rc != 0) {
        close(fds[1]);
        std::fprintf(stderr, "tolvane-server: mail command %s: %s\n", argv_[0].c_str(), std::strerror(rc));
        return;
    }
    const std::string text = MailText(m);
    std::size_t written = 0;
    // The server ignores SIGPIPE, so a command that stops reading only makes this write fail.
    while (written < text.size()) {
        ssize_t n = write(fds[1], text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(fds[1]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "tolvane-server: mail command %s failed (status %d)\n", argv_[0].c_str(), status);
}

}  // namespace tolvane::server
