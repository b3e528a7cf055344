#pragma once
// The headless system: shows, opens and switches nothing. The runtime's device services
// already trace every toast, message and link, which is what tests look at.
#include "runtime/platform.h"

namespace hp {

class NullSystemIO final : public SystemIO {
 public:
  void show_toast(const std::string&) override {}
  void show_message(const std::string&) override {}
  void open_link(const std::string&) override {}
  void set_power_saving(bool) override {}
};

}  // namespace hp
