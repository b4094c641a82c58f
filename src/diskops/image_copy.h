// Whole files made in one go: the byte-for-byte copy of an image or bank file
// (with its bank name or operating system replaced on the way), and a file
// of a given size filled with one value.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "platform/safe_replace.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::uint32_t kFilledFilePiece = 524288;

// Copies the source file into the target of the same image type or its HxC
// counterpart. replaceOs 1: the target's operating-system area comes from
// the operating-system buffer, which keepTargetOs 1 fills from the existing
// target (empty otherwise). rename 1 with a name writes it into the bank data
// (Emulator III family, SoundFont 2) when the naming rule asks for it.
// The progress is the step after progressStep, of progressShare cells, when
// progressOn is set; the step's own amounts place it, not progressStart.
ResultRecord CopyImageBasic(CallContext& ctx, LocationRecord source, LocationRecord target, int replaceOs,
                            int keepTargetOs, int rename, const char* newName, const ProgressPart& progress = {});

// Creates (or replaces) the file with `size` bytes of `fill`, written in
// pieces of 512 KiB. A size of 0 or less creates nothing. A failure leaves
// no new file and an earlier file of that name as it was. With `kept` the
// new file stays beside the old one, kept in that replacement (closed, at
// its temporary path) for the caller to write further and commit.
ResultRecord CreateFilledFile(CallContext& ctx, const std::string& path, std::int64_t size, std::uint8_t fill,
                              const ProgressPart& progress, int redraw, plat::FileReplacement* kept = nullptr);

} // namespace qorv
