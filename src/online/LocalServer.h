#pragma once
// The game's own game server, for a player with no server address set: the
// `reedwater-server` program run as a child on 127.0.0.1 with a port the
// system picks and its store in the player's data folder. It is started
// without a shell, its bound port is read from the line it prints
// ("listening on 127.0.0.1:PORT"), and it is stopped (SIGTERM, then
// SIGKILL after a grace time) when this object goes.
//
// Nothing here blocks the frame: Start spawns and returns, Poll reads what
// the child has printed so far.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace rw {

class LocalServer {
public:
    static constexpr const char* kProgram = "reedwater-server";
    static constexpr const char* kStoreName = "server.db";
    static constexpr const char* kLogName = "server.log";

    struct Options {
        std::string binary;      // path to the program (FindBinary)
        std::string dataDir;     // holds the store and the server's log
        std::string contentDir;  // folder with catalogue.json
        std::vector<std::string> extraArgs;  // appended to the command line (tests: schedule flags)
    };

    LocalServer() = default;
    ~LocalServer() { Stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // The program next to the running executable (/proc/self/exe), else the
    // first executable one on PATH; empty when neither exists.
    static std::string FindBinary(std::string_view program = kProgram);

    // Spawns the server; false with a message when it cannot start.
    bool Start(const Options& options, std::string* error);
    // Reads the child's output so far; true once the port is known. Sets
    // failed() when the child exits or prints something else.
    bool Poll();

    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    bool failed() const { return !problem_.empty(); }
    const std::string& problem() const { return problem_; }
    pid_t pid() const { return pid_; }
    // The endpoint of a started server, e.g. "http://127.0.0.1:41234/Reedwater/connector43.php".
    std::string Endpoint() const;

    // Stops the child and waits for it (at most `graceSeconds` before SIGKILL).
    void Stop(double graceSeconds = 3.0);

private:
    void Fail(std::string why);
    bool ReapIfExited();

    pid_t pid_ = -1;
    int outFd_ = -1;   // read end of the child's stdout
    int port_ = 0;
    std::string buffer_;
    std::string problem_;
};

}  // namespace rw
