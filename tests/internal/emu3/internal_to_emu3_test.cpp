/*
 * Covers the way from the internal bank to banks of the Emulator III family. The fixture describes
 * one small bank twice, as internal records and as a cluster naming the same samples and presets,
 * and writes WAV files whose frames can be told apart. Tests either call one translator for a
 * sample, voice or preset and inspect the result, or run the whole path: translate, generate the
 * file, read it back and compare. Translation and generation must work with the same WAV list,
 * because the ids in it tie a file to its sample. Further tests cover stereo handling, the sharing
 * of progress and the naming of files and banks.
 */
#include "catalogue/image_types.h"
#include "internal/emu3/internal_to_emu3.h"
#include "internal/emu3/emu3_translation.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/item_lookup.h"
#include "process/copy_function_requests.h"
#include "process/target_affiliation.h"
#include "process/target_conversion.h"
#include "records/bank_record.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/emu3/emu3_sample_info.h"
#include "samplers/emu3/emu3_value_converters.h"
#include "settings/preferences.h"
#include "wav/rate_fitting.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// The two slots differ in key, channel range and submix, so a test can tell which slot a voice
// took its settings from. Only the primary key depends on the voicegroup: number 1 gives 21, while
// the secondary key is 50 in each.
InternalVoicegroup Group(std::int32_t number, std::int32_t pri, std::int32_t sec, std::int32_t type = 0) {
  InternalVoicegroup g;
  g.number = number;
  g.priVoice = pri;
  g.secVoice = sec;
  g.crossfadeType = type;
  g.priSlot = {0, 20 + number, 1, 4, 1};
  g.secSlot = {1, 50, 2, 8, 0};
  g.priSubmix = 2;
  g.secSubmix = 1;
  return g;
}

// AddSample and AddPreset add to the internal bank and to the cluster alike, so entry i of one
// stays entry i of the other. Build uses them to make the standard bank. They append, so a test
// that builds more than once must first empty both the bank and the cluster.
class InternalToEmu3Test : public WavTest {
protected:
  // The target files: OUT.E3B in Images, numbered from `first`.
  TargetNamingRecord Target(std::int32_t first, int always) {
    return {.baseName = "OUT",
            .folder = Win("Images\\"),
            .extension = "E3B",
            .firstNumber = first,
            .alwaysNumber = always,
            .targetImageType = kImageTypeEmuIIIBank};
  }
  void AddSample(std::int32_t number, int channels, std::int32_t frames, std::int32_t rate, const std::string& name) {
    InternalSample s;
    s.number = number;
    s.name = name;
    s.channels = channels;
    s.length = frames;
    s.loopStart = 100;
    s.loopLength = 300;
    s.sampleRate = rate;
    s.loopOn = 1;
    s.releaseLoopOn = 0;
    s.status = kItemValid;
    // The value depends on frame, channel and sample number: frame 10 of sample 12 is 62 on the
    // left and -638 on the right. Swapped channels or a shift by one frame therefore show up.
    // Values beyond 16 bits wrap.
    std::vector<std::int16_t> pcm;
    for (std::int32_t f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<std::int16_t>(5 * f - 700 * c + number));
    const std::string file = "C" + std::to_string(number) + ".WAV";
    PutPcm(file, channels, static_cast<std::uint32_t>(rate), pcm);
    s.wavPath = Path(file);
    pcm_[number] = pcm;
    bank.samples.push_back(s);
    ClusterSample cs;
    cs.number = number;
    cs.channels = channels;
    cs.rate = rate;
    cs.length = frames;
    cs.member = 1;
    cluster.samples.push_back(cs);
  }
  void AddVoice(std::int32_t number, std::int32_t sample, int shift) {
    InternalVoice v;
    v.number = number;
    v.parameters[kVoiceSampleNumber] = sample;
    // Moving the first 44 parameters by 3 for each shift step gives the voices of Build distinct
    // settings, so a comparison can tell one voice from another.
    for (int i = 0; i < 44; ++i) v.parameters[static_cast<std::size_t>(i)] += 3 * shift;
    v.parameters[26] = shift % 2 == 0 ? 20 : -40;
    v.parameters[55] = -1;
    v.parameters[56] = -1;
    v.parameters[57] = -1;
    bank.voices.push_back(v);
  }
  void AddPreset(std::int32_t number, const std::string& name, std::vector<InternalVoicegroup> groups,
                 const std::vector<std::pair<int, int>>& keys) {
    PresetNode node;
    InternalPreset p;
    p.number = number;
    p.sourceNumber = 40 + number;
    p.name = name;
    p.voicegroups = std::move(groups);
    for (auto [key, group] : keys) p.keyMap[static_cast<std::size_t>(key)] = group;
    node.preset = p;
    bank.presets.push_back(node);
    ClusterPreset cp;
    cp.number = number;
    cp.member = 1;
    cluster.presets.push_back(cp);
  }
  static std::vector<std::pair<int, int>> Keys(int first, int last, int group) {
    std::vector<std::pair<int, int>> k;
    for (int i = first; i <= last; ++i) k.push_back({i, group});
    return k;
  }
  // The bank of the tests: samples 7, 12 (stereo) and 30; presets 5 and 9.
  void Build() {
    AddSample(7, 1, 1000, 44100, "PIANO LOW");
    AddSample(12, 2, 800, 22050, "STRINGS\xE9");
    AddSample(30, 1, 600, 31250, "A VERY LONG SAMPLE NAME");
    AddVoice(3, 7, 0);
    AddVoice(4, 12, 1);
    AddVoice(6, 30, 2);
    AddVoice(9, 7, 3);
    std::vector<std::pair<int, int>> keys = Keys(0, 40, 0);
    for (auto k : Keys(41, 87, 1)) keys.push_back(k);
    // Voicegroup 2 is on no key: neither it nor voice 9 is written.
    AddPreset(5, "GRAND PIANO AND STRINGS", {Group(0, 3, 4, 3), Group(1, 6, -1), Group(2, 9, -1)}, keys);
    AddPreset(9, "PAD", {Group(0, 4, -1)}, Keys(10, 70, 0));
    cluster.number = 1;
  }
  // The cluster's WAV files, numbered as the cluster preparation numbers them.
  WavRecordList ClusterWavs() {
    WavRecordList list;
    const std::int32_t base = GetClusterNumberBase(ctx, {cluster});
    for (std::size_t i = 0; i < cluster.samples.size(); ++i) {
      WavFileRecord w = Read("C" + std::to_string(cluster.samples[i].number) + ".WAV");
      // The id has to be the base times the cluster number plus the position in the cluster;
      // ClusterWavLookup carries the same three numbers to find the file again.
      w.id = base * cluster.number + static_cast<std::int32_t>(i);
      list.push_back(w);
    }
    return list;
  }

  // owned must be declared before bank: members are initialised in order of declaration, and the
  // reference binds to what owned holds. Tests assign whole new banks through the reference, which
  // replaces the contents and leaves the binding as it is.
  std::unique_ptr<InternalBank> owned = NewInternalBank(ctx);
  InternalBank& bank = *owned;
  BankCluster cluster;
  // The frames written to each WAV file, by sample number and interleaved by channel, for
  // comparison with the words in a written bank.
  std::map<int, std::vector<std::int16_t>> pcm_;
};

class InternalToEmu3RoundTrip : public InternalToEmu3Test, public ::testing::WithParamInterface<int> {};

// First the assembled bank is checked, then the file generated from it is loaded and compared with
// it field by field, and last the raw sample words are compared with the WAV frames. The fields
// are compared with the assembled bank, not the internal one, because its values have already been
// fitted to the sampler.
TEST_P(InternalToEmu3RoundTrip, TranslatedBanksAreWrittenAndReadBackEqual) {
  const int model = GetParam();
  Build();
  const WavRecordList wavs = ClusterWavs();
  std::vector<EiiiBank> banks;
  int tuning = 1;
  const ResultRecord r = AssembleEiiiBanks(ctx, {cluster}, bank, &wavs, Target(-1, 0), &banks, model, 0, &tuning);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(banks.size(), 1u);
  const EiiiBank& b = banks[0];
  EXPECT_EQ(b.header->locations.front().fullPath, Win("Images\\OUT.E3B"));
  SamplerTypeInfo info;
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, GetEiiiTargetSamplerType(ctx, model), model, &info).ok());
  EXPECT_EQ(b.header->sequenceAddress[50], info.MaxSamplePoints) << "the header carries the model's sample memory";
  // Samples 7, 12, 30 are 1, 2, 3; presets 5, 9 are 0, 1; voices follow.
  ASSERT_EQ(b.samples.size(), 3u);
  EXPECT_EQ(b.samples[1].number, 2);
  EXPECT_EQ(b.samples[1].name, "STRINGS         ") << "a character above 127 becomes a space";
  EXPECT_EQ(b.samples[2].name, "A VERY LONG SAMP");
  ASSERT_EQ(b.presets.size(), 2u);
  EXPECT_EQ(b.presets[0].number, 0);
  EXPECT_EQ(b.presets[1].number, 1);
  EXPECT_EQ(b.presets[0].name, "GRAND PIANO AND ");
  EXPECT_EQ(b.presets[0].voicegroupCount, 2);
  EXPECT_EQ(b.presets[0].voiceCount, 3) << "voice 9 of the unused voicegroup is left out";
  EXPECT_EQ(b.presets[1].voices[0].sampleNumber, 2);
  // Each channel stores its points plus three guard words, at two bytes a word. The mono sample of
  // 1000 points gives 2 + 92 + 2 x 1003 = 2100, and the stereo one of 800 takes 4 + 92 + 4 x 803 =
  // 3308 bytes up to the next offset.
  EXPECT_EQ(b.layout->samples[1].offset, 2 + 92 + 2 * 1003);
  EXPECT_EQ(b.layout->samples[2].offset - b.layout->samples[1].offset, 4 + 92 + 4 * 803);
  // Of the models run here only 31 gives 3. Group set a primary submix of 2, which has to be
  // dropped for it.
  if (model / 10 == 3) {
    EXPECT_EQ(b.presets[0].voices[0].submix, 0) << "the Emulator III has no submix";
  }

  ASSERT_TRUE(GenerateEiiiBanks(ctx, banks, wavs, {}).ok());
  BankHeader header;
  EiiiBankLayout layout;
  LocationRecord l = b.header->locations.front();
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
  EiiiBank read = NewEiiiBank(ctx);
  ASSERT_TRUE(LoadEiiiBank(ctx, l, header, &read, layout, nullptr).ok());
  ASSERT_EQ(read.samples.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read.samples[i].status, kEiiiSampleValid);
    EXPECT_EQ(read.samples[i].start, b.samples[i].start);
    EXPECT_EQ(read.samples[i].end, b.samples[i].end);
    EXPECT_EQ(read.samples[i].loopStart, b.samples[i].loopStart);
    EXPECT_EQ(read.samples[i].loopEnd, b.samples[i].loopEnd);
    EXPECT_EQ(read.samples[i].sampleRate, b.samples[i].sampleRate);
  }
  ASSERT_EQ(read.presets.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    const EiiiPreset& a = b.presets[p];
    const EiiiPreset& x = read.presets[p];
    EXPECT_EQ(x.status, kEiiiValid) << p;
    EXPECT_EQ(x.keyMap, a.keyMap);
    EXPECT_EQ(x.portamento, a.portamento);
    EXPECT_EQ(x.realtimeTarget, a.realtimeTarget);
    EXPECT_EQ(x.pitchWheelRange, a.pitchWheelRange);
    ASSERT_EQ(x.voices.size(), a.voices.size());
    for (std::size_t v = 0; v < a.voices.size(); ++v) {
      EXPECT_EQ(x.voices[v].status, kEiiiValid);
      EXPECT_EQ(x.voices[v].vcaEnvelope, a.voices[v].vcaEnvelope);
      EXPECT_EQ(x.voices[v].vcfCutoff, a.voices[v].vcfCutoff);
      EXPECT_EQ(x.voices[v].voiceTuning, a.voices[v].voiceTuning);
      EXPECT_EQ(x.voices[v].velocityAmount, a.voices[v].velocityAmount);
      EXPECT_EQ(x.voices[v].sampleNumber, a.voices[v].sampleNumber);
      EXPECT_EQ(x.voices[v].outputFirst, a.voices[v].outputFirst);
      EXPECT_EQ(x.voices[v].originalKey, a.voices[v].originalKey);
    }
  }
  // The stereo sample's channels hold the WAV's left and right frames.
  const std::string file = drive_->ReadHostFile("QORV/Images/OUT.E3B");
  const Bytes bytes(file.begin(), file.end());
  const EiiiSample& s = b.samples[1];
  const std::size_t at = 76 + static_cast<std::size_t>(b.layout->sampleAreaStart + b.layout->samples[1].offset);
  // The words are stored low byte first, whatever the byte order of the machine that runs the
  // test.
  auto word = [&](std::size_t off) { return static_cast<std::int16_t>(bytes[off] | (bytes[off + 1] << 8)); };
  // start points at the first guard word, so two words (4 bytes) are skipped to reach frame 0.
  // Left and right are separate runs, from start[0] and start[1], while the WAV interleaves them:
  // frame f is at 2f and 2f + 1. The step of 53 checks 16 frames spread over the 800.
  for (std::size_t f = 0; f < 800; f += 53) {
    EXPECT_EQ(word(at + static_cast<std::size_t>(s.start[0]) + 4 + 2 * f), pcm_[12][2 * f]);
    EXPECT_EQ(word(at + static_cast<std::size_t>(s.start[1]) + 4 + 2 * f), pcm_[12][2 * f + 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Models, InternalToEmu3RoundTrip, ::testing::Values(31, 43, 103));

// Found through an index of the bank, a preset and its voices translate as
// when the bank's lists are walked: the last valid preset of the number, its
// valid voices of every number in bank order, and a key range's tuning held
// by the first voice of the number, whatever its state.
TEST_F(InternalToEmu3Test, APresetTranslatedThroughTheBankIndexEqualsOneTranslatedByWalkingTheLists) {
  const auto far = [](InternalVoice& v, std::int32_t cents) { v.parameters[kVoiceFineTuning] = cents; };
  struct Variation {
    const char* what;
    std::function<void(InternalBank&)> change;
  };
  const std::vector<Variation> variations{
      {"as built", [](InternalBank&) {}},
      {"a voice tuned beyond the family", [&](InternalBank& b) { far(b.voices[0], 4000); }},
      {"a second valid voice of a number", [&](InternalBank& b) {
         // The twin differs in one parameter, so a result that holds the same voice twice does not
         // equal one that holds both.
         InternalVoice twin = b.voices[1];
         twin.parameters[10] += 7;
         b.voices.push_back(twin);
       }},
      {"an invalid first voice of a number, tuned beyond", [&](InternalBank& b) {
         InternalVoice stale = b.voices[2];
         stale.status = kItemInvalid;
         far(stale, -4000);
         b.voices.insert(b.voices.begin(), stale);
       }},
      {"an invalid later preset of the number", [](InternalBank& b) {
         PresetNode stale = b.presets[0];
         stale.preset->status = kItemInvalid;
         stale.preset->name = "STALE";
         b.presets.push_back(stale);
       }},
      {"a later valid preset of the number", [](InternalBank& b) {
         PresetNode later = b.presets[0];
         later.preset->name = "LATER";
         // The voicegroup taken away is the one on no key, which is not written anyway, so the
         // name is what tells the two presets apart in the result.
         later.preset->voicegroups.pop_back();
         b.presets.push_back(later);
       }},
  };
  for (const Variation& variation : variations)
    for (const int model : {31, 43, 103}) {
      SCOPED_TRACE(std::string(variation.what) + ", model " + std::to_string(model));
      bank.samples.clear();
      bank.voices.clear();
      bank.presets.clear();
      cluster = BankCluster{};
      Build();
      variation.change(bank);
      // The index is made after the change, since it has to reflect the lists as they stand when
      // the presets are translated.
      const ItemsByNumber items(bank);
      for (const ClusterPreset& cp : cluster.presets) {
        EiiiPreset walked = NewEiiiPreset(ctx), indexed = NewEiiiPreset(ctx);
        EiiiPresetTranslation a, b;
        ASSERT_TRUE(TranslatePresetToEiii(ctx, cp, bank, 0, model, &walked, a).ok());
        ASSERT_TRUE(TranslatePresetToEiii(ctx, cp, bank, 0, model, &indexed, b, &items).ok());
        EXPECT_TRUE(indexed == walked) << "preset " << cp.number;
        EXPECT_EQ(b.size, a.size);
        EXPECT_EQ(b.voiceCount, a.voiceCount);
        EXPECT_EQ(b.tuningCompatible, a.tuningCompatible);
      }
    }
}

// A target of the family whose memory variant names no model of it is
// written in the layout of the sampler that was asked for, and reads back.
TEST_F(InternalToEmu3Test, ATargetWithoutAModelOfItsOwnIsWrittenForTheAskedSampler) {
  Build();
  // AddSample leaves the channel flags at their defaults; here they are set to match the channel
  // count, with a mono sample using the left side alone.
  for (InternalSample& s : bank.samples) {
    s.leftInUse = 1;
    s.rightInUse = s.channels == 2 ? 1 : 0;
  }
  ConversionRequest job;
  ConversionSettings& settings = job.settings;
  settings.targetSamplerType = kSamplerEmulatorIII;
  settings.targetImageType = kImageTypeEmuIIIBank;
  // Variant 0 names no model, so the layout has to come from the sampler type asked for. The text
  // at the start of the written file shows which one was taken.
  settings.memoryVariant = 0;
  settings.lowerRate = 22050;
  settings.upperRate = 50000;
  WavRecordList wavs;
  for (const int n : {7, 12, 30}) wavs.push_back(Read("C" + std::to_string(n) + ".WAV"));
  const TargetChoice target = ResolveTargetChoice(ctx, kImageTypeEmuIIIBank, kSamplerEmulatorIII, 0);
  TargetConversionWork w;
  // The work record holds plain pointers to target, job, bank and wavs, so these must outlive both
  // the translation and the writing.
  w.target = &target;
  w.job = &job;
  w.bank = &bank;
  w.wavFiles = &wavs;
  w.naming.baseName = "OUT";
  w.naming.folder = Win("Images\\");
  w.naming.extension = "E3B";
  w.naming.alwaysNumber = 0;
  w.naming.targetImageType = kImageTypeEmuIIIBank;
  ResultRecord r = TranslateToTargetFamily(ctx, w);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(w.eiiiBanks.size(), 1u);
  r = WriteTargetFamilyBanks(ctx, w);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::string file = drive_->ReadHostFile("QORV/Images/OUT.E3B");
  ASSERT_GT(file.size(), 16u);
  EXPECT_EQ(file.substr(0, 14), "EMULATOR THREE");
  LocationRecord l = w.eiiiBanks[0].header->locations.front();
  BankHeader header;
  EiiiBankLayout layout;
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
  EiiiBank read = NewEiiiBank(ctx);
  ASSERT_TRUE(LoadEiiiBank(ctx, l, header, &read, layout, nullptr).ok());
  EXPECT_EQ(read.presets.size(), 2u);
  ASSERT_EQ(read.samples.size(), 3u);
  // The first sample's words are its WAV file's frames.
  const EiiiSample& s = read.samples[0];
  ASSERT_EQ(s.channelPresent[0], 1);
  const std::size_t at = 76 + static_cast<std::size_t>(layout.sampleAreaStart + layout.samples[0].offset);
  // The bound check lets a short file fail the comparison instead of reading past its end. The
  // casts to unsigned char keep a byte of 128 or more from being sign-extended and filling the
  // upper half of the word.
  auto word = [&](std::size_t off) {
    return off + 1 < file.size() ? static_cast<std::int16_t>(static_cast<unsigned char>(file[off]) |
                                                             static_cast<unsigned char>(file[off + 1]) << 8)
                                 : std::int16_t{0};
  };
  for (std::size_t f = 0; f < 1000; f += 37)
    EXPECT_EQ(word(at + static_cast<std::size_t>(s.start[0]) + 4 + 2 * f), pcm_[7][f]) << f;
}

// The loop points of a sample come back from the written bank as they went
// in, also a loop that ends at the sound's end and the loop of an unlooped sample.
TEST_F(InternalToEmu3Test, LoopPointsComeBackFromTheWrittenBank) {
  struct Case {
    std::int32_t loopStart, loopLength, loopOn;
  };
  // Three loops end inside the sound, at 400, 980 and 988 of 1000 points; 20 + 980 and 0 + 1000
  // end exactly at its end. In the bank 100/300 runs from byte (100 + 2) x 2 = 204 to 204 + 600 =
  // 804, and the way back undoes both steps.
  for (const Case& c : {Case{100, 300, 1}, Case{20, 960, 1}, Case{20, 980, 1}, Case{10, 978, 0}, Case{0, 1000, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.loopStart << "/" << c.loopLength << " on " << c.loopOn);
    bank = *NewInternalBank(ctx);
    cluster = BankCluster{};
    Build();
    InternalSample& s = bank.samples[0];
    s.loopStart = s.releaseLoopStart = c.loopStart;
    s.loopLength = s.releaseLoopLength = c.loopLength;
    s.loopOn = c.loopOn;
    const WavRecordList wavs = ClusterWavs();
    std::vector<EiiiBank> banks;
    int tuning = 1;
    ASSERT_TRUE(AssembleEiiiBanks(ctx, {cluster}, bank, &wavs, Target(-1, 0), &banks, 31, 0, &tuning).ok());
    ASSERT_TRUE(GenerateEiiiBanks(ctx, banks, wavs, {}).ok());
    BankHeader header;
    EiiiBankLayout layout;
    LocationRecord l = banks[0].header->locations.front();
    ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
    EiiiBank read = NewEiiiBank(ctx);
    ASSERT_TRUE(LoadEiiiBank(ctx, l, header, &read, layout, nullptr).ok());
    ASSERT_FALSE(read.samples.empty());
    SampleInfo back;
    ASSERT_TRUE(TranslateEiiiSampleToInternal(ctx, read, read.samples[0], 1, "", &back).ok());
    EXPECT_EQ(back.length, 1000);
    EXPECT_EQ(back.loopStart, c.loopStart);
    EXPECT_EQ(back.loopLength, c.loopLength);
    EXPECT_EQ(back.loopOn, c.loopOn);
  }
}

// A loop lowered to the cluster's rate keeps at least a point on every
// model: a loop of one point made none, and the held key played once.
TEST_F(InternalToEmu3Test, ALoopLoweredInRateStillLoops) {
  struct Case {
    std::int32_t loopLength, rate, points; // points: the loop's at the cluster's rate
  };
  // From 44100 to 32000 a single point comes to 0.73 and would be cut to 0, so it is held at 1. At
  // half the rate 2 points are exactly 1, and 300 are 150.
  for (const int model : {31, 43, 103})
    for (const Case& c : {Case{1, 32000, 1}, Case{2, 22050, 1}, Case{300, 22050, 150}, Case{1, 44100, 1}}) {
      SCOPED_TRACE(::testing::Message() << "model " << model << ", loop " << c.loopLength << " at " << c.rate);
      bank = *NewInternalBank(ctx);
      cluster = BankCluster{};
      Build();
      bank.samples[0].loopLength = c.loopLength;
      ClusterSample entry = cluster.samples[0];
      entry.rate = c.rate;
      EiiiSample e;
      std::int32_t size = 0;
      // The lookup is left at its defaults, without a WAV list, since only the loop fields are of
      // interest. A lookup whose list does not hold the file fails instead, as a later test shows.
      ASSERT_TRUE(TranslateSampleToEiii(ctx, entry, ClusterWavLookup{}, bank, 0, model, &e, &size).ok());
      EXPECT_EQ(e.forwardLoop, 1);
      EXPECT_EQ((e.loopEnd[0] - e.loopStart[0]) / 2, c.points);
    }
}

// A loop that passes the sample's end is moved back to end there, as long
// as it was (a loop of 62 points a point past the end was cut to 61, 28
// cents sharp); only one longer than the sample is cut to it.
TEST_F(InternalToEmu3Test, ALoopPastTheEndKeepsItsLength) {
  struct Case {
    std::int32_t loopStart, loopLength; // of the sample's 1000 points
    std::int32_t wantStart, wantLength;
  };
  // 939 + 62 is 1001, one past the 1000 points, so the start moves back to 938. 938 + 62 ends
  // exactly there and stays. 1200 points cannot fit from any start, so that loop becomes the whole
  // sample, 0 to 1000.
  for (const int model : {31, 43, 103})
    for (const Case& c : {Case{939, 62, 938, 62}, Case{950, 100, 900, 100}, Case{938, 62, 938, 62}, Case{10, 1200, 0, 1000}}) {
      SCOPED_TRACE(::testing::Message() << "model " << model << ", loop " << c.loopStart << "/" << c.loopLength);
      bank = *NewInternalBank(ctx);
      cluster = BankCluster{};
      Build();
      bank.samples[0].loopStart = c.loopStart;
      bank.samples[0].loopLength = c.loopLength;
      EiiiSample e;
      std::int32_t size = 0;
      ASSERT_TRUE(TranslateSampleToEiii(ctx, cluster.samples[0], ClusterWavLookup{}, bank, 0, model, &e, &size).ok());
      // Loop positions include the two guard words before point 0, hence the - 2; a length is a
      // difference of two positions, so there they cancel out.
      EXPECT_EQ(e.loopStart[0] / 2 - 2, c.wantStart);
      EXPECT_EQ((e.loopEnd[0] - e.loopStart[0]) / 2, c.wantLength);
    }
}

// A loop to the sample's end taken to another rate keeps its rescaled
// length within the points the sample comes to there (each end cut to
// whole points, a loop from a point could reach one past them).
TEST_F(InternalToEmu3Test, ALoopToTheEndAtAnotherRateKeepsItsLength) {
  struct Case {
    std::int32_t loopStart, rate; // of the sample's 1000 points, looped to its end
  };
  // From point 1 at half the rate, the start comes to 0.5 and the length to 499.5. Rounding both
  // up would give 1 + 500 = 501 where the sample has 500 points.
  for (const int model : {31, 43, 103})
    for (const Case& c : {Case{0, 22050}, Case{1, 22050}, Case{3, 32000}, Case{7, 11025}, Case{999, 48000}, Case{1, 29999}}) {
      SCOPED_TRACE(::testing::Message() << "model " << model << ", loop from " << c.loopStart << " at " << c.rate);
      bank = *NewInternalBank(ctx);
      cluster = BankCluster{};
      Build();
      bank.samples[0].loopStart = c.loopStart;
      bank.samples[0].loopLength = 1000 - c.loopStart;
      ClusterSample entry = cluster.samples[0];
      entry.rate = c.rate;
      EiiiSample e;
      std::int32_t size = 0;
      ASSERT_TRUE(TranslateSampleToEiii(ctx, entry, ClusterWavLookup{}, bank, 0, model, &e, &size).ok());
      const std::int32_t points = (e.end[0] - e.start[0]) / 2 - 3;
      // The length is held to the rescaling rule, so a correction that keeps the loop inside the
      // sample has to fall on its start.
      EXPECT_EQ((e.loopEnd[0] - e.loopStart[0]) / 2,
                RescaleLoopLength(ctx, 1000 - c.loopStart, bank.samples[0].sampleRate, c.rate));
      EXPECT_GE(e.loopStart[0] / 2 - 2, 0);
      EXPECT_LE(e.loopEnd[0] / 2 - 2, points);
    }
}

// A model code of no sampler of the family is refused before anything is made.
TEST_F(InternalToEmu3Test, AModelOfNoSamplerOfTheFamilyIsRefused) {
  Build();
  EiiiTranslationRequest request;
  // The refusal has to come before any output: the bank list and the temporary WAV list stay
  // empty, so the caller has nothing to clear up.
  request.modelCode = 0;
  request.naming.baseName = "OUT";
  request.naming.folder = Win("Images\\");
  request.naming.extension = "E3B";
  std::vector<EiiiBank> banks;
  WavRecordList temporary, clusterWavs;
  const ResultRecord r = TranslateInternalToEmuIII(ctx, bank, request, &banks, temporary, clusterWavs, nullptr);
  EXPECT_EQ(r.code, 1499);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_TRUE(banks.empty());
  EXPECT_TRUE(temporary.empty());
  EXPECT_EQ(bank.samples.size(), 3u) << "the bank is untouched";
}

TEST_F(InternalToEmu3Test, VoiceSlotsChannelsAndOutputs) {
  Build();
  InternalPreset& p = *bank.presets[0].preset;
  // Voice 4 is the secondary of voicegroup 0 before it is anyone's primary.
  p.voicegroups = {Group(0, 3, 4), Group(1, 4, -1)};
  EiiiVoice v;
  // tuning is passed in and out: it goes in as 1, is still 1 after a voice that plays in tune, and
  // comes back as 0 when the tuning asked for cannot be reached.
  int tuning = 1;
  bank.voices[1].parameters[26] = -1;
  ASSERT_TRUE(TranslateVoiceToEiii(ctx, bank.voices[1], p, 8, p.voicegroups, bank.samples, 31, &v, &tuning).ok());
  // Voicegroup 0 comes first and holds voice 4 in its secondary slot, with key 50. Key 21 would
  // mean that the primary slot of the later voicegroup had won.
  EXPECT_EQ(v.originalKey, 50) << "the earlier voicegroup's secondary slot";
  EXPECT_EQ(v.keyboardNontranspose, 1);
  EXPECT_EQ(v.submix, 0);
  EXPECT_EQ(v.voiceTuning, -25);
  EXPECT_EQ(tuning, 1) << "tuning -1 x 10 plays as the sampler's -25, in tune";
  EiiiVoice far;
  bank.voices[1].parameters[26] = -120;
  ASSERT_TRUE(TranslateVoiceToEiii(ctx, bank.voices[1], p, 8, p.voicegroups, bank.samples, 31, &far, &tuning).ok());
  EXPECT_EQ(far.voiceTuning, -1000);
  EXPECT_EQ(tuning, 0) << "tuning -120 held at the sampler's -100 plays out of tune";
  bank.voices[1].parameters[26] = -1;

  // Both channels off: the channels of the sample are played.
  InternalVoice off = bank.voices[1];
  // Parameters 56 and 57 switch the left and right channels. Sample 12 is stereo, so with both at
  // 0 the two sides are turned on again, and the voice is not written with neither.
  off.parameters[56] = 0;
  off.parameters[57] = 0;
  ASSERT_TRUE(TranslateVoiceToEiii(ctx, off, p, 8, p.voicegroups, bank.samples, 31, &v, &tuning).ok());
  EXPECT_EQ(v.leftEnabled, 1);
  EXPECT_EQ(v.rightEnabled, 1);

  // A slot range that converts to 5..3 gives 3..3.
  p.voicegroups[0].priSlot = {0, 20, 5, 3, 0};
  ASSERT_TRUE(TranslateVoiceToEiii(ctx, bank.voices[0], p, 32, p.voicegroups, bank.samples, 31, &v, &tuning).ok());
  EXPECT_LE(v.outputFirst, v.outputLast);

  InternalVoice stray = bank.voices[3];
  // No voicegroup refers to voice 77, so there is no slot to take its key and outputs from, and
  // the call fails.
  stray.number = 77;
  EXPECT_EQ(TranslateVoiceToEiii(ctx, stray, p, 8, p.voicegroups, bank.samples, 31, &v, &tuning).code, 763);
}

// A voice's attenuation takes the level whose whole dB the family plays
// nearest to it, from its centibels where they stand for it: truncated to
// whole dB and then to a percent, 54.7 dB became 18 %, played at 57 dB.
TEST_F(InternalToEmu3Test, AnAttenuationTakesTheLevelThatPlaysNearestToIt) {
  Build();
  InternalPreset& p = *bank.presets[0].preset;
  p.voicegroups = {Group(0, 4, -1)};
  // Centibels count only when they belong to the same whole dB: 547 goes with 54, so 54.7 dB is
  // used, but beside 50 it is ignored and the level is chosen for 50 dB alone.
  const struct {
    std::int32_t decibels, centibels; // parameter 25; -1: none
    std::int32_t level, played, code;  // percent, its dB, byte 40
  } cases[] = {
      {54, 547, 19, 53, 24}, // 57 dB lies 2.3 away, 53 dB 1.7
      {54, -1, 19, 53, 24},  // whole dB: 53 lies 1 away, 57 lies 3
      {55, 555, 18, 57, 23}, // 57 dB lies nearer than 53
      {37, 379, 28, 38, 36}, // 29 % plays 37 dB, 0.9 away
      // 87-90 % all play 4 dB: 90 %, the one the scale's own 92 % lies nearest, holds 4.0 dB, not 4.9
      {3, 38, 90, 4, 114},
      {50, 547, 20, 50, 25}, // centibels of another attenuation are not its
      {50, 500, 20, 50, 25},  {90, 905, 5, 90, 6}, {0, 0, 100, 0, 127}, {96, 960, 0, 96, 0},
  };
  for (const int model : {31, 43, 103})
    for (const auto& c : cases) {
      SCOPED_TRACE(Format("model %d, %d dB, %d cB", model, c.decibels, c.centibels));
      InternalVoice voice = bank.voices[1];
      voice.parameters[25] = c.decibels;
      voice.attenuationCentibels = c.centibels;
      EiiiVoice v;
      int tuning = 1;
      ASSERT_TRUE(TranslateVoiceToEiii(ctx, voice, p, 8, p.voicegroups, bank.samples, model, &v, &tuning).ok());
      EXPECT_EQ(v.vcaLevel, c.level);
      EXPECT_EQ(EiiiLevelToAttenuation(ctx, v.vcaLevel), c.played);
      std::array<std::uint8_t, 9> out{};
      // Mode 'P' fills the output bytes, and the first one is the level x 127 / 100 to the nearest
      // whole: 19 gives 24.13 and so 24, 28 gives 35.56 and so 36.
      ASSERT_TRUE(ConvertLevelTuningDelayPan(ctx, voice, &v, out, 'P', 3, nullptr).ok());
      EXPECT_EQ(out[0], c.code);
    }
}

TEST_F(InternalToEmu3Test, PresetSettings) {
  Build();
  InternalPreset& p = *bank.presets[1].preset;
  // A target is kept for the first parameter that names it: the first 3 and the first 4 stay and
  // each repeat becomes 0, which gives 3, 0, 0, 0, 4, 0.
  const std::array<std::int32_t, 6> targets{3, 3, 0, 3, 4, 4};
  for (std::size_t i = 0; i < 6; ++i) p.parameters[i] = targets[i];
  p.parameters[7] = 7;
  p.parameters[8] = 11;
  p.parameters[45] = 24;
  p.parameters[58] = 100;
  p.parameters[59] = 20;
  struct Row {
    std::int32_t tempo;
    std::int32_t want;
  };
  // A tempo of -1 gives 12000; the two others are held at the ends of the range, 30000 at 24099
  // and 1000 at 4000.
  for (const Row& row : {Row{-1, 12000}, Row{30000, 24099}, Row{1000, 4000}}) {
    p.parameters[30] = row.tempo;
    EiiiPreset e;
    EiiiPresetTranslation translated;
    ASSERT_TRUE(TranslatePresetToEiii(ctx, cluster.presets[1], bank, 0, 31, &e, translated).ok());
    EXPECT_EQ(e.arpTempo, row.want);
    EXPECT_EQ(e.realtimeTarget, (std::array<std::int32_t, 6>{3, 0, 0, 0, 4, 0}));
    EXPECT_EQ(e.spareTarget, -1);
    EXPECT_EQ(e.footswitchFunction, (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_EQ(e.pitchWheelRange, 7);
    EXPECT_EQ(translated.size, 142 + 4 + 48);
  }
  EiiiPreset e;
  EiiiPresetTranslation translated;
  ASSERT_TRUE(TranslatePresetToEiii(ctx, cluster.presets[1], bank, 0, 103, &e, translated).ok());
  EXPECT_EQ(e.pitchWheelRange, 12);
  EXPECT_EQ(e.controllerNumber[4], 0) << "primary velocity 100..20 becomes 0..63";
  EXPECT_EQ(e.controllerNumber[5], 63);
  ClusterPreset missing;
  // The cluster asks for a preset the bank does not hold, which is an error and not an empty
  // preset.
  missing.number = 44;
  EXPECT_EQ(TranslatePresetToEiii(ctx, missing, bank, 0, 31, &e, translated).code, 747);
}

// Keys of a voicegroup without voices (as a bank of the family comes in,
// its keys without a voicegroup gathered in one) are written as keys
// without a voicegroup, and the voicegroup is not written.
TEST_F(InternalToEmu3Test, KeysOfAVoicegroupWithoutVoicesHaveNoVoicegroup) {
  Build();
  InternalPreset& p = *bank.presets[1].preset;
  p.voicegroups = {Group(0, 4, -1), Group(1, -1, -1)};
  // Keys 10 to 70 belong to voicegroup 0, which has a voice; 0 to 9 and 71 to 87 belong to
  // voicegroup 1, which has none. The latter must read -1 after the translation and add no key
  // range.
  for (std::size_t k = 0; k < 88; ++k) p.keyMap[k] = k >= 10 && k <= 70 ? 0 : 1;
  EiiiPreset e;
  EiiiPresetTranslation translated;
  ASSERT_TRUE(TranslatePresetToEiii(ctx, cluster.presets[1], bank, 0, 103, &e, translated).ok());
  ASSERT_EQ(e.voicegroups.size(), 1u);
  EXPECT_EQ(e.voicegroupCount, 1);
  for (std::size_t k = 0; k < 88; ++k) EXPECT_EQ(e.keyMap[k], k >= 10 && k <= 70 ? 0 : -1) << k;
  ASSERT_EQ(e.keyRanges.size(), 1u);
  EXPECT_EQ(e.keyRanges[0].firstKey, 10);
  EXPECT_EQ(e.keyRanges[0].lastKey, 70);
  EXPECT_EQ(translated.size, 142 + 4 + 48);
}

TEST_F(InternalToEmu3Test, AMissingClusterWavIsNamedByTheWavTypeName) {
  Build();
  const WavRecordList none;
  EiiiSample out;
  std::int32_t size = 0;
  // A lookup that has a list must find its file there; the empty list makes the search fail.
  const ClusterWavLookup missing{.wavs = &none, .numberBase = 10, .clusterNumber = 1, .position = 0};
  const ResultRecord r = TranslateSampleToEiii(ctx, cluster.samples[0], missing, bank, 0, 31, &out, &size);
  // The type's name is fetched from the label table and not written out, so the expected message
  // follows a changed label.
  std::string type;
  int ok = 0;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &type, &ok);
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(r.code, 1878);
  EXPECT_EQ(r.text, "Inconsistency error. Could not find " + type +
                        " file corresponding to sample 7 during sample conversion.");
}

TEST_F(InternalToEmu3Test, FileNamesOfOneAndSeveralBanks) {
  Build();
  BankCluster second = cluster;
  second.number = 2;
  second.presets.clear();
  second.samples.resize(1);
  struct Row {
    std::vector<BankCluster> clusters;
    std::int32_t first;
    int always;
    std::vector<std::string> names;
  };
  // With -1 as the first number, one bank stays unnumbered unless numbering is forced, and several
  // are numbered from 1. A first number that is given counts up per bank, 7 and then 8.
  for (const Row& row : {Row{{cluster}, -1, 0, {"OUT.E3B"}}, Row{{cluster}, -1, 1, {"OUT_1.E3B"}},
                         Row{{cluster, second}, -1, 0, {"OUT_1.E3B", "OUT_2.E3B"}},
                         Row{{cluster, second}, 7, 0, {"OUT_7.E3B", "OUT_8.E3B"}}}) {
    std::vector<EiiiBank> banks;
    int tuning = 1;
    ASSERT_TRUE(
        AssembleEiiiBanks(ctx, row.clusters, bank, nullptr, Target(row.first, row.always), &banks, 31, 0, &tuning)
            .ok());
    ASSERT_EQ(banks.size(), row.names.size());
    for (std::size_t i = 0; i < banks.size(); ++i) EXPECT_EQ(banks[i].header->locations.front().name, row.names[i]);
  }
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Runs each test for stereo modes 0 and 1: with 0 the stereo samples are mixed to mono, with 1
// they stay stereo in the presets that have room for them.
class InternalToEmu3Stereo : public InternalToEmu3Test, public ::testing::WithParamInterface<int> {};

TEST_P(InternalToEmu3Stereo, AWholeBankIsTranslatedWrittenAndReadBack) {
  const int mode = GetParam();
  Build();
  for (InternalSample& s : bank.samples) {
    s.leftInUse = 1;
    s.rightInUse = s.channels == 2 ? 1 : 0;
  }
  bank.name = "MY BANK";
  bank.sourceName = "MY BANK";
  EiiiTranslationRequest request;
  request.modelCode = 31;
  request.naming.baseName = "OUT";
  request.naming.folder = Win("Images\\");
  request.naming.extension = "E3B";
  request.stereoMode = mode;
  std::vector<EiiiBank> banks;
  WavRecordList temporary, clusterWavs;
  for (const InternalSample& s : bank.samples) {
    WavFileRecord w = Read("C" + std::to_string(s.number) + ".WAV");
    // The temporary files carry the sample numbers as ids. The translation fills clusterWavs with
    // a list of its own, and that is the one the generation below has to be given.
    w.id = s.number;
    temporary.push_back(w);
  }
  EiiiTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmuIII(ctx, bank, request, &banks, temporary, clusterWavs, &outcome);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(outcome.bankCount, 1);
  ASSERT_EQ(banks.size(), 1u);
  // channelPresent[1] is 1 for a sample with a right channel, so the sum counts the stereo
  // samples; sample 12 is the only candidate in this bank.
  int stereo = 0;
  for (const EiiiSample& s : banks[0].samples) stereo += s.channelPresent[1];
  if (mode == 0) {
    EXPECT_EQ(outcome.stereoOutcome, 3);
    EXPECT_EQ(stereo, 0) << "mixed to mono";
  } else {
    EXPECT_EQ(outcome.stereoOutcome, 1) << "every preset keeps its stereo sample";
    EXPECT_EQ(stereo, 1);
  }
  ASSERT_TRUE(GenerateEiiiBanks(ctx, banks, clusterWavs, {}).ok());
  LocationRecord l = banks[0].header->locations.front();
  BankHeader header;
  EiiiBankLayout layout;
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
  EiiiBank read = NewEiiiBank(ctx);
  ASSERT_TRUE(LoadEiiiBank(ctx, l, header, &read, layout, nullptr).ok());
  ASSERT_EQ(read.presets.size(), banks[0].presets.size());
  for (const EiiiPreset& p : read.presets) EXPECT_EQ(p.status, kEiiiValid);
  for (const EiiiSample& s : read.samples) EXPECT_EQ(s.status, kEiiiSampleValid);
}

TEST(EiiiTranslationTest, ProgressShareOfTheStereoHandling) {
  CallContext ctx;
  // The share rises with the number of samples: even one gets 1 of 100, and a thousand take 80 and
  // leave 20 for the clustering. The 32 for 200 samples returns in the progress test below.
  for (auto [samples, share, want] : {std::tuple{200, 100, 32}, {1000, 100, 80}, {0, 100, 0}, {1, 100, 1}})
    EXPECT_EQ(GetEiiiStereoProgressShare(ctx, samples, share), want) << samples;
}

TEST_F(InternalToEmu3Test, APresetThatFitsOnlyInMonoKeepsTheMonoMix) {
  // In stereo the big sample comes to 2,000,000 points, which fits by itself; with the 200,000 of
  // sample 2 it no longer does. With the mono mix the second preset needs 1,000,000 + 200,000.
  AddSample(1, 2, 1000000, 44100, "BIG STEREO");
  AddSample(2, 1, 200000, 44100, "MONO");
  for (InternalSample& s : bank.samples) {
    s.leftInUse = 1;
    s.rightInUse = s.channels == 2 ? 1 : 0;
  }
  AddVoice(1, 1, 0);
  AddVoice(2, 2, 0);
  // Voice 3 plays the same sample as voice 1 but belongs to the other preset, so one can go back
  // to stereo while the other keeps the mono mix.
  AddVoice(3, 1, 0);
  AddPreset(0, "FITS", {Group(0, 1, -1)}, Keys(0, 87, 0));
  AddPreset(1, "TOO BIG", {Group(0, 3, 2)}, Keys(0, 87, 0));
  WavRecordList temporary;
  for (const InternalSample& s : bank.samples) temporary.push_back(Read("C" + std::to_string(s.number) + ".WAV"));
  int outcome = -1;
  const ResultRecord r = HandleEiiiStereoSamples(ctx, bank, 1, 30, 44100, temporary, &outcome, {});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(outcome, 2) << "one preset restored, one refused";
  // The first preset plays the stereo sample again, the second its mono mix.
  auto sampleOf = [&](std::size_t preset) {
    const std::int32_t voice = bank.presets[preset].preset->voicegroups[0].priVoice;
    for (const InternalVoice& v : bank.voices)
      if (v.number == voice) return v.parameters[kVoiceSampleNumber];
    return -1;
  };
  const std::int32_t first = sampleOf(0), second = sampleOf(1);
  EXPECT_EQ(first, 1);
  EXPECT_NE(second, 1);
  for (const InternalSample& s : bank.samples)
    if (s.number == first || s.number == second) {
      EXPECT_EQ(s.status, kItemValid) << s.number;
    }
}

// The steps a pass begins, as (level, step, total, share).
struct StepRecorder : ProgressSink {
  struct Step {
    int level, step;
    double total;
    int share;
    double reached = 0;
  };
  std::vector<Step> steps;
  void BeginStep(CallContext&, int level, int step, double total, int share) override {
    steps.push_back({level, step, total, share});
  }
  void Advance(CallContext&, int, int level, int step, double amount) override {
    // An amount counts for the newest step only, and only when level and step agree; one reported
    // before a step has begun is dropped. Amounts replace each other and are not added up.
    if (!steps.empty() && steps.back().level == level && steps.back().step == step) steps.back().reached = amount;
  }
  int CountCells(CallContext&, int, int, double) override { return 0; }
};

TEST_P(InternalToEmu3Stereo, TheStereoHandlingAndTheClusteringShareTheProgress) {
  const int mode = GetParam();
  // 200 samples, the first stereo; presets 0..19 play ten each.
  for (std::int32_t n = 1; n <= 200; ++n) {
    AddSample(n, n == 1 ? 2 : 1, 40, 44100, "S" + std::to_string(n));
    AddVoice(n, n, 0);
  }
  for (std::int32_t p = 0; p < 20; ++p) {
    std::vector<InternalVoicegroup> groups;
    std::vector<std::pair<int, int>> keys;
    for (std::int32_t g = 0; g < 10; ++g) {
      // Preset p plays voices 10p + 1 to 10p + 10, so each of the 200 voices is used once and only
      // preset 0 reaches the stereo sample. Each voicegroup gets eight keys, 0 to 79 in all.
      groups.push_back(Group(g, 10 * p + g + 1, -1));
      for (auto k : Keys(8 * g, 8 * g + 7, g)) keys.push_back(k);
    }
    AddPreset(p, "P" + std::to_string(p), groups, keys);
  }
  for (InternalSample& s : bank.samples) {
    s.leftInUse = 1;
    s.rightInUse = s.channels == 2 ? 1 : 0;
  }
  EiiiTranslationRequest request;
  request.modelCode = 41;
  request.naming.baseName = "OUT";
  request.naming.folder = Win("Images\\");
  request.naming.extension = "E3X";
  request.stereoMode = mode;
  // The caller's level is 2, so the steps inside must report at level 3, and their shares must add
  // up to the 100 given here.
  request.progress = {.progressOn = 1, .progressLevel = 2, .progressStep = 0, .progressShare = 100,
                      .progressStart = 0};
  std::vector<EiiiBank> banks;
  WavRecordList temporary, clusterWavs;
  for (const InternalSample& s : bank.samples) {
    WavFileRecord w = Read("C" + std::to_string(s.number) + ".WAV");
    w.id = s.number;
    temporary.push_back(w);
  }
  StepRecorder recorder;
  ctx.progress = &recorder;
  EiiiTranslationOutcome outcome;
  const ResultRecord r = TranslateInternalToEmuIII(ctx, bank, request, &banks, temporary, clusterWavs, &outcome);
  // ctx outlives the recorder, so the pointer is cleared at once, before a failing ASSERT can
  // leave the test.
  ctx.progress = nullptr;
  ASSERT_TRUE(r.ok()) << r.text;
  // The clustering's step is the last; the stereo handling's come before it.
  ASSERT_GE(recorder.steps.size(), 2u);
  int stereo = 0;
  // The bound i + 1 leaves out the last step, which is the clustering's. Each step of the stereo
  // handling must have been driven to its full total.
  for (std::size_t i = 0; i + 1 < recorder.steps.size(); ++i) {
    EXPECT_EQ(recorder.steps[i].level, 3);
    EXPECT_EQ(recorder.steps[i].step, 1);
    stereo += recorder.steps[i].share;
    EXPECT_EQ(recorder.steps[i].reached, recorder.steps[i].total) << "step " << i << " is completed";
  }
  const StepRecorder::Step& clustering = recorder.steps.back();
  // 32 + 68 makes up the 100 of the request. In mode 1 the 32 come from two steps of 16, in mode 0
  // from a single step.
  EXPECT_EQ(stereo, 32);
  EXPECT_EQ(clustering.share, 68);
  EXPECT_EQ(clustering.level, 3);
  EXPECT_EQ(clustering.total, 20) << "one unit per preset";
  EXPECT_EQ(clustering.reached, 20);
  // Mode 1 splits the one stereo sample in half the share and tries it per preset in the rest.
  EXPECT_EQ(recorder.steps.size(), mode == 1 ? 3u : 2u);
  if (mode == 1) {
    EXPECT_EQ(recorder.steps[0].share, 16);
    EXPECT_EQ(recorder.steps[1].total, 20) << "20 usable presets, one sample pair";
  }
}

INSTANTIATE_TEST_SUITE_P(StereoModes, InternalToEmu3Stereo, ::testing::Values(0, 1));

// The conversion's naming mode tells the naming rule where the bank came
// from, and the target's model preference decides the sixteenth character.
TEST_F(InternalToEmu3Test, BankNamesFollowTheSourceKindAndTheModelPreference) {
  Build();
  for (InternalSample& s : bank.samples) {
    s.leftInUse = 1;
    s.rightInUse = s.channels == 2 ? 1 : 0;
  }
  ConversionRequest job;
  ConversionSettings& settings = job.settings;
  settings.targetSamplerType = kSamplerEmulatorIII;
  settings.targetImageType = kImageTypeEmuIIIBank;
  settings.memoryVariant = 31;
  settings.lowerRate = 22050;
  settings.upperRate = 50000;
  WavRecordList wavs;
  for (const int n : {7, 12, 30}) wavs.push_back(Read("C" + std::to_string(n) + ".WAV"));
  auto nameOf = [&](const std::string& bankName, int namingMode) {
    bank.name = bankName;
    const TargetChoice target = ResolveTargetChoice(ctx, kImageTypeEmuIIIBank, kSamplerEmulatorIII, 0);
    TargetConversionWork w;
    w.target = &target;
    w.job = &job;
    w.bank = &bank;
    w.wavFiles = &wavs;
    w.naming.baseName = "OUT";
    w.naming.folder = Win("Images\\");
    w.naming.extension = "E3B";
    w.naming.alwaysNumber = 0;
    w.naming.targetImageType = kImageTypeEmuIIIBank;
    w.naming.sourceKind = namingMode;
    const ResultRecord r = TranslateToTargetFamily(ctx, w);
    EXPECT_TRUE(r.ok()) << r.text;
    // The question mark makes an empty bank list fail the name comparison instead of being read
    // from.
    return w.eiiiBanks.empty() ? std::string("?") : w.eiiiBanks[0].header->name;
  };
  EXPECT_EQ(nameOf("", 2).substr(0, 4), "WAV2");
  EXPECT_EQ(nameOf("", 1).substr(0, 5), "QORV2");
  // A sixteen-character name ending in X keeps its X on an Emulator III
  // only where the preference lets an X be added and not removed.
  const int kept = Prefs().XSuffixNamingRule;
  Prefs().XSuffixNamingRule = 0;
  // The name already fills sixteen characters; the X becomes a space, so the width stays sixteen.
  EXPECT_EQ(nameOf("ABCDEFGHIJKLMNOX", 0), "ABCDEFGHIJKLMNO ");
  Prefs().XSuffixNamingRule = 1;
  EXPECT_EQ(nameOf("ABCDEFGHIJKLMNOX", 0), "ABCDEFGHIJKLMNOX");
  Prefs().XSuffixNamingRule = kept;
}

} // namespace
} // namespace qorv
