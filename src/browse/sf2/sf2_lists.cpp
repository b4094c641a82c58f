/*
 * Builds the SoundFont 2 list screens that open from an action key. ShowSf2ObjectList checks the
 * selection, pushes an empty list screen and runs the builder for the key, which finds its items
 * through the screens already on the stack. The builders work on the bank in a screen's SoundFont
 * 2 context: a list opened from the file overview gets a newly read bank, a deeper one the
 * contexts copied when it was pushed. Items and lines are matched by position alone, so corrupt
 * items keep a line too. A builder that fails has its list popped again, and the failure is shown
 * over the screen the user came from.
 */
#include "browse/sf2/sf2_lists.h"

#include <algorithm>
#include <array>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/sf2/sf2_owners.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "samplers/sf2/sf2_effective.h"
#include "samplers/sf2/sf2_keys.h"
#include "samplers/sf2/sf2_lookups.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 1> kFileOnly{kSf2FileScreen};
constexpr std::array<std::int32_t, 3> kSampleSources{kSf2FileScreen, kSf2InstrumentScreen, kSf2InstrumentZoneScreen};
// For key I, the type of the screen found decides whose instruments are listed: those of the whole
// file, of one preset or of one preset zone. ShowSf2ItemDetails makes the same distinction again
// for the builder.
constexpr std::array<std::int32_t, 3> kInstrumentSources{kSf2FileScreen, kSf2PresetScreen, kSf2PresetZoneScreen};
constexpr std::array<std::int32_t, 2> kZoneSources{kSf2PresetScreen, kSf2InstrumentScreen};
constexpr std::array<std::int32_t, 1> kPresetParent{kSf2PresetScreen};
constexpr std::array<std::int32_t, 1> kInstrumentParent{kSf2InstrumentScreen};
constexpr std::array<std::int32_t, 1> kInstrumentZoneSource{kSf2InstrumentZoneScreen};

// FormatNoteName is given a note index that is 0 at MIDI key 21, so MIDI key 60 is passed as 39.
std::string Sf2NoteName(CallContext& ctx, int midiKey) {
  std::string text;
  FormatNoteName(ctx, midiKey - 21, &text);
  return text;
}

// A new line of the list with its text and up to four columns.
void AddSf2Line(EventObject& list, const std::string& text, const std::array<std::string, 4>& columns) {
  // The number is taken before the line is appended, so the first line of an empty list gets 1.
  // Lines must be added in item order without gaps, because SelectedSf2Item turns the position of
  // the selected line straight into an item index.
  ScreenLine line = NewScreenLine();
  line.number = static_cast<std::int32_t>(list.lines.size()) + 1;
  line.lineNumber = line.number;
  line.ownerType = list.type;
  line.selected = 0;
  line.text = text;
  for (std::size_t i = 0; i < columns.size(); ++i) line.columns[i] = columns[i];
  list.lines.push_back(line);
}

// Must run after the last AddSf2Line: lineCount is compared later with the size of a rebuilt item
// list, and a difference there is reported as an inconsistency.
void FinishSf2Lines(EventObject& list) {
  list.lineCount = static_cast<std::int32_t>(list.lines.size());
  list.columnCount = 4;
}

// Takes the place of the normal columns, so a corrupt item can be seen and still holds its
// position; a status of 12 gives "Error: 12" in the second column.
std::array<std::string, 4> CorruptColumns(std::int32_t status) {
  return {"-CORRUPT-", Format("Error: %d", status), "", ""};
}

// The list takes the source screen's contexts with the freshly read bank in
// its SoundFont 2 context: the screens above it read that bank.
void HandSf2BankToList(CallContext& ctx, EventObject& list, const EventObject& source, Sf2Bank& bank) {
  // The copied context set brings along whatever bank the source held, which is why that one is
  // freed before the new bank takes its place.
  list.source.contexts = CopyScreenContextSet(ctx, source.source.contexts);
  Sf2FileContext& c = EnsureSf2Context(ctx, list);
  FreeSf2Bank(ctx, c.bank);
  c.bank = CopySf2Bank(ctx, bank);
  // The caller's bank is given up here. From now on the caller has to read the bank from the
  // list's own context, as ListSf2Presets does through its reference named held.
  FreeSf2Bank(ctx, bank);
}

// A list of a file's, an instrument's or an instrument zone's items (a
// preset's or a preset zone's) shows the selection of the screen below it;
// one of the whole file (level 'B') first reads the selected file's bank
// afresh and hands it to the list.
struct Sf2ItemListSource {
  std::int32_t screen = 0;
  int missingCode = 0; // no line of that screen selected
  int corruptCode = 0; // the file's bank is corrupt
  const char* items = "";
};

// Checks that the screen below has one selected line and fills in the sampler name, which the
// callers need for their messages at each level. For levels other than 'B' it stops there, and the
// list keeps the contexts it was pushed with.
ResultRecord TakeSf2ListSource(CallContext& ctx, EventObject* list, char level, const Sf2ItemListSource& from,
                               std::string& sampler) {
  const std::array<std::int32_t, 1> wanted{from.screen};
  ResultRecord r = InitResultRecord();
  EventObject* source = FindSf2Selection(ctx, list, wanted, from.missingCode, 0, &r);
  if (source == nullptr) return r;
  if (!(r = GetSf2SamplerName(ctx, 1, sampler)).ok()) return r;
  if (level != 'B') return r;
  Sf2Bank bank;
  if (!(r = ReadSelectedSf2Bank(ctx, *source, bank)).ok()) return r;
  // A successful read does not mean a usable bank: the overall outcome is 0 when the content is
  // corrupt, so it is tested apart from the result record.
  if (bank.outcomes[kSf2OutBank] == 0) {
    FreeSf2Bank(ctx, bank);
    return MakeResult(from.corruptCode, 'E',
                      Format("The %s file is corrupt. It's not possible to get %s from this %s file.", sampler.c_str(),
                             from.items, sampler.c_str()));
  }
  HandSf2BankToList(ctx, *list, *source, bank);
  return r;
}

// Fills the last two columns: the channel kind and the number of the partner sample. Types outside
// 2 to 4 are shown as mono with the partner column left as it was. For types 2 to 4 the partner
// has to be found first, and a failed lookup ends the building of the whole list.
ResultRecord ChannelColumns(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& s,
                            std::array<std::string, 4>& columns) {
  columns[2] = "Mono";
  if (s.sampleType < 2 || s.sampleType > 4) return InitResultRecord();
  Sf2Sample partner;
  ResultRecord r = FindSf2Sample(ctx, bank.samples, s.link, partner);
  if (!r.ok()) return r;
  if (s.sampleType == 4) {
    columns[2] = "Linked ->";
  } else {
    int pair = 0;
    if (!(r = CheckSf2StereoPair(ctx, s, partner, &pair)).ok()) return r;
    // A pair value of 2 from the check gives a dash, another value a star: type 2 with pair 2
    // reads "R-Stereo->", type 3 with pair 1 reads "L*Stereo->".
    columns[2] = Format(pair == 2 ? "%s-Stereo->" : "%s*Stereo->", s.sampleType == 2 ? "R" : "L");
  }
  columns[3] = "S" + FormatZeroPaddedNumber(ctx, partner.number, 3);
  return r;
}

} // namespace

std::string FormatSf2Duration(const Sf2Sample& sample, std::int64_t limit) {
  // The frame count times 1000 can exceed 32 bits, so the product is formed as a double and the
  // result kept in 64 bits; fractions of a millisecond are cut off. For example, 22050 frames at a
  // rate of 44100 give 500 ms.
  const std::uint32_t frames = sample.end - sample.start;
  const std::int64_t ms =
      sample.rate == 0 ? 0 : static_cast<std::int64_t>(static_cast<double>(frames) * 1000.0 / sample.rate);
  // The limit itself still counts as milliseconds. With the limit 9999999 of the sample list,
  // 9999999 stays in ms and 10000000 becomes "10000 s".
  if (ms <= limit) return Format("%lld ms", static_cast<long long>(ms));
  return Format("%lld s", static_cast<long long>(ms / 1000));
}

std::string FormatSf2KeyRange(CallContext& ctx, int low, int high) {
  // Only the low key is tested. The builders start both keys at -1, so a lookup that sets neither
  // of them ends up here.
  if (low < 0) return "(no keys)";
  return Sf2NoteName(ctx, low) + "->" + Sf2NoteName(ctx, high);
}

EventObject* ShowSf2ObjectList(CallContext& ctx, EventObject* current, int* depth, char key, const char*, int,
                               FlowOutcome* status) {
  // The status starts as Failed and becomes Done only just before the finished list is returned,
  // so the early returns need not set it.
  if (status != nullptr) *status = FlowOutcome::Failed;
  // Captures current by reference, so the result screen goes over whatever current points to at
  // the time of the call. That matters after the list has been popped.
  auto fail = [&](const ResultRecord& r) {
    EventObject* left = ShowResultScreen(ctx, r, current, 0, depth);
    return left;
  };
  std::string sampler;
  ResultRecord r = GetSf2SamplerName(ctx, 1, sampler);
  if (!r.ok()) return fail(r);
  // The light notice for files on the computer, the full one for disks.
  int style = 1;
  {
    int count = 0, checked = 0;
    EventObject* files =
        CheckItemSelection(ctx, current, {.subcode = 2000, .wantedTypes = kFileOnly}, &count, &checked, nullptr);
    int kind = 0;
    // The light style needs exactly one selected file and a known object kind other than 3 and 4.
    // With no file, several files or a failed kind lookup the full notice stays.
    if (files != nullptr && count == 1 &&
        GetImageTypeObjectKind(ctx, GetScreenImageType(ctx, files->type), kind).ok() && kind != 3 && kind != 4)
      style = 0;
  }
  std::span<const std::int32_t> wanted;
  int subcode = 0;
  // Selects the screen types a key may be used with and the subcode that identifies this check in
  // messages. Another key changes nothing and returns the current screen with the status still
  // Failed.
  switch (key) {
  case 'P': wanted = kFileOnly, subcode = 1433; break;
  case 'S': wanted = kSampleSources, subcode = 1426; break;
  case 'I': wanted = kInstrumentSources, subcode = 1429; break;
  case 'Z': wanted = kZoneSources, subcode = 1432; break;
  default: return current;
  }
  // This check runs with its show flag set and without a result record, whereas the builders pass
  // 0 and hand the failure up to be shown here.
  EventObject* found = FindSf2Selection(ctx, current, wanted, subcode, 1, nullptr);
  if (found == nullptr) {
    current->key = 0;
    return current;
  }
  int listType = 0;
  char level = 0;
  switch (key) {
  case 'P': listType = kSf2PresetScreen; break;
  case 'S': listType = kSf2SampleScreen; break;
  case 'I': listType = kSf2InstrumentScreen; break;
  // Only 'Z' gets this far, since the first switch has returned for unknown keys. The same key
  // opens two kinds of list: preset zones from a preset list, and instrument zones from an
  // instrument list.
  default:
    level = found->type == kSf2PresetScreen ? 'P' : 'I';
    listType = level == 'P' ? kSf2PresetZoneScreen : kSf2InstrumentZoneScreen;
    break;
  }
  // Done before the push, so an unsupported type can be reported without having to pop anything.
  if (!DescribeEventType(ctx, current, listType, {}).ok())
    return fail(MakeResult(
        1450, 'F',
        Format("Event object type %d not supported by the QORV screen engine. QORV can not continue.", listType)));
  ShowWaitScreen(ctx, current, Format("LOADING %s FILE DETAILS", sampler.c_str()),
                 Format("QORV is loading detailed information from the %s file", sampler.c_str()),
                 "This can take a few seconds", "PLEASE WAIT...", style, 0);
  ObjectLists lists;
  // The new list starts with a copy of the contexts, which is what gives instrument and sample
  // lists below the file level their bank.
  lists.contexts = CopyScreenContextSet(ctx, current->source.contexts);
  // The list has to be on the stack before its builder runs, because the builders search for their
  // source selection starting from the list itself.
  EventObject* list = PushEventObject(ctx, current, depth, listType, &lists);
  switch (key) {
  case 'P': r = ListSf2Presets(ctx, list); break;
  case 'S': r = ListSf2Samples(ctx, list); break;
  case 'I': r = ListSf2Instruments(ctx, list, depth); break;
  default: r = ListSf2Zones(ctx, list, depth, level); break;
  }
  if (!r.ok()) {
    // Pop first, then report: current has to be the screen below again, or the result screen would
    // be put over the list that failed.
    current = PopEventObject(ctx, list, depth);
    return fail(r);
  }
  if (status != nullptr) *status = FlowOutcome::Done;
  return list;
}

ResultRecord ListSf2Presets(CallContext& ctx, EventObject* list) {
  ResultRecord r = InitResultRecord();
  EventObject* overview = FindSf2Selection(ctx, list, kFileOnly, 1434, 0, &r);
  if (overview == nullptr) return r;
  std::string sampler;
  if (!(r = GetSf2SamplerName(ctx, 1, sampler)).ok()) return r;
  Sf2Bank bank;
  if (!(r = ReadSelectedSf2Bank(ctx, *overview, bank)).ok()) return r;
  if (bank.outcomes[kSf2OutBank] == 0) {
    // The message is made from the outcomes in the bank, so it must be complete before the bank is
    // freed.
    const ResultRecord corrupt = Sf2CorruptBankResult(1435, bank, sampler);
    FreeSf2Bank(ctx, bank);
    return corrupt;
  }
  HandSf2BankToList(ctx, *list, *overview, bank);
  const Sf2Bank& held = Sf2ContextOf(*list)->bank;
  if (held.header.presetCount == 0 || held.presets.empty())
    return MakeResult(803, 'E', Format("No %s presets found.", sampler.c_str()));
  list->lines.clear();
  for (const Sf2Preset& p : held.presets) {
    // A corrupt preset gets its line without a key range lookup, and the loop goes on. Leaving it
    // out would shift the later lines against the presets in the bank.
    if (p.status != 99) {
      AddSf2Line(*list, p.name, CorruptColumns(p.status));
      continue;
    }
    int low = -1, high = -1;
    if (!(r = GetSf2PresetKeyRange(ctx, held, p.number, &low, &high)).ok()) return r;
    // Preset 7 is shown as "P007". A negative zone count is raised to 0 before the cast, because
    // -1 would turn into 4294967295 as an unsigned number.
    AddSf2Line(*list, p.name,
               {"P" + FormatZeroPaddedNumber(ctx, p.number, 3),
                "#Zone:" + FormatSizeShort(static_cast<std::uint32_t>(std::max(p.zoneCount, 0))),
                FormatSf2KeyRange(ctx, low, high), p.hasGlobalZone == 1 ? "Global:yes" : "Global: no"});
  }
  FinishSf2Lines(*list);
  return r;
}

ResultRecord ListSf2Samples(CallContext& ctx, EventObject* list) {
  Sf2SampleList samples;
  Sf2SampleListOwner found;
  // The samples are collected before the context is handed over, because the level found on the
  // way decides which screen the list takes its selection from and whether a bank has to be read.
  ResultRecord r = CollectSf2SelectedSamples(ctx, list, samples, found);
  const char level = found.level;
  if (!r.ok()) return r;
  const std::int32_t below = level == 'B'   ? kSf2FileScreen
                            : level == 'I' ? kSf2InstrumentScreen
                                           : kSf2InstrumentZoneScreen;
  std::string sampler;
  if (!(r = TakeSf2ListSource(ctx, list, level, {below, 1427, 1428, "samples"}, sampler)).ok()) return r;
  const Sf2FileContext* held = Sf2ContextOf(*list);
  if (samples.empty()) return MakeResult(861, 'E', Format("No %s samples found.", sampler.c_str()));
  if (held == nullptr) return MakeResult(kSf2SampleListNoBank);
  list->lines.clear();
  for (const Sf2Sample& s : samples) {
    // Status 98 is set by CollectSf2SelectedSamples for a sample whose bounds within the selected
    // zone leave nothing usable. Its own data can still be described, so it gets normal columns.
    if (s.status != 99 && s.status != 98) {
      AddSf2Line(*list, s.name, CorruptColumns(s.status));
      continue;
    }
    std::array<std::string, 4> columns{"S" + FormatZeroPaddedNumber(ctx, s.number, 3), FormatSf2Duration(s, 9999999),
                                       "", ""};
    // The stereo partner is looked up among all samples of the bank, not among those listed: a
    // zone may show one half of a pair whose other half is not in the list.
    if (!(r = ChannelColumns(ctx, held->bank, s, columns)).ok()) return r;
    AddSf2Line(*list, s.name, columns);
  }
  FinishSf2Lines(*list);
  return r;
}

ResultRecord ListSf2Instruments(CallContext& ctx, EventObject* list, int*) {
  Sf2InstrumentList instruments;
  Sf2InstrumentListOwner found;
  // Gives the instruments in the order in which the lines are made. ListSf2Zones calls the same
  // method later to turn the selected line back into an instrument, so the lines must not be
  // sorted or filtered here.
  ResultRecord r = ShowSf2ItemDetails(ctx, list, instruments, found);
  const char level = found.level;
  if (!r.ok()) return r;
  const std::int32_t below = level == 'B'   ? kSf2FileScreen
                            : level == 'P' ? kSf2PresetScreen
                                           : kSf2PresetZoneScreen;
  std::string sampler;
  if (!(r = TakeSf2ListSource(ctx, list, level, {below, 1430, 1431, "instruments"}, sampler)).ok()) return r;
  const Sf2FileContext* held = Sf2ContextOf(*list);
  if (instruments.empty()) return MakeResult(845, 'E', Format("No %s instruments found.", sampler.c_str()));
  if (held == nullptr) return MakeResult(kSf2InstrumentListNoBank);
  list->lines.clear();
  for (const Sf2Instrument& i : instruments) {
    if (i.status != 99) {
      AddSf2Line(*list, i.name, CorruptColumns(i.status));
      continue;
    }
    int low = -1, high = -1;
    if (!(r = GetSf2InstrumentKeyRange(ctx, held->bank, i.number, -1, &low, &high)).ok()) return r;
    AddSf2Line(*list, i.name,
               {"I" + FormatZeroPaddedNumber(ctx, i.number, 3),
                "#Zone:" + FormatSizeShort(static_cast<std::uint32_t>(std::max(i.zoneCount, 0))),
                FormatSf2KeyRange(ctx, low, high), i.hasGlobalZone == 1 ? "Global:yes" : "Global: no"});
  }
  FinishSf2Lines(*list);
  return r;
}

// Works on the bank of the parent screen, where the selected preset or instrument is, and hands
// its failures back as results for ShowSf2ObjectList to show.
ResultRecord ListSf2Zones(CallContext& ctx, EventObject* list, int*, char level) {
  ResultRecord r = InitResultRecord();
  EventObject* parent =
      FindSf2Selection(ctx, list, level == 'P' ? std::span<const std::int32_t>(kPresetParent) : kInstrumentParent,
                       813, 0, &r);
  if (parent == nullptr) return r;
  std::string noun, sampler;
  if (!(r = GetSf2ScreenNoun(ctx, parent, noun, nullptr)).ok()) return r;
  if (!(r = GetSf2SamplerName(ctx, 1, sampler)).ok()) return r;
  const Sf2FileContext* parentContext = Sf2ContextOf(*parent);
  if (parentContext == nullptr) return MakeResult(kSf2ZoneListNoBank);
  const Sf2Bank& bank = parentContext->bank;
  int owner = 0, zoneCount = 0;
  if (level == 'P') {
    // A preset list shows the presets of the bank one for one, so the line position is directly an
    // index into them.
    const int at = SelectedSf2Item(*parent, bank.presets.size());
    if (at < 0) return MakeResult(kSf2ListLineNoPreset);
    const Sf2Preset& p = bank.presets[static_cast<std::size_t>(at)];
    if (p.status != 99)
      return MakeResult(815, 'E',
                        Format("The selected %s %s is corrupt. It is not possible to show the zones of this %s.",
                               sampler.c_str(), noun.c_str(), noun.c_str()));
    owner = p.number;
    zoneCount = p.zoneCount;
  } else {
    // An instrument list may hold just the instruments of one preset or preset zone. The position
    // of the line therefore counts within that selection and not within the bank, and the
    // selection has to be built again to find the instrument.
    Sf2InstrumentList shown;
    Sf2InstrumentListOwner shownOwner;
    if (!(r = ShowSf2ItemDetails(ctx, list, shown, shownOwner)).ok()) return r;
    // With differing counts the selected position could point to another instrument, so the list
    // is refused.
    if (static_cast<int>(shown.size()) != parent->lineCount)
      return MakeResult(848, 'F',
                        Format("Inconsistency error. Number of menu items differs from number of %s %s items.",
                               sampler.c_str(), noun.c_str()));
    const int at = SelectedSf2Item(*parent, shown.size());
    if (at < 0) return MakeResult(kSf2ListLineNoInstrument);
    const Sf2Instrument& i = shown[static_cast<std::size_t>(at)];
    if (i.status != 99)
      return MakeResult(847, 'E',
                        Format("The selected %s %s is corrupt. It is not possible to show the zones of this %s.",
                               sampler.c_str(), noun.c_str(), noun.c_str()));
    owner = i.number;
    zoneCount = i.zoneCount;
  }
  if (zoneCount <= 0) return MakeResult(816, 'E', Format("No %s zones found.", sampler.c_str()));
  Sf2ZoneList zones;
  int found = 0;
  if (!(r = GetSf2ZoneList(ctx, zones, &found, owner, bank, level, 0)).ok()) return r;
  if (zones.empty()) return MakeResult(835, 'E', Format("No %s zones found.", sampler.c_str()));
  // Lines for the zones the lookup gave, however many the owner counts.
  const std::size_t lines = std::min(zones.size(), static_cast<std::size_t>(zoneCount));
  list->lines.clear();
  for (std::size_t n = 0; n < lines; ++n) {
    const Sf2Zone& z = zones[n];
    // The text with the zone number remains only for corrupt local zones; a valid one is renamed
    // below after the instrument or sample it plays.
    std::string text = z.isGlobal == 1 ? std::string("-- Global Zone --") : Format("(Local Zone %d)", z.number);
    if (z.status != 99) {
      AddSf2Line(*list, text, CorruptColumns(z.status));
      continue;
    }
    Sf2GeneratorList table;
    if (!(r = GetSf2ZoneGenerators(ctx, table, bank, z.number, level, 'E', 0)).ok()) return r;
    Sf2ModulatorList mods;
    int modCount = 0;
    if (!(r = GetSf2ZoneModulators(ctx, mods, bank, &modCount, z.number, level, 'E', 0)).ok()) return r;
    // A global zone has no instrument or sample of its own in SoundFont 2, so there is no name to
    // look up.
    if (z.isGlobal != 1) {
      if (level == 'P') {
        Sf2Instrument linked;
        if (!(r = GetSf2ZoneInstrument(ctx, linked, bank, z.number)).ok()) return r;
        text = linked.name;
      } else {
        Sf2Sample linked;
        if (!(r = GetSf2ZoneSample(ctx, linked, bank, z.number)).ok()) return r;
        text = linked.name;
      }
    }
    int low = -1, high = -1;
    if (!(r = GetSf2ZoneKeyRange(ctx, &low, &high, bank, z.number, level, -1, -1)).ok()) return r;
    // Operators 41 and 53 are the SoundFont 2 generators that link a zone to its instrument or
    // sample; the line already shows that link as its text. Entries numbered -1 are not counted
    // either. Of five entries with one -1 and one operator 53, "Gen: 3" is left.
    const auto defined = std::count_if(table.begin(), table.end(), [](const Sf2Generator& g) {
      return g.number != -1 && g.op != 41 && g.op != 53;
    });
    const auto ownMods =
        std::count_if(mods.begin(), mods.end(), [](const Sf2Modulator& m) { return m.number != -1; });
    AddSf2Line(*list, text,
               {FormatSf2KeyRange(ctx, low, high), "#Filtering",
                FitTextToWidth(ctx, Format("Gen: %d", static_cast<int>(defined)), 9, 0, 1) + ",",
                Format("Mod: %d", static_cast<int>(ownMods))});
  }
  FinishSf2Lines(*list);
  return r;
}

} // namespace qorv
