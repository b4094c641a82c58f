// The description file that a hard-disk emulator reads beside an Emulator II
// hard-disk image: one "[DSK]" section of key=value lines. It is only
// written, never read back.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

// One drive description of the emulator.
struct DremFormat {
  std::int32_t number = 0;       // built-in description, -1 made from a configuration
  std::int32_t sectionFlag = 0;  // 0: the section line is "[DSK]"
  std::string name = "20Mb 612 + 1 TR";
  std::int32_t encoding = 0;     // 0 MFM, 1 RLL
  std::int32_t rpm = 3600;
  std::int32_t firstSectorId = 0;
  std::int32_t tracks = 613;     // cylinders of the image
  std::int32_t sides = 4;        // heads
  std::int32_t sectors = 18;
  std::int32_t sectorSize = 512;
  std::int32_t interleave = 2;
  std::int32_t stepSignalHold = 10;
  std::int32_t rwcSignal = 1;
  std::int32_t controllerFormat = 0; // 0 ACB4000
  std::int32_t noBitrate = -1;   // 0: the text carries a bit-rate line
};

void InitDremFormat(DremFormat* format);

// The description text of a configuration. *matched 1 when one of the
// built-in descriptions fits its geometry. Outs may be null.
ResultRecord BuildDremConfigText(CallContext& ctx, PhysicalConfiguration configuration, int* matched,
                                 DremFormat* chosen, std::string* text, std::size_t* length);

// Writes the description file; a failed write leaves no file behind.
// *matched as above (may be null).
ResultRecord WriteDremConfigFile(CallContext& ctx, PhysicalConfiguration configuration, LocationRecord dremFile,
                                 int* matched);

} // namespace qorv
