#pragma once
// get_lang: the code under which the language grid looks for the device's language. Devices
// report codes in several spellings ("de", "de-DE", "pt_BR", "ZH"), and a few report codes
// retired long ago (Java's "in" for Indonesian); all of them come out as the two lowercase
// letters of the string table's languages. Anything else comes back lower-cased.
#include <string>

namespace hp {

std::string get_lang(const std::string& device_language);

}  // namespace hp
