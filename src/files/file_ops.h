// Writing a byte range of a buffer into a file, image or disk, and deleting
// a file, with the system's usual failure reports.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "files/host_files.h"
#include "base/result_record.h"
#include "media/address_scheme.h"
#include "media/disk_access.h"
#include "media/medium.h"
#include "platform/safe_replace.h"
#include "records/location.h"

namespace qorv {

// Deletes a file (a relative path is completed with the program folder).
// 617 'E' when the path has no file name or the file cannot be deleted.
ResultRecord DeleteFileChecked(CallContext& ctx, std::string_view path);

// Deletes the file behind a location: disks (113) and partitions (2238) are
// never deleted; a failed deletion is 114 with DeleteFileChecked's message.
ResultRecord DeleteLocationFile(CallContext& ctx, const LocationRecord& location);

// Puts `bytes` in place of the file `target` through plat::SafeReplaceFile,
// worded by `failureText` as there. A file in the Temp folder is the run's
// own scratch file instead: made new in place and noted in the run's journal
// (so that a run killed before it deletes the file leaves nothing there that
// the next start does not remove), and deleted again on a failure.
ResultRecord WriteWholeFile(CallContext& ctx, const std::string& target, std::span<const std::uint8_t> bytes,
                            const plat::ReplaceFailureText& failureText = nullptr);

// Writes bytes first..last (inclusive) of the target from the start of the
// buffer, through the medium handle (image type -2 for a plain file; a scheme
// names a partition). A write from offset 0 with keep 0 makes the file anew:
// for a plain file or an HFE image (its tracks encoded first) it is written
// under a temporary name beside it and then put in place of the old one, so
// that a failure leaves the old file as it was. Any other write opens the existing target and overwrites the range
// in place (a target that does not exist fails at opening: 614). Failures:
// 614 opening, 615 positioning, 616 writing, 2104 closing, all 'E'.
ResultRecord WriteBufferToFile(CallContext& ctx, ImageType imageType, std::string_view path,
                               const AddressScheme* scheme, std::uint64_t first, std::uint64_t last,
                               int keep, std::span<const std::uint8_t> buffer);
// The same through a bank-reading context: the location of its index data is
// the target; when its indexLoaded is 1 its open medium is written (nothing
// is opened or closed) and its medium state kept for the next call.
// Without a context, as above.
ResultRecord WriteBufferToFileOrContext(CallContext& ctx, ImageType imageType, std::string_view path,
                                        const AddressScheme* scheme, BankReadingContext* context,
                                        std::uint64_t first, std::uint64_t last, int keep,
                                        std::span<const std::uint8_t> buffer);

// A plain file that WriteBufferToFile would make anew at a path, for a writer
// that puts it in place through a replacement of its own and reports as
// WriteBufferToFile does: the full path and the words of its messages.
struct NewFileReport {
  std::string fullPath;
  std::string noun;
  std::string name;
  MediumHandle medium;
};
NewFileReport DescribeNewFile(CallContext& ctx, ImageType imageType, std::string_view path);
// WriteBufferToFile's check before it replaces a file: one standing there
// that can not be opened for writing is refused as a direct write would be
// (614).
ResultRecord CheckNewFileTarget(CallContext& ctx, const NewFileReport& file);
// WriteBufferToFile's report of a failed step of the replacement: 614
// opening, 616 writing (also a failed flush or rename), 2104 closing, and the
// replacement's own words for a clean-up that failed.
ResultRecord DescribeNewFileFailure(const NewFileReport& file, plat::ReplaceStep step, plat::DWORD error,
                                    const std::string& temporary);

// Writes a range of a bank's data into the file or disk of a location; with
// area "S" the offsets count from the sample data (28672 bytes in). A range
// from offset 0 makes the file anew. Failures: 610, 611, 612, 2099 'E'.
ResultRecord WriteDataToLocation(CallContext& ctx, const LocationRecord& location, std::uint64_t first,
                                 std::uint64_t last, std::span<const std::uint8_t> buffer,
                                 std::string_view area);

// The temporary file of a bank's data, "<Temp>name_t<number>_.tmp", named
// after the bank's name. A range from offset 0 makes it anew. `out` (may be
// null) receives a location of the file. Failures: 118, 119, 120, 2102 'E'.
ResultRecord WriteTemporaryBankFile(CallContext& ctx, std::string_view bankName, int number,
                                    std::uint64_t first, std::uint64_t last,
                                    std::span<const std::uint8_t> buffer, LocationRecord* out);
// Deletes it: 124 with DeleteFileChecked's message.
ResultRecord DeleteTemporaryBankFile(CallContext& ctx, std::string_view bankName, int number);

} // namespace qorv
