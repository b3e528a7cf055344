/*
 * Opens regular files below a folder and hands out their bytes in pieces of at most the size asked
 * for, straight from a binary stream.
 */
#include "services/outside/folder_pack_source.h"

#include <fstream>

namespace hp {

namespace {

class FolderFile : public PackSourceFile {
 public:
  explicit FolderFile(const std::filesystem::path& file) : in_(file, std::ios::binary) {}
  bool is_open() const { return in_.is_open(); }

  Status read(size_t max, std::string& out, std::string& error) override {
    // Without this a request for no bytes would fall through to kEnd and look like the end of the
    // file.
    if (max == 0) return Status::kData;
    const size_t before = out.size();
    // The buffer grows by `max` and is then cut to what came, keeping earlier content. A 10-byte
    // file read 4 at a time gives 4, 4 and 2 bytes, then kEnd.
    out.resize(before + max);
    in_.read(out.data() + before, static_cast<std::streamsize>(max));
    const size_t got = static_cast<size_t>(in_.gcount());
    out.resize(before + got);
    if (in_.bad()) {
      error = "reading failed";
      return Status::kFailed;
    }
    if (got > 0) return Status::kData;
    return Status::kEnd;
  }

 private:
  std::ifstream in_;
};

}  // namespace

std::unique_ptr<PackSourceFile> FolderPackSource::open(const std::string& rel, std::string& error) {
  const std::filesystem::path file = folder_ / rel;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + " is not there";
    return nullptr;
  }
  auto f = std::make_unique<FolderFile>(file);
  if (!f->is_open()) {
    error = file.string() + " cannot be opened";
    return nullptr;
  }
  return f;
}

}  // namespace hp
