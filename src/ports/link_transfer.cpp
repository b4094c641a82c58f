#include "ports/link_transfer.h"

#include <algorithm>
#include <cstring>

#include "base/format.h"
#include "base/progress_sink.h"
#include "platform/comm.h"
#include "platform/files.h"
#include "ports/link_port.h"
#include "ports/link_timing.h"
#include "ports/midi_port.h"

namespace qorv {

namespace {

int TransferSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }
int CeilDivide(int x, int s) { return s <= 0 ? 0 : (x + s - 1) / s; }

int ClassSetting(int timeoutClass) {
  switch (timeoutClass) {
  case 1: return 9;
  case 2: return 14;
  case 3: return 25;
  default: return 16;
  }
}

bool Framed(const std::uint8_t* data, int count, int receiveMode) {
  if (receiveMode == 3) return count >= 1 && data[count - 1] == 0xF7;
  return count >= 2 && data[0] == 0xF0 && data[count - 1] == 0xF7;
}

} // namespace

int GetTransferProgressShare(CallContext& ctx, const LinkTransferRequest& request, int mode, int share,
                             const std::uint8_t* receive, int, int, int mainCount, int secondCount) {
  if ((mode != 1 && mode != 2) || !request.estimateShare) return -1;
  return request.estimateShare(ctx, mode, share, receive, mainCount + secondCount);
}

ResultRecord TransferLinkMessage(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                 const LinkTransferRequest& q) {
  const int keep = GetLinkPortState(ctx, q.medium, record);
  const bool rs422 = q.medium == kPortMediumRs422;
  const int classValue = TransferSetting(settings, ClassSetting(q.timeoutClass));
  const int drainLimit = q.linkFamily == kLinkFamilySp12 ? 7038 : 257;
  const int retryDelay = rs422 ? 0 : std::min(classValue, 5);
  const int dataFlag = q.receiveMode == 1 || q.receiveMode == 3 || q.receiveMode == 4 ? 1 : 0;
  const int countMode = q.receiveMode == 4 ? 2 : (q.completionRule >= 3 && q.completionRule <= 5 ? 1 : 0);
  const std::string sampler = LinkFamilySamplerName(ctx, q.linkFamily);
  const char* mediumName = LinkMediumName(q.medium);

  if (q.receive != nullptr && q.receiveSize > 0) std::memset(q.receive, 0, static_cast<std::size_t>(q.receiveSize));
  int total = 0, mainCount = 0, secondCount = 0;
  auto giveCounts = [&] {
    if (q.totalCount) *q.totalCount = total;
    if (q.mainCount) *q.mainCount = mainCount;
    if (q.secondCount) *q.secondCount = secondCount;
  };
  giveCounts();
  if (q.shareUsed) *q.shareUsed = 0;

  if (q.receiveMode == 4 && q.collectorPrefixLength != 0 && q.prefixLength != 0 && q.collectorPrefixLength != q.prefixLength)
    return MakeResult(1884, 'F',
                      Format("Inconsistency error. Length of message conditions are different. Reasoncode is %d-%d. QORV can not continue.",
                             q.prefixLength, q.collectorPrefixLength));

  bool stepBegun = false;
  double stepTotal = 0;
  if (q.progressOn == 1 && q.estimateMode == 0) {
    stepTotal = q.progressByTime == 1 ? (q.linkFamily == kLinkFamilyEmax ? 10000 : 0) : q.sendLength + q.receiveSize;
    BeginProgressStep(ctx, q.progressLevel, q.progressStep + 1, stepTotal, q.progressShare);
    stepBegun = true;
    if (q.shareUsed) *q.shareUsed = q.progressShare;
  }

  ResultRecord r = OpenLinkPort(ctx, q.linkFamily, q.medium, q.openMode, settings, record);
  auto closeAnd = [&](ResultRecord result) {
    (void)CloseLinkPort(ctx, q.linkFamily, q.medium, keep, settings, record); // the exchange's own outcome is what counts
    return result;
  };
  if (r.code != 0) return closeAnd(r);
  if (!rs422) {
    r = FillMidiOutBuffers(ctx, q.linkFamily, record, q.sendData, q.sendLength, q.tailLength);
    if (r.code != 0) return closeAnd(r);
  }

  int firstDelay = 0, packetDelay = 0;
  const bool byDirection = q.sendLength >= q.receiveSize;
  if (record.emaxExternalClock == 0) {
    if (q.timeoutClass == 4) {
      firstDelay = packetDelay = TransferSetting(settings, byDirection ? 19 : 32);
    } else {
      firstDelay = TransferSetting(settings, 15);
      packetDelay = TransferSetting(settings, 19);
    }
  } else {
    firstDelay = packetDelay =
        q.linkFamily == kLinkFamilySp12 ? TransferSetting(settings, 19) : TransferSetting(settings, byDirection ? 19 : 32);
  }

  bool skipped = false;
  if (q.drainFirst == 1 && rs422) {
    int drained = 0;
    for (;;) {
      std::uint8_t b = 0;
      plat::DWORD got = 0;
      if (plat::ReadFile(record.comHandle, &b, 1, &got, nullptr) == plat::FALSE)
        return closeAnd(MakeResult(1043, 'E',
                                   Format("Reading data from %s via %s failed. ReasonCode is %d.", sampler.c_str(), mediumName,
                                          static_cast<int>(plat::GetLastError()))));
      if (got == 0) break;
      // A sampler that does not stop talking gets no request.
      if (++drained > drainLimit) {
        skipped = true;
        break;
      }
    }
  }

  if (!skipped && !rs422 && q.receiveSize > 0) {
    r = RequeueMidiInBuffers(ctx, q.linkFamily, settings, record, q.timeoutClass == 3 ? 1 : 0);
    if (r.code != 0) return closeAnd(r);
  }

  int sent = 0;
  int timeoutsInRow = 0;
  // By time the bar counts milliseconds, held between measurements.
  double elapsedMs = 0;
  auto progressDone = [&](double received) {
    if (stepBegun && q.progressByTime == 0) AdvanceProgress(ctx, 0, q.progressLevel, q.progressStep + 1, sent + received);
  };
  while (!skipped) {
    bool repeat = false;
    if (q.sendLength > 0) {
      const int packets = rs422 ? 1 : CountMidiOutBuffers(ctx, record);
      for (int p = 0; p < packets; ++p) {
        WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, p == 0 ? firstDelay : TransferSetting(settings, 31))));
        const int tries = std::max(1, TransferSetting(settings, 8));
        bool written = false;
        ResultRecord failure = InitResultRecord();
        for (int t = 0; t < tries && !written; ++t) {
          if (t > 0) WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, retryDelay)));
          if (rs422) {
            plat::DWORD done = 0;
            if (plat::WriteFile(record.comHandle, q.sendData, static_cast<plat::DWORD>(q.sendLength), &done, nullptr) != plat::FALSE) {
              sent += q.sendLength;
              timeoutsInRow = 0;
              written = true;
            } else {
              const plat::DWORD e = plat::GetLastError();
              if ((e == plat::ERROR_TIMEOUT || e == plat::ERROR_SEM_TIMEOUT) && timeoutsInRow < 3) {
                // The request may have gone out: send it again only if no answer comes.
                ++timeoutsInRow;
                sent += q.sendLength;
                repeat = true;
                written = true;
              } else if (e == plat::ERROR_TIMEOUT || e == plat::ERROR_SEM_TIMEOUT) {
                ++timeoutsInRow;
              }
              failure = MakeResult(1044, 'E',
                                   Format("Writing data to %s via %s failed. ReasonCode is %d.", sampler.c_str(), mediumName,
                                          static_cast<int>(e)));
            }
          } else {
            int bytes = 0;
            failure = SendMidiOutBuffer(ctx, q.linkFamily, p, settings, record, &bytes);
            if (failure.code == 0) {
              sent += bytes;
              written = true;
            }
          }
        }
        if (!written) return closeAnd(failure);
        progressDone(total);
      }
    }
    if (q.receiveSize <= 0) break;

    LinkTimeStamp start;
    GetTimeStamp(&start.time, nullptr, nullptr, &start.counter);
    const int inSize = record.midiInBufferSize;
    const int packets =
        rs422 ? 0 : CeilDivide(q.receiveSize - q.secondSize, inSize) + CeilDivide(q.secondSize, inSize);
    const int mainSize = q.receiveSize - q.secondSize;
    int reads = 0;
    int framedPolls = 0, unframedPolls = 0;
    enum class End { Waiting, Done, TimedOut } end = End::Waiting;
    while (end == End::Waiting) {
      bool measure = false;
      if (rs422) {
        if (q.receiveMode == 2) {
          plat::DWORD got = 0;
          if (plat::ReadFile(record.comHandle, q.receive, static_cast<plat::DWORD>(q.receiveSize), &got, nullptr) == plat::FALSE)
            return closeAnd(MakeResult(1045, 'E',
                                       Format("Reading data from %s via %s failed. ReasonCode is %d.", sampler.c_str(), mediumName,
                                              static_cast<int>(plat::GetLastError()))));
          total = mainCount = static_cast<int>(got);
          giveCounts();
          end = End::Done;
          break;
        }
        std::uint8_t b = 0;
        plat::DWORD got = 0;
        if (plat::ReadFile(record.comHandle, &b, 1, &got, nullptr) == plat::FALSE)
          return closeAnd(MakeResult(1045, 'E',
                                     Format("Reading data from %s via %s failed. ReasonCode is %d.", sampler.c_str(), mediumName,
                                            static_cast<int>(plat::GetLastError()))));
        if (got == 1 && total < q.receiveSize) {
          q.receive[total++] = b;
          mainCount = total;
          repeat = false;
          giveCounts();
        }
        measure = ++reads % std::max(1, q.receiveSize) == 0;
      } else {
        MidiCollectRequest collect;
        collect.dataFlag = dataFlag;
        collect.countMode = countMode;
        collect.mainSize = mainSize;
        collect.secondSize = q.secondSize;
        collect.totalSize = q.receiveSize;
        collect.prefixLength = q.collectorPrefixLength;
        collect.firstPrefix = q.collectorPrefix;
        collect.secondPrefix = q.prefix;
        r = CollectMidiInData(ctx, q.linkFamily, record, collect, &mainCount, &secondCount, q.receive);
        if (r.code != 0) return closeAnd(r);
        total = mainCount + secondCount;
        if (total > 0) repeat = false;
        giveCounts();
        if ((q.completionRule == 0 || q.completionRule == 5) && secondCount > 0 && q.rejectSecondMessage == 1)
          return closeAnd(MakeResult(1758, 'E',
                                     Format("More than one MIDI message wat received at once, while QORV expects only one message. Make sure not to hit any key/button on the %s while transferring MIDI SYSEX data.",
                                            sampler.c_str())));
        measure = true;
      }
      if (total == q.receiveSize || ((q.completionRule == 0 || q.completionRule == 5) && mainCount == mainSize)) {
        end = End::Done;
        break;
      }
      if (q.completionRule >= 2 && q.completionRule <= 5 && q.prefix != nullptr && q.prefixLength > 0 &&
          mainCount >= q.prefixLength) {
        bool found = std::memcmp(q.receive, q.prefix, static_cast<std::size_t>(q.prefixLength)) == 0;
        for (int at = 1; !found && q.receiveMode == 4 && at + q.prefixLength <= mainSize && at + q.prefixLength <= mainCount; ++at)
          found = q.receive[at] == q.prefix[0] && std::memcmp(q.receive + at, q.prefix, static_cast<std::size_t>(q.prefixLength)) == 0;
        if (found) {
          end = End::Done;
          break;
        }
      }
      std::uint32_t elapsed = 0;
      if (measure) {
        LinkTimeStamp now;
        GetTimeStamp(&now.time, nullptr, nullptr, &now.counter);
        elapsed = GetElapsedTime(&start.time, &now.time, &start.counter, &now.counter, q.timeoutClass == 1 ? 1 : 0, 1);
        elapsedMs = std::max(elapsedMs, q.timeoutClass == 1 ? 100.0 * elapsed : static_cast<double>(elapsed));
        const std::int64_t packetWait = static_cast<std::int64_t>(packets) * packetDelay;
        if (q.timeoutClass == 1) {
          if (elapsed >= 10LL * TransferSetting(settings, 9) + packetWait) end = End::TimedOut;
        } else if (q.timeoutClass == 3) {
          if (elapsed >= static_cast<std::uint32_t>(std::max(0, classValue))) end = End::Done;
        } else if (elapsed >= packetWait + classValue) {
          end = End::TimedOut;
        }
        if (end != End::Waiting) break;
        if (q.stopOnSilence == 1 && total == 0 && elapsed >= static_cast<std::uint32_t>(std::max(0, TransferSetting(settings, 34)))) {
          end = End::Done;
          break;
        }
      }
      if ((q.receiveMode == 1 || q.receiveMode == 3 || q.receiveMode == 4) && mainCount > 0) {
        const bool mainFramed = Framed(q.receive, mainCount, q.receiveMode);
        const bool secondFramed = secondCount > 0 && Framed(q.receive + mainSize, secondCount, q.receiveMode);
        const int limit = TransferSetting(settings, 29);
        if (mainFramed) {
          if (q.completionRule == 0 || q.completionRule == 5) end = End::Done;
          else if ((q.completionRule == 3 || q.completionRule == 4) && ++framedPolls > limit) end = End::Done;
          if (secondFramed) end = End::Done;
        } else if (q.completionRule == 4 || q.completionRule == 5) {
          if (++unframedPolls > limit && (q.completionRule == 5 || secondFramed)) end = End::Done;
        }
        if (end != End::Waiting) break;
      }
      if (q.progressOn == 1 && q.estimateMode != 0 && !stepBegun) {
        const int share = GetTransferProgressShare(ctx, q, q.estimateMode, q.progressShare, q.receive, q.receiveSize,
                                                   q.secondSize, mainCount, secondCount);
        if (share >= -1) {
          stepTotal = q.sendLength + q.receiveSize;
          BeginProgressStep(ctx, q.progressLevel, q.progressStep + 1, stepTotal, share >= 0 ? share : q.progressShare);
          stepBegun = true;
          if (q.shareUsed) *q.shareUsed = share >= 0 ? share : q.progressShare;
        }
      }
      if (stepBegun) {
        if (q.progressByTime == 1) AdvanceProgress(ctx, 0, q.progressLevel, q.progressStep + 1, std::min(elapsedMs, stepTotal));
        else progressDone(total);
      }
      if (!rs422 && packets > 0) WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, TransferSetting(settings, 19))));
    }
    if (end == End::TimedOut) {
      if (repeat) continue;
      return closeAnd(MakeResult(1046, 'E',
                                 Format("Reading data from %s via %s failed - the timeout and retrial limits have been reached.",
                                        sampler.c_str(), mediumName)));
    }
    break;
  }
  if (stepBegun) AdvanceProgress(ctx, 0, q.progressLevel, q.progressStep + 1, stepTotal);
  return closeAnd(InitResultRecord());
}

} // namespace qorv
