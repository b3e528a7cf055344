// scripts/run-game.sh as a person without a desktop would meet it: it stops at once with a
// message saying why, before installing or building anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/shell_command.h"

namespace hp {
namespace {

using test::CommandOutcome;

CommandOutcome run_script(const std::string& args) {
  const std::string script =
      (std::filesystem::path(HUEPALS_SOURCE_DIR) / "scripts" / "run-game.sh").string();
  return test::run_command("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash '" + script +
                           "' " + args + " </dev/null");
}

TEST(RunGameScript, WithoutADisplayItStopsBeforeInstallingOrBuilding) {
  const CommandOutcome o = run_script("--fullscreen");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("no desktop display"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("install-deps"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace hp
