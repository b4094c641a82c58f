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

namespace {

enum class LinkWaitEnd { Waiting, Done, TimedOut };

// One exchange over an open link: the request sent, then the answer read
// until it is complete or the time is up. The steps share the counts, the
// delays and the progress step, so each is a member; a failing step returns
// its result.
class LinkExchange {
public:
  LinkExchange(CallContext& ctx, const PortSettings& settings, PortRecord& record, const LinkTransferRequest& q)
      : ctx_(ctx), settings_(settings), record_(record), q_(q) {}

  ResultRecord Run();

private:
  void GiveCounts();
  ResultRecord Close(ResultRecord result);
  void ChooseDelays();
  ResultRecord Drain(bool& skipped);
  ResultRecord SendRequest();
  ResultRecord WriteComRequest(bool& written);
  void ProgressDone(double received);
  ResultRecord ReceiveAnswer(LinkWaitEnd& end);
  ResultRecord ReadAvailable(int& reads, bool& measure, LinkWaitEnd& end);
  bool AnswerComplete() const;
  void MeasureTime(const LinkTimeStamp& start, int packets, LinkWaitEnd& end);
  void CheckFraming(int& framedPolls, int& unframedPolls, LinkWaitEnd& end) const;
  void AdvanceReceiveProgress();

  CallContext& ctx_;
  const PortSettings& settings_;
  PortRecord& record_;
  const LinkTransferRequest& q_;
  int keep_ = 0;
  bool rs422_ = false;
  int classValue_ = 0;
  int drainLimit_ = 0;
  int retryDelay_ = 0;
  int dataFlag_ = 0;
  int countMode_ = 0;
  std::string sampler_;
  const char* mediumName_ = "";

  int total_ = 0, mainCount_ = 0, secondCount_ = 0;
  bool stepBegun_ = false;
  double stepTotal_ = 0;
  int firstDelay_ = 0, packetDelay_ = 0;
  int sent_ = 0;
  int timeoutsInRow_ = 0;
  // By time the bar counts milliseconds, held between measurements.
  double elapsedMs_ = 0;
  bool repeat_ = false;
  int mainSize_ = 0;
};

void LinkExchange::GiveCounts() {
  if (q_.totalCount) *q_.totalCount = total_;
  if (q_.mainCount) *q_.mainCount = mainCount_;
  if (q_.secondCount) *q_.secondCount = secondCount_;
}

ResultRecord LinkExchange::Close(ResultRecord result) {
  (void)CloseLinkPort(ctx_, q_.linkFamily, q_.medium, keep_, settings_, record_); // the exchange's own outcome is what counts
  return result;
}

ResultRecord LinkExchange::Run() {
  const LinkTransferRequest& q = q_;
  keep_ = GetLinkPortState(ctx_, q.medium, record_);
  rs422_ = q.medium == kPortMediumRs422;
  classValue_ = TransferSetting(settings_, ClassSetting(q.timeoutClass));
  drainLimit_ = q.linkFamily == kLinkFamilySp12 ? 7038 : 257;
  retryDelay_ = rs422_ ? 0 : std::min(classValue_, 5);
  dataFlag_ = q.receiveMode == 1 || q.receiveMode == 3 || q.receiveMode == 4 ? 1 : 0;
  countMode_ = q.receiveMode == 4 ? 2 : (q.completionRule >= 3 && q.completionRule <= 5 ? 1 : 0);
  sampler_ = LinkFamilySamplerName(ctx_, q.linkFamily);
  mediumName_ = LinkMediumName(q.medium);

  if (q.receive != nullptr && q.receiveSize > 0) std::memset(q.receive, 0, static_cast<std::size_t>(q.receiveSize));
  GiveCounts();
  if (q.shareUsed) *q.shareUsed = 0;

  if (q.receiveMode == 4 && q.collectorPrefixLength != 0 && q.prefixLength != 0 && q.collectorPrefixLength != q.prefixLength)
    return MakeResult(kMessagePrefixLengthsDiffer,
                      Format(kMessagePrefixLengthsDifferText,
                             q.prefixLength, q.collectorPrefixLength));

  if (q.progressOn == 1 && q.estimateMode == 0) {
    stepTotal_ = q.progressByTime == 1 ? (q.linkFamily == kLinkFamilyEmax ? 10000 : 0) : q.sendLength + q.receiveSize;
    BeginProgressStep(ctx_, q.progressLevel, q.progressStep + 1, stepTotal_, q.progressShare);
    stepBegun_ = true;
    if (q.shareUsed) *q.shareUsed = q.progressShare;
  }

  ResultRecord r = OpenLinkPort(ctx_, q.linkFamily, q.medium, q.openMode, settings_, record_);
  if (r.code != 0) return Close(r);
  if (!rs422_) {
    r = FillMidiOutBuffers(ctx_, q.linkFamily, record_, q.sendData, q.sendLength, q.tailLength);
    if (r.code != 0) return Close(r);
  }
  ChooseDelays();

  bool skipped = false;
  if (q.drainFirst == 1 && rs422_) {
    r = Drain(skipped);
    if (r.code != 0) return Close(r);
  }
  if (!skipped && !rs422_ && q.receiveSize > 0) {
    r = RequeueMidiInBuffers(ctx_, q.linkFamily, settings_, record_, q.timeoutClass == 3 ? 1 : 0);
    if (r.code != 0) return Close(r);
  }

  while (!skipped) {
    repeat_ = false;
    if (q.sendLength > 0) {
      r = SendRequest();
      if (r.code != 0) return Close(r);
    }
    if (q.receiveSize <= 0) break;
    LinkWaitEnd end = LinkWaitEnd::Waiting;
    r = ReceiveAnswer(end);
    if (r.code != 0) return Close(r);
    if (end == LinkWaitEnd::TimedOut) {
      if (repeat_) continue;
      return Close(MakeResult(1046, 'E',
                              Format("Reading data from %s via %s failed - the timeout and retrial limits have been reached.",
                                     sampler_.c_str(), mediumName_)));
    }
    break;
  }
  if (stepBegun_) AdvanceProgress(ctx_, 0, q.progressLevel, q.progressStep + 1, stepTotal_);
  return Close(InitResultRecord());
}

// The waits before the first packet and between packets.
void LinkExchange::ChooseDelays() {
  const bool byDirection = q_.sendLength >= q_.receiveSize;
  if (record_.emaxExternalClock == 0) {
    if (q_.timeoutClass == 4) {
      firstDelay_ = packetDelay_ = TransferSetting(settings_, byDirection ? 19 : 32);
    } else {
      firstDelay_ = TransferSetting(settings_, 15);
      packetDelay_ = TransferSetting(settings_, 19);
    }
  } else {
    firstDelay_ = packetDelay_ = q_.linkFamily == kLinkFamilySp12 ? TransferSetting(settings_, 19)
                                                                  : TransferSetting(settings_, byDirection ? 19 : 32);
  }
}

// What the sampler still sends is read away first.
ResultRecord LinkExchange::Drain(bool& skipped) {
  int drained = 0;
  for (;;) {
    std::uint8_t b = 0;
    plat::DWORD got = 0;
    if (plat::ReadFile(record_.comHandle, &b, 1, &got, nullptr) == plat::FALSE)
      return MakeResult(1043, 'E',
                        Format("Reading data from %s via %s failed. ReasonCode is %d.", sampler_.c_str(), mediumName_,
                               static_cast<int>(plat::GetLastError())));
    if (got == 0) break;
    // A sampler that does not stop talking gets no request.
    if (++drained > drainLimit_) {
      skipped = true;
      break;
    }
  }
  return InitResultRecord();
}

void LinkExchange::ProgressDone(double received) {
  if (stepBegun_ && q_.progressByTime == 0) AdvanceProgress(ctx_, 0, q_.progressLevel, q_.progressStep + 1, sent_ + received);
}

// The request, packet by packet, each written with its retries.
ResultRecord LinkExchange::SendRequest() {
  const int packets = rs422_ ? 1 : CountMidiOutBuffers(ctx_, record_);
  for (int p = 0; p < packets; ++p) {
    WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, p == 0 ? firstDelay_ : TransferSetting(settings_, 31))));
    const int tries = std::max(1, TransferSetting(settings_, 8));
    bool written = false;
    ResultRecord failure = InitResultRecord();
    for (int t = 0; t < tries && !written; ++t) {
      if (t > 0) WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, retryDelay_)));
      if (rs422_) {
        failure = WriteComRequest(written);
      } else {
        int bytes = 0;
        failure = SendMidiOutBuffer(ctx_, q_.linkFamily, p, settings_, record_, &bytes);
        if (failure.code == 0) {
          sent_ += bytes;
          written = true;
        }
      }
    }
    if (!written) return failure;
    ProgressDone(total_);
  }
  return InitResultRecord();
}

// One write of the request to the COM port; a timed out one counts as sent
// a few times, to be sent again only if no answer comes.
ResultRecord LinkExchange::WriteComRequest(bool& written) {
  plat::DWORD done = 0;
  if (plat::WriteFile(record_.comHandle, q_.sendData, static_cast<plat::DWORD>(q_.sendLength), &done, nullptr) != plat::FALSE) {
    sent_ += q_.sendLength;
    timeoutsInRow_ = 0;
    written = true;
    return InitResultRecord();
  }
  const plat::DWORD e = plat::GetLastError();
  if ((e == plat::ERROR_TIMEOUT || e == plat::ERROR_SEM_TIMEOUT) && timeoutsInRow_ < 3) {
    // The request may have gone out: send it again only if no answer comes.
    ++timeoutsInRow_;
    sent_ += q_.sendLength;
    repeat_ = true;
    written = true;
  } else if (e == plat::ERROR_TIMEOUT || e == plat::ERROR_SEM_TIMEOUT) {
    ++timeoutsInRow_;
  }
  return MakeResult(1044, 'E',
                    Format("Writing data to %s via %s failed. ReasonCode is %d.", sampler_.c_str(), mediumName_,
                           static_cast<int>(e)));
}

// The answer, read until it is complete, framed, silent or timed out.
ResultRecord LinkExchange::ReceiveAnswer(LinkWaitEnd& end) {
  LinkTimeStamp start;
  GetTimeStamp(&start.time, nullptr, nullptr, &start.counter);
  const int inSize = record_.midiInBufferSize;
  const int packets =
      rs422_ ? 0 : CeilDivide(q_.receiveSize - q_.secondSize, inSize) + CeilDivide(q_.secondSize, inSize);
  mainSize_ = q_.receiveSize - q_.secondSize;
  int reads = 0;
  int framedPolls = 0, unframedPolls = 0;
  while (end == LinkWaitEnd::Waiting) {
    bool measure = false;
    ResultRecord r = ReadAvailable(reads, measure, end);
    if (r.code != 0) return r;
    if (end != LinkWaitEnd::Waiting) break;
    if (AnswerComplete()) {
      end = LinkWaitEnd::Done;
      break;
    }
    if (measure) {
      MeasureTime(start, packets, end);
      if (end != LinkWaitEnd::Waiting) break;
    }
    if ((q_.receiveMode == 1 || q_.receiveMode == 3 || q_.receiveMode == 4) && mainCount_ > 0) {
      CheckFraming(framedPolls, unframedPolls, end);
      if (end != LinkWaitEnd::Waiting) break;
    }
    AdvanceReceiveProgress();
    if (!rs422_ && packets > 0) WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, TransferSetting(settings_, 19))));
  }
  return InitResultRecord();
}

// What has come in since the last read: from the COM port all at once or a
// byte at a time, or collected from the MIDI buffers.
ResultRecord LinkExchange::ReadAvailable(int& reads, bool& measure, LinkWaitEnd& end) {
  const LinkTransferRequest& q = q_;
  if (rs422_) {
    if (q.receiveMode == 2) {
      plat::DWORD got = 0;
      if (plat::ReadFile(record_.comHandle, q.receive, static_cast<plat::DWORD>(q.receiveSize), &got, nullptr) == plat::FALSE)
        return MakeResult(kLinkReadFailed,
                          Format(kLinkReadFailedText, sampler_.c_str(), mediumName_,
                                 static_cast<int>(plat::GetLastError())));
      total_ = mainCount_ = static_cast<int>(got);
      GiveCounts();
      end = LinkWaitEnd::Done;
      return InitResultRecord();
    }
    std::uint8_t b = 0;
    plat::DWORD got = 0;
    if (plat::ReadFile(record_.comHandle, &b, 1, &got, nullptr) == plat::FALSE)
      return MakeResult(kLinkReadFailed,
                        Format(kLinkReadFailedText, sampler_.c_str(), mediumName_,
                               static_cast<int>(plat::GetLastError())));
    if (got == 1 && total_ < q.receiveSize) {
      q.receive[total_++] = b;
      mainCount_ = total_;
      repeat_ = false;
      GiveCounts();
    }
    measure = ++reads % std::max(1, q.receiveSize) == 0;
    return InitResultRecord();
  }
  MidiCollectRequest collect;
  collect.dataFlag = dataFlag_;
  collect.countMode = countMode_;
  collect.mainSize = mainSize_;
  collect.secondSize = q.secondSize;
  collect.totalSize = q.receiveSize;
  collect.prefixLength = q.collectorPrefixLength;
  collect.firstPrefix = q.collectorPrefix;
  collect.secondPrefix = q.prefix;
  ResultRecord r = CollectMidiInData(ctx_, q.linkFamily, record_, collect, &mainCount_, &secondCount_, q.receive);
  if (r.code != 0) return r;
  total_ = mainCount_ + secondCount_;
  if (total_ > 0) repeat_ = false;
  GiveCounts();
  if ((q.completionRule == 0 || q.completionRule == 5) && secondCount_ > 0 && q.rejectSecondMessage == 1)
    return MakeResult(1758, 'E',
                      Format("More than one MIDI message wat received at once, while QORV expects only one message. Make sure not to hit any key/button on the %s while transferring MIDI SYSEX data.",
                             sampler_.c_str()));
  measure = true;
  return InitResultRecord();
}

// All bytes, the main message, or the expected prefix anywhere the receive
// mode allows.
bool LinkExchange::AnswerComplete() const {
  const LinkTransferRequest& q = q_;
  if (total_ == q.receiveSize || ((q.completionRule == 0 || q.completionRule == 5) && mainCount_ == mainSize_))
    return true;
  if (q.completionRule >= 2 && q.completionRule <= 5 && q.prefix != nullptr && q.prefixLength > 0 &&
      mainCount_ >= q.prefixLength) {
    bool found = std::memcmp(q.receive, q.prefix, static_cast<std::size_t>(q.prefixLength)) == 0;
    for (int at = 1; !found && q.receiveMode == 4 && at + q.prefixLength <= mainSize_ && at + q.prefixLength <= mainCount_; ++at)
      found = q.receive[at] == q.prefix[0] && std::memcmp(q.receive + at, q.prefix, static_cast<std::size_t>(q.prefixLength)) == 0;
    if (found) return true;
  }
  return false;
}

// The time since the answer was awaited against the timeout class, and the
// silence that ends a wait for nothing.
void LinkExchange::MeasureTime(const LinkTimeStamp& start, int packets, LinkWaitEnd& end) {
  const LinkTransferRequest& q = q_;
  LinkTimeStamp now;
  GetTimeStamp(&now.time, nullptr, nullptr, &now.counter);
  const std::uint32_t elapsed =
      GetElapsedTime(&start.time, &now.time, &start.counter, &now.counter, q.timeoutClass == 1 ? 1 : 0, 1);
  elapsedMs_ = std::max(elapsedMs_, q.timeoutClass == 1 ? 100.0 * elapsed : static_cast<double>(elapsed));
  const std::int64_t packetWait = static_cast<std::int64_t>(packets) * packetDelay_;
  if (q.timeoutClass == 1) {
    if (elapsed >= 10LL * TransferSetting(settings_, 9) + packetWait) end = LinkWaitEnd::TimedOut;
  } else if (q.timeoutClass == 3) {
    if (elapsed >= static_cast<std::uint32_t>(std::max(0, classValue_))) end = LinkWaitEnd::Done;
  } else if (elapsed >= packetWait + classValue_) {
    end = LinkWaitEnd::TimedOut;
  }
  if (end != LinkWaitEnd::Waiting) return;
  if (q.stopOnSilence == 1 && total_ == 0 && elapsed >= static_cast<std::uint32_t>(std::max(0, TransferSetting(settings_, 34))))
    end = LinkWaitEnd::Done;
}

// A SysEx answer ends with its frame, after a number of polls where the
// completion rule asks for them.
void LinkExchange::CheckFraming(int& framedPolls, int& unframedPolls, LinkWaitEnd& end) const {
  const LinkTransferRequest& q = q_;
  const bool mainFramed = Framed(q.receive, mainCount_, q.receiveMode);
  const bool secondFramed = secondCount_ > 0 && Framed(q.receive + mainSize_, secondCount_, q.receiveMode);
  const int limit = TransferSetting(settings_, 29);
  if (mainFramed) {
    if (q.completionRule == 0 || q.completionRule == 5) end = LinkWaitEnd::Done;
    else if ((q.completionRule == 3 || q.completionRule == 4) && ++framedPolls > limit) end = LinkWaitEnd::Done;
    if (secondFramed) end = LinkWaitEnd::Done;
  } else if (q.completionRule == 4 || q.completionRule == 5) {
    if (++unframedPolls > limit && (q.completionRule == 5 || secondFramed)) end = LinkWaitEnd::Done;
  }
}

// The progress step begun once the answer tells its share, and advanced by
// bytes or by time.
void LinkExchange::AdvanceReceiveProgress() {
  const LinkTransferRequest& q = q_;
  if (q.progressOn == 1 && q.estimateMode != 0 && !stepBegun_) {
    const int share = GetTransferProgressShare(ctx_, q, q.estimateMode, q.progressShare, q.receive, q.receiveSize,
                                               q.secondSize, mainCount_, secondCount_);
    if (share >= -1) {
      stepTotal_ = q.sendLength + q.receiveSize;
      BeginProgressStep(ctx_, q.progressLevel, q.progressStep + 1, stepTotal_, share >= 0 ? share : q.progressShare);
      stepBegun_ = true;
      if (q.shareUsed) *q.shareUsed = share >= 0 ? share : q.progressShare;
    }
  }
  if (stepBegun_) {
    if (q.progressByTime == 1) AdvanceProgress(ctx_, 0, q.progressLevel, q.progressStep + 1, std::min(elapsedMs_, stepTotal_));
    else ProgressDone(total_);
  }
}

} // namespace

ResultRecord TransferLinkMessage(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                 const LinkTransferRequest& q) {
  LinkExchange exchange(ctx, settings, record, q);
  return exchange.Run();
}

} // namespace qorv
