/*
 * Turns an internal bank's sounds into the records of one SP-12 sound bank: sample list, preset
 * and header. The sample list groups the sounds by the sample they use, places those samples in
 * the two memory segments and has one record builder make both the whole sample's record and each
 * sound's region of it, from the same address and rate. It also swaps the sounds' internal sample
 * numbers for positions in the new list, so it has to run before the preset copies the sounds. The
 * header then takes the words used and the counts through its request. Failures come back as
 * result records, with Inconsistency errors where lookups or counts disagree.
 */
#include "internal/sp12/sp12_bank_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/item_lookup.h"
#include "internal/numbered_names.h"
#include "internal/sample_settings.h"
#include "internal/sp12/sp12_memory_fit.h"
#include "prefs/folder_prefs.h"
#include "prefs/name_chars.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_sounds.h"
#include "wav/rate_fitting.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

// Temporary status of a sound already listed under its sample number. BuildSp12SampleList sets it
// back to kStatusValid before its first possible return, so callers never meet it.
constexpr std::uint8_t kSoundBeingAssigned = 'd';
constexpr std::int8_t kSp12BankSamplerCode = 8;

// How many cents a sound's held loop plays its passes away from the
// source's: the SP-12 holds every loop in whole words at its one rate, and
// no tuning finer than a semitone makes up what that cut moves (0 for a
// sound that does not loop, or an SP-12 source's loop, already in words).
double Sp12LoopCentsOff(const SampleInfo& source, BankSample own, std::int32_t rate, int sourceIsSp12) {
  // Both loops must be on and have a length, and both rates must be positive: the lengths and
  // rates go into a quotient and a logarithm below.
  if (sourceIsSp12 == 1 || LoopOn(own) != 1 || source.loopOn != 1 || source.loopLength < 1 || source.sampleRate <= 0 ||
      own.loopLength <= 0 || rate <= 0)
    return 0;
  // Positive when the held loop is too short and so plays high. A loop of 100 points at 40000 Hz
  // is exactly 50 words at a rate of 20000; held as 49 words it gives 1200 * log2(50 / 49), about
  // 35 cents.
  return 1200 * std::log2(static_cast<double>(source.loopLength) * rate / (static_cast<double>(own.loopLength) * source.sampleRate));
}

// The words of a sound's range of a file the SP-12 takes resampled as a
// whole: those whose points lie within the range's own, as the source plays
// them. The rescaled start, cut down, put the first word among the points
// before the range (a quiet zone entered after loud points began with a
// loud word). A range no word lies within keeps its rescaled words, held
// to two thirds of what its length comes to where the file has the words.
struct Sp12RangeWords {
  // first counts from the file's first word, without the lead words stored before it; the caller
  // adds the lead and the sample's address.
  std::int32_t first = 0, count = 0;
};
Sp12RangeWords Sp12OwnRangeWords(const SampleInfo& range, const SampleInfo& scaled, std::int32_t rate,
                                 std::int64_t fileWords) {
  const OwnRangePoints own = RangeOwnPoints(range.start, range.length, range.sampleRate, rate, fileWords);
  if (own.count < 1) {
    // The room left in the file caps only the two-thirds figure, and the rescaled length stays the
    // lower bound. With a rescaled length of 1, a two-thirds count of 2 and one word left in the
    // file, the result is 1.
    const std::int64_t kept = std::min<std::int64_t>(PointsKeepingTwoThirds(range.length, range.sampleRate, rate), fileWords - scaled.start);
    return {scaled.start, static_cast<std::int32_t>(std::max<std::int64_t>(scaled.length, kept))};
  }
  return {own.first, own.count};
}

std::string Sp12RecordName(CallContext& ctx, const std::string& name) {
  return StripCharacter(ctx, MakeSamplerSafeName(ctx, FitTextToWidth(ctx, name, 30, 0, 0), kSamplerSp12), ' ', 1);
}

// Falls back to a fixed word so that an error text still names the file kind when the lookup
// fails.
std::string Sp12WavFamilyName(CallContext& ctx) {
  std::string name;
  if (!GetSamplerTypeName(ctx, kSamplerWav, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                          nullptr, &name, nullptr).ok() || name.empty())
    return "WAV";
  return name;
}

} // namespace

// Tests the length of the whole region at the SP-12 rate, not that of its loop: a region shorter
// than the shortest loop has no room for one. Four points at 40000 Hz come to two words at 20000,
// so such a region plays once.
bool Sp12PlaysLoopOnce(CallContext& ctx, const SampleInfo& region, std::int32_t rate) {
  if (region.loopOn != 1) return false;
  SampleInfo scaled;
  RescaleSampleInfo(ctx, rate, region, &scaled);
  return scaled.length < kSp12ShortestLoop;
}

std::string GetSp12FamilyName(CallContext& ctx, int caseMode) {
  std::string name;
  if (!GetSamplerTypeName(ctx, kSamplerSp12,
                          {.wording = {.form = kLongName, .caseMode = caseMode, .keepPunctuation = kKeepPunctuation}},
                          nullptr, &name, nullptr).ok() ||
      name.empty())
    return "SP-12";
  return name;
}

// Kind 0 describes the whole stored sample, kind 1 the part of it one sound plays. Both calls for
// a sample must get the same place, since a sound's positions are derived from that address and
// from the whole sample's padding. On an error, out may already be partly filled.
ResultRecord BuildSp12SampleRecord(CallContext& ctx, const InternalBank& bank, int kind, int sourceIsSp12,
                                   const SampleInfo& info, const Sp12SamplePlace& place,
                                   const std::string* soundName, BankSample* out) {
  const std::int32_t rate = place.rate, address = place.address;
  BankSample& s = *out;
  ResultRecord r = InitSampleRecord(ctx, place.number, &s);
  if (!r.ok()) return r;
  SampleInfo scaled;
  RescaleSampleInfo(ctx, rate, info, &scaled);
  s.name = kind == 1 && soundName != nullptr ? *soundName : Sp12RecordName(ctx, info.name);
  GroupNumber(s) = info.sourceNumber;
  s.rate = rate;
  Rom(s) = 0;
  s.sourceText = place.wavPath;
  // Found by info.number, so a sound's region must carry the number of the sample it was cut from.
  // Without a match a kind 1 record fails, while kind 0 goes on with info itself.
  const InternalSample* whole = FindSample(ctx, bank, info.number);
  if (kind == 1) {
    OwnRegion(s) = 1;
    LoopOn(s) = info.loopOn == 1 ? 1 : 0;
    if (whole == nullptr)
      return MakeResult(1858, 'F',
                        Format("Inconsistency error. Raw sample not found in memory. Reasoncode is %d. QORV can not "
                               "continue.",
                               info.number));
    Partial(s) = info.start != whole->start || info.length != whole->length ? 1 : 0;
  }
  // The padding is worked out for the whole sample even when info is only a region; otherwise the
  // sound's lead would differ from that of the stored sample it points into.
  Sp12FootprintPadding padding;
  (void)GetSp12SampleFootprint(ctx, whole != nullptr ? *whole : info, bank, rate, 1, &padding);
  const int lead = padding.lead, tail = padding.tail;
  s.leadPoints = lead;
  s.tailPoints = tail;
  // A sound begins five words before its first own word. With a lead of 3 and a region at the
  // file's start, that would be two words before the sample's own address.
  if (kind == 1 && lead < 5) {
    const std::string family = GetSp12FamilyName(ctx, 1);
    return MakeResult(1871, 'E',
                      Format("There is a problem with the %s sample offsets. Sample %d %s can not be converted. "
                             "Reasoncode is %d.",
                             family.c_str(), GroupNumber(s), s.name.c_str(), lead));
  }
  // The sample's WAV file holds its frames from the file's first on, so that
  // the sounds' regions keep their places in it (as the memory fit counts).
  const auto fromFileStart = [&](const SampleInfo& of) {
    std::int64_t words = 0;
    (void)FitSampleToSp12Rate(ctx, of, 1, rate, 0, nullptr, &words);
    return static_cast<std::int32_t>(words);
  };
  Sp12RangeWords own{scaled.start, scaled.length};
  if (kind == 0) {
    // The stored sample is lead, file words and tail in one run: at address 1000, with a lead of
    // 8, 500 file words and a tail of 4, it is 512 words long.
    s.start = address;
    Length(s) = fromFileStart(info) + lead + tail;
  } else {
    // The region fields span the whole stored sample, while start and length mark the sound within
    // it. At address 1000 with a lead of 8, own words from 100 on and a count of 50, the sound
    // starts at 1103 and has 55 words, ending at 1158.
    RegionStart(s) = address;
    own = Sp12OwnRangeWords(info, scaled, rate, fromFileStart(*whole));
    s.start = address + own.first + lead - 5;
    Length(s) = own.count + 5;
    RegionLength(s) = fromFileStart(*whole) + lead + tail;
  }
  // This has to come before the loop is placed, because the code below takes for granted that the
  // shortest loop has room in the sound.
  if (kind == 1 && LoopOn(s) == 1 && Sp12PlaysLoopOnce(ctx, info, rate)) LoopOn(s) = 0;
  // A source loop of fewer than two points holds no pass to repeat: the
  // source plays its points once, where three words looped would buzz.
  if (kind == 1 && LoopOn(s) == 1 && sourceIsSp12 != 1 && info.loopLength < 2) LoopOn(s) = 0;
  if (kind == 1 && LoopOn(s) == 1) {
    // Loop positions count from the region's start, lead included, whereas s.start is an absolute
    // word address. Hence the subtractions of RegionStart below.
    std::int32_t loopStart = scaled.start + scaled.loopStart + lead;
    std::int32_t loopLength = scaled.loopLength;
    if (sourceIsSp12 == 1) {
      // Start and length move by the same amount in opposite directions, so the loop's end stays
      // where it was.
      loopStart -= info.sp12LoopOffset;
      loopLength += info.sp12LoopOffset;
    }
    // The loop lies within the sound, at least three words long, even when
    // the source's loop starts past the sound's end.
    const std::int32_t end = s.start + Length(s) - RegionStart(s);
    // A converted loop starts at the sound's own words, not among the five
    // before them (an SP-12 source's loop may lie there).
    std::int32_t earliest = sourceIsSp12 == 1 ? s.start - RegionStart(s) : own.first + lead;
    // A range starting between two words has its first own word after the
    // one its rescaled loop starts at, and may hold a word fewer than the
    // loop: cut to fit, it would play higher. The sound takes that word in.
    if (sourceIsSp12 != 1 && own.first > 0 && loopStart < earliest && loopLength > end - earliest) {
      // The three limits are the words missing before the sound, the words the loop lacks, and the
      // words the file has there. With earliest 108, end 157 and a loop of 50 words from 107, one
      // word is taken: the sound starts a word sooner and the loop fits from 107 to 157. The end
      // does not move, as start and length change together.
      const std::int32_t taken = std::min({earliest - loopStart, loopLength - (end - earliest), own.first});
      s.start -= taken;
      Length(s) += taken;
      earliest -= taken;
    }
    // The latest start leaves room for the shortest loop, and in a very short sound the earliest
    // start gives way to that too. With end 157 and earliest 108, a loop start of 400 becomes 154,
    // and the loop is then cut to three words.
    loopStart = std::max(std::min(loopStart, end - kSp12ShortestLoop), std::min(earliest, end - kSp12ShortestLoop));
    loopStart = std::max(loopStart, s.start - RegionStart(s));
    loopLength = std::min(std::max(loopLength, kSp12ShortestLoop), end - loopStart);
    s.loopStart = loopStart;
    s.loopLength = loopLength;
    // Set when the loop ends before the sound does, so that words of the sound follow the loop.
    LoopMismatch(s) = RegionStart(s) + loopStart + loopLength != s.start + Length(s) ? 1 : 0;
  } else {
    // Kind 0 records always take this branch: loop points are kept in the sounds' records, not in
    // the stored sample's.
    s.loopStart = 0;
    s.loopLength = 2;
  }
  return r;
}

// On entry a sound's sample slot holds an internal sample number, or an id below -1 for a factory
// sample, and a converted sound's sample.number holds its voice number. Both are overwritten with
// record numbers on the way, so a second run over the same sounds would look up the wrong items.
// After a failure some sounds may already be renumbered.
ResultRecord BuildSp12SampleList(CallContext& ctx, const InternalBank& bank, const LocationList& tempWavs,
                                 int sourceIsSp12, int model, std::int32_t rate, std::vector<BankVoice>& sounds,
                                 Sp12SampleRecords& records) {
  std::vector<BankSample> list;
  std::array<std::int32_t, 2> used{0, 0};
  std::int32_t convertedCount = 0;
  records.loopsOffPitch = 0;
  // Each return goes through here, so after a failure the caller still gets the records, counts
  // and word totals reached so far. It moves the list out and must be the last step.
  const auto finish = [&](ResultRecord r) {
    records.total = static_cast<std::int32_t>(list.size());
    records.samples = std::move(list);
    records.converted = convertedCount;
    records.wordsUsed = used;
    return r;
  };
  const std::string family = GetSp12FamilyName(ctx, 1);

  // The distinct converted samples in the order of the sounds, with the
  // sounds that use each ('d' while listing).
  std::vector<std::int32_t> numbers;
  std::vector<std::vector<std::size_t>> users;
  // numbers and users run in parallel: sounds using samples 7, 4 and 7 give numbers 7, 4 and users
  // {0, 2}, {1}. A sample shared by several sounds is thus stored once. A sound numbered -1 is
  // passed over here and in the factory loop below.
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    BankVoice& v = sounds[i];
    const std::int32_t n = v.params[kSp12SlotSampleNumber];
    if (v.status != kStatusValid || Rom(v.sample) == 1 || n < 0) continue;
    const auto at = std::find(numbers.begin(), numbers.end(), n);
    if (at == numbers.end()) {
      numbers.push_back(n);
      users.push_back({i});
    } else {
      users[static_cast<std::size_t>(at - numbers.begin())].push_back(i);
    }
    v.status = kSoundBeingAssigned;
  }
  for (BankVoice& v : sounds)
    if (v.status == kSoundBeingAssigned) v.status = kStatusValid;

  std::vector<std::int32_t> accepted, segments;
  std::int32_t acceptedCount = 0;
  const std::vector<std::int32_t> weights(numbers.size(), 1);
  ResultRecord r = FitSamplesIntoSp12Memory(ctx, model, 1, bank, numbers, weights, static_cast<int>(numbers.size()),
                                            &accepted, &segments, &acceptedCount);
  if (!r.ok()) return finish(r);
  // No sample is dropped to make the rest fit: one that found no place fails the whole list.
  if (acceptedCount < static_cast<std::int32_t>(numbers.size()))
    return finish(MakeResult(1855, 'F',
                             Format("Inconsistency error. Total available memory size for samples is insufficient. "
                                    "Reasoncode is %d-%d. QORV can not continue.",
                                    static_cast<int>(numbers.size()), acceptedCount)));

  // The next free word of each segment, as an absolute address; base is subtracted later to get
  // the words used in each.
  std::array<std::int32_t, 2> address{0, kSp12SecondSegmentWord};
  const std::array<std::int32_t, 2> base{0, kSp12SecondSegmentWord};
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const std::int32_t n = numbers[k];
    const LocationRecord* wav = nullptr;
    // A temporary WAV file belongs to the sample whose internal number is in its slot; the first
    // match counts.
    for (const LocationRecord& l : tempWavs)
      if (l.slot == n) {
        wav = &l;
        break;
      }
    if (wav == nullptr)
      return finish(MakeResult(1856, 'F',
                               Format("Inconsistency error. Generated %s file name for sample not found. Reasoncode "
                                      "is %d. QORV can not continue.",
                                      Sp12WavFamilyName(ctx).c_str(), n)));
    const InternalSample* sample = FindSample(ctx, bank, n);
    if (sample == nullptr)
      return finish(MakeResult(1857, 'F',
                               Format("Inconsistency error. %s sample not found in internal memory. Reasoncode is %d. "
                                      "QORV can not continue.",
                                      family.c_str(), n)));
    // Looked up by number, so the order in which the fit returns the samples does not matter.
    std::size_t segment = 0;
    for (std::int32_t a = 0; a < acceptedCount; ++a)
      if (accepted[static_cast<std::size_t>(a)] == n) segment = segments[static_cast<std::size_t>(a)] == 1 ? 1 : 0;
    const std::int32_t recordNumber = static_cast<std::int32_t>(list.size());
    BankSample record;
    const Sp12SamplePlace place{
        .number = recordNumber, .rate = rate, .address = address[segment], .wavPath = wav->fullPath};
    r = BuildSp12SampleRecord(ctx, bank, 0, sourceIsSp12, *sample, place, nullptr, &record);
    if (!r.ok()) return finish(r);
    for (const std::size_t i : users[k]) {
      BankVoice& sound = sounds[i];
      // Still the voice number here; it is lost once sound.sample is replaced below.
      const std::int32_t voiceNumber = sound.sample.number;
      const InternalVoice* voice = FindVoice(ctx, bank, voiceNumber, -1, -1);
      if (voice == nullptr)
        return finish(MakeResult(1859, 'F',
                                 Format("Inconsistency error. Voice not found in internal bank memory. Reasoncode is "
                                        "%d. QORV can not continue.",
                                        voiceNumber)));
      // A voice with its own range plays that, otherwise the whole sample. The sample's number is
      // put in either way, as the record builder finds the whole sample by it.
      SampleInfo region = HasOwnSample(*voice) ? voice->ownSample : *sample;
      region.number = sample->number;
      region.sourceNumber = sample->sourceNumber;
      BankSample own;
      r = BuildSp12SampleRecord(ctx, bank, 1, sourceIsSp12, region, place, &sound.name, &own);
      if (!r.ok()) return finish(r);
      // A loop the words move off its pitch plays the sound off it, by its
      // own cents and those of the sound's tuning together.
      const double loopOff = Sp12LoopCentsOff(region, own, rate, sourceIsSp12);
      // A loop that is off by the limit on its own is flagged even where the sound's tuning would
      // cancel it. A loop that is exactly on pitch leaves the flag as it came.
      if (loopOff != 0 && (std::abs(loopOff) >= kSp12PitchOffCents ||
                           std::abs(loopOff + sound.params[kSp12SlotTuningCentsOff]) >= kSp12PitchOffCents)) {
        sound.params[kSp12SlotPitchOff] = 1;
        ++records.loopsOffPitch;
      }
      sound.sample = own;
      sound.params[kSp12SlotSampleNumber] = recordNumber;
    }
    // The next sample of this segment follows directly after this one's tail: a record of 512
    // words at 1000 puts it at 1512.
    address[segment] = record.start + Length(record);
    used[segment] = address[segment] - base[segment];
    list.push_back(std::move(record));
    ++convertedCount;
  }

  // The factory samples, each once, after the converted ones.
  std::vector<std::int32_t> ids;
  // Converted sounds are skipped here, as their new records have Rom 0 and their slots now hold
  // numbers from 0 up.
  for (BankVoice& v : sounds) {
    const std::int32_t id = v.params[kSp12SlotSampleNumber];
    if (Rom(v.sample) != 1 || id >= -1) continue;
    auto at = std::find(ids.begin(), ids.end(), id);
    std::int32_t recordNumber = 0;
    if (at == ids.end()) {
      BankSample factory;
      r = MakeSp12FactorySample(ctx, id, 0, 0, &factory);
      if (!r.ok()) return finish(r);
      recordNumber = static_cast<std::int32_t>(list.size());
      factory.number = recordNumber;
      list.push_back(std::move(factory));
      ids.push_back(id);
    } else {
      // Factory records follow the converted ones in the order of ids, so the position can be
      // worked out: after three converted samples, the second id is record 4.
      recordNumber = convertedCount + static_cast<std::int32_t>(at - ids.begin());
    }
    v.params[kSp12SlotSampleNumber] = recordNumber;
    v.sample.number = recordNumber;
  }
  return finish(InitResultRecord());
}

// Gives each sound a voice group of its own on a single key, in the order of the list. The sounds
// are copied, so their sample numbers must be final by now.
ResultRecord BuildSp12PresetRecord(CallContext& ctx, const InternalPreset& preset, std::int32_t number,
                                   const std::vector<BankVoice>& sounds, std::int32_t defaultDecay,
                                   BankPreset* out) {
  BankPreset p;
  ResetPresetRecord(ctx, number, &p);
  AltNumber(p) = preset.sourceNumber;
  p.name = Sp12RecordName(ctx, preset.name);
  // A decay outside 0 to 31 is replaced by 31, not moved to the nearer end: -1 becomes 31 as well
  // as 40.
  p.params[kSp12SlotPresetDecay] = defaultDecay < 0 || defaultDecay > 31 ? 31 : defaultDecay;
  p.keyMap.fill(kNoKeyArea);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const int n = static_cast<int>(i);
    BankVoiceGroup g;
    ResultRecord r = InitVoiceGroup(ctx, n, n, &g);
    if (!r.ok()) return r;
    // Sound 0 lies on key 15 and sound 31 on key 46. The key map is bounds-checked because the
    // number of sounds is tested only after this loop.
    g.values[0] = g.values[1] = n + 15;
    g.values[5] = sounds[i].number;
    if (n + 15 < kKeyCount) p.keyMap[static_cast<std::size_t>(n + 15)] = n;
    p.voiceGroups.push_back(g);
  }
  const std::int32_t groups = static_cast<std::int32_t>(p.voiceGroups.size());
  p.params[kSp12SlotStepCount] = p.params[kSp12SlotSegmentCount] = p.params[kSp12SlotMixCount] = groups;
  if (sounds.size() != kSp12SoundCount) {
    // The caller gets a reset record here, not the half-built one; a failed voice group above
    // leaves out untouched.
    ResetPresetRecord(ctx, number, out);
    return MakeResult(1861, 'F',
                      Format("Inconsistency error. Insufficient number of %s sounds in internal memory. Reasoncode "
                             "is %d. QORV can not continue.",
                             GetSp12FamilyName(ctx, 1).c_str(), static_cast<int>(sounds.size())));
  }
  p.voices = sounds;
  *out = std::move(p);
  return InitResultRecord();
}

// Needs the finished sample list's word totals and counts in the request, and the sounds in their
// final order, as names and categories are passed on by position.
ResultRecord BuildSp12BankHeader(CallContext& ctx, const std::vector<BankVoice>& sounds,
                                 const Sp12BankHeaderRequest& request, BankRecord* bank) {
  BankRecord& b = *bank;
  InitBankRecord(ctx, &b);
  AddressTable3(b).fill(-1);
  b.bankNumber = request.bankIndex;
  b.name = request.targetName;
  MakeNumberedTargetName(ctx, 0, kSamplerWav, kSamplerSp12, &request.targetName, &b.presetName);
  b.diskNumber = 99;
  b.samplerCode = kSp12BankSamplerCode;
  b.status = kStatusValid;
  AddressTable3(b)[0] = request.wordsUsed[0];
  AddressTable3(b)[1] = request.wordsUsed[1];
  for (std::size_t j = 2; j <= 5; ++j) AddressTable3(b)[j] = 0;
  // Each segment is rounded up to full pages of 512 words by itself, and a page takes 768 bytes,
  // 12 bits a word. With 513 words in both segments that is four pages, where their sum of 1026
  // would need only three. Negative counts are taken as 0.
  const auto pages = [](std::int32_t words) { return (std::max(words, 0) + 511) / 512; };
  b.memorySize = (pages(request.wordsUsed[0]) + pages(request.wordsUsed[1])) * 768;
  TotalWords(b) = request.wordsUsed[0] + request.wordsUsed[1];

  std::vector<std::string> names, categories;
  for (const BankVoice& v : sounds) {
    // Names the user did not give go in as empty strings, which keeps names and categories the
    // same length.
    names.push_back(v.params[kSp12SlotUserNamed] == 1 ? v.name : std::string());
    categories.push_back(v.category);
  }
  std::vector<std::uint8_t> section;
  // Built here for its length, which the file size below includes; the bytes themselves are not
  // kept.
  ResultRecord r = BuildSp12NameSection(ctx, 1, names, &categories, &section);
  if (!r.ok()) return r;
  FileSize(b) = b.memorySize + 1536 + static_cast<std::int32_t>(section.size());

  b.requiredDisks = 1;
  b.sequenceDataSize = 0;
  RamSampleCount(b) = request.convertedSamples;
  b.codedSampleCount = request.convertedSamples;
  b.familyValue = request.selectedSound;
  b.locationCount = 1;
  RomSampleCount(b) = request.totalSamples - request.convertedSamples;
  SoundsWithSample(b) = request.soundsWithSample;
  RamSoundCount(b) = request.convertedSounds;
  b.sampleCount = request.totalSamples;

  // With a first number of 10, bank index 1 gets 10 and index 2 gets 11; -1 means the bank index
  // is used as it is.
  const std::int32_t fileNumber =
      request.firstNumber == -1 ? request.bankIndex : request.firstNumber - 1 + request.bankIndex;
  // Without the number, several banks made from one base name would get the same file name.
  const std::string fileName =
      request.validPresets > 1 || request.alwaysNumber == 1
          ? Format("%s_%d.%s", request.baseName.c_str(), fileNumber, request.extension.c_str())
          : Format("%s.%s", request.baseName.c_str(), request.extension.c_str());
  LocationRecord location;
  InitLocationForImageType(ctx, kImageTypeSp12SoundBank, &location);
  location.imageType = kImageTypeSp12SoundBank;
  location.device = GetDefaultDeviceRecord(kImageTypeSp12SoundBank);
  // The file's size as the location's 64-bit size.
  location.sizeHigh = 0;
  // Held at 0 before the cast, since a negative size would turn into a huge unsigned one.
  location.sizeLow = static_cast<std::uint32_t>(std::max(FileSize(b), 0));
  location.slot = request.bankIndex;
  location.status = kStatusValid;
  location.name = fileName;
  // Folder and name are joined without a separator, so the folder has to end with one.
  location.fullPath = Format("%s%s", request.folder.c_str(), fileName.c_str());
  b.locations = {location};
  return InitResultRecord();
}

} // namespace qorv
