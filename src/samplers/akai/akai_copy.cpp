/*
 * Copies files into or out of volumes of the Akai floppy types, where either side may be a volume
 * or a set of computer files, pair by pair in list order. CopyFilesToAkaiVolume reads each volume
 * again, compares it with what the caller was shown, and only then opens it through its Side.
 * CopyOneAkaiFile moves the data in pieces and saves the overwritten target bytes in a shared undo
 * list. The header goes out after the data, so a failure on the way can still be rolled back. The
 * first failure is the result; later ones are appended to it.
 */
#include "samplers/akai/akai_copy.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "base/format.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_writing.h"
#include "media/location_text.h"
#include "media/medium.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_volume.h"
#include "samplers/akai/akai_writing.h"

namespace qorv {
namespace {

// One end of the copy. With `volume` false the location is on the computer and `fresh` is never
// read or opened; with `drive` true the volume is reached by its device path instead of its full
// path. `fresh` owns the open handle, and 0 there stands for none.
struct Side {
  LocationRecord location;
  bool volume = false;
  bool drive = false;
  DetailTextRecord words;
  BankReadingContext fresh;
  AkaiVolumeWriting writing; // a target image file is changed in a copy
};

// `inUse` only adds the sentence about another program. The error number is passed in, so a caller
// that makes other calls first has to fetch it from GetLastError before them.
ResultRecord Problem(std::int32_t code, const char* what, bool inUse, const DetailTextRecord& w, plat::DWORD error,
                     const MediumHandle& m) {
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. %sError is %u.%s", what, w.noun.c_str(), w.taggedName.c_str(),
                           inUse ? "It's probably in use by another program. " : "",
                           static_cast<unsigned>(SplitAppErrorValue(error)), m.lastResult.text.c_str()));
}

// A failed lookup of the kind counts as no drive, so such a location is opened by its full path.
bool IsDrive(CallContext& ctx, ImageType t) {
  int kind = -2;
  if (!GetImageTypeObjectKind(ctx, t, kind).ok()) return false;
  return kind == 3 || kind == 4;
}

// The volume read again, in the state the shown context is compared in.
ResultRecord ReadVolume(CallContext& ctx, Side& s, bool source) {
  s.fresh = NewBankReadingContext(ctx);
  s.fresh.medium.imageType = s.location.imageType;
  s.fresh.medium.addressScheme = s.location.addressScheme;
  s.fresh.indexLoaded = 0;
  // Only a source image is validated here; a source drive and any target go straight to the
  // reading of the index.
  if (source && !s.drive) {
    ResultRecord r = ValidateAkaiVolumeImage(ctx, s.location, nullptr, 0, 0);
    if (!r.ok()) return r;
  }
  ResultRecord r = ReadDiskIndex(ctx, s.location, 1, 0, &s.fresh);
  if (!r.ok()) return r;
  // CheckShown gives the shown context the same two values, so that neither field can count as a
  // change of the volume.
  s.fresh.indexData.location.status = 1;
  s.fresh.indexData.location.device.unusable = 0;
  // From here on the side uses the location as the index reading returned it, and the volume is
  // opened by that one.
  s.location = s.fresh.indexData.location;
  return r;
}

// Compares through a partial copy: the caller's context stays as it is, and its handle and medium
// take no part.
ResultRecord CheckShown(CallContext& ctx, const BankReadingContext& shown, const BankReadingContext& fresh) {
  BankReadingContext seen;
  seen.indexData = shown.indexData;
  seen.indexData.location.status = 1;
  seen.indexData.location.device.unusable = 0;
  seen.entries = shown.entries;
  seen.clusters = shown.clusters;
  return CheckAkaiVolumeUnchanged(ctx, seen, fresh);
}

plat::HANDLE OpenVolume(CallContext& ctx, Side& s, bool write) {
  // The reading of the index left the handle untyped: an HxC image is read
  // through its track decoder only when the handle names its type.
  s.fresh.medium.imageType = s.location.imageType;
  s.fresh.medium.addressScheme = s.location.addressScheme;
  // A drive is shared for reading only (1) and written through. An image that is only read is
  // shared fully (7), so that other programs can keep it open.
  const plat::DWORD access = write ? plat::GENERIC_READ | plat::GENERIC_WRITE : plat::GENERIC_READ;
  if (s.drive)
    return OpenMedium(ctx, s.location.device.path, access, 1, nullptr, plat::OPEN_EXISTING,
                      plat::FILE_FLAG_WRITE_THROUGH, 0, &s.fresh.medium);
  return OpenMedium(ctx, s.location.fullPath, access, write ? 1 : 7, nullptr, plat::OPEN_EXISTING,
                    plat::FILE_ATTRIBUTE_NORMAL, 0, &s.fresh.medium);
}

// Returns at once where nothing is open, so the source can be closed early and once more by
// `finish`. A failed close becomes the result only if there was no failure before it.
void CloseVolume(CallContext& ctx, Side& s, ResultRecord& r) {
  if (!IsContextMediumOpen(s.fresh)) return;
  if (CloseMedium(ctx, s.fresh.osHandle, &s.fresh.medium) == plat::FALSE) {
    const ResultRecord failed = Problem(2013, "closing", false, s.words, plat::GetLastError(), s.fresh.medium);
    if (r.ok()) r = failed;
    else AppendSecondaryFailure(r, failed);
  }
  // Cleared after a failed close too, so the handle is not closed a second time.
  s.fresh.osHandle = 0;
  s.fresh.indexLoaded = 0;
}

// The cluster reader and writer address a volume file by its entry number.
BankHeader FileAsBank(const DiskIndexEntry& e) {
  BankHeader b;
  b.bankNumber = e.number;
  b.name = e.name;
  b.samplerCode = 2;
  // The size is that of the whole blocks, not the file's length in bytes: an entry of 3 clusters
  // gives 3 * kAkaiBlockSize, so that padded last pieces lie within it.
  b.bankSize = static_cast<std::int32_t>(std::uint64_t{e.clusterCount} * kAkaiBlockSize);
  return b;
}

// Bytes of the target a data write overwrote, to be put back after a failure.
struct Overwritten {
  DiskIndexEntry entry;
  // Offset of the first saved byte within the file, not within the volume.
  std::uint32_t first = 0;
  std::vector<std::uint8_t> bytes;
};

// Goes from the newest piece to the oldest, so that the oldest bytes would win if a range had been
// written twice. `last` is inclusive: 512 bytes from offset 1024 end at 1535. A piece that can not
// be restored is noted in `r` and the others are still tried.
void PutBack(CallContext& ctx, Side& t, std::vector<Overwritten>& undo, ResultRecord& r) {
  for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
    const ResultRecord w = WriteBankClusters(
        ctx, FileAsBank(it->entry), t.location,
        {.first = it->first, .last = it->first + static_cast<std::uint32_t>(it->bytes.size()) - 1, .data = it->bytes},
        &t.fresh, SavingArgs{});
    if (!w.ok()) AppendSecondaryFailure(r, w);
  }
  undo.clear();
}

// The copy's share of progress and the bytes done, shared out by bytes.
struct AkaiCopyProgress {
  ProgressPart part; // its start is taken into position
  std::uint64_t total = 0;
  std::uint64_t position = 0;
  // Multiplies before it divides and rounds down: with a total of 3000 bytes and a share of 100, a
  // piece of 1000 gives 33. A total of 0 gives 0 instead of a division by zero, and a negative
  // share counts as 0.
  std::uint64_t Share(std::uint64_t bytes) const {
    return total == 0 ? 0 : bytes * static_cast<std::uint64_t>(std::max(part.progressShare, 0)) / total;
  }
};

// One source file into one target: the data in pieces, from the volume or
// the computer file to the volume (its overwritten bytes kept in `undo`) or
// to a replacement of the computer file. `to` is the target's entry on a
// volume (null on the computer); the files are those of the computer sides.
ResultRecord CopyOneAkaiFile(CallContext& ctx, Side& src, Side& dst, const DiskIndexEntry& from,
                             const DiskIndexEntry* to, const LocationRecord* sourceFile,
                             const LocationRecord* targetFile, std::vector<Overwritten>& undo,
                             AkaiCopyProgress& progress) {
  ResultRecord r = InitResultRecord();
  // A volume file is copied in whole clusters, a computer file by the size in its entry.
  const std::uint64_t fileSize = src.volume ? std::uint64_t{from.clusterCount} * src.fresh.indexData.clusterSize
                                            : std::uint64_t{from.size};
  // Rounded up: one byte more than a full piece makes two pieces. An empty file makes none, so the
  // loop is skipped, yet a computer target is still committed as an empty file.
  const std::uint64_t pieces = (fileSize + kAkaiCopyPiece - 1) / kAkaiCopyPiece;

  DetailTextRecord fromWords, toWords;
  MediumHandle fromMedium;
  InitMediumHandle(ctx, &fromMedium);
  plat::HANDLE fromHandle = plat::INVALID_HANDLE_VALUE;
  if (!src.volume) {
    InitDetailTextRecord(ctx, &fromWords);
    DescribeLocation(ctx, *sourceFile, &fromWords);
    fromMedium.imageType = sourceFile->imageType;
    fromHandle = OpenMedium(ctx, sourceFile->fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                            plat::FILE_ATTRIBUTE_NORMAL, 0, &fromMedium);
    if (fromHandle == plat::INVALID_HANDLE_VALUE) {
      // Taken at once, since a later call could change the last error.
      const plat::DWORD e = plat::GetLastError();
      return Problem(415, "opening", e == plat::ERROR_SHARING_VIOLATION, fromWords, e, fromMedium);
    }
  }
  // A file on the computer replaces one of its name only when complete.
  std::unique_ptr<plat::FileReplacement> out;
  MediumHandle toMedium;
  InitMediumHandle(ctx, &toMedium);
  if (!dst.volume) {
    InitDetailTextRecord(ctx, &toWords);
    DescribeLocation(ctx, *targetFile, &toWords);
    // A failed opening only sets `r`: the loop is then skipped and the source handle is still
    // closed below.
    out = std::make_unique<plat::FileReplacement>();
    if (out->Open(targetFile->fullPath) == plat::FALSE)
      r = Problem(377, "opening", false, toWords, plat::GetLastError(), toMedium);
  }

  std::uint64_t offset = 0;
  std::vector<std::uint8_t> buffer;
  for (std::uint64_t k = 0; k < pieces && r.ok(); ++k) {
    const std::uint32_t s = static_cast<std::uint32_t>(std::min<std::uint64_t>(kAkaiCopyPiece, fileSize - offset));
    // Zero bytes that fill the piece up to a whole block: 100 bytes over a block boundary get
    // kAkaiBlockSize - 100, a piece that ends on one gets none. kAkaiCopyPiece has to be a
    // multiple of the block size, or zeros would land in the middle of the file. A computer target
    // receives the padding as well.
    const std::uint32_t p = s % kAkaiBlockSize == 0 ? 0 : kAkaiBlockSize - s % kAkaiBlockSize;
    buffer.assign(std::size_t{s} + p, 0);
    const auto first = static_cast<std::uint32_t>(offset);
    if (src.volume) {
      const std::uint64_t part = progress.Share(s);
      r = ReadBankClusters(ctx, from.number, src.location,
                           {.first = first,
                            .last = first + s - 1,
                            .buffer = std::span(buffer.data(), s),
                            .progress = {.progressOn = progress.part.progressOn,
                                         .progressLevel = progress.part.progressLevel,
                                         .progressStep = progress.part.progressStep,
                                         .progressShare = static_cast<int>(part),
                                         .progressStart = static_cast<int>(progress.position)}},
                           &src.fresh);
      progress.position += part;
    } else {
      // Fewer bytes than asked for is a failure too: the length comes from the entry, so a file
      // that has become shorter since then stops the copy.
      plat::DWORD got = 0;
      if (ReadMedium(ctx, fromHandle, buffer.data(), s, &got, nullptr, &fromMedium) == plat::FALSE || got != s)
        r = Problem(416, "reading", false, fromWords, plat::GetLastError(), fromMedium);
      // The name inside a program, sample or drum file follows its new name.
      if (r.ok() && k == 0 && from.typeCode >= 1 && from.typeCode <= 3 && to != nullptr && s >= 15)
        for (std::size_t i = 0; i < 12; ++i)
          buffer[3 + i] = i < to->name.size() ? AsciiToAkaiChar(to->name[i]) : kAkaiSpaceCode;
    }
    // Leaves before the target is touched for this piece.
    if (!r.ok()) break;
    if (dst.volume) {
      const std::uint32_t last = first + s + p - 1;
      Overwritten old{*to, first, std::vector<std::uint8_t>(std::size_t{s} + p)};
      r = ReadBankClusters(ctx, to->number, dst.location, {.first = first, .last = last, .buffer = old.bytes},
                           &dst.fresh);
      if (!r.ok()) break;
      // Saved before the write, so that a write that fails half way is put back as well.
      undo.push_back(std::move(old));
      const std::uint64_t part = progress.Share(std::uint64_t{s} + p);
      r = WriteBankClusters(ctx, FileAsBank(*to), dst.location,
                            {.first = first,
                             .last = last,
                             .data = buffer,
                             .progress = {.progressOn = progress.part.progressOn,
                                          .progressLevel = progress.part.progressLevel,
                                          .progressStep = progress.part.progressStep,
                                          .progressShare = static_cast<int>(part),
                                          .progressStart = static_cast<int>(progress.position)}},
                            &dst.fresh, SavingArgs{});
      progress.position += part;
    } else if (out->Write(buffer.data(), buffer.size()) == plat::FALSE) {
      r = Problem(379, "writing", false, toWords, plat::GetLastError(), toMedium);
    }
    offset += std::uint64_t{s} + p;
  }

  // Closed before the replacement is committed: a failure here makes the copy count as failed, and
  // the file on the computer keeps its old content.
  if (fromHandle != plat::INVALID_HANDLE_VALUE && CloseMedium(ctx, fromHandle, &fromMedium) == plat::FALSE) {
    const ResultRecord c = Problem(2015, "closing", false, fromWords, plat::GetLastError(), fromMedium);
    if (r.ok()) r = c;
    else AppendSecondaryFailure(r, c);
  }
  if (out != nullptr && out->open()) {
    if (r.ok()) {
      if (out->Commit(nullptr) == plat::FALSE)
        r = Problem(2015, "closing", false, toWords, plat::GetLastError(), toMedium);
    } else if (out->Abandon() == plat::FALSE) {
      AppendSecondaryFailure(r, Problem(2015, "closing", false, toWords, plat::GetLastError(), toMedium));
    }
  }
  return r;
}

// The bytes the pairs copy: a volume file's blocks, a computer file's size.
ResultRecord SumAkaiCopyBytes(CallContext& ctx, const Side& src, const DiskIndexEntryList& sourceEntries,
                              const std::vector<LocationRecord>& sourceFiles, std::size_t pairs,
                              std::uint64_t& total) {
  // Opens each computer file of the pairs before any data is written, so a file that can not be
  // opened ends the copy while the target still holds its old content. The sum serves the progress
  // only; CopyOneAkaiFile takes its lengths from the entries.
  ResultRecord r = InitResultRecord();
  total = 0;
  for (std::size_t n = 0; n < pairs; ++n) {
    if (src.volume) {
      total += std::uint64_t{sourceEntries[n].clusterCount} * src.fresh.indexData.clusterSize;
      continue;
    }
    const LocationRecord& f = sourceFiles[n];
    DetailTextRecord w;
    InitDetailTextRecord(ctx, &w);
    DescribeLocation(ctx, f, &w);
    MediumHandle m;
    InitMediumHandle(ctx, &m);
    m.imageType = f.imageType;
    const plat::HANDLE h = OpenMedium(ctx, f.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                      plat::FILE_ATTRIBUTE_NORMAL, 0, &m);
    if (h == plat::INVALID_HANDLE_VALUE) {
      const plat::DWORD e = plat::GetLastError();
      return Problem(398, "opening", e == plat::ERROR_SHARING_VIOLATION, w, e, m);
    }
    std::int64_t size = 0;
    if (GetMediumSize(ctx, h, &size, &m) == plat::FALSE) r = Problem(397, "reading size of", false, w, plat::GetLastError(), m);
    // Closed even when the size could not be read, so that the handle does not leak.
    if (CloseMedium(ctx, h, &m) == plat::FALSE) {
      const ResultRecord c = Problem(2014, "closing", false, w, plat::GetLastError(), m);
      if (r.ok()) r = c;
      else AppendSecondaryFailure(r, c);
    }
    if (!r.ok()) return r;
    total += static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
  }
  return r;
}

} // namespace

ResultRecord CopyFilesToAkaiVolume(CallContext& ctx, LocationRecord source, const DiskIndexEntryList& sourceEntries,
                                   const std::vector<LocationRecord>& sourceFiles, LocationRecord target,
                                   DiskIndexEntryList* targetEntries, const std::vector<LocationRecord>& targetFiles,
                                   const AkaiCopyContexts& contexts, const ProgressPart& part) {
  const BankReadingContext* sourceShown = contexts.sourceShown;
  const BankReadingContext* targetShown = contexts.targetShown;
  BankReadingContext* outTarget = contexts.outTarget;
  Side src, dst;
  src.location = std::move(source);
  dst.location = std::move(target);
  for (Side* s : {&src, &dst}) {
    s->volume = IsAkaiFloppyType(s->location.imageType);
    s->drive = s->volume && IsDrive(ctx, s->location.imageType);
    InitDetailTextRecord(ctx, &s->words);
    DescribeLocation(ctx, s->location, &s->words);
  }
  const ResultRecord missing =
      MakeResult(kImageInfoMissing);
  // A volume can not be compared without its shown context, and a target volume also needs the
  // entries to add. Nothing is open yet, so this returns without `finish`.
  if ((src.volume && sourceShown == nullptr) || (dst.volume && (targetShown == nullptr || targetEntries == nullptr)))
    return missing;

  ResultRecord r = InitResultRecord();
  // Each return from here on goes through this, which closes both sides and frees their contexts.
  // It takes the result by value and adds the failures of closing to it.
  auto finish = [&](ResultRecord result) {
    CloseVolume(ctx, src, result);
    CloseVolume(ctx, dst, result);
    FreeBankReadingContext(ctx, &src.fresh);
    FreeBankReadingContext(ctx, &dst.fresh);
    return result;
  };
  // Both volumes are read and compared before either is opened for the copy, so a volume that
  // differs from the shown one stops it before any write.
  if (src.volume && !(r = ReadVolume(ctx, src, true)).ok()) return finish(r);
  if (dst.volume && !(r = ReadVolume(ctx, dst, false)).ok()) return finish(r);
  if (src.volume && !(r = CheckShown(ctx, *sourceShown, src.fresh)).ok()) return finish(r);
  if (dst.volume && !(r = CheckShown(ctx, *targetShown, dst.fresh)).ok()) return finish(r);

  if (src.volume) {
    src.fresh.osHandle = OpenVolume(ctx, src, false);
    if (src.fresh.osHandle == plat::INVALID_HANDLE_VALUE) {
      // INVALID_HANDLE_VALUE is not 0, so it is replaced by the value that means no handle before
      // `finish` looks at the context.
      src.fresh.osHandle = 0;
      return finish(Problem(395, "opening", false, src.words, plat::GetLastError(), src.fresh.medium));
    }
    src.fresh.indexLoaded = 1;
  }
  if (dst.volume) {
    // Fills `dst.writing`, whose `inMemory` decides below whether a failure has to be undone on
    // the target itself.
    dst.fresh.osHandle = OpenAkaiVolumeForWriting(ctx, dst.location, &dst.fresh.medium, dst.writing);
    if (dst.fresh.osHandle == plat::INVALID_HANDLE_VALUE) {
      dst.fresh.osHandle = 0;
      return finish(Problem(396, "opening", false, dst.words, plat::GetLastError(), dst.fresh.medium));
    }
    dst.fresh.indexLoaded = 1;
  }

  // The shortest list decides: 5 source entries and 4 targets copy 4 files. The source entries
  // count for computer files too, since they give the size and type.
  std::size_t pairs = std::min(sourceEntries.size(), dst.volume ? targetEntries->size() : targetFiles.size());
  if (!src.volume) pairs = std::min(pairs, sourceFiles.size());

  // Total bytes, for the shares of progress.
  AkaiCopyProgress progress{.part = part};
  progress.position = static_cast<std::uint64_t>(std::max(part.progressStart, 0));
  if (!(r = SumAkaiCopyBytes(ctx, src, sourceEntries, sourceFiles, pairs, progress.total)).ok()) return finish(r);

  // The index before the addition: the header to put back if its write fails.
  BankReadingContext before;
  if (dst.volume) {
    before.indexData = dst.fresh.indexData;
    before.entries = dst.fresh.entries;
    before.clusters = dst.fresh.clusters;
    // Comes before the data, because CopyOneAkaiFile addresses the target's blocks by these
    // entries through `dst.fresh`. The header itself is written after the loop.
    if (!(r = UpdateAkaiFileIndex(ctx, 1, 0, targetEntries, &dst.fresh, {})).ok()) return finish(r);
  }

  // Shared by all pairs: a failure in the third file also puts back the blocks of the first two.
  // Computer targets are committed one by one, so those finished before a failure stay.
  std::vector<Overwritten> undo;
  for (std::size_t n = 0; n < pairs && r.ok(); ++n) {
    const DiskIndexEntry* to = dst.volume ? &(*targetEntries)[n] : nullptr;
    r = CopyOneAkaiFile(ctx, src, dst, sourceEntries[n], to, src.volume ? nullptr : &sourceFiles[n],
                        dst.volume ? nullptr : &targetFiles[n], undo, progress);
  }

  {
    // The source is closed before the header is written, so that a failure here still keeps the
    // new files out of the volume's header.
    ResultRecord closed = InitResultRecord();
    CloseVolume(ctx, src, closed);
    if (!closed.ok()) {
      if (r.ok()) r = closed;
      else AppendSecondaryFailure(r, closed);
    }
  }
  if (dst.volume) {
    if (r.ok()) {
      r = UpdateAkaiFileIndex(ctx, 1, 1, nullptr, &dst.fresh, {});
      if (!r.ok() && !dst.writing.inMemory) {
        // A header write that failed half way on a disk: the old header goes back.
        before.osHandle = dst.fresh.osHandle;
        before.medium = dst.fresh.medium;
        before.indexLoaded = 1;
        const ResultRecord restored = UpdateAkaiFileIndex(ctx, 1, 1, nullptr, &before, {});
        if (!restored.ok()) AppendSecondaryFailure(r, restored);
        before.osHandle = 0;
      }
    }
    if (r.ok()) r = ReplaceAkaiVolumeImage(ctx, dst.location, dst.writing, 419);
    // Needed only where the volume was written in place; a copy in memory is simply not used after
    // a failure.
    if (!r.ok() && !dst.writing.inMemory) PutBack(ctx, dst, undo, r);
    if (r.ok() && outTarget != nullptr) {
      // The entries as a reading of the volume lists them, so that the
      // context can stand for the volume as shown.
      const std::vector<std::uint8_t> header = BuildAkaiVolumeHeader(ctx, dst.fresh);
      // If the header can not be read back or sorted, the entries stay as the addition left them
      // and the copy still succeeds.
      DiskIndexEntryList listed;
      int count = 0;
      if (ReadAkaiFileIndex(ctx, dst.fresh.indexData, listed, &count, header.data(), header.size()).ok() &&
          SortDiskIndexEntries(ctx, listed, 1, kModelAkai).ok())
        dst.fresh.entries = std::move(listed);
      outTarget->indexData = dst.fresh.indexData;
      outTarget->entries = dst.fresh.entries;
      outTarget->clusters = dst.fresh.clusters;
      outTarget->medium = dst.fresh.medium;
      // The handle is not handed over, since `finish` closes it; the caller gets the index as
      // loaded with no open medium.
      outTarget->osHandle = 0;
      outTarget->indexLoaded = 1;
    }
  }
  return finish(r);
}

} // namespace qorv
