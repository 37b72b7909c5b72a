#pragma once

#include <cstddef>

namespace tolvane::server {

// Which of `threads` threads takes a new connection, given how many each holds now (`open(i)`). A thread
// that holds few connections sleeps between their requests, and waking it costs more than answering one:
// so the first thread that holds fewer than `fill` takes it. Once every thread holds that many, the one
// holding fewest (the first of them) takes it, so that a busy day spreads over every core. A `fill` of 1
// spreads connections evenly from the first.
template <class Open>
std::size_t NextThread(std::size_t threads, int fill, Open open) {
    std::size_t fewest = 0;
    int least = 0;
    for (std::size_t i = 0; i < threads; ++i) {
        const int n = open(i);
        if (n < fill) return i;
        if (i == 0 || n < least) {
            fewest = i;
            least = n;
        }
    }
    return fewest;
}

}  // namespace tolvane::server
