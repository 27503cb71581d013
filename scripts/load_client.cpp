// A closed-loop load client for scripts/load_server.sh: one keep-alive
// connection per thread, the next request sent as soon as the reply is
// read, every round trip timed. wrk's throughput is sound, but its latency
// figures on a loaded machine break Little's law (mean latency times rate
// comes out far above the connection count); these do not, so the script
// judges latency by them.
//
//   load_client PORT CONNECTIONS SECONDS PATH TOKENS_FILE PLAYERS
//
// Sends the fish submissions of the first PLAYERS players of TOKENS_FILE
// ("id token" lines) to PATH (the game's endpoint, or the constant reply).
// Prints one line: OK n, BAD n, rate, mean, p50, p99, p99.9, max (us).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// One request and its reply; false when the connection failed.
bool RoundTrip(int fd, const std::string& request, std::string* reply) {
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = write(fd, request.data() + sent, request.size() - sent);
        if (n <= 0) return false;
        sent += std::size_t(n);
    }
    reply->clear();
    std::size_t need = std::string::npos;
    char buf[4096];
    while (need == std::string::npos || reply->size() < need) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        reply->append(buf, std::size_t(n));
        const std::size_t head = reply->find("\r\n\r\n");
        if (need == std::string::npos && head != std::string::npos) {
            const std::size_t at = reply->find("Content-Length: ");
            need = head + 4 + (at == std::string::npos || at > head ? 0 : std::strtoul(reply->c_str() + at + 16, nullptr, 10));
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: load_client PORT CONNECTIONS SECONDS PATH TOKENS_FILE PLAYERS\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int connections = std::max(1, std::atoi(argv[2]));
    const double seconds = std::atof(argv[3]);
    const std::string path = argv[4];
    const std::size_t players = std::size_t(std::max(1, std::atoi(argv[6])));
    std::vector<std::string> ids, tokens;
    std::ifstream in(argv[5]);
    for (std::string id, token; ids.size() < players && in >> id >> token;) {
        ids.push_back(id);
        tokens.push_back(token);
    }
    if (ids.empty()) {
        std::fprintf(stderr, "load_client: no players in %s\n", argv[5]);
        return 1;
    }
    std::vector<std::vector<std::uint32_t>> times(static_cast<std::size_t>(connections));
    std::atomic<bool> stop{false};
    std::atomic<long> ok{0}, bad{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < connections; ++c)
        threads.emplace_back([&, c] {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            const int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(std::uint16_t(port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
                ++bad;
                close(fd);
                return;
            }
            std::string reply;
            for (std::size_t n = std::size_t(c); !stop; ++n) {
                const std::size_t i = n % ids.size();
                char weight[8];
                std::snprintf(weight, sizeof weight, "0.%02zu", 1 + n % 50);
                const std::string body = "QUERY=ADD_TOURNAMENT_FISH&PLAYER_ID=" + ids[i] +
                                         "&TOURNAMENT_ID=1&FISH_WEIGHT=" + weight + "&FISH_ID=0&TOKEN=" + tokens[i];
                const std::string request = "POST " + path +
                                            " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                            "application/x-www-form-urlencoded\r\nContent-Length: " +
                                            std::to_string(body.size()) + "\r\n\r\n" + body;
                const auto start = std::chrono::steady_clock::now();
                if (!RoundTrip(fd, request, &reply)) {
                    ++bad;
                    break;
                }
                const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
                times[std::size_t(c)].push_back(std::uint32_t(us.count()));
                const bool good = reply.compare(0, 15, "HTTP/1.1 200 OK") == 0 && reply.size() >= 2 &&
                                  reply.compare(reply.size() - 2, 2, "1\n") == 0 && reply[reply.size() - 3] == '\n';
                ++(good ? ok : bad);
            }
            close(fd);
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads) t.join();
    std::vector<std::uint32_t> all;
    for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
    std::sort(all.begin(), all.end());
    double sum = 0;
    for (auto t : all) sum += t;
    auto at = [&](double q) { return all.empty() ? 0u : all[std::min(all.size() - 1, std::size_t(q * double(all.size())))]; };
    std::printf("OK %ld BAD %ld RATE %.0f MEAN_US %.0f P50_US %u P99_US %u P999_US %u MAX_US %u\n", ok.load(), bad.load(),
                double(all.size()) / seconds, all.empty() ? 0.0 : sum / double(all.size()), at(0.5), at(0.99), at(0.999),
                all.empty() ? 0u : all.back());
    return 0;
}
