// Writing a byte range of a buffer into a file, image or disk, and deleting
// a file, with the system's usual failure reports.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/call_context.h"
#include "files/host_files.h"
#include "base/result_record.h"
#include "media/address_scheme.h"

namespace qorv {

// Deletes a file (a relative path is completed with the program folder).
// 617 'E' when the path has no file name or the file cannot be deleted.
ResultRecord DeleteFileChecked(CallContext& ctx, std::string_view path);

// Writes bytes first..last (inclusive) of the target from the start of the
// buffer, through the medium handle (image type -2 for a plain file; a scheme
// names a partition). A write from offset 0 with keep 0 makes the file anew:
// for a plain file it is written under a temporary name beside it and then
// put in place of the old one, so that a failure leaves the old file as it
// was. Any other write opens the existing target and overwrites the range
// in place (a target that does not exist fails at opening: 614). Failures:
// 614 opening, 615 positioning, 616 writing, 2104 closing, all 'E'.
ResultRecord WriteBufferToFile(CallContext& ctx, int imageType, std::string_view path,
                               const AddressScheme* scheme, std::uint64_t first, std::uint64_t last,
                               int keep, std::span<const std::uint8_t> buffer);
// The same through an open bank-reading context, or, without one, as above.
ResultRecord WriteBufferToFileOrContext(CallContext& ctx, int imageType, std::string_view path,
                                        const AddressScheme* scheme, BankReadingContext* context,
                                        std::uint64_t first, std::uint64_t last, int keep,
                                        std::span<const std::uint8_t> buffer);

} // namespace qorv
