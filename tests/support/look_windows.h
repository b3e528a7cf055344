#pragma once
// The windows a screen is looked at in: a 16:9 monitor, a 4:3 tablet, a wide phone and a square
// window, and a 16:9 one under the development aids. The screens tests take pictures in each
// for people to look at, named after the window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hp::test {

struct LookWindow {
  const char* name;
  int w, h;
  bool dev = false;
};

inline void PrintTo(const LookWindow& c, std::ostream* os) {
  *os << c.name;
}

// The four shapes, and with `dev_aids` the development aids' window after them.
inline std::vector<LookWindow> look_windows(bool dev_aids) {
  std::vector<LookWindow> windows = {
      {"16by9", 1280, 720}, {"4by3", 1024, 768}, {"WidePhone", 2400, 1080}, {"Square", 800, 800}};
  if (dev_aids) windows.push_back({"DevAids", 1280, 720, true});
  return windows;
}

// Names each case after its window.
inline std::string look_window_name(const ::testing::TestParamInfo<LookWindow>& info) {
  return info.param.name;
}

}  // namespace hp::test
