// What the sampler-link dialogues do with a connected Emulator II: whole
// banks to and from buffers and files, the bank header, the voices of a
// sample, a key's voices pointed at new sample data, and the control command.
#include <algorithm>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "platform/comm.h"
#include "platform/files.h"
#include "ports/link_port.h"
#include "records/bank_record.h"
#include "samplers/emu2/emu2_bank.h"
#include "samplers/emu2/emu2_link.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiLinkBankBytes = kEiiMemorySize - 1; // an Emulator II keeps its last byte

int LinkOpSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }
// Setting 20 at 1 makes the sending routines treat the bank as the full memory size; with another
// value the last byte is left out.
bool LinkOpDpx1(const PortSettings& s) { return LinkOpSetting(s, 20) == 1; }

// A bank record prepared as the header check prepares a bank of the link.
void PrepareLinkBankRecord(CallContext& ctx, BankRecord* bank) {
  *bank = BankRecord{};
  InitBankRecord(ctx, bank);
  bank->status = kStatusValid;
  bank->bankNumber = 0;
  bank->samplerCode = 5;
  bank->bankSize = kEiiHighestOffset;
  bank->locationCount = 1;
  bank->indexState = 0x80;
  bank->name.clear();
}

// Takes the address as it stands and sends with addressing mode 2, while the voice writes use mode
// 0 with offsets into the bank. The length comes from the byte list, so a caller changes both
// together.
ResultRecord SendSystemBytes(CallContext& ctx, const PortSettings& settings, PortRecord& record, std::int32_t address,
                             const std::vector<std::uint8_t>& bytes) {
  EiiBankDataRead range;
  range.startAddress = address;
  range.length = static_cast<std::int32_t>(bytes.size());
  range.addressingMode = 2;
  return SendEiiBankData(ctx, settings, record, range, bytes.data());
}

// Writes one three-byte field of a voice, low byte first: the plain value 0x012345 goes out as 45
// 23 01. With `address` true kEiiAddressBase is added first, turning a bank offset into a sampler
// address. Bits above the 24th are dropped.
ResultRecord SendVoiceBytes(CallContext& ctx, const PortSettings& settings, PortRecord& record, std::int32_t offset,
                            std::int32_t value, bool address) {
  const std::int32_t v = address ? value + kEiiAddressBase : value;
  const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((v >> 16) & 0xFF)};
  EiiBankDataRead range;
  range.startAddress = offset;
  range.length = 3;
  range.addressingMode = 0;
  return SendEiiBankData(ctx, settings, record, range, bytes);
}

// A single -1 among words 0 to 10 refuses the whole layer, because the update adds these words
// into addresses and lengths without looking at them again.
bool LayerAccepted(const EiiKeySampleLayer& layer) {
  for (int w = 0; w <= 10; ++w)
    if (layer.words[static_cast<std::size_t>(w)] == -1) return false;
  return true;
}

} // namespace

// `image` must hold as many bytes as the length chosen below. The port record is local and
// cleared, so no port state passes from or to the caller.
ResultRecord SendWholeEiiBank(CallContext& ctx, PortSettings settings, const std::uint8_t* image,
                              const ProgressPart& progress) {
  PortRecord record;
  ClearPortRecord(ctx, record);
  EiiBankDataRead range;
  range.startAddress = 0;
  range.length = LinkOpDpx1(settings) ? kEiiMemorySize : kEiiLinkBankBytes;
  range.addressingMode = 3;
  range.progressOn = progress.progressOn;
  range.divisor = 1;
  range.share = progress.progressShare;
  range.level = progress.progressLevel;
  range.step = progress.progressStep;
  return SendEiiBankData(ctx, settings, record, range, image);
}

// The file is read completely before the link is used, so a failed read returns without a byte
// sent to the sampler. The buffer has the full memory size, which makes it large enough for either
// count.
ResultRecord UploadEiiBankFile(CallContext& ctx, PortSettings settings, LocationRecord bank,
                               const ProgressPart& progress) {
  std::vector<std::uint8_t> buffer(kEiiMemorySize, 0);
  // In a plain bank file the bank begins at byte 0; in other image types it lies behind the start
  // area, at kEiiFloppyBankStart.
  const std::uint64_t base = bank.imageType == kImageTypeEmuIIBank ? 0 : kEiiFloppyBankStart;
  const std::uint64_t count = LinkOpDpx1(settings) ? kEiiMemorySize : kEiiLinkBankBytes;
  // The range names its last byte, not the one after it, hence the minus 1: base 0 and a count of
  // 100 read bytes 0 to 99.
  ResultRecord r = ReadFileRange(ctx, bank.imageType, bank.fullPath, &bank.addressScheme, base, base + count - 1,
                                 std::span<std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)));
  if (r.code != 0) return r;
  return SendWholeEiiBank(ctx, settings, buffer.data(), progress);
}

// The caller's buffer must hold kEiiLinkBankBytes. Unlike the sending side, the length here does
// not depend on setting 20.
ResultRecord ReceiveWholeEiiBank(CallContext& ctx, PortSettings settings, std::uint8_t* image,
                                 const ProgressPart& progress) {
  PortRecord record;
  ClearPortRecord(ctx, record);
  EiiBankDataRead range;
  range.startAddress = 0;
  range.length = kEiiLinkBankBytes;
  range.addressingMode = 3;
  range.progressOn = progress.progressOn;
  range.divisor = 1;
  range.share = progress.progressShare;
  range.level = progress.progressLevel;
  range.step = progress.progressStep;
  return ReceiveEiiBankData(ctx, settings, record, range, image);
}

ResultRecord UnloadEiiBankToFile(CallContext& ctx, PortSettings settings, LocationRecord target,
                                 const ProgressPart& progress) {
  // The whole bank is collected in memory first, so a transfer that fails halfway returns before
  // the target file is touched. The buffer size equals the received length and the written range.
  std::vector<std::uint8_t> buffer(kEiiLinkBankBytes, 0);
  ResultRecord r = ReceiveWholeEiiBank(ctx, settings, buffer.data(), progress);
  if (r.code != 0) return r;
  // From offset 0 with keep 0 the file is made anew under a temporary name.
  return WriteBufferToFile(ctx, target.imageType, target.fullPath, &target.addressScheme, 0, kEiiLinkBankBytes - 1, 0,
                           buffer);
}

// Reads and checks just the header, opening the port and closing it again on each path. The two
// address outputs may be null; they are left alone when the opening or the read fails.
ResultRecord ReceiveEiiBankHeader(CallContext& ctx, PortSettings settings, PortRecord& record, BankRecord& bank,
                                  std::int32_t* endOfVoices, std::int32_t* sequenceStart) {
  // The port state is taken before the opening, because CloseLinkPort needs the state that held
  // before this call, even when the opening fails.
  const int state = GetLinkPortState(ctx, kPortMediumRs422, record);
  ResultRecord r = OpenLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, kOpenComputerControl, settings, record);
  if (r.code != 0) {
    (void)CloseLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, state, settings, record);
    return r;
  }
  // Resetting the record after the opening means a port that can't be opened leaves the caller's
  // bank as it was. A failed read later leaves it prepared but without addresses.
  PrepareLinkBankRecord(ctx, &bank);
  std::vector<std::uint8_t> header(kEiiHeaderSize, 0);
  EiiBankDataRead range;
  range.startAddress = 0;
  range.length = kEiiHeaderSize;
  range.addressingMode = 0;
  r = ReceiveEiiBankData(ctx, settings, record, range, header.data());
  if (r.code == 0) {
    std::int32_t v = 0, q = 0;
    r = ValidateEiiBankAddresses(ctx, header, 1, &bank, &v, &q);
    // Both addresses are handed over even when the validation refuses the header, so the result
    // code has to be looked at before they are used.
    if (endOfVoices != nullptr) *endOfVoices = v;
    if (sequenceStart != nullptr) *sequenceStart = q;
  }
  (void)CloseLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, state, settings, record);
  return r;
}

// Works on a bank image in memory, without the link. The steps build on each other: the header
// gives the voice addresses, the counts follow, and the voices are decoded against the finished
// sample list. If usable voices 2, 5 and 9 share one sample, asking for 5 gives 2, 5, 9, the asked
// voice included.
ResultRecord FindEiiVoicesOfSample(CallContext& ctx, const std::uint8_t* bankData, std::size_t size, int voice,
                                   std::vector<int>& voices) {
  // Cleared before the first check, so a failing call leaves an empty list and not the result of
  // an earlier one.
  voices.clear();
  if (bankData == nullptr || size < static_cast<std::size_t>(kEiiHeaderSize))
    return MakeResult(kEmuIILinkVoiceNotFound,
                      Format(kEmuIILinkVoiceNotFoundText, voice));
  const std::span<const std::uint8_t> data(bankData, size);
  BankRecord bank;
  PrepareLinkBankRecord(ctx, &bank);
  std::vector<std::uint8_t> header(bankData, bankData + kEiiHeaderSize);
  std::int32_t v = 0, q = 0;
  ResultRecord r = ValidateEiiBankAddresses(ctx, header, 1, &bank, &v, &q);
  if (r.code != 0) return r;
  r = CountEiiSamples(ctx, data, &bank);
  if (r.code != 0) return r;
  std::vector<BankSample> samples;
  for (int n = 1; n <= bank.sampleCount; ++n) {
    BankSample s;
    r = ValidateEiiSamples(ctx, data, n, &s, bank);
    if (r.code != 0) return r;
    samples.push_back(std::move(s));
  }
  std::vector<BankVoice> decoded;
  // Table slot i belongs to voice i + 1. Slots holding -1 or 0 are empty and don't count, so the
  // loop runs until voiceCount voices are decoded or the table ends.
  for (int i = 0; i < kEiiTableEntries && static_cast<int>(decoded.size()) < bank.voiceCount; ++i) {
    const std::int32_t offset = bank.voiceAddress[static_cast<std::size_t>(i)];
    if (offset == -1 || offset == 0) continue;
    BankVoice record;
    r = DecodeEiiVoice(ctx, data, i + 1, offset, &record, samples, bank);
    // A code of kEiiCodeVoice concerns this voice alone: its record is kept, so that it counts
    // towards voiceCount, and its status decides below whether it is usable. Other errors end the
    // search.
    if (r.code != 0 && r.code != kEiiCodeVoice) return r;
    decoded.push_back(std::move(record));
  }
  auto usable = [](const BankVoice& b) { return b.status == kStatusValid || b.status == kStatusShort; };
  const auto found = std::find_if(decoded.begin(), decoded.end(),
                                  [&](const BankVoice& b) { return b.number == voice && usable(b); });
  if (found == decoded.end())
    return MakeResult(kEmuIILinkVoiceNotFound,
                      Format(kEmuIILinkVoiceNotFoundText, voice));
  const int sample = found->sample.number;
  for (const BankVoice& b : decoded)
    if (usable(b) && b.sample.number == sample) voices.push_back(b.number);
  return InitResultRecord();
}

// Points the voices of up to two layers at the sample data described by the key. It first gathers
// the voice lists, then checks them all, then opens the port and sends each voice's fields, its
// control byte and command 7. The first failing send ends the work and is the result returned.
ResultRecord UpdateEiiKeyVoices(CallContext& ctx, PortSettings settings, PortRecord& record, BankRecord bank,
                                EiiKeySampleRecord key, const EiiKeyVoiceUpdate& update) {
  const std::array<int, 2> selectors{update.layer1Selector, update.layer2Selector};
  // Selector 2 leaves a layer alone. With both at 2 there is nothing to send, so success is
  // returned without opening the port.
  if (selectors[0] == 2 && selectors[1] == 2) return InitResultRecord();

  std::array<std::vector<int>, 2> lists;
  for (std::size_t l = 0; l < 2; ++l) {
    if (selectors[l] == 2) continue;
    if (update.listMode == 0) {
      // In list mode 0 the layer's own voice is the only one, and 0xFF means it has none. In other
      // modes the caller's list is used, cut after 100 voices.
      if (key.layers[l].voice != 0xFF) lists[l].push_back(key.layers[l].voice);
    } else {
      const std::vector<int>& given = l == 0 ? update.layer1Voices : update.layer2Voices;
      lists[l].assign(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(given.size(), 100)));
    }
  }
  // Every voice is checked before the first byte goes out: a refused layer or
  // a voice without a record would leave addresses made of -1 in the sampler.
  for (std::size_t l = 0; l < 2; ++l) {
    if (lists[l].empty()) continue;
    if (!LayerAccepted(key.layers[l]))
      return MakeResult(kEmuIILinkKeySampleRefused);
    for (int voice : lists[l]) {
      // The range test must come first because the voice number, less one, indexes the address
      // table. An address of 0 or -1 is an empty slot and fails as well.
      const bool known = voice >= 1 && voice <= kEiiTableEntries &&
                         bank.voiceAddress[static_cast<std::size_t>(voice - 1)] > 0;
      if (!known)
        return MakeResult(kEmuIILinkKeySampleRefused);
    }
  }

  const int state = GetLinkPortState(ctx, kPortMediumRs422, record);
  ResultRecord r = OpenLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, kOpenComputerControl, settings, record);
  if (r.code != 0) {
    (void)CloseLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, state, settings, record);
    return r;
  }
  // Integer division: a share of 1000 with divisor 3 gives 333 per step. A divisor of 0 means
  // undivided and must not reach the division.
  const int share = update.divisor != 0 ? update.share / update.divisor : update.share;
  for (std::size_t l = 0; l < 2 && r.code == 0; ++l) {
    const std::vector<int>& list = lists[l];
    if (selectors[l] == 2) continue;
    if (update.progressOn != 0)
      BeginProgressStep(ctx, update.level, update.step + 1, static_cast<double>(list.size()), share);
    const auto& w = key.layers[l].words;
    // Word 6 at 1 selects a part of the sample data: the address becomes w[9] + w[7] and the value
    // at +214 is w[8]. Otherwise they are w[9] and w[0]. With w[9] 1000, w[7] 50 and w[8] 400, the
    // pair is 1050 (plus the address base) and 400.
    const bool cut = w[6] == 1;
    int done = 0;
    for (int voice : list) {
      const std::int32_t v = bank.voiceAddress[static_cast<std::size_t>(voice - 1)];
      const std::uint8_t number = static_cast<std::uint8_t>(voice);
      r = SendVoiceBytes(ctx, settings, record, v + 211, w[9] + (cut ? w[7] : 0), true);
      if (r.code == 0) r = SendVoiceBytes(ctx, settings, record, v + 214, cut ? w[8] : w[0], false);
      if (r.code == 0) r = SendVoiceBytes(ctx, settings, record, v + 205, w[9] + w[11], true);
      // Word 11 is subtracted here because the address just sent already starts that far in: with
      // w[11] 20 and w[12] 520, the value is 500 from w[9] + 20.
      if (r.code == 0) r = SendVoiceBytes(ctx, settings, record, v + 208, w[12] - w[11], false);
      // The voice number and the low byte of its bank offset go to fixed system addresses ahead of
      // command 7, once per voice. After the last voice the same places are set to 0, 0xFF and 0.
      if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x258C, {number});
      if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x258D, {0});
      if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x243A, {number});
      if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x243B, {static_cast<std::uint8_t>(v & 0xFF)});
      if (r.code == 0) {
        std::vector<std::uint8_t> control(12, 0);
        // The control byte is a sum of weighted words. In list mode 0 with control 0, w[6], w[2]
        // and w[3] at 1 and the others 0, it is 1 + 4 + 32 = 37, or 0x25. Word 5 at 1 brings in
        // both 4 and 8, whatever w[2] holds. Other list modes add 2 in place of w[6].
        unsigned c = key.layers[l].control;
        c += update.listMode == 0 ? static_cast<unsigned>(w[6]) : 2u;
        c += w[5] == 1 ? 4u : 4u * static_cast<unsigned>(w[2]);
        c += 8u * static_cast<unsigned>(w[5]) + 16u * static_cast<unsigned>(w[4]) + 32u * static_cast<unsigned>(w[3]);
        control[2] = 0xC6;
        control[6] = static_cast<std::uint8_t>(c & 0xFF);
        r = SendSystemBytes(ctx, settings, record, 0x2604, control);
      }
      // Sent after the voice's fields are in place and with the same port record, which is open at
      // this point. The voice counts as done for the progress only once the sampler has accepted
      // the command.
      if (r.code == 0) r = SendEiiControlCommand(ctx, settings, record, 7);
      if (r.code != 0) break;
      ++done;
      if (update.progressOn != 0) AdvanceProgress(ctx, 0, update.level, update.step + 1, done);
    }
  }
  if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x258C, {0});
  if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x243A, {0xFF});
  if (r.code == 0) r = SendSystemBytes(ctx, settings, record, 0x243B, {0});
  (void)CloseLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, state, settings, record);
  return r;
}

// Sends one command and waits for its acknowledgement B0 7B 00 'A'. An 'A' alone means busy and
// the command is repeated. Silence or another answer switches to attention: 0xFC is sent until the
// sampler answers 'I', then the command goes out again. The limits from the settings end the
// exchange with code 1122.
ResultRecord SendEiiControlCommand(CallContext& ctx, PortSettings settings, PortRecord& record, int command) {
  const int state = GetLinkPortState(ctx, kPortMediumRs422, record);
  ResultRecord r = OpenLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, kOpenComputerControl, settings, record);
  if (r.code != 0) {
    (void)CloseLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, state, settings, record);
    return r;
  }
  // At least one try is made, even when the setting is 0 or negative; otherwise each write would
  // fail without being attempted.
  const int writeTries = std::max(1, LinkOpSetting(settings, 8));
  // Counts the empty reads that are tolerated, so the one after them gives up: with 3, the fourth
  // empty read returns -1.
  const int emptyAllowed = LinkOpSetting(settings, 1);
  // Both counters rise together in the loop below, so the smaller of the two limits decides. With
  // a row limit of 3 and a call limit of 10, the exchange ends once the counters stand at 4.
  const int rowLimit = LinkOpSetting(settings, 2);
  const int callLimit = LinkOpSetting(settings, 6);
  const plat::HANDLE h = record.comHandle;
  // The code tells where it failed: 1118 a write, 1119 reading an answer, 1120 emptying the line
  // during attention, 1121 after an unexpected answer, 1123 after a wrong acknowledgement. Only
  // 1118 gets the writing text.
  auto fail = [](int code, int reason) {
    return MakeResult(code, 'E',
                      Format(code == 1118 ? "Writing data to EII failed. ReasonCode is %d."
                                          : "Reading data from EII failed. ReasonCode is %d.",
                             reason));
  };
  auto write = [&](const std::vector<std::uint8_t>& m) -> bool {
    for (int t = 0; t < writeTries; ++t) {
      plat::DWORD done = 0;
      if (plat::WriteFile(h, m.data(), static_cast<plat::DWORD>(m.size()), &done, nullptr) != plat::FALSE) return true;
    }
    return false;
  };
  // -1 no answer within the empty reads, -2 a failed read call.
  auto readByte = [&]() -> int {
    int empty = 0;
    for (;;) {
      std::uint8_t b = 0;
      plat::DWORD n = 0;
      if (plat::ReadFile(h, &b, 1, &n, nullptr) == plat::FALSE) return -2;
      if (n == 1) return b;
      if (++empty > emptyAllowed) return -1;
    }
  };
  // Reads until a read comes back empty, so leftover bytes of one answer aren't taken for the
  // answer to the next message.
  auto drain = [&]() -> bool {
    for (;;) {
      std::uint8_t b = 0;
      plat::DWORD n = 0;
      if (plat::ReadFile(h, &b, 1, &n, nullptr) == plat::FALSE) return false;
      if (n == 0) return true;
    }
  };

  const std::vector<std::uint8_t> message{0xF9, static_cast<std::uint8_t>(command), 0x00, 0x00};
  int attentionCall = 0, attentionRow = 0;
  bool attention = false;
  for (;;) {
    if (attentionCall > callLimit || attentionRow > rowLimit) {
      r = MakeResult(1122, 'E', Format("There is a communication problem with the EII. ReasonCode is %d.", 3));
      break;
    }
    // Cleared each round, so that a reason code reported below can't stem from an earlier round.
    plat::SetLastError(0);
    if (attention) {
      ++attentionCall;
      ++attentionRow;
      if (!write({0xFC})) {
        r = fail(1118, static_cast<int>(plat::GetLastError()));
        break;
      }
      const int a = readByte();
      if (a == -2) {
        r = fail(1119, static_cast<int>(plat::GetLastError()));
        break;
      }
      // After silence there is nothing to empty, so only a real byte leads to draining. The loop
      // then returns to the limit test before the next 0xFC.
      if (a != 'I') {
        if (a >= 0 && !drain()) {
          r = fail(1120, static_cast<int>(plat::GetLastError()));
          break;
        }
        continue;
      }
      attention = false;
    }
    if (!write(message)) {
      r = fail(1118, static_cast<int>(plat::GetLastError()));
      break;
    }
    const int a = readByte();
    if (a == -2) {
      r = fail(1119, static_cast<int>(plat::GetLastError()));
      break;
    }
    if (a == 'A') {
      // A busy sampler: the repeats count as attention bytes, so one that keeps
      // answering 'A' ends at the limits instead of never.
      ++attentionCall;
      ++attentionRow;
      continue;
    }
    if (a == 0xB0) {
      int tail[3] = {0, 0, 0};
      bool failed = false;
      for (int& t : tail) {
        t = readByte();
        // Noted before the break, since -1 and -2 both end the loop but only -2 is a read error.
        // An answer that merely stops short fails the comparison below and leads to attention.
        if (t == -2) failed = true;
        if (t < 0) break;
      }
      if (failed) {
        r = fail(1119, static_cast<int>(plat::GetLastError()));
        break;
      }
      // Leaving here keeps the zero-code result of the opening, which is what reports success.
      if (tail[0] == 0x7B && tail[1] == 0x00 && tail[2] == 'A') break;
      if (!drain()) {
        r = fail(1123, static_cast<int>(plat::GetLastError()));
        break;
      }
      attention = true;
      continue;
    }
    if (a >= 0 && !drain()) {
      r = fail(1121, static_cast<int>(plat::GetLastError()));
      break;
    }
    attention = true;
  }
  (void)CloseLinkPort(ctx, kLinkFamilyEmuII, kPortMediumRs422, state, settings, record);
  return r;
}

} // namespace qorv
