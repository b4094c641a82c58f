/*
 * Tests how SP-12 sound and sequence images become bank records, along with the name section, the
 * factory sounds, the byte spans and the selections that work on those records. Images are built
 * field by field, then either loaded whole from memory through the fixture or passed straight to
 * one decoder. A fault inside an item is expected as a status number on that item while the call
 * itself succeeds; numbers out of range and damaged name sections come back as result codes.
 * Several tables sit on both sides of a limit, such as a difference of 10 and of 11 words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_sequences.h"
#include "samplers/sp12/sp12_sounds.h"
#include "samplers/sp12/sp12_spans.h"

namespace qorv {
namespace {

using namespace sp12test;

// Both loaders pass the image from memory with a null location, so no file system is needed and
// the plain gtest fixture is enough.
class Sp12Items : public ::testing::Test {
protected:
  // The second argument of the load is 1 only when a name section is given. The checks are EXPECT
  // because ASSERT returns without a value and does not compile in a function that returns a bank;
  // after a failure the test goes on with whatever was filled.
  BankRecord LoadSounds(const SoundImage& image, const std::vector<std::uint8_t>& names = {}) {
    BankRecord bank;
    std::int32_t reason = -1;
    ResultRecord r = LoadSp12Image(ctx, names.empty() ? 0 : 1, 1, kImageTypeSp12SoundBank, nullptr, image.bytes, names, &bank, 1, &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(reason, 0);
    return bank;
  }
  // The image is assembled here, so segments and songs have to be added before this call.
  BankRecord LoadSequences(const SequenceImage& seq) {
    BankRecord bank;
    std::int32_t reason = -1;
    ResultRecord r = LoadSp12Image(ctx, 0, 1, kImageTypeSp12Sequences, nullptr, seq.Image(), {}, &bank, 1, &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(reason, 0);
    return bank;
  }
  CallContext ctx;
};

// ---- Names ------------------------------------------------------------------

TEST_F(Sp12Items, DefaultNames) {
  struct Case {
    // Kinds are 0 for segments, 1 for songs and 2 for sounds; lookups in a name section also use
    // 3, for a sound's category.
    int kind, number, removeBlanks;
    const char* name;
  } cases[] = {{2, 6, 0, "Rim"}, {2, 4, 1, "ElSnare1"}, {0, 0, 0, "Segment 00"}, {1, 99, 0, "Song 99"}};
  for (const Case& c : cases) {
    std::string name;
    EXPECT_TRUE(GetSp12ItemName(ctx, c.kind, c.number, c.removeBlanks, &name).ok());
    EXPECT_EQ(name, c.name);
  }
  std::string name;
  // 100 is one past the last song, as 32 below is one past the last sound.
  ResultRecord r = GetSp12ItemName(ctx, 1, 100, 0, &name);
  EXPECT_EQ(r.code, 1764);
  EXPECT_NE(r.text.find("no more than 100 songs"), std::string::npos) << r.text;
  r = GetSp12ItemName(ctx, 2, 32, 0, &name);
  EXPECT_EQ(r.code, 1764);
  EXPECT_NE(r.text.find("no more than 32 sounds"), std::string::npos) << r.text;
}

TEST_F(Sp12Items, NameSectionEntriesAndFaults) {
  const std::vector<std::uint8_t> empty = SoundNames();
  // Two leading bytes, then a zero length byte for the name and for the category of each of 32
  // sounds: 2 + 64 = 66.
  ASSERT_EQ(empty.size(), 66u);
  for (int i = 0; i < 32; ++i) {
    // Starting from x shows that an empty entry clears the string and does not leave it as it was.
    std::string name = "x", category = "x";
    EXPECT_TRUE(GetSp12SectionName(ctx, empty, 2, i, &name).ok());
    EXPECT_TRUE(GetSp12SectionName(ctx, empty, 3, i, &category).ok());
    EXPECT_TRUE(name.empty() && category.empty());
  }
  std::string name;
  // Song 5 is entry 5 and segment 5 is entry 105, so asking for the segment must not return the
  // song's name.
  EXPECT_TRUE(GetSp12SectionName(ctx, SequenceNames({{105, "Chorus"}, {5, "Song Five"}}), 0, 5, &name).ok());
  EXPECT_EQ(name, "Chorus");
  struct Fault {
    std::vector<std::uint8_t> section;
    const char* reason;
  };
  std::vector<std::uint8_t> longEntry = SoundNames();
  // Byte 2 is the length of sound 0's name, and 31 is more than an entry may hold.
  longEntry[2] = 31;
  std::vector<std::uint8_t> pastEnd = SoundNames();
  // Byte 65 is the last length byte, so its five characters would lie beyond the end.
  pastEnd[65] = 5;
  std::vector<std::uint8_t> del = SoundNames({{"A", ""}});
  // Byte 3 is the one character of the name A, which also makes the section 67 bytes long, the
  // middle number of the expected text.
  del[3] = 127;
  std::vector<std::uint8_t> ff = SoundNames({{"A", ""}});
  ff[3] = 255;
  const Fault faults[] = {{longEntry, "2-66-2-"}, {pastEnd, "2-66-3-"}, {del, "2-67-4-"}, {ff, "2-67-4-"}};
  for (const Fault& f : faults) {
    // Asks for the last entry, the category of sound 31. The section has no index, so an entry is
    // found by walking the lengths before it, and a fault in the first one has to surface here.
    ResultRecord r = GetSp12SectionName(ctx, f.section, 3, 31, &name);
    EXPECT_EQ(r.code, 1766);
    EXPECT_NE(r.text.find(std::string("Reasoncode is ") + f.reason), std::string::npos) << r.text;
  }
}

// An object that holds a section must give the same code, text and string as a separate lookup,
// whatever was asked of it before.
TEST_F(Sp12Items, NamesOfOneSectionReadTogetherAnswerAsEachAlone) {
  std::vector<std::uint8_t> sounds = SoundNames({{"Kick", "Dry"}, {"", "Wet"}, {"Snare", ""}});
  std::vector<std::uint8_t> brokenSounds = sounds;
  // 2 leading bytes, 5 for Kick, 4 for Dry, 1 for the empty name, 4 for Wet and 6 for Snare put
  // this length at byte 22.
  brokenSounds[2 + 5 + 4 + 1 + 4 + 6] = 31; // the length of sound 2's category
  std::vector<std::uint8_t> sequences = SequenceNames({{0, "Intro"}, {42, "Bridge"}, {150, "Verse"}});
  std::vector<std::uint8_t> brokenSequences = sequences;
  // The last 40 entries are empty and take one byte each, so this is the length byte of entry 160,
  // segment 60. Segment 50 lies before the fault and segment 99 behind it.
  brokenSequences[brokenSequences.size() - 40] = 127;
  struct Lookup {
    int kind, number;
  };
  // Forwards, backwards, across both kinds of a section and past its fault.
  const std::vector<Lookup> soundOrder = {{2, 0}, {3, 0}, {3, 2}, {2, 1}, {3, 31}, {2, 2}, {3, 1}, {2, 31}, {3, 5}};
  const std::vector<Lookup> sequenceOrder = {{0, 50}, {1, 0}, {1, 42}, {0, 99}, {1, 99}, {0, 0}, {1, 5}};
  const struct {
    const std::vector<std::uint8_t>* section;
    const std::vector<Lookup>* order;
  } cases[] = {{&sounds, &soundOrder}, {&brokenSounds, &soundOrder}, {&sequences, &sequenceOrder},
               {&brokenSequences, &sequenceOrder}};
  for (const auto& c : cases) {
    Sp12SectionNames together(*c.section);
    for (const Lookup& l : *c.order) {
      // Different starting values keep two untouched strings from passing as equal.
      std::string alone = "x", read = "y";
      const ResultRecord a = GetSp12SectionName(ctx, *c.section, l.kind, l.number, &alone);
      const ResultRecord b = together.Get(ctx, l.kind, l.number, &read);
      EXPECT_EQ(b.code, a.code) << l.kind << " " << l.number;
      EXPECT_EQ(b.text, a.text);
      EXPECT_EQ(read, alone);
    }
  }
  std::string name;
  Sp12SectionNames read(sequences);
  ASSERT_TRUE(read.Get(ctx, 0, 50, &name).ok());
  EXPECT_EQ(name, "Verse");
  ASSERT_TRUE(read.Get(ctx, 1, 42, &name).ok());
  EXPECT_EQ(name, "Bridge");
  Sp12SectionNames broken(brokenSounds);
  ASSERT_TRUE(broken.Get(ctx, 2, 2, &name).ok());
  EXPECT_EQ(name, "Snare");
  // The damaged category fails, yet the name asked for next still answers: a fault once met must
  // not spoil the entries ahead of it.
  EXPECT_EQ(broken.Get(ctx, 3, 2, &name).code, 1766);
  EXPECT_EQ(broken.Get(ctx, 2, 0, &name).code, 0);
  EXPECT_EQ(name, "Kick");
}

TEST_F(Sp12Items, BankNameSectionKeepsCategoriesOfDefaultNames) {
  BankRecord bank = LoadSounds(SoundImage());
  bank.voices[3].category = "Dry";
  // The user-named mark stays 0, so this text counts as a default name and is stored as an empty
  // entry. The category does not depend on the mark.
  bank.voices[3].name = "Not stored";
  std::vector<std::uint8_t> section;
  ASSERT_TRUE(BuildSp12BankNameSection(ctx, bank, &section).ok());
  std::string name = "x", category;
  ASSERT_TRUE(GetSp12SectionName(ctx, section, 2, 3, &name).ok());
  ASSERT_TRUE(GetSp12SectionName(ctx, section, 3, 3, &category).ok());
  EXPECT_EQ(name, "");
  EXPECT_EQ(category, "Dry");
}

// ---- Sound directory ----------------------------------------------------------

TEST_F(Sp12Items, EmptyDirectoryHasNoSamples) {
  const BankRecord bank = LoadSounds(SoundImage());
  ASSERT_EQ(bank.voices.size(), 32u);
  for (const BankVoice& v : bank.voices) {
    EXPECT_EQ(v.status, kStatusValid);
    // The builder gives empty sounds a length of 2 and bank code 6 or 7, and they must still not
    // be taken for sounds with a sample.
    EXPECT_EQ(v.params[kSp12SlotSampleNumber], -1);
    EXPECT_EQ(v.sample.number, -1);
  }
  EXPECT_TRUE(bank.samples.empty());
  EXPECT_EQ(SoundsWithSample(bank), 0);
  EXPECT_EQ(RamSoundCount(bank), 0);
  // No RAM sounds: nothing defined, no flag set.
  std::vector<BankVoice> defined;
  // Starts at -1, so the 0 below has to be written by the call.
  int count = -1;
  EXPECT_TRUE(CollectDefinedSp12Items(ctx, 1, &bank, &defined, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(defined.empty());
  EXPECT_EQ(LayoutFlag(bank), 0);
}

TEST_F(Sp12Items, SharedRamRegionAndFactoryOverlap) {
  SoundImage image;
  // Two sounds over the same words 0 to 999 share one sample. It takes its name from sound 25,
  // which has one of its own, with a plus sign added.
  image.Words(1000, 0).RamSound(25, 0, 1000).RamSound(30, 0, 1000);
  // Two factory sounds in bank 0 whose ranges overlap.
  image.Sound(0, 0x18, 16 << 3 | 0, 100, 500, 0, 2).Sound(1, 0x18, 14 << 3 | 0, 400, 500, 0, 2);
  const std::vector<std::uint8_t> names = SoundNames({{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                                      {}, {}, {}, {}, {}, {}, {}, {}, {}, {"Clap A", ""}});
  const BankRecord bank = LoadSounds(image, names);
  ASSERT_EQ(bank.samples.size(), 2u);
  EXPECT_EQ(bank.voices[25].params[kSp12SlotSampleNumber], 0);
  EXPECT_EQ(bank.voices[30].params[kSp12SlotSampleNumber], 0);
  EXPECT_EQ(bank.samples[0].name, "Clap A+");
  EXPECT_EQ(bank.samples[0].romFlag, 0);
  // The factory sample follows the RAM samples and spans both sounds.
  EXPECT_EQ(bank.voices[0].params[kSp12SlotSampleNumber], 1);
  EXPECT_EQ(bank.voices[1].params[kSp12SlotSampleNumber], 1);
  EXPECT_EQ(bank.samples[1].romFlag, 1);
  // Sound 0 covers words 100 to 599 and sound 1 words 400 to 899, so the merged sample starts at
  // 100 and has 900 - 100 = 800 words.
  EXPECT_EQ(bank.samples[1].start, 100);
  EXPECT_EQ(Length(bank.samples[1]), 800);
  EXPECT_EQ(bank.samples[1].name, "Bass 1+");
  EXPECT_EQ(RamSampleCount(bank), 1);
  EXPECT_EQ(RomSampleCount(bank), 1);
}

TEST_F(Sp12Items, SoundSpansLeaveOutRomSoundsWhenRomIsNotAllowed) {
  SoundImage image;
  image.Words(1000, 0).RamSound(25, 0, 1000).RamSound(30, 0, 1000);
  image.Sound(0, 0x18, 16 << 3 | 0, 100, 500, 0, 2);
  const BankRecord bank = LoadSounds(image);
  std::vector<Sp12ItemSpan> spans;
  // The argument that changes from 0 to 1 between the two calls admits ROM sounds. Spans go by
  // sound, not by sample: the shared region yields one each for sounds 25 and 30, and sound 0 adds
  // the third.
  ASSERT_TRUE(BuildSp12SoundSpans(ctx, 1, 0, 0, 0, &bank, &spans).ok());
  ASSERT_EQ(spans.size(), 2u);
  // The sample memory follows the 1024-byte directory, so word 0 is byte 1024.
  EXPECT_EQ(spans[0].start, 1024);
  EXPECT_EQ(spans[0].kind, 3);
  ASSERT_TRUE(BuildSp12SoundSpans(ctx, 1, 0, 1, 0, &bank, &spans).ok());
  EXPECT_EQ(spans.size(), 3u);
  Sp12SpanCheck check;
  ResultRecord r = CheckSp12SoundOrSample(ctx, &bank, 1, 0, 0, 0, &check);
  EXPECT_EQ(r.code, 1781);
  EXPECT_EQ(check.checkCode, 7);
  EXPECT_NE(r.text.find("Sound Bass 1 in SP-12 file is a ROM sound."), std::string::npos) << r.text;
  // The builder left sound 3 empty, and a missing sample has a check code of its own.
  r = CheckSp12SoundOrSample(ctx, &bank, 1, 3, 0, 1, &check);
  EXPECT_EQ(check.checkCode, 8);
  EXPECT_NE(r.text.find("No sample assigned to sound Snare 2 in SP-12 file."), std::string::npos) << r.text;
}

// A sound 10 words short of its region, 90 of 100, still counts as whole; at 89 it is partial. A
// loop of 20 words from 10 ends at 30 and not at 100, which sets the mismatch flag, while the
// default loop of 0 and 2 does not.
TEST_F(Sp12Items, SoundChecks) {
  struct Case {
    const char* what;
    int second, start, length, loopStart, loopLength, tableStart, tableLength;
    int status, partial, mismatch;
  } cases[] = {
      {"10 words short of its region: whole", 16 << 3 | 7, 0, 90, 0, 2, 0, 100, 99, 0, 0},
      {"11 words short: partial", 16 << 3 | 7, 0, 89, 0, 2, 0, 100, 99, 1, 0},
      {"2 words in a region", 16 << 3 | 7, 0, 2, 0, 2, 0, 100, 98, 1, 0},
      {"bank code 3", 16 << 3 | 3, 0, 50, 0, 2, 0, 100, 2, 0, 0},
      {"loop ending early", 16 << 3 | 7, 0, 100, 10, 20, 0, 100, 99, 0, 1},
      {"loop shorter than 2", 16 << 3 | 7, 0, 100, 10, 1, 0, 100, 8, 0, 1},
      {"loop longer than the sound", 16 << 3 | 7, 0, 50, 1, 60, 0, 100, 9, 1, 0},
      {"starts outside its region", 16 << 3 | 7, 200, 50, 0, 2, 0, 100, 6, 0, 0},
  };
  for (const Case& c : cases) {
    SoundImage image;
    image.Words(100, 0).Table(26, c.tableStart, c.tableLength).Sound(26, 0x18, c.second, c.start, c.length,
                                                                      c.loopStart, c.loopLength);
    Sp12DecodedSounds decoded;
    ASSERT_TRUE(DecodeSp12Sounds(ctx, image.bytes, {}, decoded).ok());
    const std::vector<BankVoice>& sounds = decoded.sounds;
    const BankSample& own = sounds[26].sample;
    EXPECT_EQ(own.status, c.status) << c.what;
    EXPECT_EQ(Partial(const_cast<BankSample&>(own)), c.partial) << c.what;
    EXPECT_EQ(LoopMismatch(const_cast<BankSample&>(own)), c.mismatch) << c.what;
    // For this status the sound has to carry it too, not just its sample.
    if (c.status == kStatusShort) {
      EXPECT_EQ(sounds[26].status, kStatusShort) << c.what;
    }
  }
}

TEST_F(Sp12Items, EmptyNameEntryKeepsTheDefaultName) {
  std::vector<std::pair<std::string, std::string>> named(32);
  // Sound 4 has a name of its own and sound 5 an empty entry, so one section shows both outcomes.
  named[4] = {"Mine", ""};
  const BankRecord bank = LoadSounds(SoundImage(), SoundNames(named));
  EXPECT_EQ(bank.voices[5].name, "El Snare 2");
  EXPECT_EQ(bank.voices[5].params[kSp12SlotUserNamed], 0);
  EXPECT_EQ(bank.voices[4].name, "Mine");
}

// ---- Factory sounds -------------------------------------------------------------

TEST_F(Sp12Items, FactorySamples) {
  BankSample s;
  ASSERT_TRUE(MakeSp12FactorySample(ctx, 9, 1, 0, &s).ok());
  EXPECT_EQ(s.name, "Tom 1+");
  // The last argument switches the name from Tom 1 to Tom 2 for the same sample number.
  ASSERT_TRUE(MakeSp12FactorySample(ctx, 9, 1, 1, &s).ok());
  EXPECT_EQ(s.name, "Tom 2+");
  ASSERT_TRUE(MakeSp12FactorySample(ctx, -6, 0, 0, &s).ok());
  EXPECT_EQ(s.name, "Cowbell");
  // -1 gives the empty sample: no name, start 0 and length 2 like the builder's empty sounds, and
  // no ROM flag.
  ASSERT_TRUE(MakeSp12FactorySample(ctx, -1, 0, 0, &s).ok());
  EXPECT_EQ(s.name, "");
  EXPECT_EQ(s.start, 0);
  EXPECT_EQ(Length(s), 2);
  EXPECT_EQ(s.romFlag, 0);
  // -13 and 0 name no factory sample and are refused, although -6, -1 and 9 are accepted.
  EXPECT_EQ(MakeSp12FactorySample(ctx, -13, 0, 0, &s).code, 1860);
  EXPECT_EQ(MakeSp12FactorySample(ctx, 0, 0, 0, &s).code, 1860);
  std::array<BankVoice, 32> sounds;
  ASSERT_TRUE(BuildSp12FactorySounds(ctx, &sounds).ok());
  EXPECT_EQ(sounds[17].params[kSp12SlotDecay], 7);
  EXPECT_EQ(sounds[31].params[kSp12SlotOutputChannel], 7);
  EXPECT_EQ(sounds[8].params[kSp12SlotTuning], 28);
}

TEST_F(Sp12Items, SampleComparisonAndLengths) {
  BankSample a;
  a.start = 100;
  Length(a) = 500;
  BankSample b = a;
  // 500 against 510 differs by 10 and still counts as the same sample; 511 makes it 11 and the two
  // differ. Sounds that fall short of their region get the same tolerance.
  Length(b) = 510;
  int differs = -1;
  ASSERT_TRUE(CompareSp12Samples(ctx, a, b, &differs).ok());
  EXPECT_EQ(differs, 0);
  Length(b) = 511;
  ASSERT_TRUE(CompareSp12Samples(ctx, a, b, &differs).ok());
  EXPECT_EQ(differs, 1);
  BankSample valid;
  Length(valid) = 3918;
  BankSample bad = valid;
  bad.status = 5;
  // Both samples have 3918 words, but the one with status 5 is left out of the sum.
  EXPECT_EQ(SumSp12SampleLengths(ctx, {valid, bad}), 3918);
}

// ---- Sequences -------------------------------------------------------------------

TEST_F(Sp12Items, SegmentDecoding) {
  // Bytes 2 and 3 hold the length in ticks, low byte first. 0x80, 0x01 is 384; at 24 ticks a beat
  // that is 16 beats, or 4 bars of 4. 0x10, 0x0E is 3600 ticks or 150 beats of 1, where the bar
  // count stops at 99 and the other 51 appear as extra beats. 390 ticks make no whole number of
  // beats, hence status 4.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    int status, events, bars, beats;
  } cases[] = {
      {"4 bytes", {0x00, 4, 0x80, 0x01}, 0, 0, 0, 0},
      {"6 bytes with zeros", {0x00, 4, 0x80, 0x01, 0, 0}, 1, 0, 0, 0},
      {"end byte 255", {0x00, 4, 0x80, 0x01, 255, 0}, 99, 0, 4, 0},
      {"0,0,0,1", {0x00, 4, 0x80, 0x01, 0, 0, 0, 1}, 99, 0, 4, 0},
      {"390 ticks", {0x00, 4, 0x86, 0x01, 255, 0}, 4, 0, 0, 0},
      {"150 beats of 1/4", {0x00, 1, 0x10, 0x0E, 255, 0}, 99, 0, 99, 51},
      {"ends on a note start", {0x00, 4, 0x80, 0x01, 0x02}, 7, 1, 4, 0},
      {"one note", {0x00, 4, 0x80, 0x01, 0x02, 0x85, 0x01}, 99, 1, 4, 0},
      {"numerator 0", {0x00, 0, 0x80, 0x01, 255, 0}, 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    BankVoice v;
    // Zeroed first, so a row refused early shows 0 in the slots the decoder did not fill.
    v.params.fill(0);
    ASSERT_TRUE(DecodeSp12Segment(ctx, 0, c.bytes, &v).ok());
    EXPECT_EQ(v.status, c.status) << c.what;
    // A note that breaks off after its first byte has already been counted, so that row has status
    // 7 and one event.
    EXPECT_EQ(v.params[kSp12SlotEventCount], c.events) << c.what;
    EXPECT_EQ(v.params[kSp12SlotBars], c.bars) << c.what;
    EXPECT_EQ(v.params[kSp12SlotExtraBeats], c.beats) << c.what;
  }
  BankVoice one;
  ASSERT_TRUE(DecodeSp12Segment(ctx, 0, std::vector<std::uint8_t>{0x00, 4, 0x80, 0x01, 0x02, 0x85, 0x01}, &one).ok());
  EXPECT_EQ(one.params[5], 1) << "the note names sound 5";
}

// Reading order: tempo, tenths, start step (4 bytes), one unread byte, steps.
std::vector<std::uint8_t> SongBytes(std::vector<std::uint8_t> steps, int tempo = 120, int tenths = 0, int start = 1) {
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(tempo), static_cast<std::uint8_t>(tenths),
                                static_cast<std::uint8_t>(start), 0, 0, 0, 0};
  out.insert(out.end(), steps.begin(), steps.end());
  return out;
}

// 202 ends a song and counts as a step, so 1, 2, 202 has 3 steps and a start at step 5 is refused.
// 221 is followed by the number of a linked song, and 150 is out of range because songs go from 0
// to 99.
TEST_F(Sp12Items, SongDecoding) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> reading;
    int status;
  } cases[] = {
      {"no end", SongBytes({7, 7}), 1},
      {"7 bytes", {120, 0, 1, 0, 0, 0, 202}, 2},
      {"tempo 120.5", SongBytes({7, 202}, 120, 5), 99},
      {"linked song 150", SongBytes({221, 150, 202}), 7},
      {"tempo change of 100", SongBytes({223, 0xE4, 202}), 6},
      {"start 5 of 3 steps", SongBytes({1, 2, 202}, 120, 0, 5), 9},
      {"start 1", SongBytes({1, 2, 202}, 120, 0, 1), 99},
      {"tempo 30", SongBytes({1, 202}, 30), 3},
  };
  for (const Case& c : cases) {
    // The table lists songs in reading order, but memory holds them backwards with the tempo at
    // the highest address, and that is the order the decoder takes.
    std::vector<std::uint8_t> stored(c.reading.rbegin(), c.reading.rend());
    BankPreset p;
    ASSERT_TRUE(DecodeSp12Song(ctx, 0, stored, nullptr, &p).ok());
    EXPECT_EQ(p.status, c.status) << c.what;
    if (std::string(c.what) == "tempo 120.5") {
      // The tempo is kept in tenths: 120 * 10 + 5.
      EXPECT_EQ(p.params[kSp12SlotTempo], 1205);
    }
  }
}

TEST_F(Sp12Items, SequenceBankLoads) {
  SequenceImage seq;
  // Segment 7 is stored ahead of segment 3, so address order and number order differ.
  seq.Segment(7, {0x00, 4, 0x80, 0x01, 0x02, 0x85, 0x01});
  seq.Segment(3, {0x00, 4, 0x80, 0x01, 255, 0});
  // Five steps with the end byte: segment 7 twice, segment 3, a mix and the end. That makes two
  // different segments and one mix, hence three voices in the song, with the segments sorted by
  // number and not by playing order.
  seq.Song(2, SongBytes({7, 7, 3, 214, 202}));
  for (int m = 0; m < 8; ++m) seq.Mix(m, 0, 0x18);
  const BankRecord bank = LoadSequences(seq);
  EXPECT_EQ(bank.status, kStatusValid);
  // 100 segments and 8 mixes, with mix m at index 100 + m.
  ASSERT_EQ(bank.voices.size(), 108u);
  EXPECT_EQ(DefinedSegmentCount(bank), 2);
  EXPECT_EQ(DefinedSongCount(bank), 1);
  const BankPreset& song = bank.presets[2];
  EXPECT_EQ(song.status, kStatusValid);
  EXPECT_EQ(song.params[kSp12SlotStepCount], 5);
  EXPECT_EQ(song.params[kSp12SlotSegmentCount], 2);
  EXPECT_EQ(song.params[kSp12SlotMixCount], 1);
  ASSERT_EQ(song.voices.size(), 3u);
  EXPECT_EQ(song.voices[0].number, 3);
  EXPECT_EQ(song.voices[1].number, 7);
  EXPECT_EQ(bank.voices[7].params[kSp12SlotEventCount], 1);
  // -1 marks a segment that is not defined; a defined one without notes has 0.
  EXPECT_EQ(bank.voices[0].params[kSp12SlotEventCount], -1);
  // Eight equal mixes.
  for (int m = 0; m < 8; ++m) {
    const BankVoice& mix = bank.voices[static_cast<std::size_t>(100 + m)];
    EXPECT_EQ(mix.params[kSp12SlotIdentityClass], 1);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(mix.params[static_cast<std::size_t>(kSp12SlotMixEquals + j)], 1);
  }
  std::vector<BankPreset> songs;
  int count = 0;
  ASSERT_TRUE(CollectDefinedSongs(ctx, &bank, &songs, &count).ok());
  EXPECT_EQ(count, 1);
  std::vector<BankVoice> segments;
  // The eight mixes are voices of the bank too, but they do not count as defined segments.
  ASSERT_TRUE(CollectDefinedSp12Items(ctx, 2, &bank, &segments, &count).ok());
  EXPECT_EQ(count, 2);
}

TEST_F(Sp12Items, ItemsOutsideTheImageAreNotDecoded) {
  SequenceImage seq;
  // Has to come before the header is changed below, because Segment() stores its own end address
  // at byte 3 and would undo the value put there.
  seq.Segment(1, {0x00, 4, 0x80, 0x01, 255, 0});
  // The segment end address points far past the image.
  Le16(seq.bytes, 3, 0xFFF0);
  Le16(seq.bytes, 5, 0xFFFF);
  std::vector<std::uint8_t> image = seq.bytes;
  // Address 0xFFF0 maps to image offset 663 + 0xFFF0 - 0x7194 = 37107, while 768 bytes remain.
  image.resize(768);
  BankRecord bank;
  std::int32_t reason = -1;
  ResultRecord r = LoadSp12Image(ctx, 0, 1, kImageTypeSp12Sequences, nullptr, image, {}, &bank, 1, &reason);
  ASSERT_TRUE(r.ok()) << r.text;
  // The load itself succeeds; the segment and the bank carry the fault in their status.
  EXPECT_EQ(reason, 0);
  EXPECT_EQ(bank.voices[1].status, kSp12SegmentOutside);
  EXPECT_EQ(bank.status, kSp12StatusItemOutside);
}

// ---- Spans and the page rule ------------------------------------------------------

TEST_F(Sp12Items, SampleSpans) {
  BankRecord bank;
  // 513 words in bank 0 need two blocks of 768 bytes, so bank 1 begins at 1024 + 1536 = 2560, page
  // 10. Two words share three bytes, which puts the last byte 2 after the first. The ROM row
  // counts one byte for each word and adds no directory.
  AddressTable3(bank)[0] = 513;
  struct Case {
    int start, length, rom;
    std::uint32_t first, last;
    int startPage, memoryBank;
  } cases[] = {{0, 2, 0, 1024, 1026, 4, 0},
               {65536, 2, 0, 2560, 2562, 10, 1},
               {40000, 10, 1, 40000, 40009, 234, 1}};
  for (const Case& c : cases) {
    BankSample s;
    s.start = c.start;
    Length(s) = c.length;
    s.romFlag = c.rom;
    // Preset to -1, so that bank 0 and check code 0 are seen to be set by the call.
    Sp12SampleByteRange range{.memoryBank = -1, .checkCode = -1};
    ASSERT_TRUE(GetSp12SampleByteRange(ctx, bank, s, range).ok());
    EXPECT_EQ(range.firstByte, c.first);
    EXPECT_EQ(range.lastByte, c.last);
    EXPECT_EQ(range.startPage, c.startPage);
    EXPECT_EQ(range.memoryBank, c.memoryBank);
    EXPECT_EQ(range.checkCode, 0);
  }
  BankSample bad;
  bad.status = 5;
  Sp12SampleByteRange range;
  EXPECT_EQ(GetSp12SampleByteRange(ctx, bank, bad, range).code, 1820);
  EXPECT_EQ(range.checkCode, 2);
  // The reason repeats the status of the refused sample.
  EXPECT_EQ(range.reason, 5);
}

TEST_F(Sp12Items, SegmentPagesSetTheSysexFlag) {
  // Loaded: a segment in page 2 keeps the rule, one pushed into page 128
  // breaks it.
  struct Case {
    int pad, flag;
  } cases[] = {{0, 0}, {128 * 256 - 663, 1}};
  for (const Case& c : cases) {
    SequenceImage seq;
    // Items start at offset 663, so 128 * 256 - 663 = 32105 bytes in segment 0 push segment 5 to
    // offset 32768, the first byte of page 128. Without them it starts in page 2.
    if (c.pad > 0) seq.Segment(0, std::vector<std::uint8_t>(static_cast<std::size_t>(c.pad), 0));
    seq.Segment(5, {0x00, 4, 0x80, 0x01, 255, 0});
    BankRecord bank = LoadSequences(seq);
    ASSERT_EQ(bank.voices.size(), 108u);
    EXPECT_EQ(bank.voices[5].params[kSp12SlotSysexFlag], c.flag) << c.pad;
  }
  // Marked directly: page 256 starts an even block of 128 pages.
  for (const Case& c : {Case{256 * 256, 0}, Case{128 * 256, 1}}) {
    // Here pad is the segment's start offset itself. Page 128 opens block 1, an odd one, and sets
    // the flag; page 256 opens block 2 and leaves it clear.
    BankRecord bank;
    // -1 stands for no item. Just the start of segment 5 and the end offset at index 100 are then
    // filled in, which agrees with the count of one segment below.
    AddressTable2(bank).fill(-1);
    AddressTable3(bank).fill(-1);
    AddressTable3(bank)[5] = c.pad;
    AddressTable3(bank)[100] = c.pad + 6;
    DefinedSegmentCount(bank) = 1;
    DefinedSongCount(bank) = 0;
    bank.memorySize = c.pad + 256;
    BankVoice segment;
    segment.number = 5;
    segment.params[kSp12SlotKind] = kSp12KindSegment;
    // 0 events and not -1, so the segment counts as defined.
    segment.params[kSp12SlotEventCount] = 0;
    bank.voices.push_back(segment);
    ASSERT_TRUE(MarkSp12SysexAddresses(ctx, 2, &bank).ok());
    EXPECT_EQ(bank.voices[0].params[kSp12SlotSysexFlag], c.flag) << c.pad;
    EXPECT_EQ(LayoutFlag(bank), c.flag) << c.pad;
  }
}

TEST_F(Sp12Items, SequenceSpanCountMismatch) {
  BankRecord bank;
  AddressTable3(bank).fill(-1);
  AddressTable2(bank).fill(-1);
  for (int i = 0; i < 4; ++i) AddressTable3(bank)[static_cast<std::size_t>(i)] = 663 + 10 * i;
  AddressTable3(bank)[100] = 703;
  // The table holds four starts, 663 to 693, and the end at 703, while the count says three. That
  // disagreement is what gets refused.
  DefinedSegmentCount(bank) = 3;
  DefinedSongCount(bank) = 0;
  ResultRecord r = BuildSp12SequenceSpans(ctx, bank, nullptr, nullptr);
  EXPECT_EQ(r.code, 1784);
  EXPECT_NE(r.text.find("Reasoncode is 3005."), std::string::npos) << r.text;
}

TEST_F(Sp12Items, SpanComparators) {
  std::vector<Sp12ItemSpan> spans(3);
  spans[0].pageCount = 1;
  spans[1].pageCount = 5;
  spans[2].pageCount = 3;
  // Sorts the largest page count first: 1, 5, 3 becomes 5, 3, 1.
  std::sort(spans.begin(), spans.end(), CompareSpanByPagesDesc);
  EXPECT_EQ(spans[0].pageCount, 5);
  EXPECT_EQ(spans[2].pageCount, 1);
}

TEST_F(Sp12Items, Selections) {
  std::vector<BankSample> samples(3);
  samples[0].romFlag = 1;
  samples[2].status = 5;
  int count = 0, skipped = 0, valid = 0, invalid = 0;
  ResultRecord r;
  // Sample 0 is ROM and is skipped. Sample 2 is copied in spite of its status and counted apart,
  // so the count is the sum of valid and invalid.
  const std::vector<BankSample> ram = CopySampleListByFlag(ctx, 2, samples, &count, &r, &skipped, &valid, &invalid);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(invalid, 1);
  SoundImage image;
  image.Words(100, 0).RamSound(24, 0, 100);
  const BankRecord bank = LoadSounds(image);
  // With both selectors at 0 nothing is dropped, and the empty sounds are returned as well.
  const std::vector<BankVoice> all = FilterSp12Items(ctx, 1, 0, 0, bank.voices, &count, &r);
  EXPECT_EQ(count, 32);
  // Sound 24 is the one sound given a sample region here, hence a single item.
  const std::vector<BankVoice> used = FilterSp12Items(ctx, 1, 2, 1, bank.voices, &count, &r);
  EXPECT_EQ(count, 1);
  FilterSp12Items(ctx, 1, 0, 2, bank.voices, &count, &r);
  EXPECT_EQ(count, 0);
}

} // namespace
} // namespace qorv
