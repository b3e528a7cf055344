/*
 * Exercises Storage on real directories: opening, atomic writes, appends, reads, path checks and
 * removal, with CrashLog writing on top of it. The fixture opens an area below a scratch directory
 * before each TEST_F body runs, so those tests start from an open, empty area. The plain TEST
 * cases that need a Storage build their own, since they prepare the disk first or expect open to
 * fail. Results are checked through Storage and also with stat and std::filesystem, so modes and
 * leftover files are judged as the system reports them.
 */
#include "runtime/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "runtime/crash_log.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// Masking with 0777 drops the file type bits, so a directory's 040700 compares equal to 0700. A
// failed stat marks the test as failed but does not stop it.
mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

class StorageTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps GoogleTest from running the test body, so the bodies can rely on an
  // open area.
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    std::string error;
    ASSERT_TRUE(storage_.open(error)) << error;
  }
  // Must stay declared before storage_: members are initialised in declaration order, and storage_
  // derives its root from scratch_.path().
  ScratchDir scratch_;
  Storage storage_{scratch_.path() / "save" / "area"};
};

TEST_F(StorageTest, OpenMakesTheAreaForTheUserOnlyAndLeavesNoProbe) {
  EXPECT_EQ(mode_of(storage_.root()), 0700u);
  EXPECT_EQ(mode_of(storage_.root().parent_path()), 0700u);
  EXPECT_TRUE(fs::is_empty(storage_.root()));
}

TEST_F(StorageTest, AtomicWriteReplacesContentReadableByTheUserOnly) {
  std::string error;
  ASSERT_TRUE(storage_.write_atomic("state.json", "{\"a\":1}", &error)) << error;
  // The second text is shorter than the first, so a tail of old content left in place would show
  // up in the read below.
  ASSERT_TRUE(storage_.write_atomic("state.json", "{}", &error)) << error;
  EXPECT_EQ(storage_.read("state.json"), "{}");
  EXPECT_EQ(mode_of(storage_.root() / "state.json"), 0600u);
  // Only the file itself remains: no temporary files are left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(storage_.root()), fs::directory_iterator()), 1);
}

TEST_F(StorageTest, AtomicWriteMakesItsFolderAndKeepsBinaryData) {
  // The length is given because of the embedded NUL: without it the string would end after
  // "line\r\n", at 6 characters instead of 11.
  const std::string data("line\r\n\0zero", 11);
  ASSERT_TRUE(storage_.write_atomic("packs/fr/voice.ogg", data));
  EXPECT_EQ(storage_.read("packs/fr/voice.ogg"), data);
  EXPECT_EQ(mode_of(storage_.root() / "packs" / "fr"), 0700u);
  EXPECT_TRUE(storage_.exists("packs/fr"));
}

// The number of a process that has ended.
pid_t ended_process() {
  const pid_t child = ::fork();
  // _exit skips the atexit handlers and stdio flushing that the child inherited from the test
  // process.
  if (child == 0) ::_exit(0);
  // Until it is waited for, the ended child stays a zombie and its number still counts as an
  // existing process.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A run killed between a temporary file's creation and its rename leaves the file behind; the
// next run's opening removes it, wherever it lies, and nothing else.
TEST(Storage, OpeningRemovesTheTemporariesOfEndedRunsOnly) {
  ScratchDir scratch;
  const fs::path root = scratch.path() / "area";
  const std::string dead = std::to_string(ended_process());
  // The parent process is still running, so its number stands for a run in progress whose
  // temporaries must stay.
  const std::string alive = std::to_string(::getppid());
  // The pattern is a dot, the target's name, ".tmp-", a process number, a dash and another number.
  // The second file lies in a subfolder, so the sweep has to descend; the third has two dots
  // because its target's name starts with one.
  const std::vector<std::string> stale = {
      ".setting.json.tmp-" + dead + "-0", "misc/.discovered_rooms.map.tmp-" + dead + "-17",
      "..write-probe.tmp-" + dead + "-3"};
  // Besides ordinary data, each near miss breaks one condition: a live process, no leading dot, a
  // process part that is not a number, or no second number.
  const std::vector<std::string> kept = {
      "setting.json", ".setting.json.tmp-" + alive + "-0", "notes.tmp-" + dead + "-1",
      ".setting.json.tmp-x-1", ".setting.json.tmp-" + dead, "analytics/events.jsonl"};
  for (const auto& rel : stale) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << "{";
  }
  for (const auto& rel : kept) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << "{}";
  }
  Storage storage(root);
  std::string error;
  ASSERT_TRUE(storage.open(error)) << error;
  for (const auto& rel : stale) EXPECT_FALSE(fs::exists(root / rel)) << rel;
  for (const auto& rel : kept) EXPECT_TRUE(fs::exists(root / rel)) << rel;
}

TEST_F(StorageTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  ASSERT_TRUE(storage_.make_dir("taken"));
  std::string error;
  // A directory stands where the file would go: the rename fails.
  EXPECT_FALSE(storage_.write_atomic("taken", "x", &error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  EXPECT_NE(error.find(": "), std::string::npos) << error;
  // The one entry is the directory "taken" itself; a leftover temporary would make it two.
  EXPECT_EQ(std::distance(fs::directory_iterator(storage_.root()), fs::directory_iterator()), 1);
  // A file stands where a folder would go.
  ASSERT_TRUE(storage_.write_atomic("file", "old"));
  EXPECT_FALSE(storage_.write_atomic("file/inner.json", "x", &error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(storage_.read("file"), "old");
}

TEST_F(StorageTest, PathsThatLeaveTheAreaAreRejected) {
  // Absolute paths are refused, as are paths that climb out once normalised
  // ("a/../../outside.json" becomes "../outside.json") and paths that name the root itself, such
  // as "a/..", "" and ".".
  for (const char* rel :
       {"/etc/passwd", "../outside.json", "a/../../outside.json", "a/..", "..", "", "."}) {
    SCOPED_TRACE(rel);
    EXPECT_FALSE(storage_.resolve(rel));
    std::string error;
    EXPECT_FALSE(storage_.write_atomic(rel, "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(storage_.append_line(rel, "x"));
    EXPECT_FALSE(storage_.read(rel));
  }
  EXPECT_FALSE(fs::exists(storage_.root().parent_path() / "outside.json"));
  // An accepted path comes back normalised and joined to the root.
  EXPECT_EQ(storage_.resolve("./a//b.json"), storage_.root() / "a" / "b.json");
}

TEST_F(StorageTest, MissingFilesReadAsNothing) {
  EXPECT_FALSE(storage_.read("missing.json"));
  EXPECT_FALSE(storage_.read_first_line("missing.json"));
  EXPECT_FALSE(storage_.exists("missing.json"));
  ASSERT_TRUE(storage_.make_dir("folder"));
  EXPECT_FALSE(storage_.read("folder"));
  // Removing a file that is not there counts as success, unlike removing a refused path, which
  // returns false.
  EXPECT_TRUE(storage_.remove("missing.json"));
}

TEST_F(StorageTest, FirstLineAndAppendedLines) {
  ASSERT_TRUE(storage_.append_line("log/events.jsonl", "{\"n\":1}"));
  ASSERT_TRUE(storage_.append_line("log/events.jsonl", "{\"n\":2}"));
  EXPECT_EQ(storage_.read("log/events.jsonl"), "{\"n\":1}\n{\"n\":2}\n");
  EXPECT_EQ(storage_.read_first_line("log/events.jsonl"), "{\"n\":1}");
  EXPECT_EQ(mode_of(storage_.root() / "log" / "events.jsonl"), 0600u);
  ASSERT_TRUE(storage_.write_atomic("windows.txt", "first\r\nsecond"));
  EXPECT_EQ(storage_.read_first_line("windows.txt"), "first");
  ASSERT_TRUE(storage_.write_atomic("empty.txt", ""));
  // An empty file yields an empty line, which is distinct from the absent result of a missing
  // file.
  EXPECT_EQ(storage_.read_first_line("empty.txt"), "");
}

TEST_F(StorageTest, RemoveDeletesTheFile) {
  ASSERT_TRUE(storage_.write_atomic("a.json", "1"));
  EXPECT_TRUE(storage_.remove("a.json"));
  EXPECT_FALSE(storage_.exists("a.json"));
  EXPECT_FALSE(storage_.remove("../a.json"));
}

TEST_F(StorageTest, CrashLogAppendsLines) {
  CrashLog log(&storage_);
  log.append("first");
  log.append("second");
  EXPECT_EQ(storage_.read(CrashLog::kFile), "first\nsecond\n");
  CrashLog nowhere;
  nowhere.append("goes nowhere and does not fail");
  const fs::path plain = scratch_.path() / "plain";
  std::ofstream(plain) << "a file";
  // This root lies below a regular file and is never opened, so the append cannot succeed. It
  // reports nothing, and "plain" must keep its 6 bytes.
  Storage unusable(plain / "save");
  CrashLog(&unusable).append("lost, quietly");
  EXPECT_EQ(fs::file_size(plain), 6u);
}

TEST(Storage, OpenBelowARegularFileFailsClearly) {
  ScratchDir scratch;
  const fs::path file = scratch.path() / "plain";
  // The unnamed stream is destroyed at the end of the statement, so the file is closed before open
  // meets it.
  std::ofstream(file) << "x";
  Storage storage(file / "save");
  std::string error;
  EXPECT_FALSE(storage.open(error));
  EXPECT_EQ(error,
            "cannot use the save directory \"" + (file / "save").string() + "\": Not a directory");
}

TEST(Storage, OpenOfAnUnwritableDirectoryFails) {
  // Permission bits do not hold back the superuser, so open would succeed there and the
  // expectation would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes everywhere";
  ScratchDir scratch;
  const fs::path dir = scratch.path() / "locked";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  Storage storage(dir);
  std::string error;
  EXPECT_FALSE(storage.open(error));
  EXPECT_NE(error.find("cannot use the save directory \"" + dir.string() + "\": "),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
  fs::permissions(dir, fs::perms::owner_all);
}

TEST(Storage, OpenWithoutADirectoryFails) {
  Storage storage;
  std::string error;
  EXPECT_FALSE(storage.open(error));
  EXPECT_FALSE(error.empty());
}

TEST(Storage, DefaultRootFollowsTheDataHome) {
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const char* old_home = std::getenv("HOME");
  // Copied at once because the setenv calls below can invalidate what getenv returned; afterwards
  // the pointers serve only to tell set from unset.
  const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  ::setenv("HOME", "/home/kid", 1);
  EXPECT_EQ(Storage::default_root(), fs::path("/data/home/huepals"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME is treated like an unset one: the root falls back to .local/share
  // under HOME.
  EXPECT_EQ(Storage::default_root(), fs::path("/home/kid/.local/share/huepals"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Storage::default_root(), fs::path("/home/kid/.local/share/huepals"));
  // A variable that was unset at the start is unset again, not left as an empty string.
  old_xdg ? ::setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  old_home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace hp
