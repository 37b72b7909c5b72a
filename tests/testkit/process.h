#pragma once
// Programs a test runs as child processes: the real server above all, and what it works with (HAProxy).
// Each one's standard output and error are appended to a log file, its input is /dev/null, and it is
// killed with the test process if that dies first, so that a crashed test never leaves one behind.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tolvane::test {

struct CommandResult {
    int exitCode = -1;   // -1 when it did not end by itself
    std::string output;  // stdout and stderr together
};
// Runs `argv` (the program, found on PATH, then its arguments) to its end.
CommandResult RunProgram(const std::vector<std::string>& argv);

class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& logPath);
    // SIGTERM, then SIGKILL if it does not end within a few seconds.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Kill(int signal);  // sends the signal and waits for the process to end
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    std::string log() const;  // everything in the log file, what earlier programs wrote there included

  protected:
    // Whether the process ended (it is reaped then), with its exit status or -1.
    bool Ended(int* code);

  private:
    pid_t pid_ = -1;
    std::string logPath_;
};

// A server that says "listening on http[s]://127.0.0.1:PORT/" in its log once it takes connections,
// started with "--listen 127.0.0.1:0" among its arguments; the constructor waits for that line.
class ServerProcess : public ChildProcess {
  public:
    ServerProcess(const std::vector<std::string>& argv, const std::string& logPath);

    bool listening() const { return port_ != 0; }
    int port() const { return port_; }
    // Why it does not listen: the status it ended with or the wait it outlasted, and its log.
    const std::string& error() const { return error_; }

  private:
    // `earlier`: how much of the log earlier programs wrote, read before this one starts.
    ServerProcess(const std::vector<std::string>& argv, const std::string& logPath, std::size_t earlier);

    int port_ = 0;
    std::string error_;
};

}  // namespace tolvane::test
