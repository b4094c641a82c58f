/*
 * Checks two rules of writing Emulator II data: a range is written only if the target file reaches
 * its start, and a copy is refused with a code of its own when its modes do not fit the image
 * types.
 */
#include "diskops/eii_bank_writing.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class EiiBankWritingTest : public WavTest {
protected:
  // Only fills in a record for a path in the Images folder; the file itself has to be made by
  // Touch or by the call under test.
  LocationRecord At(const std::string& name, int type) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
};

TEST_F(EiiBankWritingTest, RangesNeedTheTargetToReachTheirStart) {
  // Both ends of a range are included: 0 to 2999 is 3000 bytes and 3000 to 485886 is 482887,
  // together 485887.
  const std::vector<std::uint8_t> parameters(3000, 7), samples(485887 - 3000, 9);
  const LocationRecord bankFile = At("B.EII", kImageTypeEmuIIBank);
  ASSERT_TRUE(WriteEiiDataRange(ctx, bankFile, 2, 0, 2999, parameters).ok());
  // The file is exactly as long as the first range: the second may follow.
  const ResultRecord r = WriteEiiDataRange(ctx, bankFile, 0, 3000, 485886, samples);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/B.EII").size(), 485887u);

  // One byte too short: the file ends after 78848 + 2999 bytes, while the range starts at offset
  // 78848 + 3000. The write must fail and leave the length as it was.
  Touch("Images/SHORT.IMG", std::string(78848 + 2999, '\0'));
  const ResultRecord shortImage =
      WriteEiiDataRange(ctx, At("SHORT.IMG", kImageTypeEmuIIFloppyImage), 0, 78848 + 3000, 78848 + 3009, samples);
  EXPECT_EQ(shortImage.code, 584);
  EXPECT_EQ(shortImage.severity, 'F');
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/SHORT.IMG").size(), 78848u + 2999u);
}

TEST_F(EiiBankWritingTest, CopyModesMustFitTheTypes) {
  // The source exists, so the first two refusals come from the modes and types and not from a
  // missing file.
  Touch("Images/OS.EOS", std::string(72704, '\1'));
  const LocationRecord os = At("OS.EOS", kImageTypeEmuIIOs);
  EXPECT_EQ(CopyEiiImageData(ctx, os, 4, At("T.EII", kImageTypeEmuIIBank), 4, 0).code, 1345);
  EXPECT_EQ(CopyEiiImageData(ctx, os, 1, At("T.EII", kImageTypeEmuIIBank), 1, 0).code, 1343);
  EXPECT_EQ(CopyEiiImageData(ctx, At("T.EII", kImageTypeEmuIIBank), 1, At("U.EII", kImageTypeEmuIIBank), 0, 0).code,
            1344);
  EXPECT_EQ(CopyEiiImageData(ctx, At("NONE.EOS", kImageTypeEmuIIOs), 4, At("I.IMG", kImageTypeEmuIIFloppyImage), 4, 0)
                .code,
            1346);
  // The refused copies must not leave data in their targets.
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/T.EII").empty());
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/I.IMG").empty());
}

} // namespace
} // namespace qorv
