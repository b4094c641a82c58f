#include "filesys/fs_generation.h"
#include "filesys/akai/akai_volume_services.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/result_codes.h"
#include "catalogue/image_geometry_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/text_utils.h"
#include "catalogue/type_checks.h"
#include "filesys/fs_check.h"
#include "filesys/medium_write_session.h"
#include "filesys/emu2/emu2_config_fs.h"
#include "filesys/emu2/emu2_preset_banks.h"
#include "filesys/emu2/emu2_fs_transfer.h"
#include "filesys/neighbour_services.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/os_info.h"
#include "media/hfe_geometry.h"
#include "media/hfe_memory.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/in_place_change.h"
#include "platform/safe_replace.h"
#include "records/partition_records.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

constexpr plat::DWORD kFileWriteShareMode = 1;

template <class T> void PutOutput(T* out, T value) {
  if (out != nullptr) *out = value;
}

std::uint64_t RoundUpToUnit(std::uint64_t v, std::uint64_t unit) { return unit == 0 ? v : (v + unit - 1) / unit * unit; }

// The header area of an Emax II or Emulator III family file system.
void BuildHardDiskHeader(CallContext& ctx, ImageType imageType, const FileSystemGeometry& g,
                         std::span<std::uint8_t> area) {
  ByteWriter out(area);
  out.PutText(0, 4, ImageGeometryTraitsOf(imageType).signature);
  out.PutLe32(4, static_cast<std::uint32_t>(g.totalSectors));
  out.PutLe32(8, g.nameTableStart);
  out.PutLe32(12, g.nameTableSize);
  out.PutLe32(16, g.bankIndexStart);
  out.PutLe32(20, g.bankIndexSize);
  out.PutLe32(24, g.clusterMapStart);
  out.PutLe32(28, g.clusterMapSize);
  out.PutLe32(32, g.dataStart);
  out.PutLe32(36, g.clusterCount);
  out.PutU8(40, static_cast<std::uint32_t>(g.clusterSizeCode));
  out.PutU8(41, 0x01);
  out.PutLe32(42, g.esiAttributes == 1 ? 0x08000000u : static_cast<std::uint32_t>(g.physicalSectors));
  out.PutLe16(50, g.revision);
  if (area.size() >= 512) {
    std::uint8_t sum[2] = {0, 0};
    CheckBlockChecksum(ctx, area.data(), sum, nullptr);
    out.PutU8(510, sum[0]);
    out.PutU8(511, sum[1]);
  }

  out.PutLe32(512, g.nextBankIndexSector);
  const std::size_t mapStart = std::size_t{g.clusterMapStart} * 512;
  out.Fill(516, mapStart - 516, 0x80);

  const std::size_t nameStart = std::size_t{g.nameTableStart} * 512;
  out.PutLe16(mapStart, 0x8000);
  for (std::size_t e = std::size_t{g.clusterCount} + 1; mapStart + 2 * e < nameStart; ++e)
    out.PutLe16(mapStart + 2 * e, 0x8000);
  for (const OsReservation& res : g.reservations)
    for (std::uint32_t i = 0; i < res.clusters; ++i) {
      const std::uint32_t c = res.fixedStart + i;
      out.PutLe16(mapStart + 2 * std::size_t{c}, i + 1 < res.clusters ? c + 1 : 0x7FFF);
    }

  out.PutText(nameStart, 16, g.esiAttributes == 1 ? "Default Folder  " : "Designed by K&T.");
  out.PutU8(nameStart + 17, 0x40);
  out.PutLe16(nameStart + 18, g.nextBankIndexSector - 1);
  const std::size_t indexStart = std::size_t{g.bankIndexStart} * 512;
  out.Fill(nameStart + 20, indexStart - (nameStart + 20), 0xFF);

  std::size_t at = indexStart;
  for (const OsReservation& res : g.reservations) {
    out.PutText(at, 16, res.name);
    out.PutU8(at + 17, static_cast<std::uint32_t>(res.code) & 0xFF);
    out.PutLe16(at + 18, res.fixedStart);
    out.PutLe16(at + 20, res.clusters);
    out.PutLe16(at + 22, (res.bytesInLastCluster + 511) / 512);
    out.PutLe16(at + 24, res.bytesInLastCluster % 512 == 0 ? 512 : res.bytesInLastCluster % 512);
    out.PutU8(at + 26, res.state);
    at += 32;
  }
  const std::size_t end = std::size_t{g.dataStart} * 512;
  if (end > indexStart + 512) out.Fill(indexStart + 512, end - (indexStart + 512), 0x42);
}

void BuildEmaxIHeader(std::span<std::uint8_t> area) {
  ByteWriter out(area);
  // The label begins with the signature by which the storage check knows an
  // Emax-I hard disk ("EMX" and anything but the Emax II's "2").
  out.PutText(0, 12, "EMX1");
  out.PutU8(512, 0x01);
  out.PutText(1024, 6, "Floppy");
  for (std::size_t i = 0; i < 35; ++i) out.PutText(1037 + 13 * i, 13, std::string(12, ' '));
}

ResultRecord MediumFailure(std::int32_t code, const char* verb, const DetailTextRecord& w, const MediumHandle& m) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Reasoncode is %u.%s", verb, w.mediumNoun.c_str(),
                           w.taggedShortName.c_str(), static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           m.lastResult.text.c_str()));
}

ResultRecord UnsupportedType(ImageType type) {
  return MakeResult(2242, 'F',
                    Format("Internal error. Requested image type not supported. Reason code is %d. QORV can not "
                           "continue.",
                           type.value()));
}

// One generation: the geometry, the header area, then the image file written
// whole beside the old one, or the Emulator II image or partition in steps.
class FileSystemGeneration {
public:
  FileSystemGeneration(CallContext& ctx, const FileSystemGenerationRequest& req,
                       const FileSystemGenerationOutputs& outputs)
      : ctx_(ctx), req_(req), outputs_(outputs), copyCase_(req.mode == kGenerateCopyImage),
        mode_(copyCase_ ? kGenerateCreateImage : req.mode),
        sizes_(mode_ == kGenerateCreateImage || mode_ == kGenerateMeasure || mode_ == kGenerateBuildHeader),
        knownSize_(req.mediumSize != nullptr ? *req.mediumSize : 0),
        partition_(req.location.addressScheme.partitioned == kMarkerYes), type_(req.location.imageType),
        akai_(IsAkaiFloppyImageType(type_)),
        eii_(ImageGeometryTraitsOf(type_).kind == FileSystemGeometryKind::kEmuIIConfig) {}

  ResultRecord Run() {
    ResetOutputs();
    InitMediumHandle(ctx_, &medium_);
    medium_.imageType = req_.location.imageType;
    medium_.addressScheme = req_.location.addressScheme;
    fill_ = static_cast<std::uint8_t>(GetImageTypeLetterTag(ctx_, req_.location.imageType));
    DescribeLocation(ctx_, req_.location, &w_);
    // Only these are generated; any other type would get the Emax-I layout.
    if (mode_ != kGenerateListModels && !GeneratesHardDiskFileSystem(type_) && !akai_)
      return UnsupportedType(type_);
    ResultRecord r = Measure();
    if (!r.ok()) return r;
    if (mode_ != kGenerateCreateImage && mode_ != kGenerateBuildHeader) return Done(r);
    r = BuildHeader();
    if (!r.ok()) return r;
    if (mode_ == kGenerateBuildHeader) return Done(r);

    if (knownSize_ > 0 && knownSize_ < g_.headerLength)
      return MakeResult(2468, 'E',
                        Format("It's not possible to write a file system to %s %s, because the %s is too small",
                               w_.mediumNoun.c_str(), w_.taggedShortName.c_str(), w_.mediumNoun.c_str()));
    // A new image takes the place of the old one whole: not under another
    // program's change of it, which would go on in a file no longer named.
    if (!partition_ && plat::ChangedByAnotherProgram(req_.location.fullPath))
      return MakeResult(kInPlaceFileInUse, Format(kInPlaceFileInUseText, req_.location.fullPath.c_str()));
    if (!partition_ && !eii_) return WritePreFilledImage(r);
    return WriteInSteps(r);
  }

private:
  // Outputs start from their initial values.
  void ResetOutputs() {
    PutOutput(outputs_.modelCount, 0);
    if (outputs_.groupCounts != nullptr) outputs_.groupCounts->fill(0);
    if (outputs_.groupStarts != nullptr) outputs_.groupStarts->fill(0);
    if (outputs_.groupSamplerTypes != nullptr) outputs_.groupSamplerTypes->fill(-2);
    PutOutput(outputs_.groupCount, 0);
    PutOutput(outputs_.selection, 0);
    if (sizes_) {
      PutOutput(outputs_.fileSystemBytes, std::uint64_t{0});
      PutOutput(outputs_.unit, 0);
      PutOutput(outputs_.headerBufferSize, 0);
      PutOutput(outputs_.physicalBytes, std::uint64_t{0});
      PutOutput(outputs_.mediumClass, -2);
      PutOutput(outputs_.nominalSize, 0);
      PutOutput(outputs_.bankSlots, 0);
    }
  }

  ResultRecord Done(const ResultRecord& r) {
    PutOutput(outputs_.physicalConfiguration, g_.physicalConfiguration);
    PutOutput(outputs_.fileSystemMeta, g_.fileSystemMeta);
    return r;
  }

  // The geometry, the header buffer's size and the share of progress of the
  // writing, with the group and size outputs.
  ResultRecord Measure() {
    ResultRecord r = ComputeFileSystemGeometry(ctx_,
                                               {.imageType = type_,
                                                .variantFlag = req_.variantFlag,
                                                .eiiOption = req_.eiiOption,
                                                .diskImageType = req_.diskImageType,
                                                .sizeCode = req_.sizeCode,
                                                .requestedSize = req_.requestedSize,
                                                .physicalConfiguration = req_.physicalConfiguration,
                                                .isPartition = partition_ ? 1 : 0,
                                                .copyCase = copyCase_ ? 1 : 0,
                                                .checkCode = sizes_ ? 1 : 0},
                                               req_.location, &g_);
    if (!r.ok()) return r;
    PutOutput(outputs_.modelCount, g_.modelCount);
    if (outputs_.groupCounts != nullptr) *outputs_.groupCounts = g_.groupCounts;
    if (outputs_.groupStarts != nullptr) *outputs_.groupStarts = g_.groupStarts;
    if (outputs_.groupSamplerTypes != nullptr) *outputs_.groupSamplerTypes = g_.groupSamplerTypes;
    PutOutput(outputs_.groupCount, g_.groupCount);
    PutOutput(outputs_.selection, g_.selection);

    int kind = 0;
    r = GetImageTypeObjectKind(ctx_, type_, kind);
    if (!r.ok()) return r;
    if (kind == kKindFloppyDisk || kind == kKindHardDisk) return UnsupportedType(type_);

    const std::uint32_t unit = static_cast<std::uint32_t>(std::max(g_.headerUnit, 1));
    if (akai_) headerBufferSize_ = g_.akaiHeaderSize;
    else if (g_.headerLength >= unit) headerBufferSize_ = static_cast<std::uint32_t>(RoundUpToUnit(g_.headerLength, unit));
    else headerBufferSize_ = unit;
    writeShare_ = req_.progressShare;
    if (eii_)
      writeShare_ = partition_ ? 0 : copyCase_ ? req_.progressShare : req_.progressShare * 2 / 3;

    if (sizes_) {
      PutOutput(outputs_.fileSystemBytes, g_.totalSectors * 512);
      PutOutput(outputs_.unit, g_.headerUnit);
      PutOutput(outputs_.headerBufferSize, static_cast<std::int32_t>(headerBufferSize_));
      PutOutput(outputs_.physicalBytes, g_.physicalSectors * 512);
      PutOutput(outputs_.mediumClass, g_.mediumClass);
      PutOutput(outputs_.nominalSize, g_.nominalSize);
      PutOutput(outputs_.bankSlots, g_.bankSlots);
    }
    return r;
  }

  // The header area, in the caller's buffer or in one of its own.
  ResultRecord BuildHeader() {
    if (!req_.buffer.empty()) {
      if (req_.buffer.size() < headerBufferSize_)
        return MakeResult(kImageBufferMissing,
                          Format(kImageBufferMissingText,
                                 type_.value()));
      std::fill(req_.buffer.begin(), req_.buffer.begin() + headerBufferSize_, std::uint8_t{0});
      header_ = req_.buffer.first(
          std::max<std::size_t>(headerBufferSize_, std::min<std::size_t>(req_.buffer.size(), g_.headerLength)));
    } else {
      own_.assign(std::max<std::size_t>(g_.headerLength, headerBufferSize_), 0);
      header_ = own_;
    }
    generated_ = g_.headerLength;
    ResultRecord r = InitResultRecord();
    if (ImageGeometryTraitsOf(type_).kind == FileSystemGeometryKind::kModels) {
      BuildHardDiskHeader(ctx_, type_, g_, header_.first(g_.headerLength));
    } else if (akai_) {
      const std::string name =
          FitTextToWidth(ctx_, req_.volumeName != nullptr ? req_.volumeName : "NOT NAMED", 12, 0, 1);
      r = CallInitAkaiVolume(ctx_, 1, req_.location, req_.sizeCode == 0 ? 0 : 1, name, nullptr,
                             header_.first(g_.akaiHeaderSize));
      if (!r.ok()) return r;
      generated_ = g_.akaiHeaderSize;
    } else if (eii_) {
      if (g_.additionalCylinder == 1 && !partition_) cylinder_.assign(g_.additionalCylinderSize, 0);
      const int second = mode_ == kGenerateCreateImage ? (copyCase_ ? 0 : 1) : req_.variantFlag;
      r = BuildEiiFileSystemFromConfig(ctx_,
                                       {.buffersFlag = 1, .bankMode = second,
                                        .additionalCylinder = g_.additionalCylinder,
                                        .preferenceFlag = req_.eiiOption == 1 ? 1 : 0, .bankCount = g_.bankSlots},
                                       g_.physicalConfiguration, &g_.fileSystemMeta,
                                       header_.subspan(std::min<std::size_t>(g_.headerOffset, header_.size())),
                                       cylinder_);
      if (!r.ok()) return r;
    } else {
      BuildEmaxIHeader(header_.first(g_.headerLength));
    }
    return r;
  }

  // The header area as written: the generated bytes, the rest filled.
  std::vector<std::uint8_t> HeaderArea() const {
    std::vector<std::uint8_t> area(g_.headerLength, fill_);
    std::copy_n(header_.begin(), std::min(generated_, area.size()), area.begin());
    return area;
  }

  // Bytes of a pre-filled image file.
  std::uint64_t PreFillTotal() const {
    std::uint64_t data = std::uint64_t{g_.clusterSize} * g_.clusterCount;
    std::uint64_t head = g_.headerLength;
    if (akai_) data = g_.akaiVolumeSize - g_.headerLength;
    else if (eii_)
      head = g_.clusterSize == 0 ? g_.dataStart * 512ull : g_.dataStart * 512ull / g_.clusterSize * g_.clusterSize;
    std::uint64_t total = RoundUpToUnit(data + head, g_.writeGranularity);
    if (knownSize_ > 0 && total > knownSize_) total = knownSize_ / g_.writeGranularity * g_.writeGranularity;
    // The Emax-I image keeps its fixed size, which is no multiple of 2048.
    if (g_.writeGranularity % 2048 == 0) total = RoundUpToUnit(total, 2048);
    return total;
  }

  // A new image file takes the place of an existing one only when it is
  // complete: a failure (a host disk that runs full) leaves the old file.
  ResultRecord WritePreFilledImage(const ResultRecord& r) {
    const std::uint64_t total = PreFillTotal();
    const std::uint64_t block = g_.imageWriteBlock;
    const std::uint64_t blocks = (total + block - 1) / block;
    if (req_.progressOn != 0)
      BeginProgressStep(ctx_, req_.progressLevel, req_.progressStep + 1, static_cast<double>(blocks),
                        req_.progressShare);
    if (IsHfeImageType(ctx_, type_) == 1) return WriteHfeImage(r, total, blocks);
    plat::FileReplacement out;
    if (out.Open(req_.location.fullPath) == plat::FALSE) return MediumFailure(562, "opening", w_, medium_);
    const std::vector<std::uint8_t> area = HeaderArea();
    if (out.Write(area.data(), area.size()) == plat::FALSE) return MediumFailure(563, "writing", w_, medium_);
    const std::uint64_t rest = total > area.size() ? total - area.size() : 0;
    const std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(block, std::max<std::uint64_t>(rest, 1))),
                                          fill_);
    for (std::uint64_t at = 0, b = 0; at < rest; at += block, ++b) {
      const std::uint64_t n = std::min(block, rest - at);
      if (out.Write(chunk.data(), static_cast<std::size_t>(n)) == plat::FALSE)
        return MediumFailure(564, "writing", w_, medium_);
      if (req_.progressOn != 0)
        AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1, static_cast<double>(b + 1));
    }
    if (out.Commit(nullptr) == plat::FALSE) return MediumFailure(2083, "closing", w_, medium_);
    if (req_.progressOn != 0)
      AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1, static_cast<double>(blocks));
    return Done(r);
  }

  // An HFE image holds the volume as encoded tracks: the whole volume is
  // built, encoded in the variant of its density, and written beside the old
  // file as a plain image would be.
  ResultRecord WriteHfeImage(const ResultRecord& r, std::uint64_t total, std::uint64_t blocks) {
    std::vector<std::uint8_t> volume = HeaderArea();
    volume.resize(static_cast<std::size_t>(std::max<std::uint64_t>(total, volume.size())), fill_);
    std::vector<std::uint8_t> file;
    const ResultRecord encoded = EncodeHfeImageBytes(ctx_, type_, req_.sizeCode == 0 ? 0 : 1, volume, &file);
    if (!encoded.ok()) return encoded;
    plat::FileReplacement out;
    if (out.Open(req_.location.fullPath) == plat::FALSE) return MediumFailure(562, "opening", w_, medium_);
    // In eighths, each a share of the progress step.
    constexpr std::uint64_t kPieces = 8;
    const std::uint64_t piece = std::max<std::uint64_t>((file.size() + kPieces - 1) / kPieces, 1);
    for (std::uint64_t at = 0, b = 0; at < file.size(); at += piece, ++b) {
      const std::uint64_t n = std::min<std::uint64_t>(piece, file.size() - at);
      if (out.Write(file.data() + at, static_cast<std::size_t>(n)) == plat::FALSE)
        return MediumFailure(b == 0 ? 563 : 564, "writing", w_, medium_);
      if (req_.progressOn != 0)
        AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1,
                        static_cast<double>(blocks * (b + 1) / kPieces));
    }
    if (out.Commit(nullptr) == plat::FALSE) return MediumFailure(2083, "closing", w_, medium_);
    if (req_.progressOn != 0)
      AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1, static_cast<double>(blocks));
    return Done(r);
  }

  bool Write(plat::HANDLE os, const std::uint8_t* data, std::size_t n) {
    plat::DWORD done = 0;
    return WriteMedium(ctx_, os, data, static_cast<plat::DWORD>(n), &done, nullptr, &medium_) != plat::FALSE &&
           done == n;
  }

  // A new Emulator II image is built beside an existing file, preset banks
  // and all, and takes its place only when complete; a partition is written
  // where it lies, in the one write session of its image: a failure or a run
  // killed part way leaves the image as it was, and no other program writes
  // it meanwhile.
  ResultRecord WriteInSteps(ResultRecord r) {
    if (!partition_) return WriteSteps(r);
    MediumWriteSession session;
    if (ResultRecord refused = session.Begin(ctx_, req_.location); !refused.ok()) return refused;
    r = WriteSteps(r);
    return session.EndChangeOf(ctx_, r,
                               Format(kInPlaceChangeOfFileSystemText, w_.mediumNoun.c_str(),
                                      w_.taggedShortName.c_str()));
  }

  ResultRecord WriteSteps(ResultRecord r) {
    plat::FileReplacement replacement;
    LocationRecord place = req_.location;
    plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
    if (!partition_) {
      if (replacement.Open(req_.location.fullPath) == plat::FALSE) return MediumFailure(562, "opening", w_, medium_);
      os = replacement.handle();
      place.fullPath = replacement.temporary();
    } else {
      os = OpenMedium(ctx_, req_.location.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileWriteShareMode,
                      nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium_);
      if (os == plat::INVALID_HANDLE_VALUE) return MediumFailure(562, "opening", w_, medium_);
    }
    std::uint64_t total = 0;
    if (!partition_) {
      total = PreFillTotal();
      const ResultRecord filled = FillImage(os, total);
      if (!filled.ok()) r = filled;
    } else if (req_.progressOn != 0) {
      BeginProgressStep(ctx_, req_.progressLevel, req_.progressStep + 1, req_.progressShare, req_.progressShare);
      AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1, writeShare_);
    }
    if (r.ok()) {
      if (eii_) {
        r = TransferEiiFileSystem(ctx_, {.direction = 1, .part = 2, .badSectorSource = 1}, req_.location, os, &medium_,
                                  g_.fileSystemMeta, header_.first(g_.headerLength));
      } else {
        const std::vector<std::uint8_t> area = HeaderArea();
        if (!Write(os, area.data(), area.size())) r = MediumFailure(563, "writing", w_, medium_);
      }
    }
    if (r.ok() && eii_ && !cylinder_.empty()) {
      const ResultRecord written = WriteAdditionalCylinder(os, total);
      if (!written.ok()) r = written;
    }
    if (partition_) {
      if (CloseMedium(ctx_, os, &medium_) == plat::FALSE)
        AppendSecondaryFailure(r, MediumFailure(2083, "closing", w_, medium_));
    } else if (r.ok() && replacement.Keep() == plat::FALSE) {
      r = MediumFailure(2083, "closing", w_, medium_);
    }
    if (!r.ok()) return r;

    if (eii_ && !copyCase_) {
      r = AddPresetBanks(place);
      if (!r.ok()) {
        // The banks are written into the new image's temporary file, which
        // the user never sees: the message names the image being made.
        if (!partition_) plat::NameTargetInsteadOfTemporary(r, place.fullPath, req_.location.fullPath);
        r.text = Format("The preset banks of the new image %s %s could not be written. %s", w_.noun.c_str(),
                        w_.taggedName.c_str(), r.text.c_str());
        return r;
      }
    }
    if (!partition_ && replacement.Commit(nullptr) == plat::FALSE) return MediumFailure(2083, "closing", w_, medium_);
    if (req_.progressOn != 0)
      AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1,
                      partition_ ? req_.progressShare
                                 : static_cast<double>((total + g_.imageWriteBlock - 1) / g_.imageWriteBlock));
    return Done(r);
  }

  // The whole image filled, then back to its start.
  ResultRecord FillImage(plat::HANDLE os, std::uint64_t total) {
    const std::uint64_t block = g_.imageWriteBlock;
    const std::uint64_t blocks = (total + block - 1) / block;
    const bool eiiPresets = eii_ && !copyCase_;
    if (req_.progressOn != 0)
      BeginProgressStep(ctx_, req_.progressLevel, req_.progressStep + 1,
                        static_cast<double>(eiiPresets ? blocks * 3 / 2 : blocks), req_.progressShare);
    const std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(block, total)), fill_);
    ResultRecord r = InitResultRecord();
    for (std::uint64_t b = 0; b < blocks && r.ok(); ++b) {
      const std::uint64_t n = std::min(block, total - b * block);
      if (!Write(os, chunk.data(), static_cast<std::size_t>(n))) r = MediumFailure(564, "writing", w_, medium_);
      else if (req_.progressOn != 0)
        AdvanceProgress(ctx_, 0, req_.progressLevel, req_.progressStep + 1, static_cast<double>(b + 1));
    }
    if (r.ok() && SeekMedium(ctx_, os, 0, nullptr, plat::FILE_BEGIN, &medium_) == plat::FALSE)
      r = MediumFailure(2486, "writing", w_, medium_);
    return r;
  }

  ResultRecord WriteAdditionalCylinder(plat::HANDLE os, std::uint64_t total) {
    const std::uint64_t bytes = total > g_.additionalCylinderOffset ? total - g_.additionalCylinderOffset : 0;
    if (bytes >= (1ull << 32))
      return MakeResult(2487, 'E',
                        Format("Problem writing additional cylinder %s %s %s. The size of the cylinder is too large.",
                               w_.preposition.c_str(), w_.mediumNoun.c_str(), w_.taggedShortName.c_str()));
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(bytes), 0);
    std::copy_n(cylinder_.begin(), std::min(cylinder_.size(), tail.size()), tail.begin());
    if (SeekMedium(ctx_, os, static_cast<std::int64_t>(g_.additionalCylinderOffset), nullptr, plat::FILE_BEGIN,
                   &medium_) == plat::FALSE)
      return MediumFailure(2465, "writing", w_, medium_);
    if (!Write(os, tail.data(), tail.size())) return MediumFailure(2466, "writing", w_, medium_);
    return InitResultRecord();
  }

  // The preset banks of a new Emulator II image, then its file system again
  // as the banks left it.
  ResultRecord AddPresetBanks(const LocationRecord& place) {
    int after = 0;
    ResultRecord r = AddInitPresetBanks(ctx_, place, g_.bankSlots, g_.physicalConfiguration, nullptr,
                                        {.reinitOnly = 1, .progressTotal = req_.progressShare - writeShare_,
                                         .progressStart = req_.progressStart + writeShare_,
                                         .progressFlag = req_.progressOn, .progressLevel = req_.progressLevel,
                                         .progressStep = req_.progressStep + 1},
                                        &after, nullptr);
    if (!r.ok()) return r;
    std::vector<std::uint8_t> again(g_.headerLength, 0);
    r = BuildEiiFileSystemFromConfig(
        ctx_,
        {.buffersFlag = 1, .bankMode = 0, .additionalCylinder = g_.additionalCylinder,
         .preferenceFlag = req_.eiiOption == 1 ? 1 : 0, .bankCount = g_.bankSlots},
        g_.physicalConfiguration, &g_.fileSystemMeta,
        std::span<std::uint8_t>(again).subspan(std::min<std::size_t>(g_.headerOffset, again.size())), {});
    if (!r.ok()) return r;
    MediumHandle reopened;
    InitMediumHandle(ctx_, &reopened);
    reopened.imageType = type_;
    reopened.addressScheme = req_.location.addressScheme;
    const plat::HANDLE os2 =
        OpenMedium(ctx_, place.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, kFileWriteShareMode, nullptr,
                   plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &reopened);
    if (os2 == plat::INVALID_HANDLE_VALUE) return MediumFailure(562, "opening", w_, reopened);
    r = TransferEiiFileSystem(ctx_, {.direction = 1, .part = 2, .badSectorSource = 1}, place, os2, &reopened,
                              g_.fileSystemMeta, again);
    if (CloseMedium(ctx_, os2, &reopened) == plat::FALSE)
      AppendSecondaryFailure(r, MediumFailure(2083, "closing", w_, reopened));
    return r;
  }

  CallContext& ctx_;
  const FileSystemGenerationRequest& req_;
  const FileSystemGenerationOutputs& outputs_;
  const bool copyCase_;
  const int mode_;
  const bool sizes_;
  const std::uint64_t knownSize_;
  const bool partition_;
  const ImageType type_;
  const bool akai_;
  const bool eii_; // the Emulator II's file system, built from its configuration
  MediumHandle medium_;
  std::uint8_t fill_ = 0;
  DetailTextRecord w_;

  FileSystemGeometry g_;
  std::uint32_t headerBufferSize_ = 0;
  int writeShare_ = 0;
  std::vector<std::uint8_t> own_;
  std::span<std::uint8_t> header_;
  std::size_t generated_ = 0;
  std::vector<std::uint8_t> cylinder_;
};

} // namespace

ResultRecord GenerateFileSystem(CallContext& ctx, const FileSystemGenerationRequest& req,
                                const FileSystemGenerationOutputs& outputs) {
  return FileSystemGeneration(ctx, req, outputs).Run();
}

} // namespace qorv
