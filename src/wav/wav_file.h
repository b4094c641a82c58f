// The WAV file layout the system writes, the rules by which it reads and
// accepts a file, and how loops travel through the "smpl" chunk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "wav/wav_records.h"

namespace qorv {

// The header for the data: lengthInBytes 1 takes `length` as bytes, else as
// frames. Loops are the table's used entries, kind by kind, slot by slot.
// *headerLength (may be null) gets the length; the header is copied into
// `buffer` only when lengthOnly is 0 and the buffer holds it. Never fails.
ResultRecord BuildWavHeader(CallContext& ctx, int lengthOnly, std::span<std::uint8_t> buffer, int lengthInBytes,
                            std::uint32_t length, std::int32_t sampleRate, std::int32_t channels,
                            std::int32_t bitsPerSample, const WavLoopTable* loops, std::uint32_t* headerLength);
// The header as bytes.
std::vector<std::uint8_t> MakeWavHeader(CallContext& ctx, std::uint32_t dataLength, const WavFileRecord& record);

// Writes the record's file from `frameCount` frames of the left buffer (and
// the right one for a stereo record): sets dataStart, dataEnd and fileSize.
// An earlier file at the path is replaced only by a complete new one.
ResultRecord WriteWavFile(CallContext& ctx, WavFileRecord& record, std::span<const std::uint8_t> left,
                          std::span<const std::uint8_t> right, std::uint32_t frameCount);

// Reads the header of the record's file and sets its status; loopChoice 1
// takes the first loops of each kind, any other value those the loop
// selection preference names. A file that is not acceptable is no failure.
ResultRecord ReadWavFile(CallContext& ctx, int loopChoice, WavFileRecord& record);
// ReadWavFile (loopChoice 0) of the file at `path`, into a fresh record
// that names it.
ResultRecord ReadWavFileAt(CallContext& ctx, const std::string& path, WavFileRecord& record);

} // namespace qorv
