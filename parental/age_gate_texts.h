#pragma once
// The age gate's own texts (not the interface string table): English, and a translation of
// all six in German, Spanish, French, Italian, Polish and Portuguese. Every other language
// reads the English ones.
#include <string>

namespace hp {

struct AgeGateTexts {
  std::string request;  // what the window asks of the adult
  std::string confirm;  // the confirm button
  std::string link;     // the privacy policy link
  std::string title;    // over the year list
  std::string ok;       // the list's OK
  std::string cancel;   // the list's Cancel
};

const AgeGateTexts& age_gate_texts(const std::string& language);

}  // namespace hp
