/*
 * Reads and checks sound and sequence files section by section, and supplies the size table those
 * checks use. SizeOf judges the file length alone; ReadSp12FileSections then takes the
 * name-section offset from the header, tests it and cuts the file into header, data and names,
 * while ReadSp12FileBytes fetches a range after the size check only. The section reader keeps a
 * faulty file (a reason number) apart from a failed read (the result), so a caller that leaves
 * report off must look at both. BuildSp12FileHeader writes the offset field that the section
 * reader relies on.
 */
#include "samplers/sp12/sp12_file.h"

#include <algorithm>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

// Callers reach an entry by adding a fixed step to the file kind, so entries come in sound and
// sequence pairs and their order must stay. kind - 1 is the longest name section, kind + 1 the
// largest file, kind + 3 the largest data section, kind + 5 the shortest name section, kind + 7
// the smallest file and kind + 9 the fixed head. The sums agree for sounds: 512 + 197632 + 1986 =
// 200130 and 512 + 1024 + 66 = 1602.
int GetSp12SectionSize(CallContext& ctx, int index, ResultRecord*) {
  switch (index) {
  case 0: return 1986;
  case 1: return 6200;
  case 2: return 200130;
  case 3: return 47672;
  case 4: return kSp12SoundImageMax;
  case 5: return kSp12SequenceImageMax;
  case 6: return 66;
  case 7: return 200;
  case 8: return 1602;
  case 9: return 1480;
  case 10: return kSp12SoundHead;
  case 11: return kSp12SequenceHead;
  case 12: return 1024;
  case 13: return 663;
  case 14:
  case 15: {
    SamplerTypeInfo info;
    // The type record may be unavailable or hold no positive count; 32 and 100 then take its
    // place, so these two entries are never 0 or negative.
    if (!GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info).ok()) return index == 14 ? 32 : 100;
    const int value = index == 14 ? info.MaxVoices : info.MaxSequences;
    return value > 0 ? value : (index == 14 ? 32 : 100);
  }
  case 16: return 8;
  default: return -1;
  }
}

Sp12FileKind Sp12KindOfImageType(ImageType imageType) {
  return imageType == kImageTypeSp12Sequences ? kSp12SequenceKind : kSp12SoundKind;
}

std::string Sp12FileLabel(CallContext& ctx, ImageType imageType) {
  std::string label;
  if (!GetImageTypeLabel(ctx, imageType, kMediumName, kAsWritten, kAsWritten, kBlankPunctuation, kWithFamily,
                         kFirstFamilyVariant, label)
           .ok() ||
      label.empty())
    return "SP-12 file";
  return Format("%s file", label.c_str());
}

void Sp12LocationTexts(CallContext& ctx, const LocationRecord* location, std::string* noun, std::string* name) {
  noun->clear();
  name->clear();
  if (location == nullptr) return;
  DetailTextRecord words;
  DescribeLocation(ctx, *location, &words);
  *noun = words.capNoun;
  *name = words.taggedName;
}

namespace {

// Size checks shared by both readers: reason 1 missing or too large, 2 too
// small.
ResultRecord SizeOf(CallContext& ctx, Sp12FileKind kind, const LocationRecord& location, std::int32_t* size,
                    int* reason) {
  *size = 0;
  *reason = 0;
  std::uint32_t low = 0, high = 0;
  int fits = 1;
  ResultRecord r = GetFileSizeChecked(ctx, &location, "", nullptr, 0, &low, &high, &fits);
  // A file that is missing or can not be opened is the file's fault, not the system's.
  if (r.code == kSizeFileMissing.code || r.code == kSizeFileNotOpened.code) {
    *reason = 1;
    // Dropping the failure leaves an ok result with reason 1, so callers must test the reason
    // before they use the size, which is still 0.
    return InitResultRecord();
  }
  if (!r.ok()) return r;
  // A length that needs the high word does not fit the 32-bit size and is stored as -1.
  if (high != 0 || low > static_cast<std::uint32_t>(GetSp12SectionSize(ctx, kind + 1))) {
    *reason = 1;
    *size = high != 0 ? -1 : static_cast<std::int32_t>(low);
    return r;
  }
  *size = static_cast<std::int32_t>(low);
  if (*size < GetSp12SectionSize(ctx, kind + 7)) *reason = 2;
  return r;
}

ResultRecord ReadPart(CallContext& ctx, const LocationRecord& location, std::int32_t first, std::int32_t count,
                      std::vector<std::uint8_t>* out) {
  out->assign(static_cast<std::size_t>(count), 0);
  // ReadFileRange takes an inclusive last byte, so a count of 0 would ask for a range that ends
  // before it starts.
  if (count <= 0) return InitResultRecord();
  return ReadFileRange(ctx, location.imageType, location.fullPath, &location.addressScheme,
                       static_cast<std::uint64_t>(first), static_cast<std::uint64_t>(first + count - 1), *out);
}

} // namespace

ResultRecord ReadSp12FileSections(CallContext& ctx, Sp12FileKind kind, int wholeData, int report,
                                  const LocationRecord& location, std::vector<std::uint8_t>* data,
                                  std::vector<std::uint8_t>* names, std::vector<std::uint8_t>* header,
                                  Sp12FileSizes* sizes, std::int32_t* reason) {
  Sp12FileSizes found;
  int why = 0;
  if (data != nullptr) data->clear();
  if (names != nullptr) names->clear();
  if (header != nullptr) header->clear();
  std::int32_t size = 0;
  ResultRecord r = SizeOf(ctx, kind, location, &size, &why);
  found.fileSize = std::max(size, 0);
  const std::int32_t fixedHead = GetSp12SectionSize(ctx, kind + 9);
  // One read for what the sections need: the whole file when the whole data
  // is wanted (header, data and names are all of it), else the header with
  // the data's fixed head. A file that passes the size check holds both.
  std::vector<std::uint8_t> file;
  // wholeData counts only with a data buffer. A caller that wants names alone gets the header
  // first and then a second read at the offset.
  const bool whole = data != nullptr && wholeData == 1;
  if (r.ok() && why == 0)
    r = ReadPart(ctx, location, 0, whole ? size : kSp12HeaderSize + (data != nullptr ? fixedHead : 0), &file);
  const auto part = [&file](std::int64_t first, std::int64_t count) {
    const auto from = file.begin() + static_cast<std::ptrdiff_t>(first);
    return std::vector<std::uint8_t>(from, from + static_cast<std::ptrdiff_t>(count));
  };
  if (r.ok() && why == 0) {
    const std::vector<std::uint8_t> head = part(0, kSp12HeaderSize);
    // Held in 64 bits, a header value of 0x80000000 or more stays positive and fails as reason 3
    // instead of wrapping to a negative offset.
    const std::int64_t offset = ByteReader(head).GetBe32(2);
    // The first failing test gives the reason. In a sound file of 5000 bytes, offset 4608 passes
    // them all: it leaves 392 bytes of names (66 to 1986 allowed), is 18 * 256, lies past 512 +
    // 1024 and gives 4096 data bytes.
    if (offset > size - GetSp12SectionSize(ctx, kind + 5))
      why = 3;
    else if (offset % 256 != 0)
      why = 4;
    else if (offset < kSp12HeaderSize + fixedHead)
      why = 5;
    else if (offset - kSp12HeaderSize > GetSp12SectionSize(ctx, kind + 3))
      why = 8; // the data section would overflow the largest image of the kind
    else if (size - offset > GetSp12SectionSize(ctx, kind - 1))
      why = 9;
    // With reasons 8 and 9 the lengths by the header are still handed out, since the offset passed
    // the earlier tests; with 3 to 5 they stay 0.
    if (why == 0 || why >= 8) {
      found.dataLengthByHeader = static_cast<std::int32_t>(offset - kSp12HeaderSize);
      found.nameLength = static_cast<std::int32_t>(size - offset);
    }
    if (why == 0 && data != nullptr) {
      const std::int32_t count = wholeData == 1 ? found.dataLengthByHeader : fixedHead;
      *data = part(kSp12HeaderSize, count);
      found.dataLength = count;
    }
    if (why == 0 && names != nullptr) {
      if (whole) *names = part(offset, found.nameLength);
      else r = ReadPart(ctx, location, static_cast<std::int32_t>(offset), found.nameLength, names);
    }
    // The header is given out even when the offset tests found a reason; data and names are not.
    if (r.ok() && header != nullptr) {
      *header = head;
      found.headerLength = kSp12HeaderSize;
    }
  }
  if (sizes != nullptr) *sizes = found;
  if (reason != nullptr) *reason = why;
  // Reading the names can fail after the data was copied, so both are emptied rather than left
  // half filled.
  if (!r.ok()) {
    if (data != nullptr) data->clear();
    if (names != nullptr) names->clear();
    return r;
  }
  if (why != 0 && report == 1) {
    std::string noun, name;
    Sp12LocationTexts(ctx, &location, &noun, &name);
    SetResult(r, kSp12FileInvalid,
              Format(kSp12FileInvalidText, noun.c_str(), name.c_str(),
                     Sp12FileLabel(ctx, location.imageType).c_str(), why));
  }
  return r;
}

ResultRecord ReadSp12FileBytes(CallContext& ctx, int mode, const LocationRecord& location, std::uint32_t firstByte,
                               std::uint32_t lastByte, std::span<std::uint8_t> buffer) {
  // Any mode other than 2 is checked against the sound file limits.
  const Sp12FileKind kind = mode == kSp12SequenceKind ? kSp12SequenceKind : kSp12SoundKind;
  std::int32_t size = 0;
  int why = 0;
  ResultRecord r = SizeOf(ctx, kind, location, &size, &why);
  if (!r.ok()) return r;
  std::string noun, name;
  if (why != 0) {
    Sp12LocationTexts(ctx, &location, &noun, &name);
    return MakeResult(1825, 'E',
                      Format("%s %s is an invalid %s. Reasoncode is %d.", noun.c_str(), name.c_str(),
                             Sp12FileLabel(ctx, location.imageType).c_str(), why));
  }
  // lastByte is inclusive and counted from the end of the header, so bytes 0..1023 need a file of
  // 512 + 1023 + 1 = 1536 bytes. The sum is made in 64 bits because lastByte may lie near the
  // 32-bit limit.
  const std::uint64_t needed = static_cast<std::uint64_t>(kSp12HeaderSize) + lastByte + 1;
  if (lastByte < firstByte || needed > static_cast<std::uint64_t>(size) ||
      buffer.size() < static_cast<std::size_t>(lastByte - firstByte + 1)) {
    Sp12LocationTexts(ctx, &location, &noun, &name);
    return MakeResult(1826, 'E',
                      Format("%s %s is too small, it does not contain the requested data range. Reasoncode is "
                             "%d-%d-%d.",
                             noun.c_str(), name.c_str(), static_cast<int>(firstByte), static_cast<int>(lastByte),
                             static_cast<int>(size)));
  }
  return ReadFileRange(ctx, location.imageType, location.fullPath, &location.addressScheme,
                       kSp12HeaderSize + static_cast<std::uint64_t>(firstByte),
                       kSp12HeaderSize + static_cast<std::uint64_t>(lastByte), buffer);
}

int CheckSp12FileSizes(CallContext&, Sp12FileKind kind, const BankHeader& bank, std::int32_t dataLength,
                       std::int32_t, std::int32_t fileSize) {
  // memorySize does not include the sound head, but the data section does, so it is added for
  // sounds only.
  const std::int32_t predicted = bank.memorySize + (kind == kSp12SoundKind ? kSp12SoundHead : 0);
  if (predicted != dataLength) return 6;
  if (FileSize(bank) != fileSize) return 7;
  return 0;
}

ResultRecord BuildSp12FileHeader(CallContext&, std::int32_t dataLength, std::vector<std::uint8_t>* out) {
  if (out != nullptr) {
    out->assign(kSp12HeaderSize, 0);
    ByteWriter w(*out);
    w.PutU8(1, 1);
    // ReadSp12FileSections reads this name-section offset back from byte 2: 1024 data bytes give
    // 1536. It accepts multiples of 256 only, so dataLength must be one too.
    w.PutBe32(2, static_cast<std::uint32_t>(kSp12HeaderSize + dataLength));
  }
  return InitResultRecord();
}

} // namespace qorv
