/*
 * Checks how PrepareSampleSource decides between reading a source in place and reporting an
 * inconsistency. The fixture builds a source location on a temporary drive and passes its own
 * members as outputs; the tests then compare these and the fields that the call fills in the
 * request.
 */
#include "audio/extract/source_preparation.h"

#include <string>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "platform/base.h"
#include "platform/testing/temp_drive.h"
#include "prefscreens/preference_screen_test_support.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_parameters.h"

namespace qorv {
namespace {

class SourcePreparationTest : public preftest::PreferenceScreenTest {
protected:
  LocationRecord Source(ImageType imageType, const std::string& name) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = drive.Win(name);
    return l;
  }
  // The outputs point to fixture members, so a test can read them after the call. shown and status
  // start from -1, which tells a value that was set from one that was not.
  EventObject* Prepare(SourcePreparationRequest& request) {
    SourcePreparationOutputs out;
    out.result = &result;
    out.problemShown = &shown;
    out.status = &status;
    return PrepareSampleSource(ctx, menu, &depth, request, ProgressPart{}, out);
  }
  plat::testing::TempDrive drive{'T'};
  ResultRecord result = InitResultRecord();
  int shown = -1;
  FlowOutcome status = FlowOutcomeOf(-1);
};

TEST_F(SourcePreparationTest, SourcesReadInPlaceGetNoCopy) {
  std::vector<std::uint8_t> bank(28672, 0);
  ASSERT_TRUE(BuildEmptyBankData(ctx, kSamplerCodeEmaxII, bank).ok());
  // Built from the iterator range, so that zero bytes in the bank data are kept and do not end the
  // string.
  ASSERT_TRUE(drive.WriteHostFile("BANK.EIIB", std::string(bank.begin(), bank.end())));
  struct Case {
    const char* what;
    ImageType imageType;
    int objectKind, samples;
    bool loaded; // a file read in place gets its model; a disk is read by its writer
  };
  const Case cases[] = {
      {"an Emax II bank file", kImageTypeEmaxIIBank, 1, 2, true},
      {"one sample of an Emax II hard disk", kImageTypeEmaxIIHardDisk, 4, 1, false},
  };
  // Both cases name the same file; image type, object kind and sample count make the difference.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SourcePreparationRequest request;
    request.samplerType = kSamplerEmaxII;
    request.imageType = c.imageType;
    request.objectKind = c.objectKind;
    request.totalSamples = c.samples;
    request.source = Source(c.imageType, "BANK.EIIB");
    ExpectBack(Prepare(request));
    EXPECT_EQ(status, FlowOutcome::Done) << result.text << "\n" << console.Dump();
    ASSERT_EQ(request.temporaryFiles.size(), 1u);
    EXPECT_EQ(request.temporaryFiles.front().fullPath, request.source.fullPath) << "the source itself";
    // The list of temporary files holds the source itself here. The flag has to be 0, or a later
    // clean-up would delete the user's own file.
    EXPECT_EQ(request.deleteTemporaryFiles, 0);
    EXPECT_EQ(request.coveredCount, 1);
    EXPECT_EQ(request.preparedSampleCount, c.samples);
    EXPECT_EQ(request.loadedBank.has_value(), c.loaded);
  }
}

// The volume has entries 1 to 3, and the wanted list has these and a fourth numbered 9, which the
// volume lacks. That ends the program with error 1631 and reason 4/3.
TEST_F(SourcePreparationTest, AVolumeEntryWithoutALineIsAnInconsistency) {
  DiskIndexRecord volume, wanted;
  for (int n = 1; n <= 3; ++n) volume.entries.push_back({.number = n, .name = "SAMPLE " + std::to_string(n)});
  wanted.entries = volume.entries;
  wanted.entries.push_back({.number = 9, .name = "GONE"});
  SourcePreparationRequest request;
  request.samplerType = kSamplerAkai;
  request.imageType = kImageTypeAkaiFloppyImage;
  request.objectKind = 1;
  request.totalSamples = 4;
  request.source = Source(kImageTypeAkaiFloppyImage, "AKAI.IMG");
  request.akaiIndex = &volume;
  request.akaiVolumeIndex = &wanted;
  keys.Type("x");
  EXPECT_THROW(Prepare(request), plat::ProcessExit);
  EXPECT_TRUE(Shows("1631")) << console.Dump();
  EXPECT_TRUE(Shows("Reason code is 4/3.")) << console.Dump();
  // The exception skipped the normal way back through the menus, so the chain is freed here.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  depth = 1;
}

} // namespace
} // namespace qorv
