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

} // namespace

ResultRecord ServeSp12MidiLoad(CallContext& ctx, PortSettings settings, const Sp12LoadService& load,
                               Sp12LoadOutcome* outcome) {
  Sp12LoadOutcome out;
  const std::span<const std::uint8_t> data = load.data;
  const int size = static_cast<int>(data.size());
  const int totalBlocks = size / 256;
  const bool sounds = load.kind == 0;
  const int dirBlocks = sounds ? 4 : 3;
  const int dirBytes = sounds ? 1024 : 768;
  const int firstItemPage = sounds ? 4 : 2;
  const std::string device = Sp12DeviceName(ctx);
  const char* medium = "MIDI";
  const std::string kindName = sounds ? "SOUND" : (load.refuseSingleSongs == 1 ? "SEGMENT" : "SEGMENT or SONG");
  static const char* const kTypeNames[] = {"segment", "song", "sound", "sample"};
  const char* typeName = load.itemType >= 0 && load.itemType <= 3 ? kTypeNames[load.itemType] : "item";
  std::string locText;
  if (load.location != nullptr) {
    DetailTextRecord words;
    DescribeLocation(ctx, *load.location, &words);
    locText = " " + words.taggedName;
  }
  out.dataKind = GetSp12DataKind(ctx, data);
  PortRecord record;
  ClearPortRecord(ctx, record);

  auto locate = [&](int mode, int page, int count, int selector, int number, Sp12PageAnswer* a) {
    Sp12PageQuery q;
    q.fileKind = load.kind;
    q.bank = load.bank;
    q.useGivenTables = 1;
    q.segmentsOnly = load.refuseSingleSongs == 1 ? 1 : 0;
    q.tableSelector = selector;
    q.itemNumber = number;
    q.first = load.first;
    q.second = load.second;
    q.mode = mode;
    q.page = page;
    q.pageCount = count;
    return LocateSp12ItemByPage(ctx, q, a);
  };
  auto finish = [&](ResultRecord r) {
    if (outcome != nullptr) *outcome = out;
    return r;
  };

  if (load.mode == 1 && load.itemType == 1 && load.itemNumber >= 0 && load.refuseSingleSongs == 1)
    return finish(MakeResult(1800, 'F',
                             Format("It's not possible to upload an individual %s to the %s. Reasoncode is %d. QORV "
                                    "can not continue.",
                                    "song", device.c_str(), load.itemNumber)));

  // What is expected.
  int firstPage = firstItemPage, startByte = dirBytes, dataBytes = size - dirBytes, endByte = size, endBlock = 0;
  int invalidItems = 0;
  std::string itemName;
  {
    Sp12PageAnswer probe;
    if (load.bank != nullptr) {
      (void)locate(1, 0, -1, 0, 0, &probe); // only for the invalid-items flag
      invalidItems = probe.invalidItems;
    }
  }
  if (load.mode == 0) {
    endBlock = totalBlocks;
  } else if (load.mode == 1 && load.itemNumber < 0) {
    Sp12PageAnswer a;
    ResultRecord r = locate(0, 0, -1, 0, 0, &a);
    if (!r.ok()) {
      if (a.code != 0 && r.severity != 'F')
        r.text = Format(sounds ? "%s It's not possible to load individual sounds."
                                  : "%s It's not possible to load individual segments or songs.",
                           r.text.c_str());
      return finish(r);
    }
    invalidItems = a.invalidItems;
    dataBytes = invalidItems == 1 ? size - dirBytes : std::min(a.pageCount * 256, size - dirBytes);
    endByte = startByte + dataBytes;
  } else if (load.mode == 1) {
    const int nameKind = load.itemType == 2 || load.itemType == 3 ? 2 : load.itemType;
    ResultRecord r = GetSp12ItemName(ctx, nameKind, load.itemNumber, 0, &itemName);
    if (!r.ok()) return finish(r);
    Sp12PageAnswer a;
    r = locate(4, 0, -1, load.itemType, load.itemNumber, &a);
    if (!r.ok()) {
      if (a.code != 0 && r.severity != 'F')
        r.text = Format("%s It's not possible to load the selected %s (%s).", r.text.c_str(), typeName,
                           itemName.c_str());
      return finish(r);
    }
    invalidItems = std::max(invalidItems, a.invalidItems);
    if (a.pageCount == 0)
      return finish(MakeResult(
          1787, 'E',
          Format(invalidItems == 1 ? "It's not possible to load the selected %s (%s) because it's empty or invalid."
                                   : "It's not possible to load the selected %s (%s) because it's empty.",
                 typeName, itemName.c_str())));
    firstPage = a.page;
    startByte = a.page * 256;
    dataBytes = a.pageCount * 256;
    endByte = (a.page < dirBlocks ? a.page * 256 : dirBytes) + dataBytes;
    endBlock = a.page + a.pageCount;
    if (endByte > size || startByte + dataBytes > size)
      return finish(MakeResult(1782, 'F',
                               Format("Inconsistency error. The requested address range exceeds the total bank size "
                                      "of %s file%s. Reasoncode is %d-%d-%d. QORV can not continue.",
                                      device.c_str(), locText.c_str(), startByte, dataBytes, size)));
  }
  const bool pickedItem = (load.mode == 1 && load.itemNumber < 0) || load.mode == 2;

  // Buffers and patterns.
  const int receiveCapacity =
      LoadSetting(settings, 26) + std::max(LoadSetting(settings, 28), LoadSetting(settings, 33)) +
      LoadSetting(settings, 33) + 1;
  std::vector<std::uint8_t> receive(static_cast<std::size_t>(std::max(receiveCapacity, 7037 + 8 + 1)), 0);
  std::vector<std::uint8_t> send(static_cast<std::size_t>(LoadSetting(settings, 30) + LoadSetting(settings, 27) + 1 >= 298
                                                              ? LoadSetting(settings, 30) + LoadSetting(settings, 27) + 1
                                                              : 304),
                                 0);
  ResultRecord r = Sp12Link().OpenLinkPort(ctx, kLinkFamilySp12, kPortMediumMidi, 0, settings, record);
  const double progressTotal = endByte > 0 ? endByte : size;
  double progressOffset = 0, progressScale = 1, progressAmount = 0;
  int progressEnd = endByte;
  if (r.ok() && load.progress.progressOn == 1)
    BeginProgressStep(ctx, load.progress.level, load.progress.step + 1, progressTotal, load.progress.share);
  auto showProgress = [&] {
    if (load.progress.progressOn != 1) return;
    AdvanceProgress(ctx, 0, load.progress.level, load.progress.step + 1,
                    std::min(progressTotal, progressAmount * progressScale + progressOffset));
  };
  auto rescale = [&](int newEnd) {
    if (newEnd == progressEnd) return;
    progressOffset = progressAmount * progressScale + progressOffset;
    const double divisor = newEnd - progressOffset;
    progressScale = divisor == 0 ? 1 : (progressTotal - progressOffset) / divisor;
    progressAmount = 0;
    progressEnd = newEnd;
  };

  int s = 0, e = 0, a = 0;
  int bytesServed = 0, dataServed = 0, skipped = 0;
  bool dataPhase = false, requestDue = true, rangePending = false, allServed = false, rangeInferred = false;
  int requestsSeen = 0, beyondRequests = 0, itemState = 0;
  bool acceptedWithoutAck = false, ackToAnswer = false, first = true, previousEmpty = false, done = false;
  bool quietEnd = false;
  int largest = 0;
  bool largestKnown = false;
  auto fail = [&](int reason, std::array<int, 4> v) {
    int code = 1776;
    std::string text;
    int hint = 0;
    const char* m = medium;
    const char* d = device.c_str();
    const char* k = kindName.c_str();
    switch (reason) {
    case 1: {
      const bool save = v[0] == 0;
      code = 1774;
      out.commandIndex = save ? 0 : 2;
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
                    m, d, k, itemName.c_str(), d, k, reason, v[0], v[1], v[2], v[3]);
      break;
    case 19:
      code = 1780;
      hint = 1;
      text = Format("The %s data requested by the %s does not correspond to the expected %s %s. Perhaps you instructed "
                    "the %s to perform a full file LOAD or to LOAD another %s ? Reasoncode is %d-%d-%d-%d.",
                    m, d, k, itemName.c_str(), d, k, v[0], v[1], v[2], v[3]);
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
    out.hint = hint;
    return MakeResult(code, 'E', text);
  };

  // Accepts a block acknowledgement; a reason when it cannot be one.
  auto takeAck = [&]() -> int {
    if (!rangePending) return 3;
    if (s + a >= e) return 4;
    ++a;
    bytesServed += 256;
    progressAmount += 256;
    if (s + a - 1 >= dirBlocks) {
      dataServed += 256;
      dataPhase = true;
    }
    if (s + a >= e) {
      rangePending = false;
      bool all = e == totalBlocks || (load.mode == 0 && beyondRequests > 0 && dataServed == dataBytes) ||
                 (dataBytes == 0 && invalidItems == 0);
      if (size < dirBytes || (size == dirBytes && !(sounds && bytesServed >= dirBytes))) all = false;
      allServed = all;
      requestDue = !all;
    }
    ackToAnswer = true;
    return 0;
  };
  // Whether everything expected went out: a surplus acknowledgement then ends
  // the LOAD without a failure.
  auto complete = [&] { return allServed || (!rangePending && endBlock > 0 && s + a >= endBlock && bytesServed > 0); };

  while (r.ok() && !done) {
    // The message to send.
    const std::uint8_t* message = nullptr;
    int messageLength = 0;
    if (first) {
      message = kSp12OpeningMessage;
      messageLength = 5;
    } else if (acceptedWithoutAck) {
      message = kSp12AcknowledgeMessage;
      messageLength = 5;
    } else if (ackToAnswer) {
      const int block = s + a - 1;
      if (block < 0 || (block + 1) * 256 > size) {
        r = MakeResult(1773, 'E',
                       Format("The address of the %s data requested by the %s is out of range. Reasoncode is %d-%d-%d.",
                              medium, device.c_str(), s, a, size));
        break;
      }
      send[0] = 0xF0;
      send[1] = 0x18;
      send[2] = 0x01;
      send[3] = 0x06;
      r = ConvertSp12MidiBlocks(ctx, 0, data.subspan(static_cast<std::size_t>(block) * 256, 256),
                                std::span<std::uint8_t>(send.data() + 4, kSp12PackedBlockSize));
      if (!r.ok()) break;
      send[4 + kSp12PackedBlockSize] = 0xF7;
      message = send.data();
      messageLength = 5 + kSp12PackedBlockSize;
    }
    acceptedWithoutAck = false;
    ackToAnswer = false;

    const int nextBlock = s + a;
    const bool danger = requestDue && nextBlock % 256 >= 128;
    LinkTransferRequest q;
    q.linkFamily = kLinkFamilySp12;
    q.medium = kPortMediumMidi;
    q.sendData = message;
    q.sendLength = messageLength;
    q.timeoutClass = 2;
    q.completionRule = 5;
    q.prefix = kSp12EndPattern;
    q.prefixLength = 4;
    q.receive = receive.data();
    if (first) {
      q.receiveSize = 7037 + 8;
      q.secondSize = 8;
      q.receiveMode = 1;
    } else if (previousEmpty) {
      q.receiveSize = 8 + LoadSetting(settings, 33) + 5;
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
    const bool searched = previousEmpty;
    first = false;
    r = Sp12Link().TransferLinkMessage(ctx, settings, record, q);
    if (!r.ok()) {
      if (r.code == 1046 && sounds && size == dirBytes && bytesServed >= dirBytes) {
        r = InitResultRecord(); // the drum machine has all it asked for and stops talking
        quietEnd = true;
      }
      break;
    }
    const int mainSize = q.receiveSize - q.secondSize;
    mainCount = std::clamp(mainCount, 0, mainSize);
    secondCount = std::clamp(secondCount, 0, q.secondSize);
    const std::uint8_t* m = receive.data();
    int n = mainCount;
    if (searched && n > 0) {
      for (int at = 0; at + 4 <= n; ++at)
        if (std::memcmp(m + at, kSp12BlockAckPattern, 4) == 0) {
          m += at;
          n -= at;
          break;
        }
    }
    previousEmpty = n == 0;
    const LoadMessage reply = ClassifyLoadReply(m, n, danger);
    const std::uint8_t* t = receive.data() + mainSize;
    const LoadMessage trailing = ClassifyLoadReply(t, secondCount, false);

    if (reply.kind == LoadReply::Save || reply.kind == LoadReply::Unknown) {
      r = fail(1, {reply.kind == LoadReply::Save ? 0 : 1, 0, 0, 0});
      break;
    }
    if (reply.kind == LoadReply::End) {
      if (!allServed && endBlock > 0 && nextBlock < endBlock) {
        r = fail(load.mode == 0 ? 7 : 2, {startByte, dataBytes, dataServed, bytesServed});
        break;
      }
      done = true;
      break;
    }
    if (reply.kind == LoadReply::Request || reply.kind == LoadReply::DamagedRequest ||
        reply.kind == LoadReply::Nothing) {
      const bool damaged = reply.kind != LoadReply::Request;
      if (!requestDue) {
        if (rangePending && !rangeInferred) {
          r = fail(5, {s, e, a, 0});
          break;
        }
        if (!rangePending) {
          r = fail(load.mode == 0 ? 8 : 6, {startByte, dataBytes, dataServed, bytesServed});
          break;
        }
      }
      int ns = reply.start, ne = reply.start + reply.count;
      if (damaged) {
        if (requestsSeen == 0) {
          r = fail(9, {startByte, dataBytes, dataServed, bytesServed});
          break;
        }
        if (beyondRequests > 0 && nextBlock % 256 <= 126) {
          r = fail(10, {s, a, dataServed, bytesServed});
          break;
        }
        if (load.mode == 0 && beyondRequests == 0) {
          r = fail(11, {startByte, dataBytes, load.kind, bytesServed});
          break;
        }
        ns = beyondRequests == 0 ? firstPage : nextBlock;
        ne = std::min(totalBlocks, ns + 24);
      }
      if (beyondRequests == 0 && ne > dirBlocks) {
        skipped = std::max(0, std::min(ns, dirBlocks) * 256 - bytesServed);
        progressAmount += skipped;
      }
      if (pickedItem && itemState != 2 && ne > dirBlocks) {
        bool mode2Ok = true;
        if (itemState == 0) {
          itemState = 1;
          if (ns < dirBlocks) {
            firstPage = firstItemPage;
            startByte = dirBytes;
          } else {
            firstPage = ns;
            startByte = ns * 256;
          }
          Sp12PageAnswer big;
          mode2Ok = locate(2, firstPage, -1, 0, 0, &big).ok();
          largest = invalidItems == 1 ? totalBlocks - firstPage : big.pageCount;
          largestKnown = mode2Ok;
          Sp12PageAnswer small;
          endBlock = 0;
          if (invalidItems == 0 && locate(5, firstPage, -1, 0, 0, &small).ok()) endBlock = firstPage + small.pageCount;
        }
        mode2Ok = largestKnown;
        const int count = ne - ns;
        bool whole = false, single = false, decided = false;
        if (count < 24) {
          endByte = bytesServed + skipped + count * 256;
          dataBytes = ne * 256 - startByte;
          if (!damaged) {
            decided = true;
            whole = ne == totalBlocks && firstPage == firstItemPage;
            single = !whole && (ne - firstPage <= largest || !mode2Ok);
          }
        } else {
          if (!damaged && firstPage > firstItemPage) {
            single = decided = true;
          } else if (!damaged && largest < ne - firstPage) {
            whole = decided = true;
          }
          if (single && mode2Ok) {
            endByte = bytesServed + skipped + (firstPage + largest - ns) * 256;
            dataBytes = (firstPage + largest) * 256 - startByte;
          } else {
            endByte = bytesServed + skipped + (totalBlocks - ns) * 256;
            dataBytes = size - startByte;
          }
        }
        if (decided) itemState = 2;
        if (load.progress.progressOn == 1 && load.mode == 2) rescale(endByte);
        if (load.mode == 1 && decided && !single) {
          r = fail(22, {ns, ne, firstPage, bytesServed});
          break;
        }
      } else if (load.progress.progressOn == 1 && !pickedItem &&
                 bytesServed + skipped + (ne - ns) * 256 > progressEnd) {
        rescale(size);
      }
      if (ne > totalBlocks) {
        r = fail(21, {ns, ne, size, bytesServed});
        break;
      }
      if (load.mode == 0) {
        if (bytesServed + skipped + (ne - ns) * 256 > endByte) {
          r = fail(14, {ns, ne, (skipped / 256) * 1000000 + bytesServed, endByte});
          break;
        }
        if (dataPhase && dataServed + (ne - ns) * 256 > dataBytes) {
          r = fail(14, {ns, ne, dataServed, dataBytes});
          break;
        }
      }
      if (!dataPhase && ns >= dirBlocks && ns != firstPage) {
        const int reason = load.mode == 0 ? 16 : (ns > dirBlocks ? 17 : 19);
        r = fail(reason, {ns, startByte, load.kind, load.itemType * 1000 + load.itemNumber});
        break;
      }
      if (dataPhase && ns != nextBlock) {
        r = fail(18, {ns, ne, nextBlock, dataServed});
        break;
      }
      requestsSeen = std::min(requestsSeen + 1, 2);
      if (ne > dirBlocks) beyondRequests = std::min(beyondRequests + 1, 2);
      rangeInferred = damaged;
      s = ns;
      e = ne;
      a = 0;
      rangePending = true;
      requestDue = false;
      if (trailing.kind == LoadReply::Ack) {
        const int why = takeAck();
        if (why != 0) {
          r = fail(why, {s, e, a, bytesServed});
          break;
        }
      } else {
        acceptedWithoutAck = true;
      }
      showProgress();
      continue;
    }
    // A block acknowledgement.
    const int why = takeAck();
    if (why != 0) {
      if (complete()) {
        // A surplus acknowledgement after everything went out.
        SendSp12AbortMessage(ctx, settings, record);
        out.abortSent = 1;
        quietEnd = true;
        done = true;
        break;
      }
      r = fail(why, {s, e, a, bytesServed});
      break;
    }
    showProgress();
  }

  if (!r.ok()) {
    SendSp12AbortMessage(ctx, settings, record);
    out.abortSent = 1;
  } else if (bytesServed == 0) {
    r = MakeResult(1772, 'E', Format("No %s data has been sent to the %s.", medium, device.c_str()));
    SendSp12AbortMessage(ctx, settings, record);
    out.abortSent = 1;
  } else {
    const bool toEnd = s + a >= totalBlocks;
    out.resultClass = 1;
    if ((firstPage == firstItemPage || startByte == size) && toEnd) out.resultClass = 0;
    Sp12PageAnswer items;
    const int itemsInFile =
        load.bank == nullptr ? 0
                             : (sounds ? RamSampleCount(*load.bank) : DefinedSegmentCount(*load.bank) + DefinedSongCount(*load.bank));
    if (out.resultClass == 0) {
      if (itemsInFile == 1 && locate(7, firstPage, -1, 0, 0, &items).ok() && items.items.size() == 1) {
        out.resultClass = 2;
        out.items = items.items;
      }
    } else {
      const int pages = dataServed / 256;
      if (locate(7, firstPage, pages, 0, 0, &items).ok()) out.items = items.items;
      out.noItem = out.items.empty() ? 1 : 0;
    }
    out.bytesServed = bytesServed;
    (void)quietEnd;
  }
  if (load.progress.progressOn == 1) AdvanceProgress(ctx, 0, load.progress.level, load.progress.step + 1, progressTotal);
  (void)Sp12Link().CloseLinkPort(ctx, kLinkFamilySp12, kPortMediumMidi, 0, settings, record); // not reported
  return finish(r);
}

ResultRecord UploadSp12ItemViaMidi(CallContext& ctx, PortSettings settings, const Sp12UploadRequest& request,
                                   Sp12UploadAnswer* answer) {
  Sp12UploadAnswer out;
  const bool readFile = request.readFile == 1 || request.data.empty();
  const int kind = request.kind == 2 ? kSp12SequenceKind : kSp12SoundKind;
  const int imageType = kind == kSp12SequenceKind ? kImageTypeSp12Sequences : kImageTypeSp12SoundBank;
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
    if (reason != 0)
      return finish(MakeResult(1771, 'E', Format("The SP-12 file can not be read. Reasoncode is %d.", reason)));
  } else {
    data.assign(request.data.begin(), request.data.end());
    names.assign(request.names.begin(), request.names.end());
  }
  const std::size_t limit = static_cast<std::size_t>(GetSp12SectionSize(ctx, kind + 3));
  if (data.size() > limit) data.resize(limit);

  BankRecord bank;
  std::vector<Sp12ItemSpan> first, second;
  const BankRecord* useBank = request.itemBank;
  const std::vector<Sp12ItemSpan>* useFirst = request.firstTable;
  const std::vector<Sp12ItemSpan>* useSecond = request.secondTable;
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
  load.kind = kind - 1;
  load.mode = request.itemChoice == 0 ? 0 : (request.itemChoice == 2 ? 1 : 2);
  load.itemType = request.itemChoice == 2 ? request.itemType : 0;
  load.itemNumber = request.itemChoice == 2 ? request.itemNumber : -1;
  load.location = &request.file;
  load.progress = request.progress;
  Sp12LoadOutcome served;
  r = ServeSp12MidiLoad(ctx, settings, load, &served);
  out.commandIndex = served.commandIndex;
  out.dataKind = served.dataKind + 1;
  out.hint = served.hint;
  out.resultClass = served.resultClass;
  out.itemCount = static_cast<int>(served.items.size());
  if (served.resultClass == 1 && served.noItem == 0 && served.items.size() == 1) {
    out.itemKind = std::min(served.items.front().kind, 2);
    out.itemNumber = served.items.front().number;
  }
  return finish(r);
}

} // namespace qorv
