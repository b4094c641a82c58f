// Services of other subsystems that the WAV writers call. Each answers 4991
// 'E' (not available yet).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/eiii_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "samplers/sf2/sf2_records.h"
#include "samplers/sf2/sf2_sample_refs.h"

namespace qorv {

struct BankRecord;
struct BankSample;

// The voice whose settings replace a sample, as the sample-settings preference picks it.
ResultRecord BuildVoiceSampleList(CallContext& ctx, int mode, const BankRecord& bank, const BankSample& sample,
                                  BankSample* voiceSample, int* found, std::int32_t* voiceNumber);
// The settings of the part of a main sample that an Emulator II voice plays.
ResultRecord GetEiiVoiceSampleCut(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                  std::int32_t number, std::int32_t referenceStart, std::int32_t referenceEnd,
                                  const std::string& wavPath, SampleInfo* info);
// The settings of an SP-12 sample written to a WAV file.
ResultRecord DescribeSampleForSp12(CallContext& ctx, const BankRecord& bank, int mode, const BankSample& sample,
                                   std::int32_t number, std::int32_t start, std::int32_t length,
                                   const std::string& wavPath, SampleInfo* info);
// The inclusive byte range of an SP-12 sample's packed data in its file.
ResultRecord GetSp12SampleByteRange(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                    std::uint32_t* firstByte, std::uint32_t* lastByte);
// Bytes first..last of an SP-12 file.
ResultRecord ReadSp12FileBytes(CallContext& ctx, int mode, const LocationRecord& location, std::uint32_t firstByte,
                               std::uint32_t lastByte, std::span<std::uint8_t> buffer);
// The settings of an Emulator III family sample written to a WAV file.
ResultRecord TranslateEiiiSampleToInternal(CallContext& ctx, const EiiiBank& bank, const EiiiSample& sample,
                                           std::int32_t number, const std::string& wavPath, SampleInfo* info);

// The generic settings of a SoundFont 2 sample.
ResultRecord BuildInternalSampleFromSf2(CallContext& ctx, int mode, const Sf2Bank& bank, const Sf2Sample& sample,
                                        std::int32_t number, int flag, const Sf2SampleZoneUsageList* usage,
                                        int usageCount, SampleInfo* info, int* applied);
// The settings of a sample as one zone plays it.
ResultRecord GetZoneSampleBounds(CallContext& ctx, const Sf2Bank& bank, const SampleInfo& generic,
                                 std::int32_t preset, std::int32_t instrument, std::int32_t zone, SampleInfo* info,
                                 int* value);

} // namespace qorv
