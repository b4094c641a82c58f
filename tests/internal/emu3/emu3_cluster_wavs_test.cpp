// The files an Emulator III family bank's samples are read from: the file
// given is read in place exactly where the cluster's copy would hold the same
// points, and the banks come out the same as from copies of every member.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internal/emu3/internal_to_emu3.h"
#include "internal/multibank_clusters.h"
#include "records/bank_record.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "wav/wav_frames.h"
#include "wav/wav_temporary_files.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

// One member: its file, the channels and rate the cluster gives it, and
// whether the file given serves as it is.
struct ClusterMember {
  // Doubles as the sample's name in the bank and as the trace label printed with a failing check.
  const char* what;
  int fileChannels;
  std::int32_t frames;
  std::int32_t fileRate;
  // When this differs from fileChannels, or clusterRate from fileRate, the cluster needs points
  // the file does not hold, so the row expects a copy.
  int clusterChannels;
  std::int32_t clusterRate;
  // 1 byte after 999 mono frames makes a data chunk of 1999 bytes, and 2 bytes after 700 stereo
  // frames one of 2802. Such a tail alone does not call for a copy, since only whole frames are
  // compared.
  int partialBytes; // data bytes after the whole frames
  bool loops;
  bool inPlace;
};

// Position counts: Build numbers the samples from it and splits the table at half, so a row put in
// or taken out can change which member is shared. The two rates close to 44100 differ in what they
// do to the length: 1000 x 44101 / 44100 is 1000.02 and stays 1000 frames, while 1000 x 44150 /
// 44100 is 1001.1 and gives 1001.
const ClusterMember kClusterMembers[] = {
    {"mono at its rate", 1, 1000, 44100, 1, 44100, 0, false, true},
    {"stereo at its rate", 2, 800, 22050, 2, 22050, 0, false, true},
    {"stereo mixed to mono", 2, 800, 22050, 1, 22050, 0, false, false},
    {"mono lowered", 1, 1200, 44100, 1, 22050, 0, false, false},
    // Frames cut to as many at another rate are stepped by the rates' ratio.
    {"a rate that keeps the frame count", 1, 1000, 44100, 1, 44101, 0, false, false},
    {"a rate that adds a frame", 1, 1000, 44100, 1, 44150, 0, false, false},
    {"a partial last frame", 1, 999, 32000, 1, 32000, 1, true, true},
    {"a stereo partial last frame", 2, 700, 32000, 2, 32000, 2, false, true},
    {"loops in the file", 1, 900, 31250, 1, 31250, 0, true, true},
};
constexpr std::size_t kClusterMemberCount = std::size(kClusterMembers);

// The group's number goes into the second value of its primary slot, so groups that were mixed up
// would not write the same bank. A sec of -1 leaves the secondary slot without a voice.
InternalVoicegroup MemberGroup(std::int32_t number, std::int32_t pri, std::int32_t sec) {
  InternalVoicegroup g;
  g.number = number;
  g.priVoice = pri;
  g.secVoice = sec;
  g.priSlot = {0, 40 + number, 1, 4, 1};
  g.secSlot = {1, 50, 2, 8, 0};
  return g;
}

// Puts the sample files on the test drive and describes them twice, as samples of a bank and as
// entries of clusters. Tests call Build themselves, and may alter the clusters between that call
// and the preparation of the files.
class EiiiClusterWavsTest : public WavTest {
protected:
  // Sample 10 + i for member i, each with a voice 100 + i; cluster 1 holds
  // the first members and cluster 2 the last, one member shared, and each
  // has an entry that is no member. Presets 1 and 2 play the clusters.
  void Build() {
    for (std::size_t i = 0; i < kClusterMemberCount; ++i) {
      const ClusterMember& m = kClusterMembers[i];
      const auto number = static_cast<std::int32_t>(10 + i);
      std::vector<std::int16_t> pcm;
      // From about frame 886 on, 37 * f passes 32767 and the cast wraps it to negative values. The
      // points only have to differ by frame, channel and sample, so that a shifted, swapped or
      // wrong file shows up in the comparison.
      for (std::int32_t f = 0; f < m.frames; ++f)
        for (int c = 0; c < m.fileChannels; ++c) pcm.push_back(static_cast<std::int16_t>(37 * f - 900 * c + number));
      Bytes data = Samples(pcm);
      // The tail bytes are not zero, so a read that went past the whole frames would differ from
      // one that ended in silence.
      for (int b = 0; b < m.partialBytes; ++b) data.push_back(static_cast<std::uint8_t>(0x5A + b));
      std::vector<Bytes> chunks{Chunk("fmt ", FmtPayload(1, static_cast<std::uint32_t>(m.fileChannels),
                                                         static_cast<std::uint32_t>(m.fileRate), 16))};
      // The smpl chunk goes ahead of the data chunk, so the points of a looped file start further
      // into the file than those of the others.
      if (m.loops) chunks.push_back(Chunk("smpl", SmplPayload({{0, 100, 500, 0}})));
      chunks.push_back(Chunk("data", data));
      const std::string file = "S" + std::to_string(number) + ".WAV";
      Put(file, RiffWave(chunks));
      InternalSample s;
      s.number = number;
      s.name = m.what;
      // The bank's sample already carries the cluster's channel count, while its rate below stays
      // the file's. A mix to mono therefore shows only against the file itself, a rate change
      // against the sample as well.
      s.channels = m.clusterChannels;
      s.length = m.frames;
      s.loopStart = 100;
      s.loopLength = 300;
      s.sampleRate = m.fileRate;
      s.loopOn = 1;
      s.status = kItemValid;
      s.wavPath = Path(file);
      bank.samples.push_back(s);
      InternalVoice v;
      // With number = 10 + i this gives voices 110 to 118, the numbers the voicegroups below refer
      // to.
      v.number = 100 + number;
      v.parameters[kVoiceSampleNumber] = number;
      bank.voices.push_back(v);
    }
    // 9 / 2 is 4: cluster 1 takes rows 0 to 4 and cluster 2 rows 4 to 8, so row 4 belongs to both
    // and needs a record in each.
    const std::size_t half = kClusterMemberCount / 2;
    clusters.resize(2);
    for (std::size_t k = 0; k < 2; ++k) {
      BankCluster& c = clusters[k];
      c.number = static_cast<std::int32_t>(k + 1);
      const std::size_t first = k == 0 ? 0 : half, last = k == 0 ? half : kClusterMemberCount - 1;
      std::vector<InternalVoicegroup> groups;
      for (std::size_t i = first; i <= last; ++i) {
        const ClusterMember& m = kClusterMembers[i];
        ClusterSample cs;
        cs.number = static_cast<std::int32_t>(10 + i);
        cs.channels = m.clusterChannels;
        cs.rate = m.clusterRate;
        cs.length = m.frames;
        cs.member = 1;
        c.samples.push_back(cs);
        // groups.size() is read before the push, so groups are numbered from 0 within each
        // cluster, while the voice follows the row in the whole table.
        groups.push_back(MemberGroup(static_cast<std::int32_t>(groups.size()), 110 + static_cast<std::int32_t>(i), -1));
      }
      // Its member field is left at the default. It comes last in the list, which lets the tests
      // skip it by stopping one entry early. Cluster 1 names sample 18 here and cluster 2 sample
      // 10, each a member of the other cluster.
      ClusterSample outside;
      outside.number = static_cast<std::int32_t>(10 + (k == 0 ? kClusterMemberCount - 1 : 0));
      outside.channels = 1;
      outside.rate = 44100;
      c.samples.push_back(outside); // weighed, not a member
      PresetNode node;
      InternalPreset p;
      p.number = c.number;
      p.name = "PRESET " + std::to_string(c.number);
      // Key k plays group k, so every group is reached by a key. This must run before groups is
      // moved from.
      for (std::size_t key = 0; key < groups.size(); ++key)
        p.keyMap[key] = static_cast<std::int32_t>(key);
      p.voicegroups = std::move(groups);
      node.preset = p;
      bank.presets.push_back(node);
      ClusterPreset cp;
      cp.number = c.number;
      cp.member = 1;
      c.presets.push_back(cp);
    }
  }
  // The data bytes of a record's file, whole frames.
  Bytes Points(const WavFileRecord& w) {
    // Points are 16 bit, hence 2 bytes for each channel. Dividing and multiplying again drops a
    // partial frame: 1999 bytes of mono become 1998.
    const std::uint32_t frameSize = static_cast<std::uint32_t>(w.channels) * 2;
    const std::uint32_t bytes = GetWavDataLength(w) / frameSize * frameSize;
    Bytes out(bytes);
    // Without this return an empty file would make the unsigned subtraction below wrap around.
    if (bytes == 0) return out;
    // The end is an inclusive byte position within one channel: 800 stereo frames are 3200 bytes,
    // 1600 for each channel, so last is 1599.
    const auto last = static_cast<std::int32_t>(bytes / static_cast<std::uint32_t>(w.channels) - 1);
    const ResultRecord r = ReadWavFrames(ctx, nullptr, nullptr, w, w.channels == 2 ? -1 : 1, 0, last, -1, out);
    EXPECT_TRUE(r.ok()) << r.text;
    return out;
  }
  // The bank files the clusters make, by name, written from the records of
  // `copies` and those of `given` read in place.
  std::map<std::string, std::string> WrittenBanks(int model, const WavRecordList& copies, const WavRecordList* given) {
    // The records in `given` are handed to the assembling step alone. The generating step gets
    // just the banks and the copies, so what it needs of the files read in place has to come
    // through the banks.
    std::vector<EiiiBank> banks;
    int tuning = 1;
    const TargetNamingRecord naming{.baseName = "OUT",
                                    .folder = Win("Images\\"),
                                    .extension = "E3B",
                                    .firstNumber = -1,
                                    .alwaysNumber = 1,
                                    .targetImageType = kImageTypeEmuIIIBank};
    ResultRecord r = AssembleEiiiBanks(ctx, clusters, bank, &copies, naming, &banks, model, 0, &tuning, given);
    EXPECT_TRUE(r.ok()) << r.text;
    r = GenerateEiiiBanks(ctx, banks, copies, {});
    EXPECT_TRUE(r.ok()) << r.text;
    std::map<std::string, std::string> files;
    for (const EiiiBank& b : banks) {
      // The name is taken from the bank's header and not composed here, so the check follows
      // whatever numbering the naming record leads to.
      const std::string name = b.header->locations.front().name;
      files[name] = drive_->ReadHostFile("QORV/Images/" + name);
    }
    return files;
  }

  // Must stay declared before bank, because members are initialised in order of declaration and
  // the reference is bound to what this pointer owns.
  std::unique_ptr<InternalBank> owned = NewInternalBank(ctx);
  InternalBank& bank = *owned;
  BankClusterList clusters;
};

TEST_F(EiiiClusterWavsTest, AMemberIsReadInPlaceExactlyWhenItsCopyWouldHoldTheSamePoints) {
  Build();
  // Prepared without a list for files in place, so each member gets a copy. These copies are the
  // reference for the second call.
  WavRecordList copiedAll;
  std::int32_t copiedCount = 0;
  ASSERT_TRUE(PrepareClusterWavFiles(ctx, clusters, bank, copiedAll, &copiedCount).ok());
  // Counted after the reference copies are made, so that only the files of the second call show as
  // an increase.
  const std::size_t tempBefore = Names("Temp").size();
  WavRecordList made, inPlace;
  // By the table, rows 0 and 1 of cluster 1 and rows 6 to 8 of cluster 2 stay in place, while rows
  // 2 to 4 and then 4 and 5 are copied: five records in each list, ten together.
  std::int32_t count = -1;
  const ResultRecord r = PrepareClusterWavFiles(ctx, clusters, bank, made, &count, &inPlace);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, static_cast<std::int32_t>(made.size()));
  EXPECT_EQ(Names("Temp").size(), tempBefore + made.size()) << "only the copies are files of their own";
  ASSERT_EQ(made.size() + inPlace.size(), copiedAll.size()) << "every member has one record";
  const std::int32_t base = GetClusterNumberBase(ctx, clusters);
  for (const BankCluster& c : clusters)
    for (std::size_t j = 0; j + 1 < c.samples.size(); ++j) {
      // Sample numbers start at 10, so this is the row in kClusterMembers and also the position in
      // bank.samples.
      const std::size_t i = static_cast<std::size_t>(c.samples[j].number - 10);
      // The id is made from the cluster and the entry's position in it, not from the sample
      // number. Sample 14 is entry 4 of cluster 1 and entry 0 of cluster 2, and so has two ids.
      const std::int32_t id = ComposeNumber(ctx, c.number, base, static_cast<std::int32_t>(j));
      SCOPED_TRACE(kClusterMembers[i].what);
      const auto byId = [&](const WavRecordList& list) -> const WavFileRecord* {
        for (const WavFileRecord& w : list)
          if (w.id == id) return &w;
        return nullptr;
      };
      const WavFileRecord* copy = byId(copiedAll);
      const WavFileRecord* kept = byId(inPlace);
      const WavFileRecord* own = byId(made);
      ASSERT_NE(copy, nullptr);
      // Also guards the choice below: with neither record found, own would be dereferenced as
      // null.
      ASSERT_TRUE((kept != nullptr) != (own != nullptr)) << "in one list only";
      EXPECT_EQ(kept != nullptr, kClusterMembers[i].inPlace);
      const WavFileRecord& now = kept != nullptr ? *kept : *own;
      if (kept != nullptr) {
        EXPECT_EQ(kept->path, bank.samples[i].wavPath) << "the file given, not a copy";
      }
      EXPECT_EQ(now.channels, copy->channels);
      EXPECT_EQ(GetWavDataLength(now), GetWavDataLength(*copy)) << "the same whole frames";
      EXPECT_EQ(Points(now), Points(*copy)) << "the same points";
    }
  // Deleted as the conversion deletes its output files: marked temporary first.
  for (WavFileRecord& w : made) w.id = -1;
  // The records of inPlace get no such mark and are not passed on for deletion, since their paths
  // are those of the given files.
  for (WavFileRecord& w : copiedAll) w.id = -1;
  (void)DeleteTemporaryWavFiles(ctx, made);
  (void)DeleteTemporaryWavFiles(ctx, copiedAll);
  // Has to come after the deletions, because it shows that they did not reach the files the bank's
  // samples name.
  for (std::size_t i = 0; i < kClusterMemberCount; ++i)
    EXPECT_TRUE(Read("S" + std::to_string(10 + i) + ".WAV").status == kWavValid) << "the files given stay";
}

TEST_F(EiiiClusterWavsTest, AMissingSampleLeavesNeitherListNorCopy) {
  Build();
  ClusterSample stray;
  stray.number = 999;
  stray.channels = 1;
  stray.rate = 44100;
  stray.member = 1;
  clusters[1].samples.push_back(stray); // after copies and files in place of both clusters
  const std::size_t tempBefore = Names("Temp").size();
  // Both lists start with a record in them, so finding them empty shows that a failure clears them
  // and not just that nothing was added.
  WavRecordList made{NewWavRecord(ctx)}, inPlace{NewWavRecord(ctx)};
  const ResultRecord r = PrepareClusterWavFiles(ctx, clusters, bank, made, nullptr, &inPlace);
  EXPECT_EQ(r.code, kSampleIdNotFound.code);
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(inPlace.empty());
  EXPECT_EQ(Names("Temp").size(), tempBefore) << "the copies made are deleted";
}

// Planned files are the copies, made only when asked: the plan makes no
// file, its records are those of the copies, and a bank's files made from it
// hold the copies' points; a record the plan does not know makes nothing.
TEST_F(EiiiClusterWavsTest, PlannedFilesAreTheCopiesMadeOnlyWhenTheirBankIsWritten) {
  Build();
  WavRecordList copiedAll;
  ASSERT_TRUE(PrepareClusterWavFiles(ctx, clusters, bank, copiedAll, nullptr).ok());
  const std::size_t tempBefore = Names("Temp").size();
  WavRecordList planned;
  std::int32_t count = -1;
  ClusterWavPlan plan;
  // The null argument is the place of the list for files read in place. Without it each member is
  // planned as a copy, which makes the plan comparable with copiedAll entry by entry.
  const ResultRecord r = PlanClusterWavFiles(ctx, clusters, bank, planned, &count, nullptr, plan);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(Names("Temp").size(), tempBefore) << "nothing is made";
  ASSERT_EQ(planned.size(), copiedAll.size());
  EXPECT_EQ(count, static_cast<std::int32_t>(planned.size()));
  for (std::size_t i = 0; i < planned.size(); ++i) {
    SCOPED_TRACE(planned[i].name);
    EXPECT_EQ(planned[i].id, copiedAll[i].id);
    EXPECT_NE(planned[i].path, copiedAll[i].path) << "a name of its own, kept free";
    EXPECT_EQ(planned[i].channels, copiedAll[i].channels);
    EXPECT_EQ(planned[i].sampleRate, copiedAll[i].sampleRate);
    EXPECT_EQ(planned[i].dataStart, copiedAll[i].dataStart);
    EXPECT_EQ(planned[i].dataEnd, copiedAll[i].dataEnd);
    EXPECT_EQ(planned[i].fileSize, copiedAll[i].fileSize);
    EXPECT_EQ(planned[i].loopsKept, copiedAll[i].loopsKept);
  }
  // One bank's files: the first cluster's.
  const std::int32_t base = GetClusterNumberBase(ctx, clusters);
  // An id below that of cluster 2's entry 0 belongs to cluster 1, as ids rise with the cluster
  // number. This picks 5 of the 10 records.
  WavRecordList first;
  for (const WavFileRecord& w : planned)
    if (w.id < ComposeNumber(ctx, 2, base, 0)) first.push_back(w);
  ASSERT_FALSE(first.empty());
  ASSERT_LT(first.size(), planned.size());
  // Make is given a copy of the list, so that the records it returns can be compared with the
  // planned ones.
  WavRecordList made = first;
  ASSERT_TRUE(plan.Make(ctx, made).ok());
  EXPECT_EQ(Names("Temp").size(), tempBefore + first.size()) << "that bank's files alone";
  // The same index serves made, first and copiedAll because cluster 1's records stand at the front
  // of the plan. A plan in another order would need a lookup by id here.
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(made[i].name);
    EXPECT_EQ(made[i].path, first[i].path);
    EXPECT_EQ(made[i].dataEnd, first[i].dataEnd);
    EXPECT_EQ(Points(made[i]), Points(copiedAll[i])) << "the copy's points";
  }
  // The unknown record comes first and a known one second. The known one's file was made above, so
  // the file count must not move for either.
  WavRecordList stray{planned.back()};
  stray.push_back(planned.front());
  // The id is still a planned one and only the path is foreign, so the path alone is enough to
  // have the record refused.
  stray.front().path = Path("NOT_PLANNED.WAV");
  WavRecordList before = stray;
  EXPECT_EQ(plan.Make(ctx, stray).code, kSampleIdNotFound.code);
  EXPECT_EQ(stray.front().path, before.front().path) << "the records stay as they were";
  EXPECT_EQ(Names("Temp").size(), tempBefore + first.size()) << "nothing more is made";
  // Only the five files made need deleting along with the reference copies. The other planned
  // records have no file behind them.
  for (WavFileRecord& w : made) w.id = -1;
  for (WavFileRecord& w : copiedAll) w.id = -1;
  (void)DeleteTemporaryWavFiles(ctx, made);
  (void)DeleteTemporaryWavFiles(ctx, copiedAll);
}

class EiiiClusterWavsModels : public EiiiClusterWavsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EiiiClusterWavsModels, BanksWrittenFromFilesReadInPlaceEqualThoseWrittenFromCopies) {
  Build();
  WavRecordList copiedAll;
  ASSERT_TRUE(PrepareClusterWavFiles(ctx, clusters, bank, copiedAll, nullptr).ok());
  // The bytes are held in memory before the second run, which is expected to write banks of the
  // same names to the same folder.
  const std::map<std::string, std::string> fromCopies = WrittenBanks(GetParam(), copiedAll, nullptr);
  WavRecordList made, inPlace;
  ASSERT_TRUE(PrepareClusterWavFiles(ctx, clusters, bank, made, nullptr, &inPlace).ok());
  // With either list empty the two runs would not mix copies and files in place, and equal banks
  // would prove little.
  ASSERT_FALSE(made.empty());
  ASSERT_FALSE(inPlace.empty());
  const std::map<std::string, std::string> fromFiles = WrittenBanks(GetParam(), made, &inPlace);
  ASSERT_EQ(fromCopies.size(), 2u);
  ASSERT_EQ(fromFiles.size(), fromCopies.size());
  // Cluster 1's points at its own rates and channels take 2000 + 3200 + 1600 + 1200 + 2000 = 10000
  // bytes. A larger file therefore rules out that two banks are equal merely because both lack
  // their samples.
  for (const auto& [name, bytes] : fromCopies) {
    ASSERT_TRUE(fromFiles.count(name) != 0) << name;
    EXPECT_GT(bytes.size(), 10000u) << name;
    EXPECT_TRUE(fromFiles.at(name) == bytes) << name << " differs";
  }
}

// Each value is passed to AssembleEiiiBanks as the model, so copies and files in place are
// compared within one model and never across two.
INSTANTIATE_TEST_SUITE_P(Models, EiiiClusterWavsModels, ::testing::Values(31, 43, 103));

} // namespace
} // namespace qorv
