// A bank that the user builds from WAV files: the construction settings of
// the target sampler and the internal bank built so far, with the editor's
// selection. The undo history joins it with the construction editor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/time.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr int kConstructionSettingCount = 20;
// Setting 10: the count that validation passes to the SP-12 limit check and
// the process hands to the conversion.
inline constexpr int kConstructionCountSetting = 10;

// 1800-01-.. : a time stamp of a construction that is not set.
inline constexpr plat::SystemTime kUnsetConstructionTime{1800, 1, 0, 0, 0, 0, 0, 0};

// The settings part of a construction record.
struct ConstructionFileHeader {
  std::int32_t id = 0;
  std::int32_t version = 1;
  std::array<std::int32_t, 3> writerVersion{3, 11, 5};
  std::array<plat::SystemTime, 4> times{kUnsetConstructionTime, kUnsetConstructionTime, kUnsetConstructionTime,
                                        kUnsetConstructionTime};
  std::string fileName; // the construction file the record was last saved to
  std::string filePath;
  std::int32_t targetSamplerType = 0;
  std::array<std::int32_t, kConstructionSettingCount> settings{0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                               0, 0, -1, -1, -1, -1, -1, -1, -1, -1};
};

inline constexpr int kConstructionKeyCount = 88;

struct ConstructionRecord {
  ConstructionFileHeader header;
  std::unique_ptr<InternalBank> bank; // the bank under construction; none at first
  std::int32_t selectedPreset = -1;
  std::array<std::int32_t, kConstructionKeyCount> selectedKeys{};
};

} // namespace qorv
