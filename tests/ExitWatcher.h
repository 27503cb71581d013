#pragma once
// A shell command run when this test process dies, however it ends (a
// time-out, a crash, kill -9), so what a test started never outlives it.
// The watcher reads a pipe only this process writes to; the read ends when
// the process is gone. Both ends are closed on exec, so no other program
// the tests start holds the pipe open.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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

}  // namespace rw::test
