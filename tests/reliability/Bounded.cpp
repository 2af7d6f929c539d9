/*
 * Runs a function in a forked child under optional limits on memory, file size and user, so that a
 * crash or hang there still gives the caller an outcome. RunBounded reads the child's pipe until
 * it closes or the time is up, then reaps the child or kills it. RunChild sets the limits before
 * the body runs and sends eight bytes of memory growth followed by the report text, the order in
 * which the parent takes them apart.
 */
#include "Bounded.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// A "Key:   1234 kB" line of /proc/self/status, in bytes.
std::uint64_t StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        // Matches only at the start of a line. stoull skips the blanks and stops before the unit,
        // so "VmRSS:   1234 kB" gives 1234 * 1024 = 1263616; a key that is not found gives 0.
        if (line.rfind(prefix, 0) == 0)
            return std::stoull(line.substr(prefix.size())) * 1024;
    }
    return 0;
}

void WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        size -= std::size_t(n);
    }
}

[[noreturn]] void RunChild(int out, const std::function<std::string()>& body, const ChildLimits& limits)
{
    // The cap is added to the present size because the forked child starts with the parent's
    // mappings already counted.
    if (!KORVADEL_ASAN && limits.addressSpaceGrowth > 0) {
        const rlim_t cap = StatusBytes("VmSize") + limits.addressSpaceGrowth;
        const rlimit as{cap, cap};
        setrlimit(RLIMIT_AS, &as);
    }
    if (limits.fileSize > 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit fsize{limits.fileSize, limits.fileSize};
        setrlimit(RLIMIT_FSIZE, &fsize);
    }
    // Groups and gid go first: once setuid has given up root, the process may no longer change
    // them. Exit code 3 makes Returned() false.
    if (limits.uid >= 0 && geteuid() == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid_t(limits.gid)) != 0 || setuid(uid_t(limits.uid)) != 0)
            _exit(3);
    }
    // Peak memory from here on: "5" resets VmHWM to the current VmRSS.
    {
        // The inner block closes the stream, so the reset reaches the kernel before the starting
        // size is read.
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
    }
    const std::uint64_t start = StatusBytes("VmRSS");
    std::string report;
    try {
        report = body();
    } catch (const std::exception& e) {
        // An exception becomes the report and the child still exits with 0, so Returned() is true
        // for a body that threw.
        report = std::string("exception: ") + e.what();
    } catch (...) {
        report = "exception";
    }
    const std::uint64_t peak = StatusBytes("VmHWM");
    // Both values are unsigned: a peak below the start would wrap round to a huge growth.
    const std::uint64_t growth = peak > start ? peak - start : 0;
    WriteAll(out, &growth, sizeof growth);
    WriteAll(out, report.data(), report.size());
    ::close(out);
    // _exit skips the exit handlers and static destructors inherited from the parent.
    _exit(0);
}

}  // namespace

bool BoundedOutcome::Returned() const
{
    return inTime && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string BoundedOutcome::Describe() const
{
    std::ostringstream text;
    if (!inTime)
        text << "still running after " << elapsed.count() << " ms (killed)";
    else if (WIFSIGNALED(status))
        text << "killed by signal " << WTERMSIG(status) << " (" << strsignal(WTERMSIG(status)) << ")";
    else
        text << "exit code " << WEXITSTATUS(status);
    text << ", " << elapsed.count() << " ms, peak +" << peakGrowthBytes / 1024 << " KiB, report \"" << report << "\"";
    return text.str();
}

BoundedOutcome RunBounded(const std::function<std::string()>& body, std::chrono::milliseconds bound,
                          const ChildLimits& limits)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        ::close(pipeFds[0]);
        RunChild(pipeFds[1], body, limits);
    }
    ::close(pipeFds[1]);

    BoundedOutcome outcome;
    const auto deadline = started + bound;
    const auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Never negative, since poll takes a negative timeout as waiting without end.
        return ms.count() > 0 ? int(ms.count()) : 0;
    };
    std::string received;
    bool open = true;
    // Reading comes before waiting: a child whose report overfills the pipe blocks in write until
    // the parent drains it.
    while (open && left() > 0) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, left());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            open = false;
        else
            received.append(buffer, std::size_t(n));
    }
    ::close(pipeFds[0]);

    // The pipe closes when the child ends; give it the rest of the bound to be reaped.
    int status = 0;
    pid_t done = 0;
    // waitpid is tried at least once, so a child that has already ended counts as in time even
    // when the bound is used up.
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && left() > 0)
        ::usleep(2000);
    outcome.inTime = done == pid;
    if (!outcome.inTime) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    outcome.status = status;
    outcome.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // Fewer than eight bytes means the child ended or was killed before its growth figure was
    // through; growth and report then stay as constructed.
    if (received.size() >= sizeof(std::uint64_t)) {
        std::memcpy(&outcome.peakGrowthBytes, received.data(), sizeof(std::uint64_t));
        outcome.report = received.substr(sizeof(std::uint64_t));
    }
    return outcome;
}

std::uint64_t ResidentBytes()
{
    return StatusBytes("VmRSS");
}

int OpenDescriptors()
{
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return -1;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1;  // the directory's own descriptor
}
