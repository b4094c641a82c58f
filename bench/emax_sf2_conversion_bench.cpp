// An Emax II bank file of 1 MB converted to a SoundFont as a conversion run
// does it (the bank read, translated through temporary WAV files into the
// internal bank and written as a SoundFont file), with its sound in 1, 8 and
// 32 samples, against `cp` of the bank file on the same drive. The drive is
// on the host's disk, where the temporary files' flushes cost what they cost
// a user.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <deque>
#include <filesystem>

#include <spawn.h>
#include <sys/wait.h>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/testing/virtual_console.h"

#include "app/program_wiring.h"
#include "base/call_context.h"
#include "base/format.h"
#include "bench/bench.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "process/generate_convert.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"

extern char** environ;

namespace {

using namespace qorv;
using qorv::bench::BenchCase;

constexpr std::size_t kConversionBankBytes = 1u << 20;
constexpr int kEmaxParameterBytes = 28672;

struct ConversionInputs {
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::string copyFrom, copyTo; // host paths of the bank and its copy
  std::vector<std::string> banks; // the bank files, by case
  std::vector<std::size_t> sf2Bytes;
};

ConversionInputs& ConversionBench() {
  static ConversionInputs in;
  return in;
}

BankVoice BenchVoice(CallContext& ctx, int sample) {
  BankVoice v;
  (void)InitVoiceRecord(ctx, 0, &v);
  v.name = "VOICE ";
  v.params[33] = 10;
  v.params[45] = sample;
  return v;
}

// An Emax II bank of `samples` samples of equal length filling 1 MB, each
// played by a preset of its own over the whole keyboard.
std::string EmaxBankBytes(CallContext& ctx, int samples) {
  BankRecord bank;
  if (!ResetToEmptyBank(ctx, kSamplerCodeEmaxII, &bank).ok()) return {};
  bank.name = "BENCH";
  const BankPreset blank = bank.presets.front();
  bank.presets.clear();
  for (int i = 0; i < samples; ++i) {
    BankPreset p = blank;
    p.number = i;
    p.name = Format("PRESET %d", i);
    p.params[41] = 1;
    BankVoiceGroup g;
    g.number = 0;
    g.keyArea = 0;
    g.values = {0, 87, 0, 0, 0, 0, 255};
    p.voiceGroups = {g};
    p.voices = {BenchVoice(ctx, i + 1)};
    bank.presets.push_back(p);
  }
  bank.presetCount = samples;
  bank.presetAddress.fill(-1);
  for (int i = 0; i < samples; ++i) bank.presetAddress[static_cast<std::size_t>(i)] = 428 + i;
  bank.presetAddress[100] = 428 + samples;
  const int words = static_cast<int>((kConversionBankBytes - kEmaxParameterBytes) / 2) / samples;
  bank.samples.clear();
  for (int n = 1; n <= samples; ++n) {
    BankSample s;
    s.number = n, s.start = (n - 1) * words, s.end = n * words - 1, s.rate = 27778;
    bank.samples.push_back(s);
  }
  bank.sampleCount = samples;
  bank.sampleParameterAddress = kEmaxParameterBytes - 32 * samples;
  bank.totalSampleBytes = samples * words * 2;
  bank.sampleDataEnd = kEmaxParameterBytes + bank.totalSampleBytes;
  std::vector<std::uint8_t> block(kEmaxParameterBytes, 0);
  if (!EncodeBankParameters(ctx, bank, block).ok()) return {};
  for (int i = 0; i < bank.totalSampleBytes; ++i) block.push_back(static_cast<std::uint8_t>((i * 7) ^ (i >> 9)));
  return std::string(block.begin(), block.end());
}

bool PutEmaxBank(ConversionInputs& in, int samples, const std::string& name) {
  const std::string bytes = EmaxBankBytes(in.ctx, samples);
  return !bytes.empty() && in.drive->WriteHostFile("banks/" + name, bytes);
}

bool PrepareConversion(ConversionInputs& in) {
  in.ctx.services = &ProgramServices();
  in.drive = std::make_unique<plat::testing::TempDrive>('K');
  for (const char* folder : {"banks", "temp", "out", "copy"})
    if (!in.drive->MakeHostFolder(folder)) return false;
  for (int samples : {1, 8, 32}) {
    const std::string name = Format("B%d.EB2", samples);
    if (!PutEmaxBank(in, samples, name)) return false;
    in.banks.push_back(name);
  }
  in.sf2Bytes.assign(in.banks.size(), 0);
  in.copyFrom = in.drive->Host("banks/B8.EB2");
  in.copyTo = in.drive->Host("copy/B8.EB2");
  return true;
}

// `cp` of the bank, as a user would run it.
void CopyBankFile(ConversionInputs& in) {
  char cp[] = "cp";
  std::vector<char*> argv = {cp, in.copyFrom.data(), in.copyTo.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv.data(), environ) != 0) std::abort();
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

[[noreturn]] void Fail(const ResultRecord& r) {
  std::fprintf(stderr, "conversion failed: %d %s\n", r.code, r.text.c_str());
  std::abort();
}

// The bank read from its file and converted; the SoundFont's size.
std::size_t ConvertBank(ConversionInputs& in, std::size_t which) {
  CallContext& ctx = in.ctx;
  SetTypeFolder(ctx, kImageTypeTemporary, 0, in.drive->Win("temp\\").c_str());
  LocationRecord item = NewLocation(ctx);
  item.imageType = GetSamplerBankImageType(ctx, kSamplerEmaxII);
  item.name = in.banks[which];
  item.fullPath = in.drive->Win("banks\\" + item.name);
  item.status = 1;
  BankHeader header;
  BankRecord bank;
  ResultRecord r = ValidateBankHeader(ctx, 0, item, &header, 0, {}, 0, nullptr);
  if (r.ok()) r = ValidateBankParameters(ctx, item, header, &bank, 0, {});
  if (!r.ok()) Fail(r);
  ConversionRequest request;
  FileNameRecord targetFile;
  request.targetName = &targetFile;
  request.sourceBank = &bank;
  request.itemLocation = &item;
  request.conversionKind = 1;
  request.lastKind = 1;
  targetFile.baseName = "OUT";
  targetFile.folder = in.drive->Win("out\\");
  targetFile.extension = "SF2";
  const ImageType imageType = GetSamplerBankImageType(ctx, kSamplerSoundFont);
  targetFile.location.imageType = imageType;
  request.settings.sourceSamplerType = kSamplerEmaxII;
  request.settings.targetSamplerType = kSamplerSoundFont;
  request.settings.targetImageType = imageType;
  request.settings.memoryVariant = GetDefaultSamplerSubtype(ctx, kSamplerSoundFont, imageType);
  r = GenerateAndConvertBank(ctx, request, {.progressShare = 1000});
  if (!r.ok()) Fail(r);
  return in.drive->ReadHostFile("out/OUT.SF2").size();
}

void AddConversionCases(std::vector<BenchCase>& cases) {
  ConversionInputs& in = ConversionBench();
  if (!PrepareConversion(in)) std::abort();
  constexpr const char* kCopy = "emax II bank of 1 MB, cp of the file";
  cases.push_back({kCopy, kConversionBankBytes, [] { CopyBankFile(ConversionBench()); }, [] { return true; }, ""});
  const int counts[] = {1, 8, 32};
  for (std::size_t i = 0; i < 3; ++i)
    cases.push_back({Format("emax II bank of 1 MB, %d samples, to SoundFont", counts[i]), kConversionBankBytes,
                     [i] { ConversionBench().sf2Bytes[i] = ConvertBank(ConversionBench(), i); },
                     [i] { return ConversionBench().sf2Bytes[i] > kConversionBankBytes - kEmaxParameterBytes; }, kCopy});
}

// The same conversion of the 8-sample bank as a user starts it: the program
// runs on the virtual console in a folder of its own on the host's disk, the
// bank in its Images folder; from the bank file overview the bank's menu,
// "Convert to Other Sampler Format", SoundFont, the batch of the bank, the
// target folder suggested, the report. The part timed runs from the Enter
// that chooses the batch to the key read on the report; the keys around it
// lead back to the overview for the next run.
class ScreenKeys : public plat::KeySource {
public:
  using Clock = std::chrono::steady_clock;
  struct Key {
    std::string awaited; // shown when the key is read
    int key;
    int mark = 0; // 1: the timed part starts after this key, 2: it ended before it
  };
  explicit ScreenKeys(plat::testing::VirtualConsole& console) : console_(console) { plat::SetKeySource(this); }
  ~ScreenKeys() override { plat::SetKeySource(nullptr); }
  void Type(const std::string& awaited, const std::string& keys, int markFirst = 0, int markLast = 0) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      keys_.push_back({awaited, static_cast<unsigned char>(keys[i]), i == 0 ? markFirst : i + 1 == keys.size() ? markLast : 0});
  }
  bool Done() const { return keys_.empty(); }
  double PartSeconds() const { return std::chrono::duration<double>(stop_ - start_).count(); }

  int ReadKeyByte() override {
    if (keys_.empty()) Stop("a key is read after the script");
    const Key k = keys_.front();
    if (!Shows(k.awaited)) Stop("a key is read before \"" + k.awaited + "\" shows");
    keys_.pop_front();
    if (k.mark == 2) stop_ = Clock::now();
    if (k.mark == 1) start_ = Clock::now();
    return k.key;
  }
  bool IsKeyWaiting() override { return !keys_.empty() && Shows(keys_.front().awaited); }

private:
  bool Shows(const std::string& text) const {
    for (int y = 0; y < 25; ++y)
      if (console_.Row(y).find(text) != std::string::npos) return true;
    return false;
  }
  [[noreturn]] void Stop(const std::string& why) const {
    std::fprintf(stderr, "screens: %s:\n%s\n", why.c_str(), console_.Dump().c_str());
    std::abort();
  }
  plat::testing::VirtualConsole& console_;
  std::deque<Key> keys_;
  Clock::time_point start_, stop_;
};

struct ScreenInputs {
  std::unique_ptr<plat::testing::TempDrive> drive;
  std::unique_ptr<plat::testing::VirtualConsole> console;
  std::unique_ptr<ScreenKeys> keys;
  std::unique_ptr<ApplicationState> app;
  std::string temporaryFolder; // the program's own, which other cases move
  std::size_t sf2Bytes = 0;
};

ScreenInputs& Screens() {
  // Left to the process's end: destroyed at exit after the screen engine's
  // own event objects, the program state would walk its freed chain.
  static ScreenInputs& in = *new ScreenInputs;
  return in;
}

void RunKeys(ScreenInputs& in) {
  while (!in.keys->Done())
    if (!RunTurn(*in.app)) std::abort();
}

// The bank's overview, from the main menu.
bool PrepareScreens(ScreenInputs& in) {
  in.drive = std::make_unique<plat::testing::TempDrive>('P');
  if (!in.drive->MakeHostFolder("Images")) return false;
  const std::string bank = EmaxBankBytes(ConversionBench().ctx, 8);
  if (bank.empty() || !in.drive->WriteHostFile("Images/BENCH8.EB2", bank)) return false;
  if (!plat::SetCurrentDirectoryA(in.drive->Win(""))) return false;
  in.console = std::make_unique<plat::testing::VirtualConsole>(80, 25);
  in.keys = std::make_unique<ScreenKeys>(*in.console);
  in.app = std::make_unique<ApplicationState>();
  if (StartApplication(*in.app) != StartOutcome::kReady) return false;
  in.temporaryFolder = GetTypeFolder(in.app->ctx, kImageTypeTemporary);
  in.keys->Type("6.  Preferences", "1");
  in.keys->Type("EMU SAMPLER MENU", "2");
  in.keys->Type("1.  Manage EMAX-II Bank Files", "1");
  RunKeys(in);
  return true;
}

void ConvertThroughScreens(ScreenInputs& in) {
  SetTypeFolder(in.app->ctx, kImageTypeTemporary, 0, in.temporaryFolder.c_str());
  in.keys->Type("BENCH8", "2\r");
  in.keys->Type("8.  Show Bank Details", "2");
  in.keys->Type("SELECT TARGET SAMPLER FORMAT", "7");
  in.keys->Type("(BATCH)", "01");
  in.keys->Type("(BATCH)", "\r", 1);
  in.keys->Type("SELECT TARGET FOLDER", "u");
  in.keys->Type("REPORT: COPY/CONVERSION TO SOUNDFONT2 BANK(S)", "\x1b", 2);
  in.keys->Type("Please enter a menu option", "\x1b");
  RunKeys(in);
  // The SoundFont made and the report go, so that every run makes the same.
  namespace fs = std::filesystem;
  in.sf2Bytes = 0;
  std::vector<fs::path> made;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(in.drive->Host(""))) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".SF2") in.sf2Bytes = static_cast<std::size_t>(e.file_size());
    if (e.path().extension() == ".SF2" || name.rfind("QORVCOPY", 0) == 0) made.push_back(e.path());
  }
  for (const fs::path& p : made) fs::remove(p);
}

void AddScreenCase(std::vector<BenchCase>& cases) {
  ScreenInputs& in = Screens();
  if (!PrepareScreens(in)) std::abort();
  BenchCase c{"emax II bank of 1 MB, 8 samples, to SoundFont through the screens", kConversionBankBytes,
              [] { ConvertThroughScreens(Screens()); },
              [] { return Screens().sf2Bytes > kConversionBankBytes - kEmaxParameterBytes; }, "emax II bank of 1 MB, cp of the file"};
  c.partSeconds = [] { return Screens().keys->PartSeconds(); };
  cases.push_back(c);
}

const qorv::bench::Registrar kEmaxSf2Registrar(AddConversionCases);
// After the cases above: the bank is made with their context.
const qorv::bench::Registrar kScreensRegistrar(AddScreenCase);

} // namespace
