/*
 * Pairs each target function with its name in one static table, so the returned span stays valid
 * and the corpus test can run and label every entry.
 */
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {

std::span<const Target> targets() {
  static constexpr Target kTargets[] = {
      {"saved_maps", saved_maps},
      {"saved_record", saved_record},
      {"product_settings", product_settings},
      {"control_lines", control_lines},
      {"notifications", notifications},
      {"ogg_length", ogg_length},
      {"command_line", command_line},
      {"clock_text", clock_text},
      {"pack_manifest", pack_manifest},
      {"consent_file", consent_file},
  };
  return kTargets;
}

}  // namespace hp::fuzz
