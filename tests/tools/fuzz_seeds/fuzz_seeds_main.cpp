// Writes seeds of full length for the fuzz targets whose files the program's
// own writers make: fuzz_seeds <corpus folder> (tests/fuzz/corpus). Each seed
// is what a target meets in use at the length tests/fuzz/max_len.txt gives
// it: a long stereo WAV file with loops, a WAV file filling the sample
// memory of the Emulator II target, an Akai sample file filling an S1000's
// memory, a SoundFont 2 file with long samples (the bank of a small seed of
// the corpus, its samples made long and written again), and the bank files
// of the Emax II, Emulator II, Emulator III and SP-12 as a conversion of
// long WAV files writes them, near the largest each target takes. Run it by
// hand when a writer's layout changes; the corpus replay of the test program
// then runs the seeds through their targets.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_type_names.h"
#include "internal/emax/wav_bank_builder.h"
#include "prefs/default_folders.h"
#include "prefs/working_folders.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "process/flow_results.h"
#include "process/generate_convert.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_midi_blocks.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sf2/sf2_reader.h"
#include "samplers/sf2/sf2_writer.h"
#include "platform/testing/temp_drive.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/akai/akai_sample_write.h"
#include "wav/wav_file.h"
#include "wav/wav_records.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

// Point i of a sweep of 16-bit points, different in each channel.
std::uint16_t Point(std::uint64_t i, int channel) {
  return static_cast<std::uint16_t>(i * (37u + 11u * static_cast<std::uint32_t>(channel)) ^ (i >> 7));
}

Bytes Points(std::uint32_t frames, int channel) {
  Bytes out;
  out.reserve(2 * static_cast<std::size_t>(frames));
  for (std::uint32_t i = 0; i < frames; ++i) {
    const std::uint16_t v = Point(i, channel);
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  return out;
}

bool WriteWav(CallContext& ctx, const plat::testing::TempDrive& drive, const std::string& name, int channels,
              std::uint32_t frames, int loops, std::uint32_t rate = 44100, int sweep = 0) {
  WavFileRecord rec;
  rec.name = name;
  rec.path = drive.Win(name);
  rec.channels = channels;
  rec.bitsPerSample = 16;
  rec.sampleRate = static_cast<std::int32_t>(rate);
  for (int n = 0; n < loops; ++n) {
    WavLoop& l = rec.loops[static_cast<std::size_t>(n % kLoopKinds)][static_cast<std::size_t>(n / kLoopKinds)];
    l.used = 1;
    l.start = frames / 4 + static_cast<std::uint32_t>(n) * 1000;
    l.end = frames - static_cast<std::uint32_t>(n) * 500;
  }
  const ResultRecord r =
      WriteWavFile(ctx, rec, Points(frames, sweep), channels == 2 ? Points(frames, sweep + 1) : Bytes{}, frames);
  if (!r.ok()) std::fprintf(stderr, "%s: %s\n", name.c_str(), r.text.c_str());
  return r.ok();
}

bool Save(const std::string& corpus, const std::string& target, const std::string& name, const Bytes& prefix,
          const std::string& contents) {
  const std::string path = corpus + "/" + target + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(prefix.data()), static_cast<std::streamsize>(prefix.size()));
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "can not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s: %zu bytes\n", path.c_str(), prefix.size() + contents.size());
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bank of `seed` with its samples sharing `bytes` of sample data (loops
// kept inside them), written by the SoundFont 2 writer.
bool LongSf2(CallContext& ctx, const std::string& seed, std::uint32_t dataBytes, std::string& file) {
  const std::string bytes = ReadFile(seed);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  Sf2InfoHeader header;
  if (!ReadSf2File(ctx, nullptr, data, static_cast<std::uint32_t>(bytes.size()), &header, nullptr).ok()) return false;
  Sf2Bank bank;
  const std::size_t available = std::min<std::size_t>(header.pdtaSize, bytes.size() - header.pdtaOffset);
  if (!ParseSf2PdtaBytes(ctx, header, std::span<const std::uint8_t>(data + header.pdtaOffset, available), bank).ok())
    return false;
  if (bank.samples.empty()) return false;
  const auto points = static_cast<std::uint32_t>(dataBytes / 2 / bank.samples.size() - 46);
  std::uint32_t at = 0;
  for (Sf2Sample& sample : bank.samples) {
    sample.start = at;
    sample.end = at + points;
    sample.loopStart = static_cast<std::int32_t>(points / 4);
    sample.loopEnd = static_cast<std::int32_t>(points - 100);
    at = sample.end + 46; // the zero points behind every sample
  }
  LayOutSf2Header(ctx, bank);
  std::vector<std::uint8_t> image;
  const ResultRecord r = BuildSf2FileImage(
      ctx, bank,
      [](const Sf2Sample& sample, std::uint64_t first, std::span<std::uint8_t> out) {
        for (std::size_t k = 0; k < out.size(); ++k) {
          const std::uint16_t v = Point((first + k) / 2, sample.number);
          out[k] = static_cast<std::uint8_t>((first + k) % 2 == 0 ? v & 0xFF : v >> 8);
        }
        return InitResultRecord();
      },
      image);
  if (!r.ok()) {
    std::fprintf(stderr, "%s: %s\n", seed.c_str(), r.text.c_str());
    return false;
  }
  // A seed the reader refuses would not reach the paths it is for.
  Sf2InfoHeader back;
  Sf2Bank read;
  if (!ReadSf2File(ctx, nullptr, image.data(), static_cast<std::uint32_t>(image.size()), &back, nullptr).ok() ||
      !ParseSf2PdtaBytes(ctx, back, std::span<const std::uint8_t>(image).subspan(back.pdtaOffset, back.pdtaSize), read)
           .ok() ||
      read.samples.size() != bank.samples.size() || read.samples.back().end != bank.samples.back().end) {
    std::fprintf(stderr, "%s: the long bank does not read back\n", seed.c_str());
    return false;
  }
  file.assign(image.begin(), image.end());
  return true;
}

// One bank file of `family` as a conversion writes it from `count` mono WAV
// files of `frames` points at `rate` Hz, each with a loop, one key area
// each: the WAV bank builder lays the bank out for the family and the
// conversion writes it into OUT<family> on the drive.
bool ConvertedBank(CallContext& ctx, const plat::testing::TempDrive& drive, SamplerType family, const char* extension,
                   int count, std::uint32_t frames, std::uint32_t rate, std::string& file) {
  WavRecordList wavs;
  for (int n = 0; n < count; ++n) {
    const std::string name = "B" + std::to_string(family) + "_" + std::to_string(n) + ".WAV";
    if (!WriteWav(ctx, drive, name, 1, frames, 1, rate, 2 * n)) return false;
    WavFileRecord w;
    w.id = n;
    w.name = name;
    w.path = drive.Win(name);
    if (!ReadWavFile(ctx, 1, w).ok()) return false;
    wavs.push_back(w);
  }
  const ImageType imageType = GetSamplerBankImageType(ctx, family);
  SamplerFormat format;
  ResultRecord r = BuildSamplerFormat(ctx, 0, family, imageType, &format);
  InternalBank bank;
  (void)InitBankHeader(ctx, 0, &bank); // a fresh header cannot fail
  WavBankRequest build;
  build.targetSamplerType = family;
  build.memoryVariant = GetSamplerSubtypeOfIndex(ctx, family, format.memoryOption);
  build.formatCategory = format.category;
  build.sampleRate = format.minSampleRate;
  build.bankName = "FULL LENGTH";
  ResultRecord validation = InitResultRecord();
  if (r.ok()) r = AddWavFilesToBank(ctx, bank, build, wavs, &validation);
  const std::string folder = "OUT" + std::to_string(family);
  if (r.ok() && !drive.MakeHostFolder(folder)) r = MakeResult(1, 'E', "no output folder");
  if (r.ok()) {
    ConversionRequest request;
    FileNameRecord targetFile;
    request.targetName = &targetFile;
    LocationRecord item;
    InitLocation(ctx, &item);
    request.sourceInternalBank = &bank;
    request.settings.constructionSubtype = 2;
    request.itemLocation = &item;
    request.conversionKind = 1;
    request.lastKind = 1;
    targetFile.baseName = "OUT";
    targetFile.folder = drive.Win(folder) + "\\";
    targetFile.extension = extension;
    targetFile.location.imageType = imageType;
    request.settings.sourceSamplerType = kSamplerConstruction; // a bank under construction
    request.settings.targetSamplerType = family;
    request.settings.targetImageType = imageType;
    TakeFormatSettings(format, request.settings);
    r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
  }
  if (!r.ok()) {
    std::fprintf(stderr, "%s bank: %s\n", extension, r.text.c_str());
    return false;
  }
  file = drive.ReadHostFile(folder + "/OUT." + extension);
  if (file.empty()) {
    std::fprintf(stderr, "%s bank: no OUT.%s made\n", extension, extension);
    return false;
  }
  return true;
}

// The loader's and the MIDI blocks' seeds of an SP-12 sound file: its memory
// image and name section behind the kind and the image's length (three
// bytes: the kind byte's upper bits carry the length's highest), and the
// wire form of as many 256-byte blocks of the image as fit the target's
// input.
bool Sp12Seeds(CallContext& ctx, const plat::testing::TempDrive& drive, const std::string& corpus,
               const std::string& file) {
  if (!drive.WriteHostFile("SOUND.SP12", file)) return false;
  LocationRecord loc;
  InitLocation(ctx, &loc);
  loc.imageType = kImageTypeSp12SoundBank;
  loc.name = "SOUND.SP12";
  loc.fullPath = drive.Win("SOUND.SP12");
  Bytes data, names, header;
  Sp12FileSizes sizes;
  std::int32_t reason = -1;
  ResultRecord r = ReadSp12FileSections(ctx, kSp12SoundKind, 1, 1, loc, &data, &names, &header, &sizes, &reason);
  if (!r.ok() || reason != 0) {
    std::fprintf(stderr, "SOUND.SP12: %s (%d)\n", r.text.c_str(), reason);
    return false;
  }
  const std::size_t n = data.size();
  const Bytes prefix{static_cast<std::uint8_t>((n >> 16) << 1), static_cast<std::uint8_t>(n >> 8 & 0xFF),
                     static_cast<std::uint8_t>(n & 0xFF)};
  if (!Save(corpus, "sp12_image", "converted_long_sounds", prefix,
            std::string(data.begin(), data.end()) + std::string(names.begin(), names.end())))
    return false;
  constexpr std::size_t kBlocks = 65536 / kSp12PackedBlockSize;
  const Bytes head(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(n, kBlocks * kSp12BlockSize)));
  Bytes packed(kBlocks * kSp12PackedBlockSize, 0);
  int length = 0;
  r = ConvertSp12MidiBlocks(ctx, 0, head, packed, &length);
  if (!r.ok()) {
    std::fprintf(stderr, "MIDI blocks: %s\n", r.text.c_str());
    return false;
  }
  packed.resize(static_cast<std::size_t>(length));
  return Save(corpus, "sp12_midi_blocks", "packed_long_sounds", {}, std::string(packed.begin(), packed.end()));
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  const std::string corpus = argv[1];
  CallContext ctx{.services = &ProgramServices()};
  const plat::testing::TempDrive drive('S');
  if (!drive.MakeHostFolder("TEMP")) return 1;
  SetTypeFolder(ctx, kImageTypeTemporary, 0, (drive.Win("TEMP") + "\\").c_str());
  bool ok = true;

  // Six seconds of stereo with loops of each kind: the file readers' targets.
  ok = ok && WriteWav(ctx, drive, "LONG.WAV", 2, 262144, 6);
  ok = ok && Save(corpus, "wav_file", "full_length_stereo_loops", {}, drive.ReadHostFile("LONG.WAV"));
  ok = ok && Save(corpus, "audio_play", "full_length_stereo_loops", {}, drive.ReadHostFile("LONG.WAV"));

  // Pads of 2 and 3 points and the largest memory the target gives (65535
  // bytes), filled by a mono file to its last word.
  ok = ok && WriteWav(ctx, drive, "MEMORY.WAV", 1, 32762, 1);
  ok = ok && Save(corpus, "eii_sample_memory", "full_memory_mono", {2, 3, 0xFF, 0xFF}, drive.ReadHostFile("MEMORY.WAV"));

  // An S1000 sample of 1 M words (its 2 MB memory) with one loop; byte 0
  // picks the sample kind.
  constexpr std::uint32_t kWords = 1048576;
  ok = ok && WriteWav(ctx, drive, "AKAI.WAV", 1, kWords, 0);
  AkaiSample sample = NewAkaiSample(ctx);
  sample.status = 1;
  sample.name = "FULL LENGTH";
  sample.length = kWords;
  sample.playStart = 0;
  sample.playEnd = kWords;
  sample.loopCount = 1;
  sample.loops[0].endPosition = kWords - 100;
  sample.loops[0].length = kWords / 2;
  sample.loops[0].holdTime = 9999;
  std::vector<std::uint8_t> header(150, 0);
  ok = ok && BuildAkaiSampleHeader(ctx, sample, header).ok();
  WavFileRecord wav;
  wav.name = "AKAI.WAV";
  wav.path = drive.Win("AKAI.WAV");
  ok = ok && ReadWavFile(ctx, 1, wav).ok();
  const ResultRecord written = WriteAkaiSampleFile(ctx, header, wav, sample, drive.Win("FULL.S"));
  if (!written.ok()) std::fprintf(stderr, "FULL.S: %s\n", written.text.c_str());
  ok = ok && written.ok();
  ok = ok && Save(corpus, "akai_file", "full_length_sample", {1}, drive.ReadHostFile("FULL.S"));

  // Stereo samples sharing 4 MB of sample data, less room for the rest.
  std::string sf2;
  ok = ok && LongSf2(ctx, corpus + "/sf2_file/stereo_globals", (4u << 20) - 8192, sf2);
  ok = ok && Save(corpus, "sf2_file", "long_stereo_samples", {}, sf2);
  // The translation and the rename read the same kind of file; the rename's
  // input begins with the new name's length and the name.
  ok = ok && Save(corpus, "sf2_translate", "long_stereo_samples", {}, sf2);
  const std::string name = "LONG SAMPLES";
  Bytes renamePrefix{static_cast<std::uint8_t>(name.size())};
  renamePrefix.insert(renamePrefix.end(), name.begin(), name.end());
  ok = ok && Save(corpus, "sf2_rename", "long_stereo_samples", renamePrefix, sf2);

  // Bank files of the families as a conversion of long WAV files writes
  // them, each near the largest its target takes. Byte 0 of the Emax and
  // Emulator III targets picks the bank file type (0: the family's own).
  std::string bank;
  ok = ok && ConvertedBank(ctx, drive, kSamplerEmaxII, "EB2", 4, 60000, 44100, bank);
  ok = ok && Save(corpus, "emax_bank", "converted_long_samples", {0}, bank);
  ok = ok && ConvertedBank(ctx, drive, kSamplerEmulatorII, "EII", 4, 100000, 44100, bank);
  ok = ok && Save(corpus, "eii_bank", "converted_long_samples", {}, bank);
  // The Emulator III bank, within its target's 1 MB, holds one sample whose
  // WAV file takes two write blocks.
  ok = ok && ConvertedBank(ctx, drive, kSamplerEmulatorIII, "E3B", 1, 450000, 44100, bank);
  ok = ok && Save(corpus, "eiii_bank", "converted_long_samples", {0}, bank);
  ok = ok && ConvertedBank(ctx, drive, kSamplerSp12, "SP12", 4, 32000, 26040, bank);
  // The sound file read whole (byte 0: sound kind, whole data section), the
  // translation's whole file, and the memory image and names of the loader
  // (the image part's length in two bytes, at most 64 KB of it).
  ok = ok && Save(corpus, "sp12_file", "converted_long_sounds", {2}, bank);
  ok = ok && Save(corpus, "sp12_translation", "converted_long_sounds", {}, bank);
  ok = ok && Sp12Seeds(ctx, drive, corpus, bank);
  return ok ? 0 : 1;
}
