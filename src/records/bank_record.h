// The record family of a bank as it lies on an E-mu sampler disk: the bank
// header, its presets with their voice groups, key areas and voices, and its
// samples. Records are plain structs whose defaults equal their Init
// functions; lists are vectors.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

// Status of a valid record; samples also know kStatusShort (valid but
// shorter than the sampler's minimum). Any other value names a failed check.
inline constexpr std::uint8_t kStatusValid = 99;
inline constexpr std::uint8_t kStatusShort = 98;

inline constexpr int kPresetParamCount = 44;
inline constexpr int kVoiceParamCount = 48;
inline constexpr int kKeyCount = 88;
inline constexpr int kGroupValueCount = 15;
inline constexpr int kEmaxGroupTuningHeld = 7;
inline constexpr int kAddressTableSize = 101;
// The key map's mark for a key that no key area plays.
inline constexpr std::int32_t kNoKeyArea = 255;

// The Emax bank's header and parameter area.
inline constexpr int kBankHeaderSize = 428;
inline constexpr int kParameterAreaSize = 0x7000;

// Sampler codes carried by a bank record.
inline constexpr std::int8_t kSamplerCodeEmaxI = 0;
inline constexpr std::int8_t kSamplerCodeEmaxII = 1;

// The header part shared by the three shapes of a bank record.
struct BankHeader {
  std::int32_t bankNumber = 0;
  std::string name;             // at most 260 characters
  std::string presetName;       // 12 characters of the start-up preset's name and two blanks
  std::int32_t presetNameStatus = 0;
  std::int8_t samplerCode = 0;  // 0 Emax-I, 1 Emax II, 2 S1000, 3 EIII, 4 EIIIX, 5 EII, 6 EI, 7 SF2, 8 SP-12, 9 ESI
  std::int32_t status = kStatusValid;
  std::array<std::int32_t, kAddressTableSize> presetAddress{};
  std::array<std::int32_t, kAddressTableSize> sequenceAddress{};
  std::array<std::int32_t, kAddressTableSize> voiceAddress{};
  std::int32_t sampleParameterAddress = 0;
  std::int32_t sampleDataEnd = 0;
  std::int32_t sequenceDataSize = 0;
  std::int32_t totalSampleBytes = 0;
  std::int32_t bankSize = 0;
  std::int32_t osPartSize = 0;  // bytes of an operating-system part the record stands for
  std::int32_t diskNumber = 1;
  std::int32_t startupPreset = 0;
  std::int32_t startupSequence = 0;
  std::int32_t familyValue = 0;
  std::int32_t requiredDisks = 0;
  std::int32_t sampleCount = 0;
  std::int32_t presetCount = 0;
  std::int32_t voiceCount = 0;
  std::int32_t sequenceCount = 0;
  std::int32_t locationCount = 1;
  std::uint8_t indexState = 0;  // the bank index entry's state byte (0x80..0x82)
  std::int32_t memorySize = 0;        // SP-12: bytes of used memory in the image
  std::int32_t codedSampleCount = 0;  // SP-12: RAM samples whose status is a fault
  LocationList locations;       // one per disk of the bank, in disk order
};

// One bank of a disk or image, as bank lists hold it.
struct BankListNode : BankHeader {};

struct BankSample {
  std::int32_t number = 0;
  std::string name;
  std::int32_t auxNumber = -1;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t loopStart = 0;   // relative to start
  std::int32_t loopLength = 0;
  std::int32_t loop2Start = 0;  // relative to start
  std::int32_t loop2Length = 0;
  std::int32_t leadPoints = 0;  // guard points before the sound
  std::int32_t tailPoints = 0;  // guard points after it
  std::int32_t rate = 27778;
  std::int32_t sustainLoop = 0;
  std::int32_t releaseLoop = 0;
  std::int32_t backward = 0;
  std::int32_t forwardBackward = 0;
  std::int32_t truncated = 0;
  std::int32_t romFlag = 0;     // Emax: an SE sample area
  std::int32_t flagBit5 = 0;
  std::uint8_t status = kStatusValid;
  std::string sourceText;       // the WAV file that holds the sound, when built from one
  std::int32_t voiceSample = 0;
  // The entry's bytes as read, kept for a corrupt record so that it is
  // written back unchanged.
  std::vector<std::uint8_t> sourceBytes;

  bool operator==(const BankSample&) const = default;
};

struct BankVoiceGroup {
  std::int32_t number = 0;
  std::int32_t keyArea = 0;
  std::uint8_t status = kStatusValid;
  // [0] low key [1] high key [2] dual/stereo [3] secondary on top [4] crossfade
  // [5] primary voice [6] secondary voice (255 none); [7..14] Emulator II;
  // on a translated Emax group [7] is 1 when a voice's tuning was held at
  // the sampler's range (kEmaxGroupTuningHeld; 2 within half a cent of the
  // line: named, its bank not noted), which no file keeps.
  std::array<std::int32_t, kGroupValueCount> values{0, 0, 0, 0, 0, 255, 255};

  bool operator==(const BankVoiceGroup&) const = default;
};

struct BankKeyArea {
  std::int32_t number = 0;
  std::uint8_t status = kStatusValid;
  std::array<std::int32_t, kGroupValueCount> values{255, 255};
  std::vector<std::uint8_t> sourceBytes; // as for samples

  bool operator==(const BankKeyArea&) const = default;
};

struct BankVoice {
  BankVoice() { sample.number = -1, sample.voiceSample = 1; }
  std::int32_t number = 0;
  std::int32_t auxNumber1 = -1;
  std::int32_t auxNumber2 = -1;
  std::string name = "VOICE 0";
  std::string category;
  std::uint8_t status = kStatusValid;
  std::array<std::int32_t, kVoiceParamCount> params{1, 1, 1, 32, 1, 1, 1, 1, 32, 1, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0, 0, 0, 120, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 7, 0};
  BankSample sample;
  std::vector<std::uint8_t> sourceBytes; // as for samples
  // Of a generated SP-12 sound: the source keys it covers (-1 none) and
  // whether its slot has a factory sound name.
  std::int32_t sourceLowKey = -1;
  std::int32_t sourceHighKey = -1;
  std::int32_t slotNamed = 0;

  bool operator==(const BankVoice&) const = default;
};

struct BankPreset {
  std::int32_t number = 0;
  std::int32_t auxNumber = -1;
  std::string name = " ";
  std::uint8_t status = kStatusValid;
  std::array<std::int32_t, kPresetParamCount> params{};
  std::array<std::int32_t, kKeyCount> keyMap{};
  std::vector<BankVoiceGroup> voiceGroups;
  std::vector<BankVoice> voices;
  // The preset's key areas as stored, also those no key plays.
  std::vector<BankKeyArea> keyAreas;
  std::vector<std::uint8_t> sourceBytes; // as for samples

  bool operator==(const BankPreset&) const = default;
};

// A loaded bank: the header with its presets, samples and bank-level voices.
struct BankRecord : BankHeader {
  std::vector<BankPreset> presets;
  std::vector<BankSample> samples;
  std::vector<BankVoice> voices;
};

using BankList = std::vector<BankListNode>;
// Several loaded banks at once (the disks of one multi-disk bank, a cluster).
using BankPointerList = std::vector<BankRecord>;

// A sample that may be used: valid, or valid but short.
inline bool IsUsableSample(const BankSample& s) { return s.status == kStatusValid || s.status == kStatusShort; }

// ---- Creation and initialisation -------------------------------------------
BankRecord NewBankRecord(CallContext& ctx);
BankListNode NewBankListNode(CallContext& ctx);
void InitBankRecord(CallContext& ctx, BankHeader* header);
// Makes the bank the empty bank of the sampler code; none does nothing.
ResultRecord ResetToEmptyBank(CallContext& ctx, int samplerCode, BankRecord* bank);
// Makes the header describe an invalid bank with the given reason.
void MarkBankInvalid(CallContext& ctx, BankHeader* header, int number, const std::string& text, int samplerCode,
                     int status);

BankPreset NewPresetRecord(CallContext& ctx);
void ResetPresetRecord(CallContext& ctx, int number, BankPreset* preset);
void ResetPresetAsCorrupt(CallContext& ctx, int number, int status, BankPreset* preset);
ResultRecord InitVoiceGroup(CallContext& ctx, int number, int keyArea, BankVoiceGroup* group);
ResultRecord InitVoiceRecord(CallContext& ctx, int number, BankVoice* voice);
ResultRecord InitSampleRecord(CallContext& ctx, int number, BankSample* sample);

// ---- Release -----------------------------------------------------------------
void ClearBankLocations(CallContext& ctx, BankHeader* header);

// ---- Lookups (nullptr and found 0 when absent) --------------------------------
BankPreset* FindPresetByNumber(std::vector<BankPreset>& list, int number, int* found = nullptr);
const BankPreset* FindPresetByNumber(const std::vector<BankPreset>& list, int number, int* found = nullptr);
BankSample* FindSampleByNumber(std::vector<BankSample>& list, int number, int* found = nullptr);
const BankSample* FindSampleByNumber(const std::vector<BankSample>& list, int number, int* found = nullptr);
BankVoice* FindVoiceByNumber(std::vector<BankVoice>& list, int number, int* found = nullptr);
const BankVoice* FindVoiceByNumber(const std::vector<BankVoice>& list, int number, int* found = nullptr);
// The n-th bank counted from 1; n of 1 or less gives the first.
BankListNode* GetNthBank(BankList& list, int n, int* found = nullptr);
const BankListNode* GetNthBank(const BankList& list, int n, int* found = nullptr);

// ---- Comparison ---------------------------------------------------------------
// First difference: 10 header, 11/12 address tables, 20..29 presets, 30/31
// samples; no difference: 0 when b is the next disk of a, otherwise 40. Mode 1
// ignores the bank numbers.
std::uint8_t CompareBankRecords(CallContext& ctx, const BankRecord& a, const BankRecord& b, int mode);

} // namespace qorv
