/*
 * Carries a COM port record through three states: 0 closed, 2 handle held but not ready, 1 ready
 * for use. OpenComPort moves it up with the line values that ChooseComLine takes from the
 * settings; CloseComPort moves it back and then opens the port briefly with a record of its own to
 * reset the line. The later functions translate between link port indexes and their medium,
 * sampler type and variant, and use that together with the device listings to find a device again
 * by its name code.
 */
#include "ports/com_port.h"

#include <cstdio>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "platform/comm.h"
#include "platform/files.h"
#include "platform/midi.h"
#include "ports/audio_device_caps.h"
#include "ports/link_timing.h"
#include "ports/midi_port.h"
#include "prefs/port_settings.h"
#include "prefs/run_environment.h"

namespace qorv {

namespace {

// The defaults give a frame of 8 data bits, no parity and 1 stop bit, so a purpose sets just what
// differs.
struct ComLineChoice {
  int baud = 0;
  plat::BYTE byteSize = 8;
  plat::BYTE parity = plat::NOPARITY;
  plat::BYTE stopBits = plat::ONESTOPBIT;
  int timeout = 0;
  int attempts = 0;
  int delay = 0;
  int emaxClock = 0;
};

int Setting(const PortSettings& s, int n) { return GetPortSetting(s, n); }
// A negative setting gives the fallback; 0 is a real value and stays.
int AtLeastZero(int value, int fallback) { return value < 0 ? fallback : value; }

ComLineChoice ChooseComLine(CallContext& ctx, int linkFamily, int purpose, const PortSettings& s) {
  ComLineChoice c;
  const bool posix = UsePosixBaudRates(ctx) == 1;
  c.delay = AtLeastZero(Setting(s, 22), 60);
  // An attempt count of 0 still gives one try, because the retry loops compare the count after
  // trying.
  c.attempts = AtLeastZero(Setting(s, 21), 60);
  switch (purpose) {
  case kComPurposeExternalClock:
    c.baud = posix ? Setting(s, 36) : Setting(s, 0);
    c.parity = plat::ODDPARITY;
    c.timeout = Setting(s, 5);
    c.emaxClock = linkFamily == kLinkFamilyEmax ? 1 : 0;
    break;
  case kComPurposeReset:
    c.baud = 0;
    c.timeout = 1;
    // Setting 23 also limits the tries in CloseComPort, but there a negative value falls back to
    // 10 instead of 60.
    c.attempts = AtLeastZero(Setting(s, 23), 60);
    break;
  // Covers MIDI speed, the test and any unknown purpose. The frame of 5 data bits, even parity and
  // 2 stop bits needs the POSIX rates, one of the two families and setting 20 at 1, all together;
  // otherwise the 8-bit default stays.
  default: {
    c.baud = posix ? Setting(s, 37) : Setting(s, 35);
    const bool fiveBit = (linkFamily == kLinkFamilyEmuII || linkFamily == kLinkFamilyDpx1) && Setting(s, 20) == 1;
    if (posix && fiveBit) {
      c.byteSize = 5;
      c.parity = plat::EVENPARITY;
      c.stopBits = plat::TWOSTOPBITS;
    }
    c.timeout = Setting(s, 17);
    break;
  }
  }
  return c;
}

// CloseHandle tried up to `attempts` times with the delay between.
bool CloseComHandle(plat::HANDLE handle, int attempts, int delay) {
  for (int attempt = 0;; ++attempt) {
    if (plat::CloseHandle(handle) != plat::FALSE) return true;
    // Gives up before waiting again, so the caller's GetLastError still tells why CloseHandle
    // failed. With 3 attempts there are two waits.
    if (attempt + 1 >= attempts) return false;
    WaitMilliseconds(static_cast<std::uint32_t>(delay));
  }
}

// Changes the record alone and makes no system call, so an error code read afterwards still
// belongs to the call that failed.
void MarkComClosed(PortRecord& record) {
  record.comHandle = 0;
  record.comState = 0;
  record.externalClock = 0;
  record.emaxExternalClock = 0;
}

struct LinkPortRow {
  int medium;
  SamplerType samplerType;
  int variant;
};
// The position in this table is the link port index. GetLinkPortIndex spells out the same mapping
// the other way round, so both must change together.
constexpr LinkPortRow kLinkPortRows[8] = {
    {0, kSamplerEmaxI, 0},  {0, kSamplerEmulatorII, 0}, {1, kSamplerEmaxI, 0}, {0, kSamplerEmaxII, 0},
    {1, kSamplerEmaxII, 0}, {1, kSamplerSp12, 0},       {2, kSamplerWav, 0},   {0, kSamplerEmulatorII, 1}};

} // namespace

ResultRecord OpenComPort(CallContext& ctx, int linkFamily, int purpose, const PortSettings& settings, PortRecord& record) {
  ResultRecord r = InitResultRecord();
  // A ready port is left as it is, whatever purpose is asked for; changing the purpose takes a
  // close first.
  if (record.comState == 1) return r;
  if (record.comState == 2) {
    // CloseComPort calls back into this function for the reset, but with a fresh record in state
    // 0, so the recursion ends there.
    r = CloseComPort(ctx, settings, record);
    if (r.code != 0) return r;
  }
  const ComLineChoice c = ChooseComLine(ctx, linkFamily, purpose, settings);
  const int port = settings.portNumber;
  const std::string device = Format("\\\\.\\COM%d", port);
  plat::HANDLE handle = plat::INVALID_HANDLE_VALUE;
  for (int attempt = 0;; ++attempt) {
    handle = plat::CreateFileA(device, plat::GENERIC_READ | plat::GENERIC_WRITE, 0, nullptr, plat::OPEN_EXISTING, 0, 0);
    if (handle != plat::INVALID_HANDLE_VALUE) break;
    if (attempt + 1 >= c.attempts) {
      MarkComClosed(record);
      SetResult(r, 978, 'E', Format("COM port %d can not be opened. Reasoncode is %u.", port, plat::GetLastError()));
      return r;
    }
    WaitMilliseconds(static_cast<std::uint32_t>(c.delay));
  }
  // From here on the handle is ours: a failed configuration keeps it in state 2.
  record.comHandle = handle;
  record.comState = 2;
  record.externalClock = 0;
  record.emaxExternalClock = 0;

  plat::DCB dcb{};
  // 28 is the size of the Win32 DCB, which must be set before the call. GetCommState fills in the
  // rest, so fields not assigned below keep the driver's values.
  dcb.DCBlength = 28;
  if (plat::GetCommState(handle, &dcb) == plat::FALSE) {
    SetResult(r, 1946, 'E',
              Format("Configuration of COM port %d can not be read. Reasoncode is %d.", port, static_cast<int>(plat::GetLastError())));
    return r;
  }
  dcb.BaudRate = static_cast<plat::DWORD>(c.baud);
  dcb.ByteSize = c.byteSize;
  dcb.Parity = c.parity;
  dcb.StopBits = c.stopBits;
  dcb.fBinary = 1;
  dcb.fParity = 1;
  // With all flow control off, the XON and XOFF characters pass as plain data and the other end
  // cannot hold back the transmission.
  dcb.fOutxCtsFlow = 0;
  dcb.fOutxDsrFlow = 0;
  dcb.fDsrSensitivity = 0;
  dcb.fTXContinueOnXoff = 0;
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fErrorChar = 0;
  dcb.fDtrControl = 0;
  dcb.fRtsControl = 0;
  if (plat::SetCommState(handle, &dcb) == plat::FALSE) {
    // The line values are printed doubled and with an offset, in hexadecimal: byte size 8 appears
    // as 2 * 8 + 0x41 = 51.
    SetResult(r, 980, 'E',
              Format("COM port %d can not be configured. ReasonCode is %u/%X/%X/%X/%X.", port, plat::GetLastError(),
                     static_cast<unsigned>(2 * c.baud + 0x1579F), static_cast<unsigned>(2 * c.parity + 0x17),
                     static_cast<unsigned>(2 * c.byteSize + 0x41), static_cast<unsigned>(2 * c.stopBits + 0x11)));
    return r;
  }
  if (plat::SetupComm(handle, 1024, 1024) == plat::FALSE) {
    SetResult(r, 981, 'E',
              Format("COM port %d can not be configured with cache of 1024 bytes. ReasonCode is %u.", port, plat::GetLastError()));
    return r;
  }
  plat::COMMTIMEOUTS timeouts;
  // One value serves all five time-outs. With 5, a read of 3 bytes may take 3 * 5 + 5 = 20 ms in
  // total; with 0, total time-outs are off and a read waits for its bytes.
  const plat::DWORD t = static_cast<plat::DWORD>(c.timeout < 0 ? 0 : c.timeout);
  timeouts.ReadIntervalTimeout = t;
  timeouts.ReadTotalTimeoutMultiplier = t;
  timeouts.ReadTotalTimeoutConstant = t;
  timeouts.WriteTotalTimeoutMultiplier = t;
  timeouts.WriteTotalTimeoutConstant = t;
  if (plat::SetCommTimeouts(handle, &timeouts) == plat::FALSE) {
    SetResult(r, 982, 'E', Format("COM port %d can not be configured. Reasoncode is %u/%d", port, plat::GetLastError(), c.timeout));
    return r;
  }
  // State 1 is set only after every configuration step has succeeded; after an earlier return the
  // next open closes the held handle first.
  record.comState = 1;
  record.externalClock = purpose == kComPurposeExternalClock ? 1 : 0;
  record.emaxExternalClock = c.emaxClock;
  return r;
}

ResultRecord CloseComPort(CallContext& ctx, const PortSettings& settings, PortRecord& record) {
  ResultRecord r = InitResultRecord();
  const int attempts = AtLeastZero(Setting(settings, 23), 10);
  const int delay = AtLeastZero(Setting(settings, 22), 60);
  if (record.comState == 0) return r;
  if (!CloseComHandle(record.comHandle, attempts, delay)) {
    // The record keeps its handle and state here, so the close can be tried again.
    SetResult(r, 1125, 'E',
              Format("COM port %d can not be closed. Reasoncode is %d.", settings.portNumber, static_cast<int>(plat::GetLastError())));
    return r;
  }
  MarkComClosed(record);
  // Opening the port once more at rate 0 leaves the line reset.
  PortRecord reset;
  // The separate record keeps the caller's record closed whatever the reset does. The family does
  // not matter, since ChooseComLine ignores it for this purpose.
  const ResultRecord opened = OpenComPort(ctx, -2, kComPurposeReset, settings, reset);
  if (reset.comState != 0 && !CloseComHandle(reset.comHandle, attempts, delay)) {
    const int error = static_cast<int>(plat::GetLastError());
    // A failed reset open is mentioned only when its handle cannot be closed either; on its own it
    // does not make the close fail.
    if (opened.code != 0)
      SetResult(r, kComPortNotClosedWithCause,
                Format(kComPortNotClosedWithCauseText, settings.portNumber, error,
                       static_cast<int>(opened.code), opened.text.c_str()));
    else
      SetResult(r, kComPortNotClosed, Format(kComPortNotClosedText, settings.portNumber, error, 0));
  }
  return r;
}

ResultRecord ListComPorts(CallContext&, int* count, std::vector<int>* numbers) {
  ResultRecord r = InitResultRecord();
  if (numbers) numbers->clear();
  std::vector<char> buffer;
  plat::DWORD size = 4096;
  plat::DWORD got = 0;
  for (;;) {
    buffer.assign(size, '\0');
    plat::SetLastError(0);
    got = plat::QueryDosDeviceA(nullptr, buffer.data(), size);
    // A result as long as the buffer is treated as cut off, like an explicit error. The last error
    // is cleared before the call because a successful call need not reset it.
    if (got != 0 && got != size && plat::GetLastError() != plat::ERROR_INSUFFICIENT_BUFFER) break;
    plat::SetLastError(0);
    size *= 2;
    // Sizes from 4096 up to 2097152 are tried; after that the count is -1, the number list stays
    // empty and the result is still a success.
    if (size >= 4194304) {
      if (count) *count = -1;
      return r;
    }
  }
  int found = 0;
  // The buffer holds names one after another, each ended by a zero, with an empty name at the end;
  // the step of size + 1 skips the terminator.
  for (std::size_t at = 0; at < got && buffer[at] != '\0';) {
    const std::string name(buffer.data() + at);
    at += name.size() + 1;
    int number = 0;
    char tail = 0;
    // The extra %c rejects names with a tail: COM3 converts one item, COM3x two. The digit check
    // rejects signs and blanks, which %d alone would accept.
    if (std::sscanf(name.c_str(), "COM%d%c", &number, &tail) == 1 && name.size() > 3 && name[3] >= '0' && name[3] <= '9') {
      ++found;
      if (numbers) numbers->push_back(number);
    }
  }
  if (count) *count = found;
  return r;
}

ResultRecord GetComPortName(CallContext& ctx, int portNumber, std::string* name, int* nameCode, int* exists) {
  ResultRecord r = InitResultRecord();
  const std::string text = Format("COM%d", portNumber);
  if (name) *name = text;
  if (nameCode) *nameCode = GetNameCode(ctx, text);
  if (exists != nullptr) {
    *exists = 0;
    // The first listing only counts, and the numbers are fetched when there are some. An
    // unreadable list gives -1 and leaves the port as not existing.
    int count = 0;
    const ResultRecord listed = ListComPorts(ctx, &count, nullptr);
    if (listed.code == 0 && count > 0) {
      std::vector<int> numbers;
      if (ListComPorts(ctx, &count, &numbers).code == 0)
        for (int n : numbers)
          if (n == portNumber) *exists = 1;
    }
  }
  return r;
}

ResultRecord GetLinkPortIndex(CallContext&, int medium, SamplerType samplerType, int variant, int* index) {
  ResultRecord r = InitResultRecord();
  int i = -1;
  if (samplerType == kSamplerEmaxI || samplerType == kSamplerEmaxII) {
    if (medium == 0) i = samplerType == kSamplerEmaxI ? 0 : 3;
    else if (medium == 1) i = samplerType == kSamplerEmaxI ? 2 : 4;
  } else if (samplerType == kSamplerEmulatorII && medium == 0) {
    // The variant matters for this type alone: 1 gives index 7, any other value index 1.
    i = variant == 1 ? 7 : 1;
  } else if (samplerType == kSamplerSp12 && medium == 1) {
    i = 5;
  } else if (samplerType == kSamplerWav && medium == 2) {
    i = 6;
  } else {
    SetResult(r, 1924, 'F',
              Format("The requested computer port does not exist. Reasoncode is %d-%d. QORV can not continue", samplerType.value(), medium));
  }
  if (index) *index = i;
  return r;
}

ResultRecord GetLinkPortKind(CallContext&, int index, LinkPortKind& kind) {
  ResultRecord r = InitResultRecord();
  LinkPortRow row{-1, kSamplerNone, -1};
  if (index >= 0 && index < 8) row = kLinkPortRows[index];
  else
    SetResult(r, 1923, 'F',
              Format("The requested computer port number is out of range. Reasoncode is %d. QORV can not continue", index));
  kind = {.medium = row.medium, .samplerType = row.samplerType, .variant = row.variant};
  return r;
}

int GetMidiDeviceCount(CallContext&, int direction) {
  return static_cast<int>(direction == 1 ? plat::midiOutGetNumDevs() : plat::midiInGetNumDevs());
}

ResultRecord FindDeviceByNameCode(CallContext& ctx, int index, int direction, int* deviceNumber, int nameCode, int* found) {
  ResultRecord r = InitResultRecord();
  if (found) *found = 0;
  // A negative index passes this check and is refused by GetLinkPortKind with code 1923.
  if (index >= 8) {
    SetResult(r, 1922, 'F',
              Format("The requested computer port number is out of range. Reasoncode is %d. QORV can not continue", index));
    return r;
  }
  LinkPortKind kind;
  r = GetLinkPortKind(ctx, index, kind);
  if (r.code != 0) return r;
  const int medium = kind.medium;
  // A COM port has no direction, so the caller's value is dropped.
  if (medium == kPortMediumRs422) direction = 0;
  PortSettings temporary;
  // The audio test reads and writes settings, so it works on this scratch entry and the stored
  // ones stay untouched.
  ResetPortDefaults(ctx, index, temporary);
  // Code 0 can match nothing: the search ends as a success with found at 0. Past this point
  // deviceNumber is read and must not be null.
  if (nameCode == 0) return r;

  // Asks one device for its name code; false on a failed query (r holds it).
  auto ask = [&](int number, int* code, int* available) {
    if (medium == kPortMediumRs422) {
      r = GetComPortName(ctx, number, nullptr, code, available);
    } else if (medium == kPortMediumMidi) {
      r = GetMidiDeviceName(ctx, number, direction, nullptr, code, available);
    } else {
      // The device number goes in through setting 10 + direction and the name code comes back in
      // 12 + direction, so direction 1 uses 11 and 13.
      SetPortSetting(temporary, 10 + direction, number);
      std::string name;
      r = TestAudioDeviceFormats(ctx, 0, 1, direction, &temporary, &name, available);
      *code = GetPortSetting(temporary, 12 + direction);
    }
    return r.code == 0;
  };
  int code = 0, available = 0;
  // The current number is tried first, so a device that has not moved keeps it even if another one
  // carries the same code. A failed query ends the search with its error.
  if (!ask(*deviceNumber, &code, &available)) return r;
  if (available == 1 && code == nameCode) {
    if (found) *found = 1;
    return r;
  }
  std::vector<int> candidates;
  if (medium == kPortMediumRs422) {
    int count = 0;
    // An unreadable list leaves no candidates, which ends as not found rather than as an error.
    if (ListComPorts(ctx, &count, &candidates).code != 0 || count < 0) candidates.clear();
  } else {
    const int count = medium == kPortMediumMidi ? GetMidiDeviceCount(ctx, direction) : GetAudioDeviceCount(ctx, direction);
    for (int i = 0; i < count; ++i) candidates.push_back(i);
  }
  // Candidates are asked in list order and the first match wins; without one, deviceNumber stays
  // unchanged.
  for (int number : candidates) {
    if (!ask(number, &code, &available)) return r;
    if (available == 1 && code == nameCode) {
      *deviceNumber = number;
      if (found) *found = 1;
      return r;
    }
  }
  return r;
}

} // namespace qorv
