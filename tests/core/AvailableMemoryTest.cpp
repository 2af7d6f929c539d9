// The memory probe reads /proc and /sys; fed trees made here, it must find every limit
// a process can be under, v1 and v2, on every level of the cgroup hierarchy.
#include "AvailableMemory.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t MiB = 1ull << 20;
constexpr std::uint64_t GiB = 1ull << 30;

// A number and a newline, the form in which the kernel shows single-value files such as
// memory.current.
std::string Bytes(std::uint64_t n)
{
    return std::to_string(n) + "\n";
}

// /proc/meminfo as the kernel writes it, with MemAvailable of `available` bytes.
std::string MemInfo(std::uint64_t available)
{
    // The file speaks in kB of 1024 bytes, so a remainder would be lost. The table uses whole MiB,
    // which come back exactly: 8 GiB is written as 8388608 kB.
    return "MemTotal:       32000000 kB\nMemFree:         1000000 kB\nMemAvailable:   " +
           std::to_string(available / 1024) + " kB\nBuffers:          200000 kB\n";
}

// cgroup v1's "no limit".
const std::string kV1Unlimited = "9223372036854771712\n";

// Neither prefix may begin with a slash: MakeTree joins the paths to its root with operator/, and
// an absolute right-hand side would replace the root and aim at the machine's real /sys.
const std::string kV1 = "sys/fs/cgroup/memory/";
const std::string kV2 = "sys/fs/cgroup/";

// One made-up machine and the answer expected from it. A file left out of the map does not exist
// for the probe, which is how the cases for missing files are made.
struct ProbeCase {
    const char* what;
    std::map<std::string, std::string> files;  // path below the root -> contents
    std::uint64_t expected;
};

void MakeTree(const fs::path& root, const std::map<std::string, std::string>& files)
{
    for (const auto& [path, contents] : files) {
        // An ofstream creates no folders, so without this the write would fail silently. A folder
        // that exists already is no error, as when several files share one group's folder.
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << contents;
    }
}

TEST(AvailableMemory, CountsMemAvailableAndEveryCgroupLimitUpTheHierarchy)
{
    rlimit as{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &as), 0);
    // The root folder replaces /proc and /sys only. RLIMIT_AS belongs to the process itself, and a
    // finite one could undercut the expected numbers, which go up to 8 GiB.
    if (as.rlim_cur != RLIM_INFINITY)
        GTEST_SKIP() << "the tests run under an address-space limit, which would add its own bound";

    const std::string meminfo = "proc/meminfo";
    const std::string self = "proc/self/cgroup";
    // This machine's layout: v1 memory, an empty v2 root beside it.
    const std::string v1Line = "9:name=systemd:/\n4:memory:/process_api/job\n1:cpu:/\n0::/\n";
    // Room in a group is its limit minus its usage plus the inactive file cache, not below 0, and
    // the tightest bound wins. Nested v2 case: the leaf leaves 1024 - 100 = 924 MiB, the group a
    // 300 MiB, so 300. File cache in v2: 1024 - 900 + 700 = 824 MiB, with active_file still
    // counted as used. In v1 the total_ figure counts: 256 - 250 + 200 = 206 MiB, where the
    // group's own 10 MiB would give 16. A limit without a usage file adds no bound, nor does a
    // path that climbs out with "..".
    const ProbeCase table[] = {
        {"no cgroup file", {{meminfo, MemInfo(8 * GiB)}}, 8 * GiB},
        {"no memory cgroup line", {{meminfo, MemInfo(8 * GiB)}, {self, "4:cpu:/x\n"},
                                   {kV1 + "x/memory.limit_in_bytes", Bytes(MiB)},
                                   {kV1 + "x/memory.usage_in_bytes", Bytes(0)}}, 8 * GiB},
        {"v2 limit", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/user.slice/app\n"},
                      {kV2 + "user.slice/app/memory.max", Bytes(GiB)},
                      {kV2 + "user.slice/app/memory.current", Bytes(256 * MiB)}}, 768 * MiB},
        {"v2 max, parent limited", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/user.slice/app\n"},
                                    {kV2 + "user.slice/app/memory.max", "max\n"},
                                    {kV2 + "user.slice/app/memory.current", Bytes(10 * MiB)},
                                    {kV2 + "user.slice/memory.max", Bytes(512 * MiB)},
                                    {kV2 + "user.slice/memory.current", Bytes(500 * MiB)}}, 12 * MiB},
        {"v2 nested, parent tighter", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/a/b/c\n"},
                                       {kV2 + "a/b/c/memory.max", Bytes(GiB)},
                                       {kV2 + "a/b/c/memory.current", Bytes(100 * MiB)},
                                       {kV2 + "a/memory.max", Bytes(2 * GiB)},
                                       {kV2 + "a/memory.current", Bytes(2 * GiB - 300 * MiB)}}, 300 * MiB},
        {"v2 use mostly file cache read once", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/a\n"},
                                               {kV2 + "a/memory.max", Bytes(GiB)},
                                               {kV2 + "a/memory.current", Bytes(900 * MiB)},
                                               {kV2 + "a/memory.stat", "anon 104857600\nfile 838860800\n"
                                                                       "active_file 104857600\n"
                                                                       "inactive_file 734003200\n"}},
         GiB - 900 * MiB + 700 * MiB},
        {"v2 parent's cache reclaimable, its own limit tighter", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/a/b\n"},
                                                 {kV2 + "a/b/memory.max", Bytes(300 * MiB)},
                                                 {kV2 + "a/b/memory.current", Bytes(0)},
                                                 {kV2 + "a/memory.max", Bytes(GiB)},
                                                 {kV2 + "a/memory.current", Bytes(GiB)},
                                                 {kV2 + "a/memory.stat", "inactive_file 838860800\n"}},
         300 * MiB},
        {"v2 over its limit", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/a\n"},
                               {kV2 + "a/memory.max", Bytes(100 * MiB)},
                               {kV2 + "a/memory.current", Bytes(101 * MiB)}}, 0},
        {"v2 usage missing", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/a\n"},
                              {kV2 + "a/memory.max", Bytes(100 * MiB)}}, 8 * GiB},
        {"v2 folder missing", {{meminfo, MemInfo(8 * GiB)}, {self, "0::/gone\n"}}, 8 * GiB},
        {"v1 limit, root unlimited", {{meminfo, MemInfo(8 * GiB)}, {self, v1Line},
                                      {kV1 + "process_api/job/memory.limit_in_bytes", Bytes(256 * MiB)},
                                      {kV1 + "process_api/job/memory.usage_in_bytes", Bytes(56 * MiB)},
                                      {kV1 + "memory.limit_in_bytes", kV1Unlimited},
                                      {kV1 + "memory.usage_in_bytes", Bytes(3 * GiB)}}, 200 * MiB},
        {"v1 unlimited, parent over its limit", {{meminfo, MemInfo(8 * GiB)}, {self, v1Line},
                                                 {kV1 + "process_api/job/memory.limit_in_bytes", kV1Unlimited},
                                                 {kV1 + "process_api/job/memory.usage_in_bytes", Bytes(MiB)},
                                                 {kV1 + "process_api/memory.limit_in_bytes", Bytes(GiB)},
                                                 {kV1 + "process_api/memory.usage_in_bytes", Bytes(2 * GiB)}}, 0},
        {"v1 nothing limited", {{meminfo, MemInfo(8 * GiB)}, {self, v1Line},
                                {kV1 + "process_api/job/memory.limit_in_bytes", kV1Unlimited},
                                {kV1 + "process_api/job/memory.usage_in_bytes", Bytes(MiB)},
                                {kV1 + "memory.limit_in_bytes", kV1Unlimited},
                                {kV1 + "memory.usage_in_bytes", Bytes(3 * GiB)}}, 8 * GiB},
        {"v1 use mostly file cache, the group's and its children's", {{meminfo, MemInfo(8 * GiB)}, {self, "4:memory:/box\n"},
                                              {kV1 + "box/memory.limit_in_bytes", Bytes(256 * MiB)},
                                              {kV1 + "box/memory.usage_in_bytes", Bytes(250 * MiB)},
                                              {kV1 + "box/memory.stat", "cache 230686720\ninactive_file 10485760\n"
                                                                        "total_inactive_file 209715200\n"}},
         206 * MiB},
        {"v1 root group limited", {{meminfo, MemInfo(8 * GiB)}, {self, "4:memory:/\n"},
                                   {kV1 + "memory.limit_in_bytes", Bytes(GiB)},
                                   {kV1 + "memory.usage_in_bytes", Bytes(GiB - 5 * MiB)}}, 5 * MiB},
        {"v1 memory among other controllers", {{meminfo, MemInfo(8 * GiB)}, {self, "3:cpu,memory,pids:/box\n"},
                                               {kV1 + "box/memory.limit_in_bytes", Bytes(64 * MiB)},
                                               {kV1 + "box/memory.usage_in_bytes", Bytes(MiB)}}, 63 * MiB},
        {"v1 and v2, v2 tighter", {{meminfo, MemInfo(8 * GiB)}, {self, "4:memory:/a\n0::/b\n"},
                                   {kV1 + "a/memory.limit_in_bytes", Bytes(GiB)},
                                   {kV1 + "a/memory.usage_in_bytes", Bytes(0)},
                                   {kV2 + "b/memory.max", Bytes(100 * MiB)},
                                   {kV2 + "b/memory.current", Bytes(0)}}, 100 * MiB},
        {"MemAvailable below the cgroup's room", {{meminfo, MemInfo(50 * MiB)}, {self, "0::/a\n"},
                                                  {kV2 + "a/memory.max", Bytes(GiB)},
                                                  {kV2 + "a/memory.current", Bytes(0)}}, 50 * MiB},
        {"no meminfo, the free pages above the cgroup's room", {{self, "0::/a\n"},
                                                               {kV2 + "a/memory.max", Bytes(MiB)},
                                                               {kV2 + "a/memory.current", Bytes(0)}}, MiB},
        {"path leaving the hierarchy", {{meminfo, MemInfo(8 * GiB)}, {self, "4:memory:/../..\n"},
                                        {"sys/fs/memory.limit_in_bytes", Bytes(MiB)},
                                        {"sys/fs/memory.usage_in_bytes", Bytes(0)}}, 8 * GiB},
    };
    // A fresh root for each case keeps the files of one from being found by the next. EXPECT_EQ
    // lets the loop go on after a mismatch, so one run names all failing cases.
    for (const ProbeCase& c : table) {
        TempFolder root;
        MakeTree(root.Path(), c.files);
        EXPECT_EQ(AvailableMemoryBytes(root.Path()), c.expected) << c.what;
    }
}

// The limit here is real while the size in use is made up, so the room left can be computed
// exactly.
TEST(AvailableMemory, CountsWhatTheAddressSpaceLimitLeaves)
{
    // In a child: with RLIMIT_AS set 256 MiB above what the process now maps, and the
    // tree's statm claiming all but 100 MiB of that limit in use, 100 MiB are left.
    TempFolder root;
    // The empty statm makes the folder proc/self before the fork; the child fills the file once it
    // knows its limit. With 8 GiB available and no cgroup file, the address space is the tightest
    // bound.
    MakeTree(root.Path(), {{"proc/meminfo", MemInfo(8 * GiB)}, {"proc/self/statm", ""}});
    // A lowered hard limit cannot be raised again without privilege, and it would make the table
    // test above skip if that ran later in the same process. Set in a child, the limit ends with
    // it.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child ends in _exit, so it neither returns into the test runner nor runs the destructor
    // of root, which the parent still owns. Its verdict travels in the exit code, as a gtest
    // failure recorded here would be lost with the process.
    if (pid == 0) {
        std::uint64_t pages = 0;
        // Read from the real /proc: the first field of statm is the whole mapped size in pages.
        std::ifstream("/proc/self/statm") >> pages;
        const std::uint64_t pageSize = std::uint64_t(sysconf(_SC_PAGESIZE));
        // The extra 256 MiB let the child go on allocating under its own limit, for the streams
        // and strings below.
        const rlim_t cap = pages * pageSize + 256 * MiB;
        const rlimit as{cap, cap};
        if (setrlimit(RLIMIT_AS, &as) != 0)
            _exit(2);
        // With 4 KiB pages and 20000 of them mapped, cap is 350355456; less 100 MiB that is
        // 245497856 bytes, written as 59936 pages.
        std::ofstream(root.Path() / "proc/self/statm") << (cap - 100 * MiB) / pageSize << " 1000 500 10 0 900 0\n";
        // Multiplying the pages back repeats the rounding of the division, so the comparison stays
        // exact even if the size were not a whole number of pages.
        const std::uint64_t expected = cap - (cap - 100 * MiB) / pageSize * pageSize;
        const bool limitCounted = AvailableMemoryBytes(root.Path()) == expected;
        // At most, not equal: whatever the child has mapped since reading its size comes off the
        // 256 MiB.
        const bool realProbeBounded = AvailableMemoryBytes() <= 256 * MiB;
        _exit(limitCounted && realProbeBounded ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal has to
    // stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the limit was not counted; 2: setrlimit failed";
}

}  // namespace
