// One run at a time on a save folder: the lock, the refusal of a second launch (as a person
// would see it, from the real program), and the request that brings the first window forward.
#include "app/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "app/session.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/scenario.h"

extern char** environ;

namespace hp {
namespace {

namespace fs = std::filesystem;

TEST(InstanceLock, OneHolderAtATimeUntilItLetsGo) {
  testing_support::ScratchDir dir;
  std::string error;
  auto first = std::make_unique<InstanceLock>();
  ASSERT_EQ(first->take(dir.path(), error), InstanceLock::Outcome::Taken) << error;
  EXPECT_EQ(InstanceLock::holder(dir.path()), static_cast<long>(::getpid()));

  InstanceLock second;
  EXPECT_EQ(second.take(dir.path(), error), InstanceLock::Outcome::Busy);
  first.reset();
  EXPECT_EQ(second.take(dir.path(), error), InstanceLock::Outcome::Taken) << error;
}

TEST(InstanceLock, AFolderWhereNoLockCanBeMadeFailsWithItsName) {
  testing_support::ScratchDir dir;
  std::string error;
  InstanceLock lock;
  EXPECT_EQ(lock.take(dir.path() / "missing", error), InstanceLock::Outcome::Failed);
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(InstanceLock, ARequestToShowTheWindowIsSeenOnce) {
  testing_support::ScratchDir dir;
  std::string error;
  InstanceLock lock;
  InstanceLock::ask_to_show(dir.path());  // left over from a launch while no game ran
  ASSERT_EQ(lock.take(dir.path(), error), InstanceLock::Outcome::Taken) << error;
  EXPECT_FALSE(lock.show_asked());
  InstanceLock::ask_to_show(dir.path());
  EXPECT_TRUE(lock.show_asked());
  EXPECT_FALSE(lock.show_asked());
}

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(InstanceLock, ASecondLaunchOnTheSameSaveFolderSaysSoAndExitsWithStatusOne) {
  test::Scenario s;
  ASSERT_TRUE(s.launch());
  s.step(2);

  // The real program, on the folder the running game holds.
  const fs::path err = s.save_dir().parent_path() / "second.err";
  std::vector<std::string> args = {HUEPALS_BINARY, "--headless",         "--frames", "3",
                                   "--save-dir",   s.save_dir().string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, HUEPALS_BINARY, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 1);
  const std::string message = contents(err);
  EXPECT_NE(message.find("already running"), std::string::npos) << message;
  EXPECT_NE(message.find(std::to_string(::getpid())), std::string::npos) << message;

  // The running game's saves are untouched, and it keeps going.
  s.step(2);
  EXPECT_EQ(s.game().frames_run(), 4);
  s.end();

  // Once the first game has ended the folder is free again.
  EXPECT_TRUE(s.launch());
}

}  // namespace
}  // namespace hp
