// The ALSA side of the wave output: 16-bit interleaved PCMs opened without
// blocking, fed by the wave layer's pump. Only platform/wave_out uses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave_types.h"

namespace qorv::plat::alsa {

struct AlsaPcm;

// What a PCM plays at 16 bits: the declared WAVE_FORMAT_ flags and the
// channels (1 or 2). MMSYSERR_NODRIVER when the PCM cannot be opened.
MMRESULT ProbeAlsaCaps(const std::string& pcmName, DWORD& formats, WORD& channels);

// Opens the PCM for the format at its exact rate (WAVERR_BADFORMAT when it
// plays another), with about half a second of buffer; query only tests.
MMRESULT OpenAlsaPcm(const std::string& pcmName, const WAVEFORMATEX& format, bool queryOnly, AlsaPcm** pcm);
void CloseAlsaPcm(AlsaPcm* pcm);

// Frames taken from `frames` (0 when the PCM is full), -1 on a failure it
// could not recover from.
std::int64_t WriteAlsaFrames(AlsaPcm* pcm, const std::uint8_t* frames, std::int64_t count);
// Frames heard so far: written minus ALSA's delay.
std::int64_t PlayedAlsaFrames(AlsaPcm* pcm);
// Starts a PCM that holds less than its start threshold.
void StartAlsaPcm(AlsaPcm* pcm);
void PauseAlsaPcm(AlsaPcm* pcm, bool pause);
// Drops what is buffered; the PCM is ready for new frames.
void DropAlsaPcm(AlsaPcm* pcm);

// ALSA's own messages, newest last (at most 50), routed here instead of the
// screen's stderr.
const std::vector<std::string>& AlsaMessages();
void ClearAlsaMessages();

} // namespace qorv::plat::alsa
