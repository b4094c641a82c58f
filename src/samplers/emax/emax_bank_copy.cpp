/*
 * Copies one bank from a source image to a target image by way of temporary files 0, 1 and 2. The
 * work is a chain of states held in run.state: 0 gathers the source into file 0, 1 and 2 change
 * rates and format, 3 writes file 2 to the target, and 4 is the end. A bank spread over several
 * images takes several calls: morePending is set, the image number moves on, and the next call
 * enters at the stored state. CopyConvertBanks wraps each call in a write session on the target.
 */
#include "samplers/emax/emax_bank_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "samplers/emax/emax_conversion.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "filesys/hd_save.h"
#include "filesys/medium_write_session.h"
#include "filesys/index_summary.h"
#include "samplers/emax/emax_bank_conversion.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "base/progress_part.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

// An image of these types holds the whole 524,288-byte sample memory with the sequence at its top;
// for other types just the bytes in use are read and written.
bool IsFullMemoryType(ImageType t) {
  return IsEmaxEmxType(t) || t == kImageTypeEmaxFloppyDisk || t == kImageTypeEmaxIHardDisk ||
         t == kImageTypeEmaxIHardDiskImage || t == kImageTypeEmaxISounddesigner;
}
// These are real disks, opened by their device path. PlanCopyProgress gives them the whole
// progress bar.
bool IsPhysicalEmaxType(ImageType t) {
  return t == kImageTypeEmaxFloppyDisk || t == kImageTypeEmaxIIHardDisk || t == kImageTypeEmaxIHardDisk;
}

// Reads the platform's last error, so nothing that could change that value may run between the
// failed call and this one; the messages are therefore built right after a failed open or close.
unsigned CopyReason() { return static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())); }

ResultRecord MediumMessage(std::int32_t code, const char* verb, const DetailTextRecord& w, const MediumHandle& m) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Reasoncode is %u.%s", verb, w.noun.c_str(), w.taggedName.c_str(),
                           CopyReason(), m.lastResult.text.c_str()));
}

// sampleDataEnd includes the parameter block, so its 28,672 bytes come off. Zero or less means
// that there is no data to move.
std::int64_t BankDataBytes(const BankHeader& bank) {
  return static_cast<std::int64_t>(bank.sampleDataEnd) + bank.sequenceDataSize - kEmaxParameterBytes;
}

// The shares of the progress bar that the two sides fill; each piece of work
// announces its share and completes it.
struct CopyProgress {
  CallContext* ctx = nullptr;
  ProgressPart part; // on, level and step; the share is planned into the four below
  int sourceParameters = 0, sourceSamples = 0, targetParameters = 0, targetSamples = 0;
  void Share(int share) const {
    // The step is begun and completed at once, so the bar moves after a piece of work and not
    // during it. A share of 0 shows nothing, which lets callers pass on shares that a division has
    // cut to 0.
    if (part.progressOn == 0 || share <= 0) return;
    BeginProgressStep(*ctx, part.progressLevel, part.progressStep + 1, 1.0, share);
    AdvanceProgress(*ctx, 0, part.progressLevel, part.progressStep + 1, 1.0);
  }
};

// Writes a temporary file range, noting it for the caller first.
ResultRecord WriteStateFile(CallContext& ctx, const BankHeader& bank, int number, std::uint64_t first,
                            std::span<const std::uint8_t> bytes, LocationRecord* location, std::int32_t* exists) {
  // The last byte is first + size - 1, which needs at least one byte. The flag is set before the
  // write, as a failed write may leave part of the file behind.
  if (bytes.empty()) return InitResultRecord();
  if (exists != nullptr) *exists = 1;
  return WriteTemporaryBankFile(ctx, bank.name, number, first, first + bytes.size() - 1, bytes, location);
}

} // namespace

// The block has the same 28,672 bytes in both cases and only its place differs: a floppy layout
// has an offset of its own, other types start at 0. The buffer has to hold the whole block.
ResultRecord ReadBankParameterData(CallContext& ctx, BankHeader bank, LocationRecord location,
                                   std::span<std::uint8_t> buffer, const ProgressPart& progress,
                                   BankReadingContext* context) {
  const std::uint32_t first = IsEmaxFloppyLayoutType(location.imageType) ? kEmaxFloppyLayout.bankParameters.first : 0;
  return ReadBankClusters(ctx, bank.bankNumber, location,
                          {.first = first,
                           .last = first + kEmaxParameterBytes - 1,
                           .buffer = buffer,
                           .progress = progress},
                          context);
}

// The offsets have to stay those of ReadBankParameterData, so that a block is read back from where
// it was written.
ResultRecord WriteBankParameterData(CallContext& ctx, BankHeader bank, LocationRecord location,
                                    std::span<const std::uint8_t> buffer, const ProgressPart& progress,
                                    BankReadingContext* context) {
  const std::uint32_t first = IsEmaxFloppyLayoutType(location.imageType) ? kEmaxFloppyLayout.bankParameters.first : 0;
  return WriteBankClusters(ctx, bank, location,
                           {.first = first,
                            .last = first + kEmaxParameterBytes - 1,
                            .data = buffer,
                            .progress = progress},
                           context, SavingArgs{});
}

ResultRecord WriteBankSampleClusters(CallContext& ctx, BankHeader bank, LocationRecord location,
                                     std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> buffer,
                                     const ProgressPart& progress, BankReadingContext* context) {
  const int progressShare = progress.progressShare, progressStart = progress.progressStart;
  const int progressOn = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  // first and last are addresses in the sample memory, both inclusive, and become places in the
  // bank here. Outside the floppy layouts 0 to 524,287 turns into 28,672 to 552,959.
  const std::uint32_t offset =
      IsEmaxFloppyLayoutType(location.imageType) ? kEmaxFloppyLayout.bankSamples.first : kEmaxParameterBytes;
  return WriteBankClusters(ctx, bank, location,
                           {.first = first + offset,
                            .last = last + offset,
                            .data = buffer,
                            .progress = {.progressOn = progressOn,
                                         .progressLevel = progressLevel,
                                         .progressStep = progressStep,
                                         .progressShare = progressShare,
                                         .progressStart = progressStart}},
                           context, SavingArgs{});
}

namespace {

// Which part of the source a call gathers, and how the source's banks lie.
struct GatherPart {
  int sourceNumber = 0;
  int partNumber = 0;
  int partsToGather = 0;
  // True when just one side holds full memories, so that the data changes its layout.
  bool transition = false;
  int fullBanks = 0;
  // A full-memory source for a compact target: the memories of its images are set one behind the
  // other in file 0.
  bool merge = false;
  const std::uint8_t* given = nullptr; // parameter data given by the caller
};

// State 0: the bank's data from the source image into temporary file 0.
ResultRecord GatherSource(CallContext& ctx, const BankRecord& source, const LocationRecord& image,
                          const GatherPart& part, const DetailTextRecord& w, LocationRecord* temporaryLocation,
                          std::int32_t* temporaryExists, std::vector<std::uint8_t>& work,
                          const CopyProgress& progress) {
  BankReadingContext c = NewBankReadingContext(ctx);
  ResultRecord r = ReadDiskIndex(ctx, image, 1, 0, &c);
  if (r.ok() && IsEmaxHardDiskType(image.imageType) && c.entries.empty())
    r = MakeResult(360, 'F', "No banks found.");
  if (!r.ok()) return r;
  InitMediumHandle(ctx, &c.medium);
  c.medium.imageType = image.imageType;
  c.medium.addressScheme = image.addressScheme;
  c.osHandle = IsPhysicalEmaxType(image.imageType)
                   ? OpenMedium(ctx, image.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                                plat::FILE_FLAG_WRITE_THROUGH, 0, &c.medium)
                   : OpenMedium(ctx, image.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                plat::FILE_ATTRIBUTE_NORMAL, 0, &c.medium);
  if (c.osHandle == plat::INVALID_HANDLE_VALUE) {
    c.osHandle = 0;
    return MediumMessage(310, "opening", w, c.medium);
  }
  // The reads below use this open handle and the index in c; both marks are cleared after the
  // closing. Nothing returns between the opening and the closing, so a failed read still closes
  // the medium.
  c.indexLoaded = 1;
  const bool multi = part.fullBanks == 0 && part.transition && source.requiredDisks > 1;
  // The parameter block comes from image 1 or from the first part of a gathering; later parts add
  // sample data only. A block given by the caller has to hold all 28,672 bytes.
  if (part.sourceNumber == 1 || part.partNumber == 1) {
    std::vector<std::uint8_t> block(kEmaxParameterBytes, 0);
    if (part.given != nullptr) std::copy_n(part.given, kEmaxParameterBytes, block.begin());
    else r = ReadBankParameterData(ctx, source, image, block, {}, &c);
    // The gathering starts with an image other than the first, so the block is marked anew. 0xAD
    // is the value that WriteTarget gives to disk 1 (0xAC + 1).
    if (r.ok() && part.partNumber == 1 && part.sourceNumber != 1 && multi) {
      block[0] = source.samplerCode == 0 ? 0xAC : 0xAD;
      block[1] = 0x81;
    }
    if (r.ok()) r = WriteStateFile(ctx, source, 0, 0, block, temporaryLocation, temporaryExists);
    if (r.ok()) progress.Share(progress.sourceParameters);
    if (r.ok() && multi) {
      // This is the bank's end counted from the start of its parameter block. A sum below the
      // block's own size can only come from broken addresses, so it is refused.
      const std::int64_t end = static_cast<std::int64_t>(source.sampleDataEnd) + source.sequenceDataSize;
      if (end < kEmaxParameterBytes) {
        r = MakeResult(2217, 'E', Format("The sample and sequence addresses in %s %s are invalid. Reasoncode is %u/%u",
                                         w.noun.c_str(), w.taggedName.c_str(),
                                         static_cast<unsigned>(source.sampleDataEnd),
                                         static_cast<unsigned>(source.sequenceDataSize)));
      }
      // Zeros over the whole bank, so that every part finds its place.
      for (std::int64_t at = kEmaxParameterBytes; r.ok() && at < end; at += kEmaxSampleMemory) {
        // The zeros go out before any sample byte, since they would wipe it. They also give the
        // file its full length, without which ReadTemporaryBankFile fails.
        std::vector<std::uint8_t> zeros(static_cast<std::size_t>(std::min<std::int64_t>(kEmaxSampleMemory, end - at)), 0);
        r = WriteStateFile(ctx, source, 0, static_cast<std::uint64_t>(at), zeros, temporaryLocation, temporaryExists);
      }
    }
  }
  const bool full = IsFullMemoryType(source.locations.empty() ? image.imageType : source.locations[0].imageType);
  const std::int64_t data = BankDataBytes(source);
  // A full-memory image is one chunk, whatever its table says. Otherwise 1,200,000 bytes give 3
  // chunks, the last of 151,424 bytes.
  const std::int64_t chunks = full ? 1 : (data <= 0 ? 0 : (data + kEmaxSampleMemory - 1) / kEmaxSampleMemory);
  for (std::int64_t k = 0; r.ok() && k < chunks; ++k) {
    const std::int64_t from = k * kEmaxSampleMemory;
    const std::int64_t length = full ? kEmaxSampleMemory : std::min<std::int64_t>(kEmaxSampleMemory, data - from);
    // work holds 524,288 bytes, the longest chunk there is, so the view stays inside it.
    std::span<std::uint8_t> chunk(work.data(), static_cast<std::size_t>(length));
    r = ReadBankDataByImageType(ctx, source, image,
                                {.first = static_cast<std::uint32_t>(from),
                                 .last = static_cast<std::uint32_t>(from + length - 1),
                                 .buffer = chunk},
                                &c);
    // When merging, image 2 goes to 28,672 + 524,288 = 552,960, right behind the memory of image
    // 1. from is 0 in that case, as a full memory is a single chunk.
    const std::int64_t at =
        part.merge ? kEmaxParameterBytes + static_cast<std::int64_t>(part.sourceNumber - 1) * kEmaxSampleMemory
                   : kEmaxParameterBytes + from;
    if (r.ok()) r = WriteStateFile(ctx, source, 0, static_cast<std::uint64_t>(at), chunk, temporaryLocation, temporaryExists);
    if (r.ok()) progress.Share(progress.sourceSamples / static_cast<int>(chunks));
  }
  (void)part.partsToGather;
  // The medium is closed after a failed read too. The first failure stays the result, and that of
  // the closing is added to it.
  if (CloseMedium(ctx, c.osHandle, &c.medium) == plat::FALSE)
    AppendSecondaryFailure(r, MediumMessage(2079, "closing", w, c.medium));
  c.osHandle = 0;
  c.indexLoaded = 0;
  return r;
}

// Bytes of the target that a write is about to cover, as the disk holds them.
struct OverwrittenBytes {
  std::uint32_t first = 0;
  std::vector<std::uint8_t> bytes;
};

// The writer blanks the rest of the sector behind a bank's last byte: the
// bytes kept run to the end of that sector (no Emax disk has larger ones).
constexpr std::uint32_t kKeptSector = 512;

ResultRecord KeepOverwritten(CallContext& ctx, const BankRecord& target, const LocationRecord& location,
                             std::uint32_t first, std::uint32_t last, BankReadingContext* c,
                             std::vector<OverwrittenBytes>& undo) {
  // Rounds last up to the end of its sector: 28,700 gives (56 + 1) * 512 - 1 = 29,183, while
  // 28,671 already ends a sector and stays.
  const std::uint32_t end = (last / kKeptSector + 1) * kKeptSector - 1;
  OverwrittenBytes old{first, std::vector<std::uint8_t>(static_cast<std::size_t>(end - first) + 1)};
  ResultRecord r =
      ReadBankClusters(ctx, target.bankNumber, location, {.first = first, .last = end, .buffer = old.bytes}, c);
  // Kept after a successful read only, so PutBack never writes a buffer that was not filled from
  // the disk. If the read fails, WriteTarget does not write the range either.
  if (r.ok()) undo.push_back(std::move(old));
  return r;
}

// After a failure behind the registration: the overwritten bytes, newest
// first, then the index areas go back; what cannot is added to the failure.
void PutBack(CallContext& ctx, const BankRecord& target, const LocationRecord& location,
             std::vector<OverwrittenBytes>& undo, const HdIndexBytes& index, BankReadingContext* c, ResultRecord& r) {
  // The rounding to sectors can make two kept ranges overlap, and the later one then holds bytes
  // that an earlier write had changed. Going backwards, the oldest copy is written last and wins.
  // A range that fails does not stop the others.
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
    const ResultRecord back = WriteBankClusters(
        ctx, target, location,
        {.first = it->first, .last = it->first + static_cast<std::uint32_t>(it->bytes.size()) - 1, .data = it->bytes},
        c, SavingArgs{});
    if (!back.ok()) AppendSecondaryFailure(r, back);
  }
  undo.clear();
  // Tried whatever the ranges above gave, so a data range that cannot be restored does not keep
  // the index from going back.
  const ResultRecord back = PutBackHdIndexBytes(ctx, c, index);
  if (!back.ok()) AppendSecondaryFailure(r, back);
}

// State 3: temporary file 2 into the target image.
ResultRecord WriteTarget(CallContext& ctx, const BankRecord& source, const BankRecord& target, int targetNumber,
                         bool sourceFull, bool targetFull, std::vector<std::uint8_t>& work,
                         const CopyProgress& progress) {
  const LocationRecord& location = target.locations[0];
  const ImageType t = location.imageType;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, t, kind);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> block(kEmaxParameterBytes, 0);
  r = ReadTemporaryBankFile(ctx, source, 2, 0, kEmaxParameterBytes - 1, block);
  if (!r.ok()) return r;
  // A floppy image needs the disk number too: an Emax II bank marked as disk 0 is not read back.
  if ((!sourceFull || !targetFull) && target.samplerCode == 1 &&
      (targetFull || IsEmaxBankFileType(t) || IsEmaxFloppyLayoutType(t))) {
    // 0xAC stands for disk 0, so disk 1 becomes 0xAD and disk 2 becomes 0xAE. Between two
    // full-memory sides the mark of the source stays.
    block[0] = static_cast<std::uint8_t>((0xAC + targetNumber) & 0xFF);
    block[1] = 0x81;
  }
  // The ranges of temporary file 2 and the sample-memory address they go to.
  struct Piece {
    std::int64_t fileFirst, length, address;
  };
  std::vector<Piece> pieces;
  // Three cases: one full memory as it is; the memory of image targetNumber, which for image 2
  // starts at 552,960 in the file; or the bytes in use, cut into pieces that fit into work. In the
  // last case the address is the distance from the first data byte.
  if (sourceFull && targetFull) {
    pieces.push_back({kEmaxParameterBytes, kEmaxSampleMemory, 0});
  } else if (targetFull) {
    pieces.push_back({kEmaxParameterBytes + static_cast<std::int64_t>(targetNumber - 1) * kEmaxSampleMemory,
                      kEmaxSampleMemory, 0});
  } else {
    const std::int64_t data = BankDataBytes(target);
    for (std::int64_t from = 0; from < data; from += kEmaxSampleMemory)
      pieces.push_back({kEmaxParameterBytes + from, std::min<std::int64_t>(kEmaxSampleMemory, data - from), from});
  }

  const bool emaxutil = IsEmaxEmxType(t);
  if (IsEmaxBankFileType(t) || emaxutil) {
    // A bank file or an emaxutil image is replaced as a whole: the old one
    // stays until the new one is complete.
    const std::string text = emaxutil ? Format("emaxutil v1.1 Fri Mar 19 13:31:05 1993%c", 10) : std::string();
    // An emaxutil image has room for a whole memory even if the pieces hold less, while a bank
    // file ends with its last piece. The buffer starts as zeros, so places that no piece reaches
    // are written as 0.
    std::int64_t size = emaxutil ? kEmaxParameterBytes + kEmaxSampleMemory : kEmaxParameterBytes;
    for (const Piece& p : pieces) size = std::max(size, kEmaxParameterBytes + p.address + p.length);
    std::vector<std::uint8_t> file(text.size() + static_cast<std::size_t>(size), 0);
    std::copy(text.begin(), text.end(), file.begin());
    std::copy(block.begin(), block.end(), file.begin() + static_cast<long>(text.size()));
    for (std::size_t i = 0; r.ok() && i < pieces.size(); ++i) {
      // Each piece is read straight into its place, behind the text, the parameter block and its
      // address. size covers the farthest end of the pieces, so the subspan stays inside the
      // buffer.
      const Piece& p = pieces[i];
      r = ReadTemporaryBankFile(ctx, source, 2, static_cast<std::uint32_t>(p.fileFirst),
                                static_cast<std::uint32_t>(p.fileFirst + p.length - 1),
                                std::span(file).subspan(text.size() + static_cast<std::size_t>(kEmaxParameterBytes + p.address),
                                                        static_cast<std::size_t>(p.length)));
    }
    // The host file is touched here for the first time, after the pieces have been read, so a
    // temporary file that is too short leaves the old one as it was.
    if (r.ok()) r = WriteWholeFile(ctx, CompleteHostPath(ctx, location.fullPath), file);
    if (r.ok()) progress.Share(progress.targetParameters + progress.targetSamples);
    return r;
  }

  // On an Emax II hard disk the bank's data go into free clusters first and
  // its registration last, in one write of the index, so that a failure or
  // a stop at any point leaves the old bank list. An Emax-I disk registers
  // the bank before its data. Either way the index as it stands, and the
  // bytes each write covers, go back if a write fails.
  const bool hardDisk = IsEmaxHardDiskType(t);
  BankReadingContext before = NewBankReadingContext(ctx);
  HdIndexBytes index;
  if (hardDisk) {
    // The index has to be saved before WriteBankToDisk, which already registers the bank on an
    // Emax-I disk. A failure at this point has changed nothing, so it returns without PutBack.
    r = ReadDiskIndexData(ctx, location, &before.indexData);
    if (r.ok()) r = ReadHdIndexBytes(ctx, &before, &index);
    if (!r.ok()) return r;
  }
  std::vector<OverwrittenBytes> undo;
  BankReadingContext fresh = NewBankReadingContext(ctx);
  BankReadingContext c = NewBankReadingContext(ctx);
  HdIndexPlan plan;
  // c is filled for the cluster writes below. A hard disk also hands in plan; where it comes back
  // planned, the registration is still open and is written after the data.
  r = WriteBankToDisk(ctx, target, location, 0, &fresh, 0, SavingArgs{},
                      {.fill = &c, .plan = hardDisk ? &plan : nullptr});
  FreeBankReadingContext(ctx, &fresh);
  DetailTextRecord w;
  if (r.ok()) {
    DescribeLocation(ctx, c.indexData.location.fullPath.empty() ? location : c.indexData.location, &w);
    InitMediumHandle(ctx, &c.medium);
    c.medium.imageType = t;
    c.medium.addressScheme = location.addressScheme;
    // A real disk is opened by its device path and written through; an image is opened by its file
    // path.
    const bool disk = kind == kKindFloppyDisk || kind == kKindHardDisk;
    c.osHandle = OpenMedium(ctx, disk ? location.device.path : location.fullPath,
                            plat::GENERIC_READ | plat::GENERIC_WRITE, 1, nullptr, plat::OPEN_EXISTING,
                            disk ? plat::FILE_FLAG_WRITE_THROUGH : plat::FILE_ATTRIBUTE_NORMAL, 0, &c.medium);
    if (c.osHandle == plat::INVALID_HANDLE_VALUE) {
      c.osHandle = 0;
      r = MediumMessage(316, "opening", w, c.medium);
    } else {
      c.indexLoaded = 1;
    }
  }
  // Hard disks are undone range by range; for other targets this does nothing. It has to run
  // before the write of the same range, or the old bytes are lost.
  const auto keep = [&](std::uint32_t first, std::uint32_t last) {
    return hardDisk ? KeepOverwritten(ctx, target, location, first, last, &c, undo) : InitResultRecord();
  };
  if (r.ok()) r = keep(0, kEmaxParameterBytes - 1);
  if (r.ok()) r = WriteBankParameterData(ctx, target, location, block, {}, &c);
  if (r.ok()) progress.Share(progress.targetParameters);
  for (std::size_t i = 0; r.ok() && i < pieces.size(); ++i) {
    const Piece& p = pieces[i];
    std::span<std::uint8_t> chunk(work.data(), static_cast<std::size_t>(p.length));
    // work is filled from file 2 before the old bytes are kept. That is possible because
    // KeepOverwritten reads into a buffer of its own and leaves the chunk alone.
    r = ReadTemporaryBankFile(ctx, source, 2, static_cast<std::uint32_t>(p.fileFirst),
                              static_cast<std::uint32_t>(p.fileFirst + p.length - 1), chunk);
    if (r.ok())
      r = keep(static_cast<std::uint32_t>(kEmaxParameterBytes + p.address),
               static_cast<std::uint32_t>(kEmaxParameterBytes + p.address + p.length - 1));
    // The address goes in without the 28,672 bytes of the parameter block, since
    // WriteBankSampleClusters adds the offset itself; keep takes places in the bank and needs them
    // added.
    if (r.ok())
      r = WriteBankSampleClusters(ctx, target, location, static_cast<std::uint32_t>(p.address),
                                  static_cast<std::uint32_t>(p.address + p.length - 1), chunk, {}, &c);
    if (r.ok()) progress.Share(progress.targetSamples / static_cast<int>(pieces.size()));
  }
  if (r.ok() && plan.planned) r = WriteHdIndexPlan(ctx, &c, plan);
  // Without an open medium in c, the context from before the write is used. undo is empty then,
  // because ranges are kept only after the opening, and just the index goes back.
  if (!r.ok() && hardDisk) PutBack(ctx, target, location, undo, index, c.indexLoaded == 1 ? &c : &before, r);
  // Closed after PutBack, which still writes through the handle in c.
  if (c.indexLoaded == 1 && CloseMedium(ctx, c.osHandle, &c.medium) == plat::FALSE)
    AppendSecondaryFailure(r, MediumMessage(2081, "closing", w, c.medium));
  c.osHandle = 0;
  c.indexLoaded = 0;
  FreeBankReadingContext(ctx, &c);
  FreeBankReadingContext(ctx, &before);
  return r;
}

// Refuses a target rate the Emax-I cannot play; `resampled` when a target
// sample's rate differs from its source's.
ResultRecord CheckTargetSampleRates(CallContext& ctx, const BankRecord& sourceBank, const BankRecord& targetBank,
                                    const std::string& emaxI, const std::string& emaxII, bool& resampled) {
  // Samples are paired by their place in the tables, up to the end of the shorter one. resampled
  // is never set to false here, so the caller has to start it with false.
  for (std::size_t i = 0; i < sourceBank.samples.size() && i < targetBank.samples.size(); ++i) {
    const int rate = targetBank.samples[i].rate;
    // Rates of 39,000 and 39,063 are refused for an Emax-I target unless compressedMode is 1. The
    // caller asks before state 0, so a refusal comes before this call gathers anything.
    const bool unsupported = (rate == 39000 || rate == 39063) && targetBank.samplerCode == 0 && ctx.compressedMode != 1;
    if (unsupported)
      return MakeResult(77, 'E',
                        Format("Requested target samplerate is not supported by %s samplers. Consider changing the %s "
                               "Compatibility Mode Preference to '%s Optimized Compressed Samples'.",
                               emaxI.c_str(), emaxI.c_str(), emaxII.c_str()));
    if (sourceBank.samples[i].rate != rate) {
      resampled = true;
      break;
    }
  }
  return InitResultRecord();
}

// The copy's shares of progress: only a physical side reports, else both
// sides share the bar.
CopyProgress PlanCopyProgress(CallContext& ctx, const BankCopyConversionRequest& req, ImageType sourceType,
                              ImageType targetType) {
  CopyProgress progress;
  progress.ctx = &ctx;
  progress.part.progressOn = req.progress.progressOn != 0 ? 1 : 0;
  progress.part.progressLevel = req.progress.progressLevel;
  progress.part.progressStep = req.progress.progressStep;
  (void)req.progress.progressStart; // the steps are announced one by one
  const int share = req.progress.progressShare;
  // A physical source takes the whole share, even if the target is physical as well. Of 100, the
  // parameters get 5 and the samples 95.
  if (IsPhysicalEmaxType(sourceType)) {
    progress.sourceParameters = share / 20;
    progress.sourceSamples = share - share / 20;
  } else if (IsPhysicalEmaxType(targetType)) {
    progress.targetParameters = share / 20;
    progress.targetSamples = share - share / 20;
  } else {
    // With no physical side, a share of 100 gives 2 to each parameter block and (100 - 4) / 2 = 48
    // to the samples of each side. What the divisions cut off is not shown: 45 gives 1 and 21 per
    // side, 44 in all.
    progress.sourceParameters = progress.targetParameters = share / 40;
    progress.sourceSamples = progress.targetSamples = (share - 2 * (share / 40)) / 2;
  }
  return progress;
}

// The copy itself, within the target's write session.
ResultRecord CopyConvertBank(CallContext& ctx, BankRecord sourceBank, BankRecord targetBank,
                             const BankCopyConversionRequest& req, const BankCopyConversionRun& given) {
  // A working copy: missing places are filled with local ones below.
  BankCopyConversionRun run = given;
  // A caller without places of its own starts at image 1 and state 0. These values end with the
  // call, so a bank that needs several calls has to bring its own places.
  std::int32_t sourceNumberStore = 1, targetNumberStore = 1, moreStore = 0, stateStore = 0;
  if (run.sourceImageNumber == nullptr) run.sourceImageNumber = &sourceNumberStore;
  if (run.targetImageNumber == nullptr) run.targetImageNumber = &targetNumberStore;
  if (run.morePending == nullptr) run.morePending = &moreStore;
  if (run.state == nullptr) run.state = &stateStore;
  // A temporary file left by an earlier call of the bank stays announced.
  if (run.temporaryExists != nullptr && *run.state == 0 && req.partNumber <= 1) *run.temporaryExists = 0;

  // Checks.
  const int count = static_cast<int>(sourceBank.locations.size());
  // Image numbers count from 1. The lists are indexed below, at element 0 and for some types at
  // the source image number less 1, so lists that are too short are refused first.
  if (count < *run.sourceImageNumber || targetBank.locations.empty())
    return MakeResult(kEmaxImagesTooFew,
                      Format(kEmaxImagesTooFewText,
                             count, *run.sourceImageNumber));
  const ImageType sourceType = sourceBank.locations[0].imageType;
  const ImageType targetType = targetBank.locations[0].imageType;
  LocationRecord image = sourceBank.locations[0];
  // The images of these types are files of their own, one location for each image number. For
  // other types the first location serves whatever the number is.
  if ((IsEmaxEmxType(sourceType) || sourceType == kImageTypeEmaxISounddesigner) && *run.sourceImageNumber > 1)
    image = sourceBank.locations[static_cast<std::size_t>(*run.sourceImageNumber - 1)];
  // The sd4emax layout is converted by the wrapper; the cluster readers and
  // writers do not know it.
  if (image.imageType == kImageTypeEmaxISounddesigner || sourceType == kImageTypeEmaxISounddesigner ||
      targetType == kImageTypeEmaxISounddesigner)
    return MakeResult(kEmaxSourceTypeUnknown,
                      Format(kEmaxSourceTypeUnknownText,
                             kImageTypeEmaxISounddesigner.value()));
  DetailTextRecord w;
  DescribeLocation(ctx, image, &w);
  const std::string emaxI = SamplerLongName(ctx, kSamplerEmaxI), emaxII = SamplerLongName(ctx, kSamplerEmaxII);
  std::vector<std::uint8_t> work(kEmaxSampleMemory, 0);

  // Equal sampler codes need no conversion. Otherwise the source's code decides alone: 0 is
  // Emax-I, so the way leads to Emax II.
  const int direction = sourceBank.samplerCode == targetBank.samplerCode ? kEmaxDirectionNone
                        : sourceBank.samplerCode == 0                    ? kEmaxDirectionIToII
                                                                         : kEmaxDirectionIIToI;
  const bool sourceFull = IsFullMemoryType(sourceType), targetFull = IsFullMemoryType(targetType);
  // 0 means that both sides are alike, 1 that full memories go to a compact layout, 2 the reverse.
  // Only 1 gathers several images before it converts, because the whole bank has to lie in file 0
  // first.
  const int transition = sourceFull == targetFull ? 0 : sourceFull ? 1 : 2;
  const bool merge = transition == 1;
  const int partsToGather = merge ? req.partCount : 1;
  ResultRecord r = InitResultRecord();
  if (direction != kEmaxDirectionNone) {
    // Corrupt samples are refused before the lead points are looked up on the medium.
    for (const BankSample& s : sourceBank.samples)
      if (!IsUsableSample(s))
        return MakeResult(342, 'E',
                          Format("Conversion between %s and %s is not possible if the source bank contains corrupt "
                                 "samples.",
                                 emaxI.c_str(), emaxII.c_str()));
    // The converter skips the source's lead and tail points by count, so the counts have to be
    // there before the states run.
    r = FillSampleEdgeCounts(ctx, &sourceBank);
    if (!r.ok()) return r;
  }
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, sourceType, info, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(kEmaxSourceTypeUnknown,
                      Format(kEmaxSourceTypeUnknownText, sourceType.value()));
  // A type with FullBanks 1 has to come as part 1 of 1. A conversion from a type with FullBanks 0
  // needs the bank's disks in order: with 2 disks, image 1 as part 1 of 2, then image 2 as part 2
  // of 2.
  if ((info.FullBanks == 1 && (req.partCount != 1 || req.partNumber != 1)) ||
      (direction != kEmaxDirectionNone && info.FullBanks == 0 &&
       (req.partCount != sourceBank.requiredDisks || req.partNumber != *run.sourceImageNumber)))
    return MakeResult(1592, 'F',
                      Format("Inconsistency error in order and number of input images (reason %d.%d/%d.%d/%d.%d). "
                             "QORV can not continue.",
                             *run.sourceImageNumber, req.partNumber, sourceBank.requiredDisks, req.partCount,
                             transition, direction));
  const auto inFour = [](ImageType t) {
    return IsEmaxEmxType(t) || t == kImageTypeEmaxFloppyDisk || t == kImageTypeEmaxISounddesigner;
  };
  // Words of 2 bytes become codes of 1 byte, so two Emax II memories of 524,288 bytes shrink to
  // about one of an Emax-I. A third would not fit in that memory.
  if (targetBank.samplerCode == 0 && targetFull && sourceBank.requiredDisks > 2 && sourceBank.samplerCode == 1)
    return MakeResult(73, 'E', Format("Source bank does not fit in %s target bank.", emaxI.c_str()));
  // The disk brought has to be the one asked for, or its data would land in the place of another.
  // The test is left out where both types are among those of inFour.
  if (*run.sourceImageNumber != sourceBank.diskNumber && !(inFour(sourceType) && inFour(targetType)))
    return MakeResult(74, 'E',
                      Format("Wrong source image number (%d). Image number %d is required.", sourceBank.diskNumber,
                             *run.sourceImageNumber));
  if (targetBank.samplerCode == 0 &&
      (targetType == kImageTypeEmaxIIHardDisk || targetType == kImageTypeEmaxIIHardDiskImage))
    return MakeResult(79, 'E', Format("%s images can not be stored on %s disks/images.", emaxI.c_str(), emaxII.c_str()));
  if (targetBank.samplerCode == 1 &&
      (targetType == kImageTypeEmaxIHardDisk || targetType == kImageTypeEmaxIHardDiskImage))
    return MakeResult(358, 'E', Format("%s images can not be stored on %s disks/images.", emaxII.c_str(), emaxI.c_str()));
  bool resampled = false;
  r = CheckTargetSampleRates(ctx, sourceBank, targetBank, emaxI, emaxII, resampled);
  if (!r.ok()) return r;
  CopyProgress progress = PlanCopyProgress(ctx, req, sourceType, targetType);

  EmaxCopyFacts facts;
  facts.direction = direction;
  facts.sourceFullMemory = sourceFull;
  facts.targetFullMemory = targetFull;
  facts.resampled = resampled;
  facts.pairVoices = req.pairVoices;
  facts.temporaryLocation = run.temporaryLocation;
  facts.temporaryExists = run.temporaryExists;

  if (*run.state == 0) {
    const GatherPart part{.sourceNumber = *run.sourceImageNumber,
                          .partNumber = req.partNumber,
                          .partsToGather = partsToGather,
                          .transition = transition != 0,
                          .fullBanks = info.FullBanks,
                          .merge = merge,
                          .given = req.givenParameterData};
    r = GatherSource(ctx, sourceBank, image, part, w, run.temporaryLocation, run.temporaryExists, work, progress);
    if (r.ok()) {
      // The state moves on with the last part only. After an earlier part it stays 0, the states
      // below are skipped, and the call returns with morePending set and the number of the next
      // image to bring.
      if (req.partNumber == partsToGather) *run.state = 1;
      if (partsToGather > 1 && req.partNumber < partsToGather) {
        *run.morePending = 1;
        *run.sourceImageNumber += 1;
      } else {
        *run.morePending = 0;
      }
    }
  }
  // sourceBank takes the resampled table here, and the format state right below depends on it. The
  // state number rises after a success only, so a failure leaves it at the step that failed.
  if (r.ok() && *run.state == 1) {
    r = RunEmaxRateState(ctx, &sourceBank, targetBank, facts);
    if (r.ok()) *run.state = 2;
  }
  if (r.ok() && *run.state == 2) {
    r = RunEmaxFormatState(ctx, sourceBank, targetBank, facts);
    if (r.ok()) *run.state = 3;
  }
  if (r.ok() && *run.state == 3) {
    r = WriteTarget(ctx, sourceBank, targetBank, *run.targetImageNumber, sourceFull, targetFull, work, progress);
    // Several target images arise only when a compact source goes to a full-memory target, one
    // image for each call. In the other cases a single write ends the bank.
    const int images = targetFull && !(sourceFull && targetFull) ? std::max(targetBank.requiredDisks, 1) : 1;
    // The last target image ends the bank.
    if (r.ok() && *run.targetImageNumber >= images) *run.state = 4;
    // File 2 serves all target images, so it stays until the last one is written or a write fails.
    // If it cannot be deleted, temporaryExists is left alone and still tells the caller of the
    // file.
    if (*run.state == 4 || !r.ok()) {
      if (DeleteTemporaryBankFile(ctx, sourceBank.name, 2).ok() && run.temporaryExists != nullptr)
        *run.temporaryExists = 0;
    }
    // Between target images the state stays 3, so the next call goes straight to WriteTarget with
    // the next number and neither gathers nor converts again.
    if (r.ok()) {
      if (images > 1 && *run.targetImageNumber < images) {
        *run.morePending = 1;
        *run.targetImageNumber += 1;
      } else {
        *run.morePending = 0;
      }
    }
  }
  return r;
}

} // namespace

ResultRecord CopyConvertBanks(CallContext& ctx, BankRecord sourceBank, BankRecord targetBank,
                              const BankCopyConversionRequest& req, const BankCopyConversionRun& given) {
  // The target's write session: a hard-disk image takes the bank as one
  // change of the image; a floppy or HxC image file takes its parameters
  // and its samples in writes of their own, into a working copy which takes
  // the image's place only once all are written, so that a failure or a
  // kill between them never leaves the new bank's name over the old samples.
  const LocationRecord target = targetBank.locations.empty() ? LocationRecord{} : targetBank.locations.front();
  MediumWriteSession session;
  // A refused session ends the call before a temporary file is written or the target is changed.
  if (ResultRecord refused = session.Begin(ctx, target); !refused.ok()) return refused;
  // Number and name are copied before targetBank is moved into the copy. The arguments of End are
  // evaluated in no fixed order, and a record that was moved from may have lost its name.
  const int number = targetBank.bankNumber;
  const std::string name = targetBank.name;
  // End receives the outcome of the copy, good or bad, so a session that has begun is also ended
  // when the copy returns a failure.
  return session.End(ctx, CopyConvertBank(ctx, std::move(sourceBank), std::move(targetBank), req, given), number,
                     name);
}

} // namespace qorv
