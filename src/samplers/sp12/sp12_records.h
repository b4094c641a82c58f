// How SP-12 items sit in the shared bank records: the names of the fields and
// parameter slots that every SP-12 reader and writer uses.
#pragma once

#include <array>
#include <cstdint>

#include "records/bank_record.h"

namespace qorv {

inline constexpr int kSp12MixCount = 8;
inline constexpr int kSp12SampleRate = 26040;
inline constexpr std::uint8_t kSp12SoundMarker = 0x18;
inline constexpr std::uint8_t kSp12SequenceMarker = 0x17;

// Item kinds in voice slot 34.
inline constexpr int kSp12KindSegment = 0;
inline constexpr int kSp12KindMix = 1;
inline constexpr int kSp12KindSound = 2;

// A status of a valid item ('c') or of a valid but short one ('b').
inline bool IsUsableStatus(int status) { return status == kStatusValid || status == kStatusShort; }

// Voice slots (sounds, segments, mixes).
inline constexpr int kSp12SlotDecay = 2;
inline constexpr int kSp12SlotTuning = 17;
// 1: a converted sound plays off the source's pitch (its tuning in semitones,
// none for a decayed sound, could not hold the cents the source plays at its
// key, or the source's pitch follows the keys by another step than a
// semitone).
inline constexpr int kSp12SlotPitchOff = 19;
inline constexpr int kSp12SlotSwing = 32;
inline constexpr int kSp12SlotUserNamed = 33;
inline constexpr int kSp12SlotKind = 34;
inline constexpr int kSp12SlotDecayed = 35;
inline constexpr int kSp12SlotBeatUnit = 35;
inline constexpr int kSp12SlotIdentityClass = 35;
inline constexpr int kSp12SlotBeatsPerBar = 36;
inline constexpr int kSp12SlotMixEquals = 36; // 36..43: equals mix 0..7
inline constexpr int kSp12SlotBars = 37;
inline constexpr int kSp12SlotExtraBeats = 38;
inline constexpr int kSp12SlotChangeFlag = 39;
inline constexpr int kSp12SlotSysexFlag = 40;
inline constexpr int kSp12SlotVolume = 43;
inline constexpr int kSp12SlotSampleNumber = 45;
inline constexpr int kSp12SlotEventCount = 45;
inline constexpr int kSp12SlotOutputChannel = 46;
inline constexpr int kSp12SlotOutputChannelCopy = 47;

// Preset slots (the sound bank's preset, songs).
inline constexpr int kSp12SlotTempo = 23;
inline constexpr int kSp12SlotStartStep = 35;
inline constexpr int kSp12SlotPresetDecay = 38;
inline constexpr int kSp12SlotLinkedSongCount = 39;
inline constexpr int kSp12SlotSubsongCount = 40;
inline constexpr int kSp12SlotStepCount = 41;
inline constexpr int kSp12SlotSegmentCount = 42;
inline constexpr int kSp12SlotMixCount = 43;

// Song step values.
inline constexpr int kSp12StepEntryKind = 3;
inline constexpr int kSp12StepType = 4;
inline constexpr int kSp12StepValue = 5;
inline constexpr int kSp12StepExtra = 6;

// Bank record fields.
inline std::array<std::int32_t, kAddressTableSize>& AddressTable2(BankHeader& h) { return h.sequenceAddress; }
inline std::array<std::int32_t, kAddressTableSize>& AddressTable3(BankHeader& h) { return h.voiceAddress; }
inline const std::array<std::int32_t, kAddressTableSize>& AddressTable2(const BankHeader& h) {
  return h.sequenceAddress;
}
inline const std::array<std::int32_t, kAddressTableSize>& AddressTable3(const BankHeader& h) {
  return h.voiceAddress;
}
inline std::int32_t& ImageKind(BankHeader& h) { return h.startupPreset; }
inline std::int32_t& TotalWords(BankHeader& h) { return h.totalSampleBytes; }
inline std::int32_t& FileSize(BankHeader& h) { return h.bankSize; }
inline std::int32_t FileSize(const BankHeader& h) { return h.bankSize; }
inline std::int32_t& SequenceDataLength(BankHeader& h) { return h.sequenceDataSize; }
inline std::int32_t& DecayAmount(BankHeader& h) { return h.sampleParameterAddress; }
inline std::int32_t& SelectedSound(BankHeader& h) { return h.familyValue; }
inline std::uint8_t& LayoutFlag(BankHeader& h) { return h.indexState; }
inline std::int32_t LayoutFlag(const BankHeader& h) { return h.indexState; }

// itemCounts[0][0]: RAM samples of a sound bank, defined segments of a
// sequence bank; the two kinds keep it in different fields.
inline std::int32_t& RamSampleCount(BankHeader& h) { return h.startupSequence; }
inline std::int32_t RamSampleCount(const BankHeader& h) { return h.startupSequence; }
inline std::int32_t& DefinedSegmentCount(BankHeader& h) { return h.sampleCount; }
inline std::int32_t DefinedSegmentCount(const BankHeader& h) { return h.sampleCount; }
// itemCounts[0][1]: ROM samples.
inline std::int32_t& RomSampleCount(BankHeader& h) { return h.presetCount; }
inline std::int32_t RomSampleCount(const BankHeader& h) { return h.presetCount; }
// itemCounts[1][0]: sounds with a sample; the mixes of a sequence bank.
inline std::int32_t& SoundsWithSample(BankHeader& h) { return h.voiceCount; }
inline std::int32_t SoundsWithSample(const BankHeader& h) { return h.voiceCount; }
inline std::int32_t& MixCount(BankHeader& h) { return h.voiceCount; }
inline std::int32_t MixCount(const BankHeader& h) { return h.voiceCount; }
// itemCounts[1][1]: RAM sounds; defined songs of a sequence bank.
inline std::int32_t& RamSoundCount(BankHeader& h) { return h.sequenceCount; }
inline std::int32_t RamSoundCount(const BankHeader& h) { return h.sequenceCount; }
inline std::int32_t& DefinedSongCount(BankHeader& h) { return h.sequenceCount; }
inline std::int32_t DefinedSongCount(const BankHeader& h) { return h.sequenceCount; }

// Sample record fields.
inline std::int32_t& GroupNumber(BankSample& s) { return s.auxNumber; }
inline std::int32_t& Length(BankSample& s) { return s.end; }
inline std::int32_t Length(const BankSample& s) { return s.end; }
inline std::int32_t& RegionStart(BankSample& s) { return s.loop2Start; }
inline std::int32_t& RegionLength(BankSample& s) { return s.loop2Length; }
inline std::int32_t& LoopOn(BankSample& s) { return s.sustainLoop; }
inline std::int32_t& LoopMismatch(BankSample& s) { return s.backward; }
inline std::int32_t& UserNamed(BankSample& s) { return s.forwardBackward; }
inline std::int32_t& Partial(BankSample& s) { return s.truncated; }
inline std::int32_t& Rom(BankSample& s) { return s.romFlag; }
inline std::int32_t Rom(const BankSample& s) { return s.romFlag; }
inline std::int32_t& OwnRegion(BankSample& s) { return s.voiceSample; }

// Voice and preset fields.
inline std::string& SecondName(BankVoice& v) { return v.category; }
inline std::int32_t& AltNumber1(BankVoice& v) { return v.auxNumber1; }
inline std::int32_t& AltNumber2(BankVoice& v) { return v.auxNumber2; }
inline std::int32_t& AltNumber(BankPreset& p) { return p.auxNumber; }
inline std::int32_t& Owner(BankVoiceGroup& g) { return g.keyArea; }

// Where one item lies in the memory image.
struct Sp12ItemSpan {
  std::int32_t number = 0;
  std::int32_t address = 0;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int32_t startPage = 0;
  std::int32_t endPage = 0;
  std::int32_t length = 0;
  std::int32_t pageCount = 0;
  std::int32_t kind = 0;       // 0 segment, 1 song, 2 sample, 3 sound
  std::int32_t rom = 0;
  std::int32_t ownRegion = 0;
  std::int32_t status = kStatusValid;
  std::int32_t bankIndex = 0;  // memory bank; the layout class of a gap

  bool operator==(const Sp12ItemSpan&) const = default;
};

} // namespace qorv
