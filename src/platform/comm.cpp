/*
 * Opens COM ports and serves the Windows communication calls on them. OpenComDevice chooses the
 * far end once, a test's peer if the number has one and the mapped tty otherwise, and registers a
 * ComDevice that owns it. The state calls find that device through its handle and act on its line
 * or its stored values; Read and Write turn the stored time-outs into limits in milliseconds for
 * the line. Peers, extra device names and the call count belong to the process and outlast a
 * single port.
 */
#include "platform/comm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/config.h"
#include "platform/serial_rate.h"
#include "platform/time.h"

namespace qorv::plat {

namespace {

// Keyed by COM number. An open PeerLine shares ownership, so taking a peer out of this map does
// not pull it from under an open handle.
std::map<int, std::shared_ptr<testing::ComPeer>>& Peers() {
  static std::map<int, std::shared_ptr<testing::ComPeer>> peers;
  return peers;
}
int gComCalls = 0;
std::vector<std::string>& ExtraDosDevices() {
  static std::vector<std::string> names;
  return names;
}

// Milliseconds from ticks of 100 ns, rounded down: 25000 ticks give 2. Deadlines and peer byte
// times are both on this scale.
std::int64_t NowMs() { return Clock().MonotonicTicks() / 10000; }

// The far end of an open port: a tty or a test's peer.
class ComLine {
public:
  virtual ~ComLine() = default;
  virtual bool Apply(const DCB& dcb) = 0;
  // Reads up to `count` bytes within the limits; false with the last error set.
  virtual bool Read(std::uint8_t* out, DWORD count, DWORD* done, std::int64_t totalMs, std::int64_t intervalMs) = 0;
  // Sends all bytes or fails; how far a failed write got is not reported.
  virtual bool Write(const std::uint8_t* data, DWORD count, std::int64_t totalMs) = 0;
  // Errors that the state calls must fail with before doing their work; 0 means none. Only
  // PeerLine overrides them.
  virtual DWORD StateError() const { return 0; }
  virtual DWORD SetupError() const { return 0; }
  virtual DWORD TimeoutsError() const { return 0; }
};

// B0 stands for a rate without a constant of its own, such as 31250; Apply then sets it by number.
speed_t StandardRate(DWORD baud) {
  switch (baud) {
  case 50: return B50; case 75: return B75; case 110: return B110; case 134: return B134;
  case 150: return B150; case 200: return B200; case 300: return B300; case 600: return B600;
  case 1200: return B1200; case 1800: return B1800; case 2400: return B2400; case 4800: return B4800;
  case 9600: return B9600; case 19200: return B19200; case 38400: return B38400; case 57600: return B57600;
  case 115200: return B115200; case 230400: return B230400; case 460800: return B460800;
  case 500000: return B500000; case 921600: return B921600;
  default: return B0;
  }
}

// Owns the descriptor from construction on and closes it when destroyed, also when an open fails
// after the line was made.
class TtyLine : public ComLine {
public:
  explicit TtyLine(int fd) : fd_(fd) {}
  ~TtyLine() override { ::close(fd_); }
  bool Apply(const DCB& dcb) override {
    // The size check also keeps the index into the sizes table below within 0 to 3. FailWith
    // returns FALSE, so comparing it with FALSE yields the bool false after setting the error.
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || (dcb.StopBits != ONESTOPBIT && dcb.StopBits != TWOSTOPBITS) ||
        dcb.Parity > EVENPARITY)
      return FailWith(ERROR_INVALID_PARAMETER) != FALSE;
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) return FailWith(ERROR_INVALID_PARAMETER) != FALSE;
    ::cfmakeraw(&t);
    // The size is a multi-bit field and must be cleared before a new one is put in. Without HUPCL,
    // closing the port does not drop the modem lines.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | HUPCL);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // 8 data bits pick sizes[3], CS8. CLOCAL makes the tty ignore the carrier line, and CREAD
    // turns the receiver on.
    t.c_cflag |= sizes[dcb.ByteSize - 5] | CLOCAL | CREAD;
    if (dcb.Parity != NOPARITY) t.c_cflag |= PARENB | (dcb.Parity == ODDPARITY ? PARODD : 0);
    if (dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at 0 the driver does no waiting of its own; Read times everything with poll.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    const speed_t rate = StandardRate(dcb.BaudRate);
    // For B0 the speed tcgetattr delivered stays in t. The exact rate has to follow tcsetattr,
    // which would otherwise write that older speed over it. A BaudRate of 0 leaves the speed as it
    // was.
    if (rate != B0) {
      ::cfsetispeed(&t, rate);
      ::cfsetospeed(&t, rate);
    }
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) return FailWith(ERROR_INVALID_PARAMETER) != FALSE;
    // Rate 0 hangs the line up.
    if (rate == B0 && dcb.BaudRate != 0 && !SetTtyRateExact(fd_, dcb.BaudRate)) return FailWith(ERROR_INVALID_PARAMETER) != FALSE;
    // DTR and RTS stay low: the link has no modem control.
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd_, TIOCMBIC, &lines); // a pty has no modem lines
    return true;
  }
  bool Read(std::uint8_t* out, DWORD count, DWORD* done, std::int64_t totalMs, std::int64_t intervalMs) override {
    *done = 0;
    const std::int64_t start = NowMs();
    std::int64_t last = start;
    while (*done < count) {
      std::int64_t deadline = start + totalMs;
      // The interval limit counts only after the first byte and can only shorten the wait. With
      // start 0, total 100 and interval 20, a last byte at 30 ends the read at 50, one at 95 ends
      // it at 100.
      if (*done > 0 && intervalMs > 0) deadline = std::min(deadline, last + intervalMs);
      const std::int64_t wait = deadline - NowMs();
      // A wait of exactly 0 still polls once, so bytes already there can be read with a total
      // limit of 0.
      if (wait < 0) break;
      pollfd p{fd_, POLLIN, 0};
      const int n = ::poll(&p, 1, static_cast<int>(wait));
      if (n < 0) {
        // The wait is worked out again from the fixed deadline, so signals do not lengthen the
        // read.
        if (errno == EINTR) continue;
        return FailWithErrno(errno) != FALSE;
      }
      if (n == 0) break;
      const ssize_t got = ::read(fd_, out + *done, count - *done);
      if (got < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        return FailWithErrno(errno) != FALSE;
      }
      if (got == 0) {
        // The other end of a pty hung up: nothing more comes, but the
        // time-out runs on the clock in use like every wait of the link.
        if (NowMs() >= deadline) break;
        // poll returns at once on a line that hung up; without the pause this loop would spin
        // until the deadline.
        Sleep(1);
        continue;
      }
      *done += static_cast<DWORD>(got);
      last = NowMs();
    }
    // Running out of time is a success with fewer bytes; the caller must look at the count.
    return true;
  }
  bool Write(const std::uint8_t* data, DWORD count, std::int64_t totalMs) override {
    const std::int64_t deadline = NowMs() + totalMs;
    DWORD sent = 0;
    while (sent < count) {
      const std::int64_t wait = deadline - NowMs();
      // A total of 0 means no limit here: the deadline is ignored and poll waits until the tty
      // takes more.
      if (totalMs > 0 && wait < 0) return FailWith(ERROR_TIMEOUT) != FALSE;
      pollfd p{fd_, POLLOUT, 0};
      const int n = ::poll(&p, 1, totalMs > 0 ? static_cast<int>(wait) : -1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return FailWith(ERROR_TIMEOUT) != FALSE;
      const ssize_t put = ::write(fd_, data + sent, count - sent);
      if (put < 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        return FailWithErrno(errno) != FALSE;
      }
      sent += static_cast<DWORD>(put);
    }
    return true;
  }

private:
  int fd_;
};

class PeerLine : public ComLine {
public:
  explicit PeerLine(std::shared_ptr<testing::ComPeer> peer) : peer_(std::move(peer)) {}
  bool Apply(const DCB& dcb) override {
    if (peer_->setStateError != 0) return FailWith(peer_->setStateError) != FALSE;
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return FailWith(ERROR_INVALID_PARAMETER) != FALSE;
    // Only accepted formats are recorded, in the order they were set.
    peer_->formats.push_back(dcb);
    return true;
  }
  bool Read(std::uint8_t* out, DWORD count, DWORD* done, std::int64_t totalMs, std::int64_t intervalMs) override {
    *done = 0;
    const std::int64_t start = NowMs();
    std::int64_t last = start;
    while (*done < count) {
      std::int64_t deadline = start + totalMs;
      if (*done > 0 && intervalMs > 0) deadline = std::min(deadline, last + intervalMs);
      const std::int64_t now = NowMs();
      std::int64_t at = 0;
      // Ready bytes are taken before the deadline is looked at, so even a limit of 0 delivers what
      // is due.
      if (peer_->Peek(&at) && at <= now) {
        out[(*done)++] = peer_->Take();
        last = now;
        continue;
      }
      if (now >= deadline) break;
      // Sleeps straight to the next byte if it comes in time, else to the deadline. At 100 with a
      // deadline of 150, a byte due at 120 gives a sleep of 20, one due at 200 a sleep of 50 and
      // then the end.
      const bool comes = peer_->Peek(&at) && at <= deadline;
      Sleep(static_cast<DWORD>(std::max<std::int64_t>(1, (comes ? at : deadline) - now)));
    }
    return true;
  }
  bool Write(const std::uint8_t* data, DWORD count, std::int64_t) override {
    // Each write uses up one entry: 0 then 1460 lets the first write pass and fails the second. A
    // failed write is neither recorded nor handed to Received.
    if (!peer_->writeErrors.empty()) {
      const DWORD e = peer_->writeErrors.front();
      peer_->writeErrors.erase(peer_->writeErrors.begin());
      if (e != 0) return FailWith(e) != FALSE;
    }
    std::vector<std::uint8_t> bytes(data, data + count);
    peer_->written.insert(peer_->written.end(), bytes.begin(), bytes.end());
    // Comes after the bytes are stored, so a peer can look at everything written so far and queue
    // its answer from here.
    peer_->Received(bytes, NowMs());
    return true;
  }
  DWORD StateError() const override { return peer_->getStateError; }
  DWORD SetupError() const override { return peer_->setupError; }
  DWORD TimeoutsError() const override { return peer_->timeoutsError; }

private:
  std::shared_ptr<testing::ComPeer> peer_;
};

class ComDevice : public DeviceHandleObject {
public:
  std::unique_ptr<ComLine> line;
  DCB dcb;
  COMMTIMEOUTS timeouts;
  // Filled by AcquireShare when the port opens; Close gives the share back with it.
  std::uint64_t ticket = 0;

  bool Close() override {
    ++gComCalls;
    ReleaseShare(ticket);
    line.reset();
    return true;
  }
  BOOL Read(void* buffer, DWORD count, DWORD* done) override {
    DWORD got = 0;
    // Read 10 bytes with multiplier 2 and constant 50, and the limit is 70 ms. The product is
    // formed in 64 bits, since two DWORD values can exceed 32.
    const std::int64_t total =
        static_cast<std::int64_t>(timeouts.ReadTotalTimeoutMultiplier) * count + timeouts.ReadTotalTimeoutConstant;
    const bool ok = line->Read(static_cast<std::uint8_t*>(buffer), count, &got, total, timeouts.ReadIntervalTimeout);
    if (done) *done = got;
    return ok ? TRUE : FALSE;
  }
  BOOL Write(const void* buffer, DWORD count, DWORD* done) override {
    const std::int64_t total =
        static_cast<std::int64_t>(timeouts.WriteTotalTimeoutMultiplier) * count + timeouts.WriteTotalTimeoutConstant;
    const bool ok = line->Write(static_cast<const std::uint8_t*>(buffer), count, total);
    if (done) *done = ok ? count : 0;
    return ok ? TRUE : FALSE;
  }
  BOOL Seek(LONGLONG, DWORD, LONGLONG*) override { return FailWith(ERROR_INVALID_PARAMETER); }
  BOOL GetSize(LONGLONG*) override { return FailWith(ERROR_INVALID_PARAMETER); }
};

// Counts the call even when the handle turns out to be wrong; the last error is then
// ERROR_INVALID_HANDLE.
ComDevice* FindCom(HANDLE file) {
  ++gComCalls;
  return LookupHandleAs<ComDevice>(file);
}

const PortMapping* ComMapping(int number) {
  for (const PortMapping& port : GetConfiguration().comPorts)
    if (port.number == number) return &port;
  return nullptr;
}

// A device named "null" counts as absent. Whether an existing path is a tty is found out only on
// opening.
bool DeviceExists(const PortMapping& port) {
  struct stat st{};
  return port.device != "null" && ::stat(port.device.c_str(), &st) == 0;
}

} // namespace

HANDLE OpenComDevice(const DeviceOpenRequest& request) {
  ++gComCalls;
  const int number = request.path.comPort;
  auto fail = [](DWORD e) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  };
  auto obj = std::make_unique<ComDevice>();
  auto peer = Peers().find(number);
  if (peer != Peers().end()) {
    obj->line = std::make_unique<PeerLine>(peer->second);
  } else {
    const PortMapping* port = ComMapping(number);
    if (port == nullptr) return fail(ERROR_FILE_NOT_FOUND);
    if (!DeviceExists(*port)) return fail(ERROR_NOT_READY);
    // O_NOCTTY keeps the port from becoming the controlling terminal. O_NONBLOCK keeps the open
    // from waiting for a carrier, and is why Read and Write poll and retry on EAGAIN.
    const int fd = ::open(port->device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno == EBUSY || errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_NOT_READY);
    if (!::isatty(fd)) {
      ::close(fd);
      return fail(ERROR_NOT_READY);
    }
    // Root passes TIOCEXCL; a lock keeps other processes out.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return fail(ERROR_ACCESS_DENIED);
    }
    // Up to here each failure closes the descriptor itself; from here the line does it.
    obj->line = std::make_unique<TtyLine>(fd);
  }
  // Keyed by the COM number, so it also covers peers, which have no descriptor to lock.
  if (AcquireShare(PortShareKey(number), request.desiredAccess, 0, obj->ticket) == FALSE)
    return fail(ERROR_ACCESS_DENIED);
  // Only the stored state starts at 9600 baud, 8 data bits, no parity; the line itself is not set
  // until SetCommState.
  obj->dcb.DCBlength = sizeof(DCB);
  obj->dcb.BaudRate = 9600;
  return RegisterHandle(std::move(obj));
}

BOOL GetCommState(HANDLE file, DCB* dcb) {
  ComDevice* com = FindCom(file);
  if (com == nullptr) return FALSE;
  if (com->line->StateError() != 0) return FailWith(com->line->StateError());
  if (dcb == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  // The caller's length field survives the copy; the other members come from the stored state, not
  // from the tty.
  const DWORD length = dcb->DCBlength;
  *dcb = com->dcb;
  dcb->DCBlength = length;
  return TRUE;
}

BOOL SetCommState(HANDLE file, const DCB* dcb) {
  ComDevice* com = FindCom(file);
  if (com == nullptr) return FALSE;
  // Stored only once the line has accepted it. GetLastError passes on the reason Apply set.
  if (dcb == nullptr || !com->line->Apply(*dcb)) return FailWith(dcb == nullptr ? ERROR_INVALID_PARAMETER : GetLastError());
  com->dcb = *dcb;
  return TRUE;
}

BOOL SetupComm(HANDLE file, DWORD, DWORD) {
  ComDevice* com = FindCom(file);
  if (com == nullptr) return FALSE;
  if (com->line->SetupError() != 0) return FailWith(com->line->SetupError());
  return TRUE;
}

BOOL SetCommTimeouts(HANDLE file, const COMMTIMEOUTS* timeouts) {
  ComDevice* com = FindCom(file);
  if (com == nullptr) return FALSE;
  if (com->line->TimeoutsError() != 0) return FailWith(com->line->TimeoutsError());
  if (timeouts == nullptr) return FailWith(ERROR_INVALID_PARAMETER);
  // Takes effect with the next read or write, as the limits are worked out on each call.
  com->timeouts = *timeouts;
  return TRUE;
}

DWORD QueryDosDeviceA(const char* deviceName, char* targetPath, DWORD size) {
  if (deviceName != nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::vector<std::string> names;
  for (const PortMapping& port : GetConfiguration().comPorts)
    if (DeviceExists(port)) names.push_back("COM" + std::to_string(port.number));
  for (const auto& [number, peer] : Peers())
    if (peer) names.push_back("COM" + std::to_string(number));
  for (const std::string& name : ExtraDosDevices()) names.push_back(name);
  std::string list;
  // COM1 and COM3 give 4+1+4+1 characters and the closing zero, 11 in all. Without names the list
  // is a single zero and the result 1.
  for (const std::string& name : names) list.append(name).push_back('\0');
  list.push_back('\0');
  if (targetPath == nullptr || list.size() > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(targetPath, list.data(), list.size());
  return static_cast<DWORD>(list.size());
}

namespace testing {

void ComPeer::Received(const std::vector<std::uint8_t>&, std::int64_t) {}

void ComPeer::Send(const std::vector<std::uint8_t>& bytes, std::int64_t atMs) {
  for (std::uint8_t b : bytes) SendByteAt(b, atMs);
}

void ComPeer::SendByteAt(std::uint8_t byte, std::int64_t atMs) {
  // Bytes leave in the order queued, and Peek sees only the front, so times may not run backwards:
  // after a byte due at 50, one asked for at 30 becomes due at 50.
  if (!queue_.empty()) atMs = std::max(atMs, queue_.back().first);
  queue_.emplace_back(atMs, byte);
}

// True for any queued byte, even one due later; the caller compares the time.
bool ComPeer::Peek(std::int64_t* readyAt) const {
  if (queue_.empty()) return false;
  if (readyAt) *readyAt = queue_.front().first;
  return true;
}

// The queue must not be empty: call Peek first, as PeerLine::Read does.
std::uint8_t ComPeer::Take() {
  const std::uint8_t b = queue_.front().second;
  queue_.pop_front();
  return b;
}

void SetComPeer(int comNumber, std::shared_ptr<ComPeer> peer) {
  if (peer) Peers()[comNumber] = std::move(peer);
  else Peers().erase(comNumber);
}

int CountComCalls() { return gComCalls; }

void SetExtraDosDevices(std::vector<std::string> names) { ExtraDosDevices() = std::move(names); }

void ResetComPorts() {
  Peers().clear();
  ExtraDosDevices().clear();
  gComCalls = 0;
}

} // namespace testing

} // namespace qorv::plat
