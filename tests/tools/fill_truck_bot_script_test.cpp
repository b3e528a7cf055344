// tools/bots/fill_truck_bot.py, the bot anyone can run against the game binary through
// --control, fills trucks and says so; against a game that does not start it fails with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/shell_command.h"

namespace hp {
namespace {

using test::CommandOutcome;

CommandOutcome run_bot(const std::string& binary, int trucks) {
  const std::string bot =
      (std::filesystem::path(HUEPALS_SOURCE_DIR) / "tools" / "bots" / "fill_truck_bot.py").string();
  return test::run_command("python3 '" + bot + "' '" + binary + "' --trucks " +
                           std::to_string(trucks) + " </dev/null");
}

TEST(FillTruckBotScript, FillsTwoTrucksThroughTheControlInterface) {
  const CommandOutcome o = run_bot(HUEPALS_BINARY, 2);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_NE(o.output.find("truck 2: "), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("2 trucks filled"), std::string::npos) << o.output;
}

TEST(FillTruckBotScript, AGameThatDoesNotAnswerFailsWithAReason) {
  const CommandOutcome o = run_bot("/bin/false", 1);
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("FAILED: the game ended"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace hp
