// Bringing a WAV file to the channel count and rate a target can take: the
// plan of the new file, resampling by linear interpolation, and the import
// preparation that mixes a stereo source to mono first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// Fills the target's format, loops and offsets for the source at the
// target's rate and channel count; writes nothing.
ResultRecord PlanResampledWavRecord(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target);

// Whether a file's frames may go to a copy at `toRate` as they are where the
// copy keeps their count: only where the rates lie within a cent, so that the
// frames played at the new rate keep their pitch (a short sound may keep its
// count of frames, cut to whole ones, at a rate semitones away).
bool FramesKeepTheirPitchAt(std::int32_t fromRate, std::int32_t toRate);

// Writes the target (planned) from the source of the same channel count.
ResultRecord ResampleWavFile(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target);

// The caller fills the target's id, name, path, channels (the source's, or
// 1 for a stereo source) and rate; the rest is filled and the file written.
ResultRecord PrepareWavForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target);
// As PrepareWavForImport, but the target's data chunk (the bytes from its
// dataStart to its dataEnd) is made in `data`, not in the target's file.
ResultRecord PrepareWavDataForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                                     std::vector<std::uint8_t>& data);
// The same data chunk made straight into `into`, which is exactly its size
// (kWavDataRoomMisfit, with nothing written, where it is not).
inline constexpr std::int32_t kWavDataRoomMisfit = 5143;
ResultRecord PrepareWavDataForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                                     std::span<std::uint8_t> into);
// The check PrepareWavForImport makes first, for a file only planned: 4924
// where the source can not be brought to the target's channels and rate.
ResultRecord CheckWavForImport(CallContext& ctx, const WavFileRecord& source, const WavFileRecord& target);

// Frames first..last of the source in the target's channel count and rate,
// as the target's file, through a temporary copy of the range.
ResultRecord CopyWavRangeForImport(CallContext& ctx, const WavFileRecord& source, WavFileRecord& target,
                                   std::int32_t first, std::int32_t last);

} // namespace qorv
