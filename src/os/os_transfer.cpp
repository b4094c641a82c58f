#include "os/os_transfer.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "base/result_codes.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "diskops/file_check.h"
#include "diskops/image_file_writing.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/bank_writing.h"
#include "filesys/emu2/emu2_os_area.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/image_areas.h"
#include "files/file_ops.h"
#include "filesys/medium_write_session.h"
#include "media/hfe_geometry.h"
#include "media/floppy_access.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "os/os_list.h"
#include "platform/files.h"
#include "prefs/store_utils.h"

namespace qorv {

namespace {

// One part of a system: its OS addresses, the bytes of it an OS bank keeps
// (relative to the part), and the bank that holds it.
struct OsPartLayout {
  bool used = false;
  std::int32_t bank = 0;
  std::string bankName;
  std::uint32_t first = 0, last = 0;
  bool kept = false;
  std::uint32_t keptFirst = 0, keptLast = 0;
  std::uint32_t bankBase = 0;
  std::uint32_t bankSize = 0;
  std::uint32_t KeptLength() const { return kept ? keptLast - keptFirst + 1 : 0; }
};

struct OsFamilyLayout {
  std::int32_t bank = 0;
  std::string bankName;
  std::array<OsPartLayout, 3> parts{};
  bool known = false;
};

bool IsEmuIIHardDiskImageType(ImageType t) { return IsEmuIIHardDiskType(t); }
bool IsOsRunHardDiskType(ImageType t) { return ImageOsTraitsOf(t).osTransfer == OsTransferKind::kHardDiskRuns; }
bool IsAkaiOsTargetType(ImageType t) { return ImageOsTraitsOf(t).osWriteRefused; }

OsFamilyLayout BuildOsFamilyLayout(const OsInfo& os, bool eiiHardDiskForm) {
  OsFamilyLayout f;
  auto part = [&](int i, std::uint32_t first, std::uint32_t last) {
    OsPartLayout& p = f.parts[static_cast<std::size_t>(i)];
    p.used = true;
    p.first = first;
    p.last = last;
  };
  auto keep = [&](int i, std::uint32_t first, std::uint32_t last) {
    OsPartLayout& p = f.parts[static_cast<std::size_t>(i)];
    p.kept = true;
    p.keptFirst = first;
    p.keptLast = last;
  };
  auto emaxParts = [&]() {
    part(0, 0, 0x2DFFF);
    part(1, 0x2E000, 0x2FFFF);
    part(2, 0x30000, 0x40FFF);
  };
  f.known = true;
  switch (os.modelIndex) {
  case 0:
  case 1:
    f.bank = 120;
    f.bankName = os.modelIndex == 0 ? "EMAX1 Software" : "EMAX2 Software";
    emaxParts();
    keep(0, 0, 0x2DFFF);
    keep(1, 0, 0x1FFF);
    keep(2, 0x1200, 0x101FF);
    break;
  case 2:
    f.bank = os.number;
    f.bankName = "AKAI OS     ";
    part(0, 0, 0x18FFFF);
    keep(0, 0, 0x18FFFF);
    break;
  case 3:
    f.bank = 122;
    f.bankName = "EI Software";
    part(0, 0, 0x1BFF);
    keep(0, 0, 0x1BFF);
    break;
  case 4:
    f.bank = 121;
    f.bankName = "EII Software";
    part(0, 0, eiiHardDiskForm ? 0x109FF : 0x11BFF);
    keep(0, 0, eiiHardDiskForm ? 0x109FF : 0x11BFF);
    break;
  case 5:
    f.bank = 109;
    f.bankName = "E3 Main Code";
    part(0, 0, 0xFFFF);
    keep(0, 0, 0xFFFF);
    part(1, 0x10000, 0xC7FFF);
    keep(1, 0, 0xB7FFF);
    break;
  case 6:
    f.bank = 107;
    f.bankName = "E3X Main Code";
    part(0, 0, 0xC7FFF);
    keep(0, 0, 0xC7FFF);
    break;
  default:
    f.known = false;
    emaxParts();
    break;
  }
  for (OsPartLayout& p : f.parts) {
    p.bank = f.bank;
    p.bankName = f.bankName;
  }
  if (os.modelIndex == 5) {
    f.parts[1].bank = 108;
    f.parts[1].bankName = "Overlay Bank";
    f.parts[1].bankBase = 0x10000;
  }
  return f;
}

std::uint32_t KeptTotal(const OsFamilyLayout& f) {
  std::uint32_t total = 0;
  for (const OsPartLayout& p : f.parts)
    if (p.used) total += p.KeptLength();
  return total;
}

// A kept piece of a part inside the request.
struct OsPiece {
  int part = 0;
  std::uint32_t first = 0, last = 0; // bank bytes (bank base included)
  std::uint32_t bufferOffset = 0;
  std::uint32_t Length() const { return last - first + 1; }
};

struct OsBankRun {
  std::int32_t bank = 0;
  std::uint32_t bankSize = 0;
  std::string bankName;
  std::uint32_t bankBase = 0;
  std::uint32_t first = 0, last = 0;
  std::vector<OsPiece> pieces;
  int share = 1, progressStart = 0;
  std::uint32_t Length() const { return last - first + 1; }
};

// Cuts the request into the kept pieces of the parts, in their banks' own
// order, and joins the pieces of one bank that follow each other into runs.
std::vector<OsBankRun> CutOsRequestIntoRuns(const OsFamilyLayout& f, ImageType type, std::uint32_t start,
                                            std::uint32_t end, std::uint32_t* count) {
  // Where each part's kept data begins inside its bank.
  const std::array<int, 3> order = ImageOsTraitsOf(type).osThirdPartSecond
                                         ? std::array<int, 3>{0, 2, 1}
                                         : std::array<int, 3>{0, 1, 2};
  std::array<std::uint32_t, 3> offsetInBank{};
  std::uint32_t behind = 0;
  for (int i : order) {
    const OsPartLayout& p = f.parts[static_cast<std::size_t>(i)];
    if (!p.used) continue;
    offsetInBank[static_cast<std::size_t>(i)] = behind;
    behind += p.KeptLength();
  }
  std::vector<OsPiece> pieces;
  std::uint32_t cursor = start;
  *count = 0;
  for (int i = 0; i < 3; ++i) {
    const OsPartLayout& p = f.parts[static_cast<std::size_t>(i)];
    if (!p.used || cursor > end || cursor < p.first || cursor > p.last) continue;
    const std::uint32_t relFirst = cursor - p.first;
    const std::uint32_t relLast = std::min(end, p.last) - p.first;
    cursor = p.last + 1;
    if (!p.kept) continue;
    const std::uint32_t keptFirst = std::max(relFirst, p.keptFirst);
    const std::uint32_t keptLast = std::min(relLast, p.keptLast);
    if (keptFirst > keptLast) continue;
    OsPiece piece;
    piece.part = i;
    piece.first = offsetInBank[static_cast<std::size_t>(i)] + (keptFirst - p.keptFirst);
    piece.last = piece.first + (keptLast - keptFirst);
    piece.bufferOffset = p.first + keptFirst - start;
    *count += piece.Length();
    pieces.push_back(piece);
  }
  std::vector<OsBankRun> runs;
  std::array<bool, 3> assigned{};
  for (int i = 0; i < 3; ++i) {
    const OsPartLayout& head = f.parts[static_cast<std::size_t>(i)];
    if (!head.used || assigned[static_cast<std::size_t>(i)]) continue;
    std::vector<OsPiece> mine;
    for (int j = 0; j < 3; ++j) {
      const OsPartLayout& p = f.parts[static_cast<std::size_t>(j)];
      if (!p.used || p.bank != head.bank) continue;
      assigned[static_cast<std::size_t>(j)] = true;
      for (const OsPiece& piece : pieces)
        if (piece.part == j) mine.push_back(piece);
    }
    std::stable_sort(mine.begin(), mine.end(), [](const OsPiece& a, const OsPiece& b) { return a.first < b.first; });
    for (const OsPiece& piece : mine) {
      if (!runs.empty() && runs.back().bank == head.bank && piece.first == runs.back().last + 1) {
        runs.back().last = piece.last;
        runs.back().pieces.push_back(piece);
        continue;
      }
      OsBankRun run;
      run.bank = head.bank;
      run.bankSize = head.bankSize;
      run.bankName = head.bankName.substr(0, 16);
      run.bankBase = head.bankBase;
      run.first = piece.first;
      run.last = piece.last;
      run.pieces.push_back(piece);
      runs.push_back(run);
    }
  }
  return runs;
}

void SetOsBankSizes(BankHeader& bank, std::int32_t partSize, std::int32_t osSize) {
  bank.osPartSize = partSize;
  bank.bankSize = osSize;
  bank.totalSampleBytes = partSize;
}

std::string LastMediumText(const MediumHandle& medium) { return medium.lastResult.text; }

unsigned LastErrorLow() { return SplitAppErrorValue(plat::GetLastError()); }

} // namespace

ResultRecord ReadFloppyOs(CallContext& ctx, const OsInfo& os, std::span<std::uint8_t> buffer,
                          const ProgressPart& progress, std::int8_t floppyReadMode) {
  const LocationRecord& loc = os.location;
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = loc.imageType;
  medium.addressScheme = loc.addressScheme;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, loc, &words);
  DeviceRecord device = loc.device;
  if (NeedsSamplerFloppyAccess(ctx, device) == 1) {
    ResultRecord prepared = PrepareSamplerFloppyAccess(ctx, &device);
    if (!prepared.ok()) return prepared;
  }
  const std::string object = words.mediumNoun + " " + words.taggedName;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, loc.imageType, kind);
  if (!r.ok()) return r;
  const bool drive = kind == kKindFloppyDisk;
  const plat::HANDLE h =
      drive ? OpenMedium(ctx, device.path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr, plat::OPEN_EXISTING,
                         plat::FILE_FLAG_WRITE_THROUGH, 0, &medium)
            : OpenMedium(ctx, loc.fullPath, plat::GENERIC_READ,
                         plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE | plat::FILE_SHARE_DELETE, nullptr,
                         plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (h == plat::INVALID_HANDLE_VALUE)
    return MakeResult(273, 'E',
                      Format("Problem opening %s. Error is %u.%s", object.c_str(), LastErrorLow(),
                             LastMediumText(medium).c_str()));
  // Read into a work area of the buffer's size, so that a failed read leaves
  // the buffer as it was; what lies past the buffer is not kept.
  std::vector<std::uint8_t> work(buffer.size(), 0);
  ImageAreaRead read;
  read.selector = floppyReadMode;
  read.placement = 0;
  read.useOpenHandle = 1;
  read.location = loc;
  read.lengthLimit = os.size;
  read.osHandle = h;
  read.progressShare = progress.progressShare;
  read.progressFlag = progress.progressOn;
  read.progressLevel = progress.progressLevel;
  read.progressStep = progress.progressStep;
  read.destinationLength = work.size();
  r = ReadImageToBuffers(ctx, read, &medium, work.data(), nullptr);
  if (r.ok()) std::copy_n(work.begin(), buffer.size(), buffer.begin());
  if (CloseMedium(ctx, h, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2037, 'E',
                                         Format("Problem closing %s. Error is %u.%s", object.c_str(), LastErrorLow(),
                                                LastMediumText(medium).c_str())));
  return r;
}

ResultRecord WriteFloppyOs(CallContext& ctx, const OsInfo& os, std::int32_t dataSize,
                           std::span<const std::uint8_t> buffer, const ProgressPart& progress) {
  const LocationRecord& loc = os.location;
  int sizeGiven = 1;
  if (dataSize < 0) {
    dataSize = os.size;
    sizeGiven = 0;
  }
  MediumHandle medium;
  InitMediumHandle(ctx, &medium);
  medium.imageType = loc.imageType;
  medium.addressScheme = loc.addressScheme;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, loc, &words);
  DeviceRecord device = loc.device;
  if (NeedsSamplerFloppyAccess(ctx, device) == 1) {
    ResultRecord prepared = PrepareSamplerFloppyAccess(ctx, &device);
    if (!prepared.ok()) return prepared;
  }
  const std::string object = words.mediumNoun + " " + words.taggedName;
  FixedImageLayout sizes{.osPlacement = -1};
  ResultRecord r = GetImageTypeSizes(ctx, loc.imageType, 1, sizes);
  if (!r.ok()) return r;
  const int layout = sizes.osPlacement;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, loc.imageType, kind);
  if (!r.ok()) return r;
  const bool drive = kind == kKindFloppyDisk;
  const plat::HANDLE h =
      drive ? OpenMedium(ctx, device.path, plat::GENERIC_READ | plat::GENERIC_WRITE, plat::FILE_SHARE_READ, nullptr,
                         plat::OPEN_EXISTING, plat::FILE_FLAG_WRITE_THROUGH, 0, &medium)
            : OpenMedium(ctx, loc.fullPath, plat::GENERIC_READ | plat::GENERIC_WRITE, plat::FILE_SHARE_READ, nullptr,
                         plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
  if (h == plat::INVALID_HANDLE_VALUE)
    return MakeResult(284, 'E',
                      Format("Problem opening %s. Error is %u.%s", object.c_str(), LastErrorLow(),
                             LastMediumText(medium).c_str()));
  ImageFileWriteRequest write;
  write.writeMode = kWriteImageOs;
  write.imageLaidSource = 0;
  write.forceEiiFileSystem = 0;
  write.useOpenMedium = 1;
  write.target = loc;
  write.dataLimit = static_cast<std::uint32_t>(std::max<std::int32_t>(dataSize, 0));
  write.akaiDensity = layout;
  write.applyLimit = sizeGiven;
  write.openHandle = h;
  write.source = buffer;
  write.progressShare = progress.progressShare;
  write.progressOn = progress.progressOn;
  write.progressLevel = progress.progressLevel;
  write.progressStep = progress.progressStep;
  r = WriteImageFile(ctx, write, &medium);
  if (CloseMedium(ctx, h, &medium) == plat::FALSE)
    AppendSecondaryFailure(r, MakeResult(2038, 'E',
                                         Format("Problem closing %s. Error is %u.%s", object.c_str(), LastErrorLow(),
                                                LastMediumText(medium).c_str())));
  return r;
}

namespace {

// A floppy image file that a system is written to: a missing file, or one
// whose size is not its type's, is made anew; any other keeps its banks.
ResultRecord PrepareFloppyImageForOs(CallContext& ctx, const LocationRecord& loc, const DetailTextRecord& words) {
  std::int32_t notUsable = 0, readOnly = 0;
  ResultRecord r = ValidateFileOfType(ctx, 1, 1, loc, &notUsable, &readOnly);
  if (!r.ok()) return r;
  const plat::DWORD attributes = plat::GetFileAttributesA(loc.fullPath);
  const bool missing = attributes == plat::INVALID_FILE_ATTRIBUTES && plat::GetLastError() != 5;
  bool wrongSize = false;
  // An HxC image's file holds its tracks encoded: its size is no image size.
  if (!missing && IsHfeImageType(ctx, loc.imageType) == 0) {
    FixedImageLayout sizes;
    plat::Win32FileAttributeData data;
    if (GetImageTypeSizes(ctx, loc.imageType, 1, sizes).ok() && sizes.total > 0 &&
        plat::GetFileAttributesExA(loc.fullPath, plat::GetFileExInfoStandard, &data) != plat::FALSE)
      wrongSize = data.nFileSizeHigh != 0 || data.nFileSizeLow != static_cast<std::uint32_t>(sizes.total);
  }
  const bool initialise = missing || wrongSize;
  if (!initialise && readOnly == 1)
    return MakeResult(kOsTargetReadOnly,
                      Format(kOsTargetReadOnlyText,
                             words.capMediumNoun.c_str(), words.taggedShortName.c_str()));
  if (initialise) return InitImageFile(ctx, loc);
  return InitResultRecord();
}

// The index entries of the system's banks as the disk now holds them.
DiskIndexEntryList OsBankEntries(CallContext& ctx, const LocationRecord& loc, const BankReadingContext* context,
                                 const OsFamilyLayout& family) {
  DiskIndexEntryList all;
  if (context != nullptr && context->indexLoaded == 1) {
    all = context->entries;
  } else {
    BankReadingContext fresh = NewBankReadingContext(ctx);
    if (ReadDiskIndex(ctx, loc, 1, 0, &fresh).ok()) all = fresh.entries;
    FreeBankReadingContext(ctx, &fresh);
  }
  DiskIndexEntryList mine;
  for (const DiskIndexEntry& e : all)
    for (const OsPartLayout& p : family.parts)
      if (p.used && p.bank == e.number) {
        mine.push_back(e);
        break;
      }
  return mine;
}

bool SameOsBankEntries(const DiskIndexEntryList& a, const DiskIndexEntryList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].number != b[i].number || a[i].firstCluster != b[i].firstCluster ||
        a[i].clusterCount != b[i].clusterCount || a[i].size != b[i].size || a[i].state != b[i].state)
      return false;
  return true;
}

ResultRecord TooSmallBuffer(std::size_t have, std::uint64_t need) {
  return MakeResult(2396, 'F',
                    Format("Internal error. The buffer for operating system data is too small. Reasoncode is "
                           "%u/%u. QORV can not continue",
                           static_cast<unsigned>(have), static_cast<unsigned>(need)));
}

// One transfer of system data: the layout of the system's parts and banks,
// then the move for the kind of medium, each a step sharing the state.
class OsTransferRun {
public:
  OsTransferRun(CallContext& ctx, const OsTransferRequest& request)
      : ctx_(ctx), req_(request), mode_(req_.mode), os_(req_.os), loc_(os_.location), type_(loc_.imageType),
        own_(NewBankReadingContext(ctx)), ownContext_(req_.context == nullptr),
        context_(ownContext_ ? &own_ : req_.context) {}

  ResultRecord Run(const OsTransferOutputs& out) {
    Prepare();
    PlanLayout();
    // A system written into the banks of a hard disk changes it in several
    // writes (each bank's clusters, its map and index): in the medium's one
    // session, from before its index is read, so that a failure or a run
    // killed part way leaves an image as it was, and no other program
    // changes it in between.
    MediumWriteSession session;
    const bool inBanks = r_.ok() && WritesBanks();
    if (inBanks) r_ = session.Begin(ctx_, loc_);
    if (r_.ok()) Transfer();
    // An image that the session keeps is put back whole by it.
    if (!session.keepsUndoFile()) RemovePartialSystem();
    if (inBanks) r_ = session.EndChangeOf(ctx_, r_, SystemName());
    if (out.count != nullptr) *out.count = count_;
    if (out.found != nullptr) *out.found = found_;
    if (out.bank != nullptr) {
      if (found_ == 1) {
        *out.bank = described_;
      } else {
        *out.bank = BankHeader{};
      }
    }
    if (ownContext_) FreeBankReadingContext(ctx_, &own_);
    return r_;
  }

private:
  bool WritesBanks() const {
    const OsTransferKind transfer = ImageOsTraitsOf(type_).osTransfer;
    return (mode_ == kOsWrite || mode_ == kOsWriteForRemoval) &&
           (IsOsRunHardDiskType(type_) || transfer == OsTransferKind::kBank);
  }

  // The system as a failure that left part of it names it.
  std::string SystemName() const {
    const std::string name = os_.name.substr(0, os_.name.find_last_not_of(std::string(" \0", 2)) + 1);
    return Format(kInPlaceChangeOfSystemText, (name.empty() ? family_.bankName : name).c_str());
  }

  void Prepare() {
    if (ownContext_) {
      own_.medium.imageType = type_;
      own_.medium.addressScheme = loc_.addressScheme;
    }
    InitDetailTextRecord(ctx_, &words_);
    DescribeLocation(ctx_, loc_, &words_);
    if (mode_ == kOsWrite)
      std::copy_n(os_.name.begin(), std::min<std::size_t>(16, os_.name.size()), nameBuffer_.begin());

    // The physical configuration matters only for a copy.
    if (mode_ == kOsWrite && req_.sourceOs != nullptr) {
      std::int32_t index = req_.configIndex;
      r_ = DeterminePhysicalConfigIndex(
          ctx_, {.callerIndex = 1, .sourceType = req_.sourceOs->location.imageType, .targetType = type_}, os_, &index,
          nullptr);
      req_.configIndex = index;
    } else {
      req_.configIndex = -1;
    }
  }

  // The parts and banks of the system, its size, the bank record written and
  // the range of the request on this medium.
  void PlanLayout() {
    const bool eiiHardDiskForm =
        ((mode_ == kOsWrite || mode_ == kOsWriteForRemoval) && IsEmuIIHardDiskImageType(type_)) ||
        req_.configIndex == -2;
    family_ = BuildOsFamilyLayout(os_, eiiHardDiskForm);
    const int model = os_.modelIndex;
    if (model == 0 || model == 2 || model == 5 || model == 6 ||
        ((model == 1 || model == 3) && mode_ == kOsWriteForRemoval))
      size_ = static_cast<std::uint32_t>(std::max<std::int32_t>(os_.size, 0));
    else
      size_ = KeptTotal(family_);
    for (OsPartLayout& p : family_.parts)
      p.bankSize = p.bank == 109 ? 65536u : p.bank == 108 ? (size_ > 65536 ? size_ - 65536 : 0) : size_;

    osBank_.bankNumber = family_.bank;
    osBank_.name = family_.bankName;
    osBank_.diskNumber = 0;
    SetOsBankSizes(osBank_, static_cast<std::int32_t>(size_), static_cast<std::int32_t>(size_));
    osBank_.indexState = ImageOsTraitsOf(type_).osBankIndexState;
    LocationRecord bankLocation = loc_;
    osBank_.locations = {bankLocation};
    if (r_.ok()) {
      int ok = 0;
      const int code = GetOsBankSamplerCode(model, 0, &ok);
      if (ok != 1 || !family_.known)
        r_ = MakeResult(2314, 'F',
                        Format("The operating system type is not known. Reasoncode is %d. QORV can not continue",
                               model));
      else
        osBank_.samplerCode = static_cast<std::int8_t>(code);
    }
    if (r_.ok() && (mode_ == kOsWrite || mode_ == kOsWriteForRemoval) && IsAkaiOsTargetType(type_))
      r_ = MakeResult(2308, 'F',
                      Format("Writing operating system data to this type of image is not supported. Reasoncode is %d",
                             type_.value()));
    int kind = 0;
    if (r_.ok()) r_ = GetImageTypeObjectKind(ctx_, type_, kind);
    if (r_.ok() && (kind == kKindFloppyImage || kind == kKindFloppyDisk || kind == kKindHxcImage) && model != 2) {
      // A floppy holds the Emax parts whole, filler included (266240 bytes),
      // not only the bytes a hard disk keeps of them.
      const std::uint32_t whole = model == 0 || model == 1 ? family_.parts[2].last + 1 : size_;
      req_.start = 0;
      req_.end = whole > 0 ? whole - 1 : 0;
    }
    if (r_.ok() && model == 4) {
      if (req_.start > size_)
        r_ = MakeResult(2393, 'F',
                        Format("Internal error. Start address for accessing %s %s is out of range. Reasoncode is "
                               "%u/%d. QORV can not continue",
                               words_.noun.c_str(), words_.taggedName.c_str(), req_.start, static_cast<int>(size_)));
      else if (req_.end >= size_ && size_ > 0)
        req_.end = size_ - 1;
      if (r_.ok() && size_ > 0)
        r_ = GetEiiOsAddresses(ctx_, os_, req_.configIndex, req_.buffer, EiiOsRange{&req_.start, &req_.end}, nullptr,
                               nullptr);
    }
    length_ = static_cast<std::uint64_t>(req_.end) - req_.start + 1;
    moves_ = mode_ == kOsRead || mode_ == kOsWrite || mode_ == kOsWriteForRemoval;
  }

  void Transfer() {
    const OsTransferKind transfer = ImageOsTraitsOf(type_).osTransfer;
    const bool floppy = transfer == OsTransferKind::kFloppy;
    const bool bankMedia = transfer == OsTransferKind::kBank;
    const bool osFile = transfer == OsTransferKind::kOsFile;
    if (floppy) {
      TransferFloppy();
    } else if (IsOsRunHardDiskType(type_)) {
      TransferHardDiskRuns();
    } else if (bankMedia) {
      count_ = static_cast<std::uint32_t>(length_);
      if (moves_ && req_.buffer.size() < length_) r_ = TooSmallBuffer(req_.buffer.size(), length_);
      if (r_.ok() && mode_ == kOsRead)
        r_ = BankRead(osBank_.bankNumber, req_.start, req_.end, req_.buffer, req_.progress.progressShare,
                      req_.progress.progressStart);
      else if (r_.ok() && moves_)
        r_ = BankWrite(req_.start, req_.end, req_.buffer.first(static_cast<std::size_t>(length_)),
                       req_.progress.progressShare, req_.progress.progressStart);
      DescribeWhole();
    } else if (osFile) {
      TransferOsFile();
    } else if (transfer == OsTransferKind::kDriveVolume) {
      count_ = static_cast<std::uint32_t>(length_);
      if (mode_ == kOsRead) {
        if (req_.buffer.size() < length_) r_ = TooSmallBuffer(req_.buffer.size(), length_);
        if (r_.ok())
          r_ = BankRead(osBank_.bankNumber, req_.start, req_.end, req_.buffer, req_.progress.progressShare,
                        req_.progress.progressStart);
      }
      DescribeWhole();
    } else {
      r_ = MakeResult(kImageTypeHoldsNoOs,
                      Format(kImageTypeHoldsNoOsText, mode_,
                             type_.value()));
    }
  }

  void DescribeWhole() {
    if (req_.describeFlag == 1 && osBank_.bankNumber == req_.describeBank) {
      found_ = 1;
      described_ = osBank_;
      SetOsBankSizes(described_, static_cast<std::int32_t>(count_), described_.bankSize);
    }
  }

  ResultRecord BankWrite(std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> data, int share,
                         int start) {
    BankClusterWrite write;
    write.first = first;
    write.last = last;
    write.data = data;
    write.progress = {.progressOn = req_.progress.progressOn,
                      .progressLevel = req_.progress.progressLevel,
                      .progressStep = req_.progress.progressStep,
                      .progressShare = share,
                      .progressStart = start};
    write.updateIndex = 0;
    write.mode = 0;
    SavingArgs saving;
    saving.backedUp = mode_ == kOsWriteForRemoval ? 1 : 0;
    saving.osInfo = nameBuffer_.data();
    saving.osInfoKind = 1;
    saving.osInfoLength = 16;
    return WriteBankClusters(ctx_, osBank_, loc_, write, context_, saving);
  }

  ResultRecord BankRead(std::int32_t bank, std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> into,
                        int share, int start) {
    BankDataRead read;
    read.first = first;
    read.last = last;
    read.buffer = into;
    read.progress = {.progressOn = req_.progress.progressOn,
                     .progressLevel = req_.progress.progressLevel,
                     .progressStep = req_.progress.progressStep,
                     .progressShare = share,
                     .progressStart = start};
    return ReadBankClusters(ctx_, bank, loc_, read, context_);
  }

  void TransferFloppy() {
    count_ = static_cast<std::uint32_t>(length_);
    if (mode_ == kOsRead) {
      r_ = ReadFloppyOs(ctx_, os_, req_.buffer, req_.progress, req_.floppyReadMode);
    } else if (mode_ == kOsWrite) {
      if (req_.buffer.size() < length_) r_ = TooSmallBuffer(req_.buffer.size(), length_);
      // A floppy disk needs no image prepared.
      if (r_.ok() && !IsFloppyDiskType(type_)) r_ = PrepareFloppyImageForOs(ctx_, loc_, words_);
      // An image file takes the system, written in pieces, in a working
      // copy that replaces it only when complete.
      MediumWriteSession session;
      if (r_.ok()) r_ = session.Begin(ctx_, loc_);
      if (r_.ok())
        r_ = WriteFloppyOs(ctx_, os_, req_.configIndex == -2 ? static_cast<std::int32_t>(size_) : -1,
                           req_.buffer.first(static_cast<std::size_t>(length_)), req_.progress);
      r_ = session.End(ctx_, r_);
    }
    DescribeWhole();
  }

  // A hard disk keeps the system in banks: the request cut into runs of
  // banks, each read or written on its own.
  void TransferHardDiskRuns() {
    std::vector<OsBankRun> runs = CutOsRequestIntoRuns(family_, type_, req_.start, req_.end, &count_);
    for (OsBankRun& run : runs)
      for (const OsPartLayout& p : family_.parts)
        if (p.used && p.bank == run.bank) run.bankSize = p.bankSize;
    if (req_.describeFlag == 1) DescribeRuns(runs);
    if (req_.progress.progressOn != 0) ShareProgress(runs);
    if (moves_ && req_.buffer.size() < length_) r_ = TooSmallBuffer(req_.buffer.size(), length_);
    if (r_.ok() && mode_ == kOsRead) std::fill_n(req_.buffer.begin(), static_cast<std::size_t>(length_), 0);
    if (r_.ok() && (mode_ == kOsWrite || mode_ == kOsWriteForRemoval))
      entriesBefore_ = OsBankEntries(ctx_, loc_, context_, family_);
    for (const OsBankRun& run : runs) {
      if (!r_.ok() || !moves_) break;
      failedRun_ = static_cast<std::size_t>(&run - runs.data());
      MoveRun(run);
    }
  }

  void DescribeRuns(const std::vector<OsBankRun>& runs) {
    for (const OsBankRun& run : runs) {
      if (run.bank != req_.describeBank) continue;
      if (found_ == 0) {
        described_ = osBank_;
        described_.bankNumber = run.bank;
        described_.name = run.bankName;
        SetOsBankSizes(described_, 0, described_.bankSize);
        found_ = 1;
      }
      for (const OsPiece& piece : run.pieces) {
        described_.osPartSize += static_cast<std::int32_t>(piece.Length());
        described_.totalSampleBytes += static_cast<std::int32_t>(piece.Length());
      }
    }
  }

  void ShareProgress(std::vector<OsBankRun>& runs) const {
    std::uint64_t total = 0;
    for (const OsBankRun& run : runs) total += run.Length();
    const std::uint64_t unit = std::max<std::uint64_t>(
        1, req_.progress.progressShare != 0 ? total / static_cast<std::uint64_t>(req_.progress.progressShare) : total);
    int at = req_.progress.progressStart;
    for (OsBankRun& run : runs) {
      run.share = static_cast<int>(run.Length() / unit) + 4;
      run.progressStart = at;
      at += run.share;
    }
  }

  void MoveRun(const OsBankRun& run) {
    std::vector<std::uint8_t> work(run.Length(), 0);
    osBank_.bankNumber = run.bank;
    osBank_.name = run.bankName;
    SetOsBankSizes(osBank_, static_cast<std::int32_t>(run.bankSize), static_cast<std::int32_t>(size_));
    if (mode_ == kOsRead) {
      r_ = BankRead(run.bank, run.first - run.bankBase, run.last - run.bankBase, work, run.share, run.progressStart);
      if (r_.ok())
        for (const OsPiece& piece : run.pieces)
          std::copy_n(work.begin() + (piece.first - run.first), piece.Length(),
                      req_.buffer.begin() + piece.bufferOffset);
    } else {
      for (const OsPiece& piece : run.pieces)
        std::copy_n(req_.buffer.begin() + piece.bufferOffset, piece.Length(),
                    work.begin() + (piece.first - run.first));
      writeStarted_ = true;
      r_ = BankWrite(run.first - run.bankBase, run.last - run.bankBase, work, run.share, run.progressStart);
    }
  }

  void TransferOsFile() {
    count_ = static_cast<std::uint32_t>(length_);
    if ((mode_ == kOsRead || mode_ == kOsWrite) && req_.buffer.size() < length_)
      r_ = TooSmallBuffer(req_.buffer.size(), length_);
    if (r_.ok() && mode_ == kOsRead) {
      ReadOsFile();
    } else if (r_.ok() && mode_ == kOsWrite) {
      // From the start the file is replaced whole, so that a failed write
      // leaves the old one; a later range overwrites an existing file.
      r_ = WriteBufferToFile(ctx_, kImageTypeNone, loc_.fullPath, nullptr, req_.start, req_.end, 0,
                             req_.buffer.first(static_cast<std::size_t>(length_)));
    }
    DescribeWhole();
  }

  void ReadOsFile() {
    MediumHandle medium;
    InitMediumHandle(ctx_, &medium);
    medium.imageType = type_;
    medium.addressScheme = loc_.addressScheme;
    const plat::HANDLE h = OpenMedium(ctx_, loc_.fullPath, plat::GENERIC_READ,
                                      plat::FILE_SHARE_READ | plat::FILE_SHARE_WRITE | plat::FILE_SHARE_DELETE,
                                      nullptr, plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0, &medium);
    auto problem = [&](int code, const char* what, const std::string& noun) {
      return MakeResult(code, 'E',
                        Format("Problem %s %s %s. Error is %u.%s", what, noun.c_str(), words_.taggedName.c_str(),
                               LastErrorLow(), LastMediumText(medium).c_str()));
    };
    if (h == plat::INVALID_HANDLE_VALUE) {
      r_ = problem(189, "opening", words_.noun);
      return;
    }
    std::int64_t fileSize = 0;
    if (GetMediumSize(ctx_, h, &fileSize, &medium) == plat::FALSE) {
      r_ = problem(192, "reading size of", words_.noun);
    } else if (static_cast<std::uint64_t>(fileSize) < static_cast<std::uint64_t>(req_.end) + 1) {
      r_ = MakeResult(193, 'E',
                      Format("%s %s is not an operating system %s, it's too small. Error is %u.%s",
                             words_.capNounRef.c_str(), words_.taggedName.c_str(), words_.mediumNoun.c_str(),
                             LastErrorLow(), LastMediumText(medium).c_str()));
    } else {
      plat::LONG high = 0;
      const plat::DWORD at =
          SetMediumPointer(ctx_, h, static_cast<plat::LONG>(req_.start), &high, plat::FILE_BEGIN, &medium);
      if (at == 0xFFFFFFFFu && plat::GetLastError() != 0) {
        r_ = problem(190, "reading", words_.noun);
      } else {
        plat::DWORD got = 0;
        if (ReadMedium(ctx_, h, req_.buffer.data(), static_cast<plat::DWORD>(length_), &got, nullptr, &medium) ==
                plat::FALSE ||
            got != length_)
          r_ = problem(191, "reading", words_.noun);
      }
    }
    if (CloseMedium(ctx_, h, &medium) == plat::FALSE)
      AppendSecondaryFailure(r_, MakeResult(2036, 'E',
                                            Format("Problem closing %s %s. Error is %d/%u.%s", words_.noun.c_str(),
                                                   words_.taggedName.c_str(), mode_, LastErrorLow(),
                                                   LastMediumText(medium).c_str())));
  }

  // A failed hard-disk write leaves no half-written system behind.
  // A first run refused before it touched the disk (a full disk, say) keeps
  // the system that was there.
  void RemovePartialSystem() {
    const bool untouched = !r_.ok() && writeStarted_ && failedRun_ == 0 &&
                           SameOsBankEntries(entriesBefore_, OsBankEntries(ctx_, loc_, context_, family_));
    if (r_.ok() || mode_ != kOsWrite || !writeStarted_ || untouched || !IsOsRunHardDiskType(type_)) return;
    osBank_.bankNumber = family_.bank;
    osBank_.name = family_.bankName;
    SetOsBankSizes(osBank_, static_cast<std::int32_t>(size_), static_cast<std::int32_t>(size_));
    ResultRecord removal = RemoveBankFromHdImage(ctx_, 0, 0, osBank_, context_, {.progressShare = 1000});
    if (!removal.ok())
      r_.text = Format("%s, and partial bank %s %s could not be removed (errorcode %d/%d)", r_.text.c_str(),
                       words_.preposition.c_str(), words_.mediumNoun.c_str(), family_.bank, removal.code);
  }

  CallContext& ctx_;
  OsTransferRequest req_;
  const int mode_;
  const OsInfo& os_;
  const LocationRecord& loc_;
  const ImageType type_;
  BankReadingContext own_;
  const bool ownContext_;
  BankReadingContext* context_;
  DetailTextRecord words_;
  std::array<std::uint8_t, 16> nameBuffer_{};

  OsFamilyLayout family_;
  std::uint32_t size_ = 0;
  BankHeader osBank_;
  std::uint64_t length_ = 0;
  bool moves_ = false;

  ResultRecord r_ = InitResultRecord();
  std::uint32_t count_ = 0;
  std::int32_t found_ = 0;
  BankHeader described_;
  bool writeStarted_ = false;
  std::size_t failedRun_ = 0;
  DiskIndexEntryList entriesBefore_;
};

} // namespace

ResultRecord TransferOsData(CallContext& ctx, const OsTransferRequest& request, const OsTransferOutputs& out) {
  return OsTransferRun(ctx, request).Run(out);
}

ResultRecord ReadOsData(CallContext& ctx, const OsInfo& os, std::uint32_t start, std::uint32_t end,
                        std::span<std::uint8_t> buffer, const ProgressPart& progress, std::int8_t floppyReadMode,
                        BankReadingContext* context) {
  OsTransferRequest req;
  req.mode = kOsRead;
  req.os = os;
  req.start = start;
  req.end = end;
  req.buffer = buffer;
  req.progress = progress;
  req.floppyReadMode = floppyReadMode;
  req.context = context;
  return TransferOsData(ctx, req);
}

ResultRecord WriteOsData(CallContext& ctx, const OsInfo& os, std::uint32_t start, std::uint32_t end,
                         std::span<const std::uint8_t> data, const ProgressPart& progress, const OsWrite& how) {
  // The engine may put an Emulator II configuration into the data: it works
  // on a copy of the caller's bytes then. Any other system's bytes are only
  // read, and a copy of a floppy's worth for every write cost more than the
  // write itself.
  const bool patched = os.modelIndex == 4;
  std::vector<std::uint8_t> copy;
  if (patched) copy.assign(data.begin(), data.end());
  OsTransferRequest req;
  req.mode = how.blank == 1 ? kOsWriteForRemoval : kOsWrite;
  req.os = os;
  req.start = start;
  req.end = end;
  req.configIndex = how.configIndex;
  req.sourceOs = how.sourceOs;
  req.buffer = patched ? std::span<std::uint8_t>(copy)
                      : std::span<std::uint8_t>(const_cast<std::uint8_t*>(data.data()), data.size());
  req.progress = progress;
  req.context = how.context;
  return TransferOsData(ctx, req);
}

ResultRecord MeasureOsData(CallContext& ctx, const OsInfo& os, std::uint32_t* count) {
  std::uint32_t measured = 0;
  ResultRecord r = InitResultRecord();
  if (os.size != 0) {
    std::int32_t size = 0;
    r = GetOsDataSize(ctx, os, &size);
    if (r.ok() && size > 0) {
      OsTransferRequest req;
      req.mode = kOsLocate;
      req.os = os;
      req.start = 0;
      req.end = static_cast<std::uint32_t>(size - 1);
      req.progress.progressShare = 1000;
      r = TransferOsData(ctx, req, {.count = &measured});
    }
  }
  if (count != nullptr) *count = measured;
  return r;
}

ResultRecord RemoveOsData(CallContext& ctx, const OsInfo& os, int bankNumber, std::int32_t size, BankHeader* out) {
  if (size < 0) {
    ResultRecord r = GetOsDataSize(ctx, os, &size);
    if (!r.ok()) return r;
  }
  OsTransferRequest req;
  req.mode = kOsLocate;
  req.os = os;
  req.start = 0;
  req.end = size > 0 ? static_cast<std::uint32_t>(size - 1) : 0;
  req.progress.progressShare = 1000;
  req.describeFlag = 1;
  req.describeBank = bankNumber;
  std::int32_t found = 0;
  ResultRecord r = TransferOsData(ctx, req, {.bank = out, .found = &found});
  if (r.ok() && found != 1)
    r = MakeResult(2315, 'F',
                   Format("Inconsistency error. Bank number does not belong to operating system. Reasoncode is %d/%d. "
                          "QORV can not continue",
                          static_cast<int>(os.modelIndex), bankNumber));
  return r;
}

} // namespace qorv
