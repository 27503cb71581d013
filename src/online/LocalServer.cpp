/*
 * Runs the game server as a child process on the loopback address and learns which port it got.
 * Start spawns it with port 0 and its standard output on a pipe. Poll, meant to be called
 * repeatedly, reads that output without blocking until the first line names the port, and from
 * then on only checks that the child still lives. Endpoint gives an address once the port is
 * known, and Stop ends the child and closes the pipe. Failures after the launch are kept as a
 * problem text instead of being returned.
 */
#include "online/LocalServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "server/Protocol.h"

// POSIX leaves this declaration to the program; it is passed on so the child gets the game's
// environment.
extern char** environ;

namespace rw {

namespace {

// Directories can carry the execute bit too, hence the regular-file test besides access.
bool IsExecutable(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string ExecutableDir() {
    char buf[4096];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void SleepMs(int ms) {
    // tv_nsec must stay below one second, hence the split: 10 ms becomes 0 s and 10,000,000 ns.
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    ::nanosleep(&ts, nullptr);
}

}  // namespace

// The folder of the running program is tried before PATH, so a server lying beside the game wins
// over one installed elsewhere. The result is empty when neither has it.
std::string LocalServer::FindBinary(std::string_view program) {
    const std::string name(program);
    const std::string dir = ExecutableDir();
    if (!dir.empty() && IsExecutable(dir + "/" + name)) return dir + "/" + name;
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string_view part = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // An empty or relative PATH entry would resolve against whatever
        // folder the game was started from; only absolute ones count.
        if (part.empty() || part.front() != '/') continue;
        const std::string candidate = std::string(part) + "/" + name;
        if (IsExecutable(candidate)) return candidate;
    }
    return {};
}

bool LocalServer::Start(const Options& o, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = why;
        return false;
    };
    if (running()) return fail("the local server is already running");
    if (!IsExecutable(o.binary)) return fail("no game server program at \"" + o.binary + "\"");
    if (o.dataDir.empty()) return fail("no data folder for the game server's store");
    // An earlier run's problem or unfinished line would otherwise mislead Poll.
    problem_.clear();
    buffer_.clear();
    port_ = 0;

    int out[2];
    // Both ends close on exec, but the duplicate made for descriptor 1 does not inherit that flag,
    // so the child keeps its standard output. The parent closes its own write end after the spawn;
    // otherwise reading would never report the end of output.
    if (::pipe2(out, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    const std::string logPath = o.dataDir + "/" + kLogName;

    std::vector<std::string> args = {o.binary, "--address", "127.0.0.1", "--port", "0",
                                     "--db", o.dataDir + "/" + kStoreName};
    if (!o.contentDir.empty()) {
        args.push_back("--content");
        args.push_back(o.contentDir);
    }
    args.insert(args.end(), o.extraArgs.begin(), o.extraArgs.end());
    // These pointers lead into the strings of args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The server's own log (start, tournaments, refusals; never tokens).
    posix_spawn_file_actions_addopen(&actions, 2, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child should not inherit a blocked or ignored signal set from the game.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Without these flags the two signal sets above would be ignored.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns the error number itself, hence strerror(rc) rather than errno.
    const int rc = ::posix_spawn(&pid, o.binary.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return fail("could not start " + o.binary + ": " + std::strerror(rc));
    }
    ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
    pid_ = pid;
    outFd_ = out[0];
    return true;
}

// The first reason stays, so a follow-on failure cannot hide the cause.
void LocalServer::Fail(std::string why) {
    if (problem_.empty()) problem_ = std::move(why);
}

bool LocalServer::ReapIfExited() {
    if (pid_ <= 0) return true;
    int status = 0;
    // With WNOHANG, 0 means the child is still running. Once it has been collected, pid_ is
    // dropped, because the system may reuse the number and Stop would signal an unrelated process.
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == 0) return false;
    if (r == pid_) {
        if (WIFEXITED(status))
            Fail("the game server exited with code " + std::to_string(WEXITSTATUS(status)) + " (see its " + kLogName + ")");
        else
            Fail("the game server was ended by signal " + std::to_string(WTERMSIG(status)));
    } else {
        Fail("the game server's process cannot be watched");
    }
    pid_ = -1;
    return true;
}

bool LocalServer::Poll() {
    if (port_ > 0) {
        if (ReapIfExited()) port_ = 0;
        return port_ > 0;
    }
    if (failed() || outFd_ < 0) return false;
    char buf[256];
    while (true) {
        const ssize_t n = ::read(outFd_, buf, sizeof buf);
        if (n > 0) {
            buffer_.append(buf, static_cast<size_t>(n));
            // Bounds what may gather while waiting for the port line.
            if (buffer_.size() > 4096) {
                Fail("the game server printed no port");
                Stop(0.5);
                return false;
            }
            continue;
        }
        if (n == 0) break;  // the child closed its output
        if (errno == EINTR) continue;
        break;              // EAGAIN: nothing more yet
    }
    // Nothing is parsed before the newline arrives: a line ending in ":80" so far could be the
    // start of 8080.
    const size_t eol = buffer_.find('\n');
    if (eol != std::string::npos) {
        const std::string line = buffer_.substr(0, eol);
        static constexpr std::string_view kPrefix = "listening on 127.0.0.1:";
        int port = 0;
        const char* b = line.data() + kPrefix.size();
        const char* e = line.data() + line.size();
        if (line.compare(0, kPrefix.size(), kPrefix) == 0) {
            auto r = std::from_chars(b, e, port);
            // The digits must reach the end of the line: "8080" is accepted, while "8080x", "0"
            // and "65536" are refused.
            if (r.ec == std::errc() && r.ptr == e && port > 0 && port < 65536) {
                port_ = port;
                return true;
            }
        }
        Fail("the game server printed \"" + line.substr(0, 80) + "\" instead of its port");
        Stop(0.5);
        return false;
    }
    // Without a full line, an exit is noted here, so a child that dies early yields a problem
    // instead of endless waiting.
    ReapIfExited();
    return false;
}

std::string LocalServer::Endpoint() const {
    if (port_ <= 0) return {};
    return "http://127.0.0.1:" + std::to_string(port_) + protocol::kEndpointPath;
}

void LocalServer::Stop(double graceSeconds) {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // For 0.5 s this gives 50 steps; counting from 0 through 50 allows 51 checks, 10 ms apart,
        // before SIGKILL. The first check comes at once.
        const int steps = static_cast<int>(graceSeconds * 100.0);
        bool gone = false;
        for (int i = 0; i <= steps && !gone; ++i) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            // ECHILD means there is no such child left to wait for, so it counts as gone.
            gone = r == pid_ || (r < 0 && errno == ECHILD);
            if (!gone) SleepMs(10);
        }
        if (!gone) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    if (outFd_ >= 0) {
        ::close(outFd_);
        outFd_ = -1;
    }
    port_ = 0;
}

}  // namespace rw
