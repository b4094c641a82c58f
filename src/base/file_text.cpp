/*
 * Replaces control bytes in a copy, so the caller's text stays unchanged.
 */
#include "base/file_text.h"

namespace qorv {

std::string PrintableInFile(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (IsFileControlByte(static_cast<unsigned char>(c))) c = kFileControlMark;
  return out;
}

} // namespace qorv
