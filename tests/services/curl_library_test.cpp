// libcurl is loaded only when a transfer is made: a game whose settings name no collector,
// remote address or pack server never loads it. Each case runs in a fresh process, since the
// library stays loaded once it is.
#include "services/outside/curl_library.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "services/outside/http_get.h"
#include "tests/support/scenario.h"

namespace hp {
namespace {

class CurlLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(CurlLibraryTest, AGameWithoutNetworkSettingsNeverLoadsIt) {
  EXPECT_EXIT(
      {
        test::Scenario s;
        if (!s.launch_on("rm_menu")) std::exit(2);
        s.step(60);
        std::exit(curl_loaded() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(CurlLibraryTest, TheFirstTransferLoadsItAndReportsWhatHappened) {
  EXPECT_EXIT(
      {
        HttpGetOptions o;
        o.connect_timeout_ms = 500;
        o.total_timeout_ms = 1000;
        // Port 9 on this machine: nothing listens, so the transfer fails at once.
        const HttpGetResult r = http_get("http://127.0.0.1:9/config.json", o);
        std::exit(curl_loaded() && !r.error.empty() && r.status == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace hp
