// Whole conversions of a General MIDI bank (FluidR3_GM, where it is
// installed) as a conversion run does them: the SoundFont read, translated
// through its temporary WAV files into the internal bank and written as
// Emax II, Emulator III, ESI, Emulator II and SoundFont 2 bank files; each
// with one worker and with the default, against `cp` of the bank into the
// same folder followed by an fsync of the copy. The drive is on the host's
// disk, where the files' flushes cost what they cost a user.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <chrono>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/program_wiring.h"
#include "base/call_context.h"
#include "base/format.h"
#include "bench/bench.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "platform/testing/temp_drive.h"
#include "platform/work_spread.h"
#include "prefs/default_folders.h"
#include "prefs/working_folders.h"
#include "process/generate_convert.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"

extern char** environ;

namespace gm_conversion {
namespace {

using namespace qorv;
using qorv::bench::BenchCase;
using Clock = std::chrono::steady_clock;

constexpr const char* kGmBank = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

struct GmConversionInputs {
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::string copyFrom, copyTo; // host paths of the bank and its copy
  std::size_t bankBytes = 0;
  double partSeconds = 0;
  std::size_t written = 0; // bytes of the last conversion's files
};

GmConversionInputs& Inputs() {
  static GmConversionInputs in;
  return in;
}

void Run(std::vector<char*> argv) {
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

bool Prepare(GmConversionInputs& in) {
  in.ctx.services = &ProgramServices();
  in.drive = std::make_unique<plat::testing::TempDrive>('N');
  for (const char* folder : {"banks", "temp", "out"})
    if (!in.drive->MakeHostFolder(folder)) return false;
  in.copyFrom = in.drive->Host("banks/GM.SF2");
  in.copyTo = in.drive->Host("banks/COPY.SF2");
  std::string from = kGmBank;
  char cp[] = "cp";
  Run({cp, from.data(), in.copyFrom.data()});
  in.bankBytes = static_cast<std::size_t>(std::filesystem::file_size(in.copyFrom));
  return true;
}

// `cp` of the bank into its folder, and the copy flushed to the disk.
void CopyBank(GmConversionInputs& in) {
  char cp[] = "cp";
  Run({cp, in.copyFrom.data(), in.copyTo.data()});
  const int fd = ::open(in.copyTo.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) std::abort();
  ::close(fd);
}

// The files the last conversion made go, outside the time counted.
std::size_t ClearOutput(GmConversionInputs& in) {
  namespace fs = std::filesystem;
  std::size_t bytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(in.drive->Host("out"))) {
    if (e.is_regular_file()) bytes += static_cast<std::size_t>(e.file_size());
    fs::remove_all(e.path());
  }
  return bytes;
}

[[noreturn]] void Stop(const ResultRecord& r) {
  std::fprintf(stderr, "conversion failed: %d %s\n", r.code, r.text.c_str());
  std::abort();
}

// The bank read from its file and converted to the target's bank files.
void ConvertBank(GmConversionInputs& in, SamplerType target, const char* extension, int workers) {
  ClearOutput(in);
  CallContext& ctx = in.ctx;
  plat::SetWorkerLimit(workers);
  const Clock::time_point t0 = Clock::now();
  SetTypeFolder(ctx, kImageTypeTemporary, 0, in.drive->Win("temp\\").c_str());
  LocationRecord item = NewLocation(ctx);
  item.imageType = GetSamplerBankImageType(ctx, kSamplerSoundFont);
  item.name = "GM.SF2";
  item.fullPath = in.drive->Win("banks\\GM.SF2");
  item.status = 1;
  Sf2InfoHeader header;
  Sf2Bank bank;
  ResultRecord r = LoadSf2File(ctx, item, header);
  if (r.ok()) r = ParseSf2Pdta(ctx, header, bank);
  if (!r.ok()) Stop(r);
  ConversionRequest request;
  request.sourceSf2Bank = &bank;
  request.itemLocation = &item;
  request.conversionKind = 1;
  request.lastKind = 1;
  request.targetName.baseName = "OUT";
  request.targetName.folder = in.drive->Win("out\\");
  request.targetName.extension = extension;
  const ImageType imageType = GetSamplerBankImageType(ctx, target);
  request.targetName.location.imageType = imageType;
  request.settings.sourceSamplerType = kSamplerSoundFont;
  request.settings.targetSamplerType = target;
  request.settings.targetImageType = imageType;
  // The settings the process takes from the preferences for the target's format.
  SamplerFormat format;
  r = BuildSamplerFormat(ctx, 0, target, imageType, &format);
  if (!r.ok()) Stop(r);
  request.settings.memoryVariant = format.memoryOption;
  request.settings.imageSubtype = format.category;
  request.settings.lowerRate = format.minSampleRate;
  request.settings.upperRate = format.maxSampleRate;
  request.settings.chorusMode = format.chorusToDetunedVoices;
  request.settings.layerSelection = format.layerSelection;
  request.settings.stereoLayerMode = format.stereoLayerMode;
  request.settings.stereoMode = format.stereoSampleHandling;
  r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000}, {});
  if (!r.ok()) Stop(r);
  in.partSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
  plat::SetWorkerLimit(0);
  in.written = ClearOutput(in);
}

void AddGmConversionCases(std::vector<BenchCase>& cases) {
  if (!std::filesystem::exists(kGmBank)) {
    std::printf("General MIDI conversion cases skipped: %s is not installed (package fluid-soundfont-gm)\n", kGmBank);
    return;
  }
  if (!Prepare(Inputs())) std::abort();
  constexpr const char* kCopy = "FluidR3_GM, cp and fsync of the file";
  cases.push_back({kCopy, Inputs().bankBytes, [] { CopyBank(Inputs()); }, [] { return true; }, ""});
  struct Target {
    SamplerType type;
    const char* name;
    const char* extension;
  };
  static const Target kTargets[] = {{kSamplerEmaxII, "Emax II", "EB2"},
                                    {kSamplerEmulatorIII, "Emulator III", "E3B"},
                                    {kSamplerEsi, "ESI", "ESI"},
                                    {kSamplerEmulatorII, "Emulator II", "EII"},
                                    {kSamplerSoundFont, "SoundFont 2", "SF2"}};
  for (const Target& t : kTargets)
    for (const int workers : {1, 0}) {
      BenchCase c{Format("FluidR3_GM to %s bank files, %s", t.name, workers == 1 ? "1 worker" : "default workers"),
                  Inputs().bankBytes, [&t, workers] { ConvertBank(Inputs(), t.type, t.extension, workers); },
                  [] { return Inputs().written > 0; }, kCopy};
      c.partSeconds = [] { return Inputs().partSeconds; };
      cases.push_back(c);
    }
}

const qorv::bench::Registrar kGmConversion(AddGmConversionCases);

} // namespace
} // namespace gm_conversion
