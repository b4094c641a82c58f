/*
 * Runs the two menus that settle what a copy, conversion or generation writes: first the target
 * sampler format, then the image type within it. SelectTargetSamplerFormat filters the conversion
 * targets by source image type and offers them on two levels, with families opening a second menu.
 * BuildTargetTypeMenu drives a TargetTypeLines object through Gather, DefaultLine, Ask and
 * Remember, in that order, because each step uses lines or a table index set by an earlier one. In
 * both menus a line's position in its vector is its number on the screen minus one. State 1 can
 * also mean that there was nothing to offer.
 */
#include "process/target_menus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "process/step_family_traits.h"
#include "process/target_affiliation.h"
#include "records/source_sampler_table.h"
#include "screen/choice_menu.h"
#include "screen/event_types.h"
#include "screen/menu_reader.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr int kFormatMenuType = kScreenBlank;
constexpr int kTypeMenuType = 84;

std::string LongUpper(CallContext& ctx, SamplerType samplerType, int variant) {
  std::string s;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, samplerType, variant, &s, &ok);
  return s;
}

std::string ShortUpper(CallContext& ctx, SamplerType samplerType, int variant) {
  std::string s;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, samplerType, variant, &s, &ok);
  return s;
}

// The separator goes between names only: A and B with "/" give "A/B", one name stands alone and an
// empty list gives an empty text.
std::string Joined(const std::vector<std::string>& names, const char* sep) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? sep : "") + names[i];
  return out;
}

// familyLine tells how to read value: with 1 it is the group to open next, with 0 the sampler type
// that ends the menu.
struct FormatLine {
  int familyLine = 0;
  int value = 0; // sampler type, or group for a family line
  std::string text;
};

} // namespace

EventObject* SelectTargetSamplerFormat(CallContext& ctx, EventObject* current, int* depth, int processKind,
                                       SamplerType sourceSamplerType, ImageType sourceImageType, TargetSamplerFormatChoice& choice,
                                       int* state) {
  *state = 1;
  choice.chosen = 0;
  // processKind is numbered differently from the type menu below: 1 means generate here, while
  // LineText reads 1 as copy.
  const std::string kind = processKind == 1 ? "Generate" : "Convert";
  int count = 0;
  std::vector<int> targets, intermediates, groups;
  // The three vectors run in parallel: entry i of intermediates and groups belongs to target i.
  ResultRecord r = GetConversionTargets(ctx, sourceSamplerType, 0, &count, &targets, &intermediates, &groups);
  if (!r.ok()) {
    *state = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  // A target reached through another image type is offered only from that one.
  std::vector<SamplerType> types;
  std::vector<int> grp;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (intermediates[i] != kImageTypeNone && intermediates[i] != sourceImageType) continue;
    types.push_back(SamplerType{targets[i]});
    grp.push_back(groups[i]);
  }
  // Nothing to offer returns state 1 with chosen still 0, so a caller has to look at chosen before
  // it uses samplerType.
  if (types.empty()) return current;
  // A family with one member left after the filter would open a menu of one line, so it becomes an
  // ordinary line: groups 5, 5, 7, 0 turn into 5, 5, 0, 0. Clearing a lone number does not change
  // the count of the others.
  for (int& g : grp) {
    if (g != 0 && std::count(grp.begin(), grp.end(), g) == 1) g = 0;
  }

  // Builds the lines of one level. Level 0 has the ungrouped types and one line for each family,
  // at the place of its first member; any other level has the members of that group.
  auto levelLines = [&](int level) {
    std::vector<FormatLine> lines;
    std::vector<int> seen;
    for (std::size_t i = 0; i < types.size(); ++i) {
      FormatLine line;
      if (level == 0 && grp[i] != 0) {
        if (std::find(seen.begin(), seen.end(), grp[i]) != seen.end()) continue;
        seen.push_back(grp[i]);
        std::vector<std::string> longs, shorts;
        SamplerType first = kSamplerNotChosen;
        for (std::size_t j = 0; j < types.size(); ++j) {
          if (grp[j] != grp[i]) continue;
          if (first < 0) first = types[j];
          longs.push_back(LongUpper(ctx, types[j], 0));
          shorts.push_back(ShortUpper(ctx, types[j], 0));
        }
        // Measures the line without its names. "X.  Convert to  Sampler Format" has 30 characters,
        // so joined names of up to 43 fit the limit of 73. Long names are tried first, then short
        // ones, and at last the first member's name with "-Family".
        const std::size_t base = Format("X.  %s to  Sampler Format", kind.c_str()).size();
        // Counted from the lines already made rather than from i, so skipped types leave no gap
        // and the digit pressed matches the position.
        const int n = static_cast<int>(lines.size()) + 1;
        if (base + Joined(longs, "/").size() < 74)
          line.text = Format("%d.  %s to %s Sampler Format", n, kind.c_str(), Joined(longs, "/").c_str());
        else if (base + Joined(shorts, "/").size() < 74)
          line.text = Format("%d.  %s to %s Sampler Format", n, kind.c_str(), Joined(shorts, "/").c_str());
        else
          line.text =
              Format("%d.  %s to %s-Family Sampler Format", n, kind.c_str(), LongUpper(ctx, first, 0).c_str());
        line.familyLine = 1;
        line.value = grp[i];
      } else {
        // At level 0 this keeps the ungrouped types, whose group is 0; inside a family it keeps
        // that family's members.
        if (grp[i] != level) continue;
        const int n = static_cast<int>(lines.size()) + 1;
        line.text = Format("%d.  %s to %s Sampler Format", n, kind.c_str(), LongUpper(ctx, types[i], 0).c_str());
        line.value = types[i];
      }
      lines.push_back(line);
    }
    return lines;
  };

  // A return to the menu opens where the previous choice was.
  int level = 0;
  // A previous choice inside a family opens that family's menu directly. An ungrouped or unlisted
  // one leaves the top level.
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i] == choice.samplerType) level = grp[i];

  for (;;) {
    const std::vector<FormatLine> lines = levelLines(level);
    EventObject* menu = PushEventObject(ctx, current, depth, kFormatMenuType);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*menu, static_cast<int>(i) + 1, lines[i].text);
    r = ReadMenuOption(ctx, menu, "SELECT TARGET SAMPLER FORMAT");
    // The key is taken before the menu's event object is popped.
    const char key = menu->key;
    if (!r.ok()) {
      *state = 2;
      return ShowResultScreen(ctx, r, menu, 1, depth);
    }
    current = PopEventObject(ctx, menu, depth);
    // Z goes back one level: from a family to the top menu, and from the top menu out with state
    // 0.
    if (key == 'Z') {
      if (level == 0) {
        *state = 0;
        return current;
      }
      level = 0;
      continue;
    }
    // Turns the key into an index: '1' gives 0 and '3' gives 2. A key outside the lines shows the
    // same menu again.
    const int option = key - '1';
    if (option < 0 || option >= static_cast<int>(lines.size())) continue;
    const FormatLine& line = lines[static_cast<std::size_t>(option)];
    if (line.familyLine) {
      // A family line chooses nothing yet; the next round shows its members.
      level = line.value;
      continue;
    }
    choice.samplerType = SamplerType{line.value};
    choice.chosen = 1;
    return current;
  }
}

namespace {

// One image type on offer. While gathering, pair is the mark that a combined copy is possible; in
// the finished lines it is 1 for the combined line itself and 0 for the plain one.
struct TypeLine {
  ImageType imageType{};
  int objectKind = 0;
  int member = 0;
  int pair = 0;
};

// The sampler type first, then the other members of its group.
std::vector<SamplerType> GroupSamplerTypes(CallContext& ctx, SamplerType samplerType) {
  std::vector<SamplerType> siblings{samplerType};
  int groupSize = 0;
  // The type is compared with itself just to learn the size of its group; the comparison result is
  // not used.
  CompareSiblingSamplerTypes(ctx, samplerType, samplerType, &groupSize);
  // Asks for at most two siblings, so the list holds up to three types. It stops as soon as the
  // group is complete, and a group of one makes no request. A sibling already listed is not added
  // twice.
  for (int mode = 0; mode <= 1 && static_cast<int>(siblings.size()) < groupSize; ++mode) {
    int found = 0;
    const SamplerType s = GetSiblingSamplerType(ctx, samplerType, mode, &found);
    if (found && std::find(siblings.begin(), siblings.end(), s) == siblings.end()) siblings.push_back(s);
  }
  return siblings;
}

// Only the first line of an affiliation group offers the combined copy.
void KeepFirstPairs(CallContext& ctx, std::vector<TypeLine>& entries) {
  // Each marked entry is checked against earlier ones that still carry their mark. With three
  // affiliated types the first clears the second and then the third. A cleared entry stays in the
  // list and still gets its plain line.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].pair) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (!entries[j].pair) continue;
      const int c = CompareAffiliatedImageTypes(ctx, entries[j].imageType, entries[i].imageType, nullptr, nullptr);
      if (entries[j].imageType == entries[i].imageType || c == 1 || c == 2) {
        entries[i].pair = 0;
        break;
      }
    }
  }
}

// The lines of a target type menu: gathered, the default found, each
// line's text, the screen and the remembered choice.
// A type menu's answer: line in the line it opens on, out the line taken (left
// when none was); screenShown set to 1 once the menu is up.
struct TargetTypeMenuAnswer {
  int screenShown = 0;
  int line = 0;
};

class TargetTypeLines {
public:
  // nameVariant 1 and 2 both become variant 1 for the name lookups; which of the two names a line
  // shows is decided later in LineText. The names and siblings are fetched once here and reused
  // for every line.
  TargetTypeLines(CallContext& c, SamplerType target, int wide, int variantMode, int family, int kind)
      : ctx(c), targetSamplerType(target), familyWide(wide), nameVariant(variantMode), familyList(family),
        processKind(kind), variant(variantMode == 0 ? 0 : 1), longVariant(LongUpper(c, target, variant)),
        longPlain(LongUpper(c, target, 0)), shortVariant(ShortUpper(c, target, variant)),
        shortPlain(ShortUpper(c, target, 0)), siblings(GroupSamplerTypes(c, target)) {}

  // The supported types less the excluded ones; a combined line before the
  // plain one of a group's first type when family-wide.
  ResultRecord Gather(int osFlag, int dremFlag, const std::vector<int>& exclusions) {
    SupportedImageTypes supported;
    ResultRecord r = GetSupportedImageTypes(ctx, targetSamplerType,
                                            {.baseMember = variant,
                                             .siblings = familyList,
                                             .os = osFlag,
                                             .drem = dremFlag,
                                             // What a copy, conversion or generation writes
                                             // from a bank: no SP-12 sequence file or single
                                             // Akai file kind.
                                             .banksOnly = 1,
                                             .kinds = 1,
                                             .affiliations = 1},
                                            supported);
    if (!r.ok()) return r;
    // Parallel vectors again. The kinds must be as long as the types, while a missing member or
    // affiliation mark counts as 0.
    const std::vector<ImageType>& types = supported.imageTypes;
    const std::vector<int>& kinds = supported.objectKinds;
    const std::vector<int>& members = supported.memberMarks;
    const std::vector<int>& affiliated = supported.affiliated;
    std::vector<TypeLine> entries;
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (std::find(exclusions.begin(), exclusions.end(), types[i]) != exclusions.end()) continue;
      entries.push_back({types[i], kinds[i], i < members.size() ? members[i] : 0,
                         i < affiliated.size() ? affiliated[i] : 0});
    }
    // Without familyWide the marks are left alone, as the combined lines they would lead to are
    // not made below.
    if (familyWide) KeepFirstPairs(ctx, entries);
    for (const TypeLine& e : entries) {
      SamplerType st = kSamplerNone;
      (void)GetImageTypeSamplerType(ctx, e.imageType, st); // a failure leaves -2, refused below
      // A type that belongs neither to the target nor to a sibling stops the whole menu with a
      // fatal result, instead of being left out quietly.
      if (std::find(siblings.begin(), siblings.end(), st) == siblings.end()) {
        return MakeResult(2528, 'F',
                          Format("Inconsistency error. Related samplertype is not valid. Reasoncode is %d/%d. QORV "
                                 "can not continue",
                                 targetSamplerType.value(), st.value()));
      }
      // A marked type gives two lines, combined before plain, that differ in pair alone. Setting
      // it to exactly 1 or 0 matters because Find compares it for equality.
      if (familyWide && e.pair) {
        TypeLine combined = e;
        combined.pair = 1;
        lines.push_back(combined);
      }
      TypeLine plain = e;
      plain.pair = 0;
      lines.push_back(plain);
    }
    return r;
  }

  // The remembered line, else the bank type's, else the first.
  int DefaultLine(int useRemembered, int bankTypeDefault) {
    // The table index is kept in the object for Remember, so this method has to run before it,
    // even when no menu is shown.
    tableIndex = GetIndexOfSamplerType(ctx, targetSamplerType);
    indexOk = tableIndex >= 0 && tableIndex < kTargetTableSize;
    const ImageType bankType = GetSamplerBankImageType(ctx, targetSamplerType);
    int wantType = kImageTypeNone, wantPair = 0;
    // A remembered line counts only when the sampler type has a place in the tables. The
    // remembered pair is ignored without familyWide, since no combined lines exist then.
    if (useRemembered && indexOk) {
      wantType = PrefTables().TargetFileType[static_cast<std::size_t>(tableIndex)];
      wantPair = familyWide ? PrefTables().TargetTypeAffiliated[static_cast<std::size_t>(tableIndex)] : 0;
    } else if (bankTypeDefault) {
      wantType = bankType;
    }
    // The wanted line may be gone, for instance when its type is now excluded; the search then
    // falls back to the bank type.
    int defaultLine = Find(wantType, wantPair);
    if (defaultLine < 0) {
      int pair = 0;
      if (familyWide) {
        const int c = CompareAffiliatedImageTypes(ctx, bankType, bankType, nullptr, nullptr);
        // The fallback prefers the combined line when the bank type compared with itself gives 2.
        // The bankTypeDefault case above asks for the plain line instead.
        pair = c == 2 ? 1 : 0;
      }
      defaultLine = Find(bankType, pair);
    }
    return defaultLine < 0 ? 0 : defaultLine;
  }

  // The menu from the answer's line on; *state 0 when left without a choice,
  // 2 when a failure was shown.
  EventObject* Ask(EventObject* current, int* depth, int listMode, const std::string& title,
                   TargetTypeMenuAnswer& answer, int* state) const {
    // One plain line with a member mark is enough to switch the whole menu to short names, as such
    // lines also list the types to convert.
    bool memberLines = false;
    if (familyList)
      for (const TypeLine& l : lines)
        if (l.pair == 0 && l.member != 0) memberLines = true;
    EventObject* menu = PushEventObject(ctx, current, depth, kTypeMenuType);
    answer.screenShown = 1;
    ResultRecord r = InitResultRecord();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string text;
      r = LineText(lines[i], memberLines, &text);
      if (!r.ok()) {
        *state = 2;
        return ShowResultScreen(ctx, r, menu, 1, depth);
      }
      if (listMode) {
        // List lines are brought to exactly 65 characters, padded or cut, and carry no number
        // because they are picked by selection and not by digit.
        text.resize(65, ' ');
        SetScreenLine(*menu, static_cast<int>(i) + 1, text);
      } else {
        SetScreenLine(*menu, static_cast<int>(i) + 1, Format("%d.  %s", static_cast<int>(i) + 1, text.c_str()));
      }
    }
    int answered = 0;
    if (listMode) {
      // Marks the line the list opens on, so answer.line must be a valid index on entry.
      menu->lines[static_cast<std::size_t>(answer.line)].selected = 1;
      r = ShowSimpleChoiceMenu(ctx, menu, title, 1);
      if (r.ok() && menu->key == 'D') {
        // The chosen line is read back from the selected marks of the screen; were several set,
        // the last would win.
        for (std::size_t i = 0; i < menu->lines.size(); ++i)
          if (menu->lines[i].selected == 1) {
            answer.line = static_cast<int>(i);
            answered = 1;
          }
      }
    } else {
      r = ReadMenuOption(ctx, menu, title);
      // One digit can name nine lines, which is why BuildTargetTypeMenu forces list mode above
      // that. Unlike the format menu, a key outside the lines is not asked again but counts as
      // leaving.
      const int option = menu->key - '1';
      if (r.ok() && menu->key != 'Z' && option >= 0 && option < static_cast<int>(lines.size())) {
        answer.line = option;
        answered = 1;
      }
    }
    if (!r.ok()) {
      *state = 2;
      return ShowResultScreen(ctx, r, menu, 1, depth);
    }
    current = PopEventObject(ctx, menu, depth);
    // State 1 was set by the caller and stays for a taken line; answer.line keeps its opening
    // value when none was.
    if (!answered) *state = 0;
    return current;
  }

  void Remember(const TypeLine& l) const {
    // Without a valid table index, or before DefaultLine has run, nothing is stored.
    if (!indexOk) return;
    PrefTables().TargetFileType[static_cast<std::size_t>(tableIndex)] = l.imageType;
    PrefTables().TargetTypeAffiliated[static_cast<std::size_t>(tableIndex)] = l.pair;
  }

  std::vector<TypeLine> lines;

private:
  // Type and pair must both match, since a type's combined and plain lines share the image type.
  // Returns -1 for no match.
  int Find(int type, int pair) const {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].imageType == type && lines[i].pair == pair) return static_cast<int>(i);
    return -1;
  }

  // A line's text: the verb, the sampler's name, where the bank goes and the
  // type's label; a member line names the group's other types too.
  ResultRecord LineText(const TypeLine& l, bool memberLines, std::string* out) const {
    ImageTypeInfo info;
    int present = 0;
    ResultRecord r = GetImageTypeInfo(ctx, l.imageType, info, present);
    if (r.ok() && !present)
      r = MakeResult(1556, 'F',
                     Format("Image type %d is not supported. Inconsistency error. QORV can not continue.", l.imageType.value()));
    std::string label;
    if (r.ok())
      r = GetImageTypeLabel(ctx, l.imageType, kLongName, kTitleCase, kAsWritten, kKeepPunctuation, kWithoutFamily,
                            kFirstFamilyVariant, label);
    if (!r.ok()) return r;
    // A type without a label of its own is named by its file group.
    if (label.empty()) label = GetFileGroupLabel(ctx, l.imageType);
    const char* verb = processKind == 1 ? "Copy to " : processKind == 2 ? "Convert to " : "Generate to ";
    const StepFamilyTraits& steps = StepFamilyTraitsOf(targetSamplerType);
    const char* noun = steps.twoSounds ? "Sound(s)" : steps.shownAsSounds ? "Sounds" : "Bank";
    const bool shared = info.SamplerTypeCount > 1 && info.FamilyNaming != 0;
    // The variant name is used for every line with nameVariant 1, for combined lines in any mode,
    // and with nameVariant 2 for types that several sampler types share under family naming.
    const bool useVariant = nameVariant == 1 || l.pair == 1 || (nameVariant == 2 && shared);
    std::string name = memberLines ? (useVariant ? shortVariant : shortPlain) : (useVariant ? longVariant : longPlain);
    std::string lineVerb = verb;
    const bool memberLine = familyList && l.pair == 0 && l.member != 0;
    SamplerType memberType = targetSamplerType;
    if (memberLine) {
      lineVerb = "Copy to ";
      // Member mark 1 names the sampler type the image type itself belongs to; other marks name
      // the target. memberType follows that choice because the list of types to convert leaves it
      // out.
      if (l.member == 1) {
        (void)GetImageTypeSamplerType(ctx, l.imageType, memberType);
        name = ShortUpper(ctx, memberType, 0);
      } else {
        name = shortPlain;
      }
    }
    std::string place;
    // A copy names no bank or sound. For the others kinds 1 to 4 read "on" and the rest "in", so a
    // conversion of kind 3 gives "Convert to NAME Bank on LABEL(s)" and of kind 0 "Convert to NAME
    // Bank in LABEL File(s)".
    if (processKind != 1) place = Format(l.objectKind >= 1 && l.objectKind <= 4 ? "%s on " : "%s in ", noun);
    // The two flags are independent: kind 2 ends in "File", kind 3 in "(s)", kind 4 in neither,
    // and the other kinds in "File(s)".
    const bool fileFlag = l.objectKind != 3 && l.objectKind != 4;
    const bool pluralFlag = l.objectKind != 2 && l.objectKind != 4;
    std::string text = Format(fileFlag ? "%s%s %s%s File" : "%s%s %s%s", lineVerb.c_str(), name.c_str(),
                              place.c_str(), label.c_str());
    if (pluralFlag) text += "(s)";
    if (memberLine) {
      std::vector<std::string> others;
      for (SamplerType s : siblings)
        if (s != memberType) others.push_back(ShortUpper(ctx, s, 0));
      text = Format("%s (and convert %s)", text.c_str(), Joined(others, ",").c_str());
    }
    *out = std::move(text);
    return r;
  }

  CallContext& ctx;
  SamplerType targetSamplerType;
  int familyWide;
  int nameVariant;
  int familyList;
  int processKind;
  // Must stay declared above the names: members are initialised in order of declaration, and
  // longVariant and shortVariant are looked up with it.
  int variant;
  std::string longVariant, longPlain, shortVariant, shortPlain;
  std::vector<SamplerType> siblings;
  // Stays -1, with indexOk false, until DefaultLine looks up the target sampler type.
  int tableIndex = -1;
  bool indexOk = false;
};

} // namespace

EventObject* BuildTargetTypeMenu(CallContext& ctx, EventObject* current, int* depth,
                                 const TargetTypeMenuRequest& request, TargetTypeMenuChoice& choice, int* state) {
  *state = 1;
  // Reset first, so that a return without a choice, whether cancelled, failed or with nothing to
  // offer, leaves kImageTypeNone for the caller to test.
  choice.target.imageType = kImageTypeNone;
  choice.screenShown = 0;
  // Sibling lines belong to a copy, which is processKind 1; for conversions and generations the
  // request's familyList is ignored.
  const int familyList = request.processKind != 1 ? 0 : request.familyList;
  TargetTypeLines menu(ctx, request.targetSamplerType, request.familyWide, request.nameVariant, familyList,
                       request.processKind);
  const ResultRecord r = menu.Gather(request.osFlag, request.dremFlag, request.exclusions);
  if (!r.ok()) {
    *state = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (menu.lines.empty()) return current;

  int chosenLine = menu.DefaultLine(request.useRemembered, request.bankTypeDefault);
  const int listMode = menu.lines.size() > 9 ? 1 : request.listMode;
  // When no screen is allowed, or a single line need not be shown, the default line is taken
  // silently and state stays 1.
  if (request.allowScreen && (request.showSingleLine || menu.lines.size() > 1)) {
    TargetTypeMenuAnswer answer{.screenShown = choice.screenShown, .line = chosenLine};
    current = menu.Ask(current, depth, listMode, request.title, answer, state);
    choice.screenShown = answer.screenShown;
    chosenLine = answer.line;
    if (*state != 1) return current;
  }
  const TypeLine& l = menu.lines[static_cast<std::size_t>(chosenLine)];
  choice.objectKind = l.objectKind;
  // The target is resolved here, once, for the run and the lists it returns
  // to: a copy's items keep their sampler types unless the types written
  // hold one only.
  choice.target = request.processKind == 1 ? ResolveCopyTarget(ctx, l.imageType, l.pair)
                                            : ResolveTargetChoice(ctx, l.imageType, request.targetSamplerType, l.pair);
  // Stores the line on the silent path as well, so a default taken without a menu also becomes the
  // remembered one.
  if (request.remember) menu.Remember(l);
  return current;
}

} // namespace qorv
