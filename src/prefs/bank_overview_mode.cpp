/*
 * Stores and names the bank overview mode of a sampler type. The setter takes the range, default
 * and present value from GetBankOverviewModePref and writes to the shared preference tables; the
 * name lookup reads no stored mode and judges only the value it is given.
 */
#include "prefs/bank_overview_mode.h"

#include <algorithm>
#include <cctype>

#include "catalogue/sampler_pref_traits.h"
#include "catalogue/sampler_type_names.h"
#include "prefs/preference_table_checks.h"
#include "prefs/preference_tables.h"

namespace qorv {

int SetBankOverviewModePref(CallContext& ctx, SamplerType samplerType, int value) {
  if (samplerType < 0 || samplerType >= kSamplerTableSize) return 0;
  // Read before the write below, because the return value compares the new mode with the old one
  // held here.
  const BankOverviewModeSetting setting = GetBankOverviewModePref(ctx, samplerType);
  const int stored = value >= setting.minimum && value <= setting.maximum ? value : setting.defaultValue;
  PrefTables().BankOverviewMode[static_cast<std::size_t>(samplerType)] = stored;
  return stored != setting.value ? 1 : 0;
}

int GetBankOverviewModeName(CallContext&, int value, int textKind, int caseMode, SamplerType samplerType,
                            std::string* out) {
  const bool valid = (value == 0 || value == 1) && SamplerPrefTraitsOf(samplerType).bankListWithSequences;
  const int shown = valid ? value : 0;
  std::string text;
  if (textKind == 1)
    text = shown == 0 ? "bankname, #presets, #samples [,size]" : "bankname, #presets, #samples, #sequences [,size]";
  else
    text = shown == 0 ? "default" : "incl.seq";
  if (caseMode == 1)
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // A null `out` is allowed; the caller then learns only the validity.
  if (out != nullptr) *out = text;
  return valid ? 1 : 0;
}

} // namespace qorv
