// The SP-12 services that the WAV writers of bank samples and the copy and
// conversion process call; each answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"

namespace qorv {

// The settings of an SP-12 sample written to a WAV file.
ResultRecord DescribeSampleForSp12(CallContext& ctx, const BankRecord& bank, int mode, const BankSample& sample,
                                   std::int32_t number, std::int32_t start, std::int32_t length,
                                   const std::string& wavPath, SampleInfo* info);



// Analyses an SP-12 bank held in memory: the number of target units its
// sounds make, from which the process estimates an SP-12 item's targets.
ResultRecord AnalyseSp12Bank(CallContext& ctx, const BankRecord* bank, int options, std::int32_t* count);

// The root key of an SP-12 key area for root mode 0 (from the middle), 1
// (the lowest) or 2 (the highest), with the area's tuning limits.
ResultRecord ChooseSp12KeyAreaRoot(CallContext& ctx, int lowKey, int highKey, int rootMode, int* rootKey,
                                   int* lowTuning, int* highTuning, int* ok);
// The roots of the three modes; *ok 0 when one of them has none.
ResultRecord CheckSp12KeyArea(CallContext& ctx, int lowKey, int highKey, int* lowestRoot, int* highestRoot,
                              int* middleRoot, int* ok);
// The plan of a conversion to the SP-12; an absent out is not written.
ResultRecord MapSp12SoundsToKeys(CallContext& ctx, int sourceType, int emuISelector, int filesFlag, int pairingMode,
                                 int itemCount, int presetCount, int midiFlag, int* count, int* samplesOnly,
                                 int* keysMode, int* sourceIsSp12, int* sourceKind, int* whiteKeysOnly,
                                 int* keyAreasMode, int* soundsMode, int* priority, int* layers, int* stereoToMono,
                                 int* midiSpec, int* startAtUser, int* userOnly, int* lowKey, int* highKey,
                                 int* keepRelative);
// The key of the range whose SP-12 sound number is the lowest (mode 0) or
// the highest (1) under the keyboard layout.
ResultRecord FindSp12RangeSoundKey(CallContext& ctx, int mode, std::int32_t layout, int firstKey, int lastKey,
                                   int* key);
// The name of the SP-12 sound the key plays in the layout.
ResultRecord GetSp12KeySoundName(CallContext& ctx, int key, std::int32_t layout, int mode, std::string* name);

} // namespace qorv
