/*
 * Converts between Akai codes and ASCII, and reads and builds names by position. The two
 * converters undo each other for codes 0 to 40, so NormaliseAkaiText can run a text through both
 * to reduce it to what the set can hold. A change to one converter needs the same change in the
 * other.
 */
#include "catalogue/akai/akai_chars.h"

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "settings/preferences.h"

namespace qorv {

char AkaiCharToAscii(unsigned char code) {
  if (code <= 9) return static_cast<char>('0' + code);
  // Code 10, the space, parts the digits from the letters, so letters count from 11: code 13 gives
  // 'A' + 2 = 'C'.
  if (code >= 11 && code <= 36) return static_cast<char>('A' + (code - 11));
  switch (code) {
  case 37: return '#';
  case 38: return '+';
  case 39: return '-';
  case 40: return '.';
  default: return ' ';
  }
}

unsigned char AsciiToAkaiChar(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned char>(c - '0');
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(11 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(11 + (c - 'a'));
  switch (c) {
  case '#': return 37;
  case '+': return 38;
  case '-': return 39;
  case '.': return 40;
  default: return kAkaiSpaceCode;
  }
}

std::string NormaliseAkaiText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += AkaiCharToAscii(AsciiToAkaiChar(c));
  return out;
}

int GetAkaiNameLength(CallContext&, int force) {
  if (force != 0) return kAkaiNameSize;
  return Prefs().AkaiNameLength == 1 ? 10 : kAkaiNameSize;
}

int GetAkaiStereoSuffix(CallContext& ctx, std::string_view name, std::string* suffix) {
  const std::string fitted = FitTextToWidth(ctx, name, kAkaiNameSize, 0, 1);
  // substr throws when index 10 lies past the end, so a short name must be fitted to 12 first.
  const std::string tail = UpperCaseCopy(std::string_view(fitted).substr(10, 2));
  int code = 0;
  if (tail == "-L") code = 1;
  else if (tail == "-R") code = 2;
  if (suffix != nullptr) *suffix = code != 0 ? tail : std::string();
  return code;
}

void MakeNumberedAkaiName(CallContext& ctx, int number, const char* name, std::string* out) {
  if (name == nullptr || out == nullptr) return;
  std::string text = name;
  // 9 for names of 12, 7 for names of 10: "KICK" with number 5 gets five spaces or three before
  // "005".
  const std::size_t room = static_cast<std::size_t>(GetAkaiNameLength(ctx, 0) - 3);
  if (text.size() < room) text.append(room - text.size(), ' ');
  if (number >= 0 && number < 10) text += Format("00%d", number);
  else if (number >= 0 && number < 100) text += Format("0%d", number);
  else text += Format("%d", number);
  *out = FitTextToWidth(ctx, text, kAkaiNameSize, 0, 1);
}

} // namespace qorv
