// Hands stored contact messages to a mail command (for instance sendmail with the authors' address). The
// command is run directly, never through a shell, and gets the message on its standard input, so nothing a
// user typed can become part of a command line.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/records.h"

namespace tolvane::server {

// The mail text: Reply-To and Subject headers (values on one line), a blank line, the message.
std::string MailText(const ContactMessage& m);

class Mailer {
  public:
    // argv[0] is the program (looked up in PATH), the rest its arguments. Empty: mail is not sent.
    explicit Mailer(std::vector<std::string> argv);
    ~Mailer();  // sends what is queued, then stops

    bool enabled() const { return !argv_.empty(); }
    // Queues the message; a background thread runs the command. Failures go to the log only: the message
    // is already stored.
    void Send(ContactMessage m);

  private:
    void Loop();
    void Run(const ContactMessage& m);

    std::vector<std::string> argv_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ContactMessage> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tolvane::server
