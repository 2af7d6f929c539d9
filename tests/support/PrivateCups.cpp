/*
 * Runs a CUPS scheduler of the tests' own in a folder under /tmp and asks it about its jobs. The
 * constructor lays out the folder, writes configuration, PPD and backends, points CUPS_SERVER at
 * the socket there and starts cupsd; the destructor undoes this in reverse. Queue methods run the
 * CUPS command-line tools against that socket, while Jobs and ClearDefault talk to it through
 * libcups. folder_ and port_ must be set before the configuration is written, and pid_ is -1 once
 * no scheduler is left to signal. One shared instance, made at first use, serves tests that need
 * no scheduler of their own.
 */
#include "PrivateCups.h"

#include "RunProgram.h"

#include <cups/cups.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// An absolute path, because posix_spawn, unlike posix_spawnp, does not search PATH.
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kServerBin = "/usr/lib/cups";

// 300 dpi, A4 by default, 12 pt margins; jobs go through pdftopdf only.
constexpr const char* kA4Ppd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "A4300.PPD"
*Manufacturer: "Test"
*Product: "(A4 Printer)"
*ModelName: "Test A4 Printer 300 dpi"
*ShortNickName: "Test A4 Printer 300 dpi"
*NickName: "Test A4 Printer 300 dpi"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "12 12 583 830"
*ImageableArea Letter/Letter: "12 12 600 780"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 20 AnySetup *Resolution
*DefaultResolution: 300dpi
*Resolution 300dpi/300 dpi: "<</HWResolution[300 300]>>setpagedevice"
*CloseUI: *Resolution
*DefaultFont: Courier
*Font Courier: Standard "(001.004)" Standard ROM
)PPD";

// The flush comes before the check so that a full disk shows here; left to the stream's
// destructor, the error would be lost. A file that could not be opened ends in the same exception.
void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened reads as empty. The callers quote logs in error messages, where a
// missing log must not hide the error being reported.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when something listens on the socket: the connection is closed at once and no request is
// sent.
bool SocketAnswers(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy leaves its last byte alone, so the path stays
    // terminated. "/tmp/kvcups-XXXXXX/cups.sock" has 28 characters, well within the 108 bytes
    // Linux gives sun_path.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

bool PortAnswers(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A TCP port on 127.0.0.1 that nobody listens on: the kernel's choice for port 0.
int FreeLoopbackPort()
{
    // sin_port stays 0 below, which lets the kernel choose. The socket never listens and is closed
    // again, so that cupsd can bind the port itself.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname overwrites address with the port that bind chose; without it the port would
    // still read 0.
    const bool ok = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    if (!ok)
        throw std::runtime_error(std::string("no free port on 127.0.0.1: ") + std::strerror(errno));
    return ntohs(address.sin_port);
}

// Lets the connections in Jobs and ClearDefault close when an exception passes through. unique_ptr
// skips its deleter for null, so a failed connection never gets here.
struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
// For responses only: cupsDoRequest frees the request it is given.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};

}  // namespace

PrivateCups::PrivateCups(Listen listen)
{
    // Chosen first, since WriteConfiguration needs it for its Listen line. A port_ of 0 stands for
    // no TCP at all.
    if (listen == Listen::SocketAndLoopback)
        port_ = FreeLoopbackPort();
    // cupsd refuses a socket path longer than sockaddr_un allows: keep the folder short.
    char pattern[] = "/tmp/kvcups-XXXXXX";
    // mkdtemp writes the final name into pattern, hence the array instead of a string constant. It
    // makes the folder with mode 0700, which is widened below.
    if (!mkdtemp(pattern))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    folder_ = pattern;
    // The filters run as lp and must reach the spool below this folder.
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // "bin" stands before "bin/backend" because create_directory makes one level only.
    for (const char* sub : {"spool", "cache", "state", "log", "ppd-src", "output", "bin", "bin/backend"})
        fs::create_directory(folder_ / sub);
    // Set explicitly, as create_directory obeys the umask and would usually leave these closed to
    // other users such as lp.
    fs::permissions(folder_ / "log", fs::perms::all);
    fs::permissions(folder_ / "ppd-src", fs::perms::all);
    fs::create_directory(folder_ / "tmp");
    // As with /tmp itself: everyone may create files here, but remove only their own.
    fs::permissions(folder_ / "tmp", fs::perms::all | fs::perms::sticky_bit);

    // Whether it was set is kept apart from its value, so that the destructor can tell a variable
    // to restore from one to unset.
    if (const char* server = std::getenv("CUPS_SERVER")) {
        hadServer_ = true;
        previousServer_ = server;
    }
    WriteConfiguration();
    WriteFile(PpdFor(Model::A4300dpi), kA4Ppd);
    WriteServerBin();

    // Set before the scheduler starts and inherited by every program started from here on. LPDEST
    // and PRINTER would name a default queue for libcups that overrides the one chosen with
    // SetDefault.
    setenv("CUPS_SERVER", Server().c_str(), 1);
    unsetenv("LPDEST");
    unsetenv("PRINTER");
    cupsSetServer(nullptr);  // libcups keeps the server per thread: read it anew

    try {
        StartScheduler();
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the process and the folder
        // are dealt with here. The error_code keeps a failed removal from replacing the exception
        // on its way out.
        Stop();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
}

PrivateCups::~PrivateCups()
{
    // The scheduler goes first, as it still uses the folder. cupsSetServer comes after the
    // variable is restored, or libcups would keep the old server.
    Stop();
    if (hadServer_)
        setenv("CUPS_SERVER", previousServer_.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

// libcups takes a server name that starts with a slash as a Unix socket, so this one string serves
// CUPS_SERVER, the tools' -h and httpConnect2.
std::string PrivateCups::Server() const
{
    return (folder_ / "cups.sock").string();
}

std::string PrivateCups::LoopbackServer() const
{
    return port_ ? "127.0.0.1:" + std::to_string(port_) : std::string();
}

// Writes both files whole from folder_, port_ and maxJobs_, so SetMaxJobs can call it again while
// the scheduler runs; a change counts only once cupsd reads the files anew.
void PrivateCups::WriteConfiguration() const
{
    const std::string dir = folder_.string();
    // Over TCP, too, every client on this machine may do everything (the policy below).
    const std::string loopback = port_ ? "Listen " + LoopbackServer() + "\n" : std::string();
    WriteFile(folder_ / "cups-files.conf",
              "ServerRoot " + dir + "\n"
              "RequestRoot " + dir + "/spool\n"
              "CacheDir " + dir + "/cache\n"
              "StateDir " + dir + "/state\n"
              "TempDir " + dir + "/tmp\n"
              "ServerBin " + dir + "/bin\n"
              "AccessLog " + dir + "/log/access_log\n"
              "ErrorLog " + dir + "/log/error_log\n"
              "PageLog " + dir + "/log/page_log\n"
              "Printcap " + dir + "/printcap\n"
              "User lp\n"
              "Group lp\n"
              "FileDevice Yes\n");
    // Jobs relies on several of these: the kept history lists finished jobs, the kept files leave
    // each job's document in the spool, and JobPrivateValues none shows the attributes to any
    // user. MaxLogSize 0 turns log rotation off, so the access log stays one file.
    WriteFile(folder_ / "cupsd.conf",
              "LogLevel warn\n"
              // Every request in the access log, questions too (Get-Jobs).
              "AccessLogLevel all\n"
              "MaxLogSize 0\n"
              "Listen " + Server() + "\n" + loopback +
              "Browsing Off\n"
              "WebInterface No\n"
              // Logins, where a policy asks for one (RequireLogin), are HTTP Basic:
              // the scheduler takes no other kind where no location names one.
              "DefaultAuthType Basic\n"
              "DefaultPaperSize None\n"
              "DirtyCleanInterval 0\n"
              "ErrorPolicy abort-job\n"
              "PreserveJobHistory Yes\n"
              "PreserveJobFiles Yes\n"
              "MaxJobs " + std::to_string(maxJobs_) + "\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n"
              "  JobPrivateAccess all\n  JobPrivateValues none\n"
              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
              "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n"
              // For RequireLogin: a job is taken only from a user logged in with a
              // password (Basic, checked by PAM service "cups"); all else as above.
              "<Policy login>\n"
              "  JobPrivateAccess all\n  JobPrivateValues none\n"
              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
              "  <Limit Create-Job Print-Job Print-URI Validate-Job Send-Document Send-URI>\n"
              "    AuthType Basic\n    Require valid-user\n    Order allow,deny\n    Allow all\n  </Limit>\n"
              "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n</Policy>\n");
}

// The system's filters and backends, and one more backend, "keep:FOLDER", that stores
// each job's final output as FOLDER/job-<id>.out: the scheduler's own file: output
// writes nothing for a job that needs no filter.
void PrivateCups::WriteServerBin() const
{
    // Everything but "backend" is linked as it is. That folder has to be a real one, with its
    // entries linked singly, so that the two scripts below can be added without touching the
    // system's own.
    for (const auto& entry : fs::directory_iterator(kServerBin))
        if (entry.path().filename() != "backend")
            fs::create_directory_symlink(entry.path(), folder_ / "bin" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(kServerBin) / "backend"))
        fs::create_symlink(entry.path(), folder_ / "bin" / "backend" / entry.path().filename());
    const fs::path keep = folder_ / "bin" / "backend" / "keep";
    // Called without arguments, a backend describes itself. For a job, $1 is the job id and $6 the
    // file, absent when the data comes on standard input. With the URI
    // "keep:/tmp/kvcups-ab12cd/output", job 7 ends up in /tmp/kvcups-ab12cd/output/job-7.out.
    WriteFile(keep, "#!/bin/sh\n"
                    "[ $# -eq 0 ] && { echo 'file keep \"Keep\" \"Keep\"'; exit 0; }\n"
                    "target=\"${DEVICE_URI#keep:}/job-$1.out\"\n"
                    "if [ -n \"$6\" ]; then cat \"$6\" > \"$target\"; else cat > \"$target\"; fi\n");
    // Without permissions for group or others the scheduler runs it as its own user.
    fs::permissions(keep, fs::perms::owner_all);
    const fs::path fail = folder_ / "bin" / "backend" / "fail";
    // Reads all of its input before failing, so that a filter ahead of it does not die of a broken
    // pipe. The scheduler takes the "ERROR:" line as the printer's message, and exit code 1 leaves
    // the job to the queue's error policy.
    WriteFile(fail, std::string("#!/bin/sh\n"
                                "[ $# -eq 0 ] && { echo 'direct fail \"Fail\" \"Fail\"'; exit 0; }\n"
                                "cat > /dev/null\n"
                                "echo 'ERROR: ") + kFailingPrinterMessage + "' >&2\nexit 1\n");
    fs::permissions(fail, fs::perms::owner_all);
}

void PrivateCups::StartScheduler()
{
    // These strings must outlive the spawn: args holds pointers into them.
    const std::string conf = (folder_ / "cupsd.conf").string();
    const std::string files = (folder_ / "cups-files.conf").string();
    const std::string out = (folder_ / "log" / "cupsd.out").string();
    // With -f cupsd stays in the foreground, so pid_ is the scheduler itself and not a parent that
    // exits at once; the signals and waitpid calls depend on that.
    std::vector<char*> args = {const_cast<char*>(kCupsd), const_cast<char*>("-f"),
                               const_cast<char*>("-c"), const_cast<char*>(conf.c_str()),
                               const_cast<char*>("-s"), const_cast<char*>(files.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order: standard error is joined to the log only after standard output has
    // been opened on it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int error = posix_spawn(&pid_, kCupsd, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number and need not set errno. After a failure pid_ has no
    // defined value; -1 makes Stop do nothing.
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start cupsd: ") + std::strerror(error));
    }

    // Wait until the scheduler listens (it reads its configuration first).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!SocketAnswers(Server()) || (port_ && !PortAnswers(port_))) {
        int status = 0;
        // A nonzero result means cupsd has ended and is now reaped. Its number may be given to
        // another process, so pid_ is cleared before Stop could signal it.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("cupsd ended at start:\n" + ReadFile(out) +
                                     ReadFile(folder_ / "log" / "error_log"));
        }
        // pid_ stays set here: the constructor's handler calls Stop, which ends the silent
        // scheduler.
        if (std::chrono::steady_clock::now() > giveUp)
            throw std::runtime_error("cupsd does not answer on " + Server() + " " + LoopbackServer());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void PrivateCups::Stop()
{
    // Makes a second call harmless, and keeps kill from seeing 0 or -1, which address whole groups
    // of processes.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // waitpid gives 0 while the scheduler still runs. After 20 seconds SIGKILL ends it, and the
    // blocking wait then reaps it.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    cupsSetServer(nullptr);  // drop libcups' cached connection to the dead scheduler
}

void PrivateCups::RunTool(const std::vector<std::string>& argv) const
{
    const ProgramResult result = RunProgram(argv);
    // The exception carries the whole command, its exit code and its output; the space after each
    // argument also sets off the word "failed".
    if (result.exitCode != 0) {
        std::string command;
        for (const auto& arg : argv)
            command += arg + " ";
        throw std::runtime_error(command + "failed (" + std::to_string(result.exitCode) + "): " + result.output);
    }
}

// The Letter PPD is used from where it is installed; the A4 one is the constructor's copy of
// kA4Ppd.
fs::path PrivateCups::PpdFor(Model model) const
{
    return model == Model::Letter600dpi ? fs::path(kGenericPdfPpd) : folder_ / "ppd-src" / "A4300dpi.ppd";
}

void PrivateCups::AddQueue(const std::string& name, Model model)
{
    // -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of it
    // lpadmin would take it as a request for encryption. The model is noted only after lpadmin
    // succeeded.
    RunTool({"lpadmin", "-h", Server(), "-p", name, "-E", "-v", "file:///dev/null", "-P", PpdFor(model).string()});
    models_[name] = model;
}

// Like AddQueue, but printing through the "keep" backend, whose files Output names.
void PrivateCups::AddQueueKeepingOutput(const std::string& name, Model model)
{
    RunTool({"lpadmin", "-h", Server(), "-p", name, "-E", "-v", "keep:" + (folder_ / "output").string(), "-P",
             PpdFor(model).string()});
    models_[name] = model;
}

// With abort-job a failed job ends as aborted; it is not tried again and does not stop the queue.
void PrivateCups::AddFailingQueue(const std::string& name, Model model)
{
    RunTool({"lpadmin", "-h", Server(), "-p", name, "-E", "-v", "fail:", "-P", PpdFor(model).string(), "-o",
             "printer-error-policy=abort-job"});
    models_[name] = model;
}

fs::path PrivateCups::AccessLog() const
{
    return folder_ / "log" / "access_log";
}

// Exists only for queues made by AddQueueKeepingOutput. The backend fills it while the job runs,
// so it is complete only when the job is.
fs::path PrivateCups::Output(int jobId) const
{
    return folder_ / "output" / ("job-" + std::to_string(jobId) + ".out");
}

void PrivateCups::SetQueueOption(const std::string& name, const std::string& option)
{
    RunTool({"lpadmin", "-h", Server(), "-p", name, "-o", option});
}

void PrivateCups::AllowOnly(const std::string& name, const std::string& user)
{
    RunTool({"lpadmin", "-h", Server(), "-p", name, "-u", "allow:" + user});
}

// The "login" policy asks for a password, and the allow list then admits just this user among
// those who can log in.
void PrivateCups::RequireLogin(const std::string& name, const std::string& user)
{
    RunTool({"lpadmin", "-h", Server(), "-p", name, "-o", "printer-op-policy=login", "-u", "allow:" + user});
}

void PrivateCups::DeleteQueue(const std::string& name)
{
    RunTool({"lpadmin", "-h", Server(), "-x", name});
    models_.erase(name);
}

void PrivateCups::AddTestQueues(const std::string& defaultQueue)
{
    // Both queues have to exist before one of them can be made the default.
    AddQueue("Generic-PDF", Model::Letter600dpi);
    AddQueue("Office-A4", Model::A4300dpi);
    SetDefault(defaultQueue);
}

void PrivateCups::SetDefault(const std::string& name)
{
    RunTool({"lpadmin", "-h", Server(), "-d", name});
}

// Deletes the default queue and adds it again, since a deleted queue is no longer the default. The
// new one is as AddQueue makes it: it prints to /dev/null, and options or users set earlier have
// to be set again.
void PrivateCups::ClearDefault()
{
    cups_dest_t* dests = nullptr;
    std::unique_ptr<http_t, HttpCloser> http(
        httpConnect2(Server().c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr));
    if (!http)
        throw std::runtime_error("cannot reach the private scheduler");
    const int count = cupsGetDests2(http.get(), &dests);
    // A copy, because cupsFreeDests frees the names too.
    std::string name;
    for (int i = 0; i < count; ++i)
        if (dests[i].is_default)
            name = dests[i].name;
    cupsFreeDests(count, dests);
    if (name.empty())
        return;
    // Taken by value: DeleteQueue erases the entry that AddQueue still needs. at() throws for a
    // queue that was not added through this object.
    const Model model = models_.at(name);
    DeleteQueue(name);
    AddQueue(name, model);
}

// A rejecting queue takes no new jobs but still prints those it has; a disabled one takes jobs and
// lets them wait.
void PrivateCups::Reject(const std::string& name)
{
    RunTool({"cupsreject", "-h", Server(), name});
}

void PrivateCups::Accept(const std::string& name)
{
    RunTool({"cupsaccept", "-h", Server(), name});
}

void PrivateCups::Disable(const std::string& name)
{
    RunTool({"cupsdisable", "-h", Server(), name});
}

void PrivateCups::Enable(const std::string& name)
{
    RunTool({"cupsenable", "-h", Server(), name});
}

void PrivateCups::SetMaxJobs(int count)
{
    maxJobs_ = count;
    WriteConfiguration();
    // At SIGHUP the scheduler closes its socket, which removes it, reads its
    // configuration and makes the socket anew: a new file once it has read it.
    const auto identity = [&] {
        struct stat info {};
        if (::stat(Server().c_str(), &info) != 0)
            return std::string();
        // The new socket may get the old one's inode number, so the change time is part of the
        // identity.
        return std::to_string(info.st_ino) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
               std::to_string(info.st_ctim.tv_nsec);
    };
    const std::string before = identity();
    // pid_ is tested first, because kill with -1 would send SIGHUP to every process this user may
    // signal.
    if (pid_ <= 0 || kill(pid_, SIGHUP) != 0)
        throw std::runtime_error("no scheduler to reload");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits through each stage: the old socket still there, no socket file, a new one not yet
    // listening, and the TCP port not yet back.
    while (identity() == before || identity().empty() || !SocketAnswers(Server()) || (port_ && !PortAnswers(port_))) {
        if (std::chrono::steady_clock::now() > giveUp)
            throw std::runtime_error("cupsd does not answer after reading its configuration again:\n" +
                                     ReadFile(folder_ / "log" / "error_log"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    cupsSetServer(nullptr);  // drop libcups' connection to the socket that went
}

std::vector<PrivateCups::Job> PrivateCups::JobsAfter(std::size_t count) const
{
    std::vector<Job> jobs = Jobs();
    // Jobs sorts by id, so the first count entries are the oldest. The clamp covers a count beyond
    // the list: 5 with 3 jobs gives an empty result.
    jobs.erase(jobs.begin(), jobs.begin() + std::ptrdiff_t(std::min(count, jobs.size())));
    return jobs;
}

std::vector<PrivateCups::Job> PrivateCups::Jobs() const
{
    std::unique_ptr<http_t, HttpCloser> http(
        httpConnect2(Server().c_str(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr));
    if (!http)
        throw std::runtime_error("cannot reach the private scheduler");
    // Takes over request, which cupsDoRequest frees even on failure. Status codes up to
    // IPP_STATUS_OK_CONFLICTING are the successful ones; anything above throws.
    auto ask = [&](ipp_t* request, const char* what) {
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
        std::unique_ptr<ipp_t, IppDeleter> response(cupsDoRequest(http.get(), request, "/"));
        if (!response || cupsLastError() > IPP_STATUS_OK_CONFLICTING)
            throw std::runtime_error(std::string(what) + " failed: " + cupsLastErrorString());
        return response;
    };

    // Get-Jobs names the jobs; the scheduler keeps only a few attributes of a finished
    // job in memory, so each job's attributes are asked for on their own.
    ipp_t* list = ippNewRequest(IPP_OP_GET_JOBS);
    // The URI names the scheduler rather than a queue, so jobs of all queues are listed. The
    // request still travels over http, whatever host the URI holds.
    ippAddString(list, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    // Without this, Get-Jobs leaves out the finished jobs.
    ippAddString(list, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    const auto listed = ask(list, "Get-Jobs");
    std::vector<int> ids;
    for (ipp_attribute_t* attr = ippFindAttribute(listed.get(), "job-id", IPP_TAG_INTEGER); attr;
         attr = ippFindNextAttribute(listed.get(), "job-id", IPP_TAG_INTEGER))
        ids.push_back(ippGetInteger(attr, 0));
    // JobsAfter relies on this order.
    std::sort(ids.begin(), ids.end());

    std::vector<Job> jobs;
    for (const int id : ids) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const std::string uri = "ipp://localhost/jobs/" + std::to_string(id);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        const auto response = ask(request, "Get-Job-Attributes");
        Job job;
        job.id = id;
        for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr;
             attr = ippNextAttribute(response.get())) {
            // Skips the operation attributes at the head of the response and the nameless
            // separators between groups.
            if (ippGetGroupTag(attr) != IPP_TAG_JOB || !ippGetName(attr))
                continue;
            const std::string name = ippGetName(attr);
            char text[2048];
            ippAttributeString(attr, text, sizeof text);
            job.attributes[name] = text;
            if (name == "job-state")
                job.state = ippGetInteger(attr, 0);
            else if (name == "job-name")
                job.name = text;
            else if (name == "job-printer-uri")
                job.printer = job.attributes[name].substr(job.attributes[name].rfind('/') + 1);
        }
        // The scheduler's spool name for a job's first document: job 7 gives "d00007-001". Whether
        // the file exists is not looked at.
        char file[32];
        std::snprintf(file, sizeof file, "d%05d-001", id);
        job.document = folder_ / "spool" / file;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

namespace {

// Holds the one shared scheduler for the two functions below; null before the first use and after
// TearDown.
std::unique_ptr<PrivateCups>& Shared()
{
    static std::unique_ptr<PrivateCups> shared;
    return shared;
}

}  // namespace

PrivateCups& SharedPrivateCups()
{
    std::unique_ptr<PrivateCups>& shared = Shared();
    // Only the first caller pays for starting cupsd and adding the queues. Changes one test makes
    // to it are seen by the next.
    if (!shared) {
        shared = std::make_unique<PrivateCups>(PrivateCups::Listen::SocketAndLoopback);
        shared->AddTestQueues("Generic-PDF");
    }
    return *shared;
}

void SharedPrivateCupsEnd::TearDown()
{
    // Stops the scheduler and removes its folder while the process is still in order, not during
    // static destruction. References from SharedPrivateCups are invalid afterwards; if none was
    // started, nothing happens.
    Shared().reset();
}
