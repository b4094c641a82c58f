/*
 * Works out which bank, preset, key area or voice a list was opened from and gathers the items
 * that list must show. The functions search from the given screen for ones of certain types and
 * take the position of the selected line as the index into the matching records. A preset, voice
 * or sound screen already carries its bank, which is copied; otherwise BankFor copies the bank
 * handed in or has LoadSelectedBank read it. Whatever is found is then narrowed or filtered in
 * local copies. Outputs are reset on entry and filled only once nothing can fail any more, and the
 * bank is moved out last, after the items have been copied from it.
 */
#include "browse/sub_items.h"

#include <algorithm>
#include <array>
#include <string>

#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/emax_conversion.h"
#include "base/format.h"
#include "browse/bank_item_traits.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/neighbour_services.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_file.h"

namespace qorv {
namespace {

// The screen types that count as bank screens. LoadSelectedBank words 246 as a sound bank and 247
// as a sequence file, and these are the two that callers leave out through BankScreensBut.
constexpr std::array<std::int32_t, 22> kBankScreens{66,  218, 69,  220, 75,  221, 65,  222, 67,  223, 31,
                                                    137, 189, 246, 247, 273, 274, 281, 282, 283, 332, 333};
constexpr std::int32_t kPresetScreens[] = {80, 128, 224};
// Adds the song screens to the preset screens. Lines on 259 stand for defined songs only, so
// BuildSubItemList has to rebuild that shorter list before it uses a line position.
constexpr std::int32_t kPresetAndSongScreens[] = {80, 128, 224, 253, 259};
constexpr std::int32_t kKeyAreaScreens[] = {71, 129, 225};
constexpr std::int32_t kVoiceScreens[] = {86, 130, 226};
// Type 130 is also in kVoiceScreens: CollectSelectedSamples looks for it there when a preset
// screen is present, and here when no voice has been found that way.
constexpr std::int32_t kSoundScreens[] = {130, 251, 257};
// Each of these is in kBankScreens too, which is the set that LoadSelectedBank searches when the
// bank still has to be read.
constexpr std::int32_t kVoiceBankScreens[] = {31, 189, 246, 247, 281, 332, 333};

// The order of kBankScreens is kept: BankScreensBut(246) gives the other 21 types. A type that is
// not in the table leaves the result complete.
std::vector<std::int32_t> BankScreensBut(std::int32_t type) {
  std::vector<std::int32_t> v;
  for (std::int32_t t : kBankScreens)
    if (t != type) v.push_back(t);
  return v;
}

// A screen that must be there, with exactly one selected line.
EventObject* Required(CallContext& ctx, EventObject* screen, int subcode, std::span<const std::int32_t> types,
                      ResultRecord& r) {
  int count = 0, status = 0;
  r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, screen,
                                          {.subcode = subcode,
                                           .wantedTypes = types,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1},
                                          &count, &status, &r);
  // The callers return r as it stands when they get null, so the reason has to be in r by now.
  if (status != 1) return nullptr;
  return found;
}

// A screen that may be missing; when there, exactly one line is selected.
EventObject* Optional(CallContext& ctx, EventObject* screen, int subcode, std::span<const std::int32_t> types,
                      ResultRecord& r) {
  // No noListMode is passed here, which is the one difference from Required: a missing screen is
  // no fault, but a wrong number of selected lines still is.
  int count = 0, status = 0;
  r = InitResultRecord();
  EventObject* found = CheckItemSelection(ctx, screen,
                                          {.subcode = subcode,
                                           .wantedTypes = types,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1},
                                          &count, &status, &r);
  // Null has two meanings here, so callers test r first: r not ok is a bad selection, r ok with
  // null means that there is no such screen.
  if (status != 1) return nullptr;
  return found;
}

// The position of the first selected line, or -1.
int SelectedIndex(const EventObject& screen) {
  for (std::size_t i = 0; i < screen.lines.size(); ++i)
    if (screen.lines[i].selected == 1) return static_cast<int>(i);
  return -1;
}

// The record that the selected line of `screen` stands for; an 'E'
// inconsistency when the list is shorter than the lines.
template <class T>
const T* SelectedRecord(const EventObject& screen, const std::vector<T>& list, const char* noun, ResultRecord& r) {
  // Lines and records are paired by position alone, so the list passed in must have the same order
  // and the same filtering as the one the screen was built from. With the fifth line selected and
  // three records, the message reports 5 and 3; with nothing selected it reports 0.
  const int at = SelectedIndex(screen);
  if (at < 0 || static_cast<std::size_t>(at) >= list.size()) {
    r = MakeResult(kSubItemMissing, Format(kSubItemMissingText,
                                     noun, at + 1, static_cast<int>(list.size())));
    return nullptr;
  }
  // The pointer goes into the caller's list, so the record has to be copied before that list is
  // changed, moved or goes out of scope.
  return &list[static_cast<std::size_t>(at)];
}

// Loads the selected bank of the bank screen above `screen` unless one is given.
ResultRecord BankFor(CallContext& ctx, EventObject* screen, EventObject* bankScreen, int waitMode,
                     const BankRecord* given, BankRecord& bank) {
  // A given bank is copied and nothing is read or shown, so waitMode and the two screens have no
  // effect then.
  if (given != nullptr) {
    bank = *given;
    return InitResultRecord();
  }
  bank = NewBankRecord(ctx);
  // Bytes held in the buffer of the bank screen are passed on as the memory image. An empty
  // buffer, or no screen, gives an empty span, and the bank is then read from its location.
  const std::span<const std::uint8_t> image =
      bankScreen != nullptr ? std::span<const std::uint8_t>(bankScreen->buffer) : std::span<const std::uint8_t>();
  ResultRecord r = LoadSelectedBank(ctx, screen, waitMode, image, &bank);
  // A failed load may have filled part of the record, so it is replaced by an empty one.
  if (!r.ok()) bank = BankRecord{};
  return r;
}

} // namespace

ResultRecord LoadSelectedBank(CallContext& ctx, EventObject* screen, int waitMode,
                              std::span<const std::uint8_t> memoryImage, BankRecord* bank) {
  ResultRecord r = InitResultRecord();
  EventObject* found = Required(ctx, screen, 1335, kBankScreens, r);
  if (found == nullptr) return r;
  const std::vector<BankListNode> none;
  // When the screen carries no bank list the empty one stands in, and SelectedRecord then reports
  // the missing record in the usual way.
  const std::vector<BankListNode>& banks = found->source.banks ? *found->source.banks : none;
  const BankListNode* selected = SelectedRecord(*found, banks, "bank", r);
  if (selected == nullptr) return r;
  const char* noun = found->type == 246 ? "sound bank" : found->type == 247 ? "sequence file" : "bank";
  if (selected->status != kStatusValid)
    return MakeResult(788, 'E', Format("It's not possible to show details of invalid %ss", noun));
  // Takes the first location that can be read. One on a disk of a set needs status 1 and a name,
  // or status 1 and a memory image; a location on any other medium is taken without these tests.
  // With two set disks, the first at status 0 and the second at status 1 with a name, the second
  // is used.
  const LocationRecord* from = nullptr;
  for (const LocationRecord& l : selected->locations) {
    const bool present = l.status == 1 && (!l.name.empty() || !memoryImage.empty());
    if (present || !ImageMediumTraitsOf(l.imageType).diskOfSet) {
      from = &l;
      break;
    }
  }
  if (from == nullptr)
    return MakeResult(2179, 'E',
                      Format("Loading %s information is not possible because the input file or disk is invalid.", noun));
  const ImageType imageType = GetScreenImageType(ctx, found->type);
  const SamplerType samplerType{TranslateSamplerCode(ctx, selected->samplerCode, 0)};
  std::string name;
  // The long name is needed only for the title of the wait screen, yet a failure here ends the
  // load whatever waitMode says.
  r = GetSamplerTypeName(ctx, samplerType,
                         {.wording = {.form = kLongName, .caseMode = kFirstCapital,
                                      .keepPunctuation = kKeepPunctuation}},
                         nullptr, &name, nullptr);
  if (!r.ok()) return r;
  const bool songsAndSounds = BankItemTraitsOf(samplerType).songsAndSounds;
  if (waitMode == kWaitFull || waitMode == kWaitShort) {
    const std::string title = UpperCaseCopy(Format("LOADING %s %s DETAILS", name.c_str(), noun));
    // The wording follows what gets loaded: samplers without songs and sounds get the general
    // line, the others are told apart by whether the image type holds sounds.
    const char* line = !songsAndSounds                         ? "QORV is loading preset, voice and sample information"
                       : DrumContentOf(imageType) == DrumContent::kSounds
                           ? "QORV is loading sound and sample information"
                                                              : "QORV is loading song and segment information";
    ShowWaitScreen(ctx, screen, title, line, "This can take a few seconds", "PLEASE WAIT...",
                   waitMode == kWaitShort ? 0 : 1, 0);
  }
  // The sampler code of the bank, not the screen type, decides which loader runs.
  if (songsAndSounds) {
    std::int32_t reason = 0;
    return LoadSp12Image(ctx, 1, 0, imageType, from, {}, {}, bank, 0, &reason);
  }
  // The flag before the image tells whether there is one: 1 with bytes in memory, 0 without.
  return ValidateBankParameters(ctx, *from, *selected, bank, memoryImage.empty() ? 0 : 1, memoryImage);
}

// Returns the presets with a count of their own. The count can differ from the length of the list,
// so callers should go by *count when they walk it.
ResultRecord CollectSelectedPresets(CallContext& ctx, EventObject* screen, int waitMode, const BankRecord* given,
                                    int definedSongs, const SelectedPresetOutputs& outputs) {
  std::vector<BankPreset>* const presets = outputs.presets;
  int* const copied = outputs.copied;
  BankRecord* const outBank = outputs.bank;
  int* const count = outputs.count;
  SamplerType* const samplerType = outputs.samplerType;
  // Resetting first means that a caller who gets an error finds zeroes here and not values from an
  // earlier call.
  if (count != nullptr) *count = 0;
  if (samplerType != nullptr) *samplerType = kSamplerNone;
  if (copied != nullptr) *copied = 0;
  ResultRecord r = InitResultRecord();
  const std::vector<std::int32_t> types = BankScreensBut(246);
  // The bank screen with its one selected line is demanded even when a bank is given, although the
  // bank is then not loaded from it.
  EventObject* found = Required(ctx, screen, 1406, types, r);
  if (found == nullptr) return r;
  BankRecord bank;
  r = BankFor(ctx, screen, found, waitMode, given, bank);
  if (!r.ok()) return r;
  const SamplerType type{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  std::vector<BankPreset> list;
  int n = 0;
  if (!BankItemTraitsOf(type).songsAndSounds) {
    list = bank.presets;
    n = bank.presetCount;
  } else if (definedSongs == 0) {
    list = bank.presets;
    // With songs and sounds the number of presets comes from the section size and not from
    // bank.presetCount, as it does for the other samplers.
    n = GetSp12SectionSize(ctx, 15, &r);
    if (!r.ok()) return r;
  } else {
    // Only this branch sets *copied, because here the list is no longer the preset list of the
    // bank and positions in the two may differ.
    r = CollectDefinedSongs(ctx, &bank, &list, &n);
    if (!r.ok()) return r;
    if (copied != nullptr) *copied = 1;
  }
  if (count != nullptr) *count = n;
  if (samplerType != nullptr) *samplerType = type;
  if (presets != nullptr) *presets = std::move(list);
  if (outBank != nullptr) *outBank = std::move(bank);
  return r;
}

// Goes from the widest owner to the narrowest: the bank, then a selected preset, then a selected
// key area of that preset. The owner reached is handed out as *level and decides which of the
// preset and area copies are filled.
ResultRecord BuildSubItemList(CallContext& ctx, EventObject* screen, int waitMode, const BankRecord* given, int inUse,
                              int kind, const SubItemListOutputs& outputs) {
  std::vector<BankVoice>* const voices = outputs.voices;
  int* const sp12 = outputs.sp12;
  int* const level = outputs.level;
  BankRecord* const outBank = outputs.bank;
  BankPreset* const presetCopy = outputs.preset;
  BankVoiceGroup* const areaCopy = outputs.area;
  int* const count = outputs.count;
  SamplerType* const samplerType = outputs.samplerType;
  if (count != nullptr) *count = 0;
  if (samplerType != nullptr) *samplerType = kSamplerNone;
  if (sp12 != nullptr) *sp12 = 0;
  if (level != nullptr) *level = 0;
  ResultRecord r = InitResultRecord();
  // The preset screen is looked for first and wins over a bank screen. Its own copy of the bank is
  // used then, so neither `given` nor waitMode plays a part.
  EventObject* presetScreen = Optional(ctx, screen, 249, kPresetAndSongScreens, r);
  if (!r.ok()) return r;
  BankRecord bank;
  int owner = kItemsOfBank;
  if (presetScreen != nullptr) {
    owner = kItemsOfPreset;
    if (!presetScreen->source.bank)
      return MakeResult(kBankPresetsNotInMemory);
    bank = *presetScreen->source.bank;
  } else {
    EventObject* found = Required(ctx, screen, 1405, kVoiceBankScreens, r);
    if (found == nullptr) return r;
    r = BankFor(ctx, screen, found, waitMode, given, bank);
    if (!r.ok()) return r;
  }
  const SamplerType type{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  const bool isSp12 = BankItemTraitsOf(type).songsAndSounds;
  // These nouns serve the messages only; kind 1 on a bank with songs and sounds, for example,
  // speaks of segments of a song.
  const char* voiceNoun = !isSp12 ? "voice" : kind == 0 ? "sound" : kind == 1 ? "segment" : "mix";
  const char* presetNoun = !isSp12 || kind == 0 ? "preset" : "song";
  const std::string samplerName = SamplerLongName(ctx, type);
  std::vector<BankVoice> list;
  BankPreset preset;
  BankVoiceGroup area;
  int n = 0;
  if (owner == kItemsOfBank) {
    if (!isSp12 && inUse == 0) {
      list = bank.voices;
      n = bank.voiceCount;
    } else if (inUse == 0) {
      // The item codes start at 1 while kind starts at 0, so kinds 0, 1 and 2 are passed as 1, 2
      // and 3.
      list = FilterSp12Items(ctx, kind + 1, 0, 0, bank.voices, &n, &r);
    } else {
      r = CollectDefinedSp12Items(ctx, kind + 1, &bank, &list, &n);
    }
    if (!r.ok()) return r;
  } else {
    std::vector<BankPreset> presets = bank.presets;
    // The screen shows defined songs only, so its second line is the second defined song and not
    // the second preset of the bank. Collecting them again makes line positions and records agree.
    if (presetScreen->type == 259) {
      int songs = 0;
      r = CollectDefinedSongs(ctx, &bank, &presets, &songs);
      if (!r.ok()) return r;
    }
    const BankPreset* selected = SelectedRecord(*presetScreen, presets, presetNoun, r);
    if (selected == nullptr) return r;
    if (selected->status != kStatusValid)
      return MakeResult(345, 'E',
                        Format("The selected %s %s is corrupt. It is not possible to show the %ss of this %s.",
                               samplerName.c_str(), presetNoun, voiceNoun, presetNoun));
    // `selected` points into `presets`, which ends with this block, so the preset is copied for
    // the output further down.
    preset = *selected;
    EventObject* areaScreen = Optional(ctx, screen, 250, kKeyAreaScreens, r);
    if (!r.ok()) return r;
    if (areaScreen == nullptr) {
      // Parameter 42 is used as the number of voices in the preset; a negative value counts as
      // none.
      n = std::max(preset.params[42], 0);
    } else {
      owner = kItemsOfKeyArea;
      const BankVoiceGroup* chosen = SelectedRecord(*areaScreen, preset.voiceGroups, "key area", r);
      if (chosen == nullptr) return r;
      if (chosen->status != kStatusValid)
        return MakeResult(344, 'E',
                          Format("The selected %s key area is corrupt. It is not possible to show the %ss of this key "
                                 "area.",
                                 samplerName.c_str(), voiceNoun));
      area = *chosen;
      // A key area names up to two voices, and 255 means that the place is unused: 7 and 255 give
      // 1, 255 and 255 give 0 and so an empty list.
      n = (area.values[5] != 255 ? 1 : 0) + (area.values[6] != 255 ? 1 : 0);
    }
    if (n > 0) {
      if (isSp12) {
        list = FilterSp12Items(ctx, kind + 1, kind == 0 ? 2 : 0, inUse, preset.voices, &n, &r);
        if (!r.ok()) return r;
      } else if (owner == kItemsOfKeyArea) {
        // The voices of the key area, from the first of its two voices on.
        for (const BankVoice& v : preset.voices)
          if (v.number == area.values[5] || v.number == area.values[6]) list.push_back(v);
        // Both places can name the same voice, or one that the preset does not hold. With 7 and 7
        // the count is 2 but one voice is found, so it drops to 1.
        n = std::min<int>(n, static_cast<int>(list.size()));
      } else {
        list = preset.voices;
        // The stated count is cut to what is there: 12 stated and 10 held gives 10. With 8 stated
        // and 10 held the list keeps its 10 voices and only the count of 8 limits what is shown.
        n = std::min<int>(n, static_cast<int>(list.size()));
      }
    } else {
      n = 0;
    }
  }
  if (count != nullptr) *count = n;
  if (samplerType != nullptr) *samplerType = type;
  if (sp12 != nullptr) *sp12 = isSp12 ? 1 : 0;
  if (level != nullptr) *level = owner;
  if (voices != nullptr) *voices = std::move(list);
  // The preset and area outputs are left untouched when the voices do not belong to one, so
  // callers have to look at *level before using them.
  if (owner != kItemsOfBank && presetCopy != nullptr) *presetCopy = preset;
  if (owner == kItemsOfKeyArea && areaCopy != nullptr) *areaCopy = area;
  if (outBank != nullptr) *outBank = std::move(bank);
  return r;
}

// Tries three sources in turn: a voice selected below a preset, a voice selected on a sound
// screen, and the bank as a whole. The first two yield the one sample of that voice, the last a
// list.
ResultRecord CollectSelectedSamples(CallContext& ctx, EventObject* screen, int waitMode, int bankScreenRequired,
                                    const BankRecord* given, int ramOnly, const SelectedSampleOutputs& outputs) {
  std::vector<BankSample>* const samples = outputs.samples;
  int* const copied = outputs.copied;
  int* const level = outputs.level;
  BankRecord* const outBank = outputs.bank;
  BankVoice* const voiceCopy = outputs.voice;
  int* const count = outputs.count;
  SamplerType* const samplerType = outputs.samplerType;
  if (count != nullptr) *count = 0;
  if (samplerType != nullptr) *samplerType = kSamplerNone;
  if (copied != nullptr) *copied = 0;
  if (level != nullptr) *level = 0;
  ResultRecord r = InitResultRecord();
  BankRecord bank;
  BankVoice voice;
  bool haveVoice = false;
  // A preset screen without a voice screen does not settle the matter: haveVoice stays false and
  // the search goes on to the sound screens and then the bank.
  EventObject* presetScreen = Optional(ctx, screen, 245, kPresetScreens, r);
  if (!r.ok()) return r;
  if (presetScreen != nullptr) {
    if (!presetScreen->source.bank)
      return MakeResult(kBankPresetsNotInMemory);
    bank = *presetScreen->source.bank;
    const BankPreset* preset = SelectedRecord(*presetScreen, bank.presets, "preset", r);
    if (preset == nullptr) return r;
    EventObject* areaScreen = Optional(ctx, screen, 246, kKeyAreaScreens, r);
    if (!r.ok()) return r;
    const BankVoiceGroup* area = nullptr;
    if (areaScreen != nullptr) {
      area = SelectedRecord(*areaScreen, preset->voiceGroups, "key area", r);
      if (area == nullptr) return r;
    }
    EventObject* voiceScreen = Optional(ctx, screen, 246, kVoiceScreens, r);
    if (!r.ok()) return r;
    if (voiceScreen != nullptr) {
      const BankVoice* v = nullptr;
      if (area != nullptr) {
        // The lines of a key area are matched by voice number: the first line is the lower one, so
        // 9 and 4 give voice 4 on the first line and 9 on the second. With 7 and 255 the single
        // line gives 7, as the unused mark is the higher value.
        const int low = std::min(area->values[5], area->values[6]);
        const int high = std::max(area->values[5], area->values[6]);
        v = FindVoiceByNumber(preset->voices, SelectedIndex(*voiceScreen) == 0 ? low : high);
        if (v == nullptr)
          return MakeResult(kSubItemVoiceMissing);
      } else {
        v = SelectedRecord(*voiceScreen, preset->voices, "voice", r);
        if (v == nullptr) return r;
      }
      voice = *v;
      haveVoice = true;
    }
  }
  if (!haveVoice) {
    EventObject* soundScreen = Optional(ctx, screen, 595, kSoundScreens, r);
    if (!r.ok()) return r;
    if (soundScreen != nullptr) {
      if (!soundScreen->source.bank)
        return MakeResult(kBankVoicesNotInMemory);
      bank = *soundScreen->source.bank;
      std::vector<BankVoice> list = bank.voices;
      // Type 130 lists the voices as the bank holds them. The other two show a filtered list, so
      // the same filter is applied again, with 2 for type 257, to make the line position fit.
      if (soundScreen->type != 130) {
        int n = 0;
        list = FilterSp12Items(ctx, 1, soundScreen->type == 257 ? 2 : 0, 0, bank.voices, &n, &r);
        if (!r.ok()) return r;
      }
      const BankVoice* v = SelectedRecord(*soundScreen, list, "voice", r);
      if (v == nullptr) return r;
      // `v` points into the local list, which ends with this block, so the voice is copied now.
      voice = *v;
      haveVoice = true;
      // With a voice chosen, ramOnly affects nothing but the noun in the messages, which must now
      // say "sample" and not "RAM sample".
      ramOnly = 0;
    }
  }
  std::vector<BankSample> list;
  int n = 0;
  int built = 0;
  if (!haveVoice) {
    const std::vector<std::int32_t> types = BankScreensBut(247);
    EventObject* found = nullptr;
    // A given bank makes the bank screen unnecessary unless the caller insists on it. `found` may
    // then stay null, which BankFor allows because it returns the given bank before looking at the
    // screen.
    if (given == nullptr || bankScreenRequired == 1) {
      found = Required(ctx, screen, 1405, types, r);
      if (found == nullptr) return r;
    }
    r = BankFor(ctx, screen, found, waitMode, given, bank);
    if (!r.ok()) return r;
    if (BankItemTraitsOf(SamplerTypeOfCode(ctx, bank.samplerCode)).songsAndSounds) {
      list = CopySampleListByFlag(ctx, ramOnly == 1 ? 2 : 0, bank.samples, &n, &r);
      if (!r.ok()) return r;
      built = 1;
    } else {
      r = RemoveRomSamples(ctx, bank.samples, &n);
      if (!r.ok()) return r;
      // Nothing but ROM samples: the bank has none to show.
      if (n == 0) bank.samples.clear();
      // The count in the record is brought into line with the samples that are left, so the bank
      // handed out agrees with the list. This changes the local copy and not the bank that was
      // given.
      bank.sampleCount = n;
      list = bank.samples;
    }
  }
  const SamplerType type{TranslateSamplerCode(ctx, bank.samplerCode, 0)};
  if (haveVoice) {
    const BankItemTraits& items = BankItemTraitsOf(type);
    const bool withOwnSample = items.voicesHoldSamples;
    const std::string samplerName = SamplerLongName(ctx, type);
    const char* voiceNoun = items.songsAndSounds ? "sound" : "voice";
    const char* sampleNoun = items.songsAndSounds && ramOnly == 1 ? "RAM sample" : "sample";
    // A voice with kStatusShort is accepted only where voices hold their own sample; for other
    // samplers it counts as corrupt.
    const bool valid = voice.status == kStatusValid || (withOwnSample && voice.status == kStatusShort);
    if (!valid)
      return MakeResult(343, 'E',
                        Format("The selected %s %s is corrupt. It is not possible to get %s details for this %s.",
                               samplerName.c_str(), voiceNoun, sampleNoun, voiceNoun));
    // The sample comes from the voice itself or is looked up in the bank by parameter 45. A value
    // of -1 there means that none is assigned, and this is tested in both cases.
    const BankSample* own = withOwnSample ? &voice.sample : FindSampleByNumber(bank.samples, voice.params[45]);
    if (voice.params[45] == -1 || own == nullptr)
      return MakeResult(1927, 'W',
                        Format("No %s is assigned to the selected %s %s. It is not possible to get %s details for "
                               "this %s.",
                               sampleNoun, samplerName.c_str(), voiceNoun, sampleNoun, voiceNoun));
    // `own` points into the voice or the bank, so the sample is copied before the bank is moved
    // out below.
    list = {*own};
    n = 1;
    // Tells the caller where the sample came from: 1 when the voice held it, 0 when it is one of
    // the samples of the bank.
    built = withOwnSample ? 1 : 0;
    if (level != nullptr) *level = 1;
    if (voiceCopy != nullptr) *voiceCopy = voice;
  }
  if (count != nullptr) *count = n;
  if (samplerType != nullptr) *samplerType = type;
  if (copied != nullptr) *copied = built;
  if (samples != nullptr) *samples = std::move(list);
  if (outBank != nullptr) *outBank = std::move(bank);
  return r;
}

} // namespace qorv
