// tools/bots/fill_truck_bot.py, the bot anyone can run against the game binary through
// --control, fills trucks and says so; against a game that does not start it fails with a reason.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace hp {
namespace {

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome run_bot(const std::string& binary, int trucks) {
  const std::string bot =
      (std::filesystem::path(HUEPALS_SOURCE_DIR) / "tools" / "bots" / "fill_truck_bot.py").string();
  const std::string command = "python3 '" + bot + "' '" + binary + "' --trucks " +
                              std::to_string(trucks) + " 2>&1 </dev/null";
  Outcome o;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return o;
  char buffer[512];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) o.output.append(buffer, n);
  const int status = ::pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(FillTruckBotScript, FillsTwoTrucksThroughTheControlInterface) {
  const Outcome o = run_bot(HUEPALS_BINARY, 2);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("truck 2: "), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("2 trucks filled"), std::string::npos) << o.output;
}

TEST(FillTruckBotScript, AGameThatDoesNotAnswerFailsWithAReason) {
  const Outcome o = run_bot("/bin/false", 1);
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("FAILED: the game ended"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace hp
