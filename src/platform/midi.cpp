#include "platform/midi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include "platform/config.h"
#include "platform/time.h"

namespace qorv::plat {

namespace {

struct MidiDeviceInfo {
  std::string name;
  std::string path;
  std::shared_ptr<testing::MidiPeer> peer;
  int readFd = -1;
  int writeFd = -1;
};

struct MidiDeviceLists {
  std::vector<MidiDeviceInfo> in;
  std::vector<MidiDeviceInfo> out;
};

bool gTestDevices = false;
MidiDeviceLists gTestLists;

std::int64_t MidiNowMs() { return Clock().MonotonicTicks() / 10000; }

std::string CardMidiName(int card, int device) {
  std::ifstream f("/proc/asound/card" + std::to_string(card) + "/midi" + std::to_string(device));
  std::string line;
  if (f && std::getline(f, line) && !line.empty()) return line;
  return "MIDI " + std::to_string(card) + "-" + std::to_string(device);
}

// The devices of the configuration, else the raw MIDI nodes present.
MidiDeviceLists ScanMidiDevices() {
  MidiDeviceLists lists;
  const Configuration& cfg = GetConfiguration();
  if (!cfg.midiPorts.empty()) {
    std::vector<const PortMapping*> ports;
    for (const PortMapping& port : cfg.midiPorts) ports.push_back(&port);
    std::sort(ports.begin(), ports.end(), [](auto* a, auto* b) { return a->number < b->number; });
    for (const PortMapping* port : ports) {
      struct stat st{};
      if (port->device == "null" || ::stat(port->device.c_str(), &st) != 0) continue;
      MidiDeviceInfo info;
      info.path = port->device;
      const ConfigOption* name = port->FindOption("name");
      info.name = name != nullptr ? name->value : port->key;
      (port->input ? lists.in : lists.out).push_back(info);
    }
    return lists;
  }
  DIR* dir = ::opendir("/dev/snd");
  if (dir == nullptr) return lists;
  std::vector<std::pair<std::pair<int, int>, std::string>> nodes;
  while (dirent* e = ::readdir(dir)) {
    int card = 0, device = 0;
    char tail = 0;
    if (std::sscanf(e->d_name, "midiC%dD%d%c", &card, &device, &tail) == 2)
      nodes.push_back({{card, device}, std::string("/dev/snd/") + e->d_name});
  }
  ::closedir(dir);
  std::sort(nodes.begin(), nodes.end());
  for (const auto& [id, path] : nodes) {
    MidiDeviceInfo info;
    info.path = path;
    info.name = CardMidiName(id.first, id.second);
    lists.in.push_back(info);
    lists.out.push_back(info);
  }
  return lists;
}

// The device lists in use: a test's own without a copy (the link polls look
// them up many times a second), else the ones found now, kept in `scan`.
const MidiDeviceLists& FindMidiDevices(MidiDeviceLists& scan) {
  if (gTestDevices) return gTestLists;
  scan = ScanMidiDevices();
  return scan;
}

struct MidiPortState {
  bool input = false;
  unsigned device = 0;
  MidiDeviceInfo info;
  int fd = -1;
  bool ownFd = false;
  bool started = false;
  bool inSysex = false;
  std::deque<MIDIHDR*> queue;
};

std::map<std::intptr_t, MidiPortState>& OpenPorts() {
  static std::map<std::intptr_t, MidiPortState> ports;
  return ports;
}
std::intptr_t gNextMidiHandle = 0x4D00;

MidiPortState* FindPort(std::intptr_t handle, bool input) {
  auto it = OpenPorts().find(handle);
  if (it == OpenPorts().end() || it->second.input != input) return nullptr;
  return &it->second;
}

MMRESULT OpenPort(std::intptr_t* handle, unsigned device, std::uintptr_t callback, DWORD flags, bool input) {
  if (handle == nullptr || callback != 0 || flags != 0) return MMSYSERR_INVALPARAM;
  MidiDeviceLists scan;
  const MidiDeviceLists& lists = FindMidiDevices(scan);
  const std::vector<MidiDeviceInfo>& list = input ? lists.in : lists.out;
  if (device >= list.size()) return MMSYSERR_BADDEVICEID;
  for (const auto& [h, port] : OpenPorts())
    if (port.input == input && port.device == device) return MMSYSERR_ALLOCATED;
  MidiPortState state;
  state.input = input;
  state.device = device;
  state.info = list[device];
  if (state.info.peer) {
    const MMRESULT e = input ? state.info.peer->inOpenError : state.info.peer->outOpenError;
    if (e != 0) return e;
  } else if (!state.info.path.empty()) {
    const int fd = ::open(state.info.path.c_str(), (input ? O_RDONLY : O_WRONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_ERROR;
    if (::isatty(fd)) {
      // A serial MIDI interface carries the bytes as they are.
      termios t{};
      if (::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        (void)::tcsetattr(fd, TCSANOW, &t); // a line that keeps its mode still carries bytes
      }
    }
    state.fd = fd;
    state.ownFd = true;
  } else {
    state.fd = input ? state.info.readFd : state.info.writeFd;
  }
  // Input that arrives while the program sleeps reaches the headers at once.
  SetInputDeliveryHook(&midiInDeliver);
  *handle = ++gNextMidiHandle;
  OpenPorts()[*handle] = std::move(state);
  return MMSYSERR_NOERROR;
}

MMRESULT ClosePort(std::intptr_t handle, bool input) {
  MidiPortState* port = FindPort(handle, input);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (port->info.peer) {
    const MMRESULT e = input ? port->info.peer->inCloseError : port->info.peer->outCloseError;
    if (e != 0) return e;
  }
  if (input && !port->queue.empty()) return MIDIERR_STILLPLAYING;
  if (port->ownFd) ::close(port->fd);
  OpenPorts().erase(handle);
  return MMSYSERR_NOERROR;
}

MMRESULT Prepare(std::intptr_t handle, MIDIHDR* header, bool input) {
  MidiPortState* port = FindPort(handle, input);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  if (port->info.peer && port->info.peer->prepareError != 0) return port->info.peer->prepareError;
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT Unprepare(std::intptr_t handle, MIDIHDR* header, bool input) {
  MidiPortState* port = FindPort(handle, input);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if (port->info.peer && port->info.peer->unprepareError != 0) return port->info.peer->unprepareError;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

void FinishHeader(MidiPortState& port) {
  MIDIHDR* h = port.queue.front();
  port.queue.pop_front();
  h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
}

void AppendSysexByte(MidiPortState& port, std::uint8_t b) {
  if (port.queue.empty()) return; // no buffer waiting: the byte is lost
  MIDIHDR* h = port.queue.front();
  h->lpData[h->dwBytesRecorded++] = static_cast<char>(b);
  if (h->dwBytesRecorded >= h->dwBufferLength) FinishHeader(port);
}

void DeliverByte(MidiPortState& port, std::uint8_t b) {
  if (b >= 0xF8) return; // real-time bytes may stand inside SysEx; they are not part of it
  if (b == 0xF0) {
    port.inSysex = true;
    AppendSysexByte(port, b);
    return;
  }
  if (!port.inSysex) return;
  if ((b & 0x80) != 0 && b != 0xF7) {
    port.inSysex = false; // another status ends the message unfinished
    return;
  }
  AppendSysexByte(port, b);
  if (b == 0xF7) {
    port.inSysex = false;
    if (!port.queue.empty() && port.queue.front()->dwBytesRecorded > 0) FinishHeader(port);
  }
}

} // namespace

unsigned midiInGetNumDevs() {
  MidiDeviceLists scan;
  return static_cast<unsigned>(FindMidiDevices(scan).in.size());
}
unsigned midiOutGetNumDevs() {
  MidiDeviceLists scan;
  return static_cast<unsigned>(FindMidiDevices(scan).out.size());
}

MMRESULT midiInGetDevCapsA(unsigned device, MIDIINCAPSA* caps, unsigned size) {
  MidiDeviceLists scan;
  const MidiDeviceLists& lists = FindMidiDevices(scan);
  if (device >= lists.in.size()) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr || size < sizeof(MIDIINCAPSA)) return MMSYSERR_INVALPARAM;
  *caps = MIDIINCAPSA{};
  std::strncpy(caps->szPname, lists.in[device].name.c_str(), sizeof caps->szPname - 1);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutGetDevCapsA(unsigned device, MIDIOUTCAPSA* caps, unsigned size) {
  MidiDeviceLists scan;
  const MidiDeviceLists& lists = FindMidiDevices(scan);
  if (device >= lists.out.size()) return MMSYSERR_BADDEVICEID;
  if (caps == nullptr || size < sizeof(MIDIOUTCAPSA)) return MMSYSERR_INVALPARAM;
  *caps = MIDIOUTCAPSA{};
  std::strncpy(caps->szPname, lists.out[device].name.c_str(), sizeof caps->szPname - 1);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(HMIDIIN* handle, unsigned device, std::uintptr_t callback, std::uintptr_t, DWORD flags) {
  return OpenPort(handle, device, callback, flags, true);
}
MMRESULT midiOutOpen(HMIDIOUT* handle, unsigned device, std::uintptr_t callback, std::uintptr_t, DWORD flags) {
  return OpenPort(handle, device, callback, flags, false);
}
MMRESULT midiInClose(HMIDIIN handle) { return ClosePort(handle, true); }
MMRESULT midiOutClose(HMIDIOUT handle) { return ClosePort(handle, false); }
MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR* header, unsigned) { return Prepare(handle, header, true); }
MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR* header, unsigned) { return Unprepare(handle, header, true); }
MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, unsigned) { return Prepare(handle, header, false); }
MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, unsigned) {
  return Unprepare(handle, header, false);
}

MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR* header, unsigned) {
  MidiPortState* port = FindPort(handle, true);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_PREPARED) == 0) return MIDIERR_UNPREPARED;
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  if (port->info.peer && port->info.peer->addBufferError != 0) return port->info.peer->addBufferError;
  header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  header->dwBytesRecorded = 0;
  port->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN handle) {
  MidiPortState* port = FindPort(handle, true);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (port->info.peer && port->info.peer->startError != 0) return port->info.peer->startError;
  port->started = true;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN handle) {
  MidiPortState* port = FindPort(handle, true);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (port->info.peer && port->info.peer->stopError != 0) return port->info.peer->stopError;
  port->started = false;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN handle) {
  MidiPortState* port = FindPort(handle, true);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  port->started = false;
  port->inSysex = false;
  while (!port->queue.empty()) FinishHeader(*port);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT handle) { return FindPort(handle, false) == nullptr ? MMSYSERR_INVALHANDLE : 0; }

MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, unsigned) {
  MidiPortState* port = FindPort(handle, false);
  if (port == nullptr) return MMSYSERR_INVALHANDLE;
  if (header == nullptr) return MMSYSERR_INVALPARAM;
  if ((header->dwFlags & MHDR_PREPARED) == 0) return MIDIERR_UNPREPARED;
  const DWORD count = header->dwBytesRecorded > 0 && header->dwBytesRecorded <= header->dwBufferLength
                          ? header->dwBytesRecorded
                          : header->dwBufferLength;
  const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
  if (port->info.peer) {
    if (port->info.peer->longMsgError != 0) return port->info.peer->longMsgError;
    std::vector<std::uint8_t> bytes(data, data + count);
    port->info.peer->sent.insert(port->info.peer->sent.end(), bytes.begin(), bytes.end());
    port->info.peer->Received(bytes, MidiNowMs());
  } else if (port->fd >= 0) {
    DWORD sent = 0;
    while (sent < count) {
      const ssize_t n = ::write(port->fd, data + sent, count - sent);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        ::usleep(500);
        continue;
      }
      if (n <= 0) return MMSYSERR_ERROR;
      sent += static_cast<DWORD>(n);
    }
  }
  header->dwFlags |= MHDR_DONE;
  return MMSYSERR_NOERROR;
}

void midiInDeliver() {
  for (auto& [handle, port] : OpenPorts()) {
    if (!port.input || !port.started) continue;
    if (port.info.peer) {
      for (std::uint8_t b : port.info.peer->TakeReady(MidiNowMs())) DeliverByte(port, b);
    } else if (port.fd >= 0) {
      std::uint8_t buffer[512];
      for (;;) {
        const ssize_t n = ::read(port.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) DeliverByte(port, buffer[i]);
      }
    }
  }
}

namespace testing {

void MidiPeer::Received(const std::vector<std::uint8_t>&, std::int64_t) {}

void MidiPeer::Send(const std::vector<std::uint8_t>& bytes, std::int64_t atMs) {
  for (std::uint8_t b : bytes) {
    const std::int64_t at = queue_.empty() ? atMs : std::max(atMs, queue_.back().first);
    queue_.emplace_back(at, b);
  }
}

std::vector<std::uint8_t> MidiPeer::TakeReady(std::int64_t nowMs) {
  std::vector<std::uint8_t> out;
  while (!queue_.empty() && queue_.front().first <= nowMs) {
    out.push_back(queue_.front().second);
    queue_.pop_front();
  }
  return out;
}

void SetMidiDevices(std::vector<MidiTestDevice> devices) {
  gTestDevices = true;
  gTestLists = MidiDeviceLists{};
  for (const MidiTestDevice& d : devices) {
    MidiDeviceInfo info;
    info.name = d.name;
    info.peer = d.peer;
    info.readFd = d.readFd;
    info.writeFd = d.writeFd;
    gTestLists.in.push_back(info);
    gTestLists.out.push_back(info);
  }
}

void ResetMidiDevices() {
  for (auto& [handle, port] : OpenPorts())
    if (port.ownFd) ::close(port.fd);
  OpenPorts().clear();
  gTestDevices = false;
  gTestLists = MidiDeviceLists{};
}

} // namespace testing

} // namespace qorv::plat
