#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "media/hfe_plan.h"

namespace qorv {
namespace {

class HfePlan : public ::testing::Test {
protected:
  void SetUp() override { state = NewHfeImageState(ctx, 1, kImageTypeEmaxIHxcImage, -1, -1); }

  // A failed plan is recorded by EXPECT_TRUE but still returned, so the caller's checks run on it.
  // Operation 0 is a transfer of `amount` bytes, 1 a seek with the Windows move methods 0, 1 and
  // 2.
  HfeTransferPlan Plan(int operation, int method, std::int32_t amount, std::uint32_t position) {
    HfeTransferPlan p;
    InitHfeTransferPlan(ctx, &p);
    p.base = 1;
    p.operation = operation;
    p.moveMethod = method;
    p.amount = amount;
    p.position = position;
    EXPECT_TRUE(PlanHfeTransfer(ctx, state.get(), &p).ok());
    return p;
  }

  // Turns a data size into tracks counted from track 0, rounding up. The file size goes to a local
  // and is dropped, and `data` is a copy, so the call can't change the caller's number.
  ResultRecord FromData(std::uint32_t data, int report, std::int32_t* tracks, std::int32_t* status) {
    std::uint32_t file = 0;
    return ConvertHfeTrackRange(ctx, state.get(), kHfeFromDataBytes,
                                {.useTrackList = 1, .report = report, .bothSides = 1, .roundUp = 1}, 0, tracks, &file,
                                &data, status);
  }

  CallContext ctx;
  std::unique_ptr<HfeImageState> state;
};

TEST_F(HfePlan, TracksOfData) {
  std::int32_t tracks = 0, status = -1;
  EXPECT_TRUE(FromData(819200, 0, &tracks, &status).ok());
  EXPECT_EQ(tracks, 80);
  EXPECT_EQ(status, kHfeRangeExact);
  // 819201 is one byte more than 80 * 10240, so it rounds up to 81 tracks; the last number of the
  // text is 81 * 25088 = 2032128. With report 1 the same size gives no error.
  const ResultRecord r = FromData(819201, 0, &tracks, &status);
  EXPECT_EQ(tracks, 81);
  EXPECT_EQ(status, kHfeRangeInexact);
  EXPECT_EQ(r.code, 2160);
  EXPECT_EQ(r.text, " The size of the input data is not compatible with HxC track sizes. Reasoncode is "
                    "46/0/0/81/819201/2032128");
  EXPECT_TRUE(FromData(819201, 1, &tracks, &status).ok());
  // A start track past the image.
  std::uint32_t file = 0, data = 0;
  std::int32_t one = 1;
  // Tracks count from 0, so 80 is the first one past the end. Report 1 does not silence this error
  // as it does the inexact size.
  const ResultRecord bad =
      ConvertHfeTrackRange(ctx, state.get(), kHfeFromTracks, {.useTrackList = 1, .report = 1, .bothSides = 1}, 80, &one,
                           &file, &data, &status);
  EXPECT_EQ(status, kHfeRangeBadStart);
  EXPECT_EQ(bad.code, 2161);
  const ResultRecord missing =
      ConvertHfeTrackRange(ctx, state.get(), kHfeFromTracks, {.useTrackList = 1, .report = 1, .bothSides = 1}, 0,
                           nullptr, &file, &data, &status);
  EXPECT_EQ(missing.code, 2162);
  EXPECT_EQ(missing.severity, 'F');
  EXPECT_EQ(missing.text, " Internal error. Missing input parameters. Reasoncode is 1/1.");
}

TEST_F(HfePlan, ReadAcrossATrackBoundary) {
  // Track 0 ends at 10240, so 240 bytes come from it and 272 from track 1. The file range covers
  // both tracks whole: 1024 to 1024 + 2 * 25088 - 1 = 51199.
  const HfeTransferPlan p = Plan(0, 1, 512, 10000);
  EXPECT_EQ(p.firstTrack, 0u);
  EXPECT_EQ(p.lastTrack, 1u);
  EXPECT_EQ(p.firstTrackBytes, 240u);
  EXPECT_EQ(p.lastTrackBytes, 272u);
  EXPECT_EQ(p.offsetInFirstTrack, 10000u);
  EXPECT_EQ(p.fileStart, 1024u);
  EXPECT_EQ(p.fileEnd, 51199u);
  EXPECT_EQ(p.fileBytes, 50176u);
  EXPECT_EQ(p.newPosition, 10512u);
  EXPECT_EQ(p.lastTrackDataStart, 10240u);
  EXPECT_EQ(p.lastTrackDataEnd, 20479u);
}

TEST_F(HfePlan, TransfersThatRunPastTheData) {
  // 512 bytes at 819000: the range ends with the last byte of the last block.
  const HfeTransferPlan p = Plan(0, 1, 512, 819000);
  EXPECT_EQ(p.firstTrack, 79u);
  // The end, 819512, lies past the data, so the last track is 80, one past the real ones, and adds
  // no bytes. Only the 200 bytes up to 819200 count.
  EXPECT_EQ(p.lastTrack, 80u);
  EXPECT_EQ(p.firstTrackBytes, 200u);
  EXPECT_EQ(p.lastTrackBytes, 0u);
  EXPECT_EQ(p.fileStart, 1024u + 79u * 25088u);
  EXPECT_EQ(p.fileEnd, 2008063u);
  EXPECT_EQ(p.fileBytes, 25088u);
  EXPECT_EQ(p.newFilePosition, 2008064u);
  // From the track before: the last track counts whole.
  const HfeTransferPlan q = Plan(0, 1, 10242, 819200 - 10241);
  // 808959 is the last byte of track 78, since track 79 starts at 79 * 10240 = 808960.
  EXPECT_EQ(q.firstTrack, 78u);
  EXPECT_EQ(q.firstTrackBytes, 1u);
  EXPECT_EQ(q.lastTrackBytes, 10240u);
  EXPECT_EQ(q.fileBytes, 2u * 25088u);
  // An absolute range held at the limit keeps its end inside it.
  HfeTransferPlan a;
  InitHfeTransferPlan(ctx, &a);
  a.base = kHfePlanAbsolute;
  a.absoluteStart = 819000;
  a.absoluteEnd = 2008064;
  ASSERT_TRUE(PlanHfeTransfer(ctx, state.get(), &a).ok());
  // 2008064 is the file size, one past the last byte, so the end drops to 2008063 while the new
  // position stays at the size.
  EXPECT_EQ(a.end, 2008063u);
  EXPECT_EQ(a.fileEnd, 2008063u);
  EXPECT_EQ(a.newPosition, 2008064u);
}

TEST_F(HfePlan, NothingToTransfer) {
  EXPECT_EQ(Plan(0, 1, 0, 5000).fileBytes, 0u);
  const HfeTransferPlan atEnd = Plan(0, 1, 512, 819200);
  EXPECT_EQ(atEnd.fileBytes, 0u);
  EXPECT_EQ(atEnd.firstTrack, 80u);
  EXPECT_EQ(atEnd.fileStart, 2008064u);
  HfeTransferPlan back;
  back.base = 1;
  back.amount = -1;
  EXPECT_EQ(PlanHfeTransfer(ctx, state.get(), &back).code, 2118);
  // The same plan without a state gives 2117 and not 2118: a missing state is reported ahead of a
  // negative amount.
  EXPECT_EQ(PlanHfeTransfer(ctx, nullptr, &back).code, 2117);
}

TEST_F(HfePlan, Seeks) {
  const HfeTransferPlan p = Plan(1, 0, 15000, 0);
  EXPECT_EQ(p.firstTrack, 1u);
  // 15000 lies in track 1, so the file range starts where that track does, at 1024 + 25088, while
  // the new position keeps the exact data byte.
  EXPECT_EQ(p.fileStart, 26112u);
  EXPECT_EQ(p.newPosition, 15000u);
  EXPECT_EQ(p.fileBytes, 0u);
  // Targets below 0 or past 819200 are held at those limits instead of failing.
  EXPECT_EQ(Plan(1, 0, -7, 300).newPosition, 0u);
  EXPECT_EQ(Plan(1, 1, -100, 300).newPosition, 200u);
  EXPECT_EQ(Plan(1, 1, -400, 300).newPosition, 0u);
  // From the end of the data, not from the end of the file.
  EXPECT_EQ(Plan(1, 2, 0, 0).newPosition, 819200u);
  EXPECT_EQ(Plan(1, 2, -512, 0).newPosition, 818688u);
  EXPECT_EQ(Plan(1, 2, 100, 0).newPosition, 819200u);
  EXPECT_EQ(Plan(1, 2, -900000, 0).newPosition, 0u);
  const HfeTransferPlan end = Plan(1, 2, 0, 0);
  EXPECT_EQ(end.fileStart, 2008064u);
}

TEST_F(HfePlan, DataSizeOfFiles) {
  struct Case {
    std::uint32_t file;
    std::uint64_t data;
  };
  // A track that has begun counts whole: 1025 has one byte after the header and gives 10240. Sizes
  // beyond 80 tracks stay at 819200.
  for (const Case c : {Case{2008064, 819200}, Case{1000, 0}, Case{1025, 10240}, Case{1024, 0},
                       Case{2008065, 819200}, Case{2008064 + 25088, 819200}}) {
    // Starting from 99 shows that an answer of 0 is really written.
    std::uint64_t data = 99;
    GetHfeDataSize(ctx, state.get(), &c.file, &data);
    EXPECT_EQ(data, c.data) << c.file;
  }
  auto emu1 = NewHfeImageState(ctx, 1, kImageTypeEmuIHxcImage, -1, -1);
  const std::uint32_t size = 1112064;
  std::uint64_t data = 0;
  GetHfeDataSize(ctx, emu1.get(), &size, &data);
  EXPECT_EQ(data, 35u * 3584u);
}

} // namespace
} // namespace qorv
