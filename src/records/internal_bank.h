// The intermediate bank through which every conversion between sampler
// families runs, and in which banks are built from WAV files: the bank, its
// presets with their voicegroups (key areas), its voices and its samples.
// Items refer to each other by number (-1 none); a lookup walks the list and
// the first item of a number wins.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

inline constexpr int kPresetParameterCount = 72;
inline constexpr int kVoiceParameterCount = 63;
inline constexpr int kPresetKeyCount = 88;
inline constexpr int kVoiceSlotWords = 5;

// Status words of items.
inline constexpr std::int32_t kItemEmpty = 0;
inline constexpr std::int32_t kItemValid = 1;
inline constexpr std::int32_t kItemInvalid = 2;
inline constexpr std::int32_t kItemInUseMark = 400;
inline constexpr std::int32_t kItemUnused = 500;
inline constexpr std::int32_t kItemMissingSample = 506;
inline constexpr std::int32_t kItemKept = 600;
inline constexpr std::int32_t kItemReplacedByStereo = 611;

// Field lengths of the texts.
inline constexpr std::size_t kBankNameMax = 32;
inline constexpr std::size_t kBankSourceNameMax = 262;
inline constexpr std::size_t kPresetNameMax = 23;
inline constexpr std::size_t kVoicegroupNameMax = 19;
inline constexpr std::size_t kVoiceNameMax = 31;
inline constexpr std::size_t kSampleNameMax = 31;
inline constexpr std::size_t kSamplePathMax = 260;

// The settings of one sample (also a voice's own copy of them). Defaults
// equal InitSampleInfo with number 0.
struct SampleInfo {
  std::int32_t number = 0;
  std::int32_t sourceNumber = 0; // the source's sample number or WAV record id
  std::string name;
  std::int32_t channels = 0;  // 0 none, 1 mono, 2 stereo
  std::int32_t start = 0;     // first frame in its WAV file; loop starts count from it
  std::int32_t length = 0;    // frames
  std::int32_t loopStart = 0; // sustain loop
  std::int32_t loopLength = 0;
  std::int32_t releaseLoopStart = 0;
  std::int32_t releaseLoopLength = 0;
  std::int32_t sampleRate = 0;
  std::int32_t loopOn = 0;
  std::int32_t releaseLoopOn = 0;
  std::int32_t forwardBackwardLoop = 0; // 1 the loop alternates
  std::int32_t backwardPlay = 0;
  std::int32_t leftInUse = 0;
  std::int32_t rightInUse = 0;
  std::int32_t sp12LoopOffset = 0; // SP-12 words between the sound's start and its loop, kept for SP-12 targets
  std::int32_t status = kItemEmpty;
  std::string wavPath;    // the WAV file of the sample data (16-bit PCM)
  std::string secondPath; // a second WAV path kept with the sample
  // The file and rate of the points before a resampling of the conversion's
  // (empty and 0 where it made none): what the points lost is measured there.
  std::string resampledFrom;
  std::int32_t resampledFromRate = 0;
  // The WAV files a mono mix of a stereo pair was made of (a stereo file, or
  // a mono file of each side; empty where it is no mix): what the mix plays
  // is measured against the summed power of their sides.
  std::vector<std::string> mixedFrom;
  // A copy a conversion made of a sample's points to play them octaves
  // away: how many octaves above the sample it plays them (fewer points),
  // and the number the sample had; 0 and -1 where it is none. A sample of
  // the source whose length lies whole octaves from another's is no copy.
  std::int32_t copyOctaves = 0;
  std::int32_t copyOf = -1;
  // A copy's points made of a cut of that sample (a voice's own range):
  // the frames of the sample's file the cut takes (a length of 0: the whole
  // sample), against which the copy's level is measured.
  std::int32_t copyOfStart = 0;
  std::int32_t copyOfLength = 0;

  bool operator==(const SampleInfo&) const = default;
};

// A sample of the bank's list.
using InternalSample = SampleInfo;

// One key area of a preset. Defaults equal InitVoicegroup with number 0.
struct InternalVoicegroup {
  std::int32_t number = 0;
  std::string name = "VOICEGROUP 0";
  std::int32_t status = kItemValid;
  std::int32_t voiceMode = 0;          // 1: PRI and SEC are the halves of a stereo pair
  std::int32_t crossfadeDirection = 0; // 0: PRI on top of SEC
  std::int32_t crossfadeType = 0;
  std::int32_t priVoice = -1;
  std::int32_t secVoice = -1;
  // Non-transpose flag, original key, first and last output channel, arpeggiator flag.
  std::array<std::int32_t, kVoiceSlotWords> priSlot{0, 0, 1, 128, 0};
  std::array<std::int32_t, kVoiceSlotWords> secSlot{0, 0, 1, 128, 0};
  std::int32_t priSubmix = 0;
  std::int32_t secSubmix = 0;

  bool operator==(const InternalVoicegroup&) const = default;
};

std::array<std::int32_t, kPresetParameterCount> DefaultPresetParameters();
std::array<std::int32_t, kVoiceParameterCount> DefaultVoiceParameters();

// A sample the source plays on a key of a preset that the translation left
// out there, the key holding fewer layers than the source plays: the key
// (0..87) and the sample's source reference, as an InternalSample's
// sourceNumber gives it. A velocity layer whose sample another layer of the
// key plays, with another envelope, is left out at its velocities alone:
// there the key plays the other layer's note.
struct LeftOutLayer {
  std::int32_t key = 0;
  std::int32_t sampleSource = -1;
  std::int32_t velocityLow = 0, velocityHigh = 127;

  bool operator==(const LeftOutLayer&) const = default;
};

// Defaults equal InitPreset in mode 0 with number 0.
struct InternalPreset {
  std::int32_t number = 0;
  std::int32_t sourceNumber = 0;
  std::string name = "PRESET 0";
  std::int32_t status = kItemValid;
  std::array<std::int32_t, kPresetParameterCount> parameters = DefaultPresetParameters();
  std::array<std::int32_t, kPresetKeyCount> keyMap = FilledKeyMap(-1);
  std::vector<InternalVoicegroup> voicegroups;
  std::int32_t sp12DefaultDecay = -1; // the SP-12 source bank's decay of tuned sounds; -1 none
  std::vector<LeftOutLayer> leftOutLayers; // in key order

  bool operator==(const InternalPreset&) const = default;

  static std::array<std::int32_t, kPresetKeyCount> FilledKeyMap(std::int32_t value) {
    std::array<std::int32_t, kPresetKeyCount> map{};
    map.fill(value);
    return map;
  }
};

// A preset-list node: it owns its preset (none in a new node).
struct PresetNode {
  std::optional<InternalPreset> preset;

  bool operator==(const PresetNode&) const = default;
};

// Defaults equal InitVoice with number 0.
struct InternalVoice {
  std::int32_t number = 0;
  std::int32_t sourcePresetNumber = 0;
  std::int32_t sourceVoiceNumber = 0;
  std::string name = "VOICE 0";
  std::int32_t status = kItemValid;
  std::array<std::int32_t, kVoiceParameterCount> parameters = DefaultVoiceParameters();
  SampleInfo ownSample = UnnumberedSample(); // used when parameter 59 is 1
  std::int32_t naturalRelease = -1; // the Emulator I source sound's natural-release flag; -1 none
  std::int32_t keyScaledEnvelope = 0; // 1: the SoundFont zone's hold or decay follows the key over its keys
  std::int32_t keyScaledPitch = 0;    // 1: the SoundFont zone's pitch follows its keys by another step than a semitone
  std::int32_t keyFixedPitch = 0;     // 1: the SoundFont zone plays one pitch, its root's, on every key (scale tuning below 50)
  // Where keyScaledPitch is 1: the zone's cents a key (its scale tuning)
  // and the MIDI key its pitch follows them from, the sample's root.
  std::int32_t keyScaleCents = 100, keyScaleRoot = 60;
  std::int32_t attenuationCentibels = -1; // the SoundFont zone's attenuation (parameter 25 holds it in whole dB); -1 none
  // The velocities the SoundFont zone plays at (a high below the low: at
  // none); -1 where the source gives none (a family's voice plays at the
  // velocities its key area gives it).
  std::int32_t sourceVelocityLow = -1, sourceVelocityHigh = -1;
  // The cents its whole-cent tuning leaves out of the pitch it is given
  // (its sample declared at another rate moves it by a fraction of one):
  // the tuning plus these is what it should be played at.
  double tuningCentsLeft = 0;

  bool operator==(const InternalVoice&) const = default;

  static SampleInfo UnnumberedSample() {
    SampleInfo info;
    info.number = -1;
    return info;
  }
};

// Whether a voice's kept centibels still stand for its attenuation
// (parameter 25, the whole dB they truncate to): a change of the parameter
// after the translation leaves them behind.
inline bool CentibelsStandFor(std::int32_t centibels, std::int32_t decibels) {
  return centibels >= 0 && centibels / 10 == decibels;
}

// How many cents above the pitch the voice is given for a MIDI key the
// SoundFont zone plays there (negative: below), where its pitch follows
// the keys by another step (keyScaledPitch): a voice whose keys play a
// semitone apart (`follows`) or one pitch takes that step instead.
inline std::int32_t KeyScaleCentsOff(const InternalVoice& v, std::int32_t midiKey, bool follows) {
  if (v.keyScaledPitch == 0) return 0;
  return (v.keyScaleCents - (follows ? 100 : 0)) * (midiKey - v.keyScaleRoot);
}

// Voice parameters the system reads by index.
inline constexpr int kVoiceVcaSustain = 3;
inline constexpr int kVoiceDelay = 27; // ms before the note sounds
inline constexpr int kVoiceVelocityToLevel = 36;
inline constexpr int kVoiceSampleNumber = 54;
inline constexpr int kVoiceOwnSampleUsed = 59;
// Cents of a tuning beyond a family's reach from which its keys count as
// playing off: with the rounding of the family's tuning steps, more than 20.
inline constexpr int kHeldTuningCents = 16;
// The cents from which a key plays off its pitch, as the reports name it.
inline constexpr double kKeyOffCents = 20;

// Preset parameters the system reads by index: the velocity curve (0
// linear, 13 a switch, any other concave).
inline constexpr int kPresetVelocityCurve = 46;

// The bank header and its three lists. Defaults equal InitBankHeader with
// number 0 (NewInternalBank leaves the header for InitBankHeader).
struct InternalBank {
  std::int32_t number = 0;
  std::string name = "BANK 0";
  std::string sourceName = "BANK 0";
  std::int32_t carriedHeaderWord1 = 0;
  std::int32_t totalSampleLength = 0; // frames of the samples counted in sampleCount
  std::int32_t currentPreset = 0;
  std::int32_t carriedHeaderWord2 = 0;
  std::int32_t carriedHeaderWord3 = 0; // the current sample in a bank under construction
  std::int32_t currentVoice = 0;
  std::int32_t sampleCount = 0;
  std::int32_t presetCount = 0;
  std::int32_t voiceCount = 0;
  std::int32_t reservedWord = 0;
  std::int32_t status = kItemValid;
  std::uint8_t backupFlag = 0;
  std::vector<InternalSample> samples;
  std::vector<InternalVoice> voices;
  std::vector<PresetNode> presets;

  bool operator==(const InternalBank&) const = default;
};

ResultRecord InitBankHeader(CallContext& ctx, std::int32_t number, InternalBank* bank);
ResultRecord InitVoicegroup(CallContext& ctx, std::int32_t number, InternalVoicegroup* voicegroup);
// Mode 1: every key plays voicegroup 0, which the preset gets; other modes:
// no key plays anything and there is no voicegroup.
ResultRecord InitPreset(CallContext& ctx, int mode, std::int32_t number, InternalPreset* preset);
ResultRecord InitVoice(CallContext& ctx, std::int32_t number, InternalVoice* voice);
ResultRecord InitSampleInfo(CallContext& ctx, std::int32_t number, SampleInfo* info);

std::unique_ptr<InternalBank> NewInternalBank(CallContext& ctx);
PresetNode NewPresetNode(CallContext& ctx);
InternalPreset NewInternalPreset(CallContext& ctx);
InternalVoicegroup NewInternalVoicegroup(CallContext& ctx);
InternalVoice NewInternalVoice(CallContext& ctx);
InternalSample NewInternalSample(CallContext& ctx);

// Null does nothing.
void FreeInternalBank(CallContext& ctx, std::unique_ptr<InternalBank>& bank);
void FreePresetNodeList(CallContext& ctx, std::vector<PresetNode>& list);
void FreeInternalPreset(CallContext& ctx, std::optional<InternalPreset>& preset);
void FreeInternalVoicegroupList(CallContext& ctx, std::vector<InternalVoicegroup>& list);
void FreeInternalVoiceList(CallContext& ctx, std::vector<InternalVoice>& list);
void FreeInternalSampleList(CallContext& ctx, std::vector<InternalSample>& list);

// Deep copies; null gives null, an empty list an empty list.
std::unique_ptr<InternalBank> CloneInternalBank(CallContext& ctx, const InternalBank* bank);
std::vector<PresetNode> ClonePresetNodeList(CallContext& ctx, const std::vector<PresetNode>& list);
std::optional<InternalPreset> CloneInternalPreset(CallContext& ctx, const InternalPreset* preset);
std::vector<InternalVoicegroup> CloneInternalVoicegroupList(CallContext& ctx,
                                                            const std::vector<InternalVoicegroup>& list);
std::vector<InternalVoice> CloneInternalVoiceList(CallContext& ctx, const std::vector<InternalVoice>& list);
std::vector<InternalSample> CloneInternalSampleList(CallContext& ctx, const std::vector<InternalSample>& list);

} // namespace qorv
