#include "samplers/emax/bank_header.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "samplers/emax/bank_header_fields.h"
#include "samplers/emax/bank_parameters.h"
#include "bank/bank_values.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_type_groups.h"
#include "filesys/bank_clusters.h"
#include "filesys/file_listing.h"
#include "filesys/index_summary.h"
#include "media/location_text.h"

namespace qorv {

namespace {

constexpr const char* kNoName = "No name       ";

// Bytes first..first+count-1 of the bank: from the given data (empty when
// they lie beyond it), or from the medium.
ResultRecord ReadHeaderBytes(CallContext& ctx, const LocationRecord& location, const BankHeader& bank, int dataGiven,
                             std::span<const std::uint8_t> data, std::int64_t first, std::int64_t count,
                             BankReadingContext* reading, std::vector<std::uint8_t>* out) {
  out->assign(static_cast<std::size_t>(count), 0);
  if (dataGiven != 0) {
    ByteReader in(data);
    const std::span<const std::uint8_t> part = in.Sub(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
    if (in.overrun()) out->clear();
    else std::copy(part.begin(), part.end(), out->begin());
    return InitResultRecord();
  }
  return ReadBankClusters(ctx, bank.bankNumber, location,
                          {.first = static_cast<std::uint32_t>(first),
                           .last = static_cast<std::uint32_t>(first + count - 1),
                           .buffer = *out},
                          reading);
}

// Frees the reading context of a call on every path.
struct ReadingScope {
  CallContext& ctx;
  BankReadingContext context;
  explicit ReadingScope(CallContext& c) : ctx(c), context(NewBankReadingContext(c)) {}
  ~ReadingScope() { FreeBankReadingContext(ctx, &context); }
};

// The image types of a set's placeholder: emaxutil file, floppy image, HxC image.
ImageType PlaceholderImageType(ImageType imageType, int samplerCode) {
  const bool emaxI = samplerCode == kSamplerCodeEmaxI;
  if (IsEmaxEmxType(imageType)) return emaxI ? kImageTypeEmaxIEmx : kImageTypeEmaxIIEmx;
  if (imageType == kImageTypeEmaxIFloppyImage || imageType == kImageTypeEmaxIIFloppyImage)
    return emaxI ? kImageTypeEmaxIFloppyImage : kImageTypeEmaxIIFloppyImage;
  return emaxI ? kImageTypeEmaxIHxcImage : kImageTypeEmaxIIHxcImage;
}

// The other disks of a multi-disk Emax II set: the images of the same type
// in the folder, starting with those whose names begin like this one's.
ResultRecord GatherSetDisks(CallContext& ctx, const LocationRecord& location, const std::string& folder,
                            BankHeader* bank, int dataGiven, std::span<const std::uint8_t> data) {
  const int slotCount = std::clamp(bank->requiredDisks, 1, 16);
  LocationList slots(static_cast<std::size_t>(slotCount), NewLocation(ctx));
  for (LocationRecord& slot : slots) slot.slot = 0;
  const bool ownSlot = bank->diskNumber >= 1 && bank->diskNumber <= slotCount;
  if (ownSlot) {
    slots[static_cast<std::size_t>(bank->diskNumber - 1)] = location;
    slots[static_cast<std::size_t>(bank->diskNumber - 1)].slot = bank->diskNumber;
  }
  BankRecord self;
  ResultRecord r = ValidateBankParameters(ctx, location, *bank, &self, dataGiven, data);
  if (!r.ok()) return r;

  LocationList files;
  int count = 0;
  r = ListFilesOfType(ctx, 0, 0, 0, location.device, location.imageType, folder, files, &count);
  if (!r.ok()) return r;
  FileNameRecord own;
  BuildFileNameRecord(ctx, location, &own);
  const std::string& ownName = own.location.name;
  auto usableName = [](const std::string& n) { return !n.empty() && n[0] != '.'; };
  if (usableName(ownName)) {
    const auto first = std::find_if(files.begin(), files.end(), [&](const LocationRecord& f) {
      return usableName(f.name) && std::toupper(static_cast<unsigned char>(f.name[0])) ==
                                       std::toupper(static_cast<unsigned char>(ownName[0]));
    });
    if (first != files.end()) std::rotate(files.begin(), first, files.end());
  }
  auto filled = [&]() {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const LocationRecord& l) { return l.slot != 0; }));
  };
  for (const LocationRecord& file : files) {
    if (filled() == slotCount) break;
    BankHeader other;
    // A file that is no readable bank of the set is passed over.
    if (!ValidateBankHeader(ctx, 0, file, &other, 0, {}, 0, nullptr).ok()) continue;
    const int e = other.diskNumber;
    if (e < 1 || e > slotCount || other.samplerCode != kSamplerCodeEmaxII ||
        slots[static_cast<std::size_t>(e - 1)].slot != 0)
      continue;
    BankRecord loaded;
    if (!ValidateBankParameters(ctx, file, other, &loaded, 0, {}).ok()) continue;
    const std::uint8_t same = CompareBankRecords(ctx, self, loaded, 1);
    if (same == 0 || same == 40) {
      slots[static_cast<std::size_t>(e - 1)] = file;
      slots[static_cast<std::size_t>(e - 1)].slot = e;
    }
  }
  const int found = filled();
  for (LocationRecord& slot : slots) {
    if (slot.slot != 0) continue;
    slot = NewLocation(ctx);
    slot.slot = 0;
    slot.fullPath = folder;
    slot.status = 0;
    slot.device = location.device;
    slot.imageType = PlaceholderImageType(location.imageType, bank->samplerCode);
  }
  bank->locationCount = found == slotCount ? slotCount : found;
  bank->locations = std::move(slots);
  return InitResultRecord();
}

struct CheckFailure {
  int code;
  int reason;
  std::string text;
};

// The preset address table, an absent preset's address -1; false when a
// strict reading finds it falling back.
bool ReadPresetAddresses(ByteReader& in, BankHeader& bank, bool strict) {
  auto& pa = bank.presetAddress;
  pa[0] = kBankHeaderSize;
  for (std::size_t i = 1; i <= 100; ++i) pa[i] = static_cast<std::int32_t>(in.GetLe16(HeaderPresetAddress(i)) & 0x7FFF);
  for (std::size_t i = 0; i < 100; ++i)
    if (pa[i + 1] <= pa[i]) pa[i] = pa[i + 1] - 1;
  for (std::size_t i = 0; i < 100; ++i)
    if (pa[i] == pa[i + 1] - 1) pa[i] = -1;
  bank.presetCount = static_cast<std::int32_t>(std::count_if(pa.begin(), pa.begin() + 100, [](std::int32_t a) { return a != -1; }));
  bank.voiceCount = 0;
  // The presets lie one behind the other from the end of the header on: a
  // table that falls back makes presets of nothing, which a writer could
  // not place again.
  if (!strict) return true;
  std::int32_t previous = kBankHeaderSize - 1;
  for (std::size_t i = 0; i <= 100; ++i) {
    if (pa[i] == -1) continue;
    if (pa[i] <= previous) return false;
    previous = pa[i];
  }
  return true;
}

// The name of the start-up preset at `at`, when its 12 bytes hold any
// printable character.
ResultRecord ReadStartupPresetName(CallContext& ctx, const LocationRecord& location, BankHeader& bank, int dataGiven,
                                   std::span<const std::uint8_t> data, std::int64_t at, BankReadingContext* reading) {
  std::vector<std::uint8_t> nameBytes;
  ResultRecord r = ReadHeaderBytes(ctx, location, bank, dataGiven, data, at, 12, reading, &nameBytes);
  if (!r.ok()) return r;
  if (nameBytes.size() == 12 &&
      std::any_of(nameBytes.begin(), nameBytes.end(), [](std::uint8_t c) { return c > ' ' && c < 0x7F; })) {
    ByteReader nr(nameBytes);
    std::string presetName = nr.GetTextZ(0, 12);
    presetName.resize(12, ' ');
    bank.presetName = presetName + "  ";
  }
  return r;
}

// The sequences' addresses in the bank (-1 absent) and their count; the
// table's end holds the end of the sequence data.
void SetSequenceAddresses(BankHeader& bank, const std::array<std::int64_t, 51>& seq) {
  bank.sequenceCount = 0;
  for (std::size_t i = 0; i <= 50; ++i) {
    std::int64_t s = seq[i];
    if (i < 50 && s != -1) s += kParameterAreaSize, ++bank.sequenceCount;
    bank.sequenceAddress[i] = ClampTo32(s);
  }
  for (std::size_t i = 51; i < kAddressTableSize; ++i) bank.sequenceAddress[i] = 0;
}

} // namespace

ResultRecord ValidateBankHeader(CallContext& ctx, int lenient, LocationRecord location, BankHeader* bank,
                                int dataGiven, std::span<const std::uint8_t> data, int samplerCode,
                                const char* name) {
  ResultRecord r = InitResultRecord();
  if (bank == nullptr) return r;
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  const ImageType imageType = location.imageType;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  // Given data start at the bank; on the medium a floppy's bank lies further on.
  const std::int64_t base =
      dataGiven == 0 && IsEmaxFloppyLayoutType(imageType) ? kEmaxFloppyLayout.bankParameters.first : 0;
  const bool strict = lenient == 0;
  std::string folder = "\\";
  if (kind != kKindFloppyDisk && kind != kKindHardDisk) {
    FileNameRecord parts;
    BuildFileNameRecord(ctx, location, &parts);
    if (!parts.folder.empty()) folder = parts.folder;
  }
  ReadingScope reading(ctx);

  std::vector<std::uint8_t> head;
  r = ReadHeaderBytes(ctx, location, *bank, dataGiven, data, base, kBankHeaderSize, &reading.context, &head);
  if (!r.ok()) return r;
  if (head.size() < static_cast<std::size_t>(kBankHeaderSize))
    return MakeResult(kEmaxNoParameterData, Format(kEmaxNoParameterDataText, text.preposition.c_str(),
                                        text.noun.c_str(), text.taggedName.c_str()));
  ByteReader in(head);
  auto get15 = [&](std::size_t off) { return static_cast<std::int32_t>(in.GetLe16(off) & 0x7FFF); };

  auto fail = [&](const CheckFailure& f) {
    MarkBankInvalid(ctx, bank, bank->bankNumber, "INVALID", bank->samplerCode, f.reason);
    return MakeResult(f.code, 'E', f.text);
  };
  auto corrupt = [&](const char* why) {
    return Format("Bank %s %s %s is corrupt. %s", text.preposition.c_str(), text.noun.c_str(),
                  text.taggedName.c_str(), why);
  };

  bank->status = kStatusValid;
  if (IsEmaxHardDiskType(imageType) || imageType == kImageTypeWav) {
    if (dataGiven != 0) {
      bank->samplerCode = static_cast<std::int8_t>(samplerCode);
    } else {
      DiskIndexData index;
      r = ReadDiskIndexData(ctx, location, &index);
      if (!r.ok()) return r;
      bank->samplerCode = static_cast<std::int8_t>(index.mediumModel);
    }
    bank->diskNumber = 1;
  } else {
    const int d = get15(HeaderPresetAddress(0)) - kBankHeaderSize;
    if (d == 0 && IsEmaxSingleBankType(imageType)) {
      bank->samplerCode = kSamplerCodeEmaxI;
      bank->diskNumber = 1;
    } else {
      bank->samplerCode = kSamplerCodeEmaxII;
      bank->diskNumber = d;
    }
    if (strict && (d < 0 || d > 16))
      return fail({210, 1, corrupt(Format("Invalid disknumber. Reasoncode is %d.", d).c_str())});
    const bool emaxIDisk = IsOneOf(imageType, {kImageTypeEmaxIEmx, kImageTypeEmaxISounddesigner,
                                               kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage});
    const bool emaxIIDisk = IsOneOf(imageType, {kImageTypeEmaxIIEmx, kImageTypeEmaxIIFloppyImage,
                                                kImageTypeEmaxIIHxcImage});
    if (strict && ((emaxIDisk && d != 0) || (emaxIIDisk && d == 0)))
      return fail({1950, 1,
                   Format("Bank %s %s %s does not correspond to image type. Reasoncode is %d.",
                          text.preposition.c_str(), text.noun.c_str(), text.taggedName.c_str(), imageType.value())});
  }

  for (int i = 0; i < 64; ++i) bank->voiceAddress[static_cast<std::size_t>(i)] = 0;
  if (!ReadPresetAddresses(in, *bank, strict)) return fail({211, 7, corrupt("Preset address area is corrupt.")});
  const auto& pa = bank->presetAddress;

  bank->startupSequence = in.GetU8(kHeaderStartupSequence);
  bank->startupPreset = in.GetU8(kHeaderStartupPreset);
  if (strict && (bank->startupSequence > 50 || bank->startupPreset > 100))
    return fail({212, 2, corrupt("Impossible comfort data.")});

  // Sizes are worked out in 64 bits: a lenient reading of any bytes must not
  // overflow.
  std::array<std::int64_t, 51> seq{};
  for (std::size_t i = 0; i <= 50; ++i) {
    seq[i] = in.GetLe32(HeaderSequenceAddress(i));
    if (strict && i > 0 && seq[i] < seq[i - 1]) return fail({213, 3, corrupt("Sequence address area is corrupt.")});
  }
  for (std::size_t i = 0; i < 50; ++i) {
    if (seq[i] == seq[50]) seq[i] = -1;
    if (seq[i] == seq[i + 1]) seq[i] = -1;
  }
  if (bank->samplerCode == kSamplerCodeEmaxII)
    for (std::int64_t& s : seq)
      if (s != -1) s *= 2;
  std::int64_t lowest = seq[50];
  for (std::size_t i = 0; i < 50; ++i)
    if (seq[i] != -1 && seq[i] < lowest) lowest = seq[i];
  const std::int64_t sequenceSize = seq[50] - lowest;
  bank->sequenceDataSize = ClampTo32(sequenceSize);

  bank->sampleParameterAddress = get15(kHeaderSampleParameterAddress);
  if (strict && (bank->sampleParameterAddress < kBankHeaderSize || bank->sampleParameterAddress > kParameterAreaSize))
    return fail({214, 4, corrupt("Invalid sample parameter address.")});

  const std::int64_t total = static_cast<std::int64_t>(in.GetLe32(kHeaderTotalSamplePoints)) * (bank->samplerCode + 1);
  bank->totalSampleBytes = ClampTo32(total);
  if (strict && (total < 0 || total > 0x800000)) return fail({215, 5, corrupt("Invalid total sample size.")});

  bank->sampleCount = (kParameterAreaSize - bank->sampleParameterAddress) / 32;
  const std::int64_t v = total + sequenceSize;
  bank->requiredDisks = EmaxDisksFor(v);
  if (strict && bank->requiredDisks > 16) return fail({216, 6, corrupt("Impossible number of required disks.")});

  bank->sampleDataEnd = ClampTo32(total + kParameterAreaSize);
  bank->bankSize = ClampTo32(total + kParameterAreaSize + sequenceSize);
  SetSequenceAddresses(*bank, seq);

  if (name != nullptr) {
    std::string given(name);
    given.resize(14, ' ');
    bank->name = given;
  }

  // The start-up preset's name; a preset that is absent or whose name lies
  // outside the data has none.
  bank->presetName = kNoName;
  const int startup = bank->startupPreset;
  if (startup >= 0 && startup < 100 && pa[static_cast<std::size_t>(startup)] != -1) {
    r = ReadStartupPresetName(ctx, location, *bank, dataGiven, data,
                              base + pa[static_cast<std::size_t>(startup)] + GetEmaxPresetNameOffset(),
                              &reading.context);
    if (!r.ok()) return r;
  }
  bank->presetNameStatus = kStatusValid;
  if (name == nullptr) bank->name = bank->presetName;

  bank->locations.clear();
  if (strict || !IsEmaxDiskFileType(imageType) || bank->requiredDisks <= 1) {
    bank->locations.push_back(location);
    bank->locationCount = 1;
    return r;
  }
  // A lenient reading of a disk of a multi-disk set gathers the other disks.
  return GatherSetDisks(ctx, location, folder, bank, dataGiven, data);
}

ResultRecord RebindBankLocation(CallContext& ctx, int mode, BankRecord& bank, const LocationList& list,
                                int* changed) {
  if (changed != nullptr) *changed = 0;
  if (bank.samplerCode != kSamplerCodeEmaxII) return InitResultRecord();
  if (mode != 0) {
    bank.locations = CopyLocationList(ctx, list);
    if (changed != nullptr) *changed = 1;
    return InitResultRecord();
  }
  if (bank.locations.empty() || !IsEmaxDiskFileType(bank.locations.front().imageType))
    return InitResultRecord();
  BankHeader scratch;
  InitBankRecord(ctx, &scratch);
  ResultRecord r = ValidateBankHeader(ctx, 1, bank.locations.front(), &scratch, 0, {}, bank.samplerCode, nullptr);
  if (!r.ok()) return r;
  bank.locations = std::move(scratch.locations);
  if (changed != nullptr) *changed = 1;
  return r;
}

} // namespace qorv
