/*
 * Reads a file of a source into memory in one go, treating a source that would have to wait as a
 * failure.
 */
#include "services/outside/pack_source.h"

namespace hp {

bool read_whole(PackSource& source, const std::string& rel, size_t max, std::string& out,
                std::string& error) {
  std::unique_ptr<PackSourceFile> file = source.open(rel, error);
  if (!file) return false;
  out.clear();
  for (;;) {
    // Asks for one byte past the limit: with max = 10 and 10 bytes read, it requests 1 more, which
    // tells an exact fit from an oversized file.
    switch (file->read(max + 1 - out.size(), out, error)) {
      case PackSourceFile::Status::kData:
        if (out.size() > max) {
          error = rel + " is bigger than " + std::to_string(max) + " bytes";
          return false;
        }
        continue;
      case PackSourceFile::Status::kEnd:
        return true;
      case PackSourceFile::Status::kWaiting:
        error = rel + " is not ready yet";
        return false;
      case PackSourceFile::Status::kFailed:
        return false;
    }
  }
}

}  // namespace hp
