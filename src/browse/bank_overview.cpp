/*
 * Turns the banks of one location into the lines of a list screen, in three layers.
 * BuildBankOverviewList finds the banks and has ComposeBankOverviewLine lay out a line for each,
 * which leaves the two count columns to ComposeBankCountColumns. A bank with an invalid status
 * still gets a line, so the screen's lines and its stored bank list keep the same order and
 * length, and other code can go from line i to bank i. A failed search leaves the screen
 * untouched.
 */
#include "browse/bank_overview.h"

#include <string>

#include "records/bank_record.h"
#include "base/format.h"
#include "diskops/bank_discovery.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_table_checks.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"

namespace qorv {

void ComposeBankCountColumns(CallContext& ctx, const BankHeader& bank, SamplerType samplerType, std::string* presets,
                             std::string* samples) {
  // Both fields must be 1: where the preference does not exist, the plain form with two counts is
  // used.
  const BankOverviewModeSetting mode = GetBankOverviewModePref(ctx, samplerType);
  const bool withSequences = mode.exists == 1 && mode.value == 1;
  if (withSequences) {
    // Three counts share two columns, so the label "#S:" closes the first column and its number
    // opens the second. With 64 presets, 120 samples and 5 sequences they read "#P: 64 #S:" and
    // "120#SQ: 5 ".
    const std::string p = bank.presetCount < 1000 ? Format(" %d", bank.presetCount) : Format("%d", bank.presetCount);
    *presets = "#P:" + LeftAligned(ctx, p, 4) + "#S:";
    // Samples have three places: 999 is still written out, 1000 and above become ">1K".
    const std::string s = bank.sampleCount < 1000 ? LeftAligned(ctx, Format("%d", bank.sampleCount), 3) : ">1K";
    const std::string sequences =
        bank.sequenceCount < 100 ? Format(" %d", bank.sequenceCount) : Format("%d", bank.sequenceCount);
    *samples = s + "#SQ:" + LeftAligned(ctx, sequences, 3);
  } else {
    *presets = Format("#Pres: %d", bank.presetCount);
    *samples = Format("#Samp: %d", bank.sampleCount);
  }
}

ResultRecord ComposeBankOverviewLine(CallContext& ctx, const BankHeader& bank, ImageType imageType, int number,
                                     std::int32_t ownerType, ScreenLine* line) {
  ResultRecord r = InitResultRecord();
  InitScreenLine(*line);
  line->number = number;
  line->lineNumber = number;
  line->ownerType = ownerType;
  line->selected = 0;
  const std::string bankNumber = FormatZeroPaddedNumber(ctx, bank.bankNumber, 2);
  // An invalid bank is no error here: the result stays good, so the caller goes on with the next
  // bank.
  if (bank.status != kStatusValid) {
    line->text = Format("B%s (invalid bank)", bankNumber.c_str());
    line->columns[0] = "-CORRUPT-";
    line->columns[1] = Format("Error: %d", bank.status);
    return r;
  }
  line->text = FitTextToWidth(ctx, Format("B%s %s", bankNumber.c_str(), bank.name.c_str()), 20, 0, 0);
  const SamplerType samplerType{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  std::string family;
  r = GetSamplerTypeName(ctx, samplerType,
                         {.wantNames = kWithoutNames,
                          .wording = {.form = kLongName, .caseMode = kAllCapitals,
                                      .keepPunctuation = kKeepPunctuation}},
                         nullptr, &family, nullptr);
  if (!r.ok()) return r;
  family = FitTextToWidth(ctx, family, 10, 0, 0);
  line->columns[0] = family.size() < 10 ? " " + family : family;
  ComposeBankCountColumns(ctx, bank, samplerType, &line->columns[1], &line->columns[2]);
  // The size is a whole-number division, so 2047 shows as 1 Kb.
  line->columns[3] = ImageScreenTraitsOf(imageType).diskNumbered
                         ? Format("Disk: %d/%d", bank.diskNumber, bank.requiredDisks)
                         : Format("%d Kb", bank.bankSize / 1024);
  return r;
}

ResultRecord BuildBankOverviewList(CallContext& ctx, EventObject* screen, LocationRecord location,
                                   SamplerType samplerTypeFilter, std::span<const std::uint8_t> floppyData) {
  ResultRecord r = InitResultRecord();
  std::string prefix;
  if (samplerTypeFilter != kSamplerNone) {
    std::string name;
    int ok = 0;
    GetSamplerTypeNameUpper(ctx, samplerTypeFilter, 0, &name, &ok);
    if (ok == 1) prefix = name + " ";
  }
  BankList banks;
  int count = 0;
  // An Emulator III family screen keeps each bank's layout beside it, for
  // the bank's presets and samples to be loaded from there.
  Emu3Catalogue* view = screen->source.contexts ? screen->source.contexts->emu3Catalogue.get() : nullptr;
  EiiiBankLayoutList layouts;
  r = FindBanks(ctx, location, samplerTypeFilter, &banks, &count, floppyData, view != nullptr ? &layouts : nullptr);
  // Banks whose check is still to come are listed; the warning goes back.
  const ResultRecord warning = r.code == 4991 && r.severity == 'W' ? r : InitResultRecord();
  // Only the 4991 warning gets past this point; any other failure returns before the screen is
  // changed.
  if (!r.ok() && warning.ok()) return r;
  r = InitResultRecord();
  count = static_cast<int>(banks.size());
  if (count == 0) {
    SetResult(r, 125, 'E', Format("No %sbanks found.", prefix.c_str()));
    return r;
  }
  // The old lines go only once there are banks to replace them, so "No banks found" leaves them
  // standing.
  screen->lines.clear();
  for (int i = 0; i < count; ++i) {
    ScreenLine line;
    r = ComposeBankOverviewLine(ctx, banks[static_cast<std::size_t>(i)], location.imageType, i + 1, screen->type, &line);
    if (!r.ok()) return r;
    screen->lines.push_back(line);
    screen->lineCount = i + 1;
  }
  // Stored in the order the lines were made; selection code uses a line's index to pick its bank.
  screen->source.banks.Set(banks);
  if (view != nullptr) view->layouts = std::move(layouts);
  screen->columnCount = 4;
  return warning;
}

} // namespace qorv
