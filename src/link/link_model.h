// What the sampler link does differently per sampler model: its message
// family, how its sample words travel, its bank transfer and its settings
// page. The flows look a model up once by sampler type and ask its fields.
#pragma once

#include <algorithm>
#include <iterator>

#include "catalogue/sampler_type_names.h"
#include "ports/port_record.h"

namespace qorv {

// How a sample's words travel in a dump.
enum class LinkSampleCoding {
  kDelta51,  // 8-bit delta words of the Emulator II's bank data
  kPacked12, // 12-bit words, packed over RS422, in SysEx bytes over MIDI
  kWords16,  // 16-bit words, as they are over RS422, in SysEx bytes over MIDI
};

// How a whole bank or item goes to and from the sampler.
enum class LinkBankTransfer {
  kNone,
  kEmaxBankFile,  // the Emax bank dump
  kEmuIIBankFile, // the Emulator II's bank data
  kSp12Items,     // the drum machine's own dialogue, item by item
};

// The page of link settings the settings editor shows.
enum class LinkSettingsPage { kEmax, kEmuIIRs422, kSp12Midi, kAudio };

struct LinkModel {
  SamplerType samplerType = kSamplerNone;
  // The family of its key, preset and note messages.
  int keyLinkFamily = kLinkFamilyEmax;
  // Its keys' samples may be truncated, and an upload may truncate them.
  bool truncatesSamples = false;
  // It takes samples only in place of existing ones, at the closest rate,
  // without a choice of receive mode.
  bool replacesSamplesInPlace = false;
  // Its key areas hold stereo voices (key area mode 4, one output channel
  // by name, the stereo flag of the key area answer).
  bool stereoKeyAreas = false;
  // Bits of a sample word on the link, and how the words travel.
  int sampleWordBits = 8;
  LinkSampleCoding sampleCoding = LinkSampleCoding::kDelta51;
  // Bits of a sample length or memory change in the key messages.
  int lengthBits = 21;
  // Memory units a memory change counts per sample point.
  int memoryUnitsPerPoint = 1;
  // It unloads samples beyond two mega points where the link setting allows.
  bool unloadsBeyondTwoMegaPoints = false;
  // Sample points per message of a memory change, over RS422 and MIDI.
  int pointsPerChangeRs422 = 60;
  int pointsPerChangeMidi = 40;
  // Its key area answer is two bytes shorter under operating system revision -2.
  bool shortKeyAreaAnswerOnOldOs = false;
  // It plays the 39000 and 39063 Hz rates.
  bool plays39kRates = true;
  LinkBankTransfer bankTransfer = LinkBankTransfer::kNone;
  // WAV files go to it as its own sound files, not into a key.
  bool takesWavAsSoundFiles = false;
  LinkSettingsPage settingsPage = LinkSettingsPage::kEmax;
};

// A type not in the table answers with these.
inline constexpr LinkModel kDefaultLinkModel{};

inline constexpr LinkModel kLinkModels[] = {
    {.samplerType = kSamplerEmaxI,
     .sampleWordBits = 12,
     .sampleCoding = LinkSampleCoding::kPacked12,
     .lengthBits = 19,
     .pointsPerChangeRs422 = 80,
     .pointsPerChangeMidi = 60,
     .shortKeyAreaAnswerOnOldOs = true,
     .plays39kRates = false,
     .bankTransfer = LinkBankTransfer::kEmaxBankFile},
    {.samplerType = kSamplerEmaxII,
     .stereoKeyAreas = true,
     .sampleWordBits = 16,
     .sampleCoding = LinkSampleCoding::kWords16,
     .memoryUnitsPerPoint = 2,
     .unloadsBeyondTwoMegaPoints = true},
    {.samplerType = kSamplerEmulatorII,
     .keyLinkFamily = kLinkFamilyEmuII,
     .truncatesSamples = true,
     .replacesSamplesInPlace = true,
     .bankTransfer = LinkBankTransfer::kEmuIIBankFile,
     .settingsPage = LinkSettingsPage::kEmuIIRs422},
    {.samplerType = kSamplerSp12,
     .bankTransfer = LinkBankTransfer::kSp12Items,
     .takesWavAsSoundFiles = true,
     .settingsPage = LinkSettingsPage::kSp12Midi},
    {.samplerType = kSamplerWav, .settingsPage = LinkSettingsPage::kAudio},
};

constexpr const LinkModel& LinkModelOf(SamplerType samplerType) {
  const auto* found = std::find_if(std::begin(kLinkModels), std::end(kLinkModels),
                                   [samplerType](const LinkModel& m) { return m.samplerType == samplerType; });
  return found != std::end(kLinkModels) ? *found : kDefaultLinkModel;
}

} // namespace qorv
