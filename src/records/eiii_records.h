// A bank of the Emulator III family in memory: its header, where its parts
// lie in the bank file, and its samples. Presets join these records with
// the family's own reader.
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
};

// The bank owns its header, its layout (none while not read) and its samples.
struct EiiiBank {
  RecordSlot<BankRecord> header;
  std::optional<EiiiBankLayout> layout;
  std::vector<EiiiSample> samples;
};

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
