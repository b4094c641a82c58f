// The sample, preset and bank records of an SP-12 sound bank converted from
// a preset of the internal bank: the samples at their memory addresses with
// each sound's own region, the preset that lays the 32 sounds on keys
// 15..46, and the header with its sizes, counts, file name and location.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// The second SP-12 memory segment starts at this word.
inline constexpr std::int32_t kSp12SecondSegmentWord = 65536;

// A sound plays off its source's pitch where it plays this many cents or
// more from it: a key counts as off beyond 20 cents, and a tuning of whole
// cents 20 away already plays a hair beyond.
inline constexpr int kSp12PitchOffCents = 20;

// The sound parameter holding the cents by which a converted sound's tuning
// plays its key off the source's (sharp above 0): its held loop, moved by
// the whole words at the SP-12's rate, plays off by that and the loop's own
// cents together.
inline constexpr int kSp12SlotTuningCentsOff = 20;

// The SP-12's shortest loop, in words.
inline constexpr std::int32_t kSp12ShortestLoop = 3;

// Whether a looped sound's region (a voice's own, or its sample) holds
// fewer words at `rate` than the SP-12's shortest loop, so that the SP-12
// plays it once: its loop would take in the words before it, which the
// SP-12 does not play.
bool Sp12PlaysLoopOnce(CallContext& ctx, const SampleInfo& region, std::int32_t rate);

// The SP-12's long name: case mode 1 for messages, 0 for file names.
std::string GetSp12FamilyName(CallContext& ctx, int caseMode);

// The sample records of an SP-12 bank, how many there are, how many were
// converted, and the words used in each memory segment.
struct Sp12SampleRecords {
  std::vector<BankSample> samples;
  std::int32_t total = 0;
  std::int32_t converted = 0;
  std::array<std::int32_t, 2> wordsUsed{0, 0};
  // Sounds whose loops the SP-12's words play off the source's pitch.
  std::int32_t loopsOffPitch = 0;
};

// The distinct converted samples of the sounds, placed into the model's
// memory segments (their records first, then the factory samples). On
// exit each sound's sampleNumber is its sample record's number and its
// embedded record its own region. tempWavs: one location per internal
// sample, numbered (slot) by the sample number.
ResultRecord BuildSp12SampleList(CallContext& ctx, const InternalBank& bank, const LocationList& tempWavs,
                                 int sourceIsSp12, int model, std::int32_t rate, std::vector<BankVoice>& sounds,
                                 Sp12SampleRecords& records);

// The record number a sample gets, its rate, its word address in memory
// and the WAV file it is sent from.
struct Sp12SamplePlace {
  std::int32_t number = 0;
  std::int32_t rate = 0;
  std::int32_t address = 0;
  std::string wavPath;
};

// kind 0 the sample itself at the place's address; 1 a sound's own region
// of it (soundName, when given, names it).
ResultRecord BuildSp12SampleRecord(CallContext& ctx, const InternalBank& bank, int kind, int sourceIsSp12,
                                   const SampleInfo& info, const Sp12SamplePlace& place,
                                   const std::string* soundName, BankSample* out);

// Exactly 32 sounds, sound i on key i + 15; after a failure *out is reset.
ResultRecord BuildSp12PresetRecord(CallContext& ctx, const InternalPreset& preset, std::int32_t number,
                                   const std::vector<BankVoice>& sounds, std::int32_t defaultDecay,
                                   BankPreset* out);

// What the bank header is made of.
struct Sp12BankHeaderRequest {
  std::string baseName, folder, extension;
  std::int32_t firstNumber = -1; // -1: the file number is the bank index
  int alwaysNumber = 0;
  std::int32_t bankIndex = 1;    // 1-based
  std::string targetName;
  std::int32_t selectedSound = 0;
  std::int32_t soundsWithSample = 0;
  std::int32_t convertedSounds = 0;
  std::int32_t totalSamples = 0;
  std::int32_t convertedSamples = 0;
  std::int32_t validPresets = 1;
  std::array<std::int32_t, 2> wordsUsed{0, 0};
};

ResultRecord BuildSp12BankHeader(CallContext& ctx, const std::vector<BankVoice>& sounds,
                                 const Sp12BankHeaderRequest& request, BankRecord* bank);

} // namespace qorv
