#include "browse/emu1/emu1_detail_pages.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/emu1/emu1_lists.h"
#include "catalogue/display_names.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_os.h"
#include "samplers/emu1/emu1_samples.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"

namespace qorv {
namespace {

constexpr int kEmuILabelWidth = 27;
constexpr std::array<std::int32_t, 4> kEmuIBankPageScreens{kEmuIBankFileScreen, kEmuISoundFileScreen,
                                                           kEmuIFloppyScreen, kEmuIHxcScreen};
constexpr std::array<std::int32_t, 3> kEmuIOsPageScreens{kEmuIFloppyScreen, kEmuIOsFileScreen, kEmuIHxcScreen};
constexpr std::array<std::int32_t, 2> kEmuIPageSoundLists{kEmuISoundListScreen, kEmuISingleSoundScreen};
constexpr std::array<std::int32_t, 1> kEmuIPageKeyAreaList{kEmuIKeyAreaScreen};
constexpr std::array<std::int32_t, 1> kEmuIPageSampleList{kEmuISampleScreen};

struct EmuIPageNames {
  std::string family;    // EMULATOR-I
  std::string shortName; // EMU-I
};

ResultRecord GetEmuIPageNames(CallContext& ctx, EmuIPageNames& names) {
  ResultRecord r = GetEmuIFamilyName(ctx, names.family);
  if (!r.ok()) return r;
  return GetSamplerTypeName(ctx, kEmuISamplerType,
                            {.wording = {.form = kMediumName, .caseMode = kAllCapitals,
                                         .keepPunctuation = kKeepPunctuation}},
                            nullptr, &names.shortName, nullptr);
}

// A missing or surplus selected line is an error that leaves the screen as
// it was; only a missing screen (not declared silent) is fatal. *missing is
// set when a silent screen is absent.
EventObject* FindEmuIPageScreen(CallContext& ctx, EventObject* from, std::span<const std::int32_t> wanted,
                                int subcode, bool silentMissing, bool* missing) {
  int count = 0, status = 0;
  if (missing != nullptr) *missing = false;
  if (silentMissing) {
    EventObject* probe = CheckItemSelection(ctx, from, {.subcode = subcode, .wantedTypes = wanted}, &count, &status,
                                            nullptr);
    if (probe == nullptr) {
      if (missing != nullptr) *missing = true;
      return nullptr;
    }
  }
  EventObject* found = CheckItemSelection(ctx, from,
                                          {.subcode = subcode,
                                           .wantedTypes = wanted,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportError,
                                           .tooManyMode = kReportError,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &status, nullptr);
  if (status != 1 || found == nullptr || count != 1) return nullptr;
  return found;
}

EventObject* KeepEmuIScreen(EventObject* current, FlowOutcome* status) {
  if (current != nullptr) current->key = 0;
  if (status != nullptr) *status = kDetailNothing;
  return current;
}

EventObject* RefuseEmuIPage(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& r,
                            FlowOutcome* status) {
  return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
}

std::string EmuIDisplayName(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord text;
  DescribeLocationWithArticle(ctx, 1, 0, location, &text);
  return ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, text.taggedName, 50);
}

std::string EmuIPageNote(CallContext& ctx, int key) {
  std::string text;
  FormatNoteName(ctx, key, &text);
  return text;
}

template <class T> const T* NthOf(const std::vector<T>* list, int at) {
  if (list == nullptr || at < 0 || static_cast<std::size_t>(at) >= list->size()) return nullptr;
  return &(*list)[static_cast<std::size_t>(at)];
}

ResultRecord MissingEmuIItem(const char* what) {
  return MakeResult(1162, 'E', Format("No %s found for the selected line.", what));
}

ImageType BankImageType(const BankHeader& bank) { return bank.locations.empty() ? ImageType{0} : bank.locations.front().imageType; }

std::string BootRomText(std::int32_t number) {
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(number & 0xFF),
                                 static_cast<std::uint8_t>((number >> 8) & 0xFF)};
  return "#" + FormatWordHex(bytes);
}

// The selected sound of the nearest sound list and the bank it belongs to.
struct EmuISoundPick {
  EventObject* list = nullptr;
  const BankRecord* bank = nullptr;
  const BankPreset* sound = nullptr;
};

ResultRecord PickEmuISound(EventObject* list, EmuISoundPick& pick) {
  pick.list = list;
  pick.bank = list->source.bank.get();
  const int at = FindSelectedLineIndex(*list);
  pick.sound = pick.bank == nullptr ? nullptr : NthOf(&pick.bank->presets, at);
  return pick.sound == nullptr ? MissingEmuIItem("sound") : InitResultRecord();
}

} // namespace

EventObject* ShowEmuIBankDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EmuIPageNames names;
  ResultRecord r = GetEmuIPageNames(ctx, names);
  if (!r.ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  EventObject* files = FindEmuIPageScreen(ctx, current, kEmuIBankPageScreens, 1139, false, nullptr);
  if (files == nullptr) return KeepEmuIScreen(current, status);
  const BankListNode* bank = NthOf(files->source.banks.get(), FindSelectedLineIndex(*files));
  if (bank == nullptr || bank->locations.empty())
    return RefuseEmuIPage(ctx, current, depth, MissingEmuIItem("file"), status);
  std::string label;
  if (!(r = GetImageTypeLabel(ctx, GetScreenImageType(ctx, files->type), kLongName, kAsWritten, kAsWritten,
                              kBlankPunctuation, kWithoutFamily, kFirstFamilyVariant, label))
           .ok())
    return RefuseEmuIPage(ctx, current, depth, r, status);
  const LocationRecord& location = bank->locations.front();
  const ImageType imageType = location.imageType;
  const bool image = imageType == kImageTypeEmuIFloppyImage || imageType == kImageTypeEmuIHxcImage;
  // Read before the page is pushed: a failure leaves nothing half-built.
  OsInfo os;
  if (image) {
    os.location = location;
    if (!(r = ReadEmuIOs(ctx, &os, 0, {})).ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  }
  const std::string name = EmuIDisplayName(ctx, location);
  const std::string title = Format("%s BANK DETAILS: %s", names.shortName.c_str(), name.c_str());
  const int w = kEmuILabelWidth;
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(w, "Image name:", 52, name);
    l.Add(w, "Type of Image:", 40, Format("%s %s file", names.family.c_str(), label.c_str()));
    l.Blank();
    l.Add(w, "Validity of bank:", 30,
          bank->status == kStatusValid ? std::string("Valid") : Format("Invalid (errorcode %d)", bank->status));
    l.Add(w, "Size of bank:", 15, Format("%d Bytes", bank->bankSize));
    l.Add(w, "Size of samples:", 20, Format("%d Bytes", bank->totalSampleBytes), 25,
          Format(" (= %d Sample points)", bank->totalSampleBytes));
    if (imageType != kImageTypeEmuIHalfBank)
      l.Add(w, "Size of sequences:", 20, Format("%d Bytes", bank->sequenceDataSize), 25,
            Format(" (= %d Events)", (bank->sequenceDataSize - 2 * bank->sequenceCount) / 2));
    l.Blank();
    l.Add(w, "Number of Samples/Voices:", 15, Format("%d", bank->sampleCount));
    if (imageType != kImageTypeEmuIHalfBank) {
      l.Add(w, " - in LOWER Sound:", 15, Format("%d", bank->voiceCount));
      l.Add(w, " - in UPPER Sound:", 15, Format("%d", bank->sampleCount - bank->voiceCount));
      l.Blank();
      l.Add(w, "Number of Sequences:", 15, Format("%d", bank->sequenceCount));
    }
    if (image) {
      l.Blank();
      l.Add(w, "Operating System:", 50,
            Format(os.status == 1   ? "OS is present on %s"
                   : os.status == 0 ? "No OS or invalid OS present on %s"
                                    : "Possibly invalid OS found on %s",
                   label.c_str()));
      if (os.status != 0) {
        l.Add(w, " - Version:", 20, os.version);
        l.Add(w, " - Expected Boot Rom:", 40, BootRomText(os.number));
      }
    }
  });
  return current;
}

EventObject* ShowEmuIOsDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EmuIPageNames names;
  ResultRecord r = GetEmuIPageNames(ctx, names);
  if (!r.ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  EventObject* files = FindEmuIPageScreen(ctx, current, kEmuIOsPageScreens, 1199, false, nullptr);
  if (files == nullptr) return KeepEmuIScreen(current, status);
  const int at = FindSelectedLineIndex(*files);
  OsInfo os;
  if (files->type == kEmuIOsFileScreen) {
    const OsInfo* listed = NthOf(files->source.osList.get(), at);
    if (listed == nullptr) return RefuseEmuIPage(ctx, current, depth, MissingEmuIItem("operating system"), status);
    os.location = listed->location;
  } else {
    const BankListNode* bank = NthOf(files->source.banks.get(), at);
    if (bank == nullptr || bank->locations.empty())
      return RefuseEmuIPage(ctx, current, depth, MissingEmuIItem("file"), status);
    os.location = bank->locations.front();
  }
  if (!(r = ReadEmuIOs(ctx, &os, 0, {})).ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  if (os.status == 0)
    return RefuseEmuIPage(ctx, current, depth,
                          MakeResult(1201, 'E',
                                     Format("It's not possible to show details of an invalid %s operating system",
                                            names.family.c_str())),
                          status);
  std::string description;
  if (!(r = GetImageTypeLabel(ctx, os.location.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                              kWithFamily, kFirstFamilyVariant, description))
           .ok())
    return RefuseEmuIPage(ctx, current, depth, r, status);
  const std::string name = EmuIDisplayName(ctx, os.location);
  const std::string title = Format("%s OS DETAILS: %s", names.shortName.c_str(), name.c_str());
  const int w = kEmuILabelWidth;
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(w, "Type of Image:", 52, Format("%s file", description.c_str()));
    l.Add(w, "Image name:", 52, name);
    l.Blank();
    l.Add(w, "Version:", 20, os.version);
    l.Add(w, "Expected Boot Rom:", 40, BootRomText(os.number));
    l.Add(w, "Validity:", 50, os.status == 2 ? "OS is possibly invalid" : "OS is assumed to be valid");
    l.Blank();
    l.Add(w, "Size of OS:", 15, Format("%d Bytes", os.size));
  });
  return current;
}

EventObject* ShowEmuISoundDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EmuIPageNames names;
  ResultRecord r = GetEmuIPageNames(ctx, names);
  if (!r.ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  EventObject* list = FindEmuIPageScreen(ctx, current, kEmuIPageSoundLists, 1161, false, nullptr);
  if (list == nullptr) return KeepEmuIScreen(current, status);
  EmuISoundPick pick;
  if (!(r = PickEmuISound(list, pick)).ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  const BankPreset& sound = *pick.sound;
  if (sound.status != kStatusValid)
    return RefuseEmuIPage(ctx, current, depth,
                          MakeResult(1163, 'E',
                                     Format(sound.status == 10
                                                ? "It's not possible to show details of empty %s lower/upper sounds"
                                                : "It's not possible to show details of invalid %s lower/upper sounds",
                                            names.family.c_str())),
                          status);
  const bool soundFile = BankImageType(*pick.bank) == kImageTypeEmuIHalfBank;
  const bool shifted = sound.number == 1 && !soundFile;
  int low = 100, high = -1;
  for (const BankVoiceGroup& g : sound.voiceGroups) {
    if (g.values[kEmuIAreaVoice] == kEmuINone) continue;
    low = std::min(low, g.values[kEmuIAreaLowKey]);
    high = std::max(high, g.values[kEmuIAreaHighKey]);
  }
  std::string range = "(no keys)";
  if (low != 100) {
    if (shifted) low = ShiftEmuIUpperKey(low, 0), high = ShiftEmuIUpperKey(high, 1);
    range = Format(" (%s->%s)", EmuIPageNote(ctx, low).c_str(), EmuIPageNote(ctx, high).c_str());
  }
  long long bytes = 0;
  for (const BankVoice& v : sound.voices) {
    if (v.status != kStatusValid) continue;
    const auto s = std::find_if(pick.bank->samples.begin(), pick.bank->samples.end(), [&](const BankSample& x) {
      return x.status == kStatusValid && x.number == v.params[kEmuIVoiceSample];
    });
    if (s != pick.bank->samples.end()) bytes += s->end - s->start;
  }
  const std::string title = soundFile ? Format("%s SOUND DETAILS: LOWER/UPPER", names.shortName.c_str())
                                      : Format("%s SOUND DETAILS: %s", names.shortName.c_str(), sound.name.c_str());
  static constexpr std::array<const char*, 3> kModes{"Normal", "Solo", "Non-Transpose"};
  const int mode = sound.params[kEmuISoundMode];
  const int w = kEmuILabelWidth;
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(w, "Sound Location:", 52, soundFile ? std::string("N/A (LOWER or UPPER)") : sound.name);
    l.Blank();
    l.Add(w, "Sound Sample Type:", 52,
          sound.params[kEmuISoundMultiSample] == 0 ? "Basic Simple Sampling" : "Multi Sampling Option");
    l.Blank();
    l.Add(w, "Number of Key Areas:", 20, Format("%d", sound.params[kEmuISoundAreaCount]), 15, range);
    l.Add(w, "Number of Samples:", 10, Format("%d", sound.params[kEmuISoundVoiceCount]));
    l.Blank();
    l.Add(w, "Size of samples:", 20, Format("%lld Bytes", bytes), 25, Format(" (= %lld Sample points)", bytes));
    l.Blank();
    l.Add(w, "Sound Mode:", 10, mode >= 0 && mode <= 2 ? kModes[static_cast<std::size_t>(mode)] : "");
    l.Add(w, "Natural Release:", 10, sound.params[kEmuISoundNaturalRelease] == 0 ? "OFF" : "ON");
  });
  return current;
}

EventObject* ShowEmuIKeyAreaDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EmuIPageNames names;
  ResultRecord r = GetEmuIPageNames(ctx, names);
  if (!r.ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  EventObject* list = FindEmuIPageScreen(ctx, current, kEmuIPageSoundLists, 1167, false, nullptr);
  if (list == nullptr) return KeepEmuIScreen(current, status);
  EmuISoundPick pick;
  if (!(r = PickEmuISound(list, pick)).ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  const BankPreset& sound = *pick.sound;
  if (sound.status != kStatusValid)
    return RefuseEmuIPage(
        ctx, current, depth,
        MakeResult(1176, 'E',
                   Format("It's not possible to show key area details from invalid %s lower/uppers sounds.",
                          names.family.c_str())),
        status);
  EventObject* areas = FindEmuIPageScreen(ctx, current, kEmuIPageKeyAreaList, 1169, false, nullptr);
  if (areas == nullptr) return KeepEmuIScreen(current, status);
  const BankVoiceGroup* area = NthOf(&sound.voiceGroups, FindSelectedLineIndex(*areas));
  if (area == nullptr) return RefuseEmuIPage(ctx, current, depth, MissingEmuIItem("key area"), status);
  if (area->status != kStatusValid)
    return RefuseEmuIPage(
        ctx, current, depth,
        MakeResult(1171, 'E', Format("It's not possible to show details of invalid %s key areas", names.family.c_str())),
        status);
  const bool soundFile = BankImageType(*pick.bank) == kImageTypeEmuIHalfBank;
  int low = area->values[kEmuIAreaLowKey], high = area->values[kEmuIAreaHighKey];
  int original = area->values[kEmuIAreaOriginalKey];
  if (sound.number == 1 && !soundFile) {
    low = ShiftEmuIUpperKey(low, 0), high = ShiftEmuIUpperKey(high, 1);
    original += 24;
  }
  std::string sampleText;
  long long size = -1;
  const int voiceNumber = area->values[kEmuIAreaVoice];
  if (voiceNumber == kEmuINone) {
    sampleText = "Empty. No samples assigned to Key Area.";
  } else {
    const auto v = std::find_if(sound.voices.begin(), sound.voices.end(), [&](const BankVoice& x) {
      return x.status == kStatusValid && x.number == voiceNumber;
    });
    if (v == sound.voices.end()) {
      sampleText = "Invalid Sample";
    } else {
      const int number = v->params[kEmuIVoiceSample];
      const std::string sampleName = "SAMPLE 0" + FormatZeroPaddedNumber(ctx, number, 2);
      const auto s = std::find_if(pick.bank->samples.begin(), pick.bank->samples.end(), [&](const BankSample& x) {
        return x.status == kStatusValid && x.number == number;
      });
      if (s == pick.bank->samples.end()) {
        sampleText = sampleName + " (Invalid Sample)";
      } else {
        sampleText = sampleName;
        size = s->end - s->start;
      }
    }
  }
  const std::string title = Format("%s KEY AREA DETAILS: KEY AREA %d", names.shortName.c_str(), area->number);
  const int w = kEmuILabelWidth;
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(w, "Key Area No within Sound:", 52, Format("%d", area->number));
    if (!soundFile) l.Add(w, "Key Area Sound Location:", 52, sound.name);
    l.Blank();
    l.Add(w, "Key Range:", 20, Format("%s --> %s", EmuIPageNote(ctx, low).c_str(), EmuIPageNote(ctx, high).c_str()));
    l.Add(w, "Original Key:", 10, EmuIPageNote(ctx, original));
    l.Blank();
    l.Add(w, "Sample:", 40, sampleText);
    if (size >= 0)
      l.Add(w, "Size of Sample:", 20, Format("%lld Bytes", size), 25, Format(" (= %lld Sample points)", size));
  });
  return current;
}

EventObject* ShowEmuISampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EmuIPageNames names;
  ResultRecord r = GetEmuIPageNames(ctx, names);
  if (!r.ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
  int soundNumber = -1, areaNumber = -1;
  bool missing = false;
  EventObject* sounds = FindEmuIPageScreen(ctx, current, kEmuIPageSoundLists, 1184, true, &missing);
  if (sounds == nullptr && !missing) return KeepEmuIScreen(current, status);
  if (sounds != nullptr) {
    EmuISoundPick pick;
    if (!(r = PickEmuISound(sounds, pick)).ok()) return RefuseEmuIPage(ctx, current, depth, r, status);
    if (pick.sound->status != kStatusValid)
      return RefuseEmuIPage(
          ctx, current, depth,
          MakeResult(1185, 'E',
                     Format("It's not possible to show sample details for samples from invalid %s lower/upper sounds.",
                            names.family.c_str())),
          status);
    soundNumber = pick.sound->number;
    EventObject* areas = FindEmuIPageScreen(ctx, current, kEmuIPageKeyAreaList, 1186, true, &missing);
    if (areas == nullptr && !missing) return KeepEmuIScreen(current, status);
    if (areas != nullptr) {
      const BankVoiceGroup* area = NthOf(&pick.sound->voiceGroups, FindSelectedLineIndex(*areas));
      if (area == nullptr) return RefuseEmuIPage(ctx, current, depth, MissingEmuIItem("key area"), status);
      if (area->status != kStatusValid)
        return RefuseEmuIPage(
            ctx, current, depth,
            MakeResult(1187, 'E',
                       Format("It's not possible to show sample details for samples from an invalid %s key area.",
                              names.family.c_str())),
            status);
      areaNumber = area->number;
    }
  }
  EventObject* samples = FindEmuIPageScreen(ctx, current, kEmuIPageSampleList, 1188, false, nullptr);
  if (samples == nullptr) return KeepEmuIScreen(current, status);
  const BankRecord* bank = samples->source.bank.get();
  if (bank == nullptr) return RefuseEmuIPage(ctx, current, depth, MissingEmuIItem("bank"), status);
  BankSample s;
  BankVoice v;
  if (!(r = GetEmuISampleItem(ctx, *bank, soundNumber, areaNumber, FindSelectedLineIndex(*samples) + 1, &s, &v,
                              nullptr))
           .ok())
    return RefuseEmuIPage(ctx, current, depth, r, status);
  if (!IsUsableSample(s) || v.status != kStatusValid)
    return RefuseEmuIPage(
        ctx, current, depth,
        MakeResult(1190, 'E', Format("It's not possible to show details of invalid %s samples", names.family.c_str())),
        status);
  const long long size = static_cast<long long>(s.end) - s.start;
  const long long ms = s.rate > 0 ? static_cast<long long>(static_cast<double>(size) * 1000.0 / s.rate) : 0;
  const std::string title = Format("%s SAMPLE DETAILS: SAMPLE %d", names.shortName.c_str(), s.number);
  const int w = kEmuILabelWidth;
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Heading("..GENERAL PARAMETERS");
    l.Add(w, "Sample Number:", 52, Format("%d", s.number));
    l.Add(w, "Sample Size:", 17, Format("%lld Bytes", size), 30, Format("(%lld Sample Points)", size));
    l.Add(w, "Sample Length:", 17, Format("%lld ms", ms));
    l.Add(w, "Sample Rate:", 17, Format("%d Hz", s.rate));
    l.Add(w, "Compression:", 40, "12-bit audio compressed to 8-bit.");
    if (s.status == kStatusShort) l.Add(w, "Warning:", 45, "This sample is too small ! [errorcode 98]");
    else l.Blank();
    l.Blank();
    l.Heading("..LOOP PARAMETERS");
    l.Add(w, "Sustain Loop:", 17, s.sustainLoop == 0 ? "OFF" : "ON");
    l.Add(w, "Loop Start:", 17, Format("%d", s.loopStart), 20, "(Sample Point)");
    l.Add(w, "Loop Length:", 17, Format("%d", s.loopLength), 20, "(Sample Points)");
    l.Blank();
    l.Heading("..FILTER AND TUNING PARAMETERS");
    l.Add(w, "Filter Cutoff:", 17, Format("%d", v.params[kEmuIVoiceCutoff]), 35, "(0=RIGHT=CLOSED --> 7=LEFT=OPEN)");
    l.Add(w, "Tuning:", 17, Format("%d Cents", v.params[kEmuIVoiceTuning]));
  });
  return current;
}

} // namespace qorv
