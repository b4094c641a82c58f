// HFE images held in memory: a medium over bytes in memory, and whole-image
// decoding and encoding through the medium handle's HFE path (the code every
// reader and writer of an image file runs), for tests, fuzzing and
// measurements without temporary files.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "media/medium.h"
#include "platform/base.h"

namespace qorv {

// Opens bytes in memory as the file behind a medium handle of the image type
// and variant (-1: not known). Reads, seeks and sizes act on the bytes; the
// read-only form refuses writes with 5. The writable form grows the vector
// and acts as a file opened for writing: an update of an existing image when
// the vector holds bytes, a newly created file when it is empty. The bytes
// must outlive the handle; CloseMedium closes it.
plat::HANDLE OpenMemoryMedium(CallContext& ctx, std::span<const std::uint8_t> bytes, ImageType imageType,
                              std::int32_t variant, MediumHandle* handle);
plat::HANDLE OpenMemoryMedium(CallContext& ctx, std::vector<std::uint8_t>* bytes, ImageType imageType,
                              std::int32_t variant, MediumHandle* handle);

// Decodes an HFE image file held in memory into its sector data, by the calls
// a reader of an image file makes: the size, then one read of all of it. A
// failure returns the medium handle's record (the data then empty). The
// decode status of the read (0, or 200 + the outcome of the last data problem
// met) goes to `decodeStatus` when given.
ResultRecord DecodeHfeImageBytes(CallContext& ctx, ImageType imageType, std::span<const std::uint8_t> file,
                                 std::vector<std::uint8_t>* data, std::int32_t* decodeStatus = nullptr);

// Encodes sector data into a new HFE image file in memory by one write, as
// for a newly created file of the image type and variant (-1: the type's
// default).
ResultRecord EncodeHfeImageBytes(CallContext& ctx, ImageType imageType, std::int32_t variant,
                                 std::span<const std::uint8_t> data, std::vector<std::uint8_t>* file);

} // namespace qorv
