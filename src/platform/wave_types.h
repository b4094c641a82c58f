// The records, numbers and errors of the Windows wave output calls.
#pragma once

#include <cstdint>

#include "platform/base.h"
#include "platform/midi.h" // MMRESULT and the MMSYSERR numbers

namespace qorv::plat {

using HWAVEOUT = std::intptr_t;

inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr DWORD WHDR_DONE = 1;
inline constexpr DWORD WHDR_PREPARED = 2;
inline constexpr DWORD WHDR_INQUEUE = 16;

inline constexpr DWORD CALLBACK_NULL = 0;
inline constexpr DWORD WAVE_FORMAT_QUERY = 1;
inline constexpr WORD WAVE_FORMAT_PCM = 1;

inline constexpr DWORD WAVECAPS_VOLUME = 4;
inline constexpr DWORD WAVECAPS_LRVOLUME = 8;

// Declared 16-bit format flags (mono, stereo) per rate.
inline constexpr DWORD WAVE_FORMAT_1M16 = 0x4;
inline constexpr DWORD WAVE_FORMAT_1S16 = 0x8;
inline constexpr DWORD WAVE_FORMAT_2M16 = 0x40;
inline constexpr DWORD WAVE_FORMAT_2S16 = 0x80;
inline constexpr DWORD WAVE_FORMAT_4M16 = 0x400;
inline constexpr DWORD WAVE_FORMAT_4S16 = 0x800;
inline constexpr DWORD WAVE_FORMAT_48M16 = 0x4000;
inline constexpr DWORD WAVE_FORMAT_48S16 = 0x8000;
inline constexpr DWORD WAVE_FORMAT_96M16 = 0x40000;
inline constexpr DWORD WAVE_FORMAT_96S16 = 0x80000;

// Rates a backend plays; anything else is refused with WAVERR_BADFORMAT.
inline constexpr DWORD kWaveMinRate = 1000;
inline constexpr DWORD kWaveMaxRate = 192000;

struct WAVEFORMATEX {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
};

struct WAVEHDR {
  char* lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  std::uintptr_t dwUser = 0;
  DWORD dwFlags = 0;
  DWORD dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  std::uintptr_t reserved = 0;
};

struct WAVEOUTCAPSA {
  WORD wMid = 0;
  WORD wPid = 0;
  DWORD vDriverVersion = 0;
  char szPname[32] = {};
  DWORD dwFormats = 0;
  WORD wChannels = 0;
  WORD wReserved1 = 0;
  DWORD dwSupport = 0;
};

struct WAVEINCAPSA {
  WORD wMid = 0;
  WORD wPid = 0;
  DWORD vDriverVersion = 0;
  char szPname[32] = {};
  DWORD dwFormats = 0;
  WORD wChannels = 0;
  WORD wReserved1 = 0;
};

} // namespace qorv::plat
