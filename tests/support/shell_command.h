#pragma once
// Runs a shell command line for a test, its standard output and error caught together.
#include <string>

namespace hp::test {

struct CommandOutcome {
  int status = -1;  // the exit status; -1 when it could not run or did not exit
  std::string output;
};

CommandOutcome run_command(const std::string& command);

}  // namespace hp::test
