#include "tests/testkit/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "tests/testkit/machine.h"

namespace tolvane::test {
namespace {

constexpr int kStartPolls = 2000;  // of 10 ms: the server loads its geocoder before it listens
constexpr int kStopPolls = 1000;   // of 10 ms

pid_t Spawn(const std::vector<std::string>& argv, const std::string& logPath) {
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (auto& a : args) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    int out = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    ::execvp(cargv[0], cargv.data());
    ::_exit(127);
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

CommandResult RunProgram(const std::vector<std::string>& argv) {
    const std::string dir = TempDir("tolvane-cmd.");
    const std::string log = dir + "/out";
    const pid_t pid = Spawn(argv, log);
    int status = 0;
    CommandResult r;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid) r.exitCode = ExitCode(status);
    r.output = ReadFile(log);
    std::filesystem::remove_all(dir);
    return r;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::string& logPath)
    : pid_(Spawn(argv, logPath)), logPath_(logPath) {}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int code = 0;
    for (int i = 0; i < kStopPolls; ++i) {
        if (Ended(&code)) return;
        ::usleep(10000);
    }
    Kill(SIGKILL);
}

void ChildProcess::Kill(int signal) {
    if (pid_ <= 0) return;
    ::kill(pid_, signal);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

bool ChildProcess::Ended(int* code) {
    int status = 0;
    if (pid_ <= 0) return true;
    if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
    *code = ExitCode(status);
    pid_ = -1;
    return true;
}

std::string ChildProcess::log() const { return ReadFile(logPath_); }

ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::string& logPath)
    : ServerProcess(argv, logPath, ReadFile(logPath).size()) {}

ServerProcess::ServerProcess(const std::vector<std::string>& argv, const std::string& logPath,
                             std::size_t earlier)
    : ChildProcess(argv, logPath) {
    static const std::regex line("listening on https?://127\\.0\\.0\\.1:([0-9]+)/");
    for (int i = 0; i < kStartPolls; ++i) {
        const std::string text = log().substr(earlier);
        std::smatch m;
        if (std::regex_search(text, m, line)) {
            port_ = std::stoi(m[1]);
            return;
        }
        int code = 0;
        if (Ended(&code)) {
            error_ = "the server stopped at start with status " + std::to_string(code) + ":\n" + text;
            return;
        }
        ::usleep(10000);
    }
    Kill(SIGKILL);
    error_ = "the server did not say it listens:\n" + log().substr(earlier);
}

}  // namespace tolvane::test
