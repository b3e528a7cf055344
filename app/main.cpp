// huepals: the game for people (a window) and for programs (--headless, --control, --trace).
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "platform/driver/control.h"
#include "platform/driver/protocol_output.h"
#include "runtime/memory.h"

namespace {

constexpr int kStatusUsage = 2;

// Null means there is no session: the reason has gone to standard error, and the callers return
// status, which create() receives by reference, as the exit code.
std::unique_ptr<hp::Session> start_session(const hp::Options& options, int& status) {
  std::string error;
  std::unique_ptr<hp::Session> session = hp::Session::create(options, error, status);
  if (!session) std::fprintf(stderr, "huepals: %s\n", error.c_str());
  return session;
}

int run_controlled(const hp::Options& options) {
  // Taken over before the session exists, so nothing said during start-up reaches the answers.
  hp::ProtocolOutput out;
  std::string error;
  if (!out.ok(error)) {
    std::fprintf(stderr, "huepals: %s\n", error.c_str());
    return hp::Session::kStatusFailure;
  }
  int status = 0;
  std::unique_ptr<hp::Session> session = start_session(options, status);
  if (!session) return status;
  // Declared after the output and the session it works on, so it is destroyed before both.
  hp::Control control(*session, out.stream());
  return control.run(std::cin);
}

int run_program(int argc, char** argv) {
  hp::Options options;
  std::string error;
  if (!hp::parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "huepals: %s\nTry 'huepals --help' for the options.\n", error.c_str());
    return kStatusUsage;
  }
  // Tested before control, so --control --help prints the help for people and starts no session.
  if (options.help) {
    std::cout << hp::usage_text() << std::flush;
    return 0;
  }
  if (options.version) {
    std::cout << hp::version_text() << std::endl;
    return 0;
  }
  if (options.control) return run_controlled(options);
  int status = 0;
  std::unique_ptr<hp::Session> session = start_session(options, status);
  return session ? session->run() : status;
}

}  // namespace

int main(int argc, char** argv) {
  hp::keep_large_blocks_apart();
  // Catching here guarantees that the stack unwinds, so the session's destructor runs before the
  // process ends; for an uncaught exception the language leaves that open.
  try {
    return run_program(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "huepals: unexpected error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "huepals: unexpected error of an unknown kind\n");
  }
  return hp::Session::kStatusFailure;
}
