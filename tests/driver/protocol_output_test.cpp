// Under --control, stray writes to standard output must land on standard error so that the
// answers stay the only thing on standard output.
#include "platform/driver/protocol_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Points a standard descriptor at a file for the life of the object.
class Redirect {
 public:
  Redirect(int fd, const std::filesystem::path& file) : fd_(fd), saved_(dup(fd)) {
    std::fflush(nullptr);
    const int f = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(f, fd);
    close(f);
  }
  ~Redirect() {
    std::cout.flush();
    std::fflush(nullptr);
    dup2(saved_, fd_);
    close(saved_);
  }

 private:
  int fd_, saved_;
};

TEST(ProtocolOutputTest, AnswersGoToStandardOutputAndEverythingElseToStandardError) {
  testing_support::ScratchDir dir;
  const auto out_file = dir.path() / "out", err_file = dir.path() / "err";
  {
    Redirect out(STDOUT_FILENO, out_file), err(STDERR_FILENO, err_file);
    {
      ProtocolOutput protocol;
      std::string error;
      ASSERT_TRUE(protocol.ok(error)) << error;
      std::printf("stray printf\n");
      std::cout << "stray cout" << std::endl;
      protocol.stream() << "{\"ok\":true}\n" << std::flush;
    }
    std::printf("after\n");  // standard output is given back
  }
  EXPECT_EQ(contents(out_file), "{\"ok\":true}\nafter\n");
  EXPECT_EQ(contents(err_file), "stray printf\nstray cout\n");
}

}  // namespace
}  // namespace hp
