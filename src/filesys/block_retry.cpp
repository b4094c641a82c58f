/*
 * Moves one block between a buffer and an open medium, trying again until the full length has gone
 * through or the attempts run out, and words the failure for the user. The result and byte count
 * handed back are those of the last attempt. A caller that writes in place can pass a failed
 * result on to the second function, which appends how far the data got.
 */
#include "filesys/block_retry.h"

#include <algorithm>

#include "base/format.h"
#include "media/location_text.h"
#include "ports/link_timing.h"
#include "platform/files.h"

namespace qorv {

ResultRecord TransferBlockWithRetry(CallContext& ctx, const BlockTransfer& how, LocationRecord location,
                                    plat::HANDLE osHandle, std::uint8_t* buffer, std::uint32_t length,
                                    std::uint32_t* transferred, MediumHandle* medium) {
  const int direction = how.direction;
  const int retryCount = how.retryCount;
  const int errorCode = how.errorCode;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, location, &words);
  const char* verb = direction == 0 ? "reading" : "writing";
  ResultRecord r = InitResultRecord();
  plat::DWORD done = 0;
  for (int attempt = 0; attempt <= retryCount; ++attempt) {
    // Each attempt starts from a fresh result and count, so an earlier failure does not outlive a
    // later success.
    r = InitResultRecord();
    done = 0;
    // A failed or short transfer may have moved the position, so every retry seeks back. With
    // seekFirst 0 the medium must already stand at how.position for the first attempt.
    if (how.seekFirst == 1 || attempt > 0) {
      if (SeekMedium(ctx, osHandle, how.position, nullptr, plat::FILE_BEGIN, medium) == plat::FALSE)
        r = MakeResult(errorCode, 'E',
                       Format("Problem %s %s %s. Reasoncode is 1.%u.%s", verb, words.noun.c_str(),
                              words.taggedName.c_str(), plat::LastErrorReason(),
                              medium != nullptr ? medium->lastResult.text.c_str() : ""));
    }
    if (r.ok()) {
      if (direction == 0 && attempt > 0) std::fill_n(buffer, length, 0);
      const plat::BOOL ok = direction == 0 ? ReadMedium(ctx, osHandle, buffer, length, &done, nullptr, medium)
                                           : WriteMedium(ctx, osHandle, buffer, length, &done, nullptr, medium);
      // A call that reports success but moves too little also fails: 300 of 512 bytes leads to
      // another attempt. Reasoncode 2 marks the transfer, 1 the seek.
      if (ok == plat::FALSE || done < length)
        r = MakeResult(errorCode, 'E',
                       Format("Problem %s %s %s. Reasoncode is 2/%d/%d/%u/%u/%u.%s", verb, words.noun.c_str(),
                              words.taggedName.c_str(), plat::LastErrorReason(), static_cast<int>(ok), attempt,
                              static_cast<unsigned>(done), static_cast<unsigned>(length),
                              medium != nullptr ? medium->lastResult.text.c_str() : ""));
    }
    if (r.ok()) break;
    // No wait follows the last attempt, so 3 retries add at most 450 ms.
    if (attempt < retryCount) WaitMilliseconds(kRetryWaitMs);
  }
  // This is 0 when the last attempt failed at its seek, even if an earlier one moved bytes.
  if (transferred != nullptr) *transferred = done;
  return r;
}

void AddPartWrittenNote(ResultRecord& r, const std::string& mediumNoun, std::uint64_t done, std::uint64_t total) {
  // A successful result stays untouched, so callers need not test it first.
  if (r.ok()) return;
  const unsigned long long d = done, t = total;
  const std::string note =
      done == 0 ? Format(" Writing stopped before the first of %llu bytes was complete: the %s may now hold part of "
                         "the new data.",
                         t, mediumNoun.c_str())
                : Format(" Writing stopped after %llu of %llu bytes: the %s now holds part of the new data.", d, t,
                         mediumNoun.c_str());
  r.text = FitResultText(r.text + note);
}

} // namespace qorv
