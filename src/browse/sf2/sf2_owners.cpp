/*
 * Finds out which SoundFont 2 item a screen's selection stands for and gathers the instruments or
 * samples that belong to it. FindSf2Selection looks up the screen, SelectedSf2Item turns its
 * marked line into an index, and that index is applied to the same item list the screen was filled
 * from. ShowSf2ItemDetails does this for instruments, CollectSf2SelectedSamples for samples, using
 * the former to identify a chosen instrument. At file level the bank is read from the selected
 * file; deeper down it comes from the context of a screen on the stack. The remaining helpers
 * provide contexts, names and texts for corrupt banks.
 */
#include "browse/sf2/sf2_owners.h"

#include <array>

#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "records/internal_bank.h"
#include "samplers/sf2/sf2_item_lists.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "samplers/sf2/sf2_sample_settings.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

// The order is fixed: entry i describes the outcome at kSf2OutPhdr + i, as DescribeSf2BankProblem
// reads them. An entry added or moved here needs the same change in the outcomes.
constexpr std::array<const char*, 9> kSf2ChunkProblems = {
    "There's a severe problem with the presets.",
    "There's a severe problem with the preset zones.",
    "There's a severe problem with the preset modulators.",
    "There's a severe problem with the preset generators.",
    "There's a severe problem with the instruments.",
    "There's a severe problem with the instrument zones.",
    "There's a severe problem with the instrument modulators.",
    "There's a severe problem with the instrument generators.",
    "There's a severe problem with the samples.",
};

// Points into the screen's own context without copying, so the pointer must not be used after that
// context or its bank has been replaced.
const Sf2Bank* BankOf(const EventObject& screen) {
  const Sf2FileContext* c = Sf2ContextOf(screen);
  return c == nullptr ? nullptr : &c->bank;
}

ResultRecord NoItemForSelection(const char* noun) {
  return MakeResult(kSf2OwnerLineNoItem,
                    Format(kSf2OwnerLineNoItemText, noun));
}

constexpr std::array<std::int32_t, 1> kPresetListOnly{kSf2PresetScreen};
constexpr std::array<std::int32_t, 1> kPresetZoneListOnly{kSf2PresetZoneScreen};
constexpr std::array<std::int32_t, 1> kInstrumentListOnly{kSf2InstrumentScreen};
// The type found among these sets the scope of the instrument lookup: a file gives 'B', a preset
// 'P' and a preset zone 'I'.
constexpr std::array<std::int32_t, 3> kInstrumentOwners{kSf2PresetScreen, kSf2PresetZoneScreen, kSf2FileScreen};
// The type found among these sets the scope of the sample lookup: a file gives 'B', an instrument
// 'I' and an instrument zone 'Z'.
constexpr std::array<std::int32_t, 3> kSampleOwners{kSf2InstrumentScreen, kSf2InstrumentZoneScreen, kSf2FileScreen};

} // namespace

Sf2FileContext* Sf2ContextOf(const EventObject& screen) {
  // Null when the screen has no context set or the set has no SoundFont 2 part, so callers have to
  // test it before they use the bank.
  return screen.source.contexts ? screen.source.contexts->sf2File.get() : nullptr;
}

Sf2FileContext& EnsureSf2Context(CallContext& ctx, EventObject& screen) {
  // The set has to exist before its SoundFont 2 part can be put in. What is already there is kept,
  // so repeated calls return the same context, which still belongs to the screen.
  if (!screen.source.contexts) screen.source.contexts = NewScreenContextSet(ctx);
  if (!screen.source.contexts->sf2File) screen.source.contexts->sf2File.Set(NewSf2FileContext(ctx));
  return *screen.source.contexts->sf2File;
}

ResultRecord GetSf2SamplerName(CallContext& ctx, int longName, std::string& out) {
  // Only a longName of 1 selects the long form; other values give the medium one.
  return GetSamplerTypeName(ctx, kSamplerSoundFont,
                            {.wording = {.form = longName == 1 ? kLongName : kMediumName, .caseMode = kAllCapitals,
                                         .keepPunctuation = kKeepPunctuation}},
                            nullptr, &out, nullptr);
}

std::string Sf2TitleName(CallContext& ctx, const std::string& bankName) {
  // The name is made printable first and then fitted to 30, so the width applies to the text that
  // is really shown.
  return FitTextToWidth(ctx, MakePrintableText(ctx, 1, 1, bankName), 30, 1, 0);
}

std::string DescribeSf2BankProblem(const Sf2Bank& bank, const std::string& fileText) {
  // Reports the first part whose outcome is not 99, in the order of the table, and leaves later
  // ones unnamed; the violation string carries those. If all nine are 99, the general sentence
  // about the file is used.
  for (std::size_t i = 0; i < kSf2ChunkProblems.size(); ++i)
    if (bank.outcomes[kSf2OutPhdr + i] != 99) return kSf2ChunkProblems[i];
  return Format("There's a severe problem in the %s file.", fileText.c_str());
}

std::string FormatSf2ViolationString(const Sf2Bank& bank) {
  std::string text = "[";
  // Joins the outcomes with colons and closes the bracket after the last one: outcomes of 99, 0
  // and 99 would read "[99:0:99]".
  for (int i = kSf2OutHeader; i < kSf2OutcomeCount; ++i) {
    text += Format("%d", bank.outcomes[static_cast<std::size_t>(i)]);
    text += i + 1 < kSf2OutcomeCount ? ":" : "]";
  }
  return text;
}

ResultRecord Sf2CorruptBankResult(std::int32_t code, const Sf2Bank& bank, const std::string& fileText) {
  return MakeResult(code, 'E',
                    Format("The %s file is corrupt, no details can be shown. %s Violation string is %s.",
                           fileText.c_str(), DescribeSf2BankProblem(bank, fileText).c_str(),
                           FormatSf2ViolationString(bank).c_str()));
}

// Gives the zero-based position of the first selected line, or -1. The search ends at the shorter
// of the lines and the items, so the result can be used as an index without a further range check:
// with 5 lines, 3 items and the fourth line selected it is -1. It is right only while lines and
// items have the same order.
int SelectedSf2Item(const EventObject& screen, std::size_t count) {
  for (std::size_t i = 0; i < screen.lines.size() && i < count; ++i)
    if (screen.lines[i].selected == 1) return static_cast<int>(i);
  return -1;
}

EventObject* FindSf2Selection(CallContext& ctx, EventObject* from, std::span<const std::int32_t> wanted, int subcode,
                              int show, ResultRecord* failure) {
  int count = 0, status = 0;
  ResultRecord r = InitResultRecord();
  // At most one line may be selected. A missing list or a missing selection is reported as fatal,
  // too many selected lines as an ordinary error.
  EventObject* found = CheckItemSelection(ctx, from,
                                          {.subcode = subcode,
                                           .wantedTypes = wanted,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportError,
                                           .maxSelected = 1,
                                           .showFlag = show},
                                          &count, &status, &r);
  if (failure != nullptr) *failure = r;
  if (status != 1 || found == nullptr) {
    // Callers return the failure as it is when they get null. If the check itself left an ok
    // record, it is replaced here, or they would take a missing screen for success.
    if (failure != nullptr && failure->ok())
      *failure = MakeResult(kNoListFound, 'F', Format("No list found. Subcode %d. QORV can not continue.", subcode));
    return nullptr;
  }
  return found;
}

ResultRecord GetSf2ScreenNoun(CallContext& ctx, EventObject* screen, std::string& noun, std::string* objectText) {
  std::string sampler;
  const ResultRecord r = DescribeEventType(ctx, screen, screen->type, {.samplerCaseMode = 1},
                                          {.noun = &noun, .samplerName = &sampler});
  if (!r.ok()) return r;
  if (objectText != nullptr) {
    // The object text falls back on the general sampler name when the screen type gives none. If
    // that fails as well, the noun stands alone and the result stays ok, because only the wording
    // suffers.
    if (sampler.empty() && !GetSf2SamplerName(ctx, 1, sampler).ok()) sampler.clear();
    *objectText = noun.empty() ? sampler : sampler.empty() ? noun : sampler + " " + noun;
  }
  return r;
}

ResultRecord ReadSelectedSf2Bank(CallContext& ctx, const EventObject& overview, Sf2Bank& bank) {
  // The bank is set up before anything can fail, so the caller never gets back what it held before
  // the call.
  bank = NewSf2Bank(ctx);
  const Sf2FileContext* c = Sf2ContextOf(overview);
  // The files of the context run parallel to the lines of the overview. Without a context the
  // index is -1, which is reported just like a missing selection.
  const int at = c == nullptr ? -1 : SelectedSf2Item(overview, c->files.size());
  if (at < 0) return NoItemForSelection("file");
  const ResultRecord r = ParseSf2Pdta(ctx, c->files[static_cast<std::size_t>(at)].header, bank);
  // A failed parse may leave a partly filled bank, which is freed here. An ok result only says
  // that the parse ran: callers still test the kSf2OutBank outcome for a corrupt bank.
  if (!r.ok()) FreeSf2Bank(ctx, bank);
  return r;
}

// Fills the list with the instruments of the selected file, preset or preset zone, and found with
// the owner's number and the level. The path ends in one call of GetSf2InstrumentList; what comes
// before only settles its bank, number and scope.
ResultRecord ShowSf2ItemDetails(CallContext& ctx, EventObject* start, Sf2InstrumentList& list,
                                Sf2InstrumentListOwner& found) {
  list.clear();
  found.count = 0;
  found.second = 0;
  ResultRecord r = InitResultRecord();
  EventObject* parent = FindSf2Selection(ctx, start, kInstrumentOwners, 839, 0, &r);
  if (parent == nullptr) return r;
  std::string noun, objectText;
  if (!(r = GetSf2ScreenNoun(ctx, parent, noun, &objectText)).ok()) return r;
  // These starting values are already the ones for a whole file, so the file branch sets nothing
  // but the bank.
  int number = 0;
  char scope = 'B';
  const Sf2Bank* bank = nullptr;
  Sf2Bank own;
  if (parent->type == kSf2FileScreen) {
    if (!(r = ReadSelectedSf2Bank(ctx, *parent, own)).ok()) return r;
    if (own.outcomes[kSf2OutBank] == 0) return Sf2CorruptBankResult(1425, own, objectText);
    bank = &own;
  } else {
    EventObject* presets = parent;
    if (parent->type == kSf2PresetZoneScreen) {
      // A zone is found through its preset, so the preset list is searched for from the zone
      // screen on, and both selections are needed.
      presets = FindSf2Selection(ctx, parent, kPresetListOnly, 840, 0, &r);
      if (presets == nullptr) return r;
    }
    std::string presetNoun;
    if (!(r = GetSf2ScreenNoun(ctx, presets, presetNoun, nullptr)).ok()) return r;
    const Sf2Bank* presetBank = BankOf(*presets);
    const int at = presetBank == nullptr ? -1 : SelectedSf2Item(*presets, presetBank->presets.size());
    if (at < 0) return NoItemForSelection("preset");
    const Sf2Preset& preset = presetBank->presets[static_cast<std::size_t>(at)];
    // Only the file's content is damaged: the list stays.
    if (preset.status != 99)
      return MakeResult(kSf2SelectedItemCorrupt,
                        Format(kSf2SelectedItemCorruptText,
                               presetNoun.c_str(), presetNoun.c_str()));
    // Set for a preset here and overwritten further down when a single zone is selected.
    number = preset.number;
    scope = 'P';
    bank = presetBank;
    if (parent->type == kSf2PresetZoneScreen) {
      EventObject* zonesScreen = FindSf2Selection(ctx, start, kPresetZoneListOnly, 843, 0, &r);
      if (zonesScreen == nullptr) return r;
      std::string zoneNoun;
      if (!(r = GetSf2ScreenNoun(ctx, zonesScreen, zoneNoun, nullptr)).ok()) return r;
      const Sf2Bank* zoneBank = BankOf(*zonesScreen);
      if (zoneBank == nullptr) return NoItemForSelection("preset zone");
      Sf2ZoneList zones;
      int zoneCount = 0;
      // The zone list is rebuilt from the preset's number, because the screen holds lines and not
      // zones. The selected position is used only if the count still equals the line count of the
      // screen.
      if (!(r = GetSf2ZoneList(ctx, zones, &zoneCount, preset.number, *zoneBank, 'P', 0)).ok()) return r;
      if (static_cast<int>(zones.size()) != zonesScreen->lineCount)
        return MakeResult(kSf2LineCountMismatch,
                          Format(kSf2LineCountMismatchText,
                                 zoneNoun.c_str()));
      const int z = SelectedSf2Item(*zonesScreen, zones.size());
      if (z < 0) return NoItemForSelection("preset zone");
      const Sf2Zone& zone = zones[static_cast<std::size_t>(z)];
      if (zone.status != 99)
        return MakeResult(844, 'E',
                          Format("The selected %s is corrupt. It is not possible to get details of this %s.",
                                 zoneNoun.c_str(), zoneNoun.c_str()));
      number = zone.number;
      // Scope 'I' stands for one preset zone here, since 'P' already means the whole preset.
      // ListSf2Instruments depends on this when it picks the screen the list came from.
      scope = 'I';
      bank = zoneBank;
    }
  }
  found.owner = number;
  found.level = scope;
  r = GetSf2InstrumentList(ctx, list, &found.count, *bank, number, scope, -1);
  // The count follows the list actually delivered, whatever number the lookup reported.
  if (r.ok()) found.count = static_cast<int>(list.size());
  return r;
}

// Fills the list with the samples of the selected file, instrument or instrument zone. Each sample
// also gets the preset, instrument and zone it was reached through, and for a single zone the
// method checks what that zone leaves of it.
ResultRecord CollectSf2SelectedSamples(CallContext& ctx, EventObject* start, Sf2SampleList& list,
                                       Sf2SampleListOwner& found) {
  list.clear();
  found.count = 0;
  found.zoneValue = 0;
  ResultRecord r = InitResultRecord();
  // A preset list above the instruments names the preset they are seen through.
  int preset = -1;
  {
    int found = 0, status = 0;
    // A missing preset list is not reported, as it is a normal way to get here. A preset list
    // without a selection, or with more than one, does end the search.
    EventObject* presets = CheckItemSelection(ctx, start,
                                              {.subcode = 1740,
                                               .wantedTypes = kPresetListOnly,
                                               .noListMode = kReportNone,
                                               .noneSelectedMode = kReportFatal,
                                               .tooManyMode = kReportError,
                                               .maxSelected = 1,
                                               .showFlag = 1},
                                              &found, &status, &r);
    if (status != 1) return r;
    if (presets != nullptr) {
      const Sf2Bank* b = BankOf(*presets);
      const int at = b == nullptr ? -1 : SelectedSf2Item(*presets, b->presets.size());
      if (at >= 0) preset = b->presets[static_cast<std::size_t>(at)].number;
    }
  }
  EventObject* owner = FindSf2Selection(ctx, start, kSampleOwners, 853, 0, &r);
  if (owner == nullptr) return r;
  std::string noun, objectText;
  if (!(r = GetSf2ScreenNoun(ctx, owner, noun, &objectText)).ok()) return r;
  int number = 0, instrument = -1, zone = -1;
  char scope = 'B';
  Sf2Bank own;
  const Sf2Bank* bank = &own;
  if (owner->type == kSf2FileScreen) {
    if (!(r = ReadSelectedSf2Bank(ctx, *owner, own)).ok()) return r;
    if (own.outcomes[kSf2OutBank] == 0) return Sf2CorruptBankResult(1424, own, objectText);
  } else {
    EventObject* instruments = owner;
    if (owner->type == kSf2InstrumentZoneScreen) {
      // For a zone the instrument list is searched for from the zone screen on; for an instrument
      // the owner is that list already.
      instruments = FindSf2Selection(ctx, owner, kInstrumentListOnly, 854, 0, &r);
      if (instruments == nullptr) return r;
    }
    std::string instrumentNoun, instrumentText;
    if (!(r = GetSf2ScreenNoun(ctx, instruments, instrumentNoun, &instrumentText)).ok()) return r;
    Sf2InstrumentList shown;
    Sf2InstrumentListOwner shownOwner;
    // Starting at the instrument list gives the same instruments it was filled with, perhaps just
    // those of one preset. The selected position is valid only within that list, hence the count
    // check that follows.
    if (!(r = ShowSf2ItemDetails(ctx, instruments, shown, shownOwner)).ok()) return r;
    if (static_cast<int>(shown.size()) != instruments->lineCount)
      return MakeResult(855, 'F',
                        Format("Inconsistency error. Number of menu items differs from number of %s items.",
                               instrumentText.c_str()));
    const int at = SelectedSf2Item(*instruments, shown.size());
    if (at < 0) return NoItemForSelection("instrument");
    const Sf2Instrument& chosen = shown[static_cast<std::size_t>(at)];
    if (chosen.status != 99)
      return MakeResult(857, 'E',
                        Format("The selected %s is corrupt. It is not possible to show the zones of this %s.",
                               instrumentText.c_str(), instrumentText.c_str()));
    instrument = chosen.number;
    number = chosen.number;
    scope = 'I';
    // The bank comes from the owner screen, and the numbers of the chosen instrument and its zones
    // are looked up in it.
    bank = BankOf(*owner);
    if (bank == nullptr) return NoItemForSelection("instrument");
    if (owner->type == kSf2InstrumentZoneScreen) {
      Sf2ZoneList zones;
      int zoneCount = 0;
      if (!(r = GetSf2ZoneList(ctx, zones, &zoneCount, instrument, *bank, 'I', 0)).ok()) return r;
      if (static_cast<int>(zones.size()) != owner->lineCount)
        return MakeResult(858, 'F',
                          Format("Inconsistency error. Number of items differs from number of %s items.",
                                 noun.c_str()));
      const int z = SelectedSf2Item(*owner, zones.size());
      if (z < 0) return NoItemForSelection("instrument zone");
      if (zones[static_cast<std::size_t>(z)].status != 99)
        return MakeResult(860, 'E',
                          Format("The selected %s is corrupt. It is not possible to get details of this %s.",
                                 noun.c_str(), noun.c_str()));
      zone = zones[static_cast<std::size_t>(z)].number;
      // A selected zone replaces the instrument as the item to look up, while the instrument
      // number is kept for the references of the samples.
      number = zone;
      scope = 'Z';
    }
  }
  found.item = number;
  found.level = scope;
  int collected = 0;
  if (!(r = GetSf2SampleList(ctx, list, &collected, *bank, number, scope)).ok()) return r;
  if (!list.empty()) {
    // Collected once for the whole list, as it is the same for each sample, and not at all when
    // the list is empty.
    Sf2SampleZoneUsageList usage;
    if (!(r = CollectSf2SampleZoneUsage(ctx, bank, 0, -1, &usage)).ok()) return r;
    for (Sf2Sample& s : list) {
      // A level that was not passed through stays -1: instrument 4, opened from a list of the
      // whole file, gives {-1, 4, -1}.
      s.zoneRefs = {preset, instrument, zone};
      // The bounds depend on a zone, so without one nothing is checked. ROM samples and samples
      // with a status other than 99 or 4 are passed over and keep their status.
      if (zone == -1 || (s.status != 99 && s.status != 4) || s.romFlag == 1) continue;
      SampleInfo generic;
      int made = 0;
      // The sample is first built without regard to the zone, and GetZoneSampleBounds then derives
      // from it the form it has within the zone.
      if (!(r = BuildInternalSampleFromSf2(ctx, 1, *bank, s, -1, 1, &usage, static_cast<int>(usage.size()), &generic,
                                           &made))
               .ok())
        return r;
      SampleInfo inZone;
      int changed = 0;
      if (!(r = GetZoneSampleBounds(ctx, *bank, generic, preset, instrument, zone, &inZone, &changed)).ok()) return r;
      // Only a change made by the zone counts: if it leaves the sample invalid or with no length,
      // the status becomes 98, which ListSf2Samples still shows with normal columns. A sample the
      // zone does not change keeps its status.
      if (changed == 1 && (inZone.status != kItemValid || inZone.length <= 0)) s.status = 98;
    }
  }
  found.count = static_cast<int>(list.size());
  return r;
}

} // namespace qorv
