#include "internal/cut_names.h"

#include <map>
#include <set>

namespace qorv {

namespace {

std::string TrimEnd(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The name's last word with the blank before it, where it is short enough
// to tell a cut name apart; empty otherwise.
std::string LastWordTail(const std::string& name, std::size_t width) {
  const std::size_t blank = name.rfind(' ');
  std::string tail;
  if (blank != std::string::npos && blank != 0) {
    tail = name.substr(blank);
  } else {
    // A name of one word: the digits it ends in.
    std::size_t digits = name.size();
    while (digits > 1 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    tail = name.substr(digits);
  }
  return tail.size() <= 4 && 2 * tail.size() <= width ? tail : std::string();
}

} // namespace

std::vector<std::string> DistinctCutNames(const std::vector<std::string>& names, std::size_t width) {
  std::vector<std::string> full, out;
  for (const std::string& n : names) full.push_back(TrimEnd(n));
  for (const std::string& n : full) out.push_back(TrimEnd(n.substr(0, width)));
  // The uncut names of each cut.
  std::map<std::string, std::set<std::string>> uncut;
  for (std::size_t i = 0; i < full.size(); ++i) uncut[out[i]].insert(full[i]);
  std::vector<bool> tailed(full.size(), false);
  std::set<std::string> taken;
  for (std::size_t i = 0; i < full.size(); ++i) {
    tailed[i] = full[i].size() > width && uncut[out[i]].size() > 1;
    if (!tailed[i]) taken.insert(out[i]);
  }
  // Names equal uncut take the same tail.
  std::map<std::string, std::string> given;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (!tailed[i]) continue;
    if (const auto known = given.find(full[i]); known != given.end()) {
      out[i] = known->second;
      continue;
    }
    const auto with = [&](const std::string& tail) { return TrimEnd(full[i].substr(0, width - tail.size())) + tail; };
    std::string name;
    if (const std::string own = LastWordTail(full[i], width); !own.empty() && !taken.contains(with(own))) name = with(own);
    for (int n = 1; name.empty() && n < 1000; ++n) {
      const std::string tail = " " + std::to_string(n);
      if (2 * tail.size() <= width && !taken.contains(with(tail))) name = with(tail);
    }
    if (!name.empty()) out[i] = name; // else no tail fits: the cut stays
    taken.insert(out[i]);
    given[full[i]] = out[i];
  }
  return out;
}

void MakeCutPresetNamesDistinct(InternalBank& bank, std::size_t width) {
  std::vector<std::string> names;
  for (const PresetNode& node : bank.presets) names.push_back(node.preset ? node.preset->name : std::string());
  const std::vector<std::string> cut = DistinctCutNames(names, width);
  for (std::size_t i = 0; i < bank.presets.size(); ++i) {
    InternalPreset* p = bank.presets[i].preset ? &*bank.presets[i].preset : nullptr;
    if (p != nullptr && TrimEnd(p->name.substr(0, width)) != cut[i]) p->name = cut[i];
  }
}

} // namespace qorv
