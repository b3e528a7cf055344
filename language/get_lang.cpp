#include "language/get_lang.h"

#include <cctype>

namespace hp {

std::string get_lang(const std::string& device_language) {
  std::string code;
  for (char c : device_language) {
    if (c == '-' || c == '_' || c == '.' || c == '@') break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code == "in") return "id";  // Indonesian, as older Android reports it
  if (code == "ua") return "uk";  // Ukrainian, written as the country's code
  if (code == "iw") return "he";  // Hebrew's old code, so it is not taken for something else
  return code;
}

}  // namespace hp
