// A SoundFont 2 bank built in memory written as a file: the layout its
// header plans, checked against the bank before anything is written, the
// file assembled whole and put in place of the old one in one step.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

struct WavFileRecord;

// The software text of the ISFT sub-chunk.
inline constexpr const char* kSf2SoftwareText = "QORV";
// An INFO text keeps at most this many characters, so that its sub-chunk
// (with its zero bytes) stays within 256 bytes.
inline constexpr std::size_t kSf2WrittenTextMax = 255;

// Appends an INFO sub-chunk: id, size, the text (cut to 255 characters) and
// one zero byte for an odd length or two for an even one.
ResultRecord WriteSf2InfoSubChunk(CallContext& ctx, const char* id, const std::string& text,
                                  std::vector<std::uint8_t>& out, int* written);

// Sets the header's nine counts (the records that are written), its layout
// (sample data, INFO, pdta and file lengths and offsets) and its status: 99,
// or 100 to 108 for the first of the counts that exceeds 65,535.
void LayOutSf2Header(CallContext& ctx, Sf2Bank& bank);

// The sound of one sample: `out` receives the 16-bit points from byte
// `first` of its sound on.
using Sf2SoundSource =
    std::function<ResultRecord(const Sf2Sample& sample, std::uint64_t first, std::span<std::uint8_t> out)>;

// Refuses (3950 'F') a bank whose header disagrees with its lists: counts,
// layout, numbering, links.
ResultRecord CheckSf2BankForWriting(CallContext& ctx, const Sf2Bank& bank);
// The whole file in memory, after the outcome and consistency checks. The
// image is given its size (the header's file length) and every byte.
ResultRecord BuildSf2FileImage(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound,
                               std::vector<std::uint8_t>& image, const ProgressPart& progress = {});
// The same into memory the caller provides, once `size` says how much:
// `place` is called with the file's length and returns where it goes.
ResultRecord BuildSf2FileImageInPlace(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound,
                                      const std::function<std::span<std::uint8_t>(std::size_t)>& place,
                                      const ProgressPart& progress = {});

// Refuses (3950 'F') a sound of `frames` frames of `bits` bits, the file at
// `path`, for a sample that takes more points or whose points are not 16-bit.
ResultRecord CheckSf2SampleSound(CallContext& ctx, const Sf2Sample& sample, std::uint64_t frames, int bits,
                                 const std::string& path);

// Writes the bank to the file its header's location names, after the checks
// of the build; the bytes go out as they are made, and only a complete file
// takes the old one's place.
ResultRecord WriteSf2FileFromSound(CallContext& ctx, const Sf2Bank& bank, const Sf2SoundSource& sound,
                                   const ProgressPart& progress);
// The same where every sample's sound comes from the WAV file whose
// identifier is its number.
ResultRecord WriteSf2File(CallContext& ctx, const Sf2Bank& bank, const std::vector<WavFileRecord>& wavs,
                          const ProgressPart& progress);

} // namespace qorv
