// A bank of the Emulator III family in memory: its header, where its parts
// lie in the bank file, its samples and its presets with their voicegroups,
// key ranges and voices. Fields a model does not decode stay -1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/record_slot.h"

namespace qorv {

struct BankRecord; // the bank header, completed by the bank records

// One stored preset: its index in the preset address table and where its
// data starts, from the first preset's data.
struct EiiiPresetOffset {
  std::int32_t presetNumber = 0;
  std::int32_t offset = 0;
};

// One stored sample: its number from 1 and where its 92-byte parameter block
// lies, from the start of the sample area.
struct EiiiSampleOffset {
  std::int32_t sampleNumber = 0;
  std::int32_t offset = 0;
};

struct EiiiBankLayout {
  std::int32_t bankNumber = 0;       // on its medium; 0 for a bank file
  std::int32_t presetAreaStart = 0;  // from byte 76 of the bank file
  std::int32_t sampleAreaStart = 0;  // from byte 76 of the bank file
  std::vector<EiiiPresetOffset> presets;
  std::vector<EiiiSampleOffset> samples;
};

inline constexpr std::size_t kEiiiSampleNameLength = 16;
inline constexpr std::int32_t kEiiiSampleValid = 99;
inline constexpr std::int32_t kEiiiSampleShort = 98;

// Where the points of a sample lie in its WAV file when the translation
// reads them in place from the file it was given (it made no copy).
struct EiiiWavArea {
  std::uint32_t dataStart = 0; // the first data byte
  std::uint32_t dataEnd = 0;   // the last data byte
  std::int32_t channels = 0;
  bool operator==(const EiiiWavArea&) const = default;
};

// The parameters of one sample; two-value fields are left, right.
struct EiiiSample {
  std::int32_t number = 0; // from 1
  std::int32_t sourceNumber = 0;
  std::string name; // 16 characters as stored, trailing blanks kept
  std::array<std::int32_t, 2> start{};     // byte of the channel's first point, from the parameter block
  std::array<std::int32_t, 2> end{};       // byte of the channel's last point, counted the same way
  std::array<std::int32_t, 2> loopStart{}; // bytes from the channel's start
  std::array<std::int32_t, 2> loopEnd{};
  std::int32_t sampleRate = 0;
  std::int32_t forwardLoop = 0;
  std::int32_t releaseLoop = 0;
  std::int32_t backwardPlay = 0;
  std::array<std::int32_t, 2> channelPresent{};
  std::int32_t forwardBackwardLoop = 0;
  std::uint8_t status = 0; // 99 valid, 98 valid but short, 1..5 why it is corrupt
  std::int32_t loopEndFlag = 0;
  std::string wavPath; // the WAV file of a sample made by the translation
  // Set when wavPath is the file the translation was given, read in place;
  // else the writer's list of WAV files holds its record.
  std::optional<EiiiWavArea> wavArea;
  bool operator==(const EiiiSample&) const = default;
};

inline constexpr std::int32_t kEiiiValid = 99;
inline constexpr int kEiiiKeyCount = 88;
inline constexpr std::int32_t kEiiiNoVoicegroup = 255;

struct EiiiVoicegroup {
  std::int32_t number = 0;
  std::int32_t status = kEiiiValid;
  std::int32_t secondaryDirection = -1;
  std::int32_t crossfadeType = -1;
  std::int32_t primaryVoice = -1;
  std::int32_t secondaryVoice = -1;
  bool operator==(const EiiiVoicegroup&) const = default;
};

// One run of keys that share a voicegroup, with that voicegroup's settings.
struct EiiiKeyRange {
  std::int32_t rangeIndex = 0;
  std::int32_t voicegroupNumber = 0;
  std::int32_t voicegroupStatus = 0;
  std::int32_t secondaryDirection = -1;
  std::int32_t crossfadeType = -1;
  std::int32_t primaryVoice = -1;
  std::int32_t secondaryVoice = -1;
  std::int32_t firstKey = 0;
  std::int32_t lastKey = 0;
  // 1 on a translated range whose voice's tuning was held at the family's
  // range, so that its keys play off (2 where it is held within half a cent
  // of the line: named, its bank not noted); no file keeps it.
  std::int32_t tuningHeld = 0;
  bool operator==(const EiiiKeyRange&) const = default;
};

// One voice; every parameter is -1 until decoded.
struct EiiiVoice {
  std::int32_t number = 0;
  std::int32_t status = 0;
  std::int32_t sourceId = 0;
  std::int32_t sourceNumber = 0;
  std::array<std::int32_t, 5> vcaEnvelope{-1, -1, -1, -1, -1}; // attack, hold, decay, sustain, release
  std::array<std::int32_t, 5> vcfEnvelope{-1, -1, -1, -1, -1};
  std::array<std::int32_t, 5> auxEnvelope{-1, -1, -1, -1, -1};
  std::int32_t lfoRate = -1; // thousandths of Hz
  std::int32_t lfoDelay = -1;
  std::int32_t lfoVariation = -1;
  std::int32_t lfoWaveform = -1;
  std::int32_t vcfCutoff = -1;
  std::int32_t vcfResonance = -1;
  std::array<std::int32_t, 4> lfoAmount{-1, -1, -1, -1}; // to VCA, VCF cutoff, pitch, panning
  std::int32_t vcaLevel = -1;
  std::int32_t voiceTuning = -1;
  // Tenths of a cent the source's tuning lies beyond voiceTuning (the step
  // of the ladder, or what the family does not hold) on a translated voice,
  // so that a key's pitch is judged against the source's; no file keeps it.
  std::int32_t tuningBeyond = 0;
  std::int32_t voiceDelay = -1;
  std::int32_t vcaPan = -1;
  std::int32_t chorus = -1;
  std::int32_t filterType = -1;
  std::int32_t vcfEnvelopeAmount = -1;
  std::int32_t auxEnvelopeRouting = -1;
  std::int32_t auxEnvelopeAmount = -1;
  std::int32_t vcfKeyboardTracking = -1;
  std::array<std::int32_t, 9> velocityAmount{-1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<std::int32_t, 8> controllerEnable{-1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t keyboardSolo = -1;
  std::int32_t keyboardMode = -1;
  std::int32_t sampleNumber = -1;
  std::int32_t loopEnabled = -1;
  std::int32_t leftEnabled = -1;
  std::int32_t rightEnabled = -1;
  std::int32_t originalKey = -1;
  std::int32_t submix = -1;
  std::int32_t keyboardNontranspose = -1;
  std::int32_t arpeggiator = -1;
  std::int32_t outputFirst = -1;
  std::int32_t outputLast = -1; // the ESI: real-time control of VCF note-on Q
  std::int32_t lfoRateCode = -1; // the LFO rate as a period in ms
  // The ESI: bits 0-5 of byte 3 and bit 0 of byte 47 as loaded. The ESI
  // reads nothing there (other tools leave an Emulator III output channel
  // and arpeggiator switch in them), so they are written back as they were.
  std::int32_t unusedOutputBits = 0;
  std::int32_t unusedArpeggiatorBit = 0;
  // The 48 bytes as loaded, kept for a voice that failed its checks: the
  // sampler plays such a voice, so a bank written back holds it unchanged.
  std::vector<std::uint8_t> stored;
  bool operator==(const EiiiVoice&) const = default;
};

// One preset. Fields 7..21 carry the MIDI settings on the Emulator III and
// IIIX and the effects settings on the ESI; the names are of the first.
struct EiiiPreset {
  std::int32_t number = 0;
  std::string name;
  std::int32_t status = 0;
  std::int32_t sourceNumber = 0;
  std::array<std::int32_t, 6> realtimeTarget{-1, -1, -1, -1, -1, -1};
  std::int32_t spareTarget = -1;
  std::array<std::int32_t, 2> footswitchFunction{-1, -1};
  std::int32_t midiBasicChannel = -1;    // ESI: fxAType
  std::int32_t sendPresetChange = -1;    // ESI: fxADecayTime
  std::int32_t receivePresetChange = -1; // ESI: fxAHfDamping
  std::int32_t sendClockOnly = -1;       // ESI: fxBToFxAAmount
  std::int32_t receiveClockOnly = -1;    // ESI: fxASendMains
  std::int32_t sendSeqOnOff = -1;        // ESI: fxASendSub1
  std::int32_t receiveSeqOnOff = -1;     // ESI: fxASendSub2
  std::int32_t localControl = -1;        // ESI: fxASendSub3
  std::int32_t overflow = -1;            // ESI: fxBType
  std::int32_t fxBFeedback = -1;
  std::int32_t midiMode = -1;            // ESI: fxBLfoRate
  std::int32_t fxBDelayTime = -1;
  // ESI: effects B sends to Mains, Sub 1..3, then the primary velocity range.
  std::array<std::int32_t, 6> controllerNumber{-1, -1, -1, -1, -1, -1};
  std::int32_t secondaryVelocityLow = -1;
  // ESI: the first value is the secondary velocity high.
  std::array<std::int32_t, 2> footswitchController{-1, -1};
  std::int32_t arpTempo = -1;
  std::int32_t arpOn = -1;
  std::int32_t arpCruise = -1;
  std::int32_t arpGlissando = -1;
  std::int32_t arpEchoCount = -1;
  std::int32_t arpEchoAmount = -1;
  std::int32_t arpResolution = -1;
  std::int32_t arpLatch = -1;
  std::int32_t arpMode = -1;
  std::int32_t arpInterval = -1;
  std::int32_t arpExtensions = -1;
  std::int32_t arpVelocity = -1;
  std::array<std::int32_t, 2> arpHarmony{-1, -1};
  std::int32_t arpClock = -1;
  std::int32_t pitchWheelRange = -1;
  std::int32_t velocityCurve = -1;
  std::int32_t veloSwitchLevel = -1;
  std::int32_t linkedPreset = -1;
  std::int32_t voicegroupCount = 0;
  std::int32_t voiceCount = 0;
  std::int32_t keyRangeCount = 0;
  std::array<std::int32_t, 2> attackTrajectory{-1, -1};
  std::array<std::int32_t, 2> portamento{-1, -1};
  std::array<std::int32_t, kEiiiKeyCount> keyMap{};
  std::vector<EiiiVoicegroup> voicegroups;
  std::vector<EiiiKeyRange> keyRanges;
  std::vector<EiiiVoice> voices;
  // The preset's data as loaded, kept for a preset that failed its checks,
  // so that a bank written back holds it unchanged.
  std::vector<std::uint8_t> stored;
  bool operator==(const EiiiPreset&) const = default;
};

// The bank owns its header, its layout (none while not read), its samples
// and its presets.
struct EiiiBank {
  RecordSlot<BankRecord> header;
  std::optional<EiiiBankLayout> layout;
  std::vector<EiiiSample> samples;
  std::vector<EiiiPreset> presets;
};

// The layouts of the banks of a list, one per bank in the list's order.
using EiiiBankLayoutList = std::vector<EiiiBankLayout>;

EiiiBank NewEiiiBank(CallContext& ctx);
void FreeEiiiBank(CallContext& ctx, EiiiBank& bank);
EiiiBank CopyEiiiBank(CallContext& ctx, const EiiiBank& bank);

EiiiBankLayout NewEiiiBankLayout(CallContext& ctx);
void FreeEiiiBankLayout(CallContext& ctx, std::optional<EiiiBankLayout>& layout);
std::optional<EiiiBankLayout> CopyEiiiBankLayout(CallContext& ctx, const std::optional<EiiiBankLayout>& layout);

EiiiPresetOffset NewEiiiPresetOffset(CallContext& ctx);
void FreeEiiiPresetOffsetList(CallContext& ctx, std::vector<EiiiPresetOffset>& list);
std::vector<EiiiPresetOffset> CopyEiiiPresetOffsetList(CallContext& ctx, const std::vector<EiiiPresetOffset>& list);

EiiiSampleOffset NewEiiiSampleOffset(CallContext& ctx);
void FreeEiiiSampleOffsetList(CallContext& ctx, std::vector<EiiiSampleOffset>& list);
std::vector<EiiiSampleOffset> CopyEiiiSampleOffsetList(CallContext& ctx, const std::vector<EiiiSampleOffset>& list);

EiiiPreset NewEiiiPreset(CallContext& ctx);
void FreeEiiiPresetLists(CallContext& ctx, EiiiPreset& preset);
EiiiPreset CopyEiiiPreset(CallContext& ctx, const EiiiPreset& preset);
void FreeEiiiPresetNodeList(CallContext& ctx, std::vector<EiiiPreset>& list);
std::vector<EiiiPreset> CopyEiiiPresetNodeList(CallContext& ctx, const std::vector<EiiiPreset>& list);
EiiiVoicegroup NewEiiiVoicegroup(CallContext& ctx);
EiiiKeyRange NewEiiiKeyRange(CallContext& ctx);
EiiiVoice NewEiiiVoice(CallContext& ctx);

EiiiSample NewEiiiSample(CallContext& ctx);
void FreeEiiiSampleList(CallContext& ctx, std::vector<EiiiSample>& list);
std::vector<EiiiSample> CopyEiiiSampleList(CallContext& ctx, const std::vector<EiiiSample>& list);

// The silent guard points around each channel's data: 2 before, 1 after.
ResultRecord GetEiiiChannelGuards(CallContext& ctx, const EiiiBank& bank, const EiiiSample& sample,
                                  std::int32_t* before, std::int32_t* after);

// Whether a usable sample (status 99 or 98) has its forward loop, release
// loop or alternating loop on; the list form stops at the first.
void HasFlaggedEiiiSample(CallContext& ctx, const EiiiSample& sample, int* found);
void HasFlaggedReportItem(CallContext& ctx, const std::vector<EiiiSample>& list, int* found);
// Sample points of a usable sample's left (part 0), right (1) or both
// (other) channels that are present, or all of them with force 1.
std::int64_t GetEiiiSamplePoints(CallContext& ctx, int part, int force, const EiiiSample& sample);
std::int64_t SumEiiiSamplePoints(CallContext& ctx, int part, int force, const std::vector<EiiiSample>& list);

} // namespace qorv
