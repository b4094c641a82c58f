// The runs of a preset's key map: neighbouring keys that play the same
// voicegroup, with the voices and original keys of that voicegroup.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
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

} // namespace qorv
