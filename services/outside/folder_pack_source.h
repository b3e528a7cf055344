#pragma once
// A pack source that is a folder on this machine: the default packs the build makes, or a
// test's own. Reads never wait.
#include <filesystem>

#include "services/outside/pack_source.h"

namespace hp {

class FolderPackSource : public PackSource {
 public:
  explicit FolderPackSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::string where() const override { return folder_.string(); }
  std::unique_ptr<PackSourceFile> open(const std::string& rel, std::string& error) override;
  bool immediate() const override { return true; }

 private:
  std::filesystem::path folder_;
};

}  // namespace hp
