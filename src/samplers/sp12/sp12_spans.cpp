/*
 * Works out where samples, sounds, segments and songs lie in an SP-12 memory image and puts them
 * into tables sorted by start. GetSp12SampleByteRange turns word addresses into byte and page
 * positions, CheckSp12SoundOrSample puts the checks of bank, sound and sample in front of it, and
 * BuildSp12SoundSpans runs that check over a whole bank and uses its codes to skip, keep or stop.
 * BuildSp12SequenceSpans stands apart and cuts segments and songs out of address tables. The bank
 * is only read, and no state is kept between calls.
 */
#include "samplers/sp12/sp12_spans.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "media/location_text.h"
#include "samplers/sp12/sp12_names.h"

namespace qorv {

// The comparisons are strict, here and in the five below: equal items give false both ways, as
// std::sort and std::stable_sort require. With <= the sorts would break on tables with equal
// values.
bool CompareSpanByAddress(const Sp12ItemSpan& a, const Sp12ItemSpan& b) { return a.address < b.address; }
bool CompareSpanByStart(const Sp12ItemSpan& a, const Sp12ItemSpan& b) { return a.start < b.start; }
bool CompareSpanByLength(const Sp12ItemSpan& a, const Sp12ItemSpan& b) { return a.length < b.length; }
bool CompareSpanByPages(const Sp12ItemSpan& a, const Sp12ItemSpan& b) { return a.pageCount < b.pageCount; }
bool CompareSpanByLengthDesc(const Sp12ItemSpan& a, const Sp12ItemSpan& b) { return a.length > b.length; }
bool CompareSpanByPagesDesc(const Sp12ItemSpan& a, const Sp12ItemSpan& b) { return a.pageCount > b.pageCount; }

// The blank stands at the end so that a message can put its %s straight before the next word:
// "file %sis invalid" reads well with a location and without one. Only the bank's first location
// is named.
std::string Sp12LocationWithBlank(CallContext& ctx, const BankRecord& bank) {
  if (bank.locations.empty()) return "";
  DetailTextRecord words;
  DescribeLocation(ctx, bank.locations.front(), &words);
  return words.taggedName + " ";
}

namespace {

// The noun is used for messages only, so a failed lookup or an empty name falls back to the
// caller's word instead of becoming an error.
std::string FileNoun(CallContext& ctx, ImageType imageType, const char* fallback) {
  int kind = 0;
  std::string name;
  if (GetImageTypeObjectKind(ctx, imageType, kind).ok() && GetObjectKindNameEx(ctx, kind, 0, 0, 1, 0, name).ok() &&
      !name.empty())
    return name;
  return fallback;
}

// For messages that end with the location: the blank moves to the front. The empty text must
// return first, because pop_back on an empty string is undefined.
std::string TrailingLocation(CallContext& ctx, const BankRecord& bank) {
  std::string text = Sp12LocationWithBlank(ctx, bank);
  if (text.empty()) return text;
  text.pop_back();
  return " " + text;
}

} // namespace

// sample.end is used here as a length in words counted from sample.start, not as an address. Two
// words are packed into three bytes, hence the factor 3 / 2.
ResultRecord GetSp12SampleByteRange(CallContext& ctx, const BankRecord& bank, const BankSample& sample,
                                    Sp12SampleByteRange& range) {
  std::int32_t first = 0, last = 0, p0 = 0, p1 = 0, mb = 0, check = 0;
  ResultRecord r = InitResultRecord();
  if (bank.status != kStatusValid) {
    check = 1;
    SetResult(r, kSp12CheckFileInvalid,
              Format(kSp12CheckFileInvalidText, "SP-12",
                     Sp12LocationWithBlank(ctx, bank).c_str(), "sound bank", static_cast<int>(bank.status)));
  } else if (!IsUsableSample(sample)) {
    check = 2;
    SetResult(r, kSp12CheckSampleInvalid,
              Format(kSp12CheckSampleInvalidText, sample.number, "SP-12",
                     Sp12LocationWithBlank(ctx, bank).c_str(), static_cast<int>(sample.status)));
  } else if (sample.romFlag == 1) {
    // A ROM span stays in words, but its pages are counted in packed bytes. Start 32768 with
    // length 1000 gives bank 1, b0 = 49152 and b1 = 49152 - 1 + 1500 = 50651, so pages 192 to 197,
    // while first and last are the words 32768 and 33767.
    mb = sample.start / 32768;
    const std::int32_t b0 = sample.start * 3 / 2;
    const std::int32_t b1 = b0 - 1 + (sample.end * 3 + 1) / 2;
    p0 = b0 / 256;
    p1 = b1 / 256;
    first = sample.start;
    last = sample.start + sample.end - 1;
  } else {
    std::int32_t word = sample.start;
    std::int32_t base = 1024;
    if (sample.start >= 65536) {
      mb = 1;
      word -= 65536;
      // The second bank lies behind the first, whose extent is rounded up to blocks of 512 words,
      // or 768 packed bytes. A table entry of 1000 makes 2 blocks, so base is 2 * 768 + 1024 =
      // 2560; the 1024 is the directory in front.
      base = (AddressTable3(bank)[0] + 511) / 512 * 768 + 1024;
    }
    // The division rounds down, so an odd word starts at the middle byte of its group: word 5 in
    // the first bank gives 7 + 1024 = 1031. Three words from there end at 1035. An empty sample
    // ends one byte before its start, so that end - start + 1 is still 0.
    first = word * 3 / 2 + base;
    // Two words share three bytes, and the third holds the low nibbles of
    // both: the span ends with the pair byte of its last word, so that an odd
    // length (or an odd start) keeps its last word whole.
    last = sample.end > 0 ? (word + sample.end - 1) / 2 * 3 + 2 + base : first - 1;
    p0 = first / 256;
    p1 = last / 256;
  }
  range = {.firstByte = static_cast<std::uint32_t>(first),
           .lastByte = static_cast<std::uint32_t>(last),
           .startPage = p0,
           .endPage = p1,
           .memoryBank = mb,
           .checkCode = check,
           .reason = check == 1 ? bank.status : check == 2 ? sample.status : 0};
  return r;
}

// The first check that fails sets checkCode: 1 no bank, 2 bank invalid or without sounds, 3 sound
// missing, 4 sound invalid, 5 sample missing, 6 sample invalid, 7 ROM not allowed, 8 no sample
// assigned. BuildSp12SoundSpans decides by these codes, so a change here must be matched there.
// *out is written after a failure too.
ResultRecord CheckSp12SoundOrSample(CallContext& ctx, const BankRecord* bank, int what, int number, int ownRegion,
                                    int allowRom, Sp12SpanCheck* out) {
  Sp12SpanCheck c;
  ResultRecord r = InitResultRecord();
  auto fail = [&](int code, char severity, std::string text) {
    c.checkCode = code;
    SetResult(r, 1781, severity, std::move(text));
  };
  if (bank == nullptr) {
    fail(1, 'E', Format("No %s %s found in memory.", "SP-12", "sound bank"));
  } else {
    // The texts that name the file are made only for a message: making them
    // describes the location, which is most of the cost of a check that passes.
    const auto loc = [&] { return Sp12LocationWithBlank(ctx, *bank); };
    const auto trail = [&] { return TrailingLocation(ctx, *bank); };
    if (bank->status != kStatusValid || bank->voices.empty()) {
      // A bank without sounds may still have a valid status, so 999 is reported in its place.
      c.reason = bank->voices.empty() ? 999 : bank->status;
      fail(2, 'E', Format("%s file %sis an invalid %s file. Reasoncode is %d.", "SP-12", loc().c_str(), "sound bank",
                          c.reason));
    } else {
      const BankVoice* sound = nullptr;
      std::string soundName;
      int sampleNumber = number;
      bool bad = false;
      if (what == 1) {
        sound = FindVoiceByNumber(bank->voices, number);
        if (sound == nullptr) {
          fail(3, 'F', Format("Inconsistency error. Sound %d can not be found in %s file%s. QORV can not continue.",
                              number, "SP-12", trail().c_str()));
          bad = true;
        } else {
          soundName = Sp12ItemNameOrUnknown(ctx, 2, number);
          if (!IsUsableStatus(sound->status)) {
            c.reason = sound->status;
            fail(4, 'E', Format("Sound %s in %s file %sis invalid. Reasoncode is %d.", soundName.c_str(), "SP-12",
                                loc().c_str(), c.reason));
            bad = true;
          } else {
            sampleNumber = sound->params[kSp12SlotSampleNumber];
          }
        }
      }
      if (!bad) {
        // A negative number is not looked up. For a sound, -1 means that no sample is assigned and
        // gives code 8; another negative number counts as an inconsistency and gives code 5.
        const BankSample* sample = sampleNumber < 0 ? nullptr : FindSampleByNumber(bank->samples, sampleNumber);
        if (sample == nullptr) {
          if (what == 1 && sampleNumber == -1)
            fail(8, 'E', Format("No sample assigned to sound %s in %s file%s.", soundName.c_str(), "SP-12",
                                trail().c_str()));
          else if (what == 1)
            fail(5, 'F', Format("Inconsistency error. Sample %d can not be found in %s file%s. QORV can not "
                                "continue.",
                                sampleNumber, "SP-12", trail().c_str()));
          else
            fail(5, 'E', Format("Sample %d can not be found in %s file%s.", sampleNumber, "SP-12", trail().c_str()));
        } else if (sample->romFlag == 1 && sample->status > 2 && allowRom != 1) {
          // ROM is reported before usability is tested, so that a caller can skip ROM items by
          // code 7. A ROM sample with status 2 or lower goes on to code 6 instead, with rom left
          // at 0.
          c.rom = 1;
          if (what == 1)
            fail(7, 'E', Format("Sound %s in %s file %sis a ROM sound.", soundName.c_str(), "SP-12", loc().c_str()));
          else
            fail(7, 'E', Format("Sample %d in %s file %sis a ROM sample.", sampleNumber, "SP-12", loc().c_str()));
        } else if (!IsUsableSample(*sample)) {
          c.rom = sample->status > 2 ? sample->romFlag : 0;
          c.reason = sample->status;
          fail(6, 'E', Format("Sample %d in %s file %sis invalid. Reasoncode is %d.", sampleNumber, "SP-12",
                              loc().c_str(), c.reason));
        } else {
          // With ownRegion 1 a sound is measured by its own sample record, which the checks above
          // have not looked at. The range call can therefore still fail, and its codes 1 and 2
          // become 2 and 6 here.
          const BankSample& area = (ownRegion == 1 && what == 1) ? sound->sample : *sample;
          Sp12SampleByteRange range;
          ResultRecord s = GetSp12SampleByteRange(ctx, *bank, area, range);
          c.start = static_cast<std::int32_t>(range.firstByte);
          c.end = static_cast<std::int32_t>(range.lastByte);
          c.startPage = range.startPage;
          c.endPage = range.endPage;
          c.memoryBank = range.memoryBank;
          c.reason = range.reason;
          c.rom = area.romFlag;
          if (!s.ok()) {
            c.checkCode = range.checkCode == 1 ? 2 : 6;
            SetResult(r, 1781, 'E', "");
          }
        }
      }
    }
  }
  if (out != nullptr) *out = c;
  return r;
}

ResultRecord BuildSp12SoundSpans(CallContext& ctx, int what, int ownRegion, int allowRom, int stopAtInvalid,
                                 const BankRecord* bank, std::vector<Sp12ItemSpan>* out) {
  const char* noun = what == 1 ? "sound" : "sample";
  if (bank == nullptr) return MakeResult(kSp12NoSoundBank, Format(kSp12NoSoundBankText, "SP-12", "sound bank"));
  const std::string loc = Sp12LocationWithBlank(ctx, *bank);
  if (bank->status != kStatusValid || bank->voices.empty())
    return MakeResult(kSp12SoundBankInvalid,
                      Format(kSp12SoundBankInvalidText, "SP-12", loc.c_str(), "sound bank",
                             bank->voices.empty() ? 999 : static_cast<int>(bank->status)));
  // The bank's own counts say how many spans must come out. The loop below has to arrive at the
  // same number, or the bank contradicts itself.
  const int expected = what == 0 ? RamSampleCount(*bank) + (allowRom == 1 ? RomSampleCount(*bank) : 0)
                                 : (allowRom == 1 ? SoundsWithSample(*bank) : RamSoundCount(*bank));
  std::vector<Sp12ItemSpan> table;
  std::vector<int> numbers;
  if (what == 0)
    for (const BankSample& s : bank->samples) numbers.push_back(s.number);
  else
    for (const BankVoice& v : bank->voices) numbers.push_back(v.number);
  ResultRecord r = InitResultRecord();
  auto inconsistent = [&](int records) {
    return MakeResult(kSp12TotalCountInvalid,
                      Format(kSp12TotalCountInvalidText,
                             noun, "SP-12", loc.c_str(), records, expected));
  };
  for (int number : numbers) {
    Sp12SpanCheck c;
    r = CheckSp12SoundOrSample(ctx, bank, what, number, ownRegion, allowRom, &c);
    int status = kStatusValid;
    if (!r.ok()) {
      const Sp12SpanCheck failed = c;
      c = Sp12SpanCheck{};
      c.rom = failed.rom;
      // Sounds without a sample and ROM items that are not wanted are left out, as they are not in
      // the expected count. r is also the final return value, so it is reset lest a skipped last
      // item make the whole call fail.
      if ((failed.checkCode == 8 && what == 1) || (failed.checkCode == 7 && allowRom != 1)) {
        r = InitResultRecord();
        continue;
      }
      // Invalid sounds and samples stay in the table with zero positions and the reason as status,
      // unless stopAtInvalid is 1. The other codes mean an inconsistent bank and end the call.
      if (failed.checkCode != 4 && failed.checkCode != 6) return r;
      if (stopAtInvalid == 1) return r;
      status = failed.reason;
      r = InitResultRecord();
    }
    if (static_cast<int>(table.size()) >= expected) return inconsistent(static_cast<int>(table.size()) + 1);
    Sp12ItemSpan s;
    s.number = number;
    s.address = s.start = c.start;
    s.end = c.end;
    s.startPage = c.startPage;
    s.endPage = c.endPage;
    // An invalid item has start and end both 0, and without the test for equal ends it would count
    // as one byte long.
    s.length = c.end == c.start ? 0 : c.end - c.start + 1;
    s.pageCount = c.startPage == c.endPage ? 0 : c.endPage - c.startPage + 1;
    // Samples get kind 2 and sounds 3; BuildSp12SequenceSpans gives 0 to segments and 1 to songs,
    // so the four can be told apart.
    s.kind = what + 2;
    s.rom = c.rom;
    s.ownRegion = ownRegion;
    s.status = status;
    s.bankIndex = c.memoryBank;
    table.push_back(s);
  }
  if (static_cast<int>(table.size()) != expected) return inconsistent(static_cast<int>(table.size()));
  // The stable sort keeps items with the same start, such as sounds that share a sample, in bank
  // order.
  std::stable_sort(table.begin(), table.end(), CompareSpanByStart);
  if (out != nullptr) *out = std::move(table);
  return r;
}

// Segments are finished before songs are looked at, so *segments is already replaced when the
// songs fail.
ResultRecord BuildSp12SequenceSpans(CallContext& ctx, const BankRecord& bank, std::vector<Sp12ItemSpan>* segments,
                                    std::vector<Sp12ItemSpan>* songs) {
  const std::string loc = Sp12LocationWithBlank(ctx, bank);
  const std::string noun = FileNoun(ctx, kImageTypeSp12Sequences, "sequences");
  if (bank.status != kStatusValid)
    return MakeResult(kSp12SpanFileInvalid,
                      Format(kSp12SpanFileInvalidText, "SP-12", loc.c_str(), noun.c_str(),
                             static_cast<int>(bank.status)));
  for (int which = 0; which < 2; ++which) {
    const int count = which == 0 ? DefinedSegmentCount(bank) : DefinedSongCount(bank);
    const auto& table = which == 0 ? AddressTable3(bank) : AddressTable2(bank);
    std::vector<Sp12ItemSpan> pairs;
    if (count > 0) {
      for (int e = 0; e < kAddressTableSize; ++e) {
        if (table[static_cast<std::size_t>(e)] == -1) continue;
        Sp12ItemSpan p;
        p.number = e;
        p.address = table[static_cast<std::size_t>(e)];
        pairs.push_back(p);
        if (static_cast<int>(pairs.size()) > count + 1) break;
      }
      // Each span needs a boundary on both sides, so count items take count + 1 used entries. The
      // reason code holds both numbers: 3 items with 3 entries give 3003. Collecting stops at
      // count + 2, so larger surpluses all look alike.
      if (static_cast<int>(pairs.size()) != count + 1)
        return MakeResult(kSp12SpanCountInvalid,
                          Format(kSp12SpanCountInvalidText,
                                 which == 0 ? "segments" : "songs", "SP-12", loc.c_str(),
                                 count * 1000 + static_cast<int>(pairs.size())));
      std::stable_sort(pairs.begin(), pairs.end(), CompareSpanByAddress);
    }
    std::vector<Sp12ItemSpan> spans;
    for (int k = 0; k < count; ++k) {
      // A segment runs from its own address to just before the next; a song runs from just after
      // the previous address to its own. Addresses 100, 150 and 230 give segments 100..149 and
      // 150..229, but songs 101..150 and 151..230. The item number comes from the entry copied
      // here: the lower boundary for a segment, the upper for a song.
      Sp12ItemSpan s = which == 0 ? pairs[static_cast<std::size_t>(k)] : pairs[static_cast<std::size_t>(k + 1)];
      if (which == 0) {
        s.start = s.address;
        s.end = pairs[static_cast<std::size_t>(k + 1)].address - 1;
      } else {
        s.start = pairs[static_cast<std::size_t>(k)].address + 1;
        s.end = s.address;
      }
      s.startPage = s.start / 256;
      s.endPage = s.end / 256;
      s.length = s.end - s.start + 1;
      s.pageCount = s.endPage - s.startPage + 1;
      s.kind = which;
      s.status = kStatusValid;
      spans.push_back(s);
    }
    std::stable_sort(spans.begin(), spans.end(), CompareSpanByStart);
    if (which == 0 && segments != nullptr) *segments = std::move(spans);
    if (which == 1 && songs != nullptr) *songs = std::move(spans);
  }
  return InitResultRecord();
}

} // namespace qorv
