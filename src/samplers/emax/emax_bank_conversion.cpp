/*
 * Carries a bank from temporary file 0 to file 1 at the target's sample rates, then from file 1 to
 * file 2 in the target's format and layout. Each state pushes its chunks through one object,
 * EmaxRateResampler or EmaxFormatConverter, which keeps its position and last value between calls,
 * so the data must come in order and without gaps from the first byte behind the parameter block.
 * The rate state runs first: it also puts the resampled table into the source bank, and the format
 * state reads file 1 by that table. Both delete the file they read, after a failure too.
 */
#include "samplers/emax/emax_bank_conversion.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "samplers/emax/emax_conversion.h"
#include "bank/sample_codecs.h"
#include "bank/sample_location.h"
#include "catalogue/sampler_type_names.h"
#include "base/byte_access.h"
#include "base/format.h"
#include "files/file_ops.h"
#include "files/host_files.h"

namespace qorv {

namespace {

// Appends the low 16 bits, low byte first: -2 becomes FE FF. A value beyond 16 bits is cut, not
// held at the limit.
void PutSampleWord(std::vector<std::uint8_t>& out, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(v & 0xFFFF);
  out.push_back(static_cast<std::uint8_t>(u & 0xFF));
  out.push_back(static_cast<std::uint8_t>(u >> 8));
}

std::int32_t GetSampleWord(std::span<const std::uint8_t> in, std::size_t at) {
  return ByteReader(in).GetLeI16(at);
}

// The points between a sample's lead-in and lead-out. The edge counts come from a second record
// because the resampler copies the source's edge words: the target's region is then its own length
// less the source's edges.
std::int64_t SampleRegion(const BankSample& s, const BankSample& leads) {
  return static_cast<std::int64_t>(s.end) - s.start - leads.tailPoints - leads.leadPoints;
}

ResultRecord TableMismatch(const BankHeader& bank, int reason) {
  return MakeResult(kEmaxSampleTableMismatch,
                    Format(kEmaxSampleTableMismatchText,
                           bank.name.c_str(), reason));
}

// Writes a range of a temporary file, noting it for the caller first.
ResultRecord WriteTemporary(CallContext& ctx, const BankHeader& bank, int number, std::uint64_t first,
                            std::span<const std::uint8_t> bytes, const EmaxCopyFacts& facts, bool* wrote) {
  // An empty range has no last byte: first + 0 - 1 would lie before first. The flag goes up ahead
  // of the write, so that a write failing halfway still leaves the file announced.
  if (bytes.empty()) return InitResultRecord();
  if (facts.temporaryExists != nullptr) *facts.temporaryExists = 1;
  *wrote = true;
  return WriteTemporaryBankFile(ctx, bank.name, number, first, first + bytes.size() - 1, bytes,
                                facts.temporaryLocation);
}

// Deletes the file a state has read; the outcome of the state stays first.
// A file the state wrote keeps the caller's flag at 1.
void DeleteRead(CallContext& ctx, const BankHeader& bank, int number, const EmaxCopyFacts& facts, bool wrote,
                ResultRecord& r) {
  // With wrote set, the state's output file exists, so the flag has to stay at 1 although the file
  // read is gone.
  const ResultRecord d = DeleteTemporaryBankFile(ctx, bank.name, number);
  if (d.ok()) {
    if (facts.temporaryExists != nullptr && !wrote) *facts.temporaryExists = 0;
  } else if (r.ok()) {
    r = d;
  }
}

} // namespace

// ---- Resampling ---------------------------------------------------------------

EmaxRateResampler::EmaxRateResampler(const std::vector<BankSample>& source, const std::vector<BankSample>& resampled,
                                     bool keepTail)
    : source_(source), resampled_(resampled), keepTail_(keepTail) {
  if (!source_.empty()) StartSample();
}

// A sample beyond the resampled table counts as unchanged. The test may read source_[s_], so
// callers first make sure that s_ lies inside the source table.
bool EmaxRateResampler::Equal() const {
  return s_ >= resampled_.size() || source_[s_].rate == resampled_[s_].rate;
}

void EmaxRateResampler::StartSample() {
  n_ = 1;
  a_ = 0.0;
  m_ = 0;
  copyRegion_ = false;
  if (s_ >= source_.size()) return;
  if (!Equal()) w_ = 0;
  if (s_ >= resampled_.size()) return;
  const BankSample& s = source_[s_];
  const std::int64_t from = SampleRegion(s, s), to = SampleRegion(resampled_[s_], s);
  // A region without points on either side cannot be scaled: it is copied.
  copyRegion_ = from <= 0 || to <= 0;
  // The points step by the rates' ratio, where the target's loops are put:
  // the new count is cut to whole points, and stepped by the counts' ratio
  // a short sound played sharp (65 points from 44,100 to 41,667 Hz, 61 of
  // them: 11.7 cents) and ran ahead of its loop.
  // (The counts' ratio still where the rates' would run out of points
  // before the target's count: a table the rates did not make.)
  const BankSample& t = resampled_[s_];
  const double rates = s.rate > 0 && t.rate > 0 ? static_cast<double>(s.rate) / static_cast<double>(t.rate) : 0;
  // The last point is taken at (to - 1) * rates, which has to lie before the region's end. In the
  // case above 44,100 / 41,667 = 1.0584 and 60 * 1.0584 = 63.5, below 65, so the rates' ratio is
  // used; the counts would give 65 / 61 = 1.0656.
  const bool byRates = rates > 0 && static_cast<double>(to - 1) * rates < static_cast<double>(from);
  r_ = copyRegion_ ? 1.0 : byRates ? rates : static_cast<double>(from) / static_cast<double>(to);
}

void EmaxRateResampler::Feed(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  for (; i + 1 < chunk.size(); i += 2, p_ += 2) {
    const std::int32_t x = GetSampleWord(chunk, i);
    if (!tail_) {
      // A loop, since several samples can end at or before this word, such as empty ones. Ends
      // count points, so the byte position is halved.
      while (s_ < source_.size() && p_ / 2 >= static_cast<std::uint64_t>(std::max(source_[s_].end, 0))) {
        ++s_;
        StartSample();
      }
      if (s_ >= source_.size()) {
        // Set once, so the gap is filled a single time: after 400 dropped words, 800 zero bytes
        // bring the tail back to its old address.
        tail_ = true;
        // A full-memory source keeps its sequence at the top of the memory.
        if (keepTail_) out.insert(out.end(), static_cast<std::size_t>(dropped_ * 2), 0);
      }
    }
    if (tail_) {
      PutSampleWord(out, x);
      continue;
    }
    const BankSample& s = source_[s_];
    const std::int64_t word = static_cast<std::int64_t>(p_ / 2);
    // The test against the start also covers the gap before a sample, so unused memory between
    // samples keeps its size.
    if (Equal() || copyRegion_ || word < static_cast<std::int64_t>(s.start) + s.leadPoints ||
        word > static_cast<std::int64_t>(s.end) - 1 - s.tailPoints) {
      PutSampleWord(out, x);
      continue;
    }
    const std::int64_t limit = SampleRegion(resampled_[s_], s);
    bool produced = false;
    if (m_ < limit) {
      // Position a_ lies between the previous word w_, number n_ - 1, and x, number n_, with
      // silence as word 0. With r_ = 1.5 the words 10, 20, 30, 40 are read at 0, 1.5 and 3 and
      // give 0, 15 and 30; the third word yields nothing. A word gives one output at most, so the
      // step must not be under 1, or a_ falls behind n_ and the output stops.
      if (static_cast<double>(n_ - 1) <= a_ && a_ < static_cast<double>(n_)) {
        PutSampleWord(out, static_cast<std::int32_t>(std::trunc(w_ + (a_ - static_cast<double>(n_ - 1)) * (x - w_))));
        ++m_;
        a_ += r_;
        produced = true;
      }
      w_ = x;
    }
    ++n_;
    if (!produced) ++dropped_;
  }
  // Half a word is passed on as it is. It may come in the last chunk only, since the next chunk
  // would be paired wrongly.
  if (i < chunk.size()) {
    out.push_back(chunk[i]);
    ++p_;
  }
}

// ---- Format --------------------------------------------------------------------

EmaxFormatConverter::EmaxFormatConverter(int direction, int sourceCode, int targetCode,
                                         const std::vector<BankSample>& source, const std::vector<BankSample>& target,
                                         std::int32_t targetSampleEnd, std::vector<std::int64_t> heardTails)
    : direction_(direction), sourceUnit_(sourceCode + 1), targetUnit_(targetCode + 1), source_(source),
      target_(target), targetSampleEnd_(targetSampleEnd), heardTails_(std::move(heardTails)) {
  // p_ counts bytes, so the source table is turned from points into bytes: for an Emax II source
  // (code 1) a start of 100 becomes 200. The target table stays in points, and Zeros multiplies by
  // the target's unit.
  for (BankSample& s : source_) {
    s.start *= sourceUnit_;
    s.end *= sourceUnit_;
    s.leadPoints *= sourceUnit_;
    s.tailPoints *= sourceUnit_;
  }
}

void EmaxFormatConverter::Zeros(std::int64_t points, std::vector<std::uint8_t>& out) const {
  if (points > 0) out.insert(out.end(), static_cast<std::size_t>(points * targetUnit_), 0);
}

void EmaxFormatConverter::Silence(std::int64_t points, std::int64_t heard, std::vector<std::uint8_t>& out) {
  if (targetUnit_ != 1) return Zeros(points, out);
  // An Emax-I code of 0 holds the decoder's value (less its leak): the
  // words of a tail that the sampler plays are codes back to silence.
  const std::int64_t coded = std::clamp<std::int64_t>(heard, 0, points);
  // Each code is decoded at once, so that the next starts from the value the sampler has reached.
  // With points 10 and heard 6, six codes are followed by 4 zero bytes.
  for (std::int64_t i = 0; i < coded; ++i) {
    const std::uint8_t code = DeltaCodeTowardSilence128(v_);
    out.push_back(code);
    v_ = DecodeDeltaByte128(0, v_, code);
  }
  Zeros(points - coded, out);
}

void EmaxFormatConverter::PassEnded(std::vector<std::uint8_t>& out) {
  // A sample gets its lead-out where it ends exactly at p_ and holds points. v_ must still be its
  // last value, so Feed calls this before it resets v_. A sample that ended earlier, inside the
  // one before it, is passed over.
  while (index_ < source_.size() && source_[index_].end <= p_) {
    if (source_[index_].end == p_ && index_ < target_.size() && source_[index_].end > source_[index_].start)
      Silence(target_[index_].tailPoints, index_ < heardTails_.size() ? heardTails_[index_] : 0, out);
    ++index_;
  }
}

void EmaxFormatConverter::Feed(std::span<const std::uint8_t> chunk, std::vector<std::uint8_t>& out) {
  // What lies before the first sample is made once. With no target samples this is the whole
  // output: a targetSampleEnd of 29,696 gives 1,024 zeros, and the source bytes are then dropped.
  if (!started_) {
    started_ = true;
    if (target_.empty()) {
      out.insert(out.end(), static_cast<std::size_t>(std::max<std::int64_t>(targetSampleEnd_ - kEmaxParameterBytes, 0)), 0);
    } else {
      Zeros(target_[0].start, out);
    }
  }
  const bool toII = direction_ == kEmaxDirectionIToII;
  std::size_t i = 0;
  while (i < chunk.size()) {
    PassEnded(out);
    // Just the sample at index_ is looked at, so the table has to follow the order of the data; a
    // byte that lies in two samples goes to the first.
    const bool holds = index_ < source_.size() && index_ < target_.size() && source_[index_].start <= p_ &&
                       p_ < source_[index_].end;
    if (!holds) {
      v_ = 0;
      lastSample_ = -1;
      i += static_cast<std::size_t>(sourceUnit_);
      p_ += sourceUnit_;
      continue;
    }
    if (lastSample_ != static_cast<std::int64_t>(index_)) {
      v_ = 0;
      lastSample_ = static_cast<std::int64_t>(index_);
    }
    const BankSample& s = source_[index_];
    const BankSample& t = target_[index_];
    // Such a sample is carried over byte by byte without delta coding: 0x41 becomes 05 41 for Emax
    // II, and the other way the second byte of each pair is kept. No lead zeros are added.
    if (s.flagBit5 != 0) {
      v_ = 0;
      if (toII) {
        out.push_back(5);
        out.push_back(chunk[i]);
      } else if (i + 1 < chunk.size()) {
        out.push_back(chunk[i + 1]);
      }
      i += static_cast<std::size_t>(sourceUnit_);
      p_ += sourceUnit_;
      continue;
    }
    // The target's lead-in goes out exactly at the sample's first byte and the source's own edges
    // are skipped, so the edge lengths of the two tables may differ.
    if (p_ == s.start) Zeros(t.leadPoints, out);
    if (p_ < static_cast<std::int64_t>(s.start) + s.leadPoints || p_ >= static_cast<std::int64_t>(s.end) - s.tailPoints ||
        (!toII && i + 1 >= chunk.size())) {
      i += static_cast<std::size_t>(sourceUnit_);
      p_ += sourceUnit_;
      continue;
    }
    if (toII) {
      v_ = DecodeDeltaByte128(0, v_, chunk[i]);
      PutSampleWord(out, v_);
    } else {
      // The step is taken from the decoder's value v_, not from the previous source word. If v_ is
      // 90 where 100 was wanted and the next word is 120, the step is 30 and not 20, so coding
      // errors do not add up.
      const DeltaCode d = EncodeDeltaByte128(0, v_, GetSampleWord(chunk, i) - v_);
      out.push_back(d.code);
      v_ = DecodeDeltaByte128(0, v_, d.code); // the next code starts from what the Emax-I plays, held to 16 bits
    }
    i += static_cast<std::size_t>(sourceUnit_);
    p_ += sourceUnit_;
  }
}

// PassEnded runs at the head of each source point, so a sample that ends with the data has no
// later point to trigger its lead-out.
void EmaxFormatConverter::Finish(std::vector<std::uint8_t>& out) { PassEnded(out); }

void ConvertEmaxSequenceBytes(int direction, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
  if (direction == kEmaxDirectionIToII) {
    for (const std::uint8_t b : in) {
      out.push_back(5);
      out.push_back(b);
    }
  } else if (direction == kEmaxDirectionIIToI) {
    // 05 90 05 3C gives 90 3C. A chunk has to hold whole pairs, which the 524,288 bytes used in
    // this direction do.
    for (std::size_t i = 1; i < in.size(); i += 2) out.push_back(in[i]);
  } else {
    out.insert(out.end(), in.begin(), in.end());
  }
}

ResultRecord ReadTemporaryBankFile(CallContext& ctx, const BankHeader& bank, int number, std::uint32_t first,
                                   std::uint32_t last, std::span<std::uint8_t> buffer) {
  LocationRecord source;
  InitLocation(ctx, &source);
  source.name = bank.name;
  std::uint64_t got = 0;
  ResultRecord r = ReadTemporaryFileRange(ctx, source, static_cast<std::int8_t>(number), first, last, buffer, &got);
  // A file that ends early holds less than the bank: a failure, never zeros.
  if (r.ok() && got < static_cast<std::uint64_t>(last) - first + 1)
    r = MakeResult(kTemporaryFileReadFailed, Format(kTemporaryFileReadFailedText,
                                    GetTemporaryCopyPath(ctx, source, static_cast<std::int8_t>(number)).c_str(), 38u, ""));
  return r;
}

// ---- The two states -------------------------------------------------------------

namespace {

// Bytes of sample and sequence data behind the parameter data.
std::int64_t DataBytes(const BankHeader& bank) {
  // sampleDataEnd includes the parameter block: 128,672 + 5,000 - 28,672 gives 105,000 bytes. Zero
  // or less means no data.
  return static_cast<std::int64_t>(bank.sampleDataEnd) + bank.sequenceDataSize - kEmaxParameterBytes;
}

} // namespace

ResultRecord RunEmaxRateState(CallContext& ctx, BankRecord* source, const BankRecord& target,
                              const EmaxCopyFacts& facts) {
  bool wrote = false;
  std::vector<std::uint8_t> block(kEmaxParameterBytes, 0);
  ResultRecord r = ReadTemporaryBankFile(ctx, *source, 0, 0, kEmaxParameterBytes - 1, block);
  BankRecord copy;
  if (r.ok() && facts.resampled) {
    // The new table is made on a copy, so that source still describes file 0 if a step fails. The
    // checks against the target come before file 1 is begun.
    copy = *source;
    int changed = 0;
    r = ExtendBankSamples(ctx, &copy, &changed, 0);
    // The resampled bank must be the bank the target's table describes.
    if (r.ok() && target.samples.size() < copy.samples.size()) r = TableMismatch(*source, 1);
    for (std::size_t i = 0; r.ok() && i < copy.samples.size(); ++i) {
      const BankSample& c = copy.samples[i];
      const BankSample& t = target.samples[i];
      if (c.rate != t.rate || SampleRegion(c, c) != SampleRegion(t, t)) r = TableMismatch(*source, static_cast<int>(i + 1));
    }
    if (r.ok()) r = PatchBankParameterData(ctx, block, copy, 0);
  }
  if (r.ok()) r = WriteTemporary(ctx, *source, 1, 0, block, facts, &wrote);

  const std::int64_t total = DataBytes(*source);
  // Rounded up: 600,000 bytes take 2 chunks, the second of 75,712 bytes.
  std::int64_t chunks = total <= 0 ? 0 : (total + kEmaxSampleMemory - 1) / kEmaxSampleMemory;
  // A full-memory source always brings its whole sample memory.
  if (facts.sourceFullMemory) chunks = std::max<std::int64_t>(chunks, 1);
  std::vector<std::uint8_t> in;
  std::vector<std::uint8_t> out;
  EmaxRateResampler resampler(source->samples, facts.resampled ? copy.samples : source->samples,
                              facts.sourceFullMemory);
  std::uint64_t outAt = kEmaxParameterBytes;
  for (std::int64_t k = 0; r.ok() && k < chunks; ++k) {
    const std::int64_t from = k * kEmaxSampleMemory;
    std::int64_t length = kEmaxSampleMemory;
    if (!facts.sourceFullMemory && k == chunks - 1) length = total - from;
    in.assign(static_cast<std::size_t>(length), 0);
    r = ReadTemporaryBankFile(ctx, *source, 0, static_cast<std::uint32_t>(kEmaxParameterBytes + from),
                              static_cast<std::uint32_t>(kEmaxParameterBytes + from + length - 1), in);
    if (!r.ok()) break;
    out.clear();
    if (facts.resampled) resampler.Feed(in, out);
    else out = in;
    r = WriteTemporary(ctx, *source, 1, outAt, out, facts, &wrote);
    // Resampled output can be shorter than its chunk, so the next place follows from the bytes
    // written and not from k.
    outAt += out.size();
  }
  if (r.ok() && facts.resampled) {
    // From here on source has to describe file 1: the format state finds the samples and the
    // sequence by these values.
    source->sampleDataEnd = copy.sampleDataEnd;
    source->requiredDisks = copy.requiredDisks;
    source->samples = copy.samples;
  }
  DeleteRead(ctx, *source, 0, facts, wrote, r);
  return r;
}

ResultRecord RunEmaxFormatState(CallContext& ctx, const BankRecord& source, const BankRecord& target,
                                const EmaxCopyFacts& facts) {
  const bool bothFull = facts.sourceFullMemory && facts.targetFullMemory;
  bool wrote = false;
  std::vector<std::uint8_t> block(kEmaxParameterBytes, 0);
  ResultRecord r = ReadTemporaryBankFile(ctx, source, 1, 0, kEmaxParameterBytes - 1, block);
  if (r.ok()) {
    // This is the mark of disk 0; WriteTarget adds the disk number for the targets that need one.
    // Between two full-memory sides the block keeps its own mark.
    if (!bothFull) {
      block[0] = 0xAC;
      block[1] = 0x81;
    }
    if (facts.direction != kEmaxDirectionNone) r = PatchBankParameterData(ctx, block, target, facts.pairVoices);
  }
  if (r.ok()) r = WriteTemporary(ctx, source, 2, 0, block, facts, &wrote);

  std::uint64_t outAt = kEmaxParameterBytes;
  std::vector<std::uint8_t> out;
  const auto flush = [&]() {
    ResultRecord w = WriteTemporary(ctx, source, 2, outAt, out, facts, &wrote);
    outAt += out.size();
    out.clear();
    return w;
  };
  std::vector<std::uint8_t> in;
  if (r.ok() && bothFull) {
    in.assign(kEmaxSampleMemory, 0);
    r = ReadTemporaryBankFile(ctx, source, 1, kEmaxParameterBytes, kEmaxParameterBytes + kEmaxSampleMemory - 1, in);
    if (r.ok()) r = WriteTemporary(ctx, source, 2, kEmaxParameterBytes, in, facts, &wrote);
  } else if (r.ok()) {
    // Emax-I bytes double on the way to Emax II, so half a chunk is read: 262,144 bytes give at
    // most 524,288 and the edge zeros.
    const std::int64_t chunk = facts.direction == kEmaxDirectionIToII ? kEmaxSampleMemory / 2 : kEmaxSampleMemory;
    const std::int64_t total = static_cast<std::int64_t>(source.sampleDataEnd) - kEmaxParameterBytes;
    const std::int64_t chunks = total <= 0 ? 0 : (total + chunk - 1) / chunk;
    std::vector<std::int64_t> heardTails;
    // A tail of 12 words with 8 guard words leaves 4 that are heard.
    if (target.samplerCode == 0)
      for (const BankSample& s : target.samples)
        heardTails.push_back(std::max<std::int64_t>(0, s.tailPoints - GuardTailWords(ctx, kSamplerEmaxI, s)));
    EmaxFormatConverter converter(facts.direction, source.samplerCode, target.samplerCode, source.samples,
                                  target.samples, target.sampleDataEnd, std::move(heardTails));
    // The converter drops source samples without a target entry, so a shorter target table is
    // refused before sample data is read.
    if (facts.direction != kEmaxDirectionNone && target.samples.size() < source.samples.size())
      r = TableMismatch(source, 0);
    for (std::int64_t k = 0; r.ok() && k < chunks; ++k) {
      const std::int64_t from = k * chunk;
      const std::int64_t length = std::min(chunk, total - from);
      in.assign(static_cast<std::size_t>(length), 0);
      r = ReadTemporaryBankFile(ctx, source, 1, static_cast<std::uint32_t>(kEmaxParameterBytes + from),
                                static_cast<std::uint32_t>(kEmaxParameterBytes + from + length - 1), in);
      if (!r.ok()) break;
      if (facts.direction == kEmaxDirectionNone) out.insert(out.end(), in.begin(), in.end());
      else converter.Feed(in, out);
      if (k == chunks - 1 && facts.direction != kEmaxDirectionNone) converter.Finish(out);
      // The output is written whenever it holds a chunk's worth.
      if (out.size() >= kEmaxSampleMemory || k == chunks - 1) r = flush();
    }
    const bool hasSequence = source.sequenceDataSize != 0;
    if (r.ok() && facts.targetFullMemory) {
      const std::int64_t images = std::max(target.requiredDisks, 1);
      // A full memory keeps its sequence at the very top, so the samples have to end before it:
      // one disk and 4,288 sequence bytes give 28,672 + 524,288 - 4,288 = 548,672. The space up to
      // there is filled.
      const std::int64_t end = kEmaxParameterBytes + images * kEmaxSampleMemory -
                               (hasSequence ? target.sequenceDataSize : 0);
      if (static_cast<std::int64_t>(outAt) > end) r = TableMismatch(source, 0);
      while (r.ok() && static_cast<std::int64_t>(outAt) < end) {
        out.assign(static_cast<std::size_t>(std::min<std::int64_t>(kEmaxSampleMemory, end - static_cast<std::int64_t>(outAt))),
                   0xF6);
        r = flush();
      }
    }
    if (r.ok() && hasSequence) {
      // In a full-memory source the sequence lies at the top, where the resampler kept it;
      // otherwise it follows the samples, at the sampleDataEnd that the rate state has updated.
      const std::int64_t from = facts.sourceFullMemory
                                    ? std::max(source.requiredDisks, 1) * static_cast<std::int64_t>(kEmaxSampleMemory) -
                                          source.sequenceDataSize + kEmaxParameterBytes
                                    : source.sampleDataEnd;
      for (std::int64_t done = 0; r.ok() && done < source.sequenceDataSize; done += chunk) {
        const std::int64_t length = std::min<std::int64_t>(chunk, source.sequenceDataSize - done);
        in.assign(static_cast<std::size_t>(length), 0);
        r = ReadTemporaryBankFile(ctx, source, 1, static_cast<std::uint32_t>(from + done),
                                  static_cast<std::uint32_t>(from + done + length - 1), in);
        if (!r.ok()) break;
        ConvertEmaxSequenceBytes(facts.direction, in, out);
        r = flush();
      }
    }
  }
  DeleteRead(ctx, source, 1, facts, wrote, r);
  return r;
}

} // namespace qorv
