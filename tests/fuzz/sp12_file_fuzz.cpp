// SP-12 sound and sequence files: the fuzzed bytes (after the first, which
// picks the kind and whether the whole data section is read) are a file that
// the section reader splits into header, data and names. A file it accepts
// loads as a memory image, hands out any range of its data, and written again
// from its sections with the program's own header reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_target.h"
#include "platform/config.h"
#include "platform/testing/temp_drive.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_load.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

struct Sections {
  ResultRecord result;
  Bytes data, names, header;
  Sp12FileSizes sizes;
  std::int32_t reason = -1;
};

Sections ReadSections(CallContext& ctx, Sp12FileKind kind, int whole, const LocationRecord& location) {
  Sections s;
  s.result = ReadSp12FileSections(ctx, kind, whole, 1, location, &s.data, &s.names, &s.header, &s.sizes, &s.reason);
  return s;
}

} // namespace

QORV_FUZZ_TARGET(sp12_file) {
  if (size < 1) return;
  static const plat::testing::TempDrive drive('S');
  plat::testing::MapFolderDrive(drive.letter(), drive.hostRoot());
  const Sp12FileKind kind = data[0] % 2 == 0 ? kSp12SoundKind : kSp12SequenceKind;
  const int whole = (data[0] >> 1) & 1;
  const ImageType imageType = kind == kSp12SoundKind ? kImageTypeSp12SoundBank : kImageTypeSp12Sequences;
  if (!drive.WriteHostFile("IN.SP12", fuzz::AsText(data + 1, size - 1))) return;
  CallContext ctx;
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = imageType;
  location.name = "IN.SP12";
  location.fullPath = drive.Win("IN.SP12");

  const Sections s = ReadSections(ctx, kind, whole, location);
  QORV_FUZZ_CHECK(s.reason >= 0 && s.reason <= 9);
  if (!s.result.ok()) {
    QORV_FUZZ_CHECK(s.data.empty() && s.names.empty());
    QORV_FUZZ_CHECK(s.result.code == 1771 ? s.reason != 0 : s.result.code != 0);
    return;
  }
  QORV_FUZZ_CHECK(s.reason == 0);
  QORV_FUZZ_CHECK(s.sizes.fileSize == static_cast<std::int32_t>(size - 1));
  QORV_FUZZ_CHECK(s.header.size() == static_cast<std::size_t>(kSp12HeaderSize) && s.sizes.headerLength == kSp12HeaderSize);
  QORV_FUZZ_CHECK(kSp12HeaderSize + s.sizes.dataLengthByHeader + s.sizes.nameLength == s.sizes.fileSize);
  QORV_FUZZ_CHECK(s.data.size() == static_cast<std::size_t>(s.sizes.dataLength));
  QORV_FUZZ_CHECK(s.names.size() == static_cast<std::size_t>(s.sizes.nameLength));
  QORV_FUZZ_CHECK(s.sizes.dataLength <= s.sizes.dataLengthByHeader);

  // Any range of the data section reads as the file holds it.
  if (s.sizes.dataLength > 0) {
    const auto last = static_cast<std::uint32_t>(std::min<std::int32_t>(s.sizes.dataLength, 300) - 1);
    const std::uint32_t first = last / 2;
    Bytes range(last - first + 1);
    QORV_FUZZ_CHECK(ReadSp12FileBytes(ctx, kind, location, first, last, range).ok());
    QORV_FUZZ_CHECK(std::equal(range.begin(), range.end(), data + 1 + kSp12HeaderSize + first));
  }

  if (whole == 1) {
    BankRecord bank;
    std::int32_t reason = -1;
    const ResultRecord r = LoadSp12Image(ctx, 1, 1, imageType, nullptr, s.data, s.names, &bank, 0, &reason);
    QORV_FUZZ_CHECK(r.ok() || (r.code != 0 && !r.text.empty()));
  }

  // The file written again from its sections behind a header of the
  // program's own reads back with the same sections.
  Bytes again;
  QORV_FUZZ_CHECK(BuildSp12FileHeader(ctx, s.sizes.dataLengthByHeader, &again).ok());
  again.insert(again.end(), data + 1 + kSp12HeaderSize, data + size);
  if (!drive.WriteHostFile("BACK.SP12", fuzz::AsText(again))) return;
  LocationRecord back = location;
  back.name = "BACK.SP12";
  back.fullPath = drive.Win("BACK.SP12");
  const Sections b = ReadSections(ctx, kind, whole, back);
  QORV_FUZZ_CHECK(b.result.ok() && b.reason == 0);
  QORV_FUZZ_CHECK(b.data == s.data && b.names == s.names);
  QORV_FUZZ_CHECK(b.sizes.dataLengthByHeader == s.sizes.dataLengthByHeader);
}
