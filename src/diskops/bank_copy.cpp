/*
 * Copies one bank between a bank file and a hard disk or disk image, in pieces of kCopyPieceBytes.
 * Both directions begin with CheckCopy and BankLength, then read through an opened medium context.
 * CopyBanksToTarget wraps the copy onto a disk in a write session, and CopyBankIn writes the
 * pieces and undoes its work after a failure unless the session keeps the bytes.
 * CopyBankToBankFile gathers the whole bank in memory and writes the file last.
 */
#include "diskops/bank_copy.h"

#include <algorithm>
#include <set>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "diskops/bank_file_traits.h"
#include "files/file_ops.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/bank_writing.h"
#include "filesys/hd_save.h"
#include "filesys/medium_write_session.h"
#include "filesys/medium_reading.h"
#include "filesys/neighbour_services.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"

namespace qorv {

namespace {

// The facts the common checks establish.
struct CopyFacts {
  // Used for the wording of messages, here and in the opening and closing failures.
  DetailTextRecord source, target;
  SamplerType sourceSampler{};
  SamplerType targetSampler{};
};

// Checks that the bank may go from one location to the other and fills the facts the copy needs
// later. The flag toDisk selects the message codes and which side has to be the disk; no medium is
// opened here.
ResultRecord CheckCopy(CallContext& ctx, bool toDisk, const BankHeader& bank, const LocationRecord& from,
                       const LocationRecord& to, CopyFacts& f) {
  InitDetailTextRecord(ctx, &f.source);
  InitDetailTextRecord(ctx, &f.target);
  DescribeLocation(ctx, from, &f.source);
  DescribeLocation(ctx, to, &f.target);
  // The source sampler comes from the code in the bank's header, not from the source's image type.
  f.sourceSampler = SamplerTypeOfCode(ctx, bank.samplerCode);
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, to.imageType, info, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(toDisk ? 2523 : 2524, 'F',
                      Format("Internal error. The target %s is not supported in the copy process. No copy can be "
                             "done. Reasoncode is %d. QORV can not continue",
                             f.target.noun.c_str(), to.imageType.value()));
  r = GetImageTypeSamplerType(ctx, to.imageType, f.targetSampler);
  if (!r.ok()) return r;
  int sourceKind = 0, targetKind = 0;
  r = GetImageTypeObjectKind(ctx, from.imageType, sourceKind);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, to.imageType, targetKind);
  if (!r.ok()) return r;
  bool listed = false;
  // The target's image type must list the bank's sampler type. The loop is bounded by the slot
  // count as well, so a larger count cannot read past the array.
  for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i)
    listed = listed || info.SamplerTypes[static_cast<std::size_t>(i)] == f.sourceSampler;
  if (!listed)
    return MakeResult(toDisk ? 2397 : 2399, 'F',
                      Format(toDisk ? "Internal error. The source sampler type is not supported by the target image "
                                      "type. No copy can be done. Reasoncode is %d/%d. QORV can not continue"
                                    : "Internal error. The source sampler type is not supported by the target image. "
                                      "No copy can be done. Reasoncode is %d/%d. QORV can not continue",
                             f.sourceSampler.value(), to.imageType.value()));
  // One side must be a hard disk or its image and the other a bank file. When copying to a disk
  // the target is the disk; otherwise the source is.
  const bool disk = [](int k) { return k == kKindHardDiskImage || k == kKindHardDisk; }(toDisk ? targetKind : sourceKind);
  const bool file = (toDisk ? sourceKind : targetKind) == kKindBankFile;
  if (!disk || !file)
    return MakeResult(toDisk ? 2398 : 2400, 'F',
                      Format("Internal error. The type of source %s or target %s is not supported in the copy "
                             "process. No copy can be done. Reasoncode is %d/%d. QORV can not continue",
                             f.source.noun.c_str(), f.target.noun.c_str(), sourceKind, targetKind));
  return r;
}

// The bank length of a type: the file system's bank area where the family's
// banks take one, else the bank's size.
ResultRecord BankLength(CallContext& ctx, SamplerType targetSampler, ImageType type, const BankHeader& bank,
                        std::uint32_t* length) {
  // Without a bank area the size from the header is used, and a negative size becomes 0 so that it
  // cannot turn into a huge unsigned length.
  if (!BankFileTraitsOf(targetSampler).bankAreaLength) {
    *length = static_cast<std::uint32_t>(std::max<std::int32_t>(bank.bankSize, 0));
    return InitResultRecord();
  }
  EiiFileSystemValues values;
  ResultRecord r = GetEiiFileSystemInfo(ctx, type, &values);
  if (r.ok()) *length = values[6]; // a bank's length
  return r;
}

bool HasNameFields(SamplerType samplerType) { return BankFileTraitsOf(samplerType).headerNameFields; }

// The length of piece p, which is shorter for the last piece and 0 past the end. A bank of two and
// a half pieces gives a full length for p 0 and 1, half a piece for p 2 and 0 for p 3.
std::uint32_t PieceLength(std::uint32_t total, std::uint32_t p) {
  // Computed in 64 bits so that a large piece number does not wrap to a small offset.
  const std::uint64_t from = static_cast<std::uint64_t>(p) * kCopyPieceBytes;
  return from >= total ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(kCopyPieceBytes, total - from));
}

// Words a failed opening or closing, depending on the verb. It reads the platform's last error, so
// it has to run before another platform call can replace that value.
ResultRecord OpenFailure(std::int32_t code, const DetailTextRecord& w, const MediumHandle& medium, const char* verb) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. Error is %u.%s", verb, w.noun.c_str(), w.taggedName.c_str(),
                           static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())),
                           medium.lastResult.text.c_str()));
}

// Opens a location's medium into the context, for reading or for reading and writing. The failure
// it returns for the medium carries no wording; both callers put their own OpenFailure message in
// its place.
ResultRecord OpenContext(CallContext& ctx, const LocationRecord& l, bool write, BankReadingContext& c) {
  InitMediumHandle(ctx, &c.medium);
  c.medium.imageType = l.imageType;
  c.medium.addressScheme = l.addressScheme;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, l.imageType, kind);
  if (!r.ok()) return r;
  const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
  // A physical disk is opened by its device path and everything else by its file path. Writing
  // goes through the cache in both cases.
  c.osHandle = IsPhysicalDiskKind(kind) == 1
                   ? OpenMedium(ctx, l.device.path, access, 1, nullptr, plat::OPEN_EXISTING,
                                plat::FILE_FLAG_WRITE_THROUGH, 0, &c.medium)
                   : OpenMedium(ctx, l.fullPath, access, write ? 1 : 7, nullptr, plat::OPEN_EXISTING,
                                write ? plat::FILE_FLAG_WRITE_THROUGH : plat::FILE_ATTRIBUTE_NORMAL, 0, &c.medium);
  if (c.osHandle == plat::INVALID_HANDLE_VALUE) {
    // The invalid handle is replaced by 0, so the context does not keep a value that looks like an
    // open handle.
    c.osHandle = 0;
    return MakeResult(kUnwordedFailure);
  }
  // This flag marks the context as open; CloseContext does nothing unless it is 1.
  c.indexLoaded = 1;
  return r;
}

void CloseContext(CallContext& ctx, BankReadingContext& c, std::int32_t code, const DetailTextRecord& w,
                  ResultRecord& r) {
  if (c.indexLoaded != 1) return;
  // A failure to close is added to r, so an earlier failure keeps its place.
  if (CloseMedium(ctx, c.osHandle, &c.medium) == plat::FALSE) AppendSecondaryFailure(r, OpenFailure(code, w, c.medium, "closing"));
  c.osHandle = 0;
  c.indexLoaded = 0;
}


// `keptWhole`: the image's bytes are kept by the change around the copy, which
// puts them back after a failure; the copy's own putting back is left out.
ResultRecord CopyBankIn(CallContext& ctx, const BankHeader& source, const LocationRecord& sourceLocation,
                        const LocationRecord& target, const BankHeader& targetBank, int* nameChanged,
                        std::string* targetBankName, const ProgressPart& progress, bool keptWhole) {
  const int progressShare = progress.progressShare, progressOn = progress.progressOn,
            progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  CopyFacts f;
  ResultRecord r = CheckCopy(ctx, true, source, sourceLocation, target, f);
  if (!r.ok()) return r;
  // The two lengths can differ, because each is looked up for its own image type while the
  // target's sampler type decides how for both.
  std::uint32_t sourceLength = 0, targetLength = 0;
  r = BankLength(ctx, f.targetSampler, sourceLocation.imageType, source, &sourceLength);
  if (r.ok()) r = BankLength(ctx, f.targetSampler, target.imageType, source, &targetLength);
  if (!r.ok()) return r;
  const std::uint8_t pad = BankFileTraitsOf(f.targetSampler).padByte;
  if (targetBankName != nullptr) *targetBankName = targetBank.name;

  // The target's index before the registration, to put back after a failure.
  BankReadingContext before = NewBankReadingContext(ctx);
  // This has to be read before WriteBankToDisk, which may change the index.
  r = ReadDiskIndex(ctx, target, 1, 0, &before);
  if (!r.ok()) return r;
  // The clusters of the bank now in the slot. They show later whether the copy has overwritten any
  // of its data; a free slot or a failed lookup leaves the set empty.
  std::set<std::uint32_t> oldChain;
  DiskIndexEntry oldEntry;
  if (FindDiskIndexEntry(ctx, targetBank.bankNumber, before.entries, &oldEntry).ok() && oldEntry.state != kSlotFree)
    for (const std::uint32_t c : ListChainClusters(before.clusters, oldEntry.firstCluster, oldEntry.clusterCount))
      oldChain.insert(c);

  BankReadingContext given = NewBankReadingContext(ctx);
  BankReadingContext written = NewBankReadingContext(ctx);
  // On an Emax II or Emulator III disk the bank's data go into free clusters
  // first and its registration last, in one write of the index: a failure or
  // a stop at any point leaves the old bank list.
  HdIndexPlan plan;
  // Fills written with the index that includes the new bank. The flag plan.planned then decides
  // how a failure is undone: with a plan the index is still unwritten and only data go back,
  // without one the index itself must be restored.
  r = WriteBankToDisk(ctx, targetBank, target, 0, &given, 0, SavingArgs{}, {.fill = &written, .plan = &plan});
  if (!r.ok()) return r;
  // The planned bank lies on free clusters only (a disk that has not enough
  // of them beside the bank it replaces refused it above).
  DiskIndexEntry planned;
  // The planned entry is needed for its cluster count, which limits how much is kept before each
  // write.
  if (plan.planned) {
    r = FindDiskIndexEntry(ctx, targetBank.bankNumber, written.entries, &planned);
    if (!r.ok()) return r;
  }
  struct Kept {
    std::uint32_t first = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Kept> kept; // what the data writes covered, as the disk held it

  // Advanced before each write, so a write that fails partway still counts as having touched its
  // clusters.
  std::uint64_t reached = 0; // bank bytes the writes began on
  r = OpenContext(ctx, target, true, written);
  if (!r.ok()) r = OpenFailure(532, f.target, written.medium, "opening");
  // Rounded up, so a remainder gets a piece of its own. The count follows the target's length, not
  // the source's.
  const std::uint32_t pieces = (targetLength + kCopyPieceBytes - 1) / kCopyPieceBytes;
  // The share is rounded up too: 100 over 3 pieces gives (100 + 2) / 3 = 34 for each.
  const int perPiece = progressOn != 0 && pieces > 0 ? static_cast<int>((progressShare + pieces - 1) / pieces) : 0;
  int progressStart = 0;
  BankReadingContext from = NewBankReadingContext(ctx);
  from.medium.imageType = sourceLocation.imageType;
  from.medium.addressScheme = sourceLocation.addressScheme;
  std::vector<std::uint8_t> buffer(kCopyPieceBytes);
  for (std::uint32_t p = 0; r.ok() && p < pieces; ++p) {
    const std::uint32_t at = p * kCopyPieceBytes;
    // Zero once the source has ended while the target's bank area goes on; such a piece is not
    // read and consists of padding alone.
    const std::uint32_t inSource = PieceLength(sourceLength, p);
    const std::uint32_t inTarget = PieceLength(targetLength, p);
    if (inSource > 0)
      r = ReadBankClusters(ctx, source.bankNumber, sourceLocation,
                           {.first = at,
                            .last = at + inSource - 1,
                            .buffer = buffer,
                            .progress = {.progressLevel = progressLevel,
                                         .progressStep = progressStep,
                                         .progressShare = perPiece,
                                         .progressStart = progressStart}},
                           &from);
    if (!r.ok()) break;
    // The first piece holds the bank's header. The slot number's low byte at offset 32 and the
    // name are replaced, so the data agree with the slot and name they are written under.
    if (p == 0 && HasNameFields(f.sourceSampler)) {
      buffer[32] = static_cast<std::uint8_t>(targetBank.bankNumber & 0xFF);
      WriteBankNameFields(ctx, buffer, targetBank.name);
    }
    // If a piece has 1000 source bytes and 1500 target bytes, 1000 to 1499 are padded. Without
    // this the buffer would still hold bytes of the piece before.
    if (inTarget > inSource) std::fill(buffer.begin() + inSource, buffer.begin() + inTarget, pad);
    if (plan.planned) {
      // The rest of the last sector is blanked by the write: it is kept too.
      const std::uint32_t end = std::min<std::uint64_t>(
          (static_cast<std::uint64_t>(at + inTarget - 1) / 512 + 1) * 512 - 1,
          static_cast<std::uint64_t>(planned.clusterCount) * std::max<std::uint32_t>(written.indexData.clusterSize, 1) - 1);
      // Writing 1000 bytes at offset 0 ends in the second sector, so (999 / 512 + 1) * 512 - 1 =
      // 1023 is the last byte kept. The end is capped at the last byte of the planned clusters.
      Kept old{at, std::vector<std::uint8_t>(static_cast<std::size_t>(end - at) + 1)};
      r = ReadBankClusters(ctx, targetBank.bankNumber, target, {.first = at, .last = end, .buffer = old.bytes}, &written);
      if (!r.ok()) break;
      // Stored before the write starts, so a write that fails partway can be put back as well.
      kept.push_back(std::move(old));
    }
    reached = static_cast<std::uint64_t>(at) + inTarget;
    r = WriteBankClusters(ctx, targetBank, target,
                          {.first = at,
                           .last = at + inTarget - 1,
                           .data = std::span<const std::uint8_t>(buffer).first(inTarget),
                           .progress = {.progressOn = progressOn,
                                        .progressLevel = progressLevel,
                                        .progressStep = progressStep,
                                        .progressShare = perPiece,
                                        .progressStart = progressStart}},
                          &written, SavingArgs{});
    progressStart += perPiece;
  }
  // The registration is the last write: one that fails puts back what it
  // may have written itself.
  if (r.ok() && plan.planned) r = WriteHdIndexPlan(ctx, &written, plan);
  if (!r.ok() && plan.planned && !keptWhole) {
    // The data written into free clusters go back, the last first.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
      const ResultRecord back = WriteBankClusters(
          ctx, targetBank, target,
          {.first = it->first, .last = it->first + static_cast<std::uint32_t>(it->bytes.size()) - 1, .data = it->bytes},
          &written, SavingArgs{});
      // A piece that cannot be put back is added to the failure, and the loop goes on with the
      // others.
      if (!back.ok()) AppendSecondaryFailure(r, back);
    }
  }
  // Closed only now because putting back the kept bytes writes through this handle.
  CloseContext(ctx, written, 2031, f.target, r);

  // Without a plan the index already names the new bank, so it has to be corrected. What can be
  // restored depends on whether the old bank's data are still whole.
  if (!r.ok() && !plan.planned && !keptWhole) {
    // Did a write reach a cluster of the bank that held the slot?
    bool oldHit = false;
    DiskIndexEntry entry;
    if (FindDiskIndexEntry(ctx, targetBank.bankNumber, written.entries, &entry).ok()) {
      // At least 1, so that the division below cannot be by zero.
      const std::uint64_t C = std::max<std::uint32_t>(written.indexData.clusterSize, 1);
      const std::vector<std::uint32_t> chain = ListChainClusters(written.clusters, entry.firstCluster, entry.clusterCount);
      // The clusters begun, rounded up: 10000 bytes with clusters of 4096 give (10000 + 4095) /
      // 4096 = 3. The chain's length limits the count.
      const std::uint64_t touched = std::min<std::uint64_t>(chain.size(), (reached + C - 1) / C);
      for (std::uint64_t i = 0; i < touched; ++i) oldHit = oldHit || oldChain.count(chain[i]) != 0;
    }
    ResultRecord undo;
    // None of the old bank's clusters was reached, so its former entry and cluster table still
    // describe intact data and are written back.
    if (!oldHit) {
      written.entries = before.entries;
      written.clusters = before.clusters;
      undo = SaveBankToHdFileSystem(ctx, kHdRewrite, targetBank, &written, 0, nullptr, 0, 0);
    } else {
      // Part of the old bank is overwritten, and restoring its entry would list damaged data. The
      // slot's bank is removed instead, and the message says that the previous one was lost.
      BankHeader bank = targetBank;
      bank.locations = {target};
      undo = RemoveBankFromHdImage(ctx, 0, 1, bank, &written, {});
      if (undo.ok())
        r.text = FitResultText(Format("%s. Note that the previous bank of the slot on the target %s %s was lost.",
                                      r.text.c_str(), f.target.noun.c_str(), f.target.taggedName.c_str()));
    }
    // The failure of the undo is told within the message of the copy's own failure, whose code is
    // kept.
    if (!undo.ok())
      r.text = FitResultText(Format("%s. Note that the copied bank on the target %s %s could not be removed.",
                                    r.text.c_str(), f.target.noun.c_str(), f.target.taggedName.c_str()));
  }
  if (nameChanged != nullptr) *nameChanged = 0;
  FreeBankReadingContext(ctx, &written);
  FreeBankReadingContext(ctx, &given);
  return r;
}

} // namespace

// Runs the copy inside a write session on the target. A refusal by Begin ends the call before
// CopyBankIn has read or written anything.
ResultRecord CopyBanksToTarget(CallContext& ctx, const BankHeader& source, const LocationRecord& sourceLocation,
                               const LocationRecord& target, const BankHeader& targetBank, int* nameChanged,
                               std::string* targetBankName, const ProgressPart& progress) {
  MediumWriteSession session;
  if (ResultRecord refused = session.Begin(ctx, target); !refused.ok()) return refused;
  // When the session keeps an undo file, CopyBankIn leaves out its own putting back, so the two do
  // not both restore the same bytes.
  const ResultRecord r = CopyBankIn(ctx, source, sourceLocation, target, targetBank, nameChanged, targetBankName,
                                    progress, session.keepsUndoFile());
  // End receives the copy's result, failed or not, and what it returns is the final answer.
  return session.End(ctx, r, targetBank.bankNumber, targetBank.name);
}

// Copies a bank from a disk into a file of its own. A null targetBank keeps the name fields as
// they were read.
ResultRecord CopyBankToBankFile(CallContext& ctx, const BankHeader& source, const LocationRecord& sourceLocation,
                                const LocationRecord& target, const BankHeader* targetBank, int,
                                const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressOn = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  CopyFacts f;
  ResultRecord r = CheckCopy(ctx, false, source, sourceLocation, target, f);
  if (!r.ok()) return r;
  BankReadingContext from = NewBankReadingContext(ctx);
  // The index is needed before reading, since the bank's clusters are found through it; an index
  // without entries is reported as a source without banks.
  r = ReadDiskIndex(ctx, sourceLocation, 1, 0, &from);
  if (!r.ok()) return r;
  if (from.entries.empty())
    return MakeResult(495, 'E', Format("No banks found on source %s.", f.source.mediumNoun.c_str()));
  std::uint32_t length = 0;
  // The target's type decides the length, and that many bytes are read from the source.
  r = BankLength(ctx, f.targetSampler, target.imageType, source, &length);
  if (!r.ok()) return r;
  r = OpenContext(ctx, sourceLocation, false, from);
  if (!r.ok()) return OpenFailure(496, f.source, from.medium, "opening");
  const std::uint32_t pieces = (length + kCopyPieceBytes - 1) / kCopyPieceBytes;
  const int perPiece = progressOn != 0 && pieces > 0 ? static_cast<int>((progressShare + pieces - 1) / pieces) : 0;
  int progressStart = 0;
  // The whole bank is gathered first: the file replaces an existing one
  // only when it is complete.
  std::vector<std::uint8_t> bank(length);
  for (std::uint32_t p = 0; r.ok() && p < pieces; ++p) {
    const std::uint32_t at = p * kCopyPieceBytes;
    // At least 1 here, because p stays below the rounded-up piece count; the last offset, at +
    // size - 1, therefore does not fall before the first.
    const std::uint32_t size = PieceLength(length, p);
    // Each piece is read straight into its place in the bank, so no separate buffer is needed.
    r = ReadBankClusters(ctx, source.bankNumber, sourceLocation,
                         {.first = at,
                          .last = at + size - 1,
                          .buffer = std::span<std::uint8_t>(bank).subspan(at, size),
                          .progress = {.progressOn = progressOn,
                                       .progressLevel = progressLevel,
                                       .progressStep = progressStep,
                                       .progressShare = perPiece,
                                       .progressStart = progressStart}},
                         &from);
    progressStart += perPiece;
  }
  // The source is closed before the file is written, and also after a failed read.
  CloseContext(ctx, from, 2032, f.source, r);
  if (r.ok() && targetBank != nullptr && HasNameFields(f.sourceSampler)) WriteBankNameFields(ctx, bank, targetBank->name);
  // An empty bank writes no file; with a length of 0 the last offset, length - 1, would wrap to
  // the largest unsigned value.
  if (r.ok() && length > 0) r = WriteBufferToFile(ctx, target.imageType, target.fullPath, nullptr, 0, length - 1, 0, bank);
  FreeBankReadingContext(ctx, &from);
  return r;
}

} // namespace qorv
