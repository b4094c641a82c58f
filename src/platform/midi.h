// MIDI devices with the Windows multimedia calls, without callbacks: the
// devices are ALSA's raw MIDI nodes (or [midi] entries, or a test's doubles)
// read as byte streams. No thread delivers input: midiInDeliver moves the
// System Exclusive bytes that arrived into the queued headers; the MIDI layer
// calls it while it waits, and so does Sleep. Bytes outside SysEx are
// dropped, as a device without a callback does.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/base.h"

namespace qorv::plat {

using MMRESULT = unsigned;
using HMIDIIN = std::intptr_t;
using HMIDIOUT = std::intptr_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT MIDIERR_UNPREPARED = 64;
inline constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

inline constexpr DWORD MHDR_DONE = 1;
inline constexpr DWORD MHDR_PREPARED = 2;
inline constexpr DWORD MHDR_INQUEUE = 4;

struct MIDIHDR {
  char* lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  std::uintptr_t dwUser = 0;
  DWORD dwFlags = 0;
};

struct MIDIINCAPSA {
  WORD wMid = 0;
  WORD wPid = 0;
  DWORD vDriverVersion = 0;
  char szPname[32] = {};
  DWORD dwSupport = 0;
};
struct MIDIOUTCAPSA {
  WORD wMid = 0;
  WORD wPid = 0;
  DWORD vDriverVersion = 0;
  char szPname[32] = {};
  WORD wTechnology = 0;
  WORD wVoices = 0;
  WORD wNotes = 0;
  WORD wChannelMask = 0;
  DWORD dwSupport = 0;
};

unsigned midiInGetNumDevs();
unsigned midiOutGetNumDevs();
MMRESULT midiInGetDevCapsA(unsigned device, MIDIINCAPSA* caps, unsigned size);
MMRESULT midiOutGetDevCapsA(unsigned device, MIDIOUTCAPSA* caps, unsigned size);
// The callback must be 0 and the flags 0 (CALLBACK_NULL).
MMRESULT midiInOpen(HMIDIIN* handle, unsigned device, std::uintptr_t callback, std::uintptr_t instance, DWORD flags);
MMRESULT midiOutOpen(HMIDIOUT* handle, unsigned device, std::uintptr_t callback, std::uintptr_t instance, DWORD flags);
MMRESULT midiInClose(HMIDIIN handle);
MMRESULT midiOutClose(HMIDIOUT handle);
MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR* header, unsigned size);
MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR* header, unsigned size);
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, unsigned size);
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, unsigned size);
MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR* header, unsigned size);
MMRESULT midiInStart(HMIDIIN handle);
MMRESULT midiInStop(HMIDIIN handle);
// Hands every queued header back done.
MMRESULT midiInReset(HMIDIIN handle);
MMRESULT midiOutReset(HMIDIOUT handle);
// Sends the bytes placed in the header (dwBytesRecorded when set, else the
// whole buffer): a short request does not drag its zero padding over the wire.
MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, unsigned size);

// Moves what arrived on every started MIDI IN device into its queued headers.
void midiInDeliver();

namespace testing {

// The far end of a MIDI IN/OUT device pair in a test: the bytes sent by the
// program reach Received; what Send queues arrives from the given time (ms
// of the monotonic clock).
class MidiPeer {
public:
  virtual ~MidiPeer() = default;
  virtual void Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs);
  void Send(const std::vector<std::uint8_t>& bytes, std::int64_t atMs);
  // The bytes ready by `nowMs`, taken from the queue.
  std::vector<std::uint8_t> TakeReady(std::int64_t nowMs);
  std::vector<std::uint8_t> sent; // all the program sent
  // Errors the next calls answer with (0: none).
  MMRESULT inOpenError = 0, outOpenError = 0, inCloseError = 0, outCloseError = 0, prepareError = 0,
           unprepareError = 0, addBufferError = 0, longMsgError = 0, startError = 0, stopError = 0;

private:
  std::deque<std::pair<std::int64_t, std::uint8_t>> queue_;
};

struct MidiTestDevice {
  std::string name;
  std::shared_ptr<MidiPeer> peer; // or the descriptors below
  int readFd = -1;                // MIDI IN reads from it
  int writeFd = -1;               // MIDI OUT writes to it
};
// Replaces the devices: device i is MIDI IN i and MIDI OUT i.
void SetMidiDevices(std::vector<MidiTestDevice> devices);
void ResetMidiDevices();

} // namespace testing

} // namespace qorv::plat
