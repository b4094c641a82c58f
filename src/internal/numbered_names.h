// Numbered names of produced banks. A translation that makes one bank per
// preset names each bank by a head (the bank name), a tail (the preset name)
// and the preset's number; the three parts travel in one record so that the
// executor can compose the final name once it knows how the target counts.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// The record: 260 characters, the head at the start, the tail directly in
// front of the number, the number ending at character 257, blanks between;
// the last three characters hold the lengths of tail, number and head, each
// plus 30 so that none of them is a terminating zero.
inline constexpr std::size_t kNumberedNameSize = 260;
inline constexpr std::size_t kNumberedNameEnd = 257; // the number ends here (1-based)
inline constexpr int kNumberedNameLengthBias = 30;
inline constexpr int kNumberedNamePartWidth = 16; // head and tail are fitted to it

// With a number of 0 or more and a tail, the record of the three parts (the
// number with at least two digits); otherwise the head name unchanged.
// Nothing is written without a head name or an out record.
void MakeNumberedNameRecord(CallContext& ctx, std::int32_t number, const std::string* tail,
                            const std::string* headName, std::string* out);

// One part of the target name of a record: 0 the head, 1 the number, 2 the
// tail. The number is rewritten with as many digits as the highest preset
// number of the numbering sampler type has (3 for -1). A target that holds
// more than one preset, a numbering type whose naming rule asks for whole
// names, a text that is no record, or a type outside the ranges (-1..998,
// 0..998) gives the whole-name form: the text fitted to the target's bank
// name length as head, no number, no tail. Returns the number read, or -1.
// Without a record, or for numbering type -1 and a part other than 0,
// nothing is done.
std::int32_t MakeNumberedTargetName(CallContext& ctx, int part, SamplerType numberingSamplerType, SamplerType targetSamplerType,
                                    const std::string* record, std::string* out);

} // namespace qorv
