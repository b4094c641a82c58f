// A bank of a family holding one ramp, made as the program makes it: a bank
// under construction converted into a file of the family's folder.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/extensions.h"
#include "catalogue/memory_options.h"
#include "internal/bank_builder.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "process/generate_convert.h"

namespace qorv::apptest {

// The ramp every source bank of the conversion walk holds.
constexpr int kRampPoints = 3000;
constexpr int kRampRate = 27778;

inline std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

// The bank as `base` in the folder of the image type (by default the
// family's bank file type).
inline void MakeRampBank(CallContext& ctx, plat::testing::TempDrive& drive, SamplerType family, const std::string& base,
                         ImageType imageType = kImageTypeNone) {
  std::string data;
  for (int i = 0; i < kRampPoints; ++i)
    data += Le(static_cast<std::uint16_t>(static_cast<std::int16_t>(i < 1800 ? -9000 + i * 14 : 16200 - (i - 1800) * 20)), 2);
  ASSERT_TRUE(drive.WriteHostFile("Wav/RAMP.WAV", "RIFF" + Le(36 + static_cast<std::uint32_t>(data.size()), 4) +
                                                      "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(kRampRate, 4) +
                                                      Le(kRampRate * 2, 4) + Le(2, 2) + Le(16, 2) + "data" +
                                                      Le(static_cast<std::uint32_t>(data.size()), 4) + data));
  testing::BankBuilder b(ctx);
  // One bank name for all: targets named after it must not replace the
  // file an earlier conversion made.
  b.bank.name = "RAMP";
  b.bank.sourceName = base;
  b.Sample(0, 1, kRampPoints, kRampRate, drive.Win("Wav\\RAMP.WAV")).name = "RAMP";
  b.Voice(0, 0);
  // Four keys play the ramp, an area even the Emulator I's fixed splits have.
  InternalPreset& p = b.Preset(0, {{0, -1}, {-1, -1}});
  p.name = base;
  p.keyMap.fill(1);
  for (std::size_t k = 15; k <= 18; ++k) p.keyMap[k] = 0;
  p.voicegroups[0].priSlot[1] = 17;
  if (imageType == kImageTypeNone) imageType = GetSamplerBankImageType(ctx, family);
  std::string extension;
  ASSERT_TRUE(GetFileExtensionsOfVariant(ctx, imageType, 0, 0, extension).ok());
  ConversionRequest request;
  FileNameRecord targetFile;
  request.targetName = &targetFile;
  LocationRecord item;
  InitLocation(ctx, &item);
  request.sourceInternalBank = &b.bank;
  request.itemLocation = &item;
  request.conversionKind = 1;
  request.lastKind = 1;
  targetFile.baseName = base;
  targetFile.folder = GetTypeFolder(ctx, imageType);
  targetFile.extension = extension;
  targetFile.location.imageType = imageType;
  request.settings.sourceSamplerType = kSamplerConstruction;
  request.settings.targetSamplerType = family;
  request.settings.targetImageType = imageType;
  request.settings.memoryVariant = GetDefaultSamplerSubtype(ctx, family, imageType);
  // The ramp keeps its rate and so its points: a family that lowers a
  // sample's rate to its upper limit would otherwise take no limit as 0 Hz.
  request.settings.upperRate = kRampRate;
  const ResultRecord r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << base << ": " << r.text;
}

} // namespace qorv::apptest
