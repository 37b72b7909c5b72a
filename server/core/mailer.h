// Hands stored contact messages to a mail command (for instance sendmail with the authors' address). The
// command is run directly, never through a shell, and gets the message on its standard input, so nothing a
// user typed can become part of a command line.
//
// The queue is the store: a message is mailed once it is stored and marked when the command succeeds, so
// memory holds one message at a time, whatever arrives, and what was stored but not yet mailed at a crash
// or a stop is mailed after the next start. A message whose command failed is tried again later.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/records.h"
#include "store/store.h"

namespace tolvane::server {

// The mail text: Reply-To and Subject headers (values on one line), a blank line, the message.
std::string MailText(const ContactMessage& m);

struct MailTiming {
    std::chrono::seconds commandLimit{60};  // a command still running then is killed, and tried later
    std::chrono::seconds retryAfter{600};   // a message whose command failed waits this long
    // Messages mailed per hour at most (a burst of that many, then that many an hour); 0: no bound. The
    // others wait in the store, oldest first: a flood delays mail, it does not shut the form.
    int perHour = 0;
};

class Mailer {
  public:
    // argv[0] is the program (looked up in PATH), the rest its arguments. Empty: mail is not sent.
    // now: the wall clock, Unix seconds, that holds on messages are measured in.
    Mailer(Store& store, std::vector<std::string> argv, std::function<std::int64_t()> now,
           MailTiming timing = {});
    // Stops without mailing what waits: a command still running gets a few seconds, then is killed; its
    // message stays stored and is mailed after the next start.
    ~Mailer();

    bool enabled() const { return !argv_.empty(); }
    // A message was stored.
    void Wake();

  private:
    void Loop();
    // How long the hourly bound holds the next mail back; zero when it may go now.
    std::chrono::steady_clock::duration Due();
    bool MailOne();  // false when nothing was waiting
    bool Run(const ContactMessage& m);

    Store& store_;
    std::vector<std::string> argv_;
    std::function<std::int64_t()> now_;
    MailTiming timing_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = true;  // what was left from before the start is mailed first
    bool stopping_ = false;
    double tokens_;  // mails that may go now, at most timing_.perHour
    std::chrono::steady_clock::time_point refilled_;
    std::thread thread_;
};

}  // namespace tolvane::server
