// Writing finished Emulator II banks to bank files (type 22), floppy images
// (32) and HxC images (45), and copying ranges of Emulator II data (a whole
// image, the bank, the operating system) between such files. A target is
// replaced only by a complete new file: a failure leaves it as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "wav/wav_frames.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

// Each bank takes the next sampleCount records of the WAV list; the first
// failure ends the list. An empty osPath writes no operating system. With
// `planned`, the files of `wavs` are only planned: each bank's are made
// right before it is written and deleted again once it is.
ResultRecord WriteEiiBanks(CallContext& ctx, const BankPointerList& banks, const WavRecordList& wavs,
                           ImageType targetImageType, const std::string& osPath, const ProgressPart& progress,
                           const PlannedWavFiles* planned = nullptr, HeldCodesOf* written = nullptr);
// `data`, when given, holds the data chunks of the WAV files, made in memory.
ResultRecord WriteEiiBank(CallContext& ctx, const BankRecord* bank, const WavRecordList& wavs, ImageType targetImageType,
                          const std::string& osPath, std::vector<std::vector<std::uint8_t>>* data = nullptr);

// Writes bytes first..last of the target; mode 0 writes only, any other mode
// on a floppy or HxC image also rebuilds its directory for the bank in
// `bytes` (header-only check for mode 1). A write past the start needs a
// target at least that long (584 'F').
ResultRecord WriteEiiDataRange(CallContext& ctx, LocationRecord target, int mode, std::uint64_t first,
                               std::uint64_t last, std::span<const std::uint8_t> bytes);

// Modes: 0 the whole image (types 32, 45), 1 the bank (22, 32, 45), 4 the
// operating system (32, 33, 45). A target made here is deleted again after a
// failure.
ResultRecord CopyEiiImageData(CallContext& ctx, LocationRecord source, int sourceMode, LocationRecord target,
                              int targetMode, int initialise);

// Copies the bank (kind 1) of a bank file, floppy image or HxC image into
// another; notLast 1 makes an image target anew, 0 keeps what a usable image
// holds outside the bank (its operating system). The target is replaced
// only by a complete new file: a failure leaves it as it was.
ResultRecord CopyEiiBankFile(CallContext& ctx, LocationRecord source, int sourceKind, LocationRecord target,
                             int targetKind, int notLast);

} // namespace qorv
