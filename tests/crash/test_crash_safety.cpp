// Crash safety of every flow that writes a file the user keeps (CrashFlows.h):
// a child running the flow is killed with SIGKILL just before its n-th disk
// event (write, sync or rename; see crash_inject.cpp), for n over the whole
// flow, and the flow runs on a small file system that fills up. Afterwards the
// user's files must hold the whole state before or the whole state after the
// flow, open, and the next run must leave no temporary behind.
//
// ORVANE_CRASH_ALL=1 tries every kill point instead of a sample.
#include "CrashFlows.h"
#include "SmallFileSystem.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Kill points tried per flow unless ORVANE_CRASH_ALL is set: the first and
// last ones, every sync and rename with the write before it, and writes
// spread evenly over the rest.
constexpr std::size_t kSampledPoints = 24;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != ".." && name != "lost+found") {
                out.insert(name);
            }
        }
        closedir(d);
    }
    return out;
}

void removeTree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        for (const std::string& name : namesIn(path)) {
            removeTree(path + "/" + name);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

void emptyFolder(const std::string& dir)
{
    for (const std::string& name : namesIn(dir)) {
        removeTree(dir + "/" + name);
    }
}

bool copyFolder(const std::string& from, const std::string& to)
{
    mkdir(to.c_str(), 0755);
    for (const std::string& name : namesIn(from)) {
        std::ifstream in(from + "/" + name, std::ios::binary);
        std::ofstream out(to + "/" + name, std::ios::binary);
        out << in.rdbuf();
        if (!out.flush()) {
            return false;
        }
    }
    return true;
}

struct Child {
    int status = -1;
    std::string out;
    std::string err;

    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool exitedWith(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    std::string describe() const
    {
        std::ostringstream s;
        if (WIFEXITED(status)) {
            s << "exit " << WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            s << "signal " << WTERMSIG(status);
        }
        s << "\nstdout: " << out << "\nstderr: " << err;
        return s.str();
    }
};

// What one flow leaves: prepared once per flow and shared by its tests.
struct FlowStates {
    std::string base;                 // the folder before the flow
    std::string old;                  // its content
    std::string fresh;                // the content after a whole run
    std::string events;               // the disk events of that run
    std::set<std::string> cleanNames; // the files after that run
    off_t cleanSize = 0;              // their bytes
};

off_t folderSize(const std::string& dir)
{
    off_t size = 0;
    for (const std::string& name : namesIn(dir)) {
        struct stat st;
        size += stat((dir + "/" + name).c_str(), &st) == 0 ? st.st_size : 0;
    }
    return size;
}

class CrashSafety : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        char tmpl[] = "/tmp/orvane_crash_XXXXXX";
        suiteRoot_ = mkdtemp(tmpl) != nullptr ? tmpl : "";
    }

    static void TearDownTestSuite() { removeTree(suiteRoot_); }

    void SetUp() override
    {
        ASSERT_FALSE(suiteRoot_.empty());
        root_ = suiteRoot_ + "/" + GetParam();
        FlowStates& flow = states()[GetParam()];
        if (flow.base.empty()) {
            prepare(&flow);
        }
        ASSERT_FALSE(flow.fresh.empty()) << "the flow could not be prepared";
        base_ = flow.base;
        old_ = flow.old;
        new_ = flow.fresh;
        cleanNames_ = flow.cleanNames;
        cleanSize_ = flow.cleanSize;
        events_ = flow.events;
    }

    void TearDown() override
    {
        if (!mount_.empty()) {
            unmountSmallFileSystem(mount_);
            removeTree(mount_);
        }
    }

    static std::map<std::string, FlowStates>& states()
    {
        static std::map<std::string, FlowStates> s;
        return s;
    }

    void prepare(FlowStates* flow)
    {
        flow->base = root_ + "/base";
        ASSERT_EQ(mkdir(root_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(flow->base.c_str(), 0755), 0);
        const Child prepared = step("prepare", flow->base);
        ASSERT_TRUE(prepared.exitedWith(0)) << prepared.describe();
        const Child old = step("content", flow->base);
        ASSERT_TRUE(old.exitedWith(0)) << old.describe();
        flow->old = old.out;

        const std::string dir = root_ + "/full";
        ASSERT_TRUE(copyFolder(flow->base, dir));
        const std::string events = root_ + "/events";
        const Child run = injected(dir, "ORVANE_CRASH_EVENTS=" + events);
        ASSERT_TRUE(run.exitedWith(0)) << run.describe();
        const Child done = step("content", dir);
        ASSERT_TRUE(done.exitedWith(0)) << done.describe();
        flow->events = readFile(events);
        flow->cleanNames = namesIn(dir);
        flow->cleanSize = folderSize(dir);
        flow->fresh = done.out;
        removeTree(dir);
    }

    // One step of the flow in a child; `env` is added to the environment.
    Child step(const char* what, const std::string& dir, const std::vector<std::string>& env = {})
    {
        const std::string outFile = root_ + "/child.out";
        const std::string errFile = root_ + "/child.err";
        // An added variable replaces an inherited one of its name: getenv
        // takes the first of the list.
        const auto added = [&env](const std::string& var) {
            const std::string name = var.substr(0, var.find('=') + 1);
            return std::any_of(env.begin(), env.end(), [&name](const std::string& e) {
                return e.compare(0, name.size(), name) == 0;
            });
        };
        std::vector<std::string> vars;
        for (char** e = environ; *e != nullptr; ++e) {
            if (!added(*e)) {
                vars.emplace_back(*e);
            }
        }
        vars.insert(vars.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& v : vars) {
            envp.push_back(&v[0]);
        }
        envp.push_back(nullptr);
        const char* argv[] = {CRASH_FLOWS_EXE, GetParam(), what, dir.c_str(), nullptr};
        Child child;
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execve(argv[0], const_cast<char**>(argv), envp.data());
            _exit(127);
        }
        waitpid(pid, &child.status, 0);
        child.out = readFile(outFile);
        child.err = readFile(errFile);
        EXPECT_EQ(child.err.find("AddressSanitizer"), std::string::npos) << child.err;
        EXPECT_EQ(child.err.find("runtime error:"), std::string::npos) << child.err;
        return child;
    }

    // The flow run under the fault injector.
    Child injected(const std::string& dir, const std::string& setting)
    {
        std::vector<std::string> env = {std::string("LD_PRELOAD=") + CRASH_INJECT_LIB, setting};
        // The sanitizer runtime asks to come first; the injector only forwards.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
                      "verify_asan_link_order=0");
        return step("run", dir, env);
    }

    // After a kill or a failure: the files hold the state before or after
    // the flow and open whole; the next run succeeds and leaves exactly the
    // files of a clean run.
    void expectOldOrNewThenRecovers(const std::string& dir, const std::string& where)
    {
        const Child left = step("content", dir);
        EXPECT_TRUE(left.exitedWith(0)) << where << ": the files do not open whole\n" << left.describe();
        EXPECT_TRUE(left.out == old_ || left.out == new_)
            << where << ": neither the state before nor after the flow\n"
            << left.out;
        const Child next = step("rerun", dir);
        EXPECT_TRUE(next.exitedWith(0)) << where << ": the next run fails\n" << next.describe();
        EXPECT_EQ(next.out, new_) << where;
        EXPECT_EQ(namesIn(dir), cleanNames_) << where << ": a leftover after the next run";
    }

    static std::string suiteRoot_;
    std::string root_;
    std::string base_;
    std::string mount_;
    std::string old_;
    std::string new_;
    std::string events_;
    std::set<std::string> cleanNames_;
    off_t cleanSize_ = 0;
};

std::string CrashSafety::suiteRoot_;

std::vector<std::size_t> killPoints(const std::string& events)
{
    const std::size_t n = events.size();
    const char* all = std::getenv("ORVANE_CRASH_ALL");
    std::set<std::size_t> points;
    if ((all != nullptr && std::strcmp(all, "1") == 0) || n <= kSampledPoints) {
        for (std::size_t i = 1; i <= n; ++i) {
            points.insert(i);
        }
    } else {
        for (std::size_t i = 1; i <= 8; ++i) {
            points.insert(i);
            points.insert(n + 1 - i);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (events[i] != 'w') {
                points.insert(i + 1);
                points.insert(std::max<std::size_t>(i, 1));
            }
        }
        const std::size_t spread = kSampledPoints > points.size() ? kSampledPoints - points.size() : 4;
        for (std::size_t k = 1; k <= spread; ++k) {
            points.insert(1 + k * (n - 1) / (spread + 1));
        }
    }
    return std::vector<std::size_t>(points.begin(), points.end());
}

TEST_P(CrashSafety, KilledAnywhereLeavesTheOldOrTheNewFile)
{
    const std::string& events = events_;
    ASSERT_FALSE(events.empty()) << "the flow wrote nothing that the injector saw";
    ASSERT_NE(old_, new_) << "the flow changes nothing the test can see";
    for (std::size_t n : killPoints(events)) {
        const std::string dir = root_ + "/kill" + std::to_string(n);
        ASSERT_TRUE(copyFolder(base_, dir));
        const Child killed = injected(dir, "ORVANE_CRASH_AT=" + std::to_string(n));
        const std::string where = "killed before event " + std::to_string(n) + " of " +
                                  std::to_string(events.size()) + " ('" + events[n - 1] + "')";
        EXPECT_TRUE(killed.killed()) << where << ": the run was not killed\n" << killed.describe();
        expectOldOrNewThenRecovers(dir, where);
        removeTree(dir);
        if (HasFailure()) {
            break; // one broken point tells the fault; the rest would repeat it
        }
    }
}

TEST_P(CrashSafety, FullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    mount_ = root_ + "/small";
    ASSERT_EQ(mkdir(mount_.c_str(), 0755), 0);
    std::string why;
    if (!mountSmallFileSystem(mount_, "2m", &why)) {
        mount_.clear();
        GTEST_SKIP() << "cannot mount a small file system here (" << why << "): full-disk case not run";
    }
    const std::set<std::string> before = namesIn(base_);
    const off_t size = folderSize(base_);
    // No room at all; room for half the files of a whole run, so that the
    // disk fills while the new file is written; room for a copy of the files
    // but not much more; room to spare.
    for (off_t slack : {off_t(0), cleanSize_ / 2, size + 8192, size + 65536, 3 * size}) {
        const std::string where = "full disk with " + std::to_string(slack) + " bytes free";
        emptyFolder(mount_);
        ASSERT_TRUE(copyFolder(base_, mount_)) << "the flow's files do not fit the small file system";
        ASSERT_TRUE(fillUp(mount_, slack));
        const Child run =
            step("run", mount_, {std::string("LSAN_OPTIONS=suppressions=") + FULL_DISK_LSAN_SUPP});
        EXPECT_TRUE(run.exitedWith(0) || run.exitedWith(1)) << where << ": " << run.describe();
        std::set<std::string> left = namesIn(mount_);
        left.erase("filler");
        if (run.exitedWith(1)) {
            EXPECT_EQ(left, before) << where << ": a failed run left a file behind";
        }
        unlink((mount_ + "/filler").c_str());
        const Child content = step("content", mount_);
        EXPECT_TRUE(content.exitedWith(0)) << where << ": the files do not open whole\n"
                                           << content.describe();
        EXPECT_EQ(content.out, run.exitedWith(0) ? new_ : old_) << where;
        expectOldOrNewThenRecovers(mount_, where);
        if (HasFailure()) {
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Flows, CrashSafety, testing::ValuesIn(CrashFlows::kFlows),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
