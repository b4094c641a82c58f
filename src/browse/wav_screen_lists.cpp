/*
 * Turns a sort key into a record comparison and hands records, names and lines to
 * SortParallelScreenLists, so that one order moves them all.
 */
#include "browse/wav_screen_lists.h"

#include <optional>

#include "screen/list_view.h"

namespace qorv {

ResultRecord SortWavScreenLists(CallContext& ctx, int sortKey, int descending, int count, ImageType imageType,
                                WavRecordList& records, std::vector<ScreenLine>* lines, int firstLineIndex,
                                DisplayNameList* names) {
  using Compare = int (*)(CallContext&, const WavFileRecord&, const WavFileRecord&);
  // The comparisons are ascending; the direction is applied by the sort through `descending`.
  const Compare compare =
      sortKey == 1 ? CompareWavByTimeAsc : (sortKey == 2 ? CompareWavBySizeAsc : CompareWavByNameAsc);
  ParallelVector<WavFileRecord> keys(records);
  std::optional<ParallelVector<DisplayNameNode>> nameList;
  std::vector<SortedList> others;
  if (names != nullptr) {
    nameList.emplace(*names);
    others.push_back(SortedList{&*nameList, 3});
  }
  const WavRecordList& k = records;
  // a and b are positions in the list, so the comparison looks the records up through k.
  return SortParallelScreenLists(
      ctx, 2342, descending, count, imageType, keys,
      [&](std::size_t a, std::size_t b) { return compare(ctx, k[a], k[b]); }, lines, firstLineIndex, others);
}

} // namespace qorv
