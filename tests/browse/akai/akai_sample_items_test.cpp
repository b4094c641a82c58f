/*
 * Checks which samples CollectAkaiSampleItems hands over for a location. A volume yields the
 * sample entries of a given disk index, narrowed to the selected lines when a screen is passed; a
 * sample file is read from disk and judged usable or not; other image types are refused. Each test
 * fills a location with Place, calls through Collect, and reads the sample, the reduced index and
 * the counts from an Out.
 */
#include <gtest/gtest.h>

#include <string>

#include "browse/akai/akai_sample_items.h"
#include "catalogue/image_types.h"
#include "records/disk_index.h"
#include "samplers/akai/akai_sample_write.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"
#include "wav/wav_test_support.h"

namespace qorv::testing {
namespace {

class AkaiSampleItemsTest : public WavTest {
protected:
  // Entry 1 is a program between samples, so the samples are entries 0, 2 and 3. That gap lets the
  // tests tell a position among the samples from a position in the volume.
  static DiskIndexRecord Volume() {
    DiskIndexRecord v;
    const std::uint8_t kinds[] = {2, 1, 2, 2};
    for (std::uint32_t i = 0; i < 4; ++i) {
      DiskIndexEntry e;
      e.number = i;
      e.typeCode = kinds[i];
      e.name = "FILE " + std::to_string(i);
      v.entries.push_back(e);
    }
    v.clusters.resize(5);
    return v;
  }
  LocationRecord Place(ImageType type, const std::string& name = "V.IMG") {
    LocationRecord l;
    // Initialises the whole record first; the fields set afterwards would otherwise be
    // overwritten.
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = Path(name);
    return l;
  }
  struct Out {
    AkaiSample sample;
    DiskIndexRecord index;
    // Starts at 9 in every field, a value no test expects, so a count the call fails to write is
    // noticed.
    AkaiSampleCounts counts{9, 9, 9, 9};
  };
  ResultRecord Collect(int mode, const LocationRecord& l, const DiskIndexRecord* given, EventObject* screen, Out& o) {
    return CollectAkaiSampleItems(ctx, mode, l, 0, given, screen, &o.sample, &o.index, o.counts);
  }
};

TEST_F(AkaiSampleItemsTest, VolumesGiveTheirSampleEntries) {
  const DiskIndexRecord v = Volume();
  Out o;
  ASSERT_TRUE(Collect(0, Place(kImageTypeAkaiFloppyImage), &v, nullptr, o).ok());
  EXPECT_EQ(o.counts.sourceKind, 0);
  EXPECT_EQ(o.counts.count, 3);
  // For a volume the unusable count is -1, not 0, which is what a good sample file gives.
  EXPECT_EQ(o.counts.unusable, -1);
  ASSERT_EQ(o.index.entries.size(), 3u);
  // Entries keep their number from the volume: the second sample is number 2, though it now stands
  // at index 1.
  EXPECT_EQ(o.index.entries[1].number, 2u);
  EXPECT_EQ(o.index.clusters.size(), 5u);

  // Lines stand for the sample entries only: program entries do not shift them.
  EventObject screen;
  screen.lines.resize(3);
  screen.lines[1].selected = 1;
  screen.lines[2].selected = 1;
  ASSERT_TRUE(Collect(0, Place(kImageTypeAkaiFloppyImage), &v, &screen, o).ok());
  // The same Out is used again, so a count of 2 also shows that the earlier three entries were
  // replaced.
  ASSERT_EQ(o.counts.count, 2);
  EXPECT_EQ(o.index.entries[0].number, 2u);
  EXPECT_EQ(o.index.entries[1].number, 3u);
}

TEST_F(AkaiSampleItemsTest, SampleFilesAndRefusals) {
  AkaiSample s;
  s.status = 1;
  s.length = 500;
  // The last of 500 sample points, counted from 0.
  s.playEnd = 499;
  Bytes file(150, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, file).ok());
  // Header and data need 150 + 500 * 2 = 1150 bytes. The file is padded to 2048, and such trailing
  // bytes must not make it unusable. The header is built first, in a buffer of exactly its own
  // length.
  file.resize(2048, 0);
  Put("ONE.S", file);
  Out o;
  ASSERT_TRUE(Collect(0, Place(kImageTypeAkaiSample, "ONE.S"), nullptr, nullptr, o).ok());
  EXPECT_EQ(o.counts.sourceKind, 1);
  EXPECT_EQ(o.counts.count, 1);
  EXPECT_EQ(o.counts.usable, 1);
  EXPECT_EQ(o.counts.unusable, 0);
  EXPECT_EQ(o.sample.length, 500u);

  Out missing;
  EXPECT_EQ(Collect(0, Place(kImageTypeAkaiFloppyImage), nullptr, nullptr, missing).code, 1613);
  EXPECT_EQ(missing.counts.sourceKind, -1);
  EXPECT_EQ(missing.counts.count, 0);
  EventObject screen;
  // A screen does not make up for a missing index.
  EXPECT_EQ(Collect(0, Place(kImageTypeAkaiFloppyImage), nullptr, &screen, missing).code, 1613);
  // There is no index here either, yet the answer is 1612: an unsuitable type is reported ahead of
  // the missing index.
  EXPECT_EQ(Collect(0, Place(kImageTypeAkaiProgram), nullptr, nullptr, missing).code, 1612);
}

// A later model's (S3000) sample file, whose header is 42 bytes longer, is
// no usable S1000 sample: by its size or by its .A3S name.
TEST_F(AkaiSampleItemsTest, ALaterModelSampleFileIsNotUsable) {
  AkaiSample s;
  s.status = 1;
  s.length = 500;
  s.playEnd = 499;
  Bytes file(150, 0);
  ASSERT_TRUE(BuildAkaiSampleHeader(ctx, s, file).ok());
  file.resize(192 + 1000, 0);
  Put("LATER.S", file);
  // Cuts the file back to the 1150 bytes that suit an S1000 sample, so only the name can give it
  // away.
  file.resize(150 + 1000);
  Put("NAMED.A3S", file);
  for (const char* name : {"LATER.S", "NAMED.A3S"}) {
    Out o;
    // The call itself succeeds; the file is counted but marked unusable, and the reason is in the
    // sample's status.
    ASSERT_TRUE(Collect(0, Place(kImageTypeAkaiSample, name), nullptr, nullptr, o).ok()) << name;
    EXPECT_EQ(o.counts.count, 1) << name;
    EXPECT_EQ(o.counts.usable, 0) << name;
    EXPECT_EQ(o.counts.unusable, 1) << name;
    EXPECT_EQ(o.sample.status, kAkaiSampleLaterModel) << name;
  }
}

// Without a screen a volume gives its index's samples; every type but the
// volumes and a sample file is refused.
TEST_F(AkaiSampleItemsTest, TheTypesThatGiveSamples) {
  const DiskIndexRecord v = Volume();
  // Walks all values below kImageTypeCount, so a type added later is expected to be refused until
  // it is named below.
  for (ImageType type{0}; type < kImageTypeCount; type = ImageType{type + 1}) {
    // This type reads a real file, and V.IMG is not written here.
    if (type == kImageTypeAkaiSample) continue;
    const bool volume =
        type == kImageTypeAkaiFloppyImage || type == kImageTypeAkaiFloppyDisk || type == kImageTypeAkaiHxcImage;
    Out o;
    // The index is passed for every type, so a refusal can only come from the type.
    const ResultRecord r = Collect(0, Place(type), &v, nullptr, o);
    EXPECT_EQ(r.code, volume ? 0 : 1612) << type;
    EXPECT_EQ(o.counts.sourceKind, volume ? 0 : -1) << type;
    EXPECT_EQ(o.counts.count, volume ? 3 : 0) << type;
  }
}

} // namespace
} // namespace qorv::testing
