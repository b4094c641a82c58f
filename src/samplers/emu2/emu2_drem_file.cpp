/*
 * Builds the text that describes a hard-disk geometry to the emulator and writes it to disk.
 * BuildDremConfigText compares the configuration with a table of built-in descriptions, takes the
 * one that fits or fills one from the configuration's own numbers, and prints it as lines ended by
 * CR LF. WriteDremConfigFile calls it first and goes to the disk only when the text was built.
 */
#include "samplers/emu2/emu2_drem_file.h"

#include <array>
#include <span>

#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"

namespace qorv {

namespace {

constexpr std::size_t kDremTextMax = 4096;
constexpr int kDremNameWidth = 32;

struct DremVariant {
  std::int32_t sectors, sectorSize, interleave, encoding, noBitrate;
};

// Rows hold only what differs between the built-in descriptions; name, 613 tracks, 4 sides and the
// rest stay at the DremFormat defaults. No two rows share sectors, sector size and interleave, so
// at most one can match.
constexpr std::array<DremVariant, 12> kDremVariants{{
    {18, 512, 2, 0, -1},  {32, 256, 1, 0, -1},  {33, 256, 2, 0, -1},  {17, 512, 1, 0, -1},
    {9, 1024, 2, 0, -1},  {9, 1024, 1, 0, -1},  {26, 512, 2, 1, 0},   {46, 256, 1, 1, 0},
    {47, 256, 2, 1, 0},   {25, 512, 1, 1, 0},   {14, 1024, 2, 1, 0},  {14, 1024, 1, 1, 0},
}};

DremFormat BuiltInDremFormat(int number) {
  DremFormat f;
  InitDremFormat(&f);
  const DremVariant& v = kDremVariants[static_cast<std::size_t>(number)];
  f.number = number;
  f.sectors = v.sectors;
  f.sectorSize = v.sectorSize;
  f.interleave = v.interleave;
  f.encoding = v.encoding;
  f.noBitrate = v.noBitrate;
  return f;
}

} // namespace

void InitDremFormat(DremFormat* format) {
  if (format != nullptr) *format = DremFormat{};
}

ResultRecord BuildDremConfigText(CallContext& ctx, PhysicalConfiguration configuration, int* matched,
                                 DremFormat* chosen, std::string* text, std::size_t* length) {
  const PhysicalFormat& g = configuration.format;
  DremFormat f;
  int found = 0;
  for (int n = 0; n < static_cast<int>(kDremVariants.size()) && found == 0; ++n) {
    const DremFormat d = BuiltInDremFormat(n);
    // The configuration's tracks are compared with the description's sides, and its cylinders with
    // one less than the description's tracks: the default 613 fits an image of 612 cylinders. A
    // match prints Tracks=613, while the fallback below prints the cylinder count as it is.
    if (d.tracks - 1 == g.cylinders && d.sides == g.tracks && d.sectors == g.sectors &&
        d.sectorSize == g.sectorSize && d.interleave == g.interleave) {
      f = d;
      found = 1;
    }
  }
  if (found == 0) {
    InitDremFormat(&f);
    f.name = FitTextToWidth(ctx, g.name, kDremNameWidth, 0, 0);
    f.tracks = g.cylinders;
    f.sides = g.tracks;
    f.sectors = g.sectors;
    f.sectorSize = g.sectorSize;
    f.interleave = g.interleave;
    f.number = -1;
  }

  std::string out;
  const auto line = [&out](const std::string& s) {
    out += s;
    out += "\r\n";
  };
  line("[DSK]");
  line(Format("Name=%s", PrintableInFile(f.name).c_str()));
  line(f.encoding == 1 ? "Encoding=RLL" : "Encoding=MFM");
  line(Format("RPM=%d", f.rpm));
  line(Format("Tracks=%d", f.tracks));
  line(Format("Sides=%d", f.sides));
  line(Format("Sectors=%d", f.sectors));
  line(Format("First Sector ID=%d", f.firstSectorId));
  line(Format("Sector Size=%d", f.sectorSize));
  line("Format=ACB4000");
  line(Format("Interleave=%d", f.interleave));
  line(f.rwcSignal != 0 ? "RWC Signal=YES" : "RWC Signal=NO");
  if (f.noBitrate == 0) line("Bitrate=7500");
  // The lines are short and bounded; the buffer limit holds for any name.
  if (out.size() > kDremTextMax) out.resize(kDremTextMax);

  if (matched != nullptr) *matched = found;
  if (chosen != nullptr) *chosen = f;
  // The size has to be read before the next line moves the string away.
  if (length != nullptr) *length = out.size();
  if (text != nullptr) *text = std::move(out);
  return {};
}

ResultRecord WriteDremConfigFile(CallContext& ctx, PhysicalConfiguration configuration, LocationRecord dremFile,
                                 int* matched) {
  int found = 0;
  std::string text;
  ResultRecord r = BuildDremConfigText(ctx, configuration, &found, nullptr, &text, nullptr);
  if (!r.ok()) return r;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // The whole file is replaced: a failed write leaves no partial
  // description and keeps the one that was there.
  r = WriteBufferToFile(ctx, kImageTypeNone, dremFile.fullPath, nullptr, 0, text.size() - 1, 0, bytes);
  if (matched != nullptr) *matched = found;
  return r;
}

} // namespace qorv
