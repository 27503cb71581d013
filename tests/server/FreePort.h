#pragma once
// A loopback port no one listens on right now, for a helper process a test
// starts (the kernel picks it; the short race until the helper binds is
// accepted: the helper's start fails loudly and the test says so).
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rw::test {

inline int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

}  // namespace rw::test
