/*
 * Lays a program out in a byte buffer as consecutive 150-byte blocks, the header first and then
 * one block for each keygroup, and saves the buffer as a file. EncodeAkaiProgramHeader fills the
 * header block and calls the keygroup encoder for the rest, so it has to run before
 * WriteAkaiProgramFile, which only copies bytes and takes the keygroup count from the program.
 * Tunings share one signed fixed-point coding.
 */
#include "samplers/akai/akai_program.h"

#include <algorithm>

#include "base/byte_access.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"

namespace qorv {
namespace {

// The hundredths whose step restarts the alternation of 2 and 3, so that the
// sum follows hundredths x 2.56.
bool IsFractionRestart(std::int32_t j) {
  switch (j) {
  case 7: case 16: case 23: case 32: case 41: case 48: case 57: case 66: case 73: case 82: case 91: case 98:
    return true;
  default:
    return false;
  }
}

// A byte marked signed: the low byte of the two's complement.
std::uint8_t SignedByte(std::int32_t v) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFF); }

void PutAkaiName(CallContext& ctx, ByteWriter& w, std::size_t at, const std::string& name) {
  const std::string fitted = FitTextToWidth(ctx, name, 12, 0, 1);
  for (std::size_t i = 0; i < 12; ++i) w.PutU8(at + i, AsciiToAkaiChar(i < fitted.size() ? fitted[i] : ' '));
}

// The callers place the fraction byte just before the whole byte, so the pair reads as one
// little-endian 16-bit number. A sign of 0 counts as plus.
void PutTune(CallContext& ctx, ByteWriter& w, std::size_t fractionAt, std::size_t wholeAt, std::int32_t sign,
             std::int32_t whole, std::int32_t hundredths) {
  std::uint8_t wb = 0, fb = 0;
  (void)EncodeAkaiSignedValue(ctx, sign < 0 ? '-' : '+', whole, hundredths, &wb, &fb); // always succeeds
  w.PutU8(fractionAt, fb);
  w.PutU8(wholeAt, wb);
}

} // namespace

AkaiKeygroup NewAkaiKeygroup(CallContext&) { return AkaiKeygroup{}; }

void FreeAkaiKeygroupList(CallContext&, AkaiKeygroupList& list) { list.clear(); }

ResultRecord EncodeAkaiSignedValue(CallContext&, char sign, std::int32_t whole, std::int32_t hundredths,
                                   std::uint8_t* wholeByte, std::uint8_t* fractionByte) {
  std::int32_t sum = 0, k = 0;
  // Steps of 2 and 3 alternate, and a restart puts two 3s in a row to catch up: six hundredths sum
  // to 15, the seventh adds 3 for 18, near 17.92. The sum is 128 at 50 and 253 at 99, so it always
  // fits a byte.
  for (std::int32_t j = 1; j <= hundredths; ++j) {
    k = IsFractionRestart(j) ? 0 : k + 1;
    sum += k % 2 == 0 ? 3 : 2;
  }
  std::int32_t w = 0, f = 0;
  if (sign == '+') {
    w = whole;
    f = sum;
  } else {
    // A fraction borrows one from the whole part: -1.50 gives 254 and 128, which is 65536 - 384.
    // Without a fraction there is no borrow, so -2.00 gives 254 and 0.
    w = hundredths == 0 ? 256 - whole : 255 - whole;
    f = hundredths > 0 ? 256 - sum : 0;
  }
  // Minus zero arrives here as 256 and has to wrap to 0.
  if (wholeByte != nullptr) *wholeByte = static_cast<std::uint8_t>(((w % 256) + 256) % 256);
  if (fractionByte != nullptr) *fractionByte = static_cast<std::uint8_t>(((f % 256) + 256) % 256);
  return InitResultRecord();
}

ResultRecord EncodeAkaiKeygroup(CallContext& ctx, AkaiKeygroup g, std::int32_t keygroupCount,
                                std::span<std::uint8_t> block) {
  // Byte 149 gets no write of its own and depends on this clearing.
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  ByteWriter w(block);
  w.PutU8(0, 2);
  // The value depends on the keygroup count as well as on the number, so a changed count means
  // encoding every keygroup again. Number 2 of 3 keygroups gives 750.
  w.PutLe16(1, static_cast<std::uint32_t>((g.number + keygroupCount) * 150) & 0xFFFF);
  w.PutU8(3, SignedByte(g.lowKey));
  w.PutU8(4, SignedByte(g.highKey));
  PutTune(ctx, w, 5, 6, g.tuneSign, g.tuneSemitones, g.tuneHundredths);
  w.PutU8(7, SignedByte(g.filter));
  w.PutU8(8, SignedByte(g.filterKeyFollow));
  w.PutU8(9, SignedByte(g.velocityToFilter));
  w.PutU8(10, SignedByte(g.pressureToFilter));
  w.PutU8(11, SignedByte(g.envelope2ToFilter));
  for (std::size_t i = 0; i < 4; ++i) w.PutU8(12 + i, SignedByte(g.envelope1[i]));
  w.PutU8(16, SignedByte(g.velocityToEnvelope1Attack));
  for (std::size_t i = 0; i < 3; ++i) w.PutU8(17 + i, SignedByte(g.envelope1KeptZero[i]));
  for (std::size_t i = 0; i < 4; ++i) w.PutU8(20 + i, SignedByte(g.envelope2[i]));
  w.PutU8(24, SignedByte(g.velocityToEnvelope2Attack));
  for (std::size_t i = 0; i < 5; ++i) w.PutU8(25 + i, SignedByte(g.envelope2KeptZero[i]));
  w.PutU8(30, SignedByte(g.further[0]));
  w.PutU8(31, SignedByte(g.further[1]));
  w.PutU8(32, 0xFF);
  w.PutU8(33, 0xFF);
  for (std::size_t z = 0; z < kAkaiZonesPerKeygroup; ++z) {
    const AkaiVelocityZone& v = g.zones[z];
    // A zone is spread over two places: a 24-byte record, and entries in three tables behind the
    // records. Zone 2 has its record at 82, its pitch at 134, its output at 138 and its 16-bit
    // value at 144.
    const std::size_t at = 34 + 24 * z;
    PutAkaiName(ctx, w, at, v.sampleName);
    w.PutU8(at + 12, SignedByte(v.velocityLow));
    w.PutU8(at + 13, SignedByte(v.velocityHigh));
    PutTune(ctx, w, at + 14, at + 15, v.transposeSign, v.transposeSemitones, v.transposeHundredths);
    w.PutU8(at + 16, SignedByte(v.loudness));
    w.PutU8(at + 17, SignedByte(v.keptZero1));
    w.PutU8(at + 18, SignedByte(v.pan));
    w.PutU8(at + 19, SignedByte(v.keptZero2));
    w.PutU8(at + 20, 0xFF);
    w.PutU8(at + 21, 0xFF);
    // Only these two bytes tell used zones from unused ones; the other fields of an unused zone
    // are written all the same.
    const bool inUse = static_cast<std::int32_t>(z) < g.zonesInUse;
    w.PutU8(at + 22, inUse ? 0x2C : 0xFF);
    w.PutU8(at + 23, inUse ? 0x01 : 0xFF);
    w.PutU8(132 + z, SignedByte(v.constantPitch));
    w.PutU8(136 + z, SignedByte(v.output));
    w.PutLe16(140 + 2 * z, static_cast<std::uint32_t>(v.keptZero16) & 0xFFFF);
  }
  w.PutU8(130, SignedByte(g.beatDetune));
  w.PutU8(131, SignedByte(g.attackHold));
  w.PutU8(148, SignedByte(g.velocityToLoudness));
  return InitResultRecord();
}

ResultRecord EncodeAkaiProgramHeader(CallContext& ctx, const AkaiProgram& p, std::span<std::uint8_t> buffer) {
  const std::size_t head = std::min(buffer.size(), kAkaiProgramBlockSize);
  // Only the header block is cleared here, which leaves zeros in bytes 72 to 149. Each keygroup
  // block is cleared by its own encoder, and anything after the last one keeps its old content.
  std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(head), std::uint8_t{0});
  ByteWriter w(buffer.first(head));
  w.PutU8(0, 1);
  w.PutLe16(1, p.keygroupCount == 0 ? 150 : static_cast<std::uint32_t>((p.keygroupCount - 1) * 150) & 0xFFFF);
  PutAkaiName(ctx, w, 3, p.name);
  // The order of this list is the file layout: entry i lands in byte 15 + i, from midiProgram at
  // 15 to keygroupCount at 42. An entry added or moved shifts all those behind it, and a longer
  // list would run into byte 43.
  const std::int32_t plain[] = {p.midiProgram, p.midiChannel, p.polyphony, p.priority, p.lowestKey, p.highestKey,
                                p.octaveShift, p.output,      p.stereoLevel, p.balance, p.loudness,
                                p.velocityToLoudness, p.keyToLoudness, p.pressureToLoudness, p.panLfoRate,
                                p.panLfoDepth, p.panLfoDelay, p.keyToPan, p.lfoRate, p.lfoDepth, p.lfoDelay,
                                p.wheelToLfoDepth, p.pressureToLfoDepth, p.lfoKeptZeros[0], p.bendRange,
                                p.pressureToPitch, p.keygroupCrossfade, p.keygroupCount};
  for (std::size_t i = 0; i < std::size(plain); ++i) w.PutU8(15 + i, SignedByte(plain[i]));
  w.PutU8(43, 1);
  for (std::size_t i = 0; i < 12; ++i) w.PutU8(44 + i, SignedByte(p.temperament[i]));
  w.PutU8(56, SignedByte(p.further[0]));
  w.PutU8(57, SignedByte(p.rightWheelToPan));
  w.PutU8(58, SignedByte(p.further[1]));
  w.PutU8(59, SignedByte(p.lfoKeptZero));
  w.PutU8(60, SignedByte(p.further[2]));
  w.PutU8(61, SignedByte(p.further[3]));
  w.PutU8(62, SignedByte(p.pedalToLoudness));
  w.PutU8(63, SignedByte(p.pedalToAttack));
  w.PutU8(64, SignedByte(p.pedalToFilter));
  PutTune(ctx, w, 65, 66, p.tuneSign, p.tuneSemitones, p.tuneHundredths);
  for (std::size_t i = 0; i < 3; ++i) w.PutU8(67 + i, SignedByte(p.lfoKeptZeros[i + 1]));
  w.PutU8(70, SignedByte(p.tuneKeptZero[0]));
  w.PutU8(71, SignedByte(p.tuneKeptZero[1]));
  std::size_t at = kAkaiProgramBlockSize;
  for (const AkaiKeygroup& g : p.keygroups) {
    // A block that would not fit whole is not started. The standard buffer of 15150 bytes takes
    // the header and 100 keygroups.
    if (at + kAkaiProgramBlockSize > buffer.size()) break;
    ResultRecord r = EncodeAkaiKeygroup(ctx, g, p.keygroupCount, buffer.subspan(at, kAkaiProgramBlockSize));
    if (!r.ok()) return r;
    at += kAkaiProgramBlockSize;
  }
  return InitResultRecord();
}

ResultRecord WriteAkaiProgramFile(CallContext& ctx, std::span<const std::uint8_t> buffer,
                                  const AkaiProgram& program, const std::string& fullPath) {
  // The size follows keygroupCount, not the length of the keygroup list, so the two must agree.
  // Three keygroups give 600 bytes, and a negative count is treated as none.
  const std::size_t size =
      std::min(buffer.size(), kAkaiProgramBlockSize * static_cast<std::size_t>(std::max(program.keygroupCount, 0) + 1));
  std::vector<std::uint8_t> file(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
  // At least one zero is always added, so the file is never empty and file.size() - 1 below cannot
  // wrap. 600 bytes grow to 1024.
  file.resize(size + (1024 - size % 1024), 0);
  ResultRecord r =
      WriteBufferToFile(ctx, kImageTypeAkaiProgram, fullPath, nullptr, 0, file.size() - 1, 0, file);
  if (!r.ok()) r.code = 475;
  return r;
}

} // namespace qorv
