// What the null wave devices did, per open: the format, every block with its
// timing, the controls and the PCM that was heard (cut at reset or close).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave_types.h"

namespace qorv::plat::testing {

struct CapturedWaveBlock {
  DWORD bytes = 0;
  std::int64_t writtenMs = 0;
  std::int64_t startMs = -1; // -1 not begun
  std::int64_t endMs = -1;   // -1 not finished (or cut by a reset)
};

struct CapturedWaveOpen {
  unsigned device = 0;
  WAVEFORMATEX format;
  std::int64_t openMs = 0;
  std::vector<CapturedWaveBlock> blocks;
  std::vector<std::int64_t> pauseMs;
  std::vector<std::int64_t> restartMs;
  std::vector<std::int64_t> resetMs;
  std::vector<DWORD> volumes; // each volume written
  std::int64_t closeMs = -1;
  std::vector<std::uint8_t> heard;
};

// Every open of a null device since the last reset, oldest first.
const std::vector<CapturedWaveOpen>& CapturedWaveOpens();
// The null devices' side: where they record.
std::vector<CapturedWaveOpen>& MutableWaveCaptures();
// Forgets the captures (ResetWaveDevices in platform/wave_out also forgets
// the devices).
void ResetWaveCapture();

} // namespace qorv::plat::testing
