// COM ports with the Windows communication calls: "\\.\COMn" opens the tty of
// the [com] entry COMn (raw, no flow control); a test can put a byte peer in
// the place of a port. Reads and writes keep the COMMTIMEOUTS limits.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_open.h"
#include "platform/shares.h"

namespace qorv::plat {

// The opener of "\\.\COMn" that CreateFileA hands COM names to:
// 2 unmapped, 21 when the device is missing or no tty, 5 when the port is
// open already.
HANDLE OpenComDevice(const DeviceOpenRequest& request);

inline constexpr DWORD ERROR_SEM_TIMEOUT = 121;
inline constexpr DWORD ERROR_TIMEOUT = 1460;

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE TWOSTOPBITS = 2;

// The members the link sets; flags are plain words instead of bit fields.
struct DCB {
  DWORD DCBlength = 0;
  DWORD BaudRate = 0;
  DWORD fBinary = 0;
  DWORD fParity = 0;
  DWORD fOutxCtsFlow = 0;
  DWORD fOutxDsrFlow = 0;
  DWORD fDtrControl = 0;
  DWORD fDsrSensitivity = 0;
  DWORD fTXContinueOnXoff = 0;
  DWORD fOutX = 0;
  DWORD fInX = 0;
  DWORD fErrorChar = 0;
  DWORD fNull = 0;
  DWORD fRtsControl = 0;
  DWORD fAbortOnError = 0;
  BYTE ByteSize = 8;
  BYTE Parity = NOPARITY;
  BYTE StopBits = ONESTOPBIT;
};

struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout = 0;
  DWORD ReadTotalTimeoutMultiplier = 0;
  DWORD ReadTotalTimeoutConstant = 0;
  DWORD WriteTotalTimeoutMultiplier = 0;
  DWORD WriteTotalTimeoutConstant = 0;
};

// FALSE with 6 for a handle that is no COM port; SetCommState FALSE with 87
// for a rate or format the line cannot take.
BOOL GetCommState(HANDLE file, DCB* dcb);
BOOL SetCommState(HANDLE file, const DCB* dcb);
BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue);
BOOL SetCommTimeouts(HANDLE file, const COMMTIMEOUTS* timeouts);
// With a null name: the zero-terminated device names ("COMn" of every [com]
// entry whose device exists, and of every test peer), ended by a second zero;
// the count of characters written, or 0 with 122 when they do not fit.
DWORD QueryDosDeviceA(const char* deviceName, char* targetPath, DWORD size);

namespace testing {

// The far end of a COM port in a test: the bytes the program writes reach
// Received with the time (ms of the monotonic clock); what it queues with
// Send is read by the program from the time given. A read that finds nothing
// ready sleeps (on the fake clock: moves it) to the next byte or the limit.
class ComPeer {
public:
  virtual ~ComPeer() = default;
  virtual void Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs);
  void Send(const std::vector<std::uint8_t>& bytes, std::int64_t atMs);
  void SendByteAt(std::uint8_t byte, std::int64_t atMs);
  // The next byte ready by `nowMs`; its time when `readyAt` is given.
  bool Peek(std::int64_t* readyAt) const;
  std::uint8_t Take();
  std::size_t Pending() const { return queue_.size(); }
  // What the program wrote, and the line formats it set.
  std::vector<std::uint8_t> written;
  std::vector<DCB> formats;
  // The next writes fail with this error (0: they succeed).
  std::vector<DWORD> writeErrors;
  // GetCommState, SetCommState, SetupComm, SetCommTimeouts fail with these (0 none).
  DWORD getStateError = 0, setStateError = 0, setupError = 0, timeoutsError = 0;

private:
  std::deque<std::pair<std::int64_t, std::uint8_t>> queue_;
};

// Puts a peer in the place of COMn (nullptr removes it).
void SetComPeer(int comNumber, std::shared_ptr<ComPeer> peer);
// Calls of the COM layer since the last reset (opens, state and close calls).
int CountComCalls();
// The names QueryDosDeviceA lists in addition (to fill a large list).
void SetExtraDosDevices(std::vector<std::string> names);
void ResetComPorts();

} // namespace testing

} // namespace qorv::plat
