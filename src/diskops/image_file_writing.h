// Writing whole areas of fixed-size images (floppies in a drive, floppy and
// HxC images, EMX and bank files, operating-system files) and creating such
// files in their empty state.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium_handle.h"
#include "platform/base.h"
#include "records/location.h"

namespace qorv {

// Write modes of WriteImageFile.
inline constexpr int kWriteImageOs = 1;
inline constexpr int kWriteImageBank = 2;
inline constexpr int kWriteImageWhole = 3;
inline constexpr int kWriteImageParameters = 4; // Emax image types only

// Creates or overwrites target.fullPath in the empty state of its image type.
// `room` (may be null) holds the empty image on its way; a caller that makes
// many keeps one, so that a fresh buffer of the image's size is not made for
// every file.
ResultRecord InitImageFile(CallContext& ctx, LocationRecord target, std::vector<std::uint8_t>* room = nullptr);

// What WriteImageFile writes, where, and from which bytes.
struct ImageFileWriteRequest {
  int writeMode = 0;
  int imageLaidSource = 0;
  int forceEiiFileSystem = 0;
  int useOpenMedium = 0;
  LocationRecord target{};
  std::uint32_t dataLimit = 0;
  int akaiDensity = 0;
  int applyLimit = 0;
  plat::HANDLE openHandle{};
  std::span<const std::uint8_t> source{};
  int progressShare = 0;
  int progressOn = 0;
  int progressLevel = 0;
  int progressStep = 0;
  int progressRedraw = 0;
  std::vector<std::uint8_t>* initRoom = nullptr; // for InitImageFile, may be null
};

// Writes the areas that writeMode selects from `source` (laid out like the
// image when imageLaidSource is 1, else the areas packed one after the
// other). With useOpenMedium 1 the caller's open medium is used and handed
// back in *medium; the caller closes it. dataLimit 0 means none.
ResultRecord WriteImageFile(CallContext& ctx, const ImageFileWriteRequest& req, MediumHandle* medium);

} // namespace qorv
