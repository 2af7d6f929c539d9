/*
 * Starts a child process, gathers everything it prints through one pipe and turns its wait status
 * into a single number. The order matters: the pipe ends are wired into the spawn actions, the
 * child starts, the parent drops its own write end, reads to end of file and only then waits. Pipe
 * and SpawnActions release their resources in their destructors, so the throwing paths clean up
 * too.
 */
#include "RunProgram.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

class Pipe {
public:
    Pipe()
    {
        if (pipe2(fds_, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int Read() const { return fds_[0]; }
    int Write() const { return fds_[1]; }
    void CloseRead() { Close(fds_[0]); }
    void CloseWrite() { Close(fds_[1]); }

private:
    // Resets the caller's descriptor to -1, so that an early CloseWrite() and the destructor never
    // close the same number twice.
    static void Close(int& fd)
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    int fds_[2] = {-1, -1};
};

class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ProgramResult RunProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        throw std::runtime_error("RunProgram: no program given");
    // The pointers refer to the strings in argv, which outlive the call; the null added at the end
    // marks where the list stops.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    Pipe pipe;
    SpawnActions actions;
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 copies lose the close-on-exec flag, so the child keeps these two while the original
    // pipe ends vanish at exec.
    posix_spawn_file_actions_adddup2(actions.get(), pipe.Write(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(actions.get(), pipe.Write(), STDERR_FILENO);

    pid_t pid = -1;
    // The error comes back as the return value, not through errno.
    const int error = posix_spawnp(&pid, args[0], actions.get(), nullptr, args.data(), environ);
    if (error != 0)
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    // While the parent holds a write end, read() would never report end of file and the loop below
    // would hang.
    pipe.CloseWrite();

    ProgramResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(pipe.Read(), buffer, sizeof buffer);
        if (got > 0)
            result.output.append(buffer, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    // Waiting comes after reading: a child that fills the pipe blocks until somebody empties it,
    // and would never exit.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with status 3 gives 3; a child killed by signal 9 gives 128 + 9 = 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
