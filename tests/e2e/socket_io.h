#pragma once
// Socket writes shared by the loopback test servers and clients.

#include <sys/socket.h>

#include <string>

namespace tolvane {

// Sends every byte of `data`; false when the peer went away.
inline bool SendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace tolvane
