// What the HFE geometry answers for every image type and variant: one line
// per type and variant that is not the empty answer, and the empty answer
// for every other.
#include "catalogue/image_types.h"
#include "media/hfe_cells.h"
#include "media/hfe_geometry.h"

#include <gtest/gtest.h>

#include <string>

#include "base/format.h"

namespace qorv {
namespace {

// Puts the answers of the geometry calls for one type and variant into one line of text, so that a
// change to any of these numbers shows up as a text difference. The order and spacing of the parts
// are also the format of kEmpty and kWanted, so a change here needs the same change in both.
std::string Describe(CallContext& ctx, ImageType type, HfeVariant variant) {
  std::string line = Format("%d/%d hfe %d", type.value(), variant, IsHfeImageType(ctx, type));
  // The index is asked for below, inside and far past the variants a type has. Type 48 has two:
  // index 1 gives variant 0, while -1, 0 and 999999 all give variant 1, so an index out of range
  // is answered like index 0. Each part reads index:variant/count.
  for (int index : {-1, 0, 1, 999999}) {
    // No expected line has a count of -1, so the 0/0 of a type without variants shows that the
    // call writes the count even then.
    std::int32_t count = -1;
    const HfeVariant v = GetHfeVariant(ctx, type, index, &count);
    line += Format(" v%d:%d/%d", index, v, count);
  }
  const HfeSectorLayout layout = GetHfeSectorLayout(ctx, type, variant);
  // The count guards the array reads below: with no sectors the line shows size 0 and offset -1,
  // and offsets[-1] is never read. Only the first size is printed; count times size matching the
  // byte total shows that it holds for the whole side, as in 10 x 512 = 5120 with the last sector
  // at 9 * 512 = 4608.
  const int sectors = layout.count;
  line += Format(" sectors %d x %d = %d, last at %d", sectors, sectors > 0 ? layout.sizes[0] : 0, layout.bytes,
                 sectors > 0 ? layout.offsets[sectors - 1] : -1);
  // The variant in the params is the one settled on, which can differ from the one asked for: 44/0
  // shows 2 and 48/2 shows 1. The file size follows from the other numbers. For 46/0 two sides of
  // 12504 cell bytes make 25008, which takes 49 blocks of 512 or 25088 bytes, and 1024 + 80 *
  // 25088 = 2008064.
  HfeTypeParams p;
  GetHfeTypeParams(ctx, type, variant, 0, &p);
  line += Format(" params %d %d %d %d %d %d %d %d %d %d %d", p.isHfe, p.variant, p.valid, p.fileSize, p.headerOffset,
                 p.headerSize, p.dataBytesPerSide, p.cellBytesPerSide, p.sectorSize, p.uniformTracks,
                 p.sectorsPerSide);
  // The last number is tracks * sides * cell bytes per side, without the padding that fills up the
  // blocks: 80 * 2 * 12504 = 2000640 for 46/0 and 35 * 1 * 15625 = 546875 for 44/0.
  HfeMeta m;
  InitHfeGeometry(ctx, kHfeStandardGeometry, type, variant, 0, &m);
  line += Format(" meta '%s' %d %d %d %d %d %d %d %d", m.signature.c_str(), m.trackCount, m.sideCount,
                 m.trackEncoding, m.interfaceMode, m.bitRate, m.spareByte, m.trackListBlock, m.totalCellBytes);
  // The empty answer has no tracks and so lacks this part. Without the check, back() on an empty
  // list would be undefined.
  if (!m.trackList.empty()) {
    // The last entry can stand for the list because its offsets grow with the tracks before it.
    // For 46/0 track 79 starts at block 2 + 79 * 49 = 3873 and holds data bytes 79 * 10240 =
    // 808960 to 819199. For 44/0 the length is 31250, twice 15625, although that type has one
    // side.
    const HfeTrackEntry& last = m.trackList.back();
    line += Format(" last track %d %d %d %d %d", last.blockOffset, last.length, last.dataBytes,
                   last.firstDataOffset, last.lastDataOffset);
  }
  return line;
}

// Asks for types -3 to 70 with variants 0 to 2, 222 lines in all. Negative type numbers are among
// them and must give the empty answer too.
TEST(HfeTypeTable, EveryTypeAndVariant) {
  CallContext ctx;
  // Leaves out the type and variant, which the loop puts in front. The encoding of -1 can't be
  // mistaken for a real one, as type 46 has encoding 0.
  const std::string kEmpty = " hfe 0 v-1:0/0 v0:0/0 v1:0/0 v999999:0/0 sectors 0 x 0 = 0, last at -1 params 0 0 0 0 0 "
                             "0 0 0 0 0 0 meta '' 0 0 -1 -1 0 0 0 0";
  // Type 2 is listed although it is no HFE type: it has a sector layout, which alone sets its
  // lines apart from the empty answer. Types 46, 47 and 54 share one geometry. Type 48 is the one
  // that changes with the variant: 0 has 5 sectors a side, 1 has 10, and 2 is answered like 1.
  // Rows stand in the order of the loops, by type and then variant, and each ends with a line
  // break, the last one too.
  const std::string kWanted = R"(2/0 hfe 0 v-1:0/0 v0:0/0 v1:0/0 v999999:0/0 sectors 10 x 512 = 5120, last at 4608 params 0 0 0 0 0 0 0 0 0 0 0 meta '' 0 0 -1 -1 0 0 0 0
2/1 hfe 0 v-1:0/0 v0:0/0 v1:0/0 v999999:0/0 sectors 10 x 512 = 5120, last at 4608 params 0 0 0 0 0 0 0 0 0 0 0 meta '' 0 0 -1 -1 0 0 0 0
2/2 hfe 0 v-1:0/0 v0:0/0 v1:0/0 v999999:0/0 sectors 10 x 512 = 5120, last at 4608 params 0 0 0 0 0 0 0 0 0 0 0 meta '' 0 0 -1 -1 0 0 0 0
44/0 hfe 1 v-1:2/1 v0:2/1 v1:2/1 v999999:2/1 sectors 1 x 3584 = 3584, last at 0 params 1 2 1 1112064 0 1024 3584 15625 3584 1 1 meta 'HXCPICFE' 35 1 3 11 312 1 1 546875 last track 2110 31250 3584 121856 125439
44/1 hfe 1 v-1:2/1 v0:2/1 v1:2/1 v999999:2/1 sectors 1 x 3584 = 3584, last at 0 params 1 2 1 1112064 0 1024 3584 15625 3584 1 1 meta 'HXCPICFE' 35 1 3 11 312 1 1 546875 last track 2110 31250 3584 121856 125439
44/2 hfe 1 v-1:2/1 v0:2/1 v1:2/1 v999999:2/1 sectors 1 x 3584 = 3584, last at 0 params 1 2 1 1112064 0 1024 3584 15625 3584 1 1 meta 'HXCPICFE' 35 1 3 11 312 1 1 546875 last track 2110 31250 3584 121856 125439
45/0 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 1 x 3584 = 3584, last at 0 params 1 0 1 2540544 0 1024 3584 15625 3584 1 1 meta 'HXCPICFE' 80 2 3 11 312 1 1 2500000 last track 4900 31250 7168 566272 573439
45/1 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 1 x 3584 = 3584, last at 0 params 1 0 1 2540544 0 1024 3584 15625 3584 1 1 meta 'HXCPICFE' 80 2 3 11 312 1 1 2500000 last track 4900 31250 7168 566272 573439
45/2 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 1 x 3584 = 3584, last at 0 params 1 0 1 2540544 0 1024 3584 15625 3584 1 1 meta 'HXCPICFE' 80 2 3 11 312 1 1 2500000 last track 4900 31250 7168 566272 573439
46/0 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
46/1 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
46/2 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
47/0 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
47/1 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
47/2 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
48/0 hfe 1 v-1:1/2 v0:1/2 v1:0/2 v999999:1/2 sectors 5 x 1024 = 5120, last at 4096 params 1 0 1 2008064 0 1024 5120 12500 1024 1 5 meta 'HXCPICFE' 80 2 0 12 250 1 1 2000000 last track 3873 25000 10240 808960 819199
48/1 hfe 1 v-1:1/2 v0:1/2 v1:0/2 v999999:1/2 sectors 10 x 1024 = 10240, last at 9216 params 1 1 1 4015104 0 1024 10240 25008 1024 1 10 meta 'HXCPICFE' 80 2 0 13 500 1 1 4001280 last track 7744 50016 20480 1617920 1638399
48/2 hfe 1 v-1:1/2 v0:1/2 v1:0/2 v999999:1/2 sectors 10 x 1024 = 10240, last at 9216 params 1 1 1 4015104 0 1024 10240 25008 1024 1 10 meta 'HXCPICFE' 80 2 0 13 500 1 1 4001280 last track 7744 50016 20480 1617920 1638399
54/0 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
54/1 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
54/2 hfe 1 v-1:0/1 v0:0/1 v1:0/1 v999999:0/1 sectors 10 x 512 = 5120, last at 4608 params 1 0 1 2008064 0 1024 5120 12504 512 1 10 meta 'HXCPICFE' 80 2 0 7 250 1 1 2000640 last track 3873 25008 10240 808960 819199
)";
  // The lines are gathered first and compared once, so a single failure shows all the rows that
  // differ.
  std::string got;
  for (int type = -3; type <= 70; ++type)
    for (HfeVariant variant = 0; variant <= 2; ++variant) {
      const std::string line = Describe(ctx, ImageType{type}, variant);
      // A type that starts to give an answer gets past this check and adds a row; one that loses
      // its answer is skipped here and its row is missing. The comparison fails either way.
      if (line == Format("%d/%d", type, variant) + kEmpty) continue;
      got += line + "\n";
    }
  EXPECT_EQ(got, kWanted);
}

// Prints four byte slots, their clock masks and the number of slots in use. The count is no
// repeat: a1a1a100/0a0a0aff*3 is three A1 bytes with the fourth slot unused, and *0 is a mark the
// layout doesn't have. In MFM, A1 with clock 0A and C2 with clock 14 lack a clock bit, which sets
// them apart from ordinary data bytes.
std::string DescribeMark(const HfeMark& m) {
  return Format("%02x%02x%02x%02x/%02x%02x%02x%02x*%d", m.bytes[0], m.bytes[1], m.bytes[2], m.bytes[3],
                m.clockMasks[0], m.clockMasks[1], m.clockMasks[2], m.clockMasks[3], m.count);
}

// Prints each run of equal bytes as byte*length. The order is mostly that of a track, but the data
// sync stands right after the ID sync, ahead of the ID marks and gap 2. The two trail pairs are
// likewise the ID's and then the data's. The CRC part is polynomial/start value, followed by the
// flags for reflected, ID fields only and data fields only.
std::string DescribeTrackLayout(const HfeTrackLayout& l) {
  // The strings behind the c_str() calls are temporaries that live to the end of this statement,
  // so their pointers hold while Format runs. Moving a c_str() into a variable of its own would
  // leave it dangling.
  return Format("il %d skew %d/%d pre %02x*%d+%d isync %02x*%d %s %s gap1 %02x*%d sync %02x*%d %02x*%d id %s %s "
                "gap2 %02x*%d data %s %s gap3 %02x*%d gap4 %02x crc %04x/%04x %d %d %d trail %02x*%d %02x*%d "
                "idlen %d",
                l.interleave, l.skew, l.skewMode, l.preIndexGapByte, l.preIndexGapLength, l.preIndexGapExtra,
                l.indexSyncByte, l.indexSyncLength, DescribeMark(l.indexMarkSync).c_str(),
                DescribeMark(l.indexMark).c_str(), l.gap1Byte, l.gap1Length, l.idSyncByte, l.idSyncLength,
                l.dataSyncByte, l.dataSyncLength, DescribeMark(l.idMarkSync).c_str(), DescribeMark(l.idMark).c_str(),
                l.gap2Byte, l.gap2Length, DescribeMark(l.dataMarkSync).c_str(), DescribeMark(l.dataMark).c_str(),
                l.gap3Byte, l.gap3Length, l.gap4Byte, l.crcPolynomial, l.crcInit, l.crcReflected, l.idCrcFieldsOnly,
                l.dataCrcFieldsOnly, l.idTrailerByte, l.idTrailerLength, l.dataTrailerByte, l.dataTrailerLength,
                l.idFieldLength);
}

// The track layout of every type and variant: the default layout with 2176
// for a type without one, else the type's layout.
TEST(HfeTypeTable, TrackLayoutOfEveryTypeAndVariant) {
  CallContext ctx;
  // Built from a fresh HfeTrackLayout instead of typed in, so it follows a change of the struct's
  // defaults; the rows of kWanted do not.
  const std::string kDefault = DescribeTrackLayout(HfeTrackLayout{});
  // Type 2 has no row: it has sectors but no track layout. Types 44 and 45 differ only in the ID
  // trailer, 2 bytes against 1. For type 48, variant 0 has no skew and a gap 3 of 86, while the
  // others, -1 and 3 included, share one layout with 116. The lengths must fit the side: for type
  // 46 a sector takes 22 bytes of ID, 22 of gap 2, 530 of data and 30 of gap 3, so ten sectors and
  // gap 1 make 6072 of the 12504 / 2 = 6252 bytes.
  const std::string kWanted = R"(44/-1 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*2 00*2 idlen 1
44/0 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*2 00*2 idlen 1
44/1 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*2 00*2 idlen 1
44/2 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*2 00*2 idlen 1
44/3 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*2 00*2 idlen 1
45/-1 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*1 00*2 idlen 1
45/0 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*1 00*2 idlen 1
45/1 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*1 00*2 idlen 1
45/2 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*1 00*2 idlen 1
45/3 0 il 0 skew 0/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 ff*20 sync 00*4 00*4 id fa000000/ffffffff*1 96000000/ffffffff*1 gap2 ff*8 data fa000000/ffffffff*1 96000000/ffffffff*1 gap3 ff*20 gap4 ff crc 8005/0000 1 1 1 trail 00*1 00*2 idlen 1
46/-1 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
46/0 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
46/1 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
46/2 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
46/3 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
47/-1 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
47/0 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
47/1 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
47/2 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
47/3 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
48/-1 0 il 0 skew 4/2 pre 4e*80+150 isync 00*12 c2c2c200/141414ff*3 fc000000/ffffffff*1 gap1 4e*50 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*116 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
48/0 0 il 0 skew 0/0 pre 4e*80+150 isync 00*12 c2c2c200/141414ff*3 fc000000/ffffffff*1 gap1 4e*50 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*86 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
48/1 0 il 0 skew 4/2 pre 4e*80+150 isync 00*12 c2c2c200/141414ff*3 fc000000/ffffffff*1 gap1 4e*50 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*116 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
48/2 0 il 0 skew 4/2 pre 4e*80+150 isync 00*12 c2c2c200/141414ff*3 fc000000/ffffffff*1 gap1 4e*50 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*116 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
48/3 0 il 0 skew 4/2 pre 4e*80+150 isync 00*12 c2c2c200/141414ff*3 fc000000/ffffffff*1 gap1 4e*50 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*116 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
54/-1 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
54/0 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
54/1 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
54/2 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
54/3 0 il 0 skew 2/0 pre 4e*0+0 isync 00*0 00000000/ffffffff*0 00000000/ffffffff*0 gap1 4e*32 sync 00*12 00*12 id a1a1a100/0a0a0aff*3 fe000000/ffffffff*1 gap2 4e*22 data a1a1a100/0a0a0aff*3 fb000000/ffffffff*1 gap3 4e*30 gap4 4e crc 1021/ffff 0 0 0 trail 00*0 00*0 idlen 4
)";
  std::string got;
  // After 70 the type jumps to 999 and runs to 1002, so that numbers far outside the table are
  // asked for as well. The variants go one further at both ends than in the geometry test.
  for (int type = -3; type <= 1002; type = type == 70 ? 999 : type + 1)
    for (std::int32_t variant = -1; variant <= 3; ++variant) {
      HfeTrackLayout layout;
      // This holds for a refused type too: a 999 left in place would make the line differ from
      // kDefault and add a row that kWanted doesn't have.
      layout.gap1Length = 999; // every field is set anew
      // The 7 comes back as the last number in the text of a refusal, which is checked below.
      const ResultRecord r = GetHfeTrackLayout(ctx, ImageType{type}, variant, 7, layout);
      const std::string line = DescribeTrackLayout(layout);
      // Both conditions are needed. A refusal that leaves a partly filled layout, or a success
      // that returns the default one, falls through to the rows and fails the comparison.
      if (r.code == 2176 && line == kDefault) {
        EXPECT_EQ(r.text, Format(" Internal error. HxC track meta data is missing. Reasoncode is %d/%d/7", type, variant));
        continue;
      }
      // The result code is part of the row, so a layout that is right but comes with an error
      // differs from the 0 in kWanted.
      got += Format("%d/%d %d ", type, variant, r.code) + line + "\n";
    }
  EXPECT_EQ(got, kWanted);
}

} // namespace
} // namespace qorv
