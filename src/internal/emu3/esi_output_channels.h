// The ESI keeps one output channel code per voice, each naming a fixed group
// of channels; the internal bank keeps a range per voicegroup slot. Mode 0
// turns the codes of one preset's voices into ranges, mode 1 picks a code for
// a range among the ranges of one preset's voicegroups.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"

namespace qorv {

// One distinct channel range of the ranges-to-codes walk.
struct ChannelRangeEntry {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t span = 0;
  std::int32_t uses = 0;
  std::int32_t widthClass = 0;
  std::int32_t code = 0;
  std::int32_t overlapRank = 0;
};

// By width class, then first channel.
int CompareChannelRanges(const ChannelRangeEntry& a, const ChannelRangeEntry& b);
// By width class, then overlap rank, then first channel.
int CompareChannelRangesGrouped(const ChannelRangeEntry& a, const ChannelRangeEntry& b);

// One voice's output channels as the ESI's code and as a range of channels
// (on the ESI's scale).
struct EsiOutputChannels {
  std::int32_t code = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// Mode 0: voices and channels.code in, first and last out. Mode 1:
// voicegroups, the internal channel count and channels.first, last in, code
// out. The outs are written only on success.
ResultRecord DeriveOutputChannels(CallContext& ctx, int mode, const std::vector<EiiiVoice>* voices,
                                  const std::vector<InternalVoicegroup>* voicegroups, std::int32_t channelCount,
                                  EsiOutputChannels& channels);

} // namespace qorv
