// The SP-12 sound and sequence files: a 512-byte header, the memory image and
// a trailing name section; the section sizes and the readers of a file's
// sections and ranges.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// 1 sound file or sound memory (image type 40), 2 sequences (41).
using Sp12FileKind = int;
inline constexpr Sp12FileKind kSp12SoundKind = 1;
inline constexpr Sp12FileKind kSp12SequenceKind = 2;
inline constexpr int kSp12HeaderSize = 512;
inline constexpr int kSp12SoundHead = 1024;
inline constexpr int kSp12SequenceHead = 768;
inline constexpr int kSp12SequenceImageMax = 40960;
inline constexpr int kSp12SoundImageMax = 197632;

// The section size table by index; -1 for an unknown index. Indexes 14 and
// 15 (sounds, segments) come from the sampler type record. The stand-in's
// result slot is kept for its callers; it is never set.
int GetSp12SectionSize(CallContext& ctx, int index, ResultRecord* result = nullptr);

Sp12FileKind Sp12KindOfImageType(ImageType imageType);

// The sizes that the section reader finds.
struct Sp12FileSizes {
  std::int32_t dataLength = 0;         // bytes handed out in the data buffer
  std::int32_t headerLength = 0;       // 512, or 0 without a header buffer
  std::int32_t dataLengthByHeader = 0; // name-section offset - 512
  std::int32_t nameLength = 0;         // file size - name-section offset
  std::int32_t fileSize = 0;
};

// Reads a file's header, data section (the fixed head, or the whole data
// with wholeData 1) and name section; every out may be null. Reasons 1..5 as
// the section checks find them, 8 a data section and 9 a name section longer
// than the kind allows (refused before they are read). A reason is a clean
// result, or 1771 with report 1.
ResultRecord ReadSp12FileSections(CallContext& ctx, Sp12FileKind kind, int wholeData, int report,
                                  const LocationRecord& location, std::vector<std::uint8_t>* data,
                                  std::vector<std::uint8_t>* names, std::vector<std::uint8_t>* header,
                                  Sp12FileSizes* sizes, std::int32_t* reason);

// Data-section bytes first..last into the buffer (last - first + 1 bytes).
// Named by its landed name; the mode is the file kind.
ResultRecord ReadSp12FileBytes(CallContext& ctx, int mode, const LocationRecord& location, std::uint32_t firstByte,
                               std::uint32_t lastByte, std::span<std::uint8_t> buffer);

// 0, 6 (data length differs from the predicted) or 7 (file size differs).
int CheckSp12FileSizes(CallContext& ctx, Sp12FileKind kind, const BankHeader& bank, std::int32_t dataLength,
                       std::int32_t nameLength, std::int32_t fileSize);

ResultRecord BuildSp12FileHeader(CallContext& ctx, std::int32_t dataLength, std::vector<std::uint8_t>* out);

// "SP-12 file" or the image type's label with " file".
std::string Sp12FileLabel(CallContext& ctx, ImageType imageType);
// The two location texts of messages; empty without a location.
void Sp12LocationTexts(CallContext& ctx, const LocationRecord* location, std::string* noun, std::string* name);

} // namespace qorv
