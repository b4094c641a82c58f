// Akai S1000 programs: the in-memory program with its keygroups and their
// velocity zones, their encoding as a program file, and the signed-value
// coding that program files and sample headers share.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

inline constexpr std::size_t kAkaiProgramBlockSize = 150;
// A header and the most keygroups a converted program holds.
inline constexpr std::size_t kAkaiProgramBufferSize = 15150;
inline constexpr int kAkaiZonesPerKeygroup = 4;

struct AkaiVelocityZone {
  std::int32_t sampleNumber = 0;
  std::string sampleName;
  std::int32_t velocityLow = 0;
  std::int32_t velocityHigh = 127;
  std::int32_t transposeHundredths = 0;
  std::int32_t transposeSemitones = 0;
  std::int32_t loudness = 0;
  std::int32_t keptZero1 = 0;
  std::int32_t pan = 0;
  std::int32_t keptZero2 = 0;
  std::int32_t constantPitch = 0;
  std::int32_t output = 0;
  std::int32_t keptZero16 = 0; // written as a signed 16-bit value
  std::int32_t transposeSign = 1;
};

// Defaults equal NewAkaiKeygroup.
struct AkaiKeygroup {
  std::int32_t number = 0;
  std::int32_t lowKey = 24;
  std::int32_t highKey = 127;
  std::int32_t tuneHundredths = 0;
  std::int32_t tuneSemitones = 0;
  std::int32_t filter = 99;
  std::int32_t filterKeyFollow = 12;
  std::int32_t velocityToFilter = 0;
  std::int32_t pressureToFilter = 0;
  std::int32_t envelope2ToFilter = 0;
  std::array<std::int32_t, 4> envelope1{0, 30, 99, 45}; // attack, decay, sustain, release
  std::int32_t velocityToEnvelope1Attack = 0;
  std::array<std::int32_t, 3> envelope1KeptZero{};
  std::array<std::int32_t, 4> envelope2{0, 50, 99, 45};
  std::int32_t velocityToEnvelope2Attack = 0;
  std::array<std::int32_t, 5> envelope2KeptZero{};
  std::array<std::int32_t, 2> further{1, 4};
  std::int32_t beatDetune = 0;
  std::int32_t attackHold = 0;
  std::int32_t velocityToLoudness = 0;
  std::int32_t tuneSign = 1;
  std::int32_t zonesInUse = 0;
  std::array<AkaiVelocityZone, kAkaiZonesPerKeygroup> zones{};
};
using AkaiKeygroupList = std::vector<AkaiKeygroup>;

struct AkaiProgram {
  std::int32_t number = 0;
  std::string name; // 12 characters, padded with spaces
  std::int32_t midiProgram = 0;
  std::int32_t midiChannel = 0;
  std::int32_t polyphony = 0;
  std::int32_t priority = 0;
  std::int32_t lowestKey = 0;
  std::int32_t highestKey = 0;
  std::int32_t octaveShift = 0;
  std::int32_t output = 0;
  std::int32_t stereoLevel = 0;
  std::int32_t balance = 0;
  std::int32_t loudness = 0;
  std::int32_t velocityToLoudness = 0;
  std::int32_t keyToLoudness = 0;
  std::int32_t pressureToLoudness = 0;
  std::int32_t pedalToLoudness = 0;
  std::int32_t panLfoRate = 0;
  std::int32_t panLfoDepth = 0;
  std::int32_t panLfoDelay = 0;
  std::int32_t keyToPan = 0;
  std::int32_t rightWheelToPan = 0;
  std::int32_t lfoRate = 0;
  std::int32_t lfoDepth = 0;
  std::int32_t lfoDelay = 0;
  std::int32_t lfoKeptZero = 0;
  std::int32_t wheelToLfoDepth = 0;
  std::int32_t pressureToLfoDepth = 0;
  std::array<std::int32_t, 4> lfoKeptZeros{}; // the last three written signed
  std::int32_t bendRange = 0;
  std::int32_t pressureToPitch = 0;
  std::int32_t keygroupCrossfade = 0;
  std::array<std::int32_t, 4> further{0, 1, 0, 0};
  std::int32_t pedalToAttack = 0;
  std::int32_t pedalToFilter = 0;
  std::int32_t tuneHundredths = 0;
  std::int32_t tuneSemitones = 0;
  std::array<std::int32_t, 2> tuneKeptZero{};
  std::int32_t tuneSign = 1;
  std::array<std::int32_t, 12> temperament{};
  std::int32_t keygroupCount = 0;
  AkaiKeygroupList keygroups;
};

AkaiKeygroup NewAkaiKeygroup(CallContext& ctx);
void FreeAkaiKeygroupList(CallContext& ctx, AkaiKeygroupList& list);

// sign '+' or '-', whole part not negative, hundredths 0..99: the pair is the
// two's complement of the value in 1/256 units. Always succeeds.
ResultRecord EncodeAkaiSignedValue(CallContext& ctx, char sign, std::int32_t whole, std::int32_t hundredths,
                                   std::uint8_t* wholeByte, std::uint8_t* fractionByte);

// The header into bytes 0..149 and the i-th keygroup (from 1) into
// 150 * i .. 150 * i + 149; keygroups the buffer cannot hold are left out.
ResultRecord EncodeAkaiProgramHeader(CallContext& ctx, const AkaiProgram& program, std::span<std::uint8_t> buffer);
ResultRecord EncodeAkaiKeygroup(CallContext& ctx, AkaiKeygroup keygroup, std::int32_t keygroupCount,
                                std::span<std::uint8_t> block);

// The header and keygroup-count blocks of the buffer, padded with zeros to
// whole 1024-byte blocks, as the whole file; a failure is 475.
ResultRecord WriteAkaiProgramFile(CallContext& ctx, std::span<const std::uint8_t> buffer,
                                  const AkaiProgram& program, const std::string& fullPath);

} // namespace qorv
