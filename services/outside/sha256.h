#pragma once
// SHA-256 of a stream of bytes, from OpenSSL's libcrypto, fed piece by piece so a pack file is
// checked as it arrives instead of being read twice.
#include <memory>
#include <string>
#include <string_view>

namespace hp {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void update(std::string_view bytes);
  // The digest of everything fed so far as 64 lowercase hex digits; the hash starts anew.
  std::string hex_digest();

  // The digest of one whole text.
  static std::string of(std::string_view bytes);

 private:
  struct Context;
  std::unique_ptr<Context> ctx_;
};

}  // namespace hp
