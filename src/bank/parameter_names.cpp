#include "bank/parameter_names.h"

namespace qorv {

// Until the name character-set preference is read here, the relaxed set
// (printable ASCII) is the one allowed.
int IsBankNameChar(unsigned char c) { return c >= 32 && c <= 126 ? 1 : 0; }

char FilterBankNameChar(unsigned char c) { return IsBankNameChar(c) ? static_cast<char>(c) : ' '; }

int FilterNameText(CallContext&, std::string_view text, std::string& out) {
  out.clear();
  for (char c : text) out.push_back(FilterBankNameChar(static_cast<unsigned char>(c)));
  return static_cast<int>(out.size());
}

} // namespace qorv
