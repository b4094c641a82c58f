#include "ports/midi_port.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/format.h"
#include "platform/midi.h"
#include "ports/link_timing.h"

namespace qorv {

namespace {

constexpr unsigned kHeaderSize = 64;

int MidiSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }

int CeilDiv(int x, int s) { return s <= 0 ? 0 : (x + s - 1) / s; }

// Runs `call` up to `attempts` times (at least once) with the delay between,
// while `again` says the error is worth another try.
template <class Call, class Again>
plat::MMRESULT RetryMidi(int attempts, int delay, Call call, Again again) {
  for (int attempt = 0;; ++attempt) {
    const plat::MMRESULT e = call();
    if (e == plat::MMSYSERR_NOERROR || !again(e) || attempt + 1 >= attempts) return e;
    WaitMilliseconds(static_cast<std::uint32_t>(delay < 0 ? 60 : delay));
  }
}
auto AnyError = [](plat::MMRESULT) { return true; };

std::string MidiSamplerName(CallContext& ctx, int linkFamily) {
  return LinkFamilySamplerName(ctx, linkFamily);
}

ResultRecord SetupFailure(CallContext& ctx, int code, int linkFamily, plat::MMRESULT e) {
  return MakeResult(code, 'E',
                    Format("Communication setup with %s via %s failed. ReasonCode is %d - %d.",
                           MidiSamplerName(ctx, linkFamily).c_str(), "MIDI", static_cast<int>(e),
                           static_cast<int>(plat::GetLastError())));
}

} // namespace

ResultRecord OpenMidiPort(CallContext&, int direction, const PortSettings& settings, PortRecord& record) {
  ResultRecord r = InitResultRecord();
  const int attempts = MidiSetting(settings, 21);
  const int delay = MidiSetting(settings, 22);
  if (direction == kMidiIn) {
    if (record.midiInOpen == 1) return r;
    const int device = MidiSetting(settings, 10);
    plat::HMIDIIN h = 0;
    const plat::MMRESULT e =
        RetryMidi(attempts, delay, [&] { return plat::midiInOpen(&h, static_cast<unsigned>(device), 0, 0, 0); }, AnyError);
    if (e != 0) {
      SetResult(r, 1071, 'E',
                Format("Midi IN port %d can not be opened. Reason is %d - %d.\n", device, static_cast<int>(e),
                       static_cast<int>(plat::GetLastError())));
      return r;
    }
    record.midiInHandle = h;
    record.midiInOpen = 1;
  } else {
    if (record.midiOutOpen == 1) return r;
    const int device = MidiSetting(settings, 11);
    plat::HMIDIOUT h = 0;
    const plat::MMRESULT e =
        RetryMidi(attempts, delay, [&] { return plat::midiOutOpen(&h, static_cast<unsigned>(device), 0, 0, 0); }, AnyError);
    if (e != 0) {
      SetResult(r, 1072, 'E',
                Format("Midi OUT port %d can not be opened. Reason is %d - %d.\n", device, static_cast<int>(e),
                       static_cast<int>(plat::GetLastError())));
      return r;
    }
    record.midiOutHandle = h;
    record.midiOutOpen = 1;
  }
  return r;
}

ResultRecord CloseMidiPort(CallContext&, int direction, const PortSettings& settings, PortRecord& record) {
  ResultRecord r = InitResultRecord();
  const int attempts = MidiSetting(settings, 23);
  const int delay = MidiSetting(settings, 22);
  const bool in = direction == kMidiIn;
  if ((in ? record.midiInOpen : record.midiOutOpen) != 1) return r;
  const plat::MMRESULT e = RetryMidi(
      attempts, delay, [&] { return in ? plat::midiInClose(record.midiInHandle) : plat::midiOutClose(record.midiOutHandle); },
      AnyError);
  if (e != 0) {
    SetResult(r, in ? 1069 : 1070, 'E',
              Format(in ? "Midi IN port can not be closed. Reason is %d - %d.\n" : "Midi OUT port can not be closed. Reason is %d - %d.\n",
                     static_cast<int>(e), static_cast<int>(plat::GetLastError())));
    return r;
  }
  if (in) {
    record.midiInHandle = 0;
    record.midiInOpen = 0;
  } else {
    record.midiOutHandle = 0;
    record.midiOutOpen = 0;
  }
  return r;
}

ResultRecord PrepareMidiBuffers(CallContext& ctx, int linkFamily, int direction, const PortSettings& settings,
                                PortRecord& record) {
  const bool in = direction == kMidiIn;
  std::vector<plat::MIDIHDR>& headers = in ? record.midiInHeaders : record.midiOutHeaders;
  std::vector<int>& prepared = in ? record.midiInPrepared : record.midiOutPrepared;
  std::vector<std::vector<char>>& data = in ? record.midiInData : record.midiOutData;
  if (prepared.empty()) {
    const int size = MidiSetting(settings, 4);
    const int count = in ? CeilDiv(MidiSetting(settings, 26), size) +
                               CeilDiv(std::max(MidiSetting(settings, 28), MidiSetting(settings, 33)), size) +
                               CeilDiv(MidiSetting(settings, 33), size)
                         : CeilDiv(MidiSetting(settings, 27), size) + CeilDiv(MidiSetting(settings, 30), size);
    headers.assign(static_cast<std::size_t>(count), plat::MIDIHDR{});
    prepared.assign(static_cast<std::size_t>(count), 0);
    data.assign(static_cast<std::size_t>(count), std::vector<char>{});
    if (in) {
      record.midiInQueue.assign(static_cast<std::size_t>(count), -1);
      record.midiInBufferSize = size;
      record.midiInBufferCount = count;
    } else {
      record.midiOutBufferSize = size;
      record.midiOutBufferCount = count;
    }
  }
  const int size = in ? record.midiInBufferSize : record.midiOutBufferSize;
  const int attempts = MidiSetting(settings, 21);
  const int delay = MidiSetting(settings, 22);
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (prepared[i] == 1) continue;
    plat::MMRESULT e = 0;
    e = RetryMidi(
        attempts, delay,
        [&] {
          data[i].assign(static_cast<std::size_t>(size), '\0');
          plat::MIDIHDR& h = headers[i];
          h = plat::MIDIHDR{};
          h.lpData = data[i].data();
          h.dwBufferLength = static_cast<plat::DWORD>(size);
          const plat::MMRESULT got = in ? plat::midiInPrepareHeader(record.midiInHandle, &h, kHeaderSize)
                                        : plat::midiOutPrepareHeader(record.midiOutHandle, &h, kHeaderSize);
          if (got != 0) {
            data[i].clear();
            h.lpData = nullptr;
          }
          return got;
        },
        [](plat::MMRESULT got) { return got == plat::MMSYSERR_NOMEM; });
    if (e != 0) return SetupFailure(ctx, in ? 1075 : 1078, linkFamily, e);
    prepared[i] = 1;
  }
  if (in && record.midiInStarted == 0) {
    const plat::MMRESULT e = RetryMidi(attempts, delay, [&] { return plat::midiInStart(record.midiInHandle); }, AnyError);
    if (e != 0) return SetupFailure(ctx, 1077, linkFamily, e);
    record.midiInStarted = 1;
  }
  return InitResultRecord();
}

ResultRecord ReleaseMidiBuffers(CallContext& ctx, int linkFamily, int direction, int reset, const PortSettings& settings,
                                PortRecord& record) {
  const bool in = direction == kMidiIn;
  std::vector<plat::MIDIHDR>& headers = in ? record.midiInHeaders : record.midiOutHeaders;
  std::vector<int>& prepared = in ? record.midiInPrepared : record.midiOutPrepared;
  const int attempts = MidiSetting(settings, 23);
  const int delay = MidiSetting(settings, 22);
  // Nothing was set up for this direction: nothing to release.
  if (prepared.empty() && (!in || record.midiInStarted == 0)) return InitResultRecord();
  if (in && record.midiInStarted == 1) {
    const plat::MMRESULT e = RetryMidi(attempts, delay, [&] { return plat::midiInStop(record.midiInHandle); }, AnyError);
    if (e != 0) return SetupFailure(ctx, 1087, linkFamily, e);
    record.midiInStarted = 0;
  }
  bool queued = false;
  for (const plat::MIDIHDR& h : headers)
    if (h.dwFlags & plat::MHDR_INQUEUE) queued = true;
  if (reset == 1 || (in && queued)) {
    const plat::MMRESULT e = RetryMidi(
        attempts, delay, [&] { return in ? plat::midiInReset(record.midiInHandle) : plat::midiOutReset(record.midiOutHandle); },
        AnyError);
    if (e != 0)
      return MakeResult(in ? 1073 : 1074, 'E',
                        Format(in ? "%s IN port can not be reset. Reason is %d - %d.\n" : "%s OUT port can not be reset. Reason is %d - %d.\n",
                               "MIDI", static_cast<int>(e), static_cast<int>(plat::GetLastError())));
  }
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (prepared[i] != 1) continue;
    const plat::MMRESULT e = RetryMidi(
        attempts, delay,
        [&] {
          return in ? plat::midiInUnprepareHeader(record.midiInHandle, &headers[i], kHeaderSize)
                    : plat::midiOutUnprepareHeader(record.midiOutHandle, &headers[i], kHeaderSize);
        },
        [](plat::MMRESULT got) { return got == plat::MIDIERR_STILLPLAYING; });
    if (e != 0)
      return MakeResult(in ? 1080 : 1079, 'E',
                        Format("Communication setup with %s via %s failed. ReasonCode is %d - %d - %d.",
                               MidiSamplerName(ctx, linkFamily).c_str(), "MIDI", static_cast<int>(e),
                               e != plat::MIDIERR_STILLPLAYING ? 1 : 0, static_cast<int>(plat::GetLastError())));
    prepared[i] = 0;
    if (in) record.midiInQueue[i] = -1;
  }
  headers.clear();
  prepared.clear();
  if (in) {
    record.midiInData.clear();
    record.midiInQueue.clear();
    record.midiInBufferSize = 0;
    record.midiInBufferCount = 0;
  } else {
    record.midiOutData.clear();
    record.midiOutBufferSize = 0;
    record.midiOutBufferCount = 0;
  }
  return InitResultRecord();
}

ResultRecord FillMidiOutBuffers(CallContext&, int, PortRecord& record, const std::uint8_t* data, int length, int tailLength) {
  const int s = record.midiOutBufferSize;
  const int n = record.midiOutBufferCount;
  const int head = length - tailLength;
  if (s <= 0 || CeilDiv(head, s) + CeilDiv(tailLength, s) > n || head < 0)
    return MakeResult(1094, 'F', "The MIDI request does not fit in the MIDI OUT buffer.");
  for (std::size_t i = 0; i < record.midiOutHeaders.size(); ++i) {
    std::fill(record.midiOutData[i].begin(), record.midiOutData[i].end(), '\0');
    record.midiOutHeaders[i].dwBytesRecorded = 0;
  }
  std::size_t buffer = 0;
  auto place = [&](const std::uint8_t* from, int count) {
    for (int done = 0; done < count; ++buffer) {
      const int part = std::min(s, count - done);
      std::memcpy(record.midiOutData[buffer].data(), from + done, static_cast<std::size_t>(part));
      record.midiOutHeaders[buffer].dwBytesRecorded = static_cast<plat::DWORD>(part);
      done += part;
    }
  };
  place(data, head);
  place(data + head, tailLength);
  return InitResultRecord();
}

int CountMidiOutBuffers(CallContext&, const PortRecord& record) {
  int count = 0;
  for (const plat::MIDIHDR& h : record.midiOutHeaders) {
    if (h.dwBytesRecorded == 0) break;
    ++count;
  }
  return count;
}

ResultRecord SendMidiOutBuffer(CallContext& ctx, int linkFamily, int index, const PortSettings&, PortRecord& record,
                               int* bytesSent) {
  if (bytesSent) *bytesSent = 0;
  if (index < 0 || index >= record.midiOutBufferCount || record.midiOutHeaders.empty())
    return MakeResult(1754, 'F',
                      Format("It's not possible to send a data packet via %s for which no buffer has been defined. Reasoncode %d - %d. QORV can not continue",
                             "MIDI", index, record.midiOutBufferCount));
  plat::MIDIHDR& h = record.midiOutHeaders[static_cast<std::size_t>(index)];
  // Only the request's bytes go out (the platform sends dwBytesRecorded):
  // the zero padding of the buffer would double the time on the wire.
  const plat::MMRESULT e = plat::midiOutLongMsg(record.midiOutHandle, &h, kHeaderSize);
  if (e != 0)
    return MakeResult(1755, 'E',
                      Format("Writing data to %s via %s failed. ReasonCode is %d - %d - %d.",
                             MidiSamplerName(ctx, linkFamily).c_str(), "MIDI", index, static_cast<int>(e),
                             static_cast<int>(plat::GetLastError())));
  if (bytesSent) *bytesSent = static_cast<int>(h.dwBytesRecorded);
  return InitResultRecord();
}

ResultRecord RequeueMidiInBuffers(CallContext& ctx, int linkFamily, const PortSettings& settings, PortRecord& record,
                                  int keepDone) {
  plat::midiInDeliver();
  const int passes = std::max(1, MidiSetting(settings, 2));
  plat::MMRESULT failure = 0;
  for (int pass = 0;; ++pass) {
    if (pass > 0) {
      ResultRecord rebuilt = ReleaseMidiBuffers(ctx, linkFamily, kMidiIn, 0, settings, record);
      if (rebuilt.code == 0) rebuilt = PrepareMidiBuffers(ctx, linkFamily, kMidiIn, settings, record);
      if (rebuilt.code != 0)
        return MakeResult(kMidiCommunicationFailed,
                          Format(kMidiCommunicationFailedText,
                                 MidiSamplerName(ctx, linkFamily).c_str(), "MIDI", static_cast<int>(rebuilt.code),
                                 static_cast<int>(plat::GetLastError())));
    }
    int highest = -1;
    for (int q : record.midiInQueue) highest = std::max(highest, q);
    failure = 0;
    for (std::size_t i = 0; i < record.midiInHeaders.size(); ++i) {
      plat::MIDIHDR& h = record.midiInHeaders[i];
      if (h.dwFlags & plat::MHDR_INQUEUE) continue;
      if ((h.dwFlags & plat::MHDR_DONE) && keepDone == 1) continue;
      failure = plat::midiInAddBuffer(record.midiInHandle, &h, kHeaderSize);
      if (failure != 0) break;
      record.midiInQueue[i] = ++highest;
    }
    if (failure == 0) break;
    if (pass + 1 >= passes)
      return MakeResult(kMidiCommunicationFailed,
                        Format(kMidiCommunicationFailedText,
                               MidiSamplerName(ctx, linkFamily).c_str(), "MIDI", 9999, static_cast<int>(plat::GetLastError())));
  }
  // Close the gaps: the queue runs 0, 1, 2, ... in the order it had.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < record.midiInQueue.size(); ++i)
    if (record.midiInQueue[i] >= 0) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return record.midiInQueue[a] < record.midiInQueue[b]; });
  for (std::size_t k = 0; k < order.size(); ++k) record.midiInQueue[order[k]] = static_cast<int>(k);
  return InitResultRecord();
}

ResultRecord CollectMidiInData(CallContext&, int, PortRecord& record, const MidiCollectRequest& q, int* mainCount,
                               int* secondCount, std::uint8_t* receive) {
  plat::midiInDeliver();
  if (mainCount) *mainCount = 0;
  if (secondCount) *secondCount = 0;
  if (q.totalSize < q.mainSize + q.secondSize || q.totalSize < 1)
    return MakeResult(1095, 'F',
                      Format("Inconsistency error. Expected message won't fit in MIDI IN buffer. Reasoncode is %d - %d. QORV can't continue.",
                             q.totalSize, q.mainSize + q.secondSize));
  const std::size_t total = static_cast<std::size_t>(q.totalSize);
  // Polled many times a second while a transfer waits: the staging buffer and
  // the queue order are kept between calls rather than allocated anew.
  static thread_local std::vector<std::uint8_t> work;
  work.assign(total, 0);
  const std::size_t secondStart = total - static_cast<std::size_t>(q.secondSize);

  static thread_local std::vector<std::size_t> order;
  order.clear();
  for (std::size_t i = 0; i < record.midiInQueue.size() && i < record.midiInHeaders.size(); ++i)
    if (record.midiInQueue[i] >= 0) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return record.midiInQueue[a] < record.midiInQueue[b]; });

  auto tooMany = [&] {
    std::memset(receive, 0, total);
    return MakeResult(1756, 'E', "Too many MIDI messages have been received by QORV at once. QORV can't process messages at this speed.");
  };
  auto tooBig = [&](std::size_t position) {
    std::memset(receive, 0, total);
    return MakeResult(1757, 'E',
                      Format("The size of the received MIDI message exceeds the maximum expected size by QORV. Reasoncode is %d - %d.",
                             q.totalSize, static_cast<int>(position)));
  };
  auto matchesAt = [&](std::size_t offset, const std::uint8_t* prefix, std::size_t count) {
    if (prefix == nullptr || offset + static_cast<std::size_t>(q.prefixLength) > count) return false;
    return std::memcmp(work.data() + offset, prefix, static_cast<std::size_t>(q.prefixLength)) == 0;
  };

  int region = 0;
  std::size_t counts[2] = {0, 0};
  bool previousCompleted = false;
  bool searched = false;
  int mainF7 = 0;
  bool allDone = true;
  for (std::size_t i : order) {
    const plat::MIDIHDR& h = record.midiInHeaders[i];
    if ((h.dwFlags & plat::MHDR_DONE) == 0) {
      allDone = false;
      break;
    }
    if (previousCompleted) {
      if (region == 1) return tooMany();
      // A first message that ran into the second region leaves no room for another.
      if (counts[0] > secondStart) return tooBig(counts[0]);
      region = 1;
    }
    const std::size_t bytes = std::min<std::size_t>(h.dwBytesRecorded, h.dwBufferLength);
    const std::size_t expected = static_cast<std::size_t>(region == 0 ? q.mainSize : q.secondSize);
    const auto* data = reinterpret_cast<const std::uint8_t*>(h.lpData);
    bool completes = bytes < h.dwBufferLength &&
                     (counts[region] + bytes == expected || (q.dataFlag == 1 && bytes > 0 && data[bytes - 1] == 0xF7));
    const std::size_t start = region == 0 ? 0 : secondStart;
    const std::size_t at = start + counts[region];
    if (at + bytes > total) return tooBig(total);
    std::memcpy(work.data() + at, data, bytes);
    counts[region] += bytes;
    if (region == 0)
      for (std::size_t k = 0; k < bytes; ++k)
        if (data[k] == 0xF7) ++mainF7;
    if (completes && region == 0 && q.countMode == 2 && q.prefixLength > 0 && !searched) {
      searched = true;
      const std::size_t have = counts[0];
      const bool earlierF7 = mainF7 - static_cast<int>(std::count(data, data + bytes, 0xF7)) > 0;
      if (!earlierF7 && have >= static_cast<std::size_t>(q.prefixLength)) {
        bool found = false;
        std::size_t offset = 0;
        while (offset + static_cast<std::size_t>(q.prefixLength) <= have) {
          if (matchesAt(offset, q.firstPrefix, have) || matchesAt(offset, q.secondPrefix, have)) {
            found = true;
            break;
          }
          std::size_t next = offset + 1;
          while (next < have && !((q.firstPrefix && work[next] == q.firstPrefix[0]) ||
                                  (q.secondPrefix && work[next] == q.secondPrefix[0])))
            ++next;
          offset = next;
        }
        if (!found) completes = false;
      }
    }
    previousCompleted = completes;
  }

  if (allDone && (q.countMode == 1 || q.countMode == 2)) {
    const int allowance = q.countMode == 1 ? 2 : 3;
    int messages = 0;
    std::size_t lastEmbedded = 0;
    for (int reg = 0; reg < 2; ++reg) {
      if (counts[reg] == 0) continue;
      const std::size_t start = reg == 0 ? 0 : secondStart;
      int embedded = 0;
      for (std::size_t k = 1; k < counts[reg]; ++k)
        if (work[start + k] == 0xF0) {
          ++embedded;
          if (reg == 0) lastEmbedded = k;
        }
      messages += 1 + embedded;
      const int toCome = reg == 0 && counts[1] > 0 ? 1 : 0;
      if (messages + toCome > allowance) return tooMany();
    }
    if (lastEmbedded > 0 && q.countMode == 1) {
      const std::size_t part = counts[0] - lastEmbedded;
      if (counts[1] > 0 || part > static_cast<std::size_t>(q.secondSize) || lastEmbedded > secondStart)
        return tooBig(counts[0]);
      std::memmove(work.data() + secondStart, work.data() + lastEmbedded, part);
      std::memset(work.data() + lastEmbedded, 0, std::min(part, secondStart - lastEmbedded));
      counts[1] = part;
      counts[0] = lastEmbedded;
    }
  }
  std::memcpy(receive, work.data(), total);
  if (mainCount) *mainCount = static_cast<int>(counts[0]);
  if (secondCount) *secondCount = static_cast<int>(counts[1]);
  return InitResultRecord();
}

int GetNameCode(CallContext&, const std::string& name) {
  int code = 0;
  for (char c : name) code += 1 + static_cast<signed char>(c);
  return code;
}

ResultRecord GetMidiDeviceName(CallContext& ctx, int device, int direction, std::string* name, int* nameCode, int* available) {
  std::string text = "Not available";
  int code = 0;
  int ok = 0;
  if (device >= 0) {
    if (direction == kMidiOut) {
      plat::MIDIOUTCAPSA caps;
      if (plat::midiOutGetDevCapsA(static_cast<unsigned>(device), &caps, sizeof caps) == 0) {
        text = caps.szPname;
        ok = 1;
      }
    } else {
      plat::MIDIINCAPSA caps;
      if (plat::midiInGetDevCapsA(static_cast<unsigned>(device), &caps, sizeof caps) == 0) {
        text = caps.szPname;
        ok = 1;
      }
    }
  }
  if (ok == 1) code = GetNameCode(ctx, text);
  if (name) *name = text;
  if (nameCode) *nameCode = code;
  if (available) *available = ok;
  return InitResultRecord();
}

} // namespace qorv
