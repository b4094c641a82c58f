/*
 * Turns one sample of a sampler bank into a mono 16-bit WAV file. WriteBankSamplesAsWav hands the
 * work to a BankSampleWavWriting object, whose steps share state in its members and must run in
 * order: choose and locate the sample, find its cut, settle loops and frame count, then write. The
 * sampler type selects a BankSampleWavForm row that says how frames are stored, cut and described.
 * From there, packed 12-bit data is read whole and unpacked, while other data is read and decoded
 * block by block.
 */
#include "diskops/bank_samples_wav.h"

#include <algorithm>

#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_clusters.h"
#include "media/disk_access.h"
#include "base/progress_sink.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_output.h"
#include "samplers/emax/emax_sample_info.h"
#include "diskops/voice_sample_lists.h"
#include "samplers/emu2/emu2_sample_cut.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_spans.h"
#include "samplers/sp12/sp12_plan.h"

namespace qorv {

namespace {

const WavWriteSteps kDecodedSteps{238, kProblemOpening, 238, kProblemWriting, 239, kProblemWriting, 2048,
                                  kProblemClosing};
// Differs from the set above only in its fifth value. WriteFile picks this set when the form has
// packedWords.
const WavWriteSteps kSp12Steps{238, kProblemOpening, 238, kProblemWriting, 1827, kProblemWriting, 2048,
                               kProblemClosing};

// The byte of frame f in packed data whose first byte is that of frame s.
std::int64_t PackedOffset(std::int64_t frame, std::int64_t sampleStart) {
  // Two frames share three bytes: the even frame's high byte, the odd frame's high byte, then a
  // byte with both low nibbles. The divisions stay separate because each must round down to a real
  // byte position. With s = 5, frame 5 gives 7 - 7 = 0 and frame 6 gives 9 - 7 = 2.
  return frame * 12 / 8 - sampleStart * 12 / 8;
}

// Stores a 12-bit value and leaves the neighbour frame's nibble in the shared byte untouched. For
// an even frame, 0xABC puts 0xAB at o and 0xC in the low half of o + 2; an odd frame uses the high
// half of o + 1.
void PutPacked(std::span<std::uint8_t> packed, std::int64_t frame, std::int64_t sampleStart, std::uint32_t value) {
  const std::int64_t o = PackedOffset(frame, sampleStart);
  const std::int64_t lowAt = frame % 2 == 0 ? o + 2 : o + 1; // the byte with the low four bits
  if (o < 0 || lowAt >= static_cast<std::int64_t>(packed.size())) return; // past the sample's data
  const auto at = static_cast<std::size_t>(o);
  packed[at] = static_cast<std::uint8_t>(value >> 4);
  if (frame % 2 == 0) packed[at + 2] = static_cast<std::uint8_t>((packed[at + 2] & 0xF0) | (value & 0x0F));
  else packed[at + 1] = static_cast<std::uint8_t>((packed[at + 1] & 0x0F) | ((value & 0x0F) << 4));
}

} // namespace

// Replaces five frames at the start of each qualifying voice sample with the values the table
// holds for that voice. The voice must use the same sample number and start after the main sample
// does; a start equal to the main sample's is left alone. Where two voices overlap, the later one
// in the bank's list wins.
void OverwriteSp12VoiceStarts(CallContext&, const BankRecord& bank, const BankSample& sample,
                              std::span<const std::uint8_t> table, std::span<std::uint8_t> packed) {
  for (const BankVoice& voice : bank.voices) {
    const BankSample& own = voice.sample;
    if (voice.status != kStatusValid || own.number != sample.number || own.status != kStatusValid ||
        own.start <= sample.start || voice.number < 0 || voice.number >= 32)
      continue;
    // Each voice owns ten table bytes, two for each of five frames, so voice 3 uses bytes 30 to
    // 39.
    const std::size_t entry = static_cast<std::size_t>(voice.number) * 10;
    if (entry + 10 > table.size()) continue;
    for (int i = 0; i < 5; ++i) {
      // The second byte of a pair carries the high eight bits and the first byte's low nibble the
      // rest: 0x0C, 0xAB gives 0xABC.
      const std::uint32_t value = (static_cast<std::uint32_t>(table[entry + 2 * i + 1]) << 4) |
                                  (table[entry + 2 * i] & 0x0Fu);
      PutPacked(packed, static_cast<std::int64_t>(own.start) + i, sample.start, value);
    }
  }
}

// Gives `count` little-endian 16-bit frames from frame `first` on; `sampleStart` must be the frame
// whose byte comes first in `packed`, or every offset shifts. A count of zero or less gives an
// empty result.
std::vector<std::uint8_t> UnpackSp12Frames(CallContext&, std::span<const std::uint8_t> packed,
                                           std::int64_t sampleStart, std::int64_t first, std::int64_t count) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) * 2, 0);
  ByteWriter w(out);
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t frame = first + i;
    const std::int64_t o = PackedOffset(frame, sampleStart);
    const std::int64_t lowAt = frame % 2 == 0 ? o + 2 : o + 1;
    // A frame outside the packed data keeps both parts at zero and still passes through
    // FromSp12Word, so the output length always matches the count.
    std::uint8_t high = 0, low = 0;
    if (o >= 0 && lowAt < static_cast<std::int64_t>(packed.size())) {
      high = packed[static_cast<std::size_t>(o)];
      low = frame % 2 == 0 ? packed[static_cast<std::size_t>(lowAt)] & 0x0F : packed[static_cast<std::size_t>(lowAt)] >> 4;
    }
    w.PutLe16(static_cast<std::size_t>(2 * i), FromSp12Word(high, low));
  }
  return out;
}

namespace {

// What a family's settings of one sample say, for the WAV file's record.
struct SampleSettingsCall {
  // The references are borrowed for the length of one describe call; DescribeSettings builds this
  // record as a temporary.
  CallContext& ctx;
  const BankRecord& bank;
  const BankSample& sample;
  // DescribeSettings fills the fields by position, and these four share one type, so a changed
  // order would compile and swap the values silently.
  std::int64_t start, end;                   // the sample's own data
  std::int64_t referenceStart, referenceEnd; // the main sample a voice's own sample is cut from
  SamplerType samplerType;
  const std::string& wavPath;
};

// Describes the sample by its own start and end; the reference range is not used here.
ResultRecord DescribeEmaxSettings(const SampleSettingsCall& c, SampleInfo& settings) {
  return TranslateEmaxSample(c.ctx, c.bank, c.sample, static_cast<std::int32_t>(c.start),
                             static_cast<std::int32_t>(c.end), c.sample.number, c.samplerType, c.wavPath, &settings);
}

// Works from the main sample's range instead of the sample's own. Both reference values are zero
// when FindCut found nothing to cut.
ResultRecord DescribeEiiSettings(const SampleSettingsCall& c, SampleInfo& settings) {
  return GetEiiVoiceSampleCut(c.ctx, c.bank, c.sample, c.sample.number, static_cast<std::int32_t>(c.referenceStart),
                              static_cast<std::int32_t>(c.referenceEnd), c.wavPath, &settings);
}

// Passes a length where the Emulator II call passes an end, undoing the sum made in FindCut: a
// main sample at 1000 with length 500 has referenceEnd 1500, and 500 is passed on.
ResultRecord DescribeSp12Settings(const SampleSettingsCall& c, SampleInfo& settings) {
  return DescribeSampleForSp12(c.ctx, c.bank, 0, c.sample, c.sample.number, static_cast<std::int32_t>(c.referenceStart),
                               static_cast<std::int32_t>(c.referenceEnd - c.referenceStart), c.wavPath, &settings);
}

bool CutsVoiceOwnSample(int voiceSample) { return voiceSample == 1; }
bool CutsEveryVoiceSample(int voiceSample) { return voiceSample != 0; }

std::string MissingMainOfBank(const BankRecord& bank, const BankSample& sample) {
  return Format("Main sample of voice specific sample %d in bank %s can not be found. QORV can not continue.",
                sample.number, bank.name.c_str());
}

// Takes the bank only to match the signature of the missingMain pointer; the message names the
// sample instead.
std::string MissingMainOfSoundBank(const BankRecord&, const BankSample& sample) {
  return Format("Main sample of voice specific sample %d (%s) in sound bank can not be found. QORV can not "
                "continue.",
                sample.number, sample.name.c_str());
}

// How a family's bank samples are stored, cut and described when they are
// written as WAV files; a sampler type without a row is stored as the Emax
// I's.
struct BankSampleWavForm {
  // These initial values are themselves the fallback form, so changing one also changes each table
  // row that leaves the field out.
  SamplerType samplerType = kSamplerNone;
  int bytesPerFrame = 1;                                                      // stored bytes of one frame
  // Called with the debug level, the previous decoded value and one stored byte; the result
  // becomes the next call's previous value.
  std::int32_t (*decode)(int, std::int32_t, std::uint8_t) = DecodeDeltaByte128; // nullptr: 16-bit frames as stored
  bool packedWords = false;  // 12-bit frames packed in words, read by the file's own reader
  bool endIsLength = false;  // a sample's end holds its length, not an end address
  bool voiceSettings = false; // a voice's settings may stand for its main sample's
  // A null pointer means that no sample of the type is cut.
  bool (*cutsVoiceSample)(int voiceSample) = nullptr; // the voice samples cut from their main sample
  std::string (*missingMain)(const BankRecord&, const BankSample&) = MissingMainOfBank;
  ResultRecord (*describe)(const SampleSettingsCall&, SampleInfo&) = DescribeEmaxSettings;
};

constexpr BankSampleWavForm kDefaultWavForm{};

// Rows name just the fields that differ from the defaults, and designated initializers must follow
// the order of declaration in the struct.
constexpr BankSampleWavForm kBankSampleWavForms[] = {
    {.samplerType = kSamplerEmaxII, .bytesPerFrame = 2, .decode = nullptr},
    {.samplerType = kSamplerEmulatorII,
     .decode = DecodeDeltaByte51,
     .voiceSettings = true,
     .cutsVoiceSample = CutsVoiceOwnSample,
     .describe = DescribeEiiSettings},
    {.samplerType = kSamplerSp12,
     .packedWords = true,
     .endIsLength = true,
     .voiceSettings = true,
     .cutsVoiceSample = CutsEveryVoiceSample,
     .missingMain = MissingMainOfSoundBank,
     .describe = DescribeSp12Settings},
};

// The reference returned points to a constant with static lifetime, which lets the writer object
// keep it as a member.
const BankSampleWavForm& BankSampleWavFormOf(SamplerType samplerType) {
  for (const BankSampleWavForm& form : kBankSampleWavForms)
    if (form.samplerType == samplerType) return form;
  return kDefaultWavForm;
}

// One sample written as a WAV file: the sample (or its voice's) checked and
// located, its cut and settings, the loops and the header, then the data read
// and decoded, each a step.
class BankSampleWavWriting {
public:
  // The sample is copied because PrepareSample may replace it; context, bank and record are held
  // by reference and must outlive the object.
  BankSampleWavWriting(CallContext& ctx, const BankRecord& bank, const BankSample& sample, WavFileRecord& record)
      : ctx_(ctx), bank_(bank), sample_(sample), record_(record),
        type_(SamplerTypeOfCode(ctx, bank.samplerCode)), form_(BankSampleWavFormOf(type_)),
        reportedKind_(sample.voiceSample) {}

  // Holds the sample's voiceSample value until PrepareSample swaps in a voice's sample, then 2, so
  // read it after Run.
  int ReportedKind() const { return reportedKind_; }

  ResultRecord Run(const std::string& noun, int voiceSettings, int loops, SampleInfo* info, SampleInfo& settings,
                   const ProgressPart& progress) {
    ResultRecord r = PrepareSample(voiceSettings);
    if (!r.ok()) return r;
    r = FindCut();
    if (!r.ok()) return r;
    // Settings are worked out only if the caller wants them, and after FindCut, because the
    // description may need the reference range.
    if (info != nullptr) {
      r = DescribeSettings(settings);
      if (!r.ok()) return r;
    }
    r = SetLoopsAndFrames(loops);
    if (!r.ok()) return r;
    // The loops are limited to the frame count before the header is made, since the header is
    // built from this record.
    KeepLoopsInsideFrames(ctx_, record_, static_cast<std::uint32_t>(frames_));
    // Two bytes per output frame, whatever width the bank stores.
    const std::uint64_t dataLength = static_cast<std::uint64_t>(frames_) * 2;
    const std::vector<std::uint8_t> header = MakeWavHeader(ctx_, static_cast<std::uint32_t>(dataLength), record_);
    const std::string name = GetWavNameText(ctx_, record_);
    // The size check comes before WriteFile, so a file that fails it is never created.
    r = CheckWavFileSize(ctx_, noun, name, header.size() + dataLength);
    if (!r.ok()) return r;
    // dataEnd is the last data byte, not one past it. With a 44-byte header and 1000 frames,
    // dataStart is 44, dataEnd 2043 and fileSize 2044.
    record_.dataStart = static_cast<std::uint32_t>(header.size());
    record_.dataEnd = static_cast<std::uint32_t>(header.size() + dataLength - 1);
    record_.fileSize = record_.dataEnd + 1;
    return WriteFile(noun, name, header, progress);
  }

private:
  // A voice's settings in place of the main sample's where asked; the
  // sample must be valid and its data found.
  ResultRecord PrepareSample(int voiceSettings) {
    // The swap needs the caller's request, a form that allows it, a main sample (voiceSample 0)
    // and a nonzero preference.
    if (voiceSettings == 1 && form_.voiceSettings && sample_.voiceSample == 0 &&
        Prefs().SampleSettingsSource != 0) {
      BankSample voiceSample;
      int found = 0;
      ResultRecord r = BuildVoiceSampleList(ctx_, 0, bank_, sample_, &voiceSample, &found, &voiceNumber_);
      if (!r.ok()) return r;
      if (found == 1) {
        sample_ = voiceSample;
        reportedKind_ = 2;
      } else {
        // Without a match the number goes back to -1, since the lookup was given this member to
        // write to and the messages below print it.
        voiceNumber_ = -1;
      }
    }
    // Checked after the possible swap, so it judges the sample that will really be written.
    if (sample_.status != kStatusValid)
      return MakeResult(1929, 'E',
                        Format("No audio can be processed because the selected sample %d is invalid or empty. "
                               "Reasoncode is %d.",
                               sample_.number, voiceNumber_));
    start_ = sample_.start;
    // From here on end_ is an address one past the last frame, for each family. A start of 100
    // with a stored length of 500 becomes 600.
    end_ = form_.endIsLength ? start_ + sample_.end : sample_.end;
    return LocateSampleData(ctx_, bank_, sample_, &lead_, &trail_);
  }

  // A voice's own sample is cut from its main sample.
  ResultRecord FindCut() {
    cut_ = form_.cutsVoiceSample != nullptr && form_.cutsVoiceSample(sample_.voiceSample);
    // An uncut sample leaves the reference range at zero, and SetLoopsAndFrames then trims by
    // lead_ and trail_ alone.
    if (!cut_) return InitResultRecord();
    // The main sample has the same number as the voice's sample; without it there is no range to
    // cut from, and the run ends with an error.
    const BankSample* main = FindSampleByNumber(bank_.samples, sample_.number);
    if (main == nullptr)
      return MakeResult(1733, 'F', form_.missingMain(bank_, sample_));
    referenceStart_ = main->start;
    referenceEnd_ = form_.endIsLength ? main->start + main->end : main->end;
    return GetSampleEdgeShifts(ctx_, 0, type_, &bank_, lead_, trail_, sample_,
                               static_cast<std::uint32_t>(referenceStart_), static_cast<std::uint32_t>(referenceEnd_),
                               &margins_);
  }

  ResultRecord DescribeSettings(SampleInfo& settings) {
    return form_.describe({ctx_, bank_, sample_, start_, end_, referenceStart_, referenceEnd_, type_, record_.path},
                          settings);
  }

  // The record's format and loops, and the frames written.
  ResultRecord SetLoopsAndFrames(int loops) {
    record_.channels = 1;
    record_.bitsPerSample = 16;
    record_.sampleRate = sample_.rate;
    // A caller's 1 forces loops on; with another value the preference decides.
    const int writeLoops = loops == 1 ? 1 : (Prefs().ConvertLoopsFrom == 1 ? 1 : 0);
    int firstWritten = 0, secondWritten = 0;
    // Turns the unsigned margins into signed values, so 0xFFFFFFFF becomes -1. The arithmetic
    // below then works with signed numbers.
    const auto m = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    ResultRecord r = SetWavLoopsFromBankSample(ctx_,
                                               {.writeLoops = writeLoops,
                                                .samplerType = type_,
                                                .cut = cut_ ? 1 : 0,
                                                .referenceStart = static_cast<std::int32_t>(referenceStart_),
                                                .lead = lead_,
                                                .trail = trail_,
                                                .startMargin = m(margins_.start),
                                                .endMargin = m(margins_.end),
                                                .firstLoopStartMargin = m(margins_.loopStart),
                                                .secondLoopStartMargin = m(margins_.loop2Start),
                                                .firstLoopEndMargin = m(margins_.loopEnd),
                                                .secondLoopEndMargin = m(margins_.loop2End)},
                                               sample_, &firstWritten, &secondWritten, record_);
    if (!r.ok()) return r;
    // The uncut case: the frames run from the start plus lead to the end minus trail.
    first_ = start_ + lead_;
    std::int64_t upper = end_ - trail_;
    // A cut sample is trimmed by its margins less the part to keep for the loops written. For
    // start 1000, end 9000, margins 200 and 300 and keeps 50 and 100, frames 1150 up to 8800
    // remain, which is 7650.
    if (cut_) {
      std::int32_t startKeep = 0, endKeep = 0;
      GetCutSampleKeeps(firstWritten, secondWritten, m(margins_.loopStart), m(margins_.loop2Start),
                        m(margins_.loopEnd), m(margins_.loop2End), &startKeep, &endKeep);
      first_ = start_ + (m(margins_.start) - startKeep);
      upper = end_ - (m(margins_.end) - endKeep);
    }
    frames_ = upper - first_;
    // Later steps cast the count to unsigned types and subtract 1 from sizes, so an empty or
    // negative range must stop here.
    if (frames_ <= 0)
      return MakeResult(1932, 'E',
                        Format("No audio can be processed because the selected sample %d is empty. Reasoncode "
                               "is %d.",
                               sample_.number, voiceNumber_));
    return r;
  }

  // The bank's own medium, read under its image type.
  ResultRecord WriteFile(const std::string& noun, const std::string& name, const std::vector<std::uint8_t>& header,
                         const ProgressPart& progress) {
    // Only the bank's first location is used. An empty list gives a default record, because
    // front() on an empty vector is undefined.
    const LocationRecord location = bank_.locations.empty() ? LocationRecord{} : bank_.locations.front();
    BankReadingContext context = NewBankReadingContext(ctx_);
    context.medium.imageType = location.imageType;
    context.indexData.location = location;
    WavOutputFile out(form_.packedWords ? kSp12Steps : kDecodedSteps, noun, name);
    // Each step runs only while the result is still good, so the first failure reaches the end
    // unchanged.
    ResultRecord r = out.Create(ctx_, record_.path);
    if (r.ok()) r = out.WriteHeader(header.data(), header.size());
    if (r.ok() && form_.packedWords) r = WriteSp12Data(location, out);
    else if (r.ok()) r = WriteDecodedData(location, context, out, progress);
    // Reached on success and failure alike, so keep early returns out of the code above.
    FreeBankReadingContext(ctx_, &context);
    // A complete file is finished, and closing it can still fail, so that result is returned;
    // otherwise the output is abandoned with the error.
    if (r.ok()) r = out.Finish();
    else out.Abandon(r);
    return r;
  }

  ResultRecord WriteSp12Data(const LocationRecord& location, WavOutputFile& out) {
    Sp12SampleByteRange range;
    ResultRecord r = GetSp12SampleByteRange(ctx_, bank_, sample_, range);
    std::vector<std::uint8_t> packed;
    // lastByte is inclusive, hence the + 1: bytes 1000 to 1299 need 300. With an empty range
    // nothing is read, and the frames are unpacked from no data.
    if (r.ok() && range.lastByte >= range.firstByte) {
      packed.resize(static_cast<std::size_t>(range.lastByte - range.firstByte) + 1);
      r = ReadSp12FileBytes(ctx_, 1, location, range.firstByte, range.lastByte, packed);
    }
    // Only a main sample gets the voice starts from the table; a voice's own sample is written as
    // read. The patch must come before unpacking, as it changes the packed bytes.
    if (r.ok() && sample_.voiceSample == 0) {
      std::vector<std::uint8_t> table(kSp12SoundStartTableSize);
      r = ReadSp12FileBytes(ctx_, 1, location, kSp12SoundStartTableOffset,
                            kSp12SoundStartTableOffset + kSp12SoundStartTableSize - 1, table);
      if (r.ok()) OverwriteSp12VoiceStarts(ctx_, bank_, sample_, table, packed);
    }
    if (r.ok()) {
      // start_ anchors the packed bytes while first_ is where the output begins, so trimmed
      // leading frames are skipped here and not in the read.
      const std::vector<std::uint8_t> data = UnpackSp12Frames(ctx_, packed, start_, first_, frames_);
      r = out.WriteData(data.data(), data.size());
    }
    return r;
  }

  // The stored bytes read block by block and decoded to 16-bit frames.
  ResultRecord WriteDecodedData(const LocationRecord& location, BankReadingContext& context, WavOutputFile& out,
                                const ProgressPart& progress) {
    ResultRecord r = InitResultRecord();
    // Frame positions become byte positions here: frame 1000 is byte 2000 at two bytes per frame.
    const std::uint64_t firstByte = static_cast<std::uint64_t>(first_) * form_.bytesPerFrame;
    const std::uint64_t totalBytes = static_cast<std::uint64_t>(frames_) * form_.bytesPerFrame;
    std::vector<std::uint8_t> stored;
    std::vector<std::uint8_t> decoded;
    // Each delta builds on the frame before it, so a reset at a block boundary would make the
    // level jump.
    std::int32_t previous = 0; // once per sample, carried across blocks
    double position = progress.progressStart;
    for (std::uint64_t done = 0; r.ok() && done < totalBytes;) {
      const std::uint64_t n = std::min<std::uint64_t>(totalBytes - done, kWavBlockSize);
      // The buffer is rounded up to whole 512-byte sectors, so 1000 bytes get 1024. Only the first
      // n are requested and used.
      stored.assign((n + 511) / 512 * 512, 0);
      // The byte range includes its last byte, hence the - 1.
      r = ReadBankDataByImageType(
          ctx_, bank_, location,
          {.first = static_cast<std::uint32_t>(firstByte + done),
           .last = static_cast<std::uint32_t>(firstByte + done + n - 1),
           .buffer = stored,
           .progress = {.progressLevel = progress.progressLevel, .progressStep = progress.progressStep}},
          &context);
      if (!r.ok()) break;
      if (form_.decode == nullptr) {
        // Copies n bytes only, which keeps the sector padding out of the WAV data.
        decoded.assign(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n));
      } else {
        // Each stored byte is one frame on this path and becomes two output bytes.
        decoded.resize(static_cast<std::size_t>(n) * 2);
        ByteWriter w(decoded);
        for (std::size_t i = 0; i < n; ++i) {
          previous = form_.decode(ctx_.debugLevel, previous, stored[i]);
          w.PutLe16(2 * i, static_cast<std::uint16_t>(static_cast<std::int16_t>(previous)));
        }
      }
      r = out.WriteData(decoded.data(), decoded.size());
      done += n;
      if (progress.progressOn != 0 && totalBytes > 0) {
        // Each block adds its part of the share, so the sum reaches progressStart plus
        // progressShare. Four equal blocks with start 10 and share 40 give 20, 30, 40 and 50.
        position += static_cast<double>(n) * progress.progressShare / static_cast<double>(totalBytes);
        AdvanceProgress(ctx_, 0, progress.progressLevel, progress.progressStep, position);
      }
    }
    return r;
  }

  CallContext& ctx_;
  const BankRecord& bank_;
  BankSample sample_;
  WavFileRecord& record_;
  // Must stay declared before form_, because members are initialized in declaration order and
  // form_ is looked up from type_.
  const SamplerType type_;
  const BankSampleWavForm& form_;
  // -1 means no voice was chosen; error messages print it as the reason code.
  std::int32_t voiceNumber_ = -1;
  // Positions in frames, kept in 64 bits so that sums of a start and a length cannot overflow 32
  // bits.
  std::int64_t start_ = 0, end_ = 0;
  int lead_ = 0, trail_ = 0;
  bool cut_ = false;
  std::int64_t referenceStart_ = 0, referenceEnd_ = 0;
  SampleEdgeShifts margins_;
  std::int64_t first_ = 0, frames_ = 0;
  int reportedKind_;
};

} // namespace

ResultRecord WriteBankSamplesAsWav(CallContext& ctx, const BankRecord* bank, BankSample sample, int voiceSettings,
                                   int loops, WavFileRecord& record, SampleInfo* info, int* kind,
                                   const ProgressPart& progress) {
  int reportedKind = sample.voiceSample;
  SampleInfo settings;
  (void)InitSampleInfo(ctx, sample.number, &settings); // always succeeds
  // Every return goes through here, so info and kind are filled on failure too, with the initial
  // settings if none were worked out. Either pointer may be null.
  auto finish = [&](ResultRecord r) {
    if (info != nullptr) *info = settings;
    if (kind != nullptr) *kind = reportedKind;
    return r;
  };
  std::string noun;
  ResultRecord r = GetWavFileNoun(ctx, &noun);
  if (!r.ok()) return finish(r);
  // Must come before the writer is built, which dereferences the bank.
  if (bank == nullptr)
    return finish(MakeResult(kBankInfoMissing));
  BankSampleWavWriting writing(ctx, *bank, sample, record);
  r = writing.Run(noun, voiceSettings, loops, info, settings, progress);
  // Read even if Run failed, since the swap to a voice's sample may already have happened.
  reportedKind = writing.ReportedKind();
  return finish(r);
}

} // namespace qorv
