// Deletes what the server no longer needs, at start and then every period: the links of users to days
// that take no participation any more (the counts stay), and contact messages some days after they were
// mailed or read, and users not seen (registered or taking part) for keepUserDays. The deletion goes through
// the writer, and the store closes its days before deleting, so no participation for them is stored after it,
// whichever of several writers or servers commits first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "common/day.h"
#include "core/batch_writer.h"

namespace tolvane::server {

class Housekeeper {
  public:
    Housekeeper(BatchWriter& writer, ServerClock clock, int keepContactDays, int keepUserDays,
                std::chrono::milliseconds period = std::chrono::minutes(1));
    ~Housekeeper();

  private:
    void Loop();

    BatchWriter& writer_;
    ServerClock clock_;
    const int keepContactDays_;
    const int keepUserDays_;
    const std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tolvane::server
