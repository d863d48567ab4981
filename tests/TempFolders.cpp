/*
 * Makes uniquely named folders and deletes them once their owner, a test or the whole run, has
 * passed. Fresh records each path in one of two lists held by Folders, and a Google Test listener
 * hands the matching list to Sweep when a test or the program ends. SweepTempFolders has to come
 * before RUN_ALL_TESTS, or nothing is removed.
 */
#include "TempFolders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Made {
    std::mutex mutex;
    std::vector<fs::path> test;  // by the running test
    std::vector<fs::path> run;   // shared by the run
};

Made& Folders() {
    static Made made;
    return made;
}

// The process id keeps test programs running side by side apart, the counter repeated names: a
// first call with "story" in process 4321 gives adrian-story-4321-0.
fs::path Fresh(const std::string& name, bool forTheRun) {
    static std::atomic<int> counter{0};
    fs::path dir = fs::temp_directory_path() /
                   ("adrian-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a folder of this name.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Made& made = Folders();
    std::lock_guard lock(made.mutex);
    (forTheRun ? made.run : made.test).push_back(dir);
    return dir;
}

// Gives the owner every right over `dir` and what is under it again: some
// tests lock a save folder against writing.
void OpenUp(const fs::path& dir) {
    std::error_code ec;
    // Rights come first, since a folder must be readable before it can be listed.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) OpenUp(it->path());
}

void Remove(const fs::path& dir) {
    std::error_code ec;
    if (fs::remove_all(dir, ec); !ec) return;
    OpenUp(dir);
    if (fs::remove_all(dir, ec); ec)
        std::printf("Could not remove %s: %s\n", dir.string().c_str(), ec.message().c_str());
}

void Sweep(std::vector<fs::path>& folders, bool keep, const char* why) {
    std::vector<fs::path> swept;
    {
        std::lock_guard lock(Folders().mutex);
        // Emptying the list leaves the next test only its own folders, and the deleting below runs
        // without the lock.
        swept.swap(folders);
    }
    for (const fs::path& dir : swept) {
        if (keep) std::printf("Kept %s: %s\n", why, dir.string().c_str());
        else Remove(dir);
    }
    std::fflush(stdout);
}

class Sweeper : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        Sweep(Folders().test, info.result()->Failed(), "for the failed test");
    }
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        Sweep(Folders().run, unit.Failed(), "for the failed run");
    }
};

} // namespace

fs::path TempFolder(const std::string& name) {
    return Fresh(name, testing::UnitTest::GetInstance()->current_test_info() == nullptr);
}

fs::path RunTempFolder(const std::string& name) { return Fresh(name, true); }

// Google Test's listener list owns the Sweeper and deletes it.
void SweepTempFolders() { testing::UnitTest::GetInstance()->listeners().Append(new Sweeper); }
