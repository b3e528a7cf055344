#pragma once
// The analytics service as the game uses it: initialise once at start-up, then report events
// by name, with or without a JSON payload text. Nothing comes back.
#include <string>

namespace hp {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void init() = 0;
  virtual void report(const std::string& name) = 0;
  virtual void report(const std::string& name, const std::string& payload_json) = 0;
};

}  // namespace hp
