#pragma once
// A shell command run when this test process dies, however it ends (a
// time-out, a crash, kill -9), so what a test started never outlives it.
// The watcher reads a pipe only this process writes to; the read ends when
// the process is gone. Both ends are closed on exec, so no other program
// the tests start holds the pipe open.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <type_traits>

extern char** environ;

namespace rw::test {

class ExitWatcher {
public:
    bool Start(const std::string& command) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        const std::string script = "cat >/dev/null; " + command;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, fds[0], 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
        const int rc = posix_spawn(&pid_, "/bin/sh", &files, &attr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attr);
        close(fds[0]);
        if (rc != 0) {
            close(fds[1]);
            pid_ = -1;
            return false;
        }
        pipe_ = fds[1];
        return true;
    }
    // After a normal stop: the command runs now and is waited for, so it is
    // done before the next test.
    void End() {
        if (pipe_ >= 0) close(pipe_);
        pipe_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int pipe_ = -1;
};

// Plays a test process that dies outright: `start(tell)` runs in a child
// and calls `tell` with what it started (`Told`, plain data) while it all
// still runs; `tell` hands that to this process and kills the child with
// SIGKILL, so none of its destructors runs. A child that returns without
// telling tells a default `Told`. False when nothing came.
template <class Told, class Start>
bool TellThenDie(Told& told, Start start) {
    static_assert(std::is_trivially_copyable_v<Told>, "Told crosses a pipe");
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const auto tell = [&](const Told& mine) {
            if (write(fds[1], &mine, sizeof mine) != ssize_t(sizeof mine)) _exit(2);
            raise(SIGKILL);
        };
        start(tell);
        tell(Told{});
    }
    close(fds[1]);
    const bool got = read(fds[0], &told, sizeof told) == ssize_t(sizeof told);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return got;
}

}  // namespace rw::test
