// What the non-file list builders of the overviews are asked for.
#pragma once

#include <string>

#include "catalogue/sampler_types.h"

namespace qorv {

// The non-file list builders: the screen, its depth, mode, qualifier,
// purpose prefix, invalid-file warnings, folder, re-sort flag, sort key,
// direction, special lines and progress values.
struct OverviewBuilderArgs {
  int mode = 0;
  ImageType imageType{};
  SamplerType samplerType = kSamplerNone;
  std::string qualifier;
  std::string purposePrefix;
  int invalidFileWarnings = 0;
  std::string folder;
  int resortOnly = 0;
  int sortKey = -1;
  int direction = 0;
  int specialLines = 0;
  int progressSpan = 0;
  int progressShown = 0;
  int progressLevel = 0;
  int progressStart = 0;
  int details = 1; // 1: the WAV overview's six columns, 0 date, time and size
};

} // namespace qorv
