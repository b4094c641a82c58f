#include "filesys/bank_clusters.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/image_disk_traits.h"
#include "filesys/bank_index.h"
#include "filesys/cluster_runs.h"
#include "filesys/cluster_chains.h"
#include "filesys/index_summary.h"
#include "filesys/medium_reading.h"
#include "media/location_range.h"
#include "media/location_text.h"
#include "base/progress_sink.h"

namespace qorv {

namespace cluster_runs {

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) { return b == 0 ? 0 : (a + b - 1) / b; }

std::string Words::Hint(plat::DWORD error) const {
  std::uint8_t flag = 0;
  if (SplitAppErrorValue(error, nullptr, &flag) >= 40000 && flag != 0) return "";
  return physical ? "Make sure the disk is not in use by any other software. "
                  : "Make sure the file is not in use by any other software. ";
}

ResultRecord BrokenChain(const Words& w, std::int32_t bank, int broken, std::uint64_t visited,
                         std::uint64_t wanted) {
  return MakeResult(kAddressingInvalid,
                    Format(kAddressingInvalidText,
                           w.text.preposition.c_str(), w.text.noun.c_str(), w.text.taggedName.c_str(), bank,
                           broken, static_cast<unsigned>(visited), static_cast<unsigned>(wanted)));
}

bool IsSectorAligned(int kind) {
  return kind == kKindFloppyImage || kind == kKindHardDiskImage || kind == kKindFloppyDisk ||
         kind == kKindHardDisk || kind == kKindHxcImage;
}

// Cuts the bank clusters k..m into runs of clusters that follow each other on
// the medium, walking the chain once from its first cluster, or from the
// cursor a read before left on it. Every step must stay on a cluster of the map.
ResultRecord PlanRuns(CallContext& ctx, std::span<const ClusterChainNode> map, const RunPlanRequest& req,
                      const Words& w, Plan& plan) {
  const std::uint64_t N = map.size();
  const std::uint64_t count = req.m - req.k + 1;
  const double unitsPerCluster = req.progress ? static_cast<double>(req.progressTotal) / static_cast<double>(count) : 0;
  auto valid = [&](std::int64_t c) { return c >= 1 && static_cast<std::uint64_t>(c) <= N; };
  auto next = [&](std::uint64_t c) { return static_cast<std::int64_t>(map[c - 1].value); };
  // A chain that comes back to a cluster it passed would be read round and
  // round as if it went on: it is broken there (reason 3).
  std::vector<bool> passed(static_cast<std::size_t>(N) + 1, false);
  auto loops = [&](std::int64_t c) {
    const bool again = passed[static_cast<std::size_t>(c)];
    passed[static_cast<std::size_t>(c)] = true;
    return again;
  };

  if (!valid(static_cast<std::int64_t>(req.firstCluster))) return BrokenChain(w, req.bank, 1, 0, req.m);
  std::uint64_t c = req.firstCluster;
  std::uint64_t previous = 0; // the cluster that led to c
  std::uint64_t from = 1;
  // The walk up to the cursor was made before on this chain; a cursor whose
  // last step is no longer in the map is not taken.
  if (const BankChainCursor* at = req.cursor;
      at != nullptr && at->bankCluster >= 1 && at->bankCluster <= req.k && at->firstCluster == req.firstCluster &&
      valid(static_cast<std::int64_t>(at->cluster)) &&
      (at->previous == 0 ? at->bankCluster == 1 && at->cluster == req.firstCluster
                         : valid(static_cast<std::int64_t>(at->previous)) &&
                               next(at->previous) == static_cast<std::int64_t>(at->cluster))) {
    c = at->cluster;
    previous = at->previous;
    from = at->bankCluster;
  }
  (void)loops(static_cast<std::int64_t>(c));
  for (std::uint64_t j = from; j < req.k; ++j) {
    const std::int64_t n = next(c);
    if (!valid(n)) return BrokenChain(w, req.bank, 1, j, req.m);
    if (loops(n)) return BrokenChain(w, req.bank, 3, j, req.m);
    previous = c;
    c = static_cast<std::uint64_t>(n);
  }
  plan.runs.reserve(count);
  std::uint64_t current = req.first;
  std::uint64_t bufferOffset = 0;
  for (std::uint64_t j = req.k; j <= req.m;) {
    const std::uint64_t runFirst = c;
    std::uint64_t L = 1;
    while (j + L - 1 < req.m) {
      const std::int64_t n = next(c);
      if (n != static_cast<std::int64_t>(c + 1) || !valid(n)) break;
      if (loops(n)) return BrokenChain(w, req.bank, 3, j + L - 1, req.m);
      ++L;
      previous = c;
      c = static_cast<std::uint64_t>(n);
      if (req.progress && static_cast<double>(L) * unitsPerCluster >= 100) break;
    }
    const std::uint64_t runStart = req.D + (runFirst - 1) * req.C;
    const std::uint64_t runEnd = req.D + (runFirst + L - 1) * req.C - 1;
    const std::uint64_t readStart = runStart + (current - (j - 1) * req.C);
    const bool lastRun = j + L - 1 == req.m;
    const std::uint64_t readEnd = lastRun ? runStart + (req.last - (j - 1) * req.C) : runEnd;
    std::uint64_t alignedStart = readStart;
    std::uint64_t alignedEnd = readEnd;
    if (IsSectorAligned(req.kind)) {
      alignedStart = readStart / req.S * req.S;
      if ((readEnd + 1) % req.S != 0) alignedEnd = readEnd + (req.S - (readEnd + 1) % req.S);
    }
    const std::uint64_t alignedLength = alignedEnd - alignedStart + 1;
    const std::uint64_t units = req.progress ? CeilDiv(static_cast<std::uint64_t>(req.progressTotal) * L, count) : 0;
    std::uint64_t chunkCount = 1;
    std::uint64_t chunkSize = alignedLength;
    if (req.progress) {
      chunkCount = std::max<std::uint64_t>(1, CeilDiv(units, 100));
      chunkSize = CeilDiv(alignedLength, chunkCount);
      if (IsSectorAligned(req.kind)) chunkSize = CeilDiv(chunkSize, req.S) * req.S;
      chunkCount = CeilDiv(alignedLength, chunkSize);
    }
    LocationRangeRecord run;
    InitLocationRangeRecord(ctx, &run);
    run.index = static_cast<std::int32_t>(plan.runs.size());
    auto& v = run.values;
    v[kFirstBankCluster] = static_cast<std::int64_t>(j);
    v[kLastBankCluster] = static_cast<std::int64_t>(j + L - 1);
    v[kRunClusters] = static_cast<std::int64_t>(L);
    v[kFirstDiskCluster] = static_cast<std::int64_t>(runFirst);
    v[kReadStart] = static_cast<std::int64_t>(readStart);
    v[kReadEnd] = static_cast<std::int64_t>(readEnd);
    v[kAlignedStart] = static_cast<std::int64_t>(alignedStart);
    v[kAlignedEnd] = static_cast<std::int64_t>(alignedEnd);
    v[kAlignedLength] = static_cast<std::int64_t>(alignedLength);
    v[kBufferOffset] = static_cast<std::int64_t>(bufferOffset);
    v[kHeadSkip] = static_cast<std::int64_t>(readStart - alignedStart);
    v[kWantedEnd] = static_cast<std::int64_t>(readEnd - alignedStart + 1);
    v[kProgressUnits] = static_cast<std::int64_t>(units);
    v[kChunkCount] = static_cast<std::int64_t>(chunkCount);
    v[kChunkSize] = static_cast<std::int64_t>(chunkSize);
    plan.runs.push_back(run);
    bufferOffset += readEnd + 1 - readStart;
    current += readEnd - readStart + 1;
    j += L;
    if (j <= req.m) {
      // The range goes on past this run: the chain must too.
      const std::int64_t n = next(c);
      if (!valid(n)) return BrokenChain(w, req.bank, 1, j - 1, req.m);
      if (loops(n)) return BrokenChain(w, req.bank, 3, j - 1, req.m);
      previous = c;
      c = static_cast<std::uint64_t>(n);
    }
  }
  if (req.cursor != nullptr)
    *req.cursor = {.firstCluster = req.firstCluster, .bankCluster = req.m, .cluster = c, .previous = previous};
  return InitResultRecord();
}

} // namespace cluster_runs

namespace {

using namespace cluster_runs;

constexpr std::int32_t kNoClusterTypeCode = 4703;


ResultRecord WrongAddresses() { return MakeResult(kWrongAddressParameters); }

ResultRecord MediumFailure(std::int32_t code, const char* verb, const Words& w, plat::DWORD error,
                           const MediumHandle& medium) {
  const unsigned reason = SplitAppErrorValue(error);
  const std::string hint = w.Hint(error);
  return MakeResult(code, 'E',
                    Format("Problem %s %s %s. %sError is %u.%s", verb, w.text.noun.c_str(),
                           w.text.taggedName.c_str(), hint.c_str(), reason, medium.lastResult.text.c_str()));
}

ResultRecord ReadFailure(const Words& w, plat::DWORD error, const MediumHandle& medium) {
  if (error == plat::ERROR_SECTOR_NOT_FOUND)
    return MakeResult(10, 'E',
                      Format("The %s has probably not been formatted for the requested sampler type. "
                             "Error is %u.%s",
                             w.text.mediumNoun.c_str(), static_cast<unsigned>(SplitAppErrorValue(error)),
                             medium.lastResult.text.c_str()));
  return MediumFailure(11, "reading", w, error, medium);
}

// Reads the runs in the order of their disk clusters straight into the
// caller's buffer. A medium read in whole sectors (unit) can put bytes
// outside the range only into a run's first and last sector: those two are
// read through one sector of staging, so a bank read whole needs no second
// copy of it.
ResultRecord ReadRuns(CallContext& ctx, plat::HANDLE os, MediumHandle& medium, Plan& plan, std::uint64_t unit,
                      std::span<std::uint8_t> buffer, bool progress, int level, int step, const Words& w) {
  if (plan.runs.size() > 1)
    std::sort(plan.runs.begin(), plan.runs.end(), [](const LocationRangeRecord& a, const LocationRangeRecord& b) {
      return CompareRangeRecords(a, b) < 0;
    });
  double done = 0;
  std::vector<std::uint8_t> staging;
  for (const LocationRangeRecord& run : plan.runs) {
    const auto& v = run.values;
    const auto length = static_cast<std::uint64_t>(v[kAlignedLength]);
    // Offsets from the run's aligned start: the wanted bytes are head..wantedEnd,
    // and directStart..directEnd holds whole sectors of nothing else.
    const auto head = static_cast<std::uint64_t>(v[kHeadSkip]);
    const auto wantedEnd = static_cast<std::uint64_t>(v[kWantedEnd]);
    const std::uint64_t directStart = std::min(length, CeilDiv(head, unit) * unit);
    const std::uint64_t directEnd = std::max(directStart, wantedEnd / unit * unit);
    std::uint8_t* const out = buffer.data() + v[kBufferOffset]; // where offset head goes
    const std::int64_t distance = v[kAlignedStart] - static_cast<std::int64_t>(medium.position64);
    if (SeekMedium(ctx, os, distance, nullptr, plat::FILE_CURRENT, &medium) == plat::FALSE)
      return MediumFailure(12, "positioning", w, plat::GetLastError(), medium);
    const auto chunkSize = static_cast<std::uint64_t>(v[kChunkSize]);
    const auto chunks = static_cast<std::uint64_t>(v[kChunkCount]);
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
      const std::uint64_t at = chunk * chunkSize;
      const std::uint64_t size = chunk + 1 == chunks ? length - at : chunkSize;
      const std::uint64_t end = at + size;
      const std::uint64_t cuts[4] = {at, std::clamp(directStart, at, end), std::clamp(directEnd, at, end), end};
      for (int piece = 0; piece < 3; ++piece) {
        const std::uint64_t from = cuts[piece];
        const std::uint64_t to = cuts[piece + 1];
        if (from == to) continue;
        const bool direct = piece == 1;
        if (!direct) staging.resize(static_cast<std::size_t>(to - from));
        std::uint8_t* const target = direct ? out + (from - head) : staging.data();
        plat::DWORD got = 0;
        if (ReadMedium(ctx, os, target, static_cast<plat::DWORD>(to - from), &got, nullptr, &medium) == plat::FALSE)
          return ReadFailure(w, plat::GetLastError(), medium);
        // A medium that ends before its index says is a failure, not zeros.
        if (got != to - from) return MediumFailure(11, "reading", w, plat::ERROR_HANDLE_EOF, medium);
        if (!direct) {
          const std::uint64_t keepFrom = std::max(from, head);
          const std::uint64_t keepTo = std::min(to, wantedEnd);
          if (keepFrom < keepTo)
            std::copy(staging.begin() + static_cast<std::ptrdiff_t>(keepFrom - from),
                      staging.begin() + static_cast<std::ptrdiff_t>(keepTo - from), out + (keepFrom - head));
        }
      }
      if (progress) {
        done += std::ceil(static_cast<double>(v[kProgressUnits]) * static_cast<double>(size) /
                          static_cast<double>(length));
        AdvanceProgress(ctx, 0, level, step, done);
      }
    }
  }
  return InitResultRecord();
}

} // namespace

std::uint32_t GetSampleAreaOffset(ImageType imageType) { return ImageDiskTraitsOf(imageType).sampleAreaOffset; }

ResultRecord ReadBankDataByImageType(CallContext& ctx, const BankHeader& bank, const LocationRecord& location,
                                     const BankDataRead& read, BankReadingContext* context) {
  const std::uint64_t offset = GetSampleAreaOffset(location.imageType);
  // Shifted addresses must still be addresses of the bank.
  if (read.first + offset > 0xFFFFFFFFull || read.last + offset > 0xFFFFFFFFull) return WrongAddresses();
  BankDataRead shifted = read;
  shifted.first = static_cast<std::uint32_t>(read.first + offset);
  shifted.last = static_cast<std::uint32_t>(read.last + offset);
  return ReadBankClusters(ctx, bank.bankNumber, location, shifted, context);
}

ResultRecord ReadBankClusters(CallContext& ctx, std::int32_t bankNumber, const LocationRecord& location,
                              const BankDataRead& request, BankReadingContext* context) {
  // A working copy: without a progress total no progress is reported.
  BankDataRead read = request;
  if (read.progress.progressShare == 0) read.progress.progressOn = 0;
  const bool progress = read.progress.progressOn != 0;
  const int step = read.progress.progressStep + 1;
  const int total = read.progress.progressShare;
  if (progress) BeginProgressStep(ctx, read.progress.progressLevel, step, total, total);
  if (read.last < read.first || read.buffer.size() < static_cast<std::uint64_t>(read.last) - read.first + 1)
    return WrongAddresses();
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;

  const bool held = context != nullptr && context->indexLoaded == 1;
  // A held context lends its index as it is: reads of many small ranges
  // (one sample after another) copy and build nothing of it.
  // On the heap and only when needed: a held context's read would otherwise
  // clear their 12 KB for every sample.
  std::unique_ptr<EiiFileSystemMeta> record;
  // Made in place and only for a read of its own: no heap block per read.
  std::optional<DiskIndexData> ownSummary;
  if (!held) {
    // Only the Emulator II disks read their index through the record, and a
    // whole record is 12 KB to clear for every read of any other medium.
    if (IsEmuIIHardDiskType(location.imageType))
      record = std::make_unique<EiiFileSystemMeta>(); // fresh: its defaults are the initial values
    ownSummary.emplace();
    r = ReadDiskIndexData(ctx, location, &*ownSummary, nullptr, nullptr, record.get(), 1);
    if (!r.ok()) return r;
  }
  const DiskIndexData& summary = held ? context->indexData : *ownSummary;
  // The four values of the access context that a read needs, taken without
  // building the context (its copies of the location and the system block
  // would cost more than the read of one sample).
  const std::uint64_t dataSize = (static_cast<std::uint64_t>(summary.dataSizeHigh) << 32) | summary.dataSizeLow;
  const std::uint64_t clusterSize = summary.clusterSize;
  const std::uint64_t clusterCount = summary.clusterCount;
  const std::uint64_t dataStart = summary.dataStart;
  // Addresses count from 0: the size itself is one past the end. A bank
  // file's size is the file's own: a range past it is a file cut short,
  // whose missing bytes are a failure, not zeros.
  if (read.last >= dataSize && kind == kKindBankFile) {
    Words cut;
    InitDetailTextRecord(ctx, &cut.text);
    DescribeLocation(ctx, summary.location, &cut.text);
    MediumHandle none;
    InitMediumHandle(ctx, &none);
    return MediumFailure(11, "reading", cut, plat::ERROR_HANDLE_EOF, none);
  }
  if (read.last >= dataSize || clusterSize == 0) return WrongAddresses();

  ClusterChain ownClusters;
  // An Emulator II index is built from the chains: a read of its own takes
  // them from the index (read below) rather than building them twice.
  const bool chainsFromIndex = !held && record != nullptr && HasBankIndex(summary.location.imageType) == 1;
  if (!held && !chainsFromIndex) {
    r = ReadClusterChains(ctx, ownClusters, location, summary, record.get(), 1);
    if (!r.ok()) return r;
  }
  const ClusterChain& clusters = held ? context->clusters : ownClusters;
  Words w;
  InitDetailTextRecord(ctx, &w.text);
  DescribeLocation(ctx, summary.location, &w.text);
  w.physical = IsPhysicalDiskKind(kind) == 1;

  const ImageType type = summary.location.imageType;
  std::uint64_t firstCluster = 1;
  if (HasBankIndex(type) == 1) {
    DiskIndexEntryList ownEntries;
    if (!held) {
      int found = 0;
      r = ReadBankIndex(ctx, summary, ownEntries, &found, 1, record.get(), 1, chainsFromIndex ? &ownClusters : nullptr);
      if (!r.ok()) return r;
      if (found == 0) ownEntries.clear();
      if (chainsFromIndex && ownClusters.empty()) {
        r = ReadClusterChains(ctx, ownClusters, location, summary, record.get(), 1);
        if (!r.ok()) return r;
      }
    }
    const DiskIndexEntryList& entries = held ? context->entries : ownEntries;
    // A disk without banks is a finding about its contents, not a reason to stop.
    if (entries.empty()) return MakeResult(359, 'E', "No banks found.");
    DiskIndexEntry entry;
    r = FindDiskIndexEntry(ctx, bankNumber, entries, &entry);
    if (!r.ok()) return r;
    firstCluster = entry.firstCluster;
  } else if (IsSingleObjectType(type) != 1) {
    return MakeResult(kNoClusterTypeCode, 'F',
                      Format("Internal error. Cluster information can not be obtained for %s %s. "
                             "Reasoncode is %d. QORV can not continue.",
                             w.text.noun.c_str(), w.text.taggedName.c_str(), type.value()));
  }

  const std::uint64_t C = clusterSize;
  const std::uint64_t k = read.first / C + 1;
  const std::uint64_t m = read.last / C + 1;
  if (m - k + 1 > 0xFFFFFFFFull)
    return MakeResult(2514, 'E',
                      Format("Problem reading %s %s. The number of data clusters to be read is too high. "
                             "Reasoncode is %d",
                             w.text.noun.c_str(), w.text.taggedName.c_str(),
                             static_cast<int>((m - k + 1) >> 32)));
  const std::uint64_t N = std::min<std::uint64_t>(clusterCount, clusters.size());
  // No chain is longer than the map: a range beyond it cannot be followed.
  if (m > N) return BrokenChain(w, bankNumber, 0, N, m);

  Plan plan;
  const std::uint64_t S = LocationSectorSize(summary.location);
  const std::uint64_t unit = IsSectorAligned(kind) ? std::max<std::uint64_t>(S, 1) : 1;
  r = PlanRuns(ctx, std::span(clusters).first(N),
               {.firstCluster = firstCluster,
                .k = k,
                .m = m,
                .first = read.first,
                .last = read.last,
                .C = C,
                .D = dataStart,
                .kind = kind,
                .S = S,
                .progressTotal = total,
                .progress = progress,
                .bank = bankNumber,
                .cursor = held ? &context->chainCursor : nullptr},
               w, plan);
  if (!r.ok()) return r;

  MediumHandle ownMedium;
  plat::HANDLE os = plat::INVALID_HANDLE_VALUE;
  if (held) {
    os = context->osHandle;
    r = ReadRuns(ctx, os, context->medium, plan, unit, read.buffer, progress, read.progress.progressLevel, step, w);
  } else {
    InitMediumHandle(ctx, &ownMedium);
    ownMedium.imageType = location.imageType;
    ownMedium.addressScheme = location.addressScheme;
    os = w.physical ? OpenMedium(ctx, location.device.path, plat::GENERIC_READ, 1, nullptr, plat::OPEN_EXISTING,
                                 plat::FILE_FLAG_WRITE_THROUGH, 0, &ownMedium)
                    : OpenMedium(ctx, location.fullPath, plat::GENERIC_READ, 7, nullptr, plat::OPEN_EXISTING,
                                 plat::FILE_ATTRIBUTE_NORMAL, 0, &ownMedium);
    if (os == plat::INVALID_HANDLE_VALUE) return MediumFailure(9, "opening", w, plat::GetLastError(), ownMedium);
    r = ReadRuns(ctx, os, ownMedium, plan, unit, read.buffer, progress, read.progress.progressLevel, step, w);
    CloseBankMedium(ctx, os, ownMedium, w.text, 2016, r);
  }
  return r;
}

} // namespace qorv
