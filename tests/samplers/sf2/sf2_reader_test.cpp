/*
 * Assembles complete RIFF files in memory and runs ReadSf2File over them through one helper. Info,
 * Sdta and Pdta give the sub-chunks of a valid file; a test swaps one of these lists or patches
 * bytes of the finished file to reach a particular rule. Refused files are checked by result code
 * and by the reason number in the text, accepted ones by header fields and offsets. Patching a
 * finished file does not update the sizes around the patch, so a test corrects those itself where
 * they would otherwise be refused first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/endian.h"
#include "samplers/sf2/sf2_reader.h"

namespace qorv {
namespace {

// The id must be exactly four characters, because PutId writes it without padding. The data leaves
// out the pad byte, which List adds.
struct Chunk {
  std::string id;
  std::vector<std::uint8_t> data;
};
using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutId(Bytes& b, const std::string& id) { b.insert(b.end(), id.begin(), id.end()); }
// A list of sub-chunks, each of odd size followed by its pad byte.
Bytes List(const std::string& type, const std::vector<Chunk>& chunks) {
  Bytes body;
  PutId(body, type);
  for (const Chunk& c : chunks) {
    PutId(body, c.id);
    // The size field leaves out the pad byte: the 7 bytes of EMU8000 are announced as 7 but take
    // 8, so that sub-chunk is 16 bytes with its header.
    Put32(body, static_cast<std::uint32_t>(c.data.size()));
    body.insert(body.end(), c.data.begin(), c.data.end());
    if (c.data.size() % 2 == 1) body.push_back(0);
  }
  Bytes out;
  PutId(out, "LIST");
  // The list size does count the pad bytes and the type id, but not the LIST id or the size field
  // itself.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Version(int major, int minor) {
  return Bytes{static_cast<std::uint8_t>(major), 0, static_cast<std::uint8_t>(minor), 0};
}
std::vector<Chunk> Info(int minor = 1) {
  return {{"ifil", Version(2, minor)}, {"isng", Text("EMU8000")}, {"INAM", Text("Piano")}};
}
std::vector<Chunk> Sdta() { return {{"smpl", Bytes(200, 0)}}; }
// Each sub-chunk includes a terminal record that the header's counts leave out: two phdr records
// give one preset, three shdr records give two samples. Tests reach into this vector by position
// (2 is pmod, 3 is pgen, the last is shdr), so the order must stay.
std::vector<Chunk> Pdta() {
  return {{"phdr", Bytes(38 * 2)}, {"pbag", Bytes(8)}, {"pmod", Bytes(10)},  {"pgen", Bytes(4)},
          {"inst", Bytes(22 * 2)}, {"ibag", Bytes(8)}, {"imod", Bytes(10)},  {"igen", Bytes(4)},
          {"shdr", Bytes(46 * 3)}};
}
Bytes File(const std::vector<Chunk>& info, const std::vector<Chunk>& sdta, const std::vector<Chunk>& pdta) {
  Bytes body;
  PutId(body, "sfbk");
  for (const Bytes& l : {List("INFO", info), List("sdta", sdta), List("pdta", pdta)})
    body.insert(body.end(), l.begin(), l.end());
  Bytes out;
  PutId(out, "RIFF");
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Each read gets its own CallContext, so no case can influence the next one through it. Either
// output may be null when a test does not look at it.
ResultRecord Read(const Bytes& file, Sf2InfoHeader* header = nullptr, Sf2RenameFacts* facts = nullptr) {
  CallContext ctx;
  return ReadSf2File(ctx, nullptr, file.data(), static_cast<std::uint32_t>(file.size()), header, facts);
}

std::string Reason(int reason) { return "The SoundFont data is invalid, reason " + std::to_string(reason); }

TEST(Sf2Reader, AWellFormedFileGivesItsHeader) {
  Sf2InfoHeader h;
  Sf2RenameFacts f;
  const Bytes file = File(Info(), Sdta(), Pdta());
  ASSERT_TRUE(Read(file, &h, &f).ok());
  EXPECT_EQ(h.status, 99);
  EXPECT_EQ(h.name, "Piano");
  EXPECT_EQ(h.versionMinor, 1);
  EXPECT_EQ(h.sampleDataSize, 200u);
  EXPECT_EQ(h.presetCount, 1);
  EXPECT_EQ(h.sampleCount, 2);
  EXPECT_EQ(h.pmodForm, 1);
  EXPECT_EQ(f.inamPresent, 1);
  EXPECT_EQ(f.inamLength, 14u) << "with its pad byte";
  EXPECT_EQ(std::memcmp(file.data() + f.inamOffset, "INAM", 4), 0);
  EXPECT_EQ(file.data()[h.pdtaOffset], 'p');
  // 12 bytes of RIFF header; then the INFO list with 12 of header, 12 for ifil, 16 for isng and 14
  // for INAM; then 20 for the headers of the sdta list and of smpl. The sound starts at 86.
  EXPECT_EQ(h.sampleDataOffset, 12 + (12 + 12 + 16 + 14) + 20u);
}

TEST(Sf2Reader, OddInfoSubChunksAreFollowedByTheirPadByte) {
  Sf2InfoHeader h;
  Sf2RenameFacts f;
  // All the texts here have an odd length, from 3 to 11 bytes. A walk that missed a pad byte would
  // read the next id one byte too early and lose the fields after it.
  const Bytes file = File({{"ifil", Version(2, 1)},
                           {"isng", Text("EMU8000")},
                           {"INAM", Text("Piano")},
                           {"ISFT", Text("abc")},
                           {"IENG", Text("Ann")},
                           {"ICOP", Text("(c) 1")},
                           {"ICRD", Text("May 1, 2024")}},
                          Sdta(), Pdta());
  ASSERT_TRUE(Read(file, &h, &f).ok());
  EXPECT_EQ(h.engine, "EMU8000");
  EXPECT_EQ(h.name, "Piano");
  EXPECT_EQ(h.engineers, "Ann");
  EXPECT_EQ(h.copyright, "(c) 1");
  EXPECT_EQ(h.creationDate, "May 1, 2024");
  EXPECT_EQ(f.inamLength, 14u);

  // The last sub-chunk of odd size may end the list without its pad byte.
  Bytes last = File({{"ifil", Version(2, 1)}, {"IENG", Text("Ann")}}, Sdta(), Pdta());
  // The INFO list starts at 12 and its first sub-chunk at 24; ifil takes 12 bytes and IENG 11,
  // which puts the pad byte at 47. The list size at 16 and the RIFF size at 4 each shrink by one
  // to match, and the sdta list then starts at an odd offset.
  last.erase(last.begin() + 24 + 12 + 11);
  PutLe32(last.data() + 16, GetLe32(last.data() + 16) - 1);
  PutLe32(last.data() + 4, GetLe32(last.data() + 4) - 1);
  ASSERT_TRUE(Read(last, &h).ok());
  EXPECT_EQ(h.engineers, "Ann");
}

TEST(Sf2Reader, MutationsGiveTheirReasons) {
  struct Case {
    const char* what;
    Bytes file;
    int code;
    int reason;
  };
  auto withRiff = [](Bytes b, std::int64_t delta) {
    PutLe32(b.data() + 4, static_cast<std::uint32_t>(GetLe32(b.data() + 4) + delta));
    return b;
  };
  Bytes trailing = File(Info(), Sdta(), Pdta());
  // The RIFF size is left alone, so the two extra bytes show up as a size mismatch. The JUNK chunk
  // below has its 8 bytes added to the RIFF size, which carries it past that check to reason 17.
  trailing.push_back(0);
  trailing.push_back(0);
  Bytes extraChunk = File(Info(), Sdta(), Pdta());
  extraChunk.insert(extraChunk.end(), {'J', 'U', 'N', 'K', 0, 0, 0, 0});
  extraChunk = withRiff(extraChunk, 8);
  std::vector<Chunk> noIfil = Info();
  noIfil.erase(noIfil.begin());
  // A sub-chunk that claims more than its list holds, before or after ifil.
  Bytes passingFile = File({{"isng", Text("x")}, {"IENG", Text("y")}, {"ifil", Version(2, 1)}}, Sdta(), Pdta());
  // The isng sub-chunk before it takes 10 bytes (8 of header, 1 of text, 1 of padding), so this is
  // the size field of IENG.
  PutLe32(passingFile.data() + 24 + 10 + 4, 1000);
  Bytes passingLast = File({{"ifil", Version(2, 1)}, {"IENG", Text("y")}}, Sdta(), Pdta());
  // After the IENG header the list holds 2 more bytes, the text and its pad, so 3 is the smallest
  // size that runs past the end.
  PutLe32(passingLast.data() + 24 + 12 + 4, 3);
  std::vector<Chunk> pdtaLong = Pdta();
  pdtaLong.back().data.resize(46 * 4);
  Bytes pdtaPassing = File(Info(), Sdta(), pdtaLong);
  // The shdr sub-chunk claims more than its list holds.
  const std::size_t shdrSize = pdtaPassing.size() - 46 * 4 - 4;
  // The shdr data has an even size and ends the file, so its size field is the 4 bytes just before
  // that data. It now claims five records where four are present.
  PutLe32(pdtaPassing.data() + shdrSize, 46 * 5);
  std::vector<Chunk> many = Pdta();
  many[3].data.assign(4 * 65537, 0);
  std::vector<Chunk> twelve = Pdta();
  // 12 bytes are no whole number of 10-byte records, but they are two of 6 bytes. Minor version 1
  // refuses them; the next test shows minor 0 accepting them.
  twelve[2].data.assign(12, 0);
  const Case cases[] = {
      {"RIFF size one short", withRiff(File(Info(), Sdta(), Pdta()), -1), 797, 5},
      {"trailing bytes", trailing, 797, 5},
      {"a chunk after pdta", extraChunk, 797, 17},
      {"ifil 2.05", File({{"ifil", Version(2, 5)}}, Sdta(), Pdta()), 796, 8},
      {"ifil 1.0", File({{"ifil", Version(1, 0)}}, Sdta(), Pdta()), 796, 8},
      {"no ifil", File(noIfil, Sdta(), Pdta()), 798, 7},
      {"ifil of 6 bytes", File({{"ifil", Bytes(6)}}, Sdta(), Pdta()), 798, 20},
      {"INAM of 257", File({{"ifil", Version(2, 1)}, {"INAM", Bytes(257, 'a')}}, Sdta(), Pdta()), 798, 22},
      {"an INFO sub-chunk past its list", passingFile, 797, 6},
      {"an INFO sub-chunk past its list after ifil", passingLast, 797, 6},
      {"a pdta sub-chunk past its list", pdtaPassing, 798, 19},
      {"pgen of 65,537 records", File(Info(), Sdta(), many), 798, 29},
      {"pmod of 12 bytes at minor 1", File(Info(1), Sdta(), twelve), 798, 28},
      {"not sfbk", [] { Bytes b = File(Info(), Sdta(), Pdta()); b[8] = 'x'; return b; }(), 798, 2},
      {"sdta type", File(Info(), {{"abcd", Bytes(4)}}, Pdta()), 798, 12},
  };
  for (const Case& c : cases) {
    Sf2InfoHeader h;
    // A marker value: if it is still there after the call, the refused file did not touch the
    // caller's header.
    h.status = -7;
    ResultRecord r = Read(c.file, &h);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.text, Reason(c.reason)) << c.what;
    EXPECT_EQ(h.status, -7) << c.what << ": no header on a reason";
  }
}

TEST(Sf2Reader, AcceptedVariants) {
  Sf2InfoHeader h;
  ASSERT_TRUE(Read(File({{"ifil", Version(2, 4)}}, Sdta(), Pdta()), &h).ok());
  EXPECT_EQ(h.versionMinor, 4);
  // The file has neither isng nor INAM, so both texts are defaults.
  EXPECT_EQ(h.engine, "EMU8000");
  EXPECT_EQ(h.name, "(no name)");

  // Six known sub-chunks end the walk before a later ifil: version 2.0.
  const std::vector<Chunk> six = {{"isng", Text("a")}, {"INAM", Text("b")}, {"IENG", Text("c")},
                                  {"ICOP", Text("d")}, {"ICRD", Text("e")}, {"isng", Text("f")},
                                  {"ifil", Version(3, 0)}};
  ASSERT_TRUE(Read(File(six, Sdta(), Pdta()), &h).ok());
  // The late ifil says 3.0, so a version of 2.0 shows that it was not reached. The repeated isng
  // counts as the sixth sub-chunk, and its text replaces the first one's.
  EXPECT_EQ(h.versionMajor, 2);
  EXPECT_EQ(h.versionMinor, 0);
  EXPECT_EQ(h.engine, "f");

  Bytes named = Text("Organ");
  named.push_back(0);
  // A text ends at its first zero byte, so x and y are dropped. With no zero at all, the full 256
  // bytes are kept; 257 are refused with reason 22.
  named.insert(named.end(), {'x', 'y'});
  ASSERT_TRUE(Read(File({{"ifil", Version(2, 1)}, {"INAM", named}}, Sdta(), Pdta()), &h).ok());
  EXPECT_EQ(h.name, "Organ");
  ASSERT_TRUE(Read(File({{"ifil", Version(2, 1)}, {"INAM", Bytes(256, 'a')}}, Sdta(), Pdta()), &h).ok());
  EXPECT_EQ(h.name, std::string(256, 'a'));

  std::vector<Chunk> thirty = Pdta();
  // 30 bytes fit both record sizes, 3 of 10 or 5 of 6. The 10-byte form is preferred: 3 records
  // less the terminal one leave 2. The 12 bytes below fit only the 6-byte form and leave 1.
  thirty[2].data.assign(30, 0);
  ASSERT_TRUE(Read(File(Info(0), Sdta(), thirty), &h).ok());
  EXPECT_EQ(h.presetModulatorCount, 2);
  EXPECT_EQ(h.pmodForm, 1);
  std::vector<Chunk> twelve = Pdta();
  twelve[2].data.assign(12, 0);
  ASSERT_TRUE(Read(File(Info(0), Sdta(), twelve), &h).ok());
  EXPECT_EQ(h.presetModulatorCount, 1);
  EXPECT_EQ(h.pmodForm, 0);

  // sm24 first: the smpl size and offset come from the second sub-chunk.
  const Bytes file = File(Info(), {{"sm24", Bytes(50)}, {"smpl", Bytes(100)}}, Pdta());
  ASSERT_TRUE(Read(file, &h).ok());
  EXPECT_EQ(h.sample24Size, 50u);
  EXPECT_EQ(h.sampleDataSize, 100u);
  EXPECT_EQ(std::memcmp(file.data() + h.sampleDataOffset - 8, "smpl", 4), 0);
  // The sum of the two data sizes, 50 + 100, without their 8-byte headers.
  EXPECT_EQ(h.sampleChunksSize, 150u);

  // As other tools write them: more INFO sub-chunks than the known six, one of
  // odd size, and smpl followed by an sm24 of odd size with its pad byte.
  const Bytes written = File({{"ifil", Version(2, 4)},
                              {"isng", Text("E-mu 10K2")},
                              {"INAM", Text("GM Bank")},
                              {"irom", Text("1MGM")},
                              {"iver", Version(1, 0)},
                              {"ICRD", Text("2024")},
                              {"IENG", Text("Ann")},
                              {"IPRD", Text("SBAWE32")},
                              {"ICOP", Text("free")},
                              {"ICMT", Text("a comment of odd size")},
                              {"ISFT", Text("Editor 1.0:")}},
                             {{"smpl", Bytes(200)}, {"sm24", Bytes(101)}}, Pdta());
  ASSERT_TRUE(Read(written, &h).ok());
  EXPECT_EQ(h.name, "GM Bank");
  EXPECT_EQ(h.engine, "E-mu 10K2");
  EXPECT_EQ(h.creationDate, "2024");
  EXPECT_EQ(h.engineers, "Ann");
  // ICOP is the ninth sub-chunk. If irom, iver and IPRD counted towards the six that end the walk,
  // it would never be read.
  EXPECT_EQ(h.copyright, "free");
  EXPECT_EQ(h.sampleDataSize, 200u);
  // The size is reported as stored, 101, without the pad byte.
  EXPECT_EQ(h.sample24Size, 101u);
  EXPECT_EQ(std::memcmp(written.data() + h.sampleDataOffset - 8, "smpl", 4), 0);
  EXPECT_EQ(h.sampleCount, 2);
}

} // namespace
} // namespace qorv
