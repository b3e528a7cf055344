// The real program, run as scripts run it: exit statuses, messages, the control protocol on
// standard output, and traces that depend only on the seed and the commands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/runtime/scratch_dir.h"

// Each test starts the program as a child process, waits for it to end, and checks its exit status
// and what it wrote. Commands go in through a file that stands as the child's standard input, and
// its two output streams land in files that are read back into strings. The fixture supplies the
// scratch folder holding these files and the saves. Because the files have fixed names, runs in
// one test must follow one another, each replacing the last one's output.
extern char** environ;

namespace hp {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers see missing output as a failed
// comparison, not as an exception.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The status stays -1 when the program could not be started, a value no test expects.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// This process's environment without the variables named in `unset` and with `set` added.
std::vector<std::string> environment(const std::vector<std::string>& unset,
                                     const std::vector<std::string>& set) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An entry without an equals sign counts as a name in full, since substr then takes the whole
    // string.
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(unset.begin(), unset.end(), name) == unset.end()) env.push_back(entry);
  }
  // Added entries do not replace inherited ones. To override a variable, name it in `unset` too,
  // or the child gets it twice.
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// Runs huepals with `args`, standard input read from `input` (empty: /dev/null), in this
// process's environment or in `env`.
Outcome run(const fs::path& dir, const std::vector<std::string>& args, const std::string& input,
            std::vector<std::string> env = environment({}, {})) {
  const fs::path in_file = dir / "stdin", out_file = dir / "stdout", err_file = dir / "stderr";
  // The temporary stream closes at the end of this statement, so the input is completely on disk
  // before the child opens it. Empty input makes an empty file, which the child reads as an
  // immediate end of input.
  std::ofstream(in_file, std::ios::binary) << input;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> all = {HUEPALS_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers lead into the strings of `all`, which must not change or go away before the
  // spawn. The list starts with the program's own path, as argv[0], and must end with a null
  // pointer.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  Outcome o;
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, HUEPALS_BINARY, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Without a child there is nothing to wait for, and pid holds no process.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << HUEPALS_BINARY;
    return o;
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A death by signal is reported as shells do it: an abort, signal 6, gives 134, which cannot
  // pass for the statuses 0, 1 and 2 expected here.
  o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  o.out = contents(out_file);
  o.err = contents(err_file);
  return o;
}

// A final newline adds no extra line: "a\nb\n" gives two lines and empty text gives none, so the
// result can be compared with a count of answers.
std::vector<std::string> lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class BinaryTest : public ::testing::Test {
 protected:
  Outcome huepals(std::vector<std::string> args, const std::string& input = "") {
    return run(dir.path(), args, input);
  }
  // Only names the folder; nothing here creates it, so a test can check that the program did.
  std::string save() const { return (dir.path() / "save").string(); }
  testing_support::ScratchDir dir;
};

// A command line to be turned down, and the text its message on standard error must contain.
struct Refused {
  std::vector<std::string> args;
  std::string mentions;
};

TEST_F(BinaryTest, ABadCommandLineExitsWithStatusTwoAndAMessage) {
  const std::vector<Refused> cases = {
      {{"--bogus"}, "--bogus"},
      {{"--headless", "--frames", "0"}, "--frames"},
      {{"--headless", "--frames", "3", "--control"}, "--control"},
      {{"--window", "big"}, "--window"},
      {{"--headless", "--frames", "1", "--save-dir", save(), "--launch", "rm_nowhere"},
       "rm_nowhere"},
      // Start-up itself and the screen between screens are no places to go to.
      {{"--headless", "--frames", "1", "--save-dir", save(), "--launch", "rm_start"}, "rm_start"},
      {{"--headless", "--frames", "1", "--save-dir", save(), "--launch", "rm_free_res"},
       "rm_free_res"},
  };
  for (const Refused& c : cases) {
    const Outcome o = huepals(c.args);
    const std::string line = ::testing::PrintToString(c.args);
    EXPECT_EQ(o.status, 2) << line << "\n" << o.err;
    EXPECT_NE(o.err.find(c.mentions), std::string::npos) << line << "\n" << o.err;
    EXPECT_EQ(o.out, "") << line;
  }
}

TEST_F(BinaryTest, HelpAndVersionPrintOnStandardOutput) {
  const Outcome help = huepals({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--screenshot FRAME:PATH"), std::string::npos);
  const Outcome version = huepals({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("huepals ", 0), 0u) << version.out;
  EXPECT_EQ(lines(version.out).size(), 1u);
}

TEST_F(BinaryTest, ASaveDirBelowARegularFileExitsWithStatusOne) {
  // With a regular file as its parent, the save folder cannot be created, whatever the user's
  // permissions.
  std::ofstream(dir.path() / "plain") << "x";
  const std::string below = (dir.path() / "plain" / "save").string();
  const Outcome o = huepals({"--headless", "--frames", "5", "--save-dir", below});
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("plain"), std::string::npos) << o.err;
}

// Without a display SDL would draw into its offscreen driver and the game would run unseen.
TEST_F(BinaryTest, WithoutADisplayTheWindowIsRefusedUnlessADriverIsAskedFor) {
  struct Case {
    const char* name;
    std::vector<std::string> args, env;
    int status;
  };
  const std::vector<std::string> run3 = {"--frames", "3", "--save-dir", save()};
  std::vector<std::string> headless = run3;
  headless.insert(headless.begin(), "--headless");
  const Case cases[] = {
      {"no display", run3, {}, 1},
      {"the offscreen driver asked for", run3, {"SDL_VIDEODRIVER=offscreen"}, 0},
      {"headless", headless, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls run directly because huepals() would pass on this process's whole environment, and a
    // display or driver set there would decide the result.
    const Outcome o = run(
        dir.path(), c.args, "",
        environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER"}, c.env));
    EXPECT_EQ(o.status, c.status) << o.err;
    // Compares two truths: the message must appear when status 1 is expected and must be absent
    // otherwise.
    EXPECT_EQ(o.err.find("no desktop display") != std::string::npos, c.status == 1) << o.err;
  }
}

TEST_F(BinaryTest, FramesRunsAndExitsFindingTheDataBesideTheProgram) {
  // No --data-dir: the data is found beside the program in the build tree.
  const fs::path shot = dir.path() / "shot.png";
  // Frames count from 0, so frame 4 is the last of the five.
  const Outcome o = huepals(
      {"--headless", "--frames", "5", "--save-dir", save(), "--screenshot", "4:" + shot.string()});
  EXPECT_EQ(o.status, 0) << o.err;
  // These eight bytes are the signature that opens every PNG file.
  EXPECT_EQ(contents(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(fs::is_directory(save()));
}

TEST_F(BinaryTest, TheSameSeedAndCommandsGiveTheSameTraceAndAnswers) {
  const std::string commands =
      "step 40\n"
      "touch down 0 512 287\n"
      "step\n"
      "touch up 0 512 287\n"
      "step 30\n"
      "bogus\n"
      "notify {\"id\":\"nothing_expected\"}\n"
      "network off\n"
      "key back down\n"
      "step\n"
      "key back up\n"
      "step 60\n"
      "state\n";
  const fs::path trace = dir.path() / "trace.jsonl";
  std::vector<std::string> traces, answers;
  for (int i = 0; i < 2; ++i) {
    fs::remove_all(save());  // both runs start from nothing, with the same paths
    const Outcome o = huepals({"--headless", "--control", "--seed", "7", "--save-dir", save(),
                               "--data-dir", HUEPALS_DATA_DIR, "--trace", trace.string()},
                              commands);
    EXPECT_EQ(o.status, 0) << o.err;
    traces.push_back(contents(trace));
    answers.push_back(o.out);
  }
  // Two empty traces would also be equal, so this first shows that something was recorded.
  EXPECT_NE(traces[0].find("\"type\":\"room_start\""), std::string::npos);
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(answers[0], answers[1]);

  // One JSON answer a command and nothing else on standard output.
  const std::vector<std::string> out = lines(answers[0]);
  // Must stop the test on a mismatch, because fixed positions in the list are read below.
  ASSERT_EQ(out.size(), lines(commands).size());
  for (const std::string& l : out) {
    // With exceptions turned off, bad JSON yields a discarded value, which is_object() rejects.
    const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
    ASSERT_TRUE(j.is_object() && j.contains("ok")) << l;
  }
  // Only step moves the frames on: 40 steps run frames 0 to 39. The sixth command, "bogus", is
  // answered with ok false and does not end the run. In total 40 + 1 + 30 + 1 + 60 = 132 frames,
  // so the last is 131.
  EXPECT_EQ(nlohmann::json::parse(out[0])["frame"], 39);
  EXPECT_EQ(nlohmann::json::parse(out[5])["ok"], false);
  EXPECT_EQ(nlohmann::json::parse(out.back())["frame"], 131);
}

TEST_F(BinaryTest, QuitAndTheEndOfInputEndTheControlLoopWithStatusZero) {
  // Each input is paired with its number of answers: quit is answered itself, but the step after
  // it is not, hence 2.
  const std::vector<std::pair<std::string, size_t>> cases = {
      {"step\nquit\nstep\n", 2}, {"step\n", 1}, {"", 0}};
  for (const auto& [input, answers] : cases) {
    const Outcome o = huepals(
        {"--headless", "--control", "--save-dir", save(), "--data-dir", HUEPALS_DATA_DIR}, input);
    EXPECT_EQ(o.status, 0) << input << o.err;
    EXPECT_EQ(lines(o.out).size(), answers) << input;
  }
}

}  // namespace
}  // namespace hp
