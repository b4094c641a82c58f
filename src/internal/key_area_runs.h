// The runs of a preset's key map: neighbouring keys that play the same
// voicegroup, with the voices and original keys of that voicegroup.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"

namespace qorv {

struct KeyAreaRun {
  std::int32_t voicegroup = -1; // -1 keys without a voicegroup
  std::int32_t lowKey = 0;
  std::int32_t highKey = 0;
  std::int32_t priVoice = -1;
  std::int32_t secVoice = -1;
  std::int32_t priOriginalKey = -1;
  std::int32_t secOriginalKey = -1;
};

using KeyAreaRunTable = std::array<KeyAreaRun, kPresetKeyCount>;

// The runs in key order. A preset that is missing is 1360, one that is not
// valid 1361, a voicegroup the key map names but the preset lacks 1358 'F'.
ResultRecord GetKeyAreaRuns(CallContext& ctx, const InternalBank& bank, std::int32_t presetNumber,
                            KeyAreaRunTable* runs, std::int32_t* count);


// Every valid preset: neighbouring runs with the same PRI and SEC voices
// become one key area, the key areas numbered anew from 0 in key order.
ResultRecord MergeKeyAreas(CallContext& ctx, InternalBank& bank, int* changed);

// The copy DuplicateVoice made: the new voice, the sample it plays (-1
// none) and sampleCopied 1 when that sample is a new copy.
struct VoiceDuplicate {
  std::int32_t newVoice = -1;
  std::int32_t newSample = -1;
  int sampleCopied = 0;
};

// A new voice copied from the voice, sharing its sample (IsStatusValid 1)
// or with a copy of it. Naming mode above 0 names the voice "VOICE %d",
// above 1 a copied sample "SAMPLE %d". `copy` is set on success only.
ResultRecord DuplicateVoice(CallContext& ctx, int namingMode, ConstructionFileHeader settings, InternalBank& bank,
                            std::int32_t voice, VoiceDuplicate& copy);

// A voice that a preset plays on key areas with others between gets a
// duplicate from its second use on.
ResultRecord SplitDiscontiguousVoices(CallContext& ctx, int namingMode, ConstructionFileHeader settings,
                                      InternalBank& bank, int unused, int* changed);

// The original key of the slot (0 PRI, 1 SEC) over the keys: *same 1 with
// the one value all key areas have (-2 for an empty range), else 0 with the
// family's preferred key for the range.
ResultRecord GetCommonOriginalKey(CallContext& ctx, SamplerType samplerType, int dataSelector, const InternalBank& bank,
                                  std::int32_t presetNumber, int slot, int lowKey, int highKey,
                                  std::int32_t* originalKey, int* same);

} // namespace qorv
