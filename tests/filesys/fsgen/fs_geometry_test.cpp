/*
 * Checks how a size code, or a size in bytes, becomes the sector layout of a sampler disk: total
 * sectors, cluster map, name table, bank index, first data sector and clusters. Most tests call
 * ComputeFileSystemGeometry, usually through Compute, while the size code checks go through
 * Measure and so through GenerateFileSystem. Low codes pick a predefined model; codes from 1000 up
 * take the size from the request. The Emulator II tests also depend on preference slots held in
 * process-wide state, which the fixture resets around each test so that a test may change them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/process_state.h"
#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "filesys/fs_generation.h"
#include "filesys/fs_geometry.h"
#include "prefs/physical_formats.h"
#include "records/location.h"

namespace qorv::testing {
namespace {

// The framework builds a new fixture object for each test, so ctx is never shared between tests.
// The preference slots live outside the object and need the explicit resets.
class GeometryTest : public ::testing::Test {
protected:
  // Tests below assign through the references that DefaultConfig23Banks and its relatives return.
  // The reset before a test drops what earlier tests in the process left behind; the one after it
  // keeps changed slots from reaching later ones.
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // Asks for the geometry alone and puts it in g. The same type serves as image type, disk image
  // type and location type, so a test cannot mix them by accident. The defaults, variant 0 and
  // check 1, are the ordinary case; only the multi-sampler test passes others.
  ResultRecord Compute(ImageType imageType, int code, std::uint64_t size, FileSystemGeometry* g, int variant = 0,
                       int check = 1) {
    LocationRecord l;
    l.imageType = imageType;
    l.name = "NEW.IMG";
    l.fullPath = "T:\\NEW.IMG";
    return ComputeFileSystemGeometry(ctx,
                                     {.imageType = imageType,
                                      .variantFlag = variant,
                                      .diskImageType = imageType,
                                      .sizeCode = code,
                                      .requestedSize = size,
                                      .checkCode = check},
                                     l, g);
  }
  // GenerateFileSystem in a mode that writes nothing.
  ResultRecord Measure(int mode, ImageType imageType, int code, std::uint64_t size) {
    LocationRecord l;
    l.imageType = imageType;
    l.name = "NEW.IMG";
    l.fullPath = "T:\\NEW.IMG";
    // Declared outside the branch so that it lives until GenerateFileSystem returns. One MiB is
    // ample: the largest header in these tests has 220 sectors, which is 112640 bytes.
    std::vector<std::uint8_t> buffer(1 << 20);
    FileSystemGenerationRequest req;
    req.mode = mode;
    req.diskImageType = imageType;
    req.location = l;
    req.sizeCode = code;
    req.requestedSize = size;
    // Only the header building mode is handed the buffer; the other modes run with the request's
    // own default.
    if (mode == kGenerateBuildHeader) req.buffer = buffer;
    return GenerateFileSystem(ctx, req);
  }

  CallContext ctx;
};

// One expected layout. In the checks t stands for totalSectors, p for physicalSectors, map for
// clusterMapSize, d for dataStart, n for clusterCount and k for clusterSizeCode. The areas follow
// each other without gaps from sector 2, so each start is the previous start plus the previous
// size.
struct Row {
  ImageType type;
  int code;
  std::uint32_t t, p, map, nameStart, nameSize, indexStart, indexSize, d, n;
  int k, revision, megabytes, mediumClass;
};

// Every predefined model: sizes, areas, cluster values and what the lists show.
TEST_F(GeometryTest, PredefinedModels) {
  // The first row traced: 0x2FFFF is 196607 sectors, cut down to a multiple of 256 gives 196352.
  // The map takes sectors 2 to 7, the name table sector 8 and the index sectors 9 to 119, so data
  // starts at 120. Then (196352 - 120) / 128 leaves 1533 whole clusters. The rows of codes 20 to
  // 23 do not follow the rounding to 256: their total is not derived from the physical count in
  // that way.
  const Row rows[] = {
      {kImageTypeEmuIIIHardDiskImage, 0, 196352, 0x2FFFF, 6, 8, 1, 9, 111, 120, 1533, 1, 0x0D02, 100, 2},
      {kImageTypeEmuIIIHardDiskImage, 1, 489472, 0x7783B, 4, 6, 2, 8, 90, 98, 955, 3, 0x0D02, 250, 2},
      {kImageTypeEmuIIIHardDiskImage, 2, 984576, 0xF06EF, 4, 6, 3, 9, 106, 115, 961, 4, 0x0D02, 512, 0},
      {kImageTypeEmuIIIHardDiskImage, 3, 1027328, 0xFADDB, 4, 6, 4, 10, 123, 133, 1003, 4, 0x0D01, 526, 0},
      {kImageTypeEmuIIIHardDiskImage, 4, 1660160, 0x19558A, 7, 9, 6, 15, 192, 207, 1621, 4, 0x0D01, 850, 0},
      {kImageTypeEmuIIIHardDiskImage, 5, 1969408, 0x1E0DDE, 4, 6, 6, 12, 151, 163, 961, 5, 0x0D01, 1024, 0},
      {kImageTypeEmuIIIHardDiskImage, 6, 196352, 0x2FFFF, 6, 8, 1, 9, 111, 120, 1533, 1, 0x0D01, 100, 2},
      {kImageTypeEmuIIIHardDiskImage, 7, 489472, 0x7783B, 4, 6, 2, 8, 90, 98, 955, 3, 0x0D01, 250, 2},
      {kImageTypeEmuIIIHardDiskImage, 8, 984576, 0xF06EF, 4, 6, 3, 9, 106, 115, 961, 4, 0x0D01, 512, 0},
      {kImageTypeEmuIIIHardDiskImage, 9, 1027328, 0xFADDB, 4, 6, 4, 10, 123, 133, 1003, 4, 0x0D01, 526, 0},
      {kImageTypeEmuIIIHardDiskImage, 10, 1660160, 0x19558A, 7, 9, 6, 15, 192, 207, 1621, 4, 0x0D01, 850, 0},
      {kImageTypeEmuIIIHardDiskImage, 11, 1969408, 0x1E0DDE, 4, 6, 6, 12, 151, 163, 961, 5, 0x0D01, 1024, 0},
      {kImageTypeEmuIIIHardDiskImage, 12, 3902720, 0x3B8DFE, 4, 6, 6, 12, 153, 165, 952, 6, 0x0D01, 2048, 0},
      {kImageTypeEmuIIIHardDiskImage, 13, 196352, 0x2FFFF, 6, 8, 1, 9, 111, 120, 1533, 1, 0x0D01, 100, 2},
      {kImageTypeEmuIIIHardDiskImage, 14, 489472, 0x7783B, 4, 6, 2, 8, 90, 98, 955, 3, 0x0D01, 250, 2},
      {kImageTypeEmuIIIHardDiskImage, 15, 984576, 0xF06EF, 4, 6, 3, 9, 106, 115, 961, 4, 0x0D01, 512, 0},
      {kImageTypeEmuIIIHardDiskImage, 16, 1027328, 0xFADDB, 4, 6, 4, 10, 123, 133, 1003, 4, 0x0D01, 526, 0},
      {kImageTypeEmuIIIHardDiskImage, 17, 1660160, 0x19558A, 7, 9, 6, 15, 192, 207, 1621, 4, 0x0D01, 850, 0},
      {kImageTypeEmuIIIHardDiskImage, 18, 1969408, 0x1E0DDE, 4, 6, 6, 12, 151, 163, 961, 5, 0x0D01, 1024, 0},
      {kImageTypeEmuIIIHardDiskImage, 19, 3902720, 0x3B8DFE, 4, 6, 6, 12, 150, 162, 952, 6, 0x0D01, 2048, 0},
      {kImageTypeEmuIIIHardDiskImage, 20, 7421874, 0x713FB3, 4, 6, 6, 12, 147, 159, 905, 7, 0x0D01, 4096, 0},
      {kImageTypeEmuIIIHardDiskImage, 21, 14843749, 0xE27F66, 4, 6, 6, 12, 147, 159, 905, 8, 0x0D01, 8192, 0},
      {kImageTypeEmuIIIHardDiskImage, 22, 23437499, 0x165A0BC, 6, 8, 6, 14, 180, 194, 1430, 8, 0x0D01, 12288, 0},
      {kImageTypeEmuIIIHardDiskImage, 23, 29360128, 0x1C00001, 7, 9, 6, 15, 202, 217, 1791, 8, 0x0D01, 16384, 0},
      {kImageTypeEmaxIIHardDiskImage, 0, 196352, 0x2FFFF, 6, 8, 1, 9, 111, 120, 1533, 1, 0x0D02, 100, 2},
      {kImageTypeEmaxIIHardDiskImage, 1, 489472, 0x7783B, 4, 6, 2, 8, 90, 98, 955, 3, 0x0D02, 250, 2},
      {kImageTypeEmaxIIHardDiskImage, 2, 984576, 0xF06EE, 4, 6, 3, 9, 106, 115, 961, 4, 0x0D02, 512, 0},
      {kImageTypeEmaxIIHardDiskImage, 3, 1296384, 0x13C87F, 5, 7, 4, 11, 140, 151, 1265, 4, 0x0D02, 650, 1},
      {kImageTypeEmaxIIHardDiskImage, 4, 1969408, 0x1E0DDE, 4, 6, 6, 12, 151, 163, 961, 5, 0x0D02, 1024, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "type " << row.type << " code " << row.code);
    FileSystemGeometry g;
    const ResultRecord r = Compute(row.type, row.code, 0, &g);
    // An assertion rather than an expectation, because after a refusal the fields of g would say
    // nothing about the layout.
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(g.totalSectors, row.t);
    EXPECT_EQ(g.physicalSectors, row.p);
    EXPECT_EQ(g.clusterMapStart, 2u);
    EXPECT_EQ(g.clusterMapSize, row.map);
    EXPECT_EQ(g.nameTableStart, row.nameStart);
    EXPECT_EQ(g.nameTableSize, row.nameSize);
    EXPECT_EQ(g.bankIndexStart, row.indexStart);
    EXPECT_EQ(g.bankIndexSize, row.indexSize);
    EXPECT_EQ(g.dataStart, row.d);
    EXPECT_EQ(g.clusterCount, row.n);
    EXPECT_EQ(g.clusterSizeCode, row.k);
    // Each step of the code doubles the cluster: code 1 is 64 KiB or 128 sectors, code 4 is 512
    // KiB, code 8 is 8 MiB or 16384 sectors.
    EXPECT_EQ(g.clusterSize, 65536u << (row.k - 1));
    EXPECT_EQ(g.revision, row.revision);
    EXPECT_EQ(g.nominalSize, row.megabytes);
    EXPECT_EQ(g.mediumClass, row.mediumClass);
    EXPECT_EQ(g.bankSlots, 100);
    // The header is everything before the first cluster, in bytes: 120 sectors give 61440.
    EXPECT_EQ(g.headerLength, row.d * 512);
  }
}

// The layout of a requested size reproduces every model that is not an ESI
// special: the same T through a custom code gives the same areas.
TEST_F(GeometryTest, LayoutOfCustomSizesReproducesTheModels) {
  // Each model is paired with a custom code whose maximum lies above its size. Model 12 has
  // 3902720 sectors, more than the 2097151 that code 1000 allows, and so needs code 2000. Model 19
  // has the same total but an index of 150 sectors instead of 153, which is why it is not in the
  // list.
  const struct { ImageType type; int code, custom; } cases[] = {
      {kImageTypeEmuIIIHardDiskImage, 0, 1000}, {kImageTypeEmuIIIHardDiskImage, 1, 1000},
      {kImageTypeEmuIIIHardDiskImage, 2, 1000}, {kImageTypeEmuIIIHardDiskImage, 3, 1000},
      {kImageTypeEmuIIIHardDiskImage, 4, 1000}, {kImageTypeEmuIIIHardDiskImage, 5, 1000},
      {kImageTypeEmuIIIHardDiskImage, 12, 2000}, {kImageTypeEmaxIIHardDiskImage, 3, 1000},
      {kImageTypeEmaxIIHardDiskImage, 4, 1001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " code " << c.code);
    FileSystemGeometry model, custom;
    ASSERT_TRUE(Compute(c.type, c.code, 0, &model).ok());
    // The model's total is already a multiple of 256 sectors, so the rounding of a requested size
    // leaves it alone and both layouts start from the same number.
    const ResultRecord r = Compute(c.type, c.custom, model.totalSectors * 512, &custom);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(custom.totalSectors, model.totalSectors);
    EXPECT_EQ(custom.clusterMapSize, model.clusterMapSize);
    EXPECT_EQ(custom.nameTableSize, model.nameTableSize);
    EXPECT_EQ(custom.bankIndexStart, model.bankIndexStart);
    EXPECT_EQ(custom.bankIndexSize, model.bankIndexSize);
    EXPECT_EQ(custom.dataStart, model.dataStart);
    EXPECT_EQ(custom.clusterCount, model.clusterCount);
    EXPECT_EQ(custom.clusterSizeCode, model.clusterSizeCode);
    // A custom size belongs to no model, so it has no medium class and no nominal size, even when
    // its areas equal a model's.
    EXPECT_EQ(custom.mediumClass, -2);
    EXPECT_EQ(custom.nominalSize, 0);
  }
}

TEST_F(GeometryTest, CustomSizes) {
  FileSystemGeometry g;
  // 100000000 / 512 is 195312 whole sectors, and rounding down to a multiple of 256 gives 195072.
  // With 120 header sectors and 128 sectors to a cluster, (195072 - 120) / 128 gives the 1523
  // clusters expected below.
  ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, 1000, 100000000, &g).ok());
  EXPECT_EQ(g.physicalSectors, 195312u);
  EXPECT_EQ(g.totalSectors, 195072u);
  EXPECT_EQ(g.clusterSizeCode, 1);
  EXPECT_EQ(g.clusterMapSize, 6u);
  EXPECT_EQ(g.nameTableStart, 8u);
  EXPECT_EQ(g.nameTableSize, 1u);
  EXPECT_EQ(g.bankIndexStart, 9u);
  EXPECT_EQ(g.bankIndexSize, 111u);
  EXPECT_EQ(g.dataStart, 120u);
  EXPECT_EQ(g.clusterCount, 1523u);
  EXPECT_EQ(g.revision, 0x0D02);

  // Below the minimum of 513 sectors; above the maximum it is cut.
  EXPECT_EQ(Compute(kImageTypeEmuIIIHardDiskImage, 1000, 262143, &g).code, 2293);
  // The request is 78125000000 sectors, which does not fit 32 bits, so a limit applied only after
  // narrowing would give a wrong number here. The last maximum, 29360128, is 1792 clusters of
  // 16384 sectors.
  const struct { int code; std::uint64_t maxSectors; } cuts[] = {{1000, 2097151}, {2000, 8388607}, {3000, 29360128}};
  for (const auto& c : cuts) {
    ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, c.code, 40000000000000ull, &g).ok());
    EXPECT_EQ(g.physicalSectors, c.maxSectors) << c.code;
    // The revision follows the code group, not the size: 0x0D02 for code 1000 and 0x0D01 for 2000
    // and 3000.
    EXPECT_EQ(g.revision, c.code < 2000 ? 0x0D02 : 0x0D01);
  }
  ASSERT_TRUE(Compute(kImageTypeEmaxIIHardDiskImage, 1000, 40000000000000ull, &g).ok());
  EXPECT_EQ(g.physicalSectors, 2097151u);

  // Codes 1000 and 1001 are alike.
  FileSystemGeometry a, b;
  ASSERT_TRUE(Compute(kImageTypeEmaxIIHardDiskImage, 1000, 123456789, &a).ok());
  ASSERT_TRUE(Compute(kImageTypeEmaxIIHardDiskImage, 1001, 123456789, &b).ok());
  EXPECT_EQ(a.dataStart, b.dataStart);
  EXPECT_EQ(a.clusterCount, b.clusterCount);
  EXPECT_EQ(a.revision, 0x0D02);
  EXPECT_EQ(b.revision, 0x0D02);
}

// Sizes whose repetition used to start over with the same X end; the others
// keep their layout.
TEST_F(GeometryTest, LayoutRepetitionEnds) {
  // 1312948224 bytes are 2564352 sectors. At 2048 sectors to a cluster, 1252 clusters take 2564096
  // of them and leave 256, enough for the 185 header sectors.
  for (const int code : {2000, 3000}) {
    FileSystemGeometry g;
    ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, code, 1312948224ull, &g).ok());
    EXPECT_EQ(g.clusterCount, 1252u);
    EXPECT_EQ(g.dataStart, 185u);
    EXPECT_EQ(g.clusterSizeCode, 5);
    // The header must end before the clusters.
    EXPECT_LE(g.dataStart + std::uint64_t{g.clusterCount} * (g.clusterSize / 512), g.totalSectors);
  }
  // Every size of the two large groups whose repetition never ended (whole
  // multiples of 256 sectors); the first is the size above.
  const std::uint64_t stuck[] = {
      2564352,  3551488,  4538624,  5525760,  6512896,  7102976,  7500032,  8487168,  9474304,  10461440, 11051520,
      11448576, 12435712, 13422848, 14409984, 15000064, 15397120, 18948608, 19341568, 20328704, 21315840, 22302976,
      22897152, 23290112, 24277248, 25264384, 26251520, 26845696, 27238656, 28225792, 29212928,
  };
  for (const std::uint64_t t : stuck) {
    for (const int code : {2000, 3000}) {
      // A larger size would be cut to that maximum, and totalSectors could no longer equal t. The
      // last size tried with code 2000 is 7500032.
      if (code == 2000 && t > 8388607) continue; // beyond the IIIX maximum
      SCOPED_TRACE(::testing::Message() << "T " << t << " code " << code);
      FileSystemGeometry g;
      ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, code, t * 512, &g).ok());
      EXPECT_EQ(g.totalSectors, t);
      EXPECT_GT(g.clusterCount, 0u);
      // 1792 is 7 times 256. The models fit a map of 256 clusters to a sector, and their largest
      // count, 1791, needs 7 map sectors.
      EXPECT_LT(g.clusterCount, 1792u);
      EXPECT_LE(g.dataStart + std::uint64_t{g.clusterCount} * (g.clusterSize / 512), g.totalSectors);
      // With code 2000 the first index sector is already taken, as it is for models with operating
      // system reservations. With code 3000 the index starts out free.
      EXPECT_EQ(g.nextBankIndexSector, g.bankIndexStart + (code == 2000 ? 1u : 0u));
    }
  }
  // Neighbours of a stuck size keep the layout they always had.
  const struct { std::uint64_t t; std::uint32_t n, d; int k; } kept[] = {
      {2564096, 1251, 185, 5}, {2564608, 1252, 185, 5}, {3551744, 1734, 217, 5}, {29212672, 1782, 220, 8}};
  for (const auto& c : kept) {
    FileSystemGeometry g;
    ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, 3000, c.t * 512, &g).ok());
    EXPECT_EQ(g.clusterCount, c.n) << c.t;
    EXPECT_EQ(g.dataStart, c.d) << c.t;
    EXPECT_EQ(g.clusterSizeCode, c.k) << c.t;
  }
}

TEST_F(GeometryTest, SizeCodeChecks) {
  // This type has the models 0 to 4, so 5 is the first code past the end. Every mode must refuse
  // it.
  for (const int mode : {0, 1, 2, 3}) EXPECT_EQ(Measure(mode, kImageTypeEmaxIIHardDiskImage, 5, 0).code, 2542) << mode;
  // Code 1002 is taken in mode 1 only. The loop after it shows that the other modes refuse it with
  // a code of their own, not as an unknown size.
  EXPECT_TRUE(Measure(1, kImageTypeEmuIIIHardDiskImage, 1002, 100000000).ok());
  for (const int mode : {0, 2, 3})
    EXPECT_EQ(Measure(mode, kImageTypeEmuIIIHardDiskImage, 1002, 100000000).code, 1686) << mode;
  EXPECT_EQ(Measure(2, kImageTypeEmuIIIHardDiskImage, -1, 0).code, 2542);
  EXPECT_EQ(Measure(2, kImageTypeEmaxIIHardDiskImage, 2000, 100000000).code, 2542); // no second sampler type
  // The operating system of 4 clusters does not fit 3 clusters, fixed or not.
  EXPECT_EQ(Measure(2, kImageTypeEmaxIIHardDiskImage, 1000, 262144).code, 2322);
}

TEST_F(GeometryTest, OperatingSystemReservations) {
  FileSystemGeometry g;
  ASSERT_TRUE(Compute(kImageTypeEmaxIIHardDiskImage, 0, 0, &g).ok());
  // The size is asserted first because the lines after it index into the list.
  ASSERT_EQ(g.reservations.size(), 1u);
  EXPECT_EQ(g.reservations[0].name, "EMAX2 Software");
  EXPECT_EQ(g.reservations[0].fixedStart, 1u);
  EXPECT_EQ(g.reservations[0].clusters, 4u);
  // The last cluster is not full: three clusters of 65536 bytes and one of 61440 make 258048
  // bytes.
  EXPECT_EQ(g.reservations[0].bytesInLastCluster, 61440u);
  // The index starts at sector 9 for this model, and the reserved software has used one sector of
  // it.
  EXPECT_EQ(g.nextBankIndexSector, 10u);

  ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, 6, 0, &g).ok());
  ASSERT_EQ(g.reservations.size(), 2u);
  // Names are compared with their trailing spaces, which fill them to 16 characters.
  EXPECT_EQ(g.reservations[0].name, "E3 Main Code    ");
  EXPECT_EQ(g.reservations[0].fixedStart, 1u);
  EXPECT_EQ(g.reservations[0].clusters, 1u);
  EXPECT_EQ(g.reservations[0].bytesInLastCluster, 65536u);
  EXPECT_EQ(g.reservations[1].name, "E3X Main Code   ");
  // The second part begins where the first ends: start 1 plus 1 cluster.
  EXPECT_EQ(g.reservations[1].fixedStart, 2u);
  EXPECT_EQ(g.reservations[1].clusters, 2u);

  // Code 13 is the first of the ESI group. Nothing is reserved, so the next index sector is still
  // the first one, 9.
  ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, 13, 0, &g).ok());
  EXPECT_TRUE(g.reservations.empty());
  EXPECT_EQ(g.esiAttributes, 1);
  EXPECT_EQ(g.nextBankIndexSector, 9u);

  // Multi-sampler compatibility: seven ESI codes, both parts, no ESI label.
  ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, 13, 0, &g, 1, 0).ok());
  EXPECT_EQ(g.groupCounts[2], 7);
  EXPECT_EQ(g.modelCount, 20);
  EXPECT_EQ(g.esiAttributes, 0);
  ASSERT_EQ(g.reservations.size(), 2u);
  EXPECT_EQ(g.reservations[1].code, 107);
}

TEST_F(GeometryTest, GroupsAndOtherTypes) {
  FileSystemGeometry g;
  // The three groups lie end to end: codes 0 to 5, 6 to 12 and 13 to 23, together 24. The entry
  // after the last group holds kSamplerNone.
  ASSERT_TRUE(Compute(kImageTypeEmuIIIHardDiskImage, 0, 0, &g).ok());
  EXPECT_EQ(g.groupCount, 3);
  EXPECT_EQ(g.modelCount, 24);
  EXPECT_EQ(g.groupStarts[1], 6);
  EXPECT_EQ(g.groupCounts[1], 7);
  EXPECT_EQ(g.groupSamplerTypes[2], kSamplerEsi);
  EXPECT_EQ(g.groupSamplerTypes[3], kSamplerNone);

  ASSERT_TRUE(Compute(kImageTypeEmaxIHardDiskImage, 0, 0, &g).ok());
  EXPECT_EQ(g.headerLength, 1536u);
  EXPECT_EQ(g.bankSlots, 35);
  EXPECT_EQ(g.mediumClass, -2);

  // Code 1 is the second and last Akai model, and its nominal size of 1600 counts KiB: the image
  // has 1638400 bytes.
  ASSERT_TRUE(Compute(kImageTypeAkaiFloppyImage, 1, 0, &g).ok());
  EXPECT_EQ(g.modelCount, 2);
  EXPECT_EQ(g.nominalSize, 1600);
  EXPECT_EQ(g.mediumClass, 4);
  EXPECT_EQ(g.headerLength, 5120u);
  EXPECT_EQ(g.bankSlots, 64);
}

// The Emulator II models take the configuration and format slots that the
// preferences hold for 23 and 46 banks; a disk of 4 GiB or more is refused.
TEST_F(GeometryTest, EmulatorIIModelsFollowTheConfigurationPreferences) {
  struct Case {
    int code, slots, mediumClass;
  };
  for (const Case& c : {Case{0, 23, 6}, Case{1, 46, 5}}) {
    FileSystemGeometry g;
    ASSERT_TRUE(Compute(kImageTypeEmuIIHardDiskImage, c.code, 0, &g).ok()) << c.code;
    EXPECT_EQ(g.bankSlots, c.slots);
    EXPECT_EQ(g.nominalSize, c.slots);
    EXPECT_EQ(g.mediumClass, c.mediumClass);
    // The expected identifier is read through the slot instead of being written here, so the test
    // holds whatever configuration the preferences start with.
    PhysicalConfiguration stored;
    ASSERT_TRUE(GetPhysicalConfig(ctx, c.code == 0 ? DefaultConfig23Banks() : DefaultConfig46Banks(), &stored).ok());
    EXPECT_EQ(g.physicalConfiguration.identifier, stored.identifier);
    EXPECT_GT(g.clusterCount, 0u);
  }

  // The 23-bank model made with the 46-bank configuration.
  FileSystemGeometry usual, moved;
  // The first result must be taken before the slot changes, because it is the reference for the
  // comparison.
  ASSERT_TRUE(Compute(kImageTypeEmuIIHardDiskImage, 0, 0, &usual).ok());
  // Assigning through the returned reference changes the preference itself, so the next Compute
  // sees it. The reset in TearDown undoes it.
  DefaultConfig23Banks() = DefaultConfig46Banks();
  ASSERT_TRUE(Compute(kImageTypeEmuIIHardDiskImage, 0, 0, &moved).ok());
  PhysicalConfiguration large;
  ASSERT_TRUE(GetPhysicalConfig(ctx, DefaultConfig46Banks(), &large).ok());
  EXPECT_EQ(moved.physicalConfiguration.identifier, large.identifier);
  EXPECT_NE(moved.physicalConfiguration.identifier, usual.physicalConfiguration.identifier);
  // The number of bank slots comes from the model, not from the configuration, so it stays 23.
  EXPECT_EQ(moved.bankSlots, 23);

  // Copied from a stored configuration so that only the disk dimensions differ: 70000 * 16 * 64 *
  // 512 is 36700160000 bytes, far above 4 GiB.
  PhysicalConfiguration huge = large;
  huge.format.cylinders = 70000;
  huge.format.tracks = 16;
  huge.format.sectors = 64;
  huge.format.sectorSize = 512;
  LocationRecord l;
  l.imageType = kImageTypeEmuIIHardDiskImage;
  l.name = "NEW.IMG";
  l.fullPath = "T:\\NEW.IMG";
  FileSystemGeometry g;
  // Called directly because Compute has no way to pass a configuration. The request holds a
  // pointer, so huge has to outlive the call.
  const ResultRecord r = ComputeFileSystemGeometry(ctx,
                                                   {.imageType = kImageTypeEmuIIHardDiskImage,
                                                    .diskImageType = kImageTypeEmuIIHardDiskImage,
                                                    .sizeCode = 1,
                                                    .physicalConfiguration = &huge,
                                                    .checkCode = 1},
                                                   l, &g);
  EXPECT_EQ(r.code, 2464) << r.text;
  EXPECT_EQ(r.severity, 'F');
}


// A given configuration without a usable format takes the format slot that
// the preferences hold for its model, not a fixed one.
TEST_F(GeometryTest, AnEmulatorIIConfigurationWithoutAFormatTakesThePreferredFormat) {
  PhysicalFormat own;
  ASSERT_TRUE(GetPhysicalFormat(ctx, DefaultFormat46Banks(), &own).ok());
  // The cylinder count is what tells this format from the preferred one it was copied from; tracks
  // and sectors stay the same.
  own.cylinders -= 100;
  own.identifier = 0;
  own.type = 0;
  own.name = "SMALLER DRIVE";
  // Stored under slot 0, the number that the loop below puts into the preferences.
  const ResultRecord stored = SetPhysicalFormat(ctx, 0, own, -1);
  ASSERT_TRUE(stored.ok()) << stored.text;
  struct Case {
    int code;
    // A pointer to the accessor, so that one loop can both read and replace the slot of either
    // model.
    int& (*slot)();
  };
  for (const Case& c : {Case{0, &DefaultFormat23Banks}, Case{1, &DefaultFormat46Banks}}) {
    const int kept = c.slot();
    c.slot() = 0;
    PhysicalConfiguration given;
    ASSERT_TRUE(GetPhysicalConfig(ctx, c.code == 0 ? DefaultConfig23Banks() : DefaultConfig46Banks(), &given).ok());
    // Switching the format off is what makes the given configuration fall back on the preferences.
    given.format.enabled = 0;
    LocationRecord l;
    l.imageType = kImageTypeEmuIIHardDiskImage;
    l.name = "NEW.IMG";
    l.fullPath = "T:\\NEW.IMG";
    FileSystemGeometry g;
    const ResultRecord r = ComputeFileSystemGeometry(ctx,
                                                     {.imageType = kImageTypeEmuIIHardDiskImage,
                                                      .diskImageType = kImageTypeEmuIIHardDiskImage,
                                                      .sizeCode = c.code,
                                                      .physicalConfiguration = &given,
                                                      .checkCode = 1},
                                                     l, &g);
    // Put back before the assertion, which would leave the function on failure, and before the
    // other model is tried.
    c.slot() = kept;
    ASSERT_TRUE(r.ok()) << c.code << ": " << r.text;
    // The reduced cylinder count can only come from the format stored above, so a fallback on a
    // fixed format fails here.
    EXPECT_EQ(g.physicalConfiguration.format.cylinders, own.cylinders) << c.code;
    EXPECT_EQ(g.physicalConfiguration.format.tracks, own.tracks) << c.code;
    EXPECT_EQ(g.physicalConfiguration.format.sectors, own.sectors) << c.code;
  }
}

} // namespace
} // namespace qorv::testing
