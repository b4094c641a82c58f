/*
 * Serves a LOAD dialogue in which the drum machine asks for ranges of 256-byte blocks and the
 * program answers. One server object handles one dialogue: it works out what should be asked for,
 * opens the port, then repeats one message out and one reply in until a step returns false, and
 * finally judges the result and closes the port. A reply is first classified, then treated as an
 * end, a request or a block acknowledgement, and the shared range and flags decide what the next
 * message is. The upload entry point prepares the data and the item tables, runs such a dialogue
 * and condenses its outcome for the caller.
 */
#include "link/sp12/sp12_midi_load.h"

#include <algorithm>
#include <cstring>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "link/sp12/sp12_link_calls.h"
#include "link/sp12/sp12_midi_poll.h"
#include "media/location_text.h"
#include "ports/sysex.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_item_spans.h"
#include "samplers/sp12/sp12_midi_blocks.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_page_locate.h"

namespace qorv {

namespace {

// Nothing and DamagedRequest are both handled as a request whose range must be inferred; Save and
// Unknown end the dialogue with a failure.
enum class LoadReply { Nothing, End, Ack, Request, DamagedRequest, Save, Unknown };

bool LoadStartsWith(const std::uint8_t* m, int n, std::uint8_t command) {
  return n >= 4 && m[0] == 0xF0 && m[1] == 0x18 && m[2] == 0x01 && m[3] == command;
}

bool LoadIsShort(const std::uint8_t* m, int n, std::uint8_t command) {
  return n == 5 && LoadStartsWith(m, n, command) && m[4] == 0xF7;
}

struct LoadMessage {
  LoadReply kind = LoadReply::Nothing;
  int start = 0;
  int count = 0;
};

// The order of the tests matters: exact forms come before the looser ones. F0 18 01 04 00 04 18 F7
// is a request with start 4 and count 24, while any other length or ending after F0 18 01 04
// counts as damaged. With lowByteDanger set, bytes that match nothing are taken for a damaged
// request instead of an unknown command.
LoadMessage ClassifyLoadReply(const std::uint8_t* m, int n, bool lowByteDanger) {
  LoadMessage out;
  if (n <= 0) {
    out.kind = LoadReply::Nothing;
  } else if (n < 4) {
    out.kind = LoadReply::DamagedRequest;
  } else if (LoadStartsWith(m, n, 0x01) && m[n - 1] == 0xF7) {
    out.kind = LoadReply::End;
  } else if (LoadIsShort(m, n, 0x05)) {
    out.kind = LoadReply::Ack;
  } else if (LoadStartsWith(m, n, 0x04)) {
    if (n == 8 && m[7] == 0xF7) {
      out.kind = LoadReply::Request;
      out.start = ByteReader(m, 8).GetBe16(4);
      out.count = m[6];
    } else {
      out.kind = LoadReply::DamagedRequest;
    }
  } else if (LoadStartsWith(m, n, 0x06)) {
    // An acknowledgement is still recognised when other bytes precede it, provided that it forms
    // the last five.
    out.kind = LoadReply::Save;
  } else if (n >= 5 && LoadIsShort(m + n - 5, 5, 0x05)) {
    out.kind = LoadReply::Ack;
  } else if (lowByteDanger) {
    out.kind = LoadReply::DamagedRequest;
  } else {
    out.kind = LoadReply::Unknown;
  }
  return out;
}

int LoadSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }

// One LOAD dialogue: what is expected, the messages that go out, and the
// requests and acknowledgements that come in.
class Sp12LoadServer {
public:
  // Members are initialised in the order of their declaration, and many initialisers here read
  // earlier members: size_ needs data_, totalBlocks_ needs size_, and the directory and page
  // fields need sounds_. Keep the declarations in that order. totalBlocks_ rounds down, so a tail
  // shorter than 256 bytes is not counted as a block.
  Sp12LoadServer(CallContext& ctx, const PortSettings& settings, const Sp12LoadService& load)
      : ctx_(ctx), settings_(settings), load_(load), data_(load.data), size_(static_cast<int>(data_.size())),
        totalBlocks_(size_ / 256), sounds_(load.kind == 0), dirBlocks_(sounds_ ? 4 : 3),
        dirBytes_(sounds_ ? 1024 : 768), firstItemPage_(sounds_ ? 4 : 2), device_(Sp12DeviceName(ctx)),
        kindName_(sounds_ ? "SOUND" : (load.refuseSingleSongs == 1 ? "SEGMENT" : "SEGMENT or SONG")),
        firstPage_(firstItemPage_), startByte_(dirBytes_), dataBytes_(size_ - dirBytes_), endByte_(size_) {}

  ResultRecord Run(Sp12LoadOutcome* outcome);

private:
  static constexpr const char* kMedium = "MIDI";

  ResultRecord Locate(int mode, int page, int count, int selector, int number, Sp12PageAnswer* a) const;
  ResultRecord PlanExpectedRange();
  ResultRecord OpenLink();
  void ShowProgress() const;
  void RescaleProgress(int newEnd);
  bool ComposeMessage(ResultRecord& r, const std::uint8_t** message, int* length);
  bool ServeOneMessage(ResultRecord& r);
  bool TakeEnd(ResultRecord& r, int nextBlock);
  bool TakeRequest(ResultRecord& r, const LoadMessage& reply, const LoadMessage& trailing, int nextBlock);
  bool CheckRequestDue(ResultRecord& r);
  bool InferDamagedRange(ResultRecord& r, int nextBlock, int* ns, int* ne);
  bool DecidePickedItem(ResultRecord& r, int ns, int ne, bool damaged);
  bool CheckRequestedRange(ResultRecord& r, int ns, int ne, int nextBlock);
  bool TakeBlockAck(ResultRecord& r);
  int TakeAck();
  bool Complete() const;
  void Conclude(ResultRecord& r);
  ResultRecord LoadFailure(int reason, std::array<int, 4> v);

  CallContext& ctx_;
  const PortSettings settings_;
  // Held by reference, as are the bytes behind data_, so the caller must keep the service record
  // and its data alive until Run returns.
  const Sp12LoadService& load_;
  Sp12LoadOutcome out_;
  const std::span<const std::uint8_t> data_;
  const int size_, totalBlocks_;
  const bool sounds_;
  const int dirBlocks_, dirBytes_, firstItemPage_;
  const std::string device_, kindName_;
  const char* typeName_ = "item";
  std::string locText_;
  PortRecord record_;

  // What is expected.
  int firstPage_, startByte_, dataBytes_, endByte_, endBlock_ = 0;
  int invalidItems_ = 0;
  std::string itemName_;
  // True when the drum machine chooses what to load, so that the expected range is settled from
  // its requests and not beforehand.
  bool pickedItem_ = false;

  std::vector<std::uint8_t> receive_, send_;
  double progressTotal_ = 0, progressOffset_ = 0, progressScale_ = 1, progressAmount_ = 0;
  int progressEnd_ = 0;

  // The range being served: start, end, blocks acknowledged.
  int s_ = 0, e_ = 0, a_ = 0;
  int bytesServed_ = 0, dataServed_ = 0, skipped_ = 0;
  // rangePending_ holds while the current range still has blocks to give, and requestDue_ while a
  // new request is acceptable. Both are false after everything was served, which is how a request
  // too many is told from one that is merely early.
  bool dataPhase_ = false, requestDue_ = true, rangePending_ = false, allServed_ = false, rangeInferred_ = false;
  // The two request counters stop at 2, since the code just asks whether they are zero. itemState_
  // is 0 before the first request that reaches past the directory, 1 while the choice is open and
  // 2 once it is decided.
  int requestsSeen_ = 0, beyondRequests_ = 0, itemState_ = 0;
  bool acceptedWithoutAck_ = false, ackToAnswer_ = false, first_ = true, previousEmpty_ = false;
  int largest_ = 0;
  bool largestKnown_ = false;
};

ResultRecord Sp12LoadServer::Run(Sp12LoadOutcome* outcome) {
  static const char* const kTypeNames[] = {"segment", "song", "sound", "sample"};
  if (load_.itemType >= 0 && load_.itemType <= 3) typeName_ = kTypeNames[load_.itemType];
  if (load_.location != nullptr) {
    DetailTextRecord words;
    DescribeLocation(ctx_, *load_.location, &words);
    locText_ = " " + words.taggedName;
  }
  out_.dataKind = GetSp12DataKind(ctx_, data_);
  ClearPortRecord(ctx_, record_);
  // Copies the outcome on the early returns as well, so the caller gets the data kind even when no
  // port was opened.
  const auto finish = [&](ResultRecord r) {
    if (outcome != nullptr) *outcome = out_;
    return r;
  };
  if (load_.mode == 1 && load_.itemType == 1 && load_.itemNumber >= 0 && load_.refuseSingleSongs == 1)
    return finish(MakeResult(1800, 'F',
                             Format("It's not possible to upload an individual %s to the %s. Reasoncode is %d. QORV "
                                    "can not continue.",
                                    "song", device_.c_str(), load_.itemNumber)));
  ResultRecord r = PlanExpectedRange();
  if (!r.ok()) return finish(r);
  pickedItem_ = (load_.mode == 1 && load_.itemNumber < 0) || load_.mode == 2;
  // When opening fails, the loop is skipped, but Conclude and the closing of the port still run.
  // The returns above this line come before the port is touched and need neither.
  r = OpenLink();
  while (r.ok() && ServeOneMessage(r)) {
  }
  Conclude(r);
  if (load_.progress.progressOn == 1)
    AdvanceProgress(ctx_, 0, load_.progress.progressLevel, load_.progress.progressStep + 1, progressTotal_);
  (void)Sp12Link(ctx_).CloseLinkPort(ctx_, kLinkFamilySp12, kPortMediumMidi, 0, settings_, record_); // not reported
  return finish(r);
}

// Asks about the caller's item tables, not the file. The mode selects the question, and a count of
// -1 is passed wherever no number of pages limits it.
ResultRecord Sp12LoadServer::Locate(int mode, int page, int count, int selector, int number,
                                    Sp12PageAnswer* a) const {
  Sp12PageQuery q;
  q.fileKind = load_.kind;
  q.bank = load_.bank;
  q.useGivenTables = 1;
  q.segmentsOnly = load_.refuseSingleSongs == 1 ? 1 : 0;
  q.tableSelector = selector;
  q.itemNumber = number;
  q.first = load_.first;
  q.second = load_.second;
  q.mode = mode;
  q.page = page;
  q.pageCount = count;
  return LocateSp12ItemByPage(ctx_, q, a);
}

// What is expected: the whole data, the item the request will pick, or the given item's pages.
ResultRecord Sp12LoadServer::PlanExpectedRange() {
  {
    Sp12PageAnswer probe;
    if (load_.bank != nullptr) {
      (void)Locate(1, 0, -1, 0, 0, &probe); // only for the invalid-items flag
      invalidItems_ = probe.invalidItems;
    }
  }
  if (load_.mode == 0) {
    endBlock_ = totalBlocks_;
  } else if (load_.mode == 1 && load_.itemNumber < 0) {
    Sp12PageAnswer a;
    ResultRecord r = Locate(0, 0, -1, 0, 0, &a);
    if (!r.ok()) {
      // Only a non-fatal answer that carries a code gets the extra sentence; a fatal text is
      // returned as it is.
      if (a.code != 0 && r.severity != 'F')
        r.text = Format(sounds_ ? "%s It's not possible to load individual sounds."
                                : "%s It's not possible to load individual segments or songs.",
                        r.text.c_str());
      return r;
    }
    invalidItems_ = a.invalidItems;
    // The size is provisional, because the item isn't known yet. With invalid items in the tables
    // the whole data area is assumed, and the size never exceeds what follows the directory.
    dataBytes_ = invalidItems_ == 1 ? size_ - dirBytes_ : std::min(a.pageCount * 256, size_ - dirBytes_);
    endByte_ = startByte_ + dataBytes_;
  } else if (load_.mode == 1) {
    // Item types 2 and 3 share one kind of name.
    const int nameKind = load_.itemType == 2 || load_.itemType == 3 ? 2 : load_.itemType;
    ResultRecord r = GetSp12ItemName(ctx_, nameKind, load_.itemNumber, 0, &itemName_);
    if (!r.ok()) return r;
    Sp12PageAnswer a;
    r = Locate(4, 0, -1, load_.itemType, load_.itemNumber, &a);
    if (!r.ok()) {
      if (a.code != 0 && r.severity != 'F')
        r.text = Format("%s It's not possible to load the selected %s (%s).", r.text.c_str(), typeName_,
                        itemName_.c_str());
      return r;
    }
    invalidItems_ = std::max(invalidItems_, a.invalidItems);
    if (a.pageCount == 0)
      return MakeResult(
          1787, 'E',
          Format(invalidItems_ == 1 ? "It's not possible to load the selected %s (%s) because it's empty or invalid."
                                    : "It's not possible to load the selected %s (%s) because it's empty.",
                 typeName_, itemName_.c_str()));
    // For a sound at page 40 with 10 pages, startByte_ is 10240, dataBytes_ 2560 and endBlock_ 50.
    // endByte_ is 1024 + 2560 = 3584, because the directory is expected to go out before the item.
    firstPage_ = a.page;
    startByte_ = a.page * 256;
    dataBytes_ = a.pageCount * 256;
    endByte_ = (a.page < dirBlocks_ ? a.page * 256 : dirBytes_) + dataBytes_;
    endBlock_ = a.page + a.pageCount;
    // Both limits are tested, since endByte_ leaves out the gap between the directory and the item
    // and so can fit where the item's real address does not.
    if (endByte_ > size_ || startByte_ + dataBytes_ > size_)
      return MakeResult(1782, 'F',
                        Format("Inconsistency error. The requested address range exceeds the total bank size "
                               "of %s file%s. Reasoncode is %d-%d-%d. QORV can not continue.",
                               device_.c_str(), locText_.c_str(), startByte_, dataBytes_, size_));
  }
  return InitResultRecord();
}

// The buffers, the port and the progress bar.
ResultRecord Sp12LoadServer::OpenLink() {
  const int receiveCapacity = LoadSetting(settings_, 26) +
                              std::max(LoadSetting(settings_, 28), LoadSetting(settings_, 33)) +
                              LoadSetting(settings_, 33) + 1;
  // The first receive asks for 7037 + 8 bytes whatever the settings are, so the buffer may not be
  // smaller than that.
  receive_.assign(static_cast<std::size_t>(std::max(receiveCapacity, 7037 + 8 + 1)), 0);
  send_.assign(static_cast<std::size_t>(LoadSetting(settings_, 30) + LoadSetting(settings_, 27) + 1 >= 298
                                            ? LoadSetting(settings_, 30) + LoadSetting(settings_, 27) + 1
                                            : 304),
               0);
  const ResultRecord r = Sp12Link(ctx_).OpenLinkPort(ctx_, kLinkFamilySp12, kPortMediumMidi, 0, settings_, record_);
  // A total of zero is replaced by the data size, so that the bar has a length.
  progressTotal_ = endByte_ > 0 ? endByte_ : size_;
  progressEnd_ = endByte_;
  if (r.ok() && load_.progress.progressOn == 1)
    BeginProgressStep(ctx_, load_.progress.progressLevel, load_.progress.progressStep + 1, progressTotal_,
                      load_.progress.progressShare);
  return r;
}

void Sp12LoadServer::ShowProgress() const {
  if (load_.progress.progressOn != 1) return;
  AdvanceProgress(ctx_, 0, load_.progress.progressLevel, load_.progress.progressStep + 1,
                  std::min(progressTotal_, progressAmount_ * progressScale_ + progressOffset_));
}

// The bar goes on from where it is to a new end.
void Sp12LoadServer::RescaleProgress(int newEnd) {
  if (newEnd == progressEnd_) return;
  progressOffset_ = progressAmount_ * progressScale_ + progressOffset_;
  const double divisor = newEnd - progressOffset_;
  progressScale_ = divisor == 0 ? 1 : (progressTotal_ - progressOffset_) / divisor;
  progressAmount_ = 0;
  progressEnd_ = newEnd;
}

// The message to send: the opening, an acknowledgement of a request, or the next block. False after a failure.
bool Sp12LoadServer::ComposeMessage(ResultRecord& r, const std::uint8_t** message, int* length) {
  *message = nullptr;
  *length = 0;
  if (first_) {
    *message = kSp12OpeningMessage;
    *length = 5;
  } else if (acceptedWithoutAck_) {
    *message = kSp12AcknowledgeMessage;
    *length = 5;
  } else if (ackToAnswer_) {
    // a_ already includes the block about to go out. After a request for start 4, the first
    // acknowledgement sets a_ to 1 and sends block 4.
    const int block = s_ + a_ - 1;
    if (block < 0 || (block + 1) * 256 > size_) {
      r = MakeResult(kSp12MidiAddressOutOfRange,
                     Format(kSp12MidiAddressOutOfRangeText,
                            kMedium, device_.c_str(), s_, a_, size_));
      return false;
    }
    send_[0] = 0xF0;
    send_[1] = 0x18;
    send_[2] = 0x01;
    send_[3] = 0x06;
    // The block travels in packed form between the four header bytes and the closing F7, so the
    // message length depends on the packed size and not on 256.
    r = ConvertSp12MidiBlocks(ctx_, 0, data_.subspan(static_cast<std::size_t>(block) * 256, 256),
                              std::span<std::uint8_t>(send_.data() + 4, kSp12PackedBlockSize));
    if (!r.ok()) return false;
    send_[4 + kSp12PackedBlockSize] = 0xF7;
    *message = send_.data();
    *length = 5 + kSp12PackedBlockSize;
  }
  return true;
}

// One message out and the reply in. False when the dialogue ends, well or not.
bool Sp12LoadServer::ServeOneMessage(ResultRecord& r) {
  const std::uint8_t* message = nullptr;
  int messageLength = 0;
  if (!ComposeMessage(r, &message, &messageLength)) return false;
  // Each flag allows one message, so both are cleared once it is composed; handling the reply sets
  // the flag for the next round.
  acceptedWithoutAck_ = false;
  ackToAnswer_ = false;

  const int nextBlock = s_ + a_;
  // MIDI data bytes have seven bits, so a block number whose low byte is 128 or more can't pass
  // intact as plain data. Block 148 is such a case, block 260 is not, as its low byte is 4. The
  // receive then also stops on silence, because the full request may never arrive.
  const bool danger = requestDue_ && nextBlock % 256 >= 128;
  LinkTransferRequest q;
  q.linkFamily = kLinkFamilySp12;
  q.medium = kPortMediumMidi;
  q.sendData = message;
  q.sendLength = messageLength;
  q.timeoutClass = 2;
  q.completionRule = 5;
  q.prefix = kSp12EndPattern;
  q.prefixLength = 4;
  q.receive = receive_.data();
  // The buffer is split in two: a main part for the reply and a second part for what follows it,
  // which may be the acknowledgement sent right after a request. After an empty reply the main
  // part is enlarged and the collector is given the block acknowledgement pattern to look for.
  if (first_) {
    q.receiveSize = 7037 + 8;
    q.secondSize = 8;
    q.receiveMode = 1;
  } else if (previousEmpty_) {
    q.receiveSize = 8 + LoadSetting(settings_, 33) + 5;
    q.secondSize = 5;
    q.receiveMode = 4;
    q.collectorPrefix = kSp12BlockAckPattern;
    q.collectorPrefixLength = 4;
  } else {
    q.receiveSize = 8 + 5;
    q.secondSize = 5;
    q.receiveMode = 1;
  }
  q.stopOnSilence = danger ? 1 : 0;
  int mainCount = 0, secondCount = 0;
  q.mainCount = &mainCount;
  q.secondCount = &secondCount;
  // Remembers the state this receive was set up with, since previousEmpty_ is overwritten before
  // the method ends.
  const bool searched = previousEmpty_;
  first_ = false;
  r = Sp12Link(ctx_).TransferLinkMessage(ctx_, settings_, record_, q);
  if (!r.ok()) {
    if (r.code == 1046 && sounds_ && size_ == dirBytes_ && bytesServed_ >= dirBytes_)
      r = InitResultRecord(); // the drum machine has all it asked for and stops talking
    return false;
  }
  const int mainSize = q.receiveSize - q.secondSize;
  // The counts index the buffer below, so they are held to the sizes of the two parts.
  mainCount = std::clamp(mainCount, 0, mainSize);
  secondCount = std::clamp(secondCount, 0, q.secondSize);
  const std::uint8_t* m = receive_.data();
  int n = mainCount;
  if (searched && n > 0) {
    // Skips leftover bytes in front of the first acknowledgement pattern. Without a match the
    // reply is classified from its first byte.
    for (int at = 0; at + 4 <= n; ++at)
      if (std::memcmp(m + at, kSp12BlockAckPattern, 4) == 0) {
        m += at;
        n -= at;
        break;
      }
  }
  previousEmpty_ = n == 0;
  const LoadMessage reply = ClassifyLoadReply(m, n, danger);
  const std::uint8_t* t = receive_.data() + mainSize;
  const LoadMessage trailing = ClassifyLoadReply(t, secondCount, false);

  if (reply.kind == LoadReply::Save || reply.kind == LoadReply::Unknown) {
    r = LoadFailure(1, {reply.kind == LoadReply::Save ? 0 : 1, 0, 0, 0});
    return false;
  }
  if (reply.kind == LoadReply::End) return TakeEnd(r, nextBlock);
  if (reply.kind == LoadReply::Request || reply.kind == LoadReply::DamagedRequest || reply.kind == LoadReply::Nothing)
    return TakeRequest(r, reply, trailing, nextBlock);
  return TakeBlockAck(r);
}

// The drum machine ends the LOAD: a failure unless all it was to get went out.
bool Sp12LoadServer::TakeEnd(ResultRecord& r, int nextBlock) {
  // nextBlock is the first block not yet given, so reaching endBlock_ is enough for a good end.
  // With endBlock_ at 0 there is nothing to compare and the end is accepted.
  if (!allServed_ && endBlock_ > 0 && nextBlock < endBlock_)
    r = LoadFailure(load_.mode == 0 ? 7 : 2, {startByte_, dataBytes_, dataServed_, bytesServed_});
  return false;
}

// A request for a range of blocks (a damaged one or none is worked out from what came before).
bool Sp12LoadServer::TakeRequest(ResultRecord& r, const LoadMessage& reply, const LoadMessage& trailing,
                                 int nextBlock) {
  const bool damaged = reply.kind != LoadReply::Request;
  if (!requestDue_ && !CheckRequestDue(r)) return false;
  int ns = reply.start, ne = reply.start + reply.count;
  if (damaged && !InferDamagedRange(r, nextBlock, &ns, &ne)) return false;
  if (beyondRequests_ == 0 && ne > dirBlocks_) {
    // Counts the directory bytes the drum machine passed over, once, at the first request that
    // reaches past the directory. If a sound LOAD starts at block 4 with nothing served, that is
    // 1024; if the directory went out first, it is 0. They count as done in the bar and in the
    // size checks.
    skipped_ = std::max(0, std::min(ns, dirBlocks_) * 256 - bytesServed_);
    progressAmount_ += skipped_;
  }
  if (pickedItem_ && itemState_ != 2 && ne > dirBlocks_) {
    if (!DecidePickedItem(r, ns, ne, damaged)) return false;
  } else if (load_.progress.progressOn == 1 && !pickedItem_ &&
             bytesServed_ + skipped_ + (ne - ns) * 256 > progressEnd_) {
    // The request goes beyond what was planned, so the bar is stretched to the whole data before
    // the range is checked.
    RescaleProgress(size_);
  }
  // The checks come before the state changes, because they compare the new range with the previous
  // one, and a failure must still report the old position.
  if (!CheckRequestedRange(r, ns, ne, nextBlock)) return false;
  requestsSeen_ = std::min(requestsSeen_ + 1, 2);
  if (ne > dirBlocks_) beyondRequests_ = std::min(beyondRequests_ + 1, 2);
  rangeInferred_ = damaged;
  s_ = ns;
  e_ = ne;
  a_ = 0;
  rangePending_ = true;
  requestDue_ = false;
  // An acknowledgement that came along with the request calls for the first block at once.
  // Otherwise the request is acknowledged first and the block waits for the next reply. A request
  // for zero blocks followed by an acknowledgement fails here with reason 4.
  if (trailing.kind == LoadReply::Ack) {
    const int why = TakeAck();
    if (why != 0) {
      r = LoadFailure(why, {s_, e_, a_, bytesServed_});
      return false;
    }
  } else {
    acceptedWithoutAck_ = true;
  }
  ShowProgress();
  return true;
}

// A request that came while blocks were still due, or after the last.
bool Sp12LoadServer::CheckRequestDue(ResultRecord& r) {
  if (rangePending_ && !rangeInferred_) {
    r = LoadFailure(5, {s_, e_, a_, 0});
    return false;
  }
  if (!rangePending_) {
    r = LoadFailure(load_.mode == 0 ? 8 : 6, {startByte_, dataBytes_, dataServed_, bytesServed_});
    return false;
  }
  return true;
}

// A request without its block number: near block 128 it asks for the blocks that follow.
bool Sp12LoadServer::InferDamagedRange(ResultRecord& r, int nextBlock, int* ns, int* ne) {
  if (requestsSeen_ == 0) {
    r = LoadFailure(9, {startByte_, dataBytes_, dataServed_, bytesServed_});
    return false;
  }
  if (beyondRequests_ > 0 && nextBlock % 256 <= 126) {
    r = LoadFailure(10, {s_, a_, dataServed_, bytesServed_});
    return false;
  }
  if (load_.mode == 0 && beyondRequests_ == 0) {
    r = LoadFailure(11, {startByte_, dataBytes_, load_.kind, bytesServed_});
    return false;
  }
  *ns = beyondRequests_ == 0 ? firstPage_ : nextBlock;
  *ne = std::min(totalBlocks_, *ns + 24);
  return true;
}

// The item the request picks: from its first page and size, one item or the whole data.
bool Sp12LoadServer::DecidePickedItem(ResultRecord& r, int ns, int ne, bool damaged) {
  bool mode2Ok = true;
  if (itemState_ == 0) {
    itemState_ = 1;
    if (ns < dirBlocks_) {
      firstPage_ = firstItemPage_;
      startByte_ = dirBytes_;
    } else {
      firstPage_ = ns;
      startByte_ = ns * 256;
    }
    Sp12PageAnswer big;
    mode2Ok = Locate(2, firstPage_, -1, 0, 0, &big).ok();
    // With invalid items the table sizes can't bound the item, so all remaining blocks are allowed
    // for.
    largest_ = invalidItems_ == 1 ? totalBlocks_ - firstPage_ : big.pageCount;
    largestKnown_ = mode2Ok;
    Sp12PageAnswer small;
    endBlock_ = 0;
    // The smallest candidate sets the end, so that an end from the drum machine after a short item
    // isn't taken for an abort. If it can't be found, endBlock_ stays 0 and that test is off.
    if (invalidItems_ == 0 && Locate(5, firstPage_, -1, 0, 0, &small).ok()) endBlock_ = firstPage_ + small.pageCount;
  }
  mode2Ok = largestKnown_;
  const int count = ne - ns;
  bool whole = false, single = false, decided = false;
  // Fewer than 24 blocks is taken as the last request, so its end is the end of the selection. A
  // damaged request proves nothing, since its length was inferred.
  if (count < 24) {
    endByte_ = bytesServed_ + skipped_ + count * 256;
    dataBytes_ = ne * 256 - startByte_;
    if (!damaged) {
      decided = true;
      whole = ne == totalBlocks_ && firstPage_ == firstItemPage_;
      single = !whole && (ne - firstPage_ <= largest_ || !mode2Ok);
    }
  } else {
    // A full 24 blocks from a page after the first item page can only belong to a single item
    // here, because the whole data begins at the first one.
    if (!damaged && firstPage_ > firstItemPage_) {
      single = decided = true;
    } else if (!damaged && largest_ < ne - firstPage_) {
      whole = decided = true;
    }
    if (single && mode2Ok) {
      endByte_ = bytesServed_ + skipped_ + (firstPage_ + largest_ - ns) * 256;
      dataBytes_ = (firstPage_ + largest_) * 256 - startByte_;
    } else {
      endByte_ = bytesServed_ + skipped_ + (totalBlocks_ - ns) * 256;
      dataBytes_ = size_ - startByte_;
    }
  }
  if (decided) itemState_ = 2;
  if (load_.progress.progressOn == 1 && load_.mode == 2) RescaleProgress(endByte_);
  // Mode 1 wants an individual item, so a choice that turns out to be the whole data, or larger
  // than the largest item, is a failure. While undecided the LOAD goes on.
  if (load_.mode == 1 && decided && !single) {
    r = LoadFailure(22, {ns, ne, firstPage_, bytesServed_});
    return false;
  }
  return true;
}

// The range asked for against the data, what is expected and the blocks served so far.
bool Sp12LoadServer::CheckRequestedRange(ResultRecord& r, int ns, int ne, int nextBlock) {
  if (ne > totalBlocks_) {
    r = LoadFailure(21, {ns, ne, size_, bytesServed_});
    return false;
  }
  if (load_.mode == 0) {
    if (bytesServed_ + skipped_ + (ne - ns) * 256 > endByte_) {
      // The third number packs two values: 4 skipped blocks and 2048 bytes served give 4002048.
      r = LoadFailure(14, {ns, ne, (skipped_ / 256) * 1000000 + bytesServed_, endByte_});
      return false;
    }
    if (dataPhase_ && dataServed_ + (ne - ns) * 256 > dataBytes_) {
      r = LoadFailure(14, {ns, ne, dataServed_, dataBytes_});
      return false;
    }
  }
  // Before any data went out, a request at or past the end of the directory must begin at the
  // expected page. In the item modes, a start later than the directory's end hints at another
  // item, and one exactly there at a full LOAD.
  if (!dataPhase_ && ns >= dirBlocks_ && ns != firstPage_) {
    const int reason = load_.mode == 0 ? 16 : (ns > dirBlocks_ ? 17 : 19);
    r = LoadFailure(reason, {ns, startByte_, load_.kind, load_.itemType * 1000 + load_.itemNumber});
    return false;
  }
  // Data blocks must follow on without a gap or a repeat; directory blocks may be requested in any
  // order before that.
  if (dataPhase_ && ns != nextBlock) {
    r = LoadFailure(18, {ns, ne, nextBlock, dataServed_});
    return false;
  }
  return true;
}

// A block acknowledgement; a surplus one after everything went out ends the LOAD without a failure.
bool Sp12LoadServer::TakeBlockAck(ResultRecord& r) {
  const int why = TakeAck();
  if (why == 0) {
    ShowProgress();
    return true;
  }
  // r stays good here, so Conclude reports a success although an abort message was sent to end the
  // dialogue.
  if (Complete()) {
    SendSp12AbortMessage(ctx_, settings_, record_);
    out_.abortSent = 1;
    return false;
  }
  r = LoadFailure(why, {s_, e_, a_, bytesServed_});
  return false;
}

// Accepts a block acknowledgement; a reason when it cannot be one.
int Sp12LoadServer::TakeAck() {
  if (!rangePending_) return 3;
  if (s_ + a_ >= e_) return 4;
  ++a_;
  bytesServed_ += 256;
  progressAmount_ += 256;
  if (s_ + a_ - 1 >= dirBlocks_) {
    dataServed_ += 256;
    dataPhase_ = true;
  }
  if (s_ + a_ >= e_) {
    rangePending_ = false;
    // A single item that stops before the end of the data doesn't set this, so further requests
    // are still accepted and Complete judges by endBlock_ instead.
    bool all = e_ == totalBlocks_ || (load_.mode == 0 && beyondRequests_ > 0 && dataServed_ == dataBytes_) ||
               (dataBytes_ == 0 && invalidItems_ == 0);
    // Data no longer than the directory would meet the tests above too early. Only sound data of
    // exactly 1024 bytes can count as done here, once all of it was served.
    if (size_ < dirBytes_ || (size_ == dirBytes_ && !(sounds_ && bytesServed_ >= dirBytes_))) all = false;
    allServed_ = all;
    requestDue_ = !all;
  }
  ackToAnswer_ = true;
  return 0;
}

// Whether everything expected went out.
bool Sp12LoadServer::Complete() const {
  return allServed_ || (!rangePending_ && endBlock_ > 0 && s_ + a_ >= endBlock_ && bytesServed_ > 0);
}

// After the dialogue: the abort after a failure, or what was served and the items it spans.
void Sp12LoadServer::Conclude(ResultRecord& r) {
  if (!r.ok()) {
    SendSp12AbortMessage(ctx_, settings_, record_);
    out_.abortSent = 1;
    return;
  }
  if (bytesServed_ == 0) {
    r = MakeResult(1772, 'E', Format("No %s data has been sent to the %s.", kMedium, device_.c_str()));
    SendSp12AbortMessage(ctx_, settings_, record_);
    out_.abortSent = 1;
    return;
  }
  const bool toEnd = s_ + a_ >= totalBlocks_;
  out_.resultClass = 1;
  // Class 0 means everything from the first item page to the end, 1 a part, and 2 a whole file
  // that holds exactly one item. Data consisting of the directory alone has startByte_ equal to
  // size_ and also counts as whole.
  if ((firstPage_ == firstItemPage_ || startByte_ == size_) && toEnd) out_.resultClass = 0;
  Sp12PageAnswer items;
  const int itemsInFile = load_.bank == nullptr ? 0
                          : sounds_             ? RamSampleCount(*load_.bank)
                                                : DefinedSegmentCount(*load_.bank) + DefinedSongCount(*load_.bank);
  if (out_.resultClass == 0) {
    if (itemsInFile == 1 && Locate(7, firstPage_, -1, 0, 0, &items).ok() && items.items.size() == 1) {
      out_.resultClass = 2;
      out_.items = items.items;
    }
  } else {
    // The items are looked up from the data blocks that really went out, not from the planned
    // range. If none is found, noItem tells the caller so.
    const int pages = dataServed_ / 256;
    if (Locate(7, firstPage_, pages, 0, 0, &items).ok()) out_.items = items.items;
    out_.noItem = out_.items.empty() ? 1 : 0;
  }
  out_.bytesServed = bytesServed_;
}

// The failure for a reason of the dialogue, with the hint on the drum machine's LOAD where it applies.
ResultRecord Sp12LoadServer::LoadFailure(int reason, std::array<int, 4> v) {
  int code = 1776;
  std::string text;
  int hint = 0;
  const char* m = kMedium;
  const char* d = device_.c_str();
  const char* k = kindName_.c_str();
  switch (reason) {
  case 1: {
    const bool save = v[0] == 0;
    code = 1774;
    out_.commandIndex = save ? 0 : 2;
    text = Format("The %s command received from the %s is not a LOAD command. The received command is %s %s command.",
                  m, d, save ? "a" : "an", save ? "SAVE" : "unknown");
    break;
  }
  case 2:
    code = 1775;
    text = Format("The %s has aborted the %s data transfer before completion.", d, m);
    break;
  case 5:
  case 18:
    text = Format("Synchronization problem. The %s data requested by the %s is out of sync. Reasoncode is "
                  "%d-%d-%d-%d-%d.",
                  m, d, reason, v[0], v[1], v[2], v[3]);
    break;
  case 6:
    code = 1779;
    hint = 1;
    text = Format("QORV has finished uploading the requested %s via %s but the %s is asking for more data. Perhaps "
                  "you instructed the %s to perform a full LOAD instead of performing a LOAD of an individual %s. "
                  "Reasoncode is %d-%d-%d-%d.",
                  k, m, d, d, k, v[0], v[1], v[2], v[3]);
    break;
  case 7:
    code = 1777;
    hint = 1;
    text = Format("The %s has aborted the %s data transfer before completion. Perhaps you instructed the %s to LOAD "
                  "an individual %s while QORV is expecting a full file LOAD. Reasoncode is %d-%d-%d-%d.",
                  d, m, d, k, v[0], v[1], v[2], v[3]);
    break;
  case 3:
  case 4:
  case 8:
  case 9:
  case 10:
    code = 1778;
    text = Format("The %s message sent by the %s is invalid. Reasoncode is %d-%d-%d-%d-%d.", m, d, reason, v[0], v[1],
                  v[2], v[3]);
    break;
  case 11:
  case 16:
    code = 1781;
    hint = 1;
    text = Format("The %s data requested by the %s is invalid. Perhaps you instructed the %s to LOAD an individual %s "
                  "while QORV is expecting a full file LOAD. Reasoncode is %d-%d-%d-%d-%d.",
                  m, d, d, k, reason, v[0], v[1], v[2], v[3]);
    break;
  case 17:
    code = 1780;
    hint = 1;
    text = Format("The %s data requested by the %s does not correspond to the expected %s %s. Perhaps you instructed "
                  "the %s to LOAD another %s ? Reasoncode is %d-%d-%d-%d-%d.",
                  m, d, k, itemName_.c_str(), d, k, reason, v[0], v[1], v[2], v[3]);
    break;
  case 19:
    code = 1780;
    hint = 1;
    text = Format("The %s data requested by the %s does not correspond to the expected %s %s. Perhaps you instructed "
                  "the %s to perform a full file LOAD or to LOAD another %s ? Reasoncode is %d-%d-%d-%d.",
                  m, d, k, itemName_.c_str(), d, k, v[0], v[1], v[2], v[3]);
    break;
  case 22:
    code = 1780;
    hint = 1;
    text = Format("The %s data requested by the %s does not correspond to an individual %s. Perhaps you instructed "
                  "the %s to perform a full file LOAD ? Reasoncode is %d-%d-%d-%d.",
                  m, d, k, d, v[0], v[1], v[2], v[3]);
    break;
  default: // 14, 21
    text = Format("The %s is requesting more %s data than expected. Reasoncode is %d-%d-%d-%d-%d.", d, m, reason, v[0],
                  v[1], v[2], v[3]);
    break;
  }
  out_.hint = hint;
  return MakeResult(code, 'E', text);
}

} // namespace

ResultRecord ServeSp12MidiLoad(CallContext& ctx, PortSettings settings, const Sp12LoadService& load,
                               Sp12LoadOutcome* outcome) {
  return Sp12LoadServer(ctx, settings, load).Run(outcome);
}

ResultRecord UploadSp12ItemViaMidi(CallContext& ctx, PortSettings settings, const Sp12UploadRequest& request,
                                   Sp12UploadAnswer* answer) {
  Sp12UploadAnswer out;
  // Empty data forces a read of the file, even if the caller asked for none.
  const bool readFile = request.readFile == 1 || request.data.empty();
  const int kind = request.kind == 2 ? kSp12SequenceKind : kSp12SoundKind;
  const ImageType imageType = kind == kSp12SequenceKind ? kImageTypeSp12Sequences : kImageTypeSp12SoundBank;
  std::vector<std::uint8_t> data, names;
  ResultRecord r = InitResultRecord();
  auto finish = [&](ResultRecord result) {
    if (answer != nullptr) *answer = out;
    return result;
  };
  if (readFile) {
    std::int32_t reason = 0;
    r = ReadSp12FileSections(ctx, kind, 1, 1, request.file, &data, request.itemChoice == 0 ? nullptr : &names, nullptr,
                             nullptr, &reason);
    if (!r.ok()) return finish(r);
    // The read can succeed and still give a reason, which is reported as an unreadable file.
    if (reason != 0)
      return finish(MakeResult(kSp12MidiFileUnreadable, Format(kSp12MidiFileUnreadableText, reason)));
  } else {
    data.assign(request.data.begin(), request.data.end());
    names.assign(request.names.begin(), request.names.end());
  }
  const std::size_t limit = static_cast<std::size_t>(GetSp12SectionSize(ctx, kind + 3));
  // Trimmed before the item tables are built, so that they describe the same bytes that will be
  // served.
  if (data.size() > limit) data.resize(limit);

  BankRecord bank;
  std::vector<Sp12ItemSpan> first, second;
  const BankRecord* useBank = request.itemBank;
  const std::vector<Sp12ItemSpan>* useFirst = request.firstTable;
  const std::vector<Sp12ItemSpan>* useSecond = request.secondTable;
  // The tables are needed unless the whole file is sent. The caller's set is used if it has both a
  // bank and a first table; otherwise all three are built here, in locals that outlive the
  // dialogue.
  if (request.itemChoice != 0 && (useBank == nullptr || useFirst == nullptr)) {
    Sp12ItemSpanLoad load;
    load.fromMemory = 1;
    load.imageType = imageType;
    load.location = &request.file;
    load.image = data;
    load.names = names;
    r = LoadSp12ItemSpans(ctx, load, &bank, &first, &second);
    if (!r.ok()) return finish(r);
    useBank = &bank;
    useFirst = &first;
    useSecond = &second;
  }
  Sp12LoadService load;
  load.refuseSingleSongs = request.refuseSingleSongs;
  load.data = data;
  load.bank = useBank;
  load.first = useFirst;
  load.second = useSecond;
  // The server counts kinds from one lower than the file kinds and takes 0 for sounds.
  load.kind = kind - 1;
  // Choice 0 sends the whole file, choice 2 gives mode 1 with the caller's type and number, and
  // any other choice gives mode 2, where the drum machine picks. A negative number in mode 1 means
  // one item of its choosing.
  load.mode = request.itemChoice == 0 ? 0 : (request.itemChoice == 2 ? 1 : 2);
  load.itemType = request.itemChoice == 2 ? request.itemType : 0;
  load.itemNumber = request.itemChoice == 2 ? request.itemNumber : -1;
  load.location = &request.file;
  load.progress = request.progress;
  Sp12LoadOutcome served;
  r = ServeSp12MidiLoad(ctx, settings, load, &served);
  // Filled in before the result is checked, so a failed dialogue still passes on its hint and
  // command index.
  out.commandIndex = served.commandIndex;
  out.dataKind = served.dataKind + 1;
  out.hint = served.hint;
  out.resultClass = served.resultClass;
  out.itemCount = static_cast<int>(served.items.size());
  // One item is named only when a part was served and it spans exactly one; kinds above 2 are
  // reported as 2.
  if (served.resultClass == 1 && served.noItem == 0 && served.items.size() == 1) {
    out.itemKind = std::min(served.items.front().kind, 2);
    out.itemNumber = served.items.front().number;
  }
  return finish(r);
}

} // namespace qorv
