/*
 * Runs the receiving side of an SP-12 SAVE and turns the result into a file. UnloadSp12ToFile
 * sizes a buffer, ReceiveSp12MidiSave fills it by answering each data message until the end
 * message comes, and the file is then put together from a header, the data and a name section. The
 * helpers in the unnamed namespace check single messages and return a ready-made error, at which
 * the dialogue stops and sends the abort message. The port is opened and closed within the
 * dialogue, so the file work begins after the link has been given up.
 */
#include "link/sp12/sp12_midi_save.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "diskops/file_check.h"
#include "files/file_ops.h"
#include "link/sp12/sp12_link_calls.h"
#include "link/sp12/sp12_midi_poll.h"
#include "ports/sysex.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_midi_blocks.h"
#include "samplers/sp12/sp12_names.h"

namespace qorv {

namespace {

int SaveSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }

// The length test comes first so that a short message is not read past its end. The closing F7 is
// left to the callers.
bool SaveStartsWith(const std::uint8_t* m, int n, std::uint8_t command) {
  return n >= 4 && m[0] == 0xF0 && m[1] == 0x18 && m[2] == 0x01 && m[3] == command;
}

// The reason tells which check failed: 1 a payload that is no whole number of blocks or is too
// long, 2 a block count that differs from the count message, 4 data beyond the buffer, 7 a first
// sound bank message of the wrong length.
ResultRecord Sp12SaveInvalid(const std::string& device, int reason, int v1, int v2) {
  return MakeResult(1762, 'E',
                    Format("The %s data sent by the %s is invalid. Reasoncode is %d-%d-%d.", "MIDI", device.c_str(), reason,
                           v1, v2));
}

// high is the running total including the message just received, blocks the number in that message
// alone. After 24 blocks, high 48 with blocks 24 is trusted; high 49 leaves the count untrusted
// without being an error.
struct Sp12SaveCount {
  bool trusted = false;
  int high = 0;
  int blocks = 0;
};

// The count message after a data message: trusted when it agrees with the blocks so far; a malformed one fails.
ResultRecord ReadSp12SaveCount(CallContext& ctx, const std::uint8_t* c, int secondCount, int blocksSoFar,
                               Sp12SaveCount* count) {
  // Any other length is treated as no count at all, and the caller then works out the blocks from
  // the payload.
  if (secondCount != 8) return InitResultRecord();
  if (SaveStartsWith(c, 8, 0x03) && c[7] == 0xF7) {
    count->high = ByteReader(c, 8).GetBe16(4);
    count->blocks = c[6];
    count->trusted = blocksSoFar + count->blocks == count->high;
  } else if (!(c[0] == 0xF0 && c[1] == 0x18 && c[2] == 0x01)) {
    int status = 0;
    ResultRecord r = CheckSysexResponse(ctx, c, 8, 0x18, 0x01, 0x03, 1, &status);
    if (r.ok()) r = MakeResult(1750, 'E', "The count message sent by the SP-12 is invalid.");
    r.code = 1750;
    return r;
  }
  return InitResultRecord();
}

// The first blocks tell the kind of data and how much is to come.
ResultRecord CheckFirstSp12SaveBlocks(CallContext& ctx, const std::vector<std::uint8_t>& unpacked, int kind, int n,
                                      const std::string& device, Sp12SaveOutcome& out, int* announced) {
  const char* medium = "MIDI";
  const char* kindNames[] = {"SOUND", "SEQUENCE"};
  const int dataKind = GetSp12DataKind(ctx, unpacked);
  out.dataKind = dataKind;
  if (dataKind == 2)
    return MakeResult(kSp12MidiDataUnknown,
                      Format(kSp12MidiDataUnknownText,
                             medium, device.c_str(), unpacked.empty() ? 0 : unpacked[0], 0));
  if (dataKind != kind)
    return MakeResult(kSp12MidiDataWrongKind,
                      Format(kSp12MidiDataWrongKindText, medium,
                             device.c_str(), kindNames[dataKind], kindNames[kind == 0 ? 0 : 1]));
  // n includes the four leading bytes and the closing F7: 1177 - 5 = 1172, which is 4 times 293,
  // so four packed blocks or 1024 unpacked bytes. The same 1024 is added to the memory size below.
  if (kind == 0 && n != 1177) return Sp12SaveInvalid(device, 7, n, 0);
  BankRecord scratch;
  const ResultRecord filled =
      FillSp12BankRecord(ctx, kind == 0 ? kImageTypeSp12SoundBank : kImageTypeSp12Sequences, kind == 0 ? 0 : 1,
                         nullptr, unpacked, nullptr, nullptr, nullptr, 0, &scratch);
  if (!filled.ok())
    return MakeResult(kSp12MidiDataUnknown,
                      Format(kSp12MidiDataUnknownText,
                             medium, device.c_str(), filled.code, 1));
  *announced = (kind == 0 ? 1024 : 0) + scratch.memorySize;
  return InitResultRecord();
}

// A message that is not data: the end of a complete save, an early end, or another command.
ResultRecord ReadSp12NonDataMessage(const std::uint8_t* m, int n, bool complete, const std::string& device,
                                    Sp12SaveOutcome& out) {
  const char* medium = "MIDI";
  if (SaveStartsWith(m, n, 0x01) && m[n - 1] == 0xF7) {
    if (!complete)
      return MakeResult(1759, 'E',
                        Format("The %s has aborted the %s data transfer before completion.", device.c_str(), medium));
    return InitResultRecord();
  }
  const bool load = SaveStartsWith(m, n, 0x04);
  out.commandIndex = load ? 1 : 2;
  return MakeResult(1749, 'E',
                    Format("The %s command received from the %s is not a SAVE command. The received command is %s %s "
                           "command.",
                           medium, device.c_str(), load ? "a" : "an", load ? "LOAD" : "unknown"));
}

} // namespace

ResultRecord ReceiveSp12MidiSave(CallContext& ctx, PortSettings settings, std::span<std::uint8_t> buffer, int kind,
                                 const ProgressPart& p, Sp12SaveOutcome* outcome) {
  Sp12SaveOutcome out;
  const std::string device = Sp12DeviceName(ctx);
  const char* medium = "MIDI";
  const int capacity = static_cast<int>(buffer.size());
  const int extra = std::max(8, SaveSetting(settings, 33));
  PortRecord record;
  ClearPortRecord(ctx, record);
  // Room for the largest read the loop sets up: the main area of 7037 bytes widened by setting 33,
  // and a second area of up to extra bytes, which is at least the eight of a count message.
  std::vector<std::uint8_t> receive(static_cast<std::size_t>(7037 + extra + extra + 1), 0);
  std::vector<std::uint8_t> unpacked;
  ResultRecord r = Sp12Link(ctx).OpenLinkPort(ctx, kLinkFamilySp12, kPortMediumMidi, 0, settings, record);
  int blocksSoFar = 0, bytesStored = 0, totalExpected = 0, exchange = 0, firstBytes = 0, firstShare = 0;
  bool searchNext = false, done = false, stepBegun = false;
  auto invalid = [&](int reason, int v1, int v2) { return Sp12SaveInvalid(device, reason, v1, v2); };
  // Each pass sends one message and receives the next, so a data message is acknowledged at the
  // top of the following pass, after its blocks were checked and stored. A failed check leaves the
  // loop before that.
  while (r.ok() && !done) {
    LinkTransferRequest q;
    q.linkFamily = kLinkFamilySp12;
    q.medium = kPortMediumMidi;
    q.sendData = exchange == 0 ? kSp12OpeningMessage : kSp12AcknowledgeMessage;
    q.sendLength = 5;
    q.timeoutClass = 2;
    q.receiveMode = 1;
    q.completionRule = 3;
    q.prefix = kSp12EndPattern;
    q.prefixLength = 4;
    // The next message can raise the block count by 1 to 24. The second area is widened when the
    // low byte of the new count may exceed 127, which is no plain MIDI data byte. From 103 blocks
    // the highest is 127 and the area stays at 8; from 104 it is 128. Testing both ends is enough,
    // as the range above 127 is longer than 24.
    const bool wide = (blocksSoFar + 1) % 256 > 127 || (blocksSoFar + 24) % 256 > 127;
    q.secondSize = wide ? extra : 8;
    int mainSize = 7037;
    // After a pass without a count message, that message may still arrive ahead of the data, so
    // the main area grows and the data prefix is supplied to find the start.
    if (searchNext) {
      mainSize += SaveSetting(settings, 33);
      q.receiveMode = 4;
      q.collectorPrefix = kSp12DataPattern;
      q.collectorPrefixLength = 4;
    }
    q.receiveSize = mainSize + q.secondSize;
    q.receive = receive.data();
    int mainCount = 0, secondCount = 0, shareUsed = 0;
    q.mainCount = &mainCount;
    q.secondCount = &secondCount;
    q.shareUsed = &shareUsed;
    if (p.progressOn == 1) {
      q.progressOn = 1;
      q.progressLevel = p.progressLevel;
      q.progressStep = p.progressStep;
      if (exchange == 0) {
        const int code = kind == 0 ? 1 : 2;
        q.progressShare = GetSp12FirstMessageShare(ctx, code) * p.progressShare / 1000;
        q.estimateMode = code;
        q.estimateShare = [](CallContext& c, int mode, int share, const std::uint8_t* d, int n) {
          return EstimateSp12SaveShare(c, mode, share, d, n);
        };
      } else {
        // 6144 is 24 blocks of 256 bytes, the most one message may bring; near the end the smaller
        // remainder is used instead.
        q.progressShare = CountProgressCells(ctx, p.progressLevel, p.progressStep + 1,
                                             bytesStored - firstBytes + std::min(totalExpected - bytesStored, 6144));
      }
    }
    r = Sp12Link(ctx).TransferLinkMessage(ctx, settings, record, q);
    if (!r.ok()) {
      if (r.code == 1046 && exchange > 0)
        r.text = Format("%s This can also be the result of having aborted the %s communication by pressing NO on "
                           "the %s during the unload.",
                           r.text.c_str(), medium, device.c_str());
      break;
    }
    if (exchange == 0) firstShare = shareUsed;
    mainCount = std::clamp(mainCount, 0, mainSize);
    secondCount = std::clamp(secondCount, 0, q.secondSize);
    const bool searched = searchNext;
    searchNext = false;
    const int thisExchange = exchange++;
    // Stray bytes and late messages ahead of the message are passed over.
    int from = 0;
    // The last F0 is taken as the start, since MIDI data bytes stay below 80 hexadecimal and F0
    // cannot occur inside a payload. With a late F0 18 01 03 message in front of F0 18 01 06, from
    // points at the second F0; with no F0 it stays 0.
    for (int i = 0; i < mainCount; ++i)
      if (receive[static_cast<std::size_t>(i)] == 0xF0) from = i;
    (void)searched;
    const std::uint8_t* m = receive.data() + from;
    const int n = mainCount - from;
    // A data message that fills the whole area without its F7 holds more
    // blocks than any message may: its payload is at least what came.
    if (SaveStartsWith(m, n, 0x06) && mainCount == mainSize && m[n - 1] != 0xF7) {
      r = invalid(1, n - 4, 0);
      break;
    }
    if (!(SaveStartsWith(m, n, 0x06) && n >= 5 && m[n - 1] == 0xF7)) {
      // totalExpected is still 0 in the first pass, so the byte test alone would accept an end
      // message as the very first reply; the exchange test rules that out.
      const ResultRecord ended =
          ReadSp12NonDataMessage(m, n, thisExchange != 0 && bytesStored >= totalExpected, device, out);
      if (ended.ok()) done = true;
      else r = ended;
      break;
    }
    Sp12SaveCount count;
    r = ReadSp12SaveCount(ctx, receive.data() + mainSize, secondCount, blocksSoFar, &count);
    if (!r.ok()) break;
    if (secondCount == 0) searchNext = true;
    const int payload = n - 5;
    if (payload <= 0 || payload % kSp12PackedBlockSize != 0) {
      r = invalid(1, payload, 0);
      break;
    }
    const int blocks = payload / kSp12PackedBlockSize;
    // More than one message can hold would reach past every buffer.
    if (blocks > 24) {
      r = invalid(1, payload, 0);
      break;
    }
    if (count.trusted && blocks != count.blocks) {
      r = invalid(2, blocks, count.blocks);
      break;
    }
    // Both cases give blocksSoFar + blocks, because a trusted count has just been matched against
    // the payload. The blocks are therefore stored without gaps: after 24 blocks, 24 more give
    // after = 48 and at = 24 * 256 = 6144.
    const int after = count.trusted ? count.high : blocksSoFar + blocks;
    if (static_cast<std::int64_t>(after) * 256 > capacity) {
      r = invalid(4, after * 256, capacity);
      break;
    }
    // A trusted count names where the blocks end.
    const int at = (after - blocks) * 256;
    unpacked.assign(static_cast<std::size_t>(blocks) * 256, 0);
    r = ConvertSp12MidiBlocks(ctx, 1, std::span<const std::uint8_t>(m + 4, static_cast<std::size_t>(payload)), unpacked);
    if (!r.ok()) break;
    if (thisExchange == 0) {
      int announced = 0;
      r = CheckFirstSp12SaveBlocks(ctx, unpacked, kind, n, device, out, &announced);
      if (!r.ok()) break;
      // Rounded up to whole blocks, the unit in which data arrives: 5000 announced bytes become
      // 5120.
      totalExpected = (announced + 255) / 256 * 256;
      firstBytes = blocks * 256;
      if (p.progressOn == 1) {
        BeginProgressStep(ctx, p.progressLevel, p.progressStep + 2,
                          std::max(1, totalExpected - firstBytes), std::max(0, p.progressShare - firstShare));
        stepBegun = true;
      }
    }
    std::copy(unpacked.begin(), unpacked.end(), buffer.begin() + at);
    bytesStored += blocks * 256;
    blocksSoFar = after;
    if (stepBegun) AdvanceProgress(ctx, 0, p.progressLevel, p.progressStep + 2, bytesStored - firstBytes);
  }
  if (!r.ok()) {
    // A failed open, a failed transfer and a rejected message all come here. The buffer may
    // already hold earlier blocks, but the outcome keeps bytesStored at 0.
    SendSp12AbortMessage(ctx, settings, record);
    out.abortSent = 1;
  } else if (bytesStored == 0) {
    r = MakeResult(1768, 'E', Format("No %s data has been received from the %s.", medium, device.c_str()));
  } else {
    out.bytesStored = blocksSoFar * 256;
  }
  if (stepBegun) AdvanceProgress(ctx, 0, p.progressLevel, p.progressStep + 2, std::max(0, totalExpected - firstBytes));
  (void)Sp12Link(ctx).CloseLinkPort(ctx, kLinkFamilySp12, kPortMediumMidi, 0, settings, record); // not reported
  if (outcome != nullptr) *outcome = out;
  return r;
}

ResultRecord CheckSp12NameSection(CallContext& ctx, std::span<const std::uint8_t> section, int kind, int* status) {
  if (status) *status = 0;
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) {
    if (status) *status = 999;
    return r;
  }
  const int length = static_cast<int>(section.size());
  // kind + 5 selects the smallest accepted size and kind - 1 the largest; both limits themselves
  // are accepted.
  if (length < GetSp12SectionSize(ctx, kind + 5) || length > GetSp12SectionSize(ctx, kind - 1)) {
    if (status) *status = 1;
    return r;
  }
  std::string name;
  // A name that cannot be read sets status 2 but leaves the result good, so the caller can tell
  // unusable names from a failed call.
  auto readable = [&](int nameKind, int number) { return GetSp12SectionName(ctx, section, nameKind, number, &name).ok(); };
  if (kind == kSp12SoundKind) {
    const int sounds = info.MaxVoices > 0 ? std::min<int>(info.MaxVoices, kSp12SoundCount) : kSp12SoundCount;
    for (int i = 0; i < sounds; ++i)
      if (!readable(2, i) || !readable(3, i)) {
        if (status) *status = 2;
        return r;
      }
  } else {
    for (int i = 0; i < kSp12SegmentCount; ++i)
      if (!readable(0, i) || !readable(1, i)) {
        if (status) *status = 2;
        return r;
      }
  }
  return r;
}

ResultRecord UnloadSp12ToFile(CallContext& ctx, PortSettings settings, LocationRecord target, int kind,
                              const ProgressPart& progress, int* commandIndex, int* dataKind) {
  const int fileKind = kind == kSp12SequenceKind ? kSp12SequenceKind : kSp12SoundKind;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(GetSp12SectionSize(ctx, fileKind + 3)), 0);
  Sp12SaveOutcome saved;
  ResultRecord r = ReceiveSp12MidiSave(ctx, settings, data, fileKind - 1, progress, &saved);
  if (commandIndex) *commandIndex = saved.commandIndex;
  if (dataKind) *dataKind = saved.dataKind + 1;
  if (!r.ok()) return r;
  // The buffer was sized before the dialogue; it is cut to what arrived because its size goes into
  // the file header.
  data.resize(static_cast<std::size_t>(saved.bytesStored));

  // Names already in the target are kept if its name section passes the check. A target that is
  // not usable, cannot be read or has a rejected section gets a newly built one instead. An error
  // from the validation or from the name check ends the unload with the target unwritten.
  std::vector<std::uint8_t> names;
  std::int32_t notUsable = 0;
  r = ValidateFileOfType(ctx, 0, 0, target, &notUsable, nullptr);
  if (!r.ok()) return r;
  if (notUsable == 0) {
    std::vector<std::uint8_t> old;
    std::int32_t reason = 0;
    const ResultRecord read =
        ReadSp12FileSections(ctx, fileKind, 0, 0, target, nullptr, &old, nullptr, nullptr, &reason);
    if (read.ok() && reason == 0) {
      int status = 0;
      r = CheckSp12NameSection(ctx, old, fileKind, &status);
      if (!r.ok()) return r;
      if (status == 0) names = std::move(old);
    }
  }
  if (names.empty()) {
    r = BuildSp12NameSection(ctx, fileKind, {}, nullptr, &names);
    if (!r.ok()) return r;
  }
  std::vector<std::uint8_t> file;
  r = BuildSp12FileHeader(ctx, static_cast<std::int32_t>(data.size()), &file);
  if (!r.ok()) return r;
  file.insert(file.end(), data.begin(), data.end());
  file.insert(file.end(), names.begin(), names.end());
  // A whole new file: the old one stays as it was until the new one is complete.
  return WriteBufferToFile(ctx, fileKind == kSp12SequenceKind ? kImageTypeSp12Sequences : kImageTypeSp12SoundBank,
                           target.fullPath, nullptr, 0, file.size() - 1, 0, file);
}

} // namespace qorv
