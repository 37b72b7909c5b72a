#pragma once
// Runs the real tolvane-server for an end-to-end test: a data folder of its own with the demo data, a port
// the system picks on 127.0.0.1, and a plain blocking HTTP POST to ask it things directly. The server is
// stopped when the object goes, and killed with the test process if that dies first.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace tolvane::e2e {

struct PostReply {
    int status = 0;  // 0 when no answer came
    std::string body;
};

class ServerProcess {
  public:
    enum class Data { Demo, Kept };
    // Loads the demo data into `dataDir` (Demo), or takes what an earlier server left there (Kept), with
    // `today` ("dd/MM/yyyy") as the server's date, then serves it with `serveOptions` added. Its output goes
    // to `dataDir`/server.log. Check Listening() and Error().
    ServerProcess(const std::string& program, const std::string& dataDir, const std::string& today,
                  Data data = Data::Demo, const std::vector<std::string>& serveOptions = {});
    ~ServerProcess();  // SIGTERM, then SIGKILL if it does not stop within a few seconds
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Listening() const { return port_ != 0; }
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    std::string Base() const;  // "http://127.0.0.1:PORT/tolvane/"
    std::string Log() const;   // what the server wrote so far

    // A form POST to Base() + name, fields URL-encoded in order.
    PostReply Post(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& form) const;
    // The server's own count for a date: its "manif_number.php" reply body, country "|" city.
    std::string Counts(const std::string& country, const std::string& city, const std::string& date) const;

  private:
    void Stop();

    std::string log_;
    std::string error_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tolvane::e2e
