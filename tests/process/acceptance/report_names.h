// What a conversion report says of the presets it translated, read from its
// text: which target preset (by its bank and number) or sound came from which
// source preset, and which keys of a source preset it names, for what.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/call_context.h"
#include "records/internal_bank.h"

namespace qorv::testing {

// What a report names keys for.
enum NamedFor : int {
  kNamedPitch = 1,   // a transposition or tuning problem
  kNamedLevel = 2,   // another level
  kNamedLayers = 4,  // fewer samples than the source plays
  kNamedLength = 8,  // a shorter note
  kNamedVelocity = 16, // another level at velocity 100
  kNamedTopVelocity = 32, // another level at velocity 127
  kNamedKeyAssignment = 64, // another zone's sample than the key's own (an area's one sample on all its keys)
  kNamedWhole = 127, // the preset is not translated
};

// The velocities at which the level notes name a key for its velocity to
// level, of those judged: 127 and 100 (the level note names such keys at
// the top velocity; the velocity note those it names, for how they follow
// the velocity).
enum NamedAt : int { kAtTop = 1, kAt100 = 2 };

struct NamedRange {
  int low = 0, high = 127; // MIDI keys
  int kinds = 0;
  std::string line;
  int at = 0; // a line of a level note: the velocities it names the keys at for their velocity to level (NamedAt)
};

// The velocities of a line of the velocity note, "... at velocity 1 to 111,
// 120 to 127: ...", of those judged (NamedAt); 0 where it states none.
inline int VelocitiesNamed(const std::string& line) {
  const std::size_t at = line.find(" at velocity ");
  if (at == std::string::npos) return 0;
  int named = 0;
  for (std::size_t from = at + 13; from < line.size();) {
    const int low = std::atoi(line.c_str() + from);
    const std::size_t to = line.find(" to ", from);
    if (to == std::string::npos) break;
    const int high = std::atoi(line.c_str() + to + 4);
    if (low <= 127 && 127 <= high) named |= kAtTop;
    if (low <= 100 && 100 <= high) named |= kAt100;
    const std::size_t next = line.find(", ", to);
    const std::size_t colon = line.find(':', to);
    if (next == std::string::npos || (colon != std::string::npos && colon < next)) break;
    from = next + 2;
  }
  return named;
}

// The keys that end the part of a named range the judge hears (keys
// `lowKey`..`highKey` of 21..108): none where the range lies wholly outside
// them, one where a single key of it is heard.
inline std::vector<int> HeardEnds(const NamedRange& r, int lowKey, int highKey) {
  const int low = std::max({r.low, lowKey, 21});
  const int high = std::min({r.high, highKey, 108});
  if (low > high) return {};
  if (low == high) return {low};
  return {low, high};
}

// A target preset or sound as the report lists it: its bank (1 for the
// first bank section), its number as the bank numbers it (an Emulator I
// sound: 0 lower, 1 upper; an SP-12 sound: its place 0..31), its source
// preset and, for an SP-12 sound, the key it came from.
struct ListedItem {
  int bank = 0, number = 0, source = -1, key = -1;
  std::string line;
};

struct ReportNames {
  std::vector<ListedItem> items;
  std::map<int, std::vector<NamedRange>> named; // by source preset
  std::map<int, std::string> untranslated;      // source presets with their lines
  int banks = 0;
  std::set<int> tuningNoted; // the banks under the note that some tunings may sound out of tune

  // Whether the report names the key of the source preset for one of the
  // kinds.
  bool Names(int source, int key, int kinds) const {
    const auto it = named.find(source);
    if (it == named.end()) return false;
    for (const NamedRange& r : it->second)
      if ((r.kinds & kinds) != 0 && r.low <= key && key <= r.high) return true;
    return false;
  }
  const ListedItem* Item(int bank, int number) const {
    for (const ListedItem& i : items)
      if (i.bank == bank && i.number == number) return &i;
    return nullptr;
  }
};


// kNamedKeyAssignment where a line names its keys for their key assignment
// ("Key assignment problem !", "Transposition and key assignment", "(key
// assignment)"), else nothing.
inline int KeyAssignmentNamed(const std::string& line) {
  std::string lower = line;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("key assignment") != std::string::npos ? kNamedKeyAssignment : 0;
}

inline ReportNames ReadReportNames(CallContext& ctx, const std::vector<std::string>& report) {
  ReportNames out;
  std::map<std::string, int> keyOf;
  for (int k = 0; k < kPresetKeyCount; ++k) keyOf[NoteName(ctx, k)] = k + 21;
  // The key ranges "low-->high" of a text, as MIDI keys.
  // The note names that end just before and begin just after each "-->".
  const auto ranges = [&](const std::string& text) {
    std::vector<std::pair<int, int>> found;
    const auto note = [](unsigned char c) { return std::isalnum(c) != 0 || c == '#' || c == '-'; };
    for (std::size_t at = text.find("-->"); at != std::string::npos; at = text.find("-->", at + 3)) {
      std::size_t from = at, to = at + 3;
      while (from > 0 && note(static_cast<unsigned char>(text[from - 1]))) --from;
      while (to < text.size() && note(static_cast<unsigned char>(text[to])) && text.compare(to, 3, "-->") != 0) ++to;
      const std::string low = text.substr(from, at - from), high = text.substr(at + 3, to - at - 3);
      if (keyOf.contains(low) && keyOf.contains(high)) found.emplace_back(keyOf[low], keyOf[high]);
    }
    return found;
  };
  const auto number = [](const std::string& text, std::size_t at) { return std::atoi(text.c_str() + at); };
  enum class Section { kNone, kLevel, kVelocity, kLayers, kLength, kItems, kUntranslated, kSamples };
  Section section = Section::kNone;
  int sp12Sound = 0, emuISound = 0, bankSource = -1;
  std::size_t itemIndent = 0; // of the last item line
  for (const std::string& whole : report) {
    const std::size_t start = whole.find_first_not_of(' ');
    if (start == std::string::npos) {
      if (section == Section::kLevel || section == Section::kVelocity || section == Section::kLayers ||
          section == Section::kLength)
        section = Section::kNone;
      continue;
    }
    std::string t = whole.substr(start);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.find("follow the velocity otherwise than in the source") != std::string::npos) {
      section = Section::kVelocity;
      continue;
    }
    if (t.find("play at another level than in the source") != std::string::npos) {
      section = Section::kLevel;
      continue;
    }
    if (t.find("play fewer samples than in the source") != std::string::npos) {
      section = Section::kLayers;
      continue;
    }
    if (t.find("play shorter notes than in the source") != std::string::npos) {
      section = Section::kLength;
      continue;
    }
    // "Bank 12: name", not a line of the sources' that begins with a
    // bank's name ("Bank 5th Saw Wave in SP-12 sound bank file:").
    std::size_t digits = 5;
    while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
    if (t.rfind("Bank ", 0) == 0 && digits > 5 && digits < t.size() && t[digits] == ':') {
      ++out.banks;
      section = Section::kNone;
      sp12Sound = emuISound = 0;
      const std::size_t derived = t.find(" derived from P");
      bankSource = derived == std::string::npos ? -1 : number(t, derived + 15);
      continue;
    }
    if (t.find("tunings were incompatible.") != std::string::npos && out.banks > 0) {
      out.tuningNoted.insert(out.banks);
      continue;
    }
    if (t == "Presets:" || t == "Sounds:") {
      section = Section::kItems;
      continue;
    }
    if (t == "Samples:" || t == "Voices:") {
      section = Section::kNone;
      continue;
    }
    if (t.find("that have NOT been translated:") != std::string::npos) {
      section = t.rfind("Samples", 0) == 0 ? Section::kSamples : Section::kUntranslated;
      continue;
    }
    switch (section) {
    case Section::kVelocity:
      if (t[0] == 'P' && std::isdigit(static_cast<unsigned char>(t[1]))) {
        const int at = VelocitiesNamed(t);
        const int kinds = ((at & kAtTop) != 0 ? kNamedTopVelocity : 0) | ((at & kAt100) != 0 ? kNamedVelocity : 0);
        for (const auto& [low, high] : ranges(t)) out.named[number(t, 1)].push_back({low, high, kinds, t, at});
      }
      break;
    case Section::kLevel:
    case Section::kLayers:
    case Section::kLength:
      if (t[0] == 'P' && std::isdigit(static_cast<unsigned char>(t[1])))
        for (const auto& [low, high] : ranges(t))
          out.named[number(t, 1)].push_back({low, high,
                                             section == Section::kLayers   ? kNamedLayers
                                             : section == Section::kLength ? kNamedLength | KeyAssignmentNamed(t)
                                                                           : kNamedLevel | kNamedVelocity,
                                             t, section == Section::kLevel && t.find("velocity to level") != std::string::npos ? kAtTop : 0});
      break;
    case Section::kItems: {
      ListedItem item;
      item.bank = out.banks;
      item.line = t;
      if (const std::size_t orig = t.find("(orig: "); orig != std::string::npos) {
        // An SP-12 sound: its key, and "(~)" where its tuning is off ("(*)"
        // where its loop is).
        item.number = sp12Sound++;
        item.source = bankSource;
        std::string note = t.substr(orig + 7);
        note = note.substr(0, note.find(' '));
        if (keyOf.contains(note)) item.key = keyOf[note];
        if (item.key >= 0 && (t.find("(~)") != std::string::npos || t.find("(*)") != std::string::npos))
          out.named[item.source].push_back({item.key, item.key, kNamedPitch, t});
      } else if (const std::size_t origin = t.find("(original: P"); origin != std::string::npos) {
        item.source = number(t, origin + 12);
        if (t[0] == 'P') {
          item.number = number(t, 1);
        } else {
          // An Emulator I sound, lower then upper.
          item.number = t.rfind("UPPER", 0) == 0 ? 1 : t.rfind("LOWER", 0) == 0 ? 0 : emuISound;
          ++emuISound;
        }
        for (const auto& [low, high] : ranges(t)) out.named[item.source].push_back({low, high, kNamedPitch | KeyAssignmentNamed(t), t});
      } else {
        // A preset line too long for its column goes on, further in, on the
        // next: the rest of its note.
        const bool goesOn = !out.items.empty() && start > itemIndent && out.items.back().bank == out.banks;
        if (goesOn)
          for (const auto& [low, high] : ranges(t))
            out.named[out.items.back().source].push_back({low, high, kNamedPitch | KeyAssignmentNamed(t), t});
        break;
      }
      itemIndent = start;
      out.items.push_back(item);
      break;
    }
    case Section::kUntranslated:
      if (t[0] == 'P' && std::isdigit(static_cast<unsigned char>(t[1]))) {
        out.untranslated[number(t, 1)] = t;
        out.named[number(t, 1)].push_back({0, 127, kNamedWhole, t});
      }
      break;
    case Section::kSamples:
      if (const std::size_t left = t.find("left out of P"); left != std::string::npos)
        for (const auto& [low, high] : ranges(t)) out.named[number(t, left + 13)].push_back({low, high, kNamedLayers, t});
      break;
    default: break;
    }
  }
  return out;
}

} // namespace qorv::testing
