// scripts/run-game.sh as a person without a desktop would meet it: it stops at once with a
// message saying why, before installing or building anything.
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

Outcome run_script(const std::string& args) {
  const std::string script =
      (std::filesystem::path(HUEPALS_SOURCE_DIR) / "scripts" / "run-game.sh").string();
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER bash '" +
                              script + "' " + args + " 2>&1 </dev/null";
  Outcome o;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return o;
  char buffer[512];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) o.output.append(buffer, n);
  const int status = ::pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(RunGameScript, WithoutADisplayItStopsBeforeInstallingOrBuilding) {
  const Outcome o = run_script("--fullscreen");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_NE(o.output.find("no desktop display"), std::string::npos) << o.output;
  EXPECT_EQ(o.output.find("install-deps"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace hp
