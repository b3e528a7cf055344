/*
 * Hands the command to popen's shell and reads the pipe until it ends before pclose waits for the
 * exit status.
 */
#include "tests/support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace hp::test {

CommandOutcome run_command(const std::string& command) {
  CommandOutcome o;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return o;
  char buffer[512];
  while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) o.output.append(buffer, n);
  const int status = ::pclose(pipe);
  // A shell killed by a signal has no exit code, so it gives -1.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

}  // namespace hp::test
