#pragma once
// Drives one run of tolvane-headless: starts it with options, sends one command per line on its standard
// input, and reads its answer up to the closing "ok" or "error: …" line.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tolvane::e2e {

struct Answer {
    std::vector<std::string> lines;  // the lines before the closing one
    std::string status;              // "ok", "error: …", or "" when the shell ended first
    bool Ok() const { return status == "ok"; }
};

class HeadlessSession {
  public:
    // Starts `program` with `args`; its standard error goes to `logFile`.
    HeadlessSession(const std::string& program, const std::vector<std::string>& args,
                    const std::string& logFile);
    ~HeadlessSession();  // closes its input and waits for it to end
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    bool Running() const { return pid_ > 0; }
    Answer Send(const std::string& command);
    // The text of an element, from the last field of its `get` line, unescaped; "" when it has none.
    std::string Text(const std::string& path);
    // One attribute of an element's `get` line ("active", "clickable"): its value, or "" when absent.
    std::string Attribute(const std::string& path, const std::string& name);
    // The state file's content ("none" when there is none).
    std::string State();
    // Closes the input and returns the exit status (-1 when it did not end normally).
    int Finish();

  private:
    bool ReadLine(std::string& line);

    pid_t pid_ = -1;
    int in_ = -1;   // its standard input
    int out_ = -1;  // its standard output
    std::string pending_;
};

// The text="…" field of a `get` line, with \n, \" and \\ unescaped.
std::string TextOfGetLine(const std::string& line);

}  // namespace tolvane::e2e
