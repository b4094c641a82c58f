/*
 * Writes sound banks as SP-12 files: a header, the sound directory, the packed sample memory and
 * the names, one after the other. WriteSp12BankFile builds all parts in memory and touches the
 * file only when each of them succeeded. The memory image must come before the directory, because
 * packing a sample takes five words out of it that the directory then stores. PackSp12SampleData
 * reads the sample data from WAV files, at positions that GetSp12SampleByteRange works out. The
 * bank itself is never changed.
 */
#include "samplers/sp12/sp12_write.h"

#include <algorithm>
#include <string>

#include "base/byte_access.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "bank/sample_codecs.h"
#include "catalogue/extensions.h"
#include "catalogue/sampler_types.h"
#include "files/file_ops.h"
#include "media/location_text.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_spans.h"
#include "wav/wav_file.h"
#include "wav/wav_frames.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

// Words in one memory bank. A start at or above this lies in the second bank and is stored without
// it, with the bank kept in a separate code.
constexpr std::int32_t kSp12WriteBankWords = 0x10000;
constexpr std::uint8_t kSp12PackedMark = 100; // a sound whose sample is already packed
constexpr int kSp12SavedWordCount = 5;

// The name goes into messages only, so a failed lookup falls back to a fixed text.
std::string Sp12WriterName(CallContext& ctx) {
  std::string name;
  if (!GetSamplerTypeName(ctx, kSamplerSp12,
                          {.wording = kLongCapitalsWording},
                          nullptr, &name, nullptr).ok() || name.empty())
    return "SP-12";
  return name;
}

// BuildSp12MemoryImage relies on kSp12PackedMark failing this status test: that is how a sound
// already served is passed over.
bool HasPlayableSample(const BankVoice& v) {
  return IsUsableStatus(v.status) && v.params[kSp12SlotSampleNumber] != -1;
}

} // namespace

// Stops at the first bank that fails; files written before it stay on disk.
ResultRecord WriteSp12Banks(CallContext& ctx, const std::vector<BankRecord>& banks,
                            const ProgressPart& progress) {
  const int progressShare = progress.progressShare, progressFlag = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  const double count = static_cast<double>(banks.size());
  // The extra 0.1 keeps the total above zero for an empty list and above the last step otherwise:
  // three banks end at 3 of 3.1.
  if (progressFlag == 1) BeginProgressStep(ctx, progressLevel, progressStep + 1, count + 0.1, progressShare);
  ResultRecord r = InitResultRecord();
  int done = 0;
  for (const BankRecord& bank : banks) {
    r = WriteSp12BankFile(ctx, &bank);
    if (!r.ok()) return r;
    ++done;
    if (progressFlag == 1) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, done);
  }
  return r;
}

ResultRecord WriteSp12BankFile(CallContext& ctx, const BankRecord* bank) {
  const std::string name = Sp12WriterName(ctx);
  if (bank == nullptr)
    return MakeResult(kSp12NoBankToWrite,
                      Format(kSp12NoBankToWriteText,
                             name.c_str(), name.c_str()));
  const std::int64_t fileSize = FileSize(*bank);
  std::vector<std::uint8_t> names;
  ResultRecord r = BuildSp12BankNameSection(ctx, *bank, &names);
  if (!r.ok()) return r;
  if (names.size() > 1986) names.resize(1986);
  // What remains of the file after 512 bytes for the header, the directory and the names must be
  // exactly the bank's memory. With 1986 bytes of names, a file of 200130 bytes leaves 200130 -
  // 512 - 1986 - 1024 = 196608. Once this holds, fileSize is at least 1536, so the size conversion
  // and fileSize - 1 further down cannot go below zero.
  const std::int64_t memorySize = fileSize - 512 - static_cast<std::int64_t>(names.size()) - kSp12DirectorySize;
  if (memorySize != bank->memorySize || memorySize < 0)
    return MakeResult(1864, 'F',
                      Format("Inconsistency error. %s sound memory size does is wrong. Reasoncode is %d-%d. QORV can "
                             "not continue.",
                             name.c_str(), static_cast<int>(memorySize), static_cast<int>(bank->memorySize)));
  std::vector<std::uint8_t> header;
  r = BuildSp12FileHeader(ctx, static_cast<std::int32_t>(kSp12DirectorySize + memorySize), &header);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> saved, memory, directory;
  // saved is filled here and read by the directory builder on the next line, so the two calls
  // cannot change places.
  r = BuildSp12MemoryImage(ctx, *bank, &saved, &memory);
  if (r.ok()) r = BuildSp12SoundDirectory(ctx, *bank, saved, &directory);
  if (!r.ok()) return r;
  if (bank->locations.empty())
    return MakeResult(kSp12NoBankToWrite,
                      Format(kSp12NoBankToWriteText,
                             name.c_str(), name.c_str()));
  // The parts one after the other, cut at the file's size; zeros fill what they leave.
  const auto total = static_cast<std::size_t>(fileSize);
  std::vector<std::uint8_t> file;
  file.reserve(total);
  for (const auto* part : {&header, &directory, &memory, &names}) {
    const std::size_t n = std::min(part->size(), total - file.size());
    file.insert(file.end(), part->begin(), part->begin() + static_cast<std::ptrdiff_t>(n));
  }
  file.resize(total, 0);
  const LocationRecord& location = bank->locations.front();
  // The last position is inclusive, hence fileSize - 1.
  return WriteBufferToFile(ctx, location.imageType, location.fullPath, &location.addressScheme, 0,
                           static_cast<std::uint64_t>(fileSize - 1), 0, file);
}

// Packs each RAM sample once, led by the first playable sound that uses it. Both outputs are set
// only when all samples were packed.
ResultRecord BuildSp12MemoryImage(CallContext& ctx, const BankRecord& bank, std::vector<std::uint8_t>* savedWords,
                                  std::vector<std::uint8_t>* memory) {
  const std::string name = Sp12WriterName(ctx);
  const std::int64_t size = std::max<std::int64_t>(bank.memorySize, 0);
  std::vector<std::uint8_t> mem(static_cast<std::size_t>(size), 0);
  std::vector<std::uint8_t> table;
  // The text has 32 characters, so ten copies fill 320 bytes, the room between offsets 463 and 783
  // of the directory. Entries of sounds that play no RAM sample keep this filling.
  const std::string pattern = Format("NVNV Ram Test Pattern%c%c%cTesting ", '.', '.', '.');
  for (int i = 0; i < 10; ++i) table.insert(table.end(), pattern.begin(), pattern.end());
  table.resize(kSp12SavedWordTableSize, 0);

  // The marks stay in this copy, never in the bank.
  std::vector<BankVoice> sounds = bank.voices;
  ResultRecord r = InitResultRecord();
  for (std::size_t i = 0; i < sounds.size() && r.ok(); ++i) {
    BankVoice& v = sounds[i];
    if (!HasPlayableSample(v) || Rom(v.sample) != 0) continue;
    const int number = v.params[kSp12SlotSampleNumber];
    const BankSample* sample = FindSampleByNumber(bank.samples, number);
    if (sample == nullptr) {
      r = MakeResult(1865, 'F',
                     Format("Inconsistency error. %s sample not found in memory. Reasoncode is %d. QORV can not "
                            "continue.",
                            name.c_str(), number));
      break;
    }
    Sp12SampleByteRange range;
    r = GetSp12SampleByteRange(ctx, bank, *sample, range);
    if (!r.ok()) break;
    // The range counts from the start of the image, directory included, while mem starts behind
    // it. First byte 1024 therefore becomes offset 0.
    const std::int64_t firstOffset = static_cast<std::int64_t>(range.firstByte) - kSp12DirectorySize;
    const std::int64_t lastOffset = static_cast<std::int64_t>(range.lastByte) - kSp12DirectorySize;
    if (lastOffset >= size || firstOffset < 0) {
      r = MakeResult(kSp12SampleAddressOutOfRange,
                     Format(kSp12SampleAddressOutOfRangeText,
                            name.c_str(), number, static_cast<int>(lastOffset), static_cast<int>(size)));
      break;
    }
    // The table has one entry for each of sounds 0 to 31. Another number must be turned away
    // before it is used as an offset into the table.
    if (v.number < 0 || v.number >= 32) continue;
    std::span<std::uint8_t> entry(table.data() + kSp12SavedWordEntrySize * v.number, kSp12SavedWordEntrySize);
    r = PackSp12SampleData(ctx, *sample, v.sample, firstOffset, lastOffset, mem, entry);
    if (!r.ok()) break;
    // Later sounds with the same sample get a copy of this entry and the mark. Packing the sample
    // again would put the words taken out for another sound back into memory, and would add low
    // nibbles to bytes already filled.
    for (std::size_t j = i + 1; j < sounds.size(); ++j) {
      BankVoice& later = sounds[j];
      if (!HasPlayableSample(later) || later.params[kSp12SlotSampleNumber] != number) continue;
      later.status = kSp12PackedMark;
      if (later.number >= 0 && later.number < 32)
        std::copy(entry.begin(), entry.end(), table.begin() + kSp12SavedWordEntrySize * later.number);
    }
  }
  if (!r.ok()) return r;
  if (savedWords != nullptr) *savedWords = table;
  if (memory != nullptr) *memory = std::move(mem);
  return r;
}

// The WAV file must match the sample record exactly before anything is packed. memory has to be
// zeroed by the caller, since nibbles are added with OR; after a failure it may be partly filled,
// and BuildSp12MemoryImage then drops it.
ResultRecord PackSp12SampleData(CallContext& ctx, BankSample sample, BankSample ownSample, std::int64_t firstByte,
                                std::int64_t lastByte, std::span<std::uint8_t> memory,
                                std::span<std::uint8_t> savedEntry) {
  (void)lastByte;
  const std::string name = Sp12WriterName(ctx);
  WavFileRecord wav;
  InitWavRecord(ctx, &wav);
  wav.path = sample.sourceText;
  wav.name = GetFileNamePart(ctx, wav.path, nullptr);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerSp12, -1, &info);
  if (!r.ok()) return r;
  r = ReadWavFile(ctx, 1, wav);
  if (!r.ok()) return r;
  // The guard points at both ends belong to the sample's length but not to the file. dataEnd is
  // inclusive and a frame has two bytes: data from 44 to 2043 gives 1000 frames, which fits a
  // length of 1010 with 2 lead and 8 tail points.
  const std::int64_t wanted = static_cast<std::int64_t>(Length(sample)) - sample.leadPoints - sample.tailPoints;
  const std::int64_t frames = wav.dataEnd >= wav.dataStart ? (static_cast<std::int64_t>(wav.dataEnd) - wav.dataStart + 1) / 2 : 0;
  int fault = 0;
  // A sound of fewer points than a WAV file should hold is no fault here:
  // the guard points around it make it long enough for the SP-12.
  const bool readable = wav.status == kWavValid || wav.status == kWavTooShort;
  // Fault 1 is a wrong format or status, fault 2 a wrong number of frames. Both end in one message
  // whose numbers show what was found.
  if (wav.channels != 1 || wav.sampleRate != info.MinSampleRate || wav.bitsPerSample != 16 || !readable)
    fault = 1;
  else if (frames != wanted)
    fault = 2;
  if (fault != 0) {
    DetailTextRecord text;
    InitDetailTextRecord(ctx, &text);
    DescribeLocation(ctx, MakeLocationFromWavRecord(ctx, wav), &text);
    return MakeResult(1867, 'F',
                      Format("Inconsistency error. %s %s %s does not match with %s sample definition. Reasoncode is "
                             "%d-%d-%d-%d-%d-%d-%d-%d-%d-%d. QORV can not continue.",
                             "WAV", text.noun.c_str(), text.name.c_str(), name.c_str(), sample.number, fault,
                             static_cast<int>(wav.status), wav.channels, wav.sampleRate, wav.bitsPerSample,
                             static_cast<int>(frames), Length(sample), sample.leadPoints, sample.tailPoints));
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(frames) * 2, 0);
  // With no frames the last byte to read would be -1, so the read is skipped and the buffer holds
  // guard points only.
  if (frames > 0) {
    r = ReadWavFrames(ctx, nullptr, nullptr, wav, 1, 0, static_cast<std::int32_t>(data.size()) - 1, -1, data);
    if (!r.ok()) return r;
  }
  // Frames as signed 16-bit values: lead silence, the file, the last frame repeated.
  const auto lead = static_cast<std::size_t>(std::max(sample.leadPoints, 0));
  const auto count = static_cast<std::size_t>(frames);
  std::vector<std::int16_t> buffer(lead + count + static_cast<std::size_t>(std::max(sample.tailPoints, 0)), 0);
  ByteReader in(data);
  for (std::size_t i = 0; i < count; ++i) buffer[lead + i] = in.GetLeI16(2 * i);
  const std::int16_t lastFrame = count > 0 ? buffer[lead + count - 1] : 0;
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(lead + count), buffer.end(), lastFrame);

  std::int16_t saved[kSp12SavedWordCount] = {0, 0, 0, 0, 0};
  // The sound's own start is turned into an index within the sample: own start 5000 in a sample at
  // 4000 gives 1000, so frames 1000 to 1004 are saved.
  const std::int64_t from = static_cast<std::int64_t>(ownSample.start) - sample.start;
  for (int k = 0; k < kSp12SavedWordCount; ++k) {
    const std::int64_t at = from + k;
    if (at < 0 || at >= static_cast<std::int64_t>(buffer.size())) break;
    saved[k] = buffer[static_cast<std::size_t>(at)];
    // The saved frames are zeroed before packing, so in memory their places hold the word for
    // silence; the true values live in the directory entry alone. An index outside the buffer ends
    // the loop and leaves the other saved words 0.
    buffer[static_cast<std::size_t>(at)] = 0;
  }

  const auto toWord = [](std::int16_t frame) {
    const auto u = static_cast<std::uint16_t>(frame);
    return ToSp12Word(static_cast<std::uint8_t>(u & 0xFF), static_cast<std::uint8_t>(u >> 8));
  };
  const auto outOfRange = [&](std::int64_t at) {
    return MakeResult(kSp12SampleAddressOutOfRange,
                      Format(kSp12SampleAddressOutOfRangeText,
                             name.c_str(), sample.number, static_cast<int>(at), static_cast<int>(memory.size())));
  };
  const std::int64_t size = static_cast<std::int64_t>(memory.size());
  std::int64_t position = firstByte;
  std::int64_t address = sample.start;
  for (const std::int16_t frame : buffer) {
    const std::uint16_t word = toWord(frame);
    // The parity of the word address, not of the byte position, tells which half of a three-byte
    // group is written. Subtracting a bank of 65536 words leaves parity as it is, so the full
    // address can be used.
    const bool even = address % 2 == 0;
    const std::int64_t lowAt = even ? position + 2 : position + 1;
    // A word's low nibble may lie past the span's end byte: never write outside the memory.
    if (position < 0 || lowAt >= size) return outOfRange(lowAt);
    // Word 0xABC at an even address writes 0xAB to byte 0 and 0x0C to byte 2; 0x123 after it
    // writes 0x12 to byte 1 and turns byte 2 into 0x3C. OR is needed because the third byte is
    // shared, also between two samples that meet inside a group.
    memory[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(word >> 4);
    if (even)
      memory[static_cast<std::size_t>(lowAt)] |= static_cast<std::uint8_t>(word & 0x0F);
    else
      memory[static_cast<std::size_t>(lowAt)] |= static_cast<std::uint8_t>((word & 0x0F) << 4);
    position += even ? 1 : 2;
    ++address;
  }
  std::fill(savedEntry.begin(), savedEntry.end(), 0);
  for (int k = 0; k < kSp12SavedWordCount && 2 * k + 1 < static_cast<int>(savedEntry.size()); ++k) {
    const std::uint16_t word = toWord(saved[k]);
    // Saved words are laid out differently from the memory: the low nibble in one byte, then the
    // upper eight bits. 0xABC becomes 0x0C, 0xAB.
    savedEntry[static_cast<std::size_t>(2 * k)] = static_cast<std::uint8_t>(word & 0x0F);
    savedEntry[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::uint8_t>(word >> 4);
  }
  return r;
}

// Layout by offset: 0 marker, 1 to 128 start and length of each sound's sample, 129 to 140 six
// addresses, 141 and 142 single values, 143 to 462 ten bytes per sound, 463 to 782 saved words,
// 783 to 788 fixed bytes. The rest stays 0. Each value is checked against its field before it is
// stored, since the casts would otherwise cut it silently.
ResultRecord BuildSp12SoundDirectory(CallContext& ctx, const BankRecord& bank,
                                     std::span<const std::uint8_t> savedWords, std::vector<std::uint8_t>* directory) {
  const std::string name = Sp12WriterName(ctx);
  std::vector<std::uint8_t> dir(kSp12DirectorySize, 0);
  dir[0] = kSp12SoundMarker;
  int fault = 0;
  std::int64_t values[3] = {0, 0, 0};
  const auto bad = [&](int f, std::int64_t a, std::int64_t b = 0, std::int64_t c = 0) {
    fault = f;
    values[0] = a, values[1] = b, values[2] = c;
  };
  const auto in16 = [](std::int64_t v) { return v >= 0 && v <= 0xFFFF; };
  ByteWriter entries(dir);
  const auto put16 = [&](int at, std::int64_t v) {
    entries.PutLe16(static_cast<std::size_t>(at), static_cast<std::uint16_t>(v));
  };
  for (int i = 0; i < 32 && fault == 0; ++i) {
    // Kind 1 is a RAM sample and 3 a ROM sample. A sound without a playable sample is 2 for sounds
    // 0 to 23 and 0 for the last eight.
    int kind = i < 24 ? 2 : 0;
    const BankVoice* v = FindVoiceByNumber(bank.voices, i);
    if (v == nullptr)
      return MakeResult(1868, 'F',
                        Format("Inconsistency view. %s sound is missing in memory. Reasoncode is %d. QORV can not "
                               "continue.",
                               name.c_str(), i));
    const BankSample* sample = nullptr;
    if (HasPlayableSample(*v)) {
      sample = FindSampleByNumber(bank.samples, v->params[kSp12SlotSampleNumber]);
      if (sample == nullptr)
        return MakeResult(1869, 'F',
                          Format("Inconsistency view. %s sample is missing in memory. Reasoncode is %d. QORV can not "
                                 "continue.",
                                 name.c_str(), v->params[kSp12SlotSampleNumber]));
      kind = Rom(*sample) == 0 ? 1 : 3;
    }
    const int entry = 1 + 4 * i;
    std::int64_t tableStart = 0, tableLength = 0;
    if (kind == 1) {
      // Only RAM samples fill the table entry; the others store 0 and 0. A start of 70000 is
      // stored as 4464, and the bank follows in code.
      tableStart = sample->start - (sample->start >= kSp12WriteBankWords ? kSp12WriteBankWords : 0);
      tableLength = Length(*sample);
    }
    if (!in16(tableStart) || !in16(tableLength)) {
      bad(1, i, tableStart, tableLength);
      break;
    }
    put16(entry, tableStart);
    put16(entry + 2, tableLength);

    const int sound = 143 + 10 * i;
    int flag = 0, volumeField = 3, channel = i % 2 == 0 ? 6 : 7;
    if (kind == 1 || kind == 3) {
      flag = v->params[kSp12SlotDecayed];
      // Volume is stored inverted, so 15 becomes 0. The default field 3 thus equals volume 12.
      volumeField = 15 - v->params[kSp12SlotVolume];
      channel = v->params[kSp12SlotOutputChannel];
    }
    if (flag < 0 || flag > 1 || volumeField < 0 || volumeField > 15 || channel < 0 || channel > 7) {
      bad(2, flag, volumeField, channel);
      break;
    }
    // Flag in bit 7, volume field in bits 3 to 6, channel in bits 0 to 2: flag 1, volume 12 and
    // channel 5 give 128 + 24 + 5 = 157.
    const std::int32_t mixByte = flag * 128 + volumeField * 8 + channel;
    int amount = 16, code = 0;
    if (kind == 1 || kind == 3) {
      // Decay and tuning share the same five bits, and the flag in the byte before tells which of
      // them is meant.
      amount = flag == 1 ? v->params[kSp12SlotDecay] : v->params[kSp12SlotTuning];
      // RAM counts its banks down from 7, ROM up from 0. Start 70000 in RAM gives 6, and with
      // amount 16 the byte is 16 * 8 + 6 = 134.
      code = kind == 1 ? 7 - sample->start / kSp12WriteBankWords : sample->start / kSp12WriteBankWords;
    }
    const bool codeFits = kind == 1 ? (code == 6 || code == 7) : kind == 0 ? code == 0 : (code == 0 || code == 1);
    if (amount < 0 || amount > 31 || !codeFits) {
      bad(3, amount, code, kind);
      break;
    }
    std::int64_t ownStart = 0, ownEnd = 65533, loopStart = 0, loopEnd = 65533;
    if (kind == 1 || kind == 3) {
      const BankSample& own = v->sample;
      ownStart = own.start - (own.start >= kSp12WriteBankWords ? kSp12WriteBankWords : 0);
      // Lengths are stored as their distance from 0xFFFF: 1000 words become 64535. The defaults of
      // 65533 stand for a length of 2.
      ownEnd = 0xFFFF - static_cast<std::int64_t>(Length(own));
      if (own.sustainLoop == 1) {
        // The loop start counts from the bank's sample, not from the sound's own start, and the
        // sum is brought back into one bank: 70000 + 100 is stored as 4564.
        loopStart = static_cast<std::int64_t>(sample->start) + own.loopStart;
        if (loopStart >= kSp12WriteBankWords) loopStart -= kSp12WriteBankWords;
        loopEnd = 0xFFFF - static_cast<std::int64_t>(own.loopLength);
      }
    }
    if (!in16(ownStart) || !in16(ownEnd)) {
      bad(4, ownStart, ownEnd);
      break;
    }
    if (!in16(loopStart) || !in16(loopEnd)) {
      bad(5, loopStart, loopEnd);
      break;
    }
    dir[static_cast<std::size_t>(sound)] = static_cast<std::uint8_t>(mixByte);
    dir[static_cast<std::size_t>(sound + 1)] = static_cast<std::uint8_t>(amount * 8 + code);
    put16(sound + 2, ownStart);
    put16(sound + 4, ownEnd);
    put16(sound + 6, loopStart);
    put16(sound + 8, loopEnd);
  }
  for (int j = 0; j < 6 && fault == 0; ++j) {
    const std::int64_t a = AddressTable3(bank)[static_cast<std::size_t>(j)];
    if (!in16(a)) {
      bad(6, j, a);
      break;
    }
    // The six addresses are stored backwards, entry 0 at 139 and entry 5 at 129. An unused entry
    // of -1 does not fit 16 bits and ends in fault 6.
    put16(139 - 2 * j, a);
  }
  if (fault == 0) {
    const std::int64_t selected = bank.familyValue;
    // A bank without a preset is written with decay 0.
    const std::int64_t decay = bank.presets.empty() ? 0 : bank.presets.front().params[kSp12SlotPresetDecay];
    if (selected < 0 || selected > 31 || decay < 0 || decay > 31)
      bad(7, selected, decay);
    else {
      dir[141] = static_cast<std::uint8_t>(selected);
      dir[142] = static_cast<std::uint8_t>(decay);
    }
  }
  // Faults 1 to 7 from the checks above all arrive here, before *directory is set.
  if (fault != 0)
    return MakeResult(1870, 'E',
                      Format("The %s sound in memory is incompatible with the %s specifications and can not be "
                             "processed. Reasoncode is %d-%d-%d-%d.",
                             name.c_str(), name.c_str(), fault, static_cast<int>(values[0]),
                             static_cast<int>(values[1]), static_cast<int>(values[2])));
  // The copy is limited to the table's size so that a longer input cannot run into the bytes
  // behind it.
  std::copy_n(savedWords.begin(), std::min<std::size_t>(savedWords.size(), kSp12SavedWordTableSize), dir.begin() + 463);
  const std::uint8_t tail[6] = {0xFF, 0xFF, 0x94, 0x71, 0xFF, 0xFF};
  std::copy(std::begin(tail), std::end(tail), dir.begin() + 783);
  if (directory != nullptr) *directory = std::move(dir);
  return InitResultRecord();
}

} // namespace qorv
