/*
 * Reads SoundFont headers, for one location or for a whole chooser list, and in the list turns a
 * file's defects into its entry's status. Both ways read the index data first, check the size it
 * gives and hand that size to the header reader. A wrong size is an error result for the single
 * file but only a state in the list, so the files after it are still examined. The filter then
 * goes by the states the list pass leaves.
 */
#include "samplers/sf2/sf2_file_list.h"

#include <algorithm>

#include "base/format.h"
#include "filesys/index_summary.h"
#include "files/host_files.h"
#include "media/location_text.h"
#include "samplers/sf2/sf2_reader.h"
#include "base/progress_sink.h"

namespace qorv {
namespace {

// The file's size from its index data; false outside what a SoundFont file can be.
bool SizeFits(const DiskIndexData& index, std::uint32_t* size) {
  // Widened before the shift, so the high half counts: high 1 and low 100 give 4,294,967,396,
  // which is refused, where the low half alone would pass as 100.
  const std::uint64_t bytes = static_cast<std::uint64_t>(index.dataSizeHigh) << 32 | index.dataSizeLow;
  if (bytes < kSf2MinFileSize || bytes > kSf2MaxFileSize) return false;
  *size = static_cast<std::uint32_t>(bytes);
  return true;
}

} // namespace

Sf2FileListEntry NewSf2FileListEntry(CallContext&) { return Sf2FileListEntry{}; }
void FreeSf2FileList(CallContext&, Sf2FileList& list) { list.clear(); }
Sf2FileList CopySf2FileList(CallContext&, const Sf2FileList& list) { return list; }

ResultRecord LoadSf2File(CallContext& ctx, LocationRecord location, Sf2InfoHeader& header) {
  DiskIndexData index;
  ResultRecord r = ReadDiskIndexData(ctx, location, &index);
  if (!r.ok()) return r;
  std::uint32_t size = 0;
  if (!SizeFits(index, &size)) {
    DetailTextRecord words;
    DescribeLocation(ctx, location, &words);
    return MakeResult(1486, 'E', Format("%s %s has an incorrect size.", words.noun.c_str(), words.taggedName.c_str()));
  }
  return ReadSf2FileHeader(ctx, location, size, header);
}

ResultRecord GetSf2FileDetails(CallContext& ctx, Sf2FileList& list, const ProgressPart& progress) {
  const double total = static_cast<double>(list.size());
  if (progress.progressOn != 0)
    BeginProgressStep(ctx, progress.progressLevel, progress.progressStep + 1, total, progress.progressShare);
  ResultRecord r = InitResultRecord();
  int done = 0;
  for (Sf2FileListEntry& e : list) {
    // An entry that already has another state keeps it and is not read, but still counts as done.
    if (e.location.status == kSf2FileValid) {
      int attempt = 0;
      if (!(r = ProbeFileReadable(ctx, e.location.fullPath, &attempt)).ok()) return r;
      if (attempt == 2) {
        e.location.status = kSf2FileUnreadable;
      } else {
        if (!(r = ReadDiskIndexData(ctx, e.location, &e.index)).ok()) return r;
        std::uint32_t size = 0;
        if (!SizeFits(e.index, &size)) {
          e.location.status = kSf2FileSizeWrong;
        } else {
          Sf2InfoHeader header;
          r = ReadSf2FileHeader(ctx, e.location, size, header);
          switch (r.code) {
            case 0: e.header = header; break;
            // These three codes describe the file, so r is cleared: left set on the last file
            // read, it would be returned as the whole pass's failure.
            case 796: e.location.status = kSf2FileVersionWrong; r = InitResultRecord(); break;
            case 797: e.location.status = kSf2FileSizesInconsistent; r = InitResultRecord(); break;
            case 798: e.location.status = kSf2FileStructureWrong; r = InitResultRecord(); break;
            // Any other failure ends the pass; later entries keep the state they came with.
            default: return r;
          }
        }
      }
    }
    ++done;
    if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, progress.progressStep + 1, done);
  }
  if (progress.progressOn != 0) AdvanceProgress(ctx, 0, progress.progressLevel, progress.progressStep + 1, total);
  return r;
}

ResultRecord KeepValidSf2FileEntries(CallContext&, Sf2FileList& list, int* count) {
  const auto valid = [](const Sf2FileListEntry& e) { return e.location.status == kSf2FileValid; };
  const int kept = static_cast<int>(std::count_if(list.begin(), list.end(), valid));
  if (kept > 0) list.erase(std::remove_if(list.begin(), list.end(), [&](const Sf2FileListEntry& e) { return !valid(e); }),
                           list.end());
  // With no valid entry this is 0 while the list stays full, so the list's size does not tell.
  if (count != nullptr) *count = kept;
  return InitResultRecord();
}

} // namespace qorv
