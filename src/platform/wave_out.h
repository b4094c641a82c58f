// Wave output with the Windows multimedia calls, without callbacks and
// without a thread: a device is fed and its headers are marked done inside
// the calls below and inside Sleep. Devices come from [wave] of qorv.cfg and
// QORV_WAVE: out<n> = null (plays on the platform clock, testing/wave_capture
// keeps what it heard) or alsa:PCM (platform/wave_alsa, libasound); in<n>
// are input devices (names only). wav=PATH keeps what each open heard.
#pragma once

#include <cstdint>

#include "platform/base.h"
#include "platform/wave_types.h"

namespace qorv::plat {

unsigned waveOutGetNumDevs();
unsigned waveInGetNumDevs();
MMRESULT waveOutGetDevCapsA(unsigned device, WAVEOUTCAPSA* caps, unsigned size);
MMRESULT waveInGetDevCapsA(unsigned device, WAVEINCAPSA* caps, unsigned size);
// The callback must be 0 (CALLBACK_NULL); WAVE_FORMAT_QUERY only asks
// whether the format would open (handle may then be null).
MMRESULT waveOutOpen(HWAVEOUT* handle, unsigned device, const WAVEFORMATEX* format, std::uintptr_t callback,
                     std::uintptr_t instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT handle, WAVEHDR* header, unsigned size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, WAVEHDR* header, unsigned size);
MMRESULT waveOutWrite(HWAVEOUT handle, WAVEHDR* header, unsigned size);
MMRESULT waveOutPause(HWAVEOUT handle);
MMRESULT waveOutRestart(HWAVEOUT handle);
// Stops the play and marks every queued block done.
MMRESULT waveOutReset(HWAVEOUT handle);
// Refused with WAVERR_STILLPLAYING while blocks are queued.
MMRESULT waveOutClose(HWAVEOUT handle);
// Left in the low 16 bits, right in the high 16 bits.
MMRESULT waveOutGetVolume(HWAVEOUT handle, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT handle, DWORD volume);

// Feeds every open device and marks what has played; Sleep calls it.
void waveOutPump();

namespace testing {
// While stalled the null devices finish no block (their play stands).
void StallWaveOut(bool stalled);
// Forgets every open device and every capture.
void ResetWaveDevices();
} // namespace testing

} // namespace qorv::plat
