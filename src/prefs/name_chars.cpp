#include "prefs/name_chars.h"

#include "catalogue/sampler_pref_traits.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_catalogue.h"

namespace qorv {

int IsBankNameChar(unsigned char c) {
  // Names are checked a character at a time, and the charset preference
  // reads nothing of its context: one context serves every call.
  static CallContext ctx;
  if (GetNameCharsetPref(ctx) == 1) return c >= 32 && c <= 126 ? 1 : 0;
  const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return letter || (c >= '0' && c <= '9') || c == ' ' || c == '#' ? 1 : 0;
}

char FilterBankNameChar(unsigned char c) { return IsBankNameChar(c) ? static_cast<char>(c) : ' '; }

int FilterNameText(CallContext&, std::string_view text, std::string& out) {
  out.clear();
  for (char c : text) out.push_back(FilterBankNameChar(static_cast<unsigned char>(c)));
  return static_cast<int>(out.size());
}

std::string MakeSamplerSafeName(CallContext& ctx, std::string_view name, SamplerType samplerType) {
  if (SamplerPrefTraitsOf(samplerType).safeNamesKeepText) return ReplaceNonPrintable(name);
  std::string out;
  FilterNameText(ctx, name, out);
  return out;
}

} // namespace qorv
