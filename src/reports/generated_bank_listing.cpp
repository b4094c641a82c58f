/*
 * Lists one preset of a generated bank as screen lines, one key run after another, naming the
 * source sample or sound behind each voice layer. ListGeneratedBank first gathers the target
 * sampler's facts and fits the source names to the space left on a line, then finds the preset and
 * walks its key map. Whenever the key's group changes, ListRun prints the run just ended and
 * ResolveSlot follows each slot value back to a source number. PresetListing carries the shared
 * state, and its widths, names and zone tables must be filled before the first run is printed. A
 * failed lookup stops the listing and returns its result, so lines already appended stay.
 */
#include "reports/generated_bank_listing.h"

#include <algorithm>
#include <array>
#include <string>

#include "bank/parameter_encodings.h"
#include "bank/sample_loop_marks.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/display_names.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_loop_notes.h"
#include "internal/item_status.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_queries.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "samplers/sp12/sp12_records.h"
#include "screen/display_name_lists.h"

namespace qorv {

namespace {

constexpr int kCodeEiiiFirst = 3;
constexpr int kCodeEiiiX = 4;
constexpr int kCodeEii = 5;
constexpr int kCodeEmuI = 6;
constexpr int kCodeSf2 = 7;
constexpr int kCodeSp12 = 8;
constexpr int kCodeEsi = 9;
// A voice slot of a disk bank's voice group holds this number when it has no voice; ListRun turns
// it into -1, the value ResolveSlot takes as empty.
constexpr int kNoVoice = 255;

// One voice slot of a key area: its text and its loop marks.
struct ListingSlot {
  std::string text;
  // The two flags are read together: mark 1 with plus 0 prints " (*)", mark 1 with plus 1 prints "
  // (+)", and mark 0 prints nothing whatever plus holds.
  int mark = 0;
  int plus = 0;
};

// Facts of the target bank and its sampler that stay the same for the whole listing. The defaults
// also serve the error text when no bank was given at all.
struct ListingFacts {
  int code = 0;
  SamplerType targetType{};
  int digits = 2;
  int lowKey = 0;
  int highKey = 0;
  int layers = 1;
  std::string targetName;
  std::string bankName;
  LocationRecord location;
};

// The name comes back directly and the service's outcome through r, so a caller has to look at r
// before it relies on the name.
std::string ListingSamplerName(CallContext& ctx, SamplerType type, int form, int keepPunctuation, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, type,
                          {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = keepPunctuation}},
                          nullptr, &name, nullptr);
  return name;
}

// Needs only a target name and a location in the facts, so it also works before GatherListingFacts
// has run. The preset number itself is what the text prints as the reason code.
ResultRecord ListingPresetMissing(CallContext& ctx, const ListingFacts& facts, std::int32_t preset) {
  DetailTextRecord where;
  DescribeLocation(ctx, facts.location, &where);
  return MakeResult(1833, 'F',
                    Format("Inconsistency error. %s preset could not be found in %s %s. Reasoncode is %d. QORV can "
                           "not continue.",
                           facts.targetName.c_str(), where.noun.c_str(), where.shortName.c_str(), preset));
}

// SP-12 sources are looked up by voice number and get the voice message; any other kind gets the
// sample message.
ResultRecord ListingSourceMissing(int sourceKind, std::int32_t value) {
  if (sourceKind == kListingSourceSp12)
    return MakeResult(kListingVoiceNotFound, Format(kListingVoiceNotFoundText, value));
  return MakeResult(kListingSampleNotFound, Format(kListingSampleNotFoundText, value));
}

// Banks are tried in the order disk, Emulator III family, SoundFont. The last branch dereferences
// sf2Bank without a test, so the caller must have made sure that at least one of the three is set.
ResultRecord GatherListingFacts(CallContext& ctx, const GeneratedBankListing& in, ListingFacts* f) {
  if (in.diskBank != nullptr) {
    f->code = in.diskBank->samplerCode;
    f->bankName = in.diskBank->name;
    if (!in.diskBank->locations.empty()) f->location = in.diskBank->locations.front();
  } else if (in.eiiiBank != nullptr) {
    if (const BankRecord* h = in.eiiiBank->header.get()) {
      f->code = h->samplerCode;
      f->bankName = h->name;
      if (!h->locations.empty()) f->location = h->locations.front();
    }
  } else {
    f->code = kCodeSf2;
    f->bankName = in.sf2Bank->header.name;
    f->location = in.sf2Bank->header.location;
  }
  if (f->bankName.empty()) f->bankName = "(no name)";
  f->targetType = SamplerTypeOfCode(ctx, f->code);
  // Digits of the preset number in the heading: preset 7 is padded to 007 for these two codes and
  // to 07 for the others.
  f->digits = f->code == kCodeEiiiX || f->code == kCodeEsi ? 3 : 2;
  // The sampler facts depend on a subtype for some samplers: an Emulator II bank image asks for 0
  // and any other Emulator II location for 1. Codes not named here keep -1.
  int subtype = -1;
  if (f->code == kCodeEii) subtype = f->location.imageType == kImageTypeEmuIIBank ? 0 : 1;
  else if (f->code == kCodeEmuI || f->code == kCodeSf2) subtype = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, f->targetType, subtype, &info);
  if (!r.ok()) return r;
  f->lowKey = info.LowestKey;
  f->highKey = info.HighestKey;
  // Held to 1 or 2 because ListRun has room for two slots: 0 layers count as 1, and 4 count as 2.
  f->layers = info.VoiceLayers >= 2 ? 2 : 1;
  f->targetName = ListingSamplerName(ctx, f->targetType, kLongName, kKeepPunctuation, &r);
  return r;
}

// Sets aside the four columns a loop mark such as " (*)" takes after a name. Other source kinds
// need none, since ResolveSlot sets marks for WAV sources only. The whole bank is asked, not just
// the listed preset, so one looped sample narrows the names everywhere.
ResultRecord ListingMarkReserve(CallContext& ctx, const GeneratedBankListing& in, int code, int* reserve) {
  *reserve = 0;
  if (in.sourceKind != kListingSourceWav) return InitResultRecord();
  int any = 0;
  ResultRecord r;
  if (in.diskBank != nullptr && code == kCodeSp12) {
    BankLoopNotes notes{.any = any};
    r = ScanBankLoopNotes(ctx, in.diskBank->voices, notes);
    any = notes.any;
  } else if (in.diskBank != nullptr) {
    r = ListBankSamplesForReport(ctx, in.diskBank->samples, &any);
  } else if (in.eiiiBank != nullptr) {
    HasFlaggedReportItem(ctx, in.eiiiBank->samples, &any);
    r = InitResultRecord();
  } else {
    r = Sf2BankHasLoopedZones(ctx, in.sf2Bank, &any);
  }
  if (!r.ok()) return r;
  *reserve = any == 1 ? 4 : 0;
  return r;
}

// Builds the names that slots are later matched against. ownerValue1 is the key: the source number
// of a WAV sample, or the source voice number of a sampler's voice. FindSourceNode compares it
// with what ResolveSlot finds in the target.
ResultRecord ListingSourceNodes(CallContext& ctx, const GeneratedBankListing& in, DisplayNameList* nodes) {
  const InternalBank& bank = *in.bank;
  if (in.sourceKind == kListingSourceWav) {
    for (const InternalSample& s : bank.samples) {
      DisplayNameNode node;
      // Keeps what follows the last backslash: "D:\kit\snare.wav" becomes "snare.wav", and a path
      // without a backslash is kept whole.
      const std::size_t cut = s.wavPath.find_last_of('\\');
      node.name = cut == std::string::npos ? s.wavPath : s.wavPath.substr(cut + 1);
      node.ownerValue1 = s.sourceNumber;
      nodes->push_back(std::move(node));
    }
    return InitResultRecord();
  }
  ResultRecord r;
  const std::string sampler = ListingSamplerName(ctx, SamplerType{in.sourceKind}, kMediumName, kBlankPunctuation, &r);
  if (!r.ok()) return r;
  // Decided once for the whole list: a single valid voice with a source number of 100 or more
  // labels every entry "Sample" instead of "Sound".
  const bool samples = std::any_of(bank.voices.begin(), bank.voices.end(), [](const InternalVoice& v) {
    return v.status == kItemValid && v.sourceVoiceNumber >= 100;
  });
  for (const InternalVoice& v : bank.voices) {
    DisplayNameNode node;
    node.name = Format(samples ? "%s Sample: %s" : "%s Sound: %s", sampler.c_str(), v.name.c_str());
    node.ownerValue1 = v.sourceVoiceNumber;
    nodes->push_back(std::move(node));
  }
  return r;
}

// The first node with the value wins, and null means there is none. The pointer leads into the
// list, so it holds only while the list is left unchanged.
const DisplayNameNode* FindSourceNode(const DisplayNameList& nodes, std::int32_t value) {
  for (const DisplayNameNode& n : nodes)
    if (n.ownerValue1 == value) return &n;
  return nullptr;
}

// Looks through every valid preset, not only the listed one, so the names get the same width
// whichever preset of the bank is shown.
bool HasStereoVoiceGroup(const BankRecord& bank) {
  for (const BankPreset& p : bank.presets) {
    if (p.status != kStatusValid) continue;
    for (const BankVoiceGroup& g : p.voiceGroups)
      if (g.status == kStatusValid && g.values[2] == 1) return true;
  }
  return false;
}

// Four columns per note make the key text fill the default first width exactly: " KEY " takes 5,
// the notes 4 each and "->" 2, together 15.
std::string FittedNote(CallContext& ctx, int key) { return FitTextToWidth(ctx, NoteName(ctx, key), 4, 0, 1); }

// Everything the listing of one preset works with.
struct PresetListing {
  // Points at ListGeneratedBank's local copy of the request, so it must not outlive that call.
  const GeneratedBankListing* in = nullptr;
  ListingFacts facts;
  // One of these three preset pointers is set, matching the kind of bank being listed; the others
  // stay null, and later code chooses its path by them.
  const BankPreset* diskPreset = nullptr;
  const EiiiPreset* eiiiPreset = nullptr;
  const Sf2Preset* sf2Preset = nullptr;
  Sf2KeyMapList primaryMap, secondaryMap;
  int sf2Layers = 0;
  // Both vectors are indexed by instrument zone number. The first tells a number in use from a
  // gap, the second gives the zone's source voice.
  std::vector<int> zoneExists;
  std::vector<std::int32_t> zoneSource;
  DisplayNameList nodes;
  int firstWidth = 15;
  // Room for the layer label: 1 for ":" on a one-layer target, 5 for " PRI:" or " SEC:".
  int labelWidth = 1;
  int stereoWidth = 0;
  // Extra left margin. ListRun adds it to the first field and takes it from the second, so 2 + 77
  // columns become 7 + 72 and the line keeps its length.
  int edge = 0;
  std::int32_t presetNumber = 0;
};

// The voice or zone behind one slot value, and what sounds in it.
ResultRecord ResolveSlot(CallContext& ctx, PresetListing& L, std::int32_t value, std::string* first,
                         ListingSlot* slot) {
  const GeneratedBankListing& in = *L.in;
  const bool sp12Target = L.facts.code == kCodeSp12 && in.diskBank != nullptr;
  // An empty slot is no failure: its text stays empty and ListRun prints "---" for it.
  if (value == -1) return InitResultRecord();
  std::int32_t sampleNumber = -1;
  std::int32_t sourceRef = -1;
  const BankVoice* diskVoice = nullptr;
  const char* tgt = L.facts.targetName.c_str();
  if (in.diskBank != nullptr) {
    // Emulator II and SP-12 banks are searched in the bank's own voice list, other disk banks in
    // the voices of the preset.
    const bool bankLevel = L.facts.code == kCodeEii || L.facts.code == kCodeSp12;
    diskVoice = FindVoiceByNumber(bankLevel ? in.diskBank->voices : L.diskPreset->voices, value);
    if (diskVoice == nullptr)
      return MakeResult(kListingPresetVoiceNotFound,
                        Format(kListingPresetVoiceNotFoundText, value,
                               L.presetNumber, tgt));
    sampleNumber = diskVoice->params[kSp12SlotSampleNumber];
    sourceRef = diskVoice->auxNumber2;
    // Replaces the caller's " Sound" with the voice's name. It happens before the early returns
    // below, so an empty or ROM voice is still listed under its own name.
    if (sp12Target) *first = FitTextToWidth(ctx, Format(" %s", diskVoice->name.c_str()), L.firstWidth, 0, 1);
  } else if (in.eiiiBank != nullptr) {
    const EiiiVoice* found = nullptr;
    for (const EiiiVoice& v : L.eiiiPreset->voices)
      if (v.number == value) found = &v;
    if (found == nullptr)
      return MakeResult(kListingPresetVoiceNotFound,
                        Format(kListingPresetVoiceNotFoundText, value,
                               L.presetNumber, tgt));
    sampleNumber = found->sampleNumber;
    sourceRef = found->sourceNumber;
  } else if (in.sourceKind == kListingSourceWav) {
    // The key maps were asked for with 'S' for these sources, so the slot value already is a
    // sample number and no zone is involved.
    sampleNumber = value;
  } else {
    // The range test has to come first, since the value indexes both zone vectors. A number inside
    // the range that no zone carries is refused as well.
    const bool known = value >= 0 && static_cast<std::size_t>(value) < L.zoneExists.size() &&
                       L.zoneExists[static_cast<std::size_t>(value)] == 1;
    if (!known)
      return MakeResult(kListingPresetVoiceNotFound,
                        Format(kListingPresetVoiceNotFoundText, value,
                               L.presetNumber, tgt));
    sourceRef = L.zoneSource[static_cast<std::size_t>(value)];
  }
  std::int32_t sourceSample = -1;
  // A WAV source is named through the target's sample: the slot gives a sample number, and that
  // sample holds the number of the source it came from. Loop marks are picked up on the way.
  if (in.sourceKind == kListingSourceWav) {
    bool found = true;
    if (sp12Target) {
      // An SP-12 voice carries its sample itself, so there is no list to search. A voice without a
      // sample and one playing ROM have no source name and return with a fixed text.
      if (sampleNumber == -1) {
        slot->text = "(empty)";
        return InitResultRecord();
      }
      if (Rom(diskVoice->sample) == 1) {
        slot->text = "(ROM)";
        return InitResultRecord();
      }
      sourceSample = diskVoice->sample.auxNumber;
      (void)GetSampleLoopNotes(ctx, diskVoice->sample, &slot->mark, &slot->plus);
    } else if (in.diskBank != nullptr) {
      const BankSample* s = FindSampleByNumber(in.diskBank->samples, sampleNumber);
      found = s != nullptr;
      if (found) {
        sourceSample = s->romFlag == 1 ? -2 : s->auxNumber;
        if (s->romFlag != 1) (void)GetBankSampleLoopMark(ctx, *s, &slot->mark);
      }
    } else if (in.eiiiBank != nullptr) {
      const EiiiSample* s = nullptr;
      for (const EiiiSample& e : in.eiiiBank->samples)
        if (e.number == sampleNumber) s = &e;
      found = s != nullptr;
      if (found) {
        sourceSample = s->sourceNumber;
        HasFlaggedEiiiSample(ctx, *s, &slot->mark);
      }
    } else {
      Sf2Sample s;
      found = FindSf2Sample(ctx, in.sf2Bank->samples, sampleNumber, s).ok();
      if (found) {
        sourceSample = s.sourceRefs[0];
        ResultRecord r = Sf2SampleHasLoopedZone(ctx, *in.sf2Bank, s, &slot->mark);
        if (!r.ok()) return r;
      }
    }
    if (!found)
      return MakeResult(1310, 'F',
                        Format("Sample S%d not found in generated %s bank. QORV can not continue.", sampleNumber, tgt));
  }
  // WAV sources are matched by the sample's source number, others by the reference the target
  // voice or zone holds. Only WAV and SP-12 sources are searched for, so a filled slot of another
  // source kind ends in the error below.
  const std::int32_t key = in.sourceKind == kListingSourceWav ? sourceSample : sourceRef;
  const DisplayNameNode* node = in.sourceKind == kListingSourceWav || in.sourceKind == kListingSourceSp12
                                    ? FindSourceNode(L.nodes, key)
                                    : nullptr;
  if (node == nullptr) return ListingSourceMissing(in.sourceKind, key);
  // The fitted name, not the raw one; MakeUniqueDisplayNames must have run over the nodes by now.
  slot->text = node->displayName;
  return InitResultRecord();
}

// A run of keys that share a voice group (for a SoundFont preset its two
// layers' values), and whether it is the preset's last run.
struct ListedKeyRun {
  int group = -1;
  // Both ends are inclusive and count in the key map's own indexes; ListRun adds the offset only
  // for the note names it shows.
  int start = 0;
  int end = 0;
  bool lastRun = false;
  std::int32_t sfPrimary = -1;
  std::int32_t sfSecondary = -1;
};

// Prints one line per layer. The slots are resolved before anything is printed, so a failing run
// leaves no line of its own, and because a stereo side may borrow the other side's name. count is
// the last line in use and is raised before each write.
ResultRecord ListRun(CallContext& ctx, PresetListing& L, EventObject& lines, int* count, const ListedKeyRun& run,
                     int offset) {
  const int group = run.group, start = run.start, end = run.end;
  const bool lastRun = run.lastRun;
  const std::int32_t sfPrimary = run.sfPrimary, sfSecondary = run.sfSecondary;
  const GeneratedBankListing& in = *L.in;
  const bool sp12Target = L.facts.code == kCodeSp12 && in.diskBank != nullptr;
  int shownEnd = end + offset;
  // Halving the key range leaves its top key out of the upper sound, so the last run is shown one
  // key further; the worked example stands where the range is halved.
  if (L.facts.code == kCodeEmuI && in.presetIndex == 1 && lastRun) ++shownEnd;
  std::string first = Format(" KEY %s->%s", FittedNote(ctx, start + offset).c_str(), FittedNote(ctx, shownEnd).c_str());
  std::array<std::int32_t, 2> values{-1, -1};
  int stereo = 0;
  if (in.diskBank != nullptr) {
    // The area identifier alone does not decide: the run's last key must also lie within the
    // group's own range, values[0] to values[1].
    const BankVoiceGroup* found = nullptr;
    // The key map holds the voice groups' key area identifiers; their own
    // numbers only count the runs.
    for (const BankVoiceGroup& g : L.diskPreset->voiceGroups)
      if (g.keyArea == group && g.values[0] <= end && end <= g.values[1]) {
        found = &g;
        break;
      }
    if (found == nullptr)
      return MakeResult(kListingKeyAreaNotFound,
                        Format(kListingKeyAreaNotFoundText,
                               group, L.facts.targetName.c_str()));
    values = {found->values[5] == kNoVoice ? -1 : found->values[5], found->values[6] == kNoVoice ? -1 : found->values[6]};
    stereo = found->values[2] == 1 ? 1 : 0;
  } else if (in.eiiiBank != nullptr && group == kEiiiNoVoicegroup) {
    // Keys without a voicegroup play nothing: listed as a voicegroup without voices.
  } else if (in.eiiiBank != nullptr) {
    const EiiiVoicegroup* found = nullptr;
    for (const EiiiVoicegroup& g : L.eiiiPreset->voicegroups)
      if (g.number == group) {
        found = &g;
        break;
      }
    if (found == nullptr)
      return MakeResult(kListingKeyAreaNotFound,
                        Format(kListingKeyAreaNotFoundText,
                               group, L.facts.targetName.c_str()));
    values = {found->primaryVoice, found->secondaryVoice};
  } else {
    values = {sfPrimary, sfSecondary};
  }
  std::array<ListingSlot, 2> slots;
  const int slotCount = L.facts.layers;
  for (int i = 0; i < slotCount; ++i) {
    // Set anew for each slot, because ResolveSlot overwrites it with the voice's name. SP-12 lines
    // therefore show the sound's name where other targets show the key range, and a slot without a
    // voice keeps " Sound".
    if (sp12Target) first = FitTextToWidth(ctx, " Sound", L.firstWidth, 0, 1);
    ResultRecord r = ResolveSlot(ctx, L, values[static_cast<std::size_t>(i)], &first, &slots[static_cast<std::size_t>(i)]);
    if (!r.ok()) return r;
  }
  if (!sp12Target) first = FitTextToWidth(ctx, first, L.firstWidth, 0, 1);
  for (int i = 0; i < slotCount; ++i) {
    const ListingSlot& slot = slots[static_cast<std::size_t>(i)];
    const std::string label = slotCount == 1 ? ":" : i == 0 ? " PRI:" : " SEC:";
    std::string name = slot.text;
    if (stereo == 1) {
      // A stereo group with one named side shows that name on both: "PIANO" and an empty second
      // slot give "L-PIANO" and "R-PIANO". With both sides empty no prefix is added, so the lines
      // still show "---".
      if (name.empty()) name = slots[static_cast<std::size_t>(1 - i)].text;
      if (!name.empty()) name = (i == 0 ? "L-" : "R-") + name;
    }
    // The second layer's label is fitted to the width of key text plus label, for example 15 + 5 =
    // 20 columns, so both names begin in the same column.
    const std::string prefix =
        i == 0 ? first + label : FitTextToWidth(ctx, label, L.firstWidth + L.labelWidth, 0, 2);
    const char* mark = slot.mark == 1 && slot.plus == 0 ? " (*)" : slot.mark == 1 && slot.plus == 1 ? " (+)" : "";
    const std::string text = name.empty() ? Format("%s ---", prefix.c_str())
                                          : Format("%s %s%s", prefix.c_str(), name.c_str(), mark);
    SetScreenLineFields(lines, ++*count, {{{2 + L.edge, " "}, {77 - L.edge, text}, {}, {}, {}, {}}});
  }
  return InitResultRecord();
}

} // namespace

ResultRecord ListGeneratedBank(CallContext& ctx, const GeneratedBankListing& listing, EventObject& lines) {
  // Worked on as a copy, so that the source kind can be changed without touching the caller's
  // request.
  GeneratedBankListing in = listing;
  // Constructions are listed just like WAV files; folding the two here lets every later test ask
  // for one kind only.
  if (in.sourceKind == kListingSourceConstruction) in.sourceKind = kListingSourceWav;
  PresetListing L;
  L.in = &in;
  L.presetNumber = in.presetNumber;
  // With no generated bank there is no preset to find.
  if (in.diskBank == nullptr && in.eiiiBank == nullptr && in.sf2Bank == nullptr) {
    L.facts.targetName = "UNKNOWN";
    return ListingPresetMissing(ctx, L.facts, in.presetNumber);
  }
  ResultRecord r = GatherListingFacts(ctx, in, &L.facts);
  if (!r.ok()) return r;
  int reserve = 0;
  if (!(r = ListingMarkReserve(ctx, in, L.facts.code, &reserve)).ok()) return r;
  // Without a source bank the node list stays empty, and the first slot that needs a source name
  // then fails in ResolveSlot.
  if (in.bank != nullptr && !(r = ListingSourceNodes(ctx, in, &L.nodes)).ok()) return r;
  L.edge = in.sourceKind == kListingSourceSp12 ? 5 : 0;
  const bool sp12Target = L.facts.code == kCodeSp12 && in.diskBank != nullptr;
  if (sp12Target) {
    std::size_t longest = 0;
    for (const BankVoice& v : in.diskBank->voices) longest = std::max(longest, v.name.size());
    // One column more than the longest voice name, for the blank ResolveSlot puts in front: names
    // of up to 8 characters give 9.
    L.firstWidth = 1 + static_cast<int>(longest);
  }
  L.labelWidth = L.facts.layers == 1 ? 1 : 5;
  L.stereoWidth = in.diskBank != nullptr && HasStereoVoiceGroup(*in.diskBank) ? 2 : 0;
  // The blank between the label and the name takes a column too; without it
  // a name of the full width would push its loop mark off the line.
  const int width = 77 - 1 - L.firstWidth - L.labelWidth - L.stereoWidth - L.edge - reserve;
  NameDisplaySettings settings;
  const NameDisplaySettings& pref = PrefTables().FileNameDisplay;
  // For a two-layer target without stereo groups and with looped WAV sources this is 77 - 1 - 15 -
  // 5 - 0 - 0 - 4 = 52 columns.
  settings.MaxSize = width;
  settings.LeadPercent = pref.LeadPercent;
  settings.PlaceholderLength = 3;
  settings.PlaceholderAtEnd = 1;
  settings.PlaceholderCharacter = pref.PlaceholderCharacter;
  settings.Alignment = 0;
  settings.CaseSensitive = 0;
  settings.UpperCase = 0;
  // Only the names of WAV sources are file names, so the extension settings are switched on for
  // them alone.
  settings.IgnoreExtension = in.sourceKind == kListingSourceWav ? 1 : 0;
  settings.ShowExtension = in.sourceKind == kListingSourceWav ? 1 : 0;
  settings.UniqueNames = pref.UniqueNames;
  // Fills the displayName of each node, so it has to come after the width is known and before the
  // first run is listed.
  if (!L.nodes.empty() && !(r = MakeUniqueDisplayNames(ctx, 1, settings, &L.nodes, nullptr, {})).ok())
    return r;

  std::string presetName;
  if (in.diskBank != nullptr) {
    L.diskPreset = FindPresetByNumber(in.diskBank->presets, in.presetNumber);
    if (L.diskPreset != nullptr) presetName = L.diskPreset->name;
  } else if (in.eiiiBank != nullptr) {
    // The null test keeps the first preset of that number should there be several.
    for (const EiiiPreset& p : in.eiiiBank->presets)
      if (p.number == in.presetNumber && L.eiiiPreset == nullptr) L.eiiiPreset = &p;
    if (L.eiiiPreset != nullptr) presetName = L.eiiiPreset->name;
  } else {
    int found = 0;
    L.sf2Preset = FindSf2PresetByNumber(ctx, in.sf2Bank->presets, in.presetNumber, &found);
    // The found flag decides, not the pointer: anything but 1 counts as a missing preset.
    if (found != 1) L.sf2Preset = nullptr;
    if (L.sf2Preset != nullptr) presetName = L.sf2Preset->name;
  }
  if (L.diskPreset == nullptr && L.eiiiPreset == nullptr && L.sf2Preset == nullptr)
    return ListingPresetMissing(ctx, L.facts, in.presetNumber);

  if (in.sf2Bank != nullptr && in.diskBank == nullptr && in.eiiiBank == nullptr) {
    // Chooses what the key maps hold: 'S' gives values ResolveSlot uses as sample numbers, 'B'
    // values it uses as instrument zone numbers.
    const char content = in.sourceKind == kListingSourceWav ? 'S' : 'B';
    r = GetSf2PresetKeyMaps(ctx, L.primaryMap, L.secondaryMap, &L.sf2Layers, *in.sf2Bank, in.presetNumber, content);
    if (!r.ok()) return r;
    // A map beyond the reported layer count is emptied, so GetSf2KeySegment is not handed entries
    // of a layer the preset lacks.
    if (L.sf2Layers < 2) L.secondaryMap.clear();
    if (L.sf2Layers < 1) L.primaryMap.clear();
    // Starting at -1 makes the vectors empty for a bank without zones. Zones 0 and 3 give a size
    // of 4, with 1 and 2 marked as not existing.
    std::int32_t highest = -1;
    for (const Sf2Zone& z : in.sf2Bank->instrumentZones) highest = std::max(highest, z.number);
    L.zoneExists.assign(static_cast<std::size_t>(highest + 1), 0);
    L.zoneSource.assign(static_cast<std::size_t>(highest + 1), -1);
    for (const Sf2Zone& z : in.sf2Bank->instrumentZones)
      if (z.number >= 0) {
        L.zoneExists[static_cast<std::size_t>(z.number)] = 1;
        L.zoneSource[static_cast<std::size_t>(z.number)] = z.voiceSource;
      }
  }

  int count = lines.lineCount;
  const bool emuI = L.facts.code == kCodeEmuI;
  // A half-bank file holds one sound only and gets no heading.
  const bool halfBank = emuI && IsHalfBankType(L.facts.location.imageType);
  if (in.headerFlag == 1 && !halfBank) {
    const std::string heading =
        emuI ? std::string(in.presetIndex == 0 ? "LOWER SOUND:" : "UPPER SOUND:")
             : Format("P%s %s:", FormatZeroPaddedNumber(ctx, in.presetNumber, L.facts.digits).c_str(),
                      presetName.c_str());
    SetScreenLineFields(lines, ++count, {{{2, " "}, {77, " "}, {}, {}, {}, {}}});
    SetScreenLineFields(lines, ++count, {{{2, " "}, {77, heading}, {}, {}, {}, {}}});
  }
  int firstKey = L.facts.lowKey, lastKey = L.facts.highKey, offset = 0;
  if (emuI) {
    // With a low key of 0 and a high key of 48 this gives 0 - 1 + 24 = 23. The lower sound lists 0
    // to 23; the upper one reads the same map keys, shows them 24 higher as 24 to 47, and ListRun
    // stretches its last run to 48.
    lastKey = firstKey - 1 + (L.facts.highKey - L.facts.lowKey) / 2;
    offset = in.presetIndex == 0 ? 0 : 24;
  }
  // Gives the group that plays a key, and for SoundFont presets the two layers' values too. Past
  // the last key it gives -2, which differs from the -1 of an unmapped key, so a silent run at the
  // top is closed as well.
  auto groupOf = [&](int key, std::int32_t* a, std::int32_t* b) -> int {
    if (key > lastKey) return -2;
    if (L.sf2Preset != nullptr) {
      int va = -1, vb = -1;
      // The SoundFont maps are asked for a key 21 above the listing's own count: key 0 here is key
      // 21 there.
      const int g = GetSf2KeySegment(ctx, L.primaryMap, L.secondaryMap, key + 21, 0, 0, &va, &vb);
      *a = va;
      *b = vb;
      return g;
    }
    const auto& map = L.diskPreset != nullptr ? L.diskPreset->keyMap : L.eiiiPreset->keyMap;
    // A key outside the map counts as unmapped rather than being read past the array.
    return key >= 0 && key < kKeyCount ? map[static_cast<std::size_t>(key)] : -1;
  };
  std::int32_t runA = -1, runB = -1;
  int runStart = firstKey;
  int runGroup = groupOf(firstKey, &runA, &runB);
  // Goes one key beyond the last so that the final run is closed inside the loop. Groups 1, 1, 2
  // on keys 0 to 2 list 0 to 1 when key 2 is reached, and 2 to 2 at key 3 with lastRun set.
  for (int key = firstKey + 1; key <= lastKey + 1; ++key) {
    std::int32_t a = -1, b = -1;
    const int g = groupOf(key, &a, &b);
    if (g == runGroup) continue;
    r = ListRun(ctx, L, lines, &count, {runGroup, runStart, key - 1, key == lastKey + 1, runA, runB}, offset);
    if (!r.ok()) return r;
    runStart = key;
    runGroup = g;
    // The layer values are those of the run's first key; later keys are compared by group alone.
    runA = a;
    runB = b;
  }
  return InitResultRecord();
}

} // namespace qorv
