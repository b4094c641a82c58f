/*
 * Builds the names a translation gives its target: bank names, preset-based names and file names,
 * from the source's names, the user's naming preferences and the limits of the target type. Each
 * builder picks a source text, falls back to a default when that is blank, cuts it to leave room
 * for numbers or marks, joins the parts and then makes the result acceptable to the sampler or the
 * file system. Cutting comes before joining, so that a suffix survives a long name. With example 1
 * the same paths return placeholder patterns such as "<source file name>", which are neither cut
 * nor cleaned.
 */
#include "internal/target_names.h"

#include <algorithm>
#include <vector>

#include "base/format.h"
#include "catalogue/name_patterns.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sound_assignment.h"
#include "catalogue/text_utils.h"
#include "internal/numbered_names.h"
#include "internal/target_type_rules.h"
#include "media/address_scheme.h"
#include "prefs/name_chars.h"
#include "prefs/naming_prefs.h"

namespace qorv {

namespace {

// Longest file name text built here, suffix included.
constexpr std::size_t kTextMax = 260;

std::string TrimEnd(CallContext& ctx, const std::string& text) { return StripCharacter(ctx, text, ' ', 1); }

// The separator before a sequence number: 1 '#', 2 blank, 3 none, other '_'.
std::string SuffixSeparator(int style) {
  switch (style) {
  case 1: return "#";
  case 2: return " ";
  case 3: return "";
  default: return "_";
  }
}

// A negative number means no sequence and gives an empty suffix. Number 7 gives "#7" in style 1,
// "7" in style 3 and "_7" in style 0.
std::string SequenceSuffix(int style, std::int32_t number) {
  if (number < 0) return std::string();
  return SuffixSeparator(style) + std::to_string(number);
}

// The sampler's short name in capitals without punctuation ("EMAXII").
std::string ShortTypeName(CallContext& ctx, SamplerType samplerType) {
  if (samplerType == kSamplerConstruction) return "QORV";
  std::string name;
  const ResultRecord named = GetSamplerTypeName(ctx, samplerType, {.wording = {.caseMode = kAllCapitals}}, nullptr,
                                                &name, nullptr);
  // A failed lookup yields an empty text instead of an error, so a name composed with it just
  // lacks that part.
  return named.ok() ? name : std::string();
}

// Rule sets 0 and 2 pass through and any other value is treated as 1.
int FollowOf(int ruleSet) { return ruleSet == 0 || ruleSet == 2 ? ruleSet : 1; }

// A name made safe for the sampler (a name on it) or as a file name;
// examples stay as they are.
std::string SafeTargetName(CallContext& ctx, const TargetPresetNameRequest& req, const std::string& text) {
  // The angle brackets of the placeholders have to reach the caller unchanged.
  if (req.example == 1) return text;
  return req.nameKind == 0 ? MakeSamplerSafeName(ctx, text, req.targetSamplerType)
                           : MakeSafeFileNameEx(ctx, 0, 1, text);
}

// The name after the bank: its text cut to leave room for the sequence
// suffix of a bank in several parts and for the Emulator III's position-16 mark.
void ComposeBankMethodName(CallContext& ctx, const TargetPresetNameRequest& req, const std::string& bankText,
                           std::size_t width, std::string& outName, std::string& outHead, std::int32_t& room,
                           int& added) {
  std::size_t suffixRoom = 0;
  // Room is reserved for the digits of the bank count, not of this bank's number, so all parts of
  // a set share the same head. With 12 banks and a separator 3 places are kept, also for bank 3.
  // Style 2 has no separator and needs one place less.
  if (req.bankCount > 1) suffixRoom = std::to_string(req.bankCount).size() + (req.bankSuffixStyle == 2 ? 0 : 1);
  std::string mark;
  const BankNameMark markRule = TargetTypeRulesOf(req.targetSamplerType).bankNameMark;
  if (req.nameKind == 0 && markRule != BankNameMark::kNone) {
    // A name that fills the whole width and ends in X would put its own X in the mark's position.
    const bool endsInX = req.example != 1 && bankText.size() == width && !bankText.empty() && bankText.back() == 'X';
    const bool alwaysX = markRule == BankNameMark::kX;
    // Rule 1 puts a blank over such an accidental X and rule 2 keeps an X there, while types with
    // the kX rule get an X under both. Any other rule value adds no mark.
    if (req.position16Rule == 1) mark = alwaysX ? "X" : endsInX ? " " : "";
    else if (req.position16Rule == 2) mark = alwaysX || endsInX ? "X" : "";
  }
  // The sizes are unsigned, so the comparison guards against wrapping to a huge width. Width 16
  // with 3 places for the suffix and 1 for the mark leaves 12.
  const std::size_t headWidth = width > suffixRoom + mark.size() ? width - suffixRoom - mark.size() : 0;
  outHead = req.example == 1 ? bankText : CutText(bankText, headWidth);
  room = static_cast<std::int32_t>(headWidth);
  outName = outHead;
  if (suffixRoom > 0) {
    added = 1;
    // Bank suffix styles are numbered one lower than those of SuffixSeparator: 0 is '#', 1 a
    // blank, 2 none and 3 '_'.
    const std::string separator = SuffixSeparator(req.bankSuffixStyle + 1);
    const std::string sequence = req.example == 1 ? "<bank seq no>" : std::to_string(req.bankSequence);
    const std::string open = req.example == 1 ? "[" : "", close = req.example == 1 ? "]" : "";
    outName = outHead + open + separator + sequence + close;
  }
  if (!mark.empty()) {
    // Pads or cuts to one place short of the width, so that the mark lands in the last position:
    // "BASS" at width 16 gets 12 characters of padding less one, 11 blanks, and then the mark.
    if (req.example != 1) outName.resize(width > 0 ? width - 1 : 0, ' ');
    outName += mark;
  }
  outName = SafeTargetName(ctx, req, outName);
  outHead = SafeTargetName(ctx, req, outHead);
}

} // namespace

// Name kind 0 is a name on the sampler, 1 a file name with rules and 2 the source name unchanged.
// A rule picks an inclusive range of characters, which is then removed or replaced, and the rules
// run one after the other on the text left by the one before.
void ApplyFileNameRule(CallContext& ctx, int nameKind, int example, int ruleSet, SamplerType samplerType,
                       const std::string& sourceBaseName, std::string* out) {
  const std::size_t width = nameKind == 0 ? 32 : kTextMax;
  const int follow = FollowOf(ruleSet);
  std::string result;
  // Kind 2 returns before any rule or cut, so the caller has to limit its length.
  if (nameKind == 2) {
    result = example == 1 ? "<source file name>" : sourceBaseName;
    if (out != nullptr) *out = result;
    return;
  }
  const bool rulesOn = AccessNamingRuleOption(ctx, 2, follow, 0, samplerType, 0, nullptr) == 1;
  struct Rule {
    int index; // 0 leading, 1 trailing
    int action;
    int method; // leading: 0 count, 1 pattern; trailing: 0 count, 1 position, 2 pattern
  };
  std::vector<Rule> rules;
  if (rulesOn) {
    for (int index = 0; index < 2; ++index) {
      // For each rule, option 7 or 8 switches it on, 4 or 5 gives the action and 1 or 2 the
      // method.
      if (AccessNamingRuleOption(ctx, 2, follow, 7 + index, samplerType, 0, nullptr) != 1) continue;
      rules.push_back({index, AccessNamingRuleOption(ctx, 2, follow, 4 + index, samplerType, 0, nullptr),
                       AccessNamingRuleOption(ctx, 2, follow, 1 + index, samplerType, 0, nullptr)});
    }
    // Option 6 makes the trailing rule run first. The order matters because a count or position is
    // measured on the text the first rule left.
    if (rules.size() == 2 && AccessNamingRuleOption(ctx, 2, follow, 6, samplerType, 0, nullptr) == 1)
      std::swap(rules[0], rules[1]);
  }
  if (example == 1) {
    if (rules.size() == 2)
      result = "<(rule)source file name(rule)>";
    else if (rules.size() == 1)
      result = rules[0].index == 0 ? "<(rule)source file name>" : "<source file name(rule)>";
    else
      result = "<source file name>";
    if (out != nullptr) *out = result;
    return;
  }
  // With rules the full text is kept until they have run, since a cut here would move the end that
  // a trailing rule works from. The final cut comes after the loop.
  result = rules.empty() ? CutText(sourceBaseName, width) : sourceBaseName;
  for (const Rule& rule : rules) {
    // An earlier rule may have removed everything, and there is nothing left to match.
    if (result.empty()) break;
    const int length = static_cast<int>(result.size());
    int first = -1, last = -1;
    if (rule.index == 0 && rule.method == 0) {
      const int m = AccessNameLengthPref(ctx, 2, follow, 0, samplerType, 0, nullptr);
      // A count of 3 on "01_BASS" selects 0 to 2 and leaves "BASS" when the action removes. A
      // count of 0 gives last -1, which the range check below skips.
      first = 0;
      last = std::min(m, length) - 1;
    } else if (rule.index == 1 && rule.method == 0) {
      const int n = AccessNameLengthPref(ctx, 2, follow, 1, samplerType, 0, nullptr);
      // A count of 2 on six characters selects 4 to 5. A count above the length takes the whole
      // text, and 0 puts first at the length, which is skipped.
      first = std::max(0, length - n);
      last = length - 1;
    } else if (rule.index == 1 && rule.method == 1) {
      const int p = AccessNameLengthPref(ctx, 2, follow, 2, samplerType, 0, nullptr);
      // The position counts from 1: position 5 selects everything from the fifth character on. A
      // shorter name is left as it is.
      if (length >= p) {
        first = p - 1;
        last = length - 1;
      }
    } else {
      std::string pattern;
      AccessNamePatternPref(ctx, 2, follow, rule.index, samplerType, pattern, nullptr);
      NamePatternHit hit;
      const int direction = rule.index == 0 ? kPatternDirectionLeading : kPatternDirectionTrailing;
      if (FindNamePatternRegion(ctx, direction, pattern.c_str(), result, hit) == 1 && hit.region[0] >= 0 &&
          hit.region[1] >= 0) {
        first = hit.region[0];
        last = hit.region[1];
      }
    }
    // No match, an empty range or one that starts past the end leaves the name unchanged.
    if (first < 0 || last < first || first >= length) continue;
    std::string replacement;
    // Action 1 puts the stored replacement text in the range. Other actions leave the replacement
    // empty, which deletes the range.
    if (rule.action == 1) AccessNamePatternPref(ctx, 2, follow, 2 + rule.index, samplerType, replacement, nullptr);
    // The range includes its last character, so the tail starts one after it. The limit to the
    // length keeps substr from throwing when a pattern's range reaches past the end.
    result = result.substr(0, static_cast<std::size_t>(first)) + replacement +
             result.substr(static_cast<std::size_t>(std::min(last + 1, length)));
  }
  result = CutText(result, width);
  // Rules can use up the whole name, and the default name of the type takes its place.
  if (result.empty()) {
    std::string display, file;
    GetDefaultObjectNames(ctx, samplerType, &display, &file);
    result = nameKind == 0 ? display : file;
  }
  if (nameKind == 0) result = TrimEnd(ctx, result);
  if (out != nullptr) *out = result;
}

// Chooses the source of the bank name and of the file name separately, so one may follow the
// source bank while the other follows the source file. Both outputs are filled even when the
// location's kind can't be read.
ResultRecord MakeTargetFileName(CallContext& ctx, int example, int ruleSet, int nameSourceOverride, SamplerType samplerType,
                                LocationRecord source, const TargetFileSequence& sequence,
                                const std::string* sourceBankName, std::string* bankName, std::string* fileName) {
  const std::int32_t fileSequence = sequence.number;
  const int fileSequenceFlag = sequence.flag;
  std::string display, file;
  GetDefaultObjectNames(ctx, samplerType, &display, &file);
  const int follow = FollowOf(ruleSet);
  const std::string suffix = SequenceSuffix(sequence.suffixStyle, fileSequence);
  const int nameSource = AccessNamingRuleSource(ctx, 2, follow, samplerType, 0, nullptr, nullptr);
  const int withoutRules = AccessNamingRuleFlagC(ctx, 2, follow, samplerType, 0, nullptr);
  int kind = 0;
  ResultRecord r = GetLocationObjectKind(ctx, source, &kind);
  if (!r.ok()) {
    if (bankName != nullptr) *bankName = display;
    if (fileName != nullptr) *fileName = display;
    return r;
  }
  const bool disk = kind == 2 || kind == 3 || kind == 4;
  // The bank name comes from the source file when override 2 asks for it, or when the preference
  // is not 0 and the source is no disk. Otherwise the source's bank name is used.
  const bool fromFile = !((nameSource == 0 || disk) && nameSourceOverride != 2);
  int fileRule = 0;
  // 0 takes the bank name, while 1 and 2 are handed to ApplyFileNameRule as its name kind: with
  // rules or unchanged.
  if (withoutRules == 0)
    fileRule = fromFile ? 1 : 0;
  else
    fileRule = disk ? 0 : 2;
  std::string bankText = sourceBankName != nullptr ? TrimEnd(ctx, *sourceBankName) : std::string();
  if (bankText.empty()) bankText = display;
  FileNameRecord parts;
  BuildFileNameRecord(ctx, source, &parts);
  std::string base = parts.baseName.empty() ? file : parts.baseName;
  // Flag 0 numbers each file name, flag 1 only those made from the bank name, and other flags
  // none. A negative number also means no suffix.
  const bool useSuffix =
      example != 1 && fileSequence >= 0 && ((fileRule == 0 && fileSequenceFlag == 1) || fileSequenceFlag == 0);

  std::string bank;
  if (fromFile)
    ApplyFileNameRule(ctx, 0, example, ruleSet, samplerType, base, &bank);
  else
    bank = example == 1 ? "<source bank name>" : bankText;
  if (example != 1) bank = TrimEnd(ctx, CutText(bank, 32));

  std::string target;
  if (fileRule == 0)
    target = example == 1 ? "<source bank name>" : bankText;
  else
    ApplyFileNameRule(ctx, fileRule, example, ruleSet, samplerType, base, &target);
  if (example != 1) {
    const std::string used = useSuffix ? suffix : std::string();
    // The name gives way to the suffix: "_12" leaves 257 characters for it. Trimming before the
    // join keeps blanks from standing in front of the number.
    target = TrimEnd(ctx, CutText(target, kTextMax - used.size())) + used;
    target = MakeSafeFileNameEx(ctx, 0, 1, target);
  }
  if (bankName != nullptr) *bankName = bank;
  if (fileName != nullptr) *fileName = target;
  return r;
}

// The tens digit of the rule code chooses the bank prefix: 0 none, 2 joined with '_', others with
// a blank. Code 23 thus gives bank, '_' and base name; the units digit is read by
// MakeTargetPresetName. Without a source bank name the base stands alone.
void MakeTargetBankName(CallContext& ctx, int example, int ruleCode, const std::string* sourceBankName,
                        const std::string* baseName, std::string* out) {
  if (baseName == nullptr || out == nullptr) return;
  const int prefixKind = ruleCode / 10;
  std::string name;
  if (prefixKind == 0 || sourceBankName == nullptr) {
    name = *baseName;
  } else {
    const std::string prefix = example == 1 ? "<source bank name>" : TrimEnd(ctx, CutText(*sourceBankName, 32));
    // One place of the 260 is kept for the separator: a prefix of 32 leaves 227 for the base, and
    // 32 + 1 + 227 is 260.
    const std::string base = CutText(*baseName, 259 - std::min<std::size_t>(prefix.size(), 259));
    name = prefix + (prefixKind == 2 ? "_" : " ") + base;
  }
  if (example != 1) name = MakeSafeFileNameEx(ctx, 0, 1, name);
  *out = name;
}

// Settles one of four methods first, then the fallback texts, and composes last. The preset method
// may still hand over to the bank method, so the order of the blocks below matters.
ResultRecord MakeTargetPresetName(CallContext& ctx, const TargetPresetNameRequest& request,
                                  const TargetPresetNameOutputs& outputs) {
  // A working copy: the steps below settle some of its values.
  TargetPresetNameRequest req = request;
  std::string display;
  GetDefaultObjectNames(ctx, req.targetSamplerType, &display, nullptr);
  // Gives each requested output a defined value before returning the error, so callers can show
  // the default name.
  auto fail = [&](const ResultRecord& r) {
    if (outputs.name != nullptr) *outputs.name = display;
    if (outputs.head != nullptr) *outputs.head = display;
    if (outputs.maxLength != nullptr) *outputs.maxLength = 0;
    if (outputs.headRoom != nullptr) *outputs.headRoom = 0;
    if (outputs.suffixAdded != nullptr) *outputs.suffixAdded = 0;
    return r;
  };
  // Half 3 is kept for examples, where it shows as "H"; a real name gets no letter for it.
  if (req.emuIHalf == 3 && req.example != 1) req.emuIHalf = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, req.targetSamplerType, -1, &info);
  if (!r.ok()) return fail(r);
  NamingRuleState naming;
  r = GetNamingRuleState(ctx, req.targetSamplerType, req.targetImageType, 0, 0, naming);
  if (!r.ok()) return fail(r);
  const int namingMode = naming.namingMode;
  const bool borrow = info.NamingMark2 == 1 && req.useCurrentPreset == 1;
  enum class Method { Preset, Bank, CurrentPreset, SourceFile };
  bool currentPreset = false, sourceFile = false;
  // For a name on the sampler, naming mode 2 takes the current preset in any case and mode 1 only
  // when the type allows it and the caller asked for it.
  if (req.nameKind == 0) currentPreset = (namingMode == 1 && borrow) || namingMode == 2;
  else if (req.nameKind == 2) sourceFile = true;
  else
    currentPreset = borrow;
  // A type that states no bank name length gets 16.
  const std::int32_t length =
      req.nameKind == 0 ? (info.BankNameLength > 0 ? info.BankNameLength : 16) : static_cast<std::int32_t>(kTextMax);
  const std::size_t width = static_cast<std::size_t>(length);
  Method method = Method::Bank;
  // Preset-based names are used for types that hold a single preset. A rule code of 0, also when
  // forced by the SP-12 key mapping, selects the bank name instead.
  if (info.MaxPresets == 1 && req.sourceKind != 2) {
    if (IsSp12KeyMappingUsed(ctx, req.sourceKind, req.targetSamplerType) == 1) req.ruleCode = 0;
    method = req.ruleCode != 0 ? Method::Preset : Method::Bank;
  }
  // These two override the choice above, so they have to come after it.
  if (currentPreset) method = Method::CurrentPreset;
  if (sourceFile) method = Method::SourceFile;

  std::string presetText = req.sourcePresetName != nullptr ? TrimEnd(ctx, *req.sourcePresetName) : std::string();
  if (presetText.empty()) presetText = display;
  std::string bankText;
  if (req.sourceBankName != nullptr)
    bankText = method == Method::SourceFile ? *req.sourceBankName : TrimEnd(ctx, *req.sourceBankName);
  // A blank bank name is replaced by one that tells the direction, such as "WAV2EMAXII" for source
  // kind 2.
  if (bankText.empty()) {
    if (req.sourceKind == 1)
      bankText = ShortTypeName(ctx, kSamplerConstruction) + "2" + ShortTypeName(ctx, req.targetSamplerType);
    else if (req.sourceKind == 2) bankText = "WAV2" + ShortTypeName(ctx, req.targetSamplerType);
    else
      bankText = display;
  }
  const bool fileKind = req.nameKind == 1 || req.nameKind == 2;
  // Flag 1 numbers only name kind 1, while flag 0 numbers both file kinds.
  const std::string fileSuffix =
      req.example != 1 && fileKind && (req.fileSequenceFlag == 0 || (req.nameKind == 1 && req.fileSequenceFlag == 1))
          ? SequenceSuffix(req.fileSuffixStyle, req.fileSequence)
          : std::string();
  std::string outName, outHead;
  std::int32_t room = 0;
  int added = 0;
  if (method == Method::Preset) {
    // This method keeps to 16 characters even for a file name, where the width is 260.
    const std::size_t w = std::min<std::size_t>(width, 16);
    const std::string half = req.emuIHalf == 1 ? "L" : req.emuIHalf == 2 ? "U" : req.emuIHalf == 3 ? "H" : "";
    int units = req.ruleCode % 10;
    // Without a preset number or half letter the forms that show a number make no sense, so the
    // plain preset name is used.
    if (half.empty() && req.sourcePresetNumber == -1 && units > 1) units = 1;
    std::string number;
    // One-digit numbers get a leading zero: 7 becomes "07" and 12 stays "12".
    const std::string digits = req.sourcePresetNumber >= 0 && req.sourcePresetNumber < 10
                                   ? "0" + std::to_string(req.sourcePresetNumber)
                                   : std::to_string(req.sourcePresetNumber);
    std::string presetName = presetText;
    if (units >= 2 && units <= 6) {
      number = req.example == 1 ? "P<source preset no>" : "P" + digits;
    } else if (units >= 7 && units <= 9) {
      if (req.sourcePresetNumber == -1 && req.example != 1) {
        number = " ";
      } else {
        number = req.example == 1 ? " of P<source preset no>" : " of P" + digits;
        // The number stands in for the name here, giving "Lower of P07"; without a number the name
        // stays and follows a blank.
        presetName.clear();
      }
    }
    // Stops at 0, since an unsigned difference would wrap and allow any length.
    auto fit = [&](std::size_t minus) { return w > minus ? w - minus : 0; };
    if (req.example == 1) {
      presetName = units >= 7 && units <= 9 ? presetName : "<source preset name>";
    } else if (units == 0 || units == 1 || units == 4) {
      presetName = CutText(presetName, fit(half.size()));
    } else if (units == 7 || units == 8) {
      presetName = CutText(presetName, fit(number.size() + 5));
    } else if (units == 9) {
      presetName = CutText(presetName, fit(number.size() + 11));
    } else {
      // Leaves room for number, separator and half letter: with "P07" and "L" 11 of the 16
      // characters remain for the name, as in "P07L " plus 11.
      presetName = CutText(presetName, fit(number.size() + 1 + half.size()));
    }
    std::string form;
    switch (units) {
    case 1: form = presetName + half; break;
    case 2: form = number + half + " " + presetName; break;
    case 3: form = presetName + " " + number + half; break;
    case 4: form = number + half; break;
    case 5: form = presetName + "_" + number + half; break;
    case 6: form = number + half + "_" + presetName; break;
    case 7: form = "Lower" + number + presetName; break;
    case 8: form = "Upper" + number + presetName; break;
    case 9: form = "LowerUpper" + number + presetName; break;
    // Units digit 0 has no preset form, as with rule code 20. The change of method skips the block
    // below and lets the bank method further down compose the name.
    default: method = Method::Bank; break;
    }
    if (method == Method::Preset) {
      room = static_cast<std::int32_t>(w);
      if (req.nameKind == 0) {
        const std::string sampled = req.example == 1 ? form : MakeSamplerSafeName(ctx, form, req.targetSamplerType);
        outHead = sampled;
        if (req.example == 1) {
          outName = sampled;
        } else {
          // The head keeps the composed form, while the name also passes through the numbering
          // step with the preset's number and its original text.
          MakeNumberedNameRecord(ctx, req.sourcePresetNumber, &presetText, &sampled, &outName);
        }
      } else {
        // A file name can get the bank name as prefix, by the tens digit of the same rule code.
        MakeTargetBankName(ctx, req.example, req.ruleCode, &bankText, &form, &outName);
        outHead = outName;
      }
    }
  }
  if (method == Method::Bank) {
    ComposeBankMethodName(ctx, req, bankText, width, outName, outHead, room, added);
  } else if (method == Method::CurrentPreset) {
    // The text comes from the caller's preset name; the target itself is not read here.
    outName = req.example == 1 ? "<target current preset name>" : SafeTargetName(ctx, req, CutText(presetText, width));
    outHead = outName;
    room = length;
  } else if (method == Method::SourceFile) {
    if (req.example == 1) outName = "<source file name>";
    else
      outName = req.nameKind == 0 ? MakeSamplerSafeName(ctx, CutText(bankText, width), req.targetSamplerType)
                                  : MakeSafeFileName(ctx, 0, CutText(bankText, width));
    outHead = outName;
    room = length;
  }
  if (fileKind && req.example != 1) {
    // Cut again by the length of the suffix, so the number survives a name of full length: "_3"
    // leaves 258 characters. The head then equals the name, suffix included.
    outName = MakeSafeFileNameEx(ctx, 0, 1, CutText(outName, kTextMax - fileSuffix.size()) + fileSuffix);
    outHead = outName;
  }
  if (outputs.name != nullptr) *outputs.name = outName;
  if (outputs.head != nullptr) *outputs.head = outHead;
  if (outputs.maxLength != nullptr) *outputs.maxLength = length;
  if (outputs.headRoom != nullptr) *outputs.headRoom = room;
  if (outputs.suffixAdded != nullptr) *outputs.suffixAdded = added;
  return r;
}

} // namespace qorv

namespace qorv {

// Origin tells where the name came from: 0 the bank, 1 a preset, 2 the fallback. Both outputs are
// reset first, so an early failure leaves an empty name and 0.
ResultRecord MakeTargetBaseName(CallContext& ctx, SamplerType targetSamplerType, int sourceKind, const InternalBank* bank,
                                std::string* baseName, int* origin) {
  if (baseName != nullptr) baseName->clear();
  if (origin != nullptr) *origin = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, targetSamplerType, -1, &info);
  if (!r.ok()) return r;
  std::string fallback;
  if (sourceKind == 0) {
    GetDefaultObjectNames(ctx, targetSamplerType, &fallback, nullptr);
  } else {
    std::string source, target;
    r = GetSamplerTypeName(ctx, sourceKind == 1 ? kSamplerConstruction : kSamplerWav,
                           {.wording = {.caseMode = kAllCapitals}}, nullptr, &source, nullptr);
    if (r.ok()) r = GetSamplerTypeName(ctx, targetSamplerType, {.wording = {.caseMode = kAllCapitals}}, nullptr,
                                       &target, nullptr);
    if (!r.ok()) return r;
    fallback = Format("%s2%s", source.c_str(), target.c_str());
  }
  // Without a bank this succeeds with an empty name and origin 0; the fallback is not used.
  if (bank == nullptr) return r;
  std::string name;
  int from = 0;
  // The trimmed text only serves to detect a blank name. The bank's own text is taken with its
  // blanks.
  if (!StripCharacter(ctx, bank->name, ' ', 1).empty()) {
    name = bank->name;
  } else {
    from = 2;
    if (info.NamingMark2 == 1 && !bank->presets.empty()) {
      const InternalPreset* current = nullptr;
      for (const PresetNode& node : bank->presets)
        if (node.preset && node.preset->number == bank->currentPreset && node.preset->status == kItemValid) {
          current = &*node.preset;
          break;
        }
      if (current != nullptr) {
        name = StripCharacter(ctx, current->name, ' ', 1);
        // A blank name on the valid current preset leads straight to the fallback, without a
        // search through the other presets.
        from = name.empty() ? 2 : 1;
      } else {
        // Reached only when the current number matches no valid preset; the first valid one with a
        // name that isn't blank is taken.
        for (const PresetNode& node : bank->presets)
          if (node.preset && node.preset->status == kItemValid &&
              !StripCharacter(ctx, node.preset->name, ' ', 1).empty()) {
            name = StripCharacter(ctx, node.preset->name, ' ', 1);
            from = 1;
            break;
          }
      }
    }
  }
  if (from == 2) name = fallback;
  // Applied to whichever source won, so the fallback is fitted to the type's name length too.
  if (info.BankNameLength > 0) name = FitTextToWidth(ctx, name, info.BankNameLength, 0, 0);
  if (baseName != nullptr) *baseName = name;
  if (origin != nullptr) *origin = from;
  return r;
}

} // namespace qorv
