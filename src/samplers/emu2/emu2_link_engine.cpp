// The block protocol of the Emulator II link: a range of the bank image is
// walked page by page and bank by bank, each block announced, acknowledged
// and carried, with resynchronisation by attention bytes after silence or a
// wrong answer.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "platform/comm.h"
#include "platform/files.h"
#include "ports/link_port.h"
#include "ports/link_timing.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_bank_rules.h"
#include "samplers/emu2/emu2_link.h"
#include "samplers/emu2/emu2_transfer_pages.h"

namespace qorv {

namespace {

// One-letter answers of the sampler. The same letters are expected for both models; which of R or
// S counts as success for an announced block depends on the direction of the transfer.
constexpr std::uint8_t kEiiAnswerIdle = 'I';
constexpr std::uint8_t kEiiAnswerAck = 'A';
constexpr std::uint8_t kEiiAnswerReady = 'R';
constexpr std::uint8_t kEiiAnswerSending = 'S';

// Result codes for the places where a transfer can fail, one set per direction. The sets below are
// filled by position, so the order of these fields must match the order of the numbers there.
struct EngineCodes {
  int addressing, write, read, drainFc, drainSelect, drainBlock, afterAck, drainData, handshake;
};
constexpr EngineCodes kSendCodes{2521, 1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007};
constexpr EngineCodes kReceiveCodes{2522, 984, 985, 986, 987, 988, 989, 1004, 990};

// The engine reads its tuning values by number through this shorthand: limits, waits, packet size
// and the fast-transfer switches.
int EngineSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }

// Name for the error texts. A failed or empty catalogue lookup falls back to a fixed name, so a
// message is not left without one. The DPX-1 is told apart only when sending.
std::string EngineSamplerName(CallContext& ctx, bool sending, bool dpx1) {
  std::string name;
  int ok = 0;
  if (sending) {
    GetSamplerTypeLabel(ctx, kSamplerEmulatorII, dpx1 ? 1 : 0, 0, &name, &ok);
    if (ok != 1 || name.empty()) name = dpx1 ? "DPX-1" : "EMULATOR-II";
  } else {
    GetSamplerTypeNameUpper(ctx, kSamplerEmulatorII, 0, &name, &ok);
    if (ok != 1 || name.empty()) name = "EMULATOR-II";
  }
  return name;
}

// The highest offset a mode can address: the pages of the message are one byte.
std::int32_t HighestEiiOffset(int mode) {
  // Gives 215 * 256 + 255 = 55295: the 40 pages taken off here lower the highest page from 255 to
  // 215.
  if (mode == 1) return (255 - 40) * 256 + 255;
  if (mode == 2) return 65535;
  return kEiiHighestOffset;
}

// A contiguous piece of the range. start is the address in the sampler and bufferOffset the place
// in the host's buffer, kept apart because a piece after a skipped gap must still land at its own
// offset from the start of the range.
struct EiiPart {
  std::int32_t start = 0;
  std::int32_t length = 0;
  std::int32_t bufferOffset = 0;
};

// Attention resynchronises, Select chooses a bank, Block announces address and length, and Data
// carries the bytes or, when receiving, stands for reading them.
enum class EiiMessage { Attention, Select, Block, Data };

// Which message the handshake sends next.
struct EiiHandshake {
  // The flags are tested in this order: attention, command, dataPending. When all three are false
  // the current step is done and the walk advances. The initial values make a part open with an
  // attention byte followed by its first bank select.
  bool attention = true;
  bool command = true;
  bool dataPending = false;
};

// Carries out one transfer. The byte counters, attention counters and split flags start from their
// initial values here and Run does not reset them, so each transfer needs a new object. The
// settings and the port record are held by reference and must outlive it.
class EiiTransfer {
public:
  EiiTransfer(CallContext& ctx, const PortSettings& settings, PortRecord& record, bool sending)
      : ctx_(ctx), settings_(settings), record_(record), sending_(sending),
        dpx1_(EngineSetting(settings, 20) == 1), codes_(sending ? kSendCodes : kReceiveCodes) {}

  ResultRecord Run(const EiiBankDataRead& range, const std::uint8_t* source, std::uint8_t* target);

private:
  // The write code selects the "Writing data" text and any other code the "Reading data" text, so
  // a command that can't be written during a receive is still reported as a writing failure.
  ResultRecord Fail(int code, int reason) {
    return MakeResult(code, 'E',
                      Format(code == codes_.write ? "Writing data to %s failed. ReasonCode is %d."
                                                  : "Reading data from %s failed. ReasonCode is %d.",
                             name_.c_str(), reason));
  }
  ResultRecord RunPart(EiiPart part, int mode);
  // Writes the message, tried up to writeTries times; *timedOut when a
  // timeout let it go unwritten, to be answered as silence.
  ResultRecord WriteMessage(const std::vector<std::uint8_t>& message, int writeTries, int wait, bool* timedOut);
  // The sampler's answer to the message: counts or keeps the data a block
  // brought and sets which message goes next.
  ResultRecord TakeAnswer(EiiMessage kind, const std::uint8_t* block, EiiHandshake& h);
  // Reads up to `count` bytes one at a time; false when a read call failed.
  bool ReadAnswer(std::uint8_t* out, int count, int* got);
  bool Drain();
  void BuildCommand(std::vector<std::uint8_t>* message) const;
  void Advance();
  void MaybeSplitReceive(EiiPart* part, int mode);
  void Report();

  CallContext& ctx_;
  const PortSettings& settings_;
  PortRecord& record_;
  bool sending_;
  bool dpx1_;
  EngineCodes codes_;
  std::string name_;

  const std::uint8_t* source_ = nullptr;
  std::vector<std::uint8_t> bankBuffer_;
  // Largest block carried at once, 1 to 256 bytes once Run has set it.
  std::int32_t packet_ = 256;
  std::int32_t rangeLength_ = 0;
  // Bytes moved in the whole call, across both parts; partBytes_ restarts with each part and
  // decides when that part ends.
  std::int32_t callBytes_ = 0;
  std::int32_t partBytes_ = 0;
  std::int32_t bufferOffset_ = 0;
  // Attention bytes sent during the whole call, while attentionRow_ counts those since the walk
  // last advanced. Each has its own limit.
  int attentionCall_ = 0;
  int attentionRow_ = 0;
  int timeoutRow_ = 0;

  // Receiving: the fast rule asked once the header has come.
  bool fastReceive_ = false;
  bool fastAsked_ = false;
  std::int32_t splitAt_ = -1; // start of the high range still to come, -1 none
  bool splitDone_ = false;
  std::int32_t splitBase_ = 0;

  // Progress.
  bool progress_ = false;
  int level_ = 0;
  int step_ = 0;
  int firstStep_ = 0;
  double firstTotal_ = 0;
  int share_ = 0;

  // The walk of the running part.
  EiiTransferPages pages_;
  // accumulator_ is the offset of the current block within its page, counted from the first byte
  // wanted there.
  std::int32_t bank_ = 0, page_ = 0, bankLastPage_ = 0, accumulator_ = 0;
  // 0 while the page has blocks left, 1 after its last block, 2 after a bank change, when the next
  // step must open a new page.
  int pageDone_ = 0;
  std::int32_t blockByte_ = 0, blockPage_ = 0, blockLength_ = 0;
  bool currentIsSelect_ = true;
  bool walkComplete_ = false;
};

bool EiiTransfer::ReadAnswer(std::uint8_t* out, int count, int* got) {
  *got = 0;
  // Empty reads are counted over the whole answer and not reset by an arriving byte. With a
  // setting of 3, the fourth empty read ends the answer, and the caller sees a short count instead
  // of a failure.
  int empty = 0;
  const int allowed = EngineSetting(settings_, 1);
  while (*got < count) {
    std::uint8_t b = 0;
    plat::DWORD n = 0;
    if (plat::ReadFile(record_.comHandle, &b, 1, &n, nullptr) == plat::FALSE) return false;
    if (n == 0) {
      if (++empty > allowed) return true;
      continue;
    }
    out[(*got)++] = b;
  }
  return true;
}

// Discards input until a read brings nothing, so leftovers of a wrong answer are not taken for the
// answer to the next message.
bool EiiTransfer::Drain() {
  for (;;) {
    std::uint8_t b = 0;
    plat::DWORD n = 0;
    if (plat::ReadFile(record_.comHandle, &b, 1, &n, nullptr) == plat::FALSE) return false;
    if (n == 0) return true;
  }
}

// Builds the message from the walk's current fields without moving them, which is why calling it
// again after a resynchronisation repeats the same select or block. A full 256-byte block is
// announced with length byte 0, since 256 % 256 is 0.
void EiiTransfer::BuildCommand(std::vector<std::uint8_t>* message) const {
  if (currentIsSelect_) {
    *message = {0xFB, 0x6B, 0x00, static_cast<std::uint8_t>(bank_)};
  } else {
    *message = {static_cast<std::uint8_t>(sending_ ? 0xFF : 0xFE), static_cast<std::uint8_t>(blockByte_),
                static_cast<std::uint8_t>(blockPage_), static_cast<std::uint8_t>(blockLength_ % 256)};
  }
}

// Moves the walk to the next block, or to a bank select when the bank's last page is done. With
// 128-byte packets a full page gives offset 0, then offset 128, which sets pageDone_ to 1; the
// next call starts the following page at offset 0.
void EiiTransfer::Advance() {
  if (page_ == bankLastPage_ && pageDone_ == 1) {
    if (bank_ >= pages_.lastBank) {
      walkComplete_ = true;
      return;
    }
    ++bank_;
    // The step after the select increments page_ before using it, hence one less than the first
    // page.
    page_ = 127; // every later bank begins at page 128
    bankLastPage_ = bank_ == pages_.lastBank ? pages_.lastPage : 255;
    pageDone_ = 2;
    currentIsSelect_ = true;
    return;
  }
  if (pageDone_ != 0) {
    accumulator_ = 0;
    pageDone_ = 0;
  } else {
    accumulator_ += packet_;
  }
  if (accumulator_ == 0) ++page_;
  const bool firstPage = bank_ == pages_.firstBank && page_ == pages_.firstPage;
  const bool lastPage = bank_ == pages_.lastBank && page_ == pages_.lastPage;
  const std::int32_t base = firstPage ? pages_.startByte : 0;
  // Number of bytes wanted from this page, counted from base. If the range starts at byte 32 of a
  // page and runs on past it, 256 - 32 = 224 bytes remain, so a 256-byte packet is cut to 224.
  const std::int32_t endCount = lastPage ? pages_.lastPageBytes : 256 - base;
  blockByte_ = base + accumulator_;
  blockPage_ = page_;
  blockLength_ = std::min(packet_, endCount - accumulator_);
  pageDone_ = accumulator_ + blockLength_ >= endCount ? 1 : 0;
  currentIsSelect_ = false;
}

// After a split, progress runs in a new step whose total covers only the remaining bytes, so the
// bytes received before the split are subtracted.
void EiiTransfer::Report() {
  if (!progress_ || callBytes_ <= 0) return;
  if (splitDone_) AdvanceProgress(ctx_, 0, level_, step_, callBytes_ - splitBase_);
  else AdvanceProgress(ctx_, 0, level_, step_, callBytes_);
}

// Shortens a running fast receive once the header is in the buffer, because the check needs the
// header to tell which ranges are in use. It is asked once; a is used as the end of the low range
// and b as the start of the high one.
void EiiTransfer::MaybeSplitReceive(EiiPart* part, int mode) {
  if (!fastReceive_ || fastAsked_ || callBytes_ < kEiiHeaderSize) return;
  fastAsked_ = true;
  std::int32_t a = 0, b = 0;
  const int answer = CheckEiiFastLoadBank(ctx_, 2, 1, kImageTypeEmuIIBank,
                                          std::span<const std::uint8_t>(bankBuffer_.data(), bankBuffer_.size()), &a, &b);
  if (answer == 0) return;
  const std::int32_t end = part->start + part->length;
  // With a high range present, equal bounds leave no gap to skip, and a start beyond the range
  // can't be used; the receive then goes on in full.
  if (kEiiHighestOffset - b > 0 && (a == b || b > end)) return;
  // Only a low range that is still ahead of the walk can be shortened.
  if (a <= part->start + partBytes_ || a > end || (kEiiHighestOffset - b > 0 && b < a)) return;
  // For a start of 0, a length of 485888, a = 100000 and b = 400000, this part shrinks to 100000
  // bytes and the 85888 bytes from 400000 on follow as the high range.
  part->length = a - part->start;
  EiiTransferPages fresh;
  ComputeEiiTransferPages(mode, part->start, part->length, packet_, &fresh);
  // Only the limits are replaced. bank_, page_ and accumulator_ keep their values, so the walk
  // goes on from where it stands.
  pages_.firstBank = fresh.firstBank;
  pages_.lastBank = fresh.lastBank;
  pages_.firstPage = fresh.firstPage;
  pages_.lastPage = fresh.lastPage;
  pages_.pageBeforeFirst = fresh.pageBeforeFirst;
  pages_.pageBeforeLast = fresh.pageBeforeLast;
  pages_.startByte = fresh.startByte;
  pages_.lastPageBytes = fresh.lastPageBytes;
  if (kEiiHighestOffset - b > 0) splitAt_ = b;
  if (progress_) {
    const std::int32_t remaining = part->length - partBytes_ + (splitAt_ >= 0 ? end - splitAt_ : 0);
    // The new step gets the part of the share not yet used. With 1280 of 485888 bytes received and
    // a share of 1000, 2 are used up and 998 remain.
    const int share = share_ - static_cast<int>(static_cast<double>(callBytes_) / rangeLength_ * share_);
    ++step_;
    BeginProgressStep(ctx_, level_, step_, remaining, share);
  }
  splitDone_ = true;
  splitBase_ = callBytes_;
}

ResultRecord EiiTransfer::WriteMessage(const std::vector<std::uint8_t>& message, int writeTries, int wait,
                                       bool* timedOut) {
  // The pause comes once before the message, not between repeated tries.
  WaitMilliseconds(static_cast<std::uint32_t>(wait));
  int failed = 0;
  for (;;) {
    plat::DWORD done = 0;
    if (plat::WriteFile(record_.comHandle, message.data(), static_cast<plat::DWORD>(message.size()), &done,
                        nullptr) != plat::FALSE) {
      timeoutRow_ = 0;
      return InitResultRecord();
    }
    const plat::DWORD error = plat::GetLastError();
    // Up to three timeouts in a row are handed back through timedOut. A fourth counts as a failed
    // try like any other error, and a successful write resets the row.
    if ((error == plat::ERROR_TIMEOUT || error == plat::ERROR_SEM_TIMEOUT) && timeoutRow_ < 3) {
      ++timeoutRow_;
      *timedOut = true;
      return InitResultRecord();
    }
    if (++failed >= writeTries) return Fail(codes_.write, static_cast<int>(error));
  }
}

// Turns a complete answer into the next handshake state. The byte counters move only in the Data
// case, so a block that was refused earlier leaves them as they were.
ResultRecord EiiTransfer::TakeAnswer(EiiMessage kind, const std::uint8_t* block, EiiHandshake& h) {
  const std::uint8_t a = block[0];
  switch (kind) {
  case EiiMessage::Attention:
    // Any answer but idle leaves the attention flag set, so another attention byte follows after
    // the drain. Once idle comes, the command flag that was raised with it repeats the current
    // command.
    if (a == kEiiAnswerIdle) h.attention = false;
    else if (!Drain()) return Fail(codes_.drainFc, static_cast<int>(plat::GetLastError()));
    h.dataPending = false;
    break;
  case EiiMessage::Select:
    if (a == kEiiAnswerAck) {
      h.attention = h.command = h.dataPending = false;
    } else {
      h.attention = h.command = true;
      if (!Drain()) return Fail(codes_.drainSelect, static_cast<int>(plat::GetLastError()));
    }
    break;
  case EiiMessage::Block: {
    const std::uint8_t want = sending_ ? kEiiAnswerReady : kEiiAnswerSending;
    bool ready = a == want;
    // An acknowledgement may precede the real answer, so one more byte is read. Only the expected
    // letter in second place counts as ready; a missing or different one leads to
    // resynchronisation.
    if (a == kEiiAnswerAck) {
      std::uint8_t second = 0;
      int more = 0;
      if (!ReadAnswer(&second, 1, &more)) return Fail(codes_.afterAck, static_cast<int>(plat::GetLastError()));
      ready = more == 1 && second == want;
      if (!ready) h.attention = h.command = true;
    } else if (!ready) {
      h.attention = h.command = true;
      if (!Drain()) return Fail(codes_.drainBlock, static_cast<int>(plat::GetLastError()));
    }
    if (ready) {
      h.dataPending = true;
      h.attention = h.command = false;
    }
    break;
  }
  case EiiMessage::Data:
    if (sending_) {
      // The source offset moves on only with the acknowledgement. Otherwise the block is announced
      // again and the same bytes are sent.
      if (a == kEiiAnswerAck) {
        callBytes_ += blockLength_;
        partBytes_ += blockLength_;
        bufferOffset_ += blockLength_;
      } else {
        h.attention = h.command = true;
        if (!Drain()) return Fail(codes_.drainData, static_cast<int>(plat::GetLastError()));
      }
    } else {
      // Only the range is handed back: what a last block brings past it is dropped.
      const auto at = static_cast<std::size_t>(std::max(bufferOffset_, 0));
      if (at < bankBuffer_.size())
        std::memcpy(bankBuffer_.data() + at, block,
                    std::min(static_cast<std::size_t>(std::max(blockLength_, 0)), bankBuffer_.size() - at));
      // No acknowledgement is written for received data. Clearing dataPending with the other flags
      // already false lets the walk request the next block.
      callBytes_ += blockLength_;
      partBytes_ += blockLength_;
      bufferOffset_ += blockLength_;
    }
    h.dataPending = false;
    break;
  }
  return InitResultRecord();
}

// Runs the handshake for one contiguous part until its byte count is reached. The port must
// already be open.
ResultRecord EiiTransfer::RunPart(EiiPart part, int mode) {
  ComputeEiiTransferPages(mode, part.start, part.length, packet_, &pages_);
  bank_ = pages_.walkBank;
  page_ = pages_.walkPage;
  bankLastPage_ = pages_.walkLastPage;
  // One packet below zero, so that the first Advance arrives at offset 0 and opens the first page.
  accumulator_ = -packet_;
  pageDone_ = 0;
  partBytes_ = 0;
  bufferOffset_ = part.bufferOffset;
  currentIsSelect_ = true;
  walkComplete_ = false;
  attentionRow_ = 0;

  EiiHandshake h;
  std::vector<std::uint8_t> message;
  // Large enough for any block, since packet_ is at most 256 and a block is no longer than a
  // packet.
  std::uint8_t block[256];
  const int writeTries = std::max(1, EngineSetting(settings_, 8));
  const int rowLimit = EngineSetting(settings_, 2);
  const int callLimit = EngineSetting(settings_, 6);
  const int wait = std::max(0, EngineSetting(settings_, sending_ ? 19 : 32));

  while (partBytes_ < part.length) {
    if (!sending_) MaybeSplitReceive(&part, mode);
    if (partBytes_ >= part.length) break;
    // Clears an older error code, so that a reason code reported in this round does not come from
    // an earlier call.
    plat::SetLastError(0);
    EiiMessage kind;
    bool write = true;
    if (h.attention) {
      kind = EiiMessage::Attention;
      message = {0xFC};
      ++attentionCall_;
      ++attentionRow_;
    } else if (h.command) {
      kind = currentIsSelect_ ? EiiMessage::Select : EiiMessage::Block;
      BuildCommand(&message);
    } else if (h.dataPending) {
      kind = EiiMessage::Data;
      if (sending_) message.assign(source_ + bufferOffset_, source_ + bufferOffset_ + blockLength_);
      else write = false;
    } else {
      Advance();
      // The row limit applies to one command at a time, so it starts afresh with each step of the
      // walk.
      attentionRow_ = 0;
      if (walkComplete_) break;
      kind = currentIsSelect_ ? EiiMessage::Select : EiiMessage::Block;
      BuildCommand(&message);
    }

    bool writeTimedOut = false;
    if (write) {
      const ResultRecord written = WriteMessage(message, writeTries, wait, &writeTimedOut);
      if (!written.ok()) return written;
    }

    // A receive waits for the whole block; every other message is answered by a single byte first.
    const int expected = kind == EiiMessage::Data && !sending_ ? blockLength_ : 1;
    int got = 0;
    if (!ReadAnswer(block, expected, &got)) return Fail(codes_.read, static_cast<int>(plat::GetLastError()));
    if (got < expected) {
      if (!writeTimedOut) {
        // A silent DPX-1 gets the block command again without an attention byte while the row
        // count is 0, 1 or 2. After these three repeats the normal resynchronisation takes over.
        const bool dpxRepeat = dpx1_ && kind == EiiMessage::Block && attentionRow_ <= 2;
        if (dpxRepeat) {
          // The repeat stands for an attention byte, so a silent DPX-1 ends at the limits.
          ++attentionCall_;
          ++attentionRow_;
        } else {
          h.attention = true;
        }
        // A block that came in short is requested again from its announcement; the bytes already
        // read are dropped, as the counters have not moved.
        h.command = true;
        h.dataPending = false;
      }
    } else {
      const ResultRecord answered = TakeAnswer(kind, block, h);
      if (!answered.ok()) return answered;
    }
    Report();
    if (partBytes_ >= part.length) break;
    // Tested after the answer was handled and after the check for completion, so a part that has
    // just finished is not failed by its count. With a row limit of 5, the sixth attention byte
    // for one command ends the transfer.
    if (attentionCall_ > callLimit || attentionRow_ > rowLimit) {
      return MakeResult(codes_.handshake, 'E',
                        Format("There is a communication problem with the %s. ReasonCode is %d/%d-%d/%d-%d/%d-%d-%d/%d-%d-%d",
                               name_.c_str(), 3, attentionCall_, callLimit, attentionRow_, rowLimit, record_.comState,
                               record_.externalClock, record_.emaxExternalClock, callBytes_, partBytes_, bufferOffset_));
    }
  }
  if (!sending_ && splitAt_ >= 0) {
    // The high range follows the shortened low range as a part of its own.
    const std::int32_t end = part.start + rangeLength_;
    const EiiPart high{splitAt_, end - splitAt_, splitAt_ - part.start};
    splitAt_ = -1;
    // Keeps the high part from being split again, so this call nests only once.
    fastReceive_ = false;
    return RunPart(high, mode);
  }
  return InitResultRecord();
}

// Checks the range, plans the parts, opens the port, runs the parts and closes the port. For a
// receive the result is handed over last.
ResultRecord EiiTransfer::Run(const EiiBankDataRead& range, const std::uint8_t* source, std::uint8_t* target) {
  name_ = EngineSamplerName(ctx_, sending_, dpx1_);
  int mode = range.addressingMode;
  const std::int32_t start = range.startAddress;
  const std::int32_t length = range.length;
  auto refuse = [&] {
    return MakeResult(codes_.addressing, 'F',
                      Format("Internal error. %s bank data exchange is not possible due to wrong addressing data. Reasoncode is %d.%d. QORV can not continue",
                             name_.c_str(), start, length));
  };
  bool fast = false;
  if (mode == 3) {
    if (!dpx1_) {
      // A whole-bank transfer must start at 0 and cover practically all of the memory, because the
      // fast check judges a complete image. On a DPX-1 this test is left out and fast stays off.
      if (start != 0 || length < kEiiHighestOffset || length > kEiiMemorySize) return refuse();
      fast = EngineSetting(settings_, sending_ ? 38 : 39) == 1;
    }
    mode = 0;
  }
  // The messages carry one byte of page and a receive has one bank of room:
  // a range outside them would write or read the wrong memory.
  if (mode < 0 || mode > 2 || start < 0 || length <= 0 || (source == nullptr && target == nullptr) ||
      static_cast<std::int64_t>(start) + length - 1 > HighestEiiOffset(mode) || length > kEiiMemorySize)
    return refuse();

  // The DPX-1 uses 128-byte packets whatever the setting says. For the others the clamp keeps a
  // block within the receive buffer and the one-byte length field.
  packet_ = dpx1_ ? 128 : std::clamp(EngineSetting(settings_, 4), 1, 256);
  rangeLength_ = length;
  source_ = source;
  std::vector<EiiPart> parts{{start, length, 0}};
  if (sending_ && fast) {
    std::int32_t a = 0, b = 0;
    const int answer = CheckEiiFastLoadBank(ctx_, 1, 0, kImageTypeEmuIIBank,
                                            std::span<const std::uint8_t>(source, static_cast<std::size_t>(length)), &a, &b);
    const std::int32_t end = start + length;
    // With a length of 485888, a = 100000 and b = 400000, two parts are sent: 100000 bytes from 0
    // and 85888 bytes from 400000. If b is at or past the highest offset, only the low part goes;
    // bounds that don't fit leave the single full part.
    if (answer != 0 && a > start && a <= end) {
      if (kEiiHighestOffset - b <= 0) parts = {{start, a - start, 0}};
      else if (a != b && b <= end && b > a) parts = {{start, a - start, 0}, {b, end - b, b - start}};
    }
  }
  if (!sending_) {
    // The fast rule judges the whole memory; otherwise only the range is kept.
    bankBuffer_.assign(fast ? static_cast<std::size_t>(kEiiMemorySize) : static_cast<std::size_t>(length), 0);
    fastReceive_ = fast;
  }

  progress_ = range.progressOn != 0;
  level_ = range.level;
  step_ = range.step + 1;
  firstStep_ = step_;
  // Integer division, with a divisor of 0 taken as no division.
  share_ = range.divisor != 0 ? range.share / range.divisor : range.share;
  double total = 0;
  for (const EiiPart& p : parts) total += p.length;
  firstTotal_ = total;
  if (progress_) BeginProgressStep(ctx_, level_, step_, total, share_);

  const int kind = dpx1_ ? kLinkFamilyDpx1 : kLinkFamilyEmuII;
  // The state is read before opening, since closing is given the state the port had beforehand.
  const int state = GetLinkPortState(ctx_, kPortMediumRs422, record_);
  ResultRecord r = OpenLinkPort(ctx_, kind, kPortMediumRs422, kOpenComputerControl, settings_, record_);
  if (r.code != 0) {
    (void)CloseLinkPort(ctx_, kind, kPortMediumRs422, state, settings_, record_);
    return r;
  }
  // The parts share the open port and the call-wide counters; the first failure stops the rest.
  for (const EiiPart& p : parts) {
    r = RunPart(p, mode);
    if (r.code != 0) break;
  }
  (void)CloseLinkPort(ctx_, kind, kPortMediumRs422, state, settings_, record_);
  // Brings the first step to its full total, also after a failure or when a split moved the
  // reporting to a later step.
  if (progress_) AdvanceProgress(ctx_, 0, level_, firstStep_, firstTotal_);
  // The caller's buffer is written only after success. Gaps skipped by a fast receive arrive as
  // zeros, because the internal buffer was zero-filled.
  if (r.code == 0 && target != nullptr) std::memcpy(target, bankBuffer_.data(), static_cast<std::size_t>(length));
  return r;
}

} // namespace

ResultRecord SendEiiBankData(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                             const EiiBankDataRead& range, const std::uint8_t* buffer) {
  EiiTransfer transfer(ctx, settings, record, true);
  // The null target marks this as a send; if buffer is null as well, Run refuses the call.
  return transfer.Run(range, buffer, nullptr);
}

ResultRecord ReceiveEiiBankData(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                const EiiBankDataRead& read, std::uint8_t* buffer) {
  EiiTransfer transfer(ctx, settings, record, false);
  return transfer.Run(read, nullptr, buffer);
}

} // namespace qorv
