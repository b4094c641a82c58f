// Timings of an Emulator IIIX bank of 999 samples and 256 presets: the whole
// load from its bank file, against a plain copy of the file, and its
// translation into the internal bank with one temporary WAV file per sample,
// against plain host writes of the same WAV bytes into as many files (each
// flushed to the disk, as the safe replacement does) read back and deleted.
// The files go to memory-backed storage where the host has it, so that the
// figures are the program's work and not the disk's flush latency.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "internal/emu3/emu3_to_internal.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "tests/samplers/emu3/emu3_bank_builder.h"
#include "wav/wav_temporary_files.h"

namespace {

using qorv::bench::BenchCase;

struct EiiiBenchInputs {
  qorv::CallContext ctx;
  std::unique_ptr<qorv::plat::testing::TempDrive> drive;
  qorv::LocationRecord location;
  qorv::BankHeader header;
  qorv::EiiiBankLayout layout;
  qorv::EiiiBank bank;
  std::size_t fileSize = 0;
  std::int32_t written = 0;
  // The translation's WAV files: host name and bytes.
  std::vector<std::pair<std::string, std::string>> wavFiles;
  std::size_t wavBytes = 0;
  std::size_t wavBytesRead = 0;
};

// The working folders are the program's: another case may have moved them.
void UseBenchTemporaryFolder(EiiiBenchInputs& in) {
  qorv::SetTypeFolder(in.ctx, qorv::kImageTypeTemporary, 0, in.drive->Win("temp\\").c_str());
}

bool PrepareEiiiBench(EiiiBenchInputs& in) {
  using namespace qorv::testing;
  EiiiBankBuilder b;
  b.code = 4;
  for (int n = 1; n <= 999; ++n) {
    EiiiSampleSpec s;
    s.number = n;
    s.points = 400;
    b.samples.push_back({n, EiiiSampleBytes(s)});
  }
  for (int p = 0; p < 256; ++p) {
    const int sample = p * 3 % 999 + 1;
    EiiiBytes voice = EiiiVoiceBlock(sample & 0xFF);
    voice[45] = static_cast<std::uint8_t>((sample >> 8) << 6);
    b.presets[p] = EiiiPresetData(EiiiPresetBlock(4, "P" + std::to_string(p)), {EiiiVoicegroupEntry(0)}, {voice});
  }
  const EiiiBytes bytes = b.Build();
  in.fileSize = bytes.size();
  in.drive = qorv::bench::MemoryBackedDrive('E');
  if (!in.drive->WriteHostFile("bank.e3x", std::string(bytes.begin(), bytes.end()))) return false;
  if (!in.drive->MakeHostFolder("temp")) return false;
  UseBenchTemporaryFolder(in);
  qorv::InitLocation(in.ctx, &in.location);
  in.location.imageType = qorv::kImageTypeEmuIIIXBank;
  in.location.name = "bank.e3x";
  in.location.fullPath = in.drive->Win("bank.e3x");
  in.location.status = 1;
  return qorv::ReadEiiiBankHeader(in.ctx, in.location, &in.header, &in.layout).ok();
}

void LoadBenchBank(EiiiBenchInputs& in) {
  in.bank = qorv::NewEiiiBank(in.ctx);
  if (!qorv::LoadEiiiBank(in.ctx, in.location, in.header, &in.bank, in.layout, nullptr).ok()) std::abort();
}

// Translates the loaded bank into an internal bank, its WAV files in the
// bench's temporary folder.
bool TranslateIntoTemporaryFolder(EiiiBenchInputs& in, qorv::WavRecordList& wavs) {
  UseBenchTemporaryFolder(in);
  qorv::InternalBank internal;
  (void)qorv::InitBankHeader(in.ctx, 0, &internal);
  wavs = {qorv::NewWavRecord(in.ctx)};
  return qorv::TranslateEmuIIIToInternal(in.ctx, in.bank, in.location, 0, &internal, wavs, &in.written,
                                         {.progressShare = 1000})
      .ok();
}

void TranslateBenchBank(EiiiBenchInputs& in) {
  qorv::WavRecordList wavs;
  if (!TranslateIntoTemporaryFolder(in, wavs)) std::abort();
  for (const qorv::WavFileRecord& w : wavs) (void)qorv::DeleteTemporaryFile(in.ctx, w.path);
}

// A file as the program reads it (a temporary one may be held in memory).
std::string ReadProgramFile(const std::string& path) {
  namespace plat = qorv::plat;
  const plat::HANDLE h = plat::CreateFileA(path, plat::GENERIC_READ, plat::FILE_SHARE_READ, nullptr,
                                           plat::OPEN_EXISTING, plat::FILE_ATTRIBUTE_NORMAL, 0);
  if (h == plat::INVALID_HANDLE_VALUE) return {};
  plat::LargeInteger size{};
  std::string bytes;
  if (plat::GetFileSizeEx(h, &size)) bytes.resize(static_cast<std::size_t>(size.QuadPart));
  plat::DWORD got = 0;
  if (!bytes.empty() &&
      (!plat::ReadFile(h, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()))
    bytes.clear();
  (void)plat::CloseHandle(h);
  return bytes;
}

// The WAV files one translation makes, kept as bytes for the plain writes.
bool KeepTranslationWavs(EiiiBenchInputs& in) {
  qorv::WavRecordList wavs;
  if (!TranslateIntoTemporaryFolder(in, wavs)) return false;
  for (const qorv::WavFileRecord& w : wavs) {
    const std::string host = in.drive->Host("temp/" + w.name);
    in.wavFiles.emplace_back(host, ReadProgramFile(w.path));
    in.wavBytes += in.wavFiles.back().second.size();
    if (in.wavFiles.back().second.empty() || !qorv::DeleteTemporaryFile(in.ctx, w.path).ok()) return false;
  }
  return true;
}

void PlainWriteAndRead(EiiiBenchInputs& in) {
  std::string back;
  in.wavBytesRead = 0;
  for (const auto& [path, bytes] : in.wavFiles) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0 ||
        ::close(fd) != 0)
      std::abort();
  }
  for (const auto& [path, bytes] : in.wavFiles) {
    back.resize(bytes.size());
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::read(fd, back.data(), back.size()) != static_cast<ssize_t>(back.size()) || ::close(fd) != 0)
      std::abort();
    qorv::bench::Touch(back.data());
    in.wavBytesRead += back.size();
  }
  for (const auto& file : in.wavFiles) (void)::unlink(file.first.c_str());
}

void AddEiiiCases(std::vector<BenchCase>& cases) {
  static EiiiBenchInputs in;
  if (!PrepareEiiiBench(in)) std::abort();
  // Loaded here too, so that the translation runs on its own as well.
  LoadBenchBank(in);
  if (!KeepTranslationWavs(in)) std::abort();
  cases.push_back({"eiii load of 999 samples and 256 presets (bank file)", in.fileSize, [] { LoadBenchBank(in); },
                   [] { return in.bank.samples.size() == 999 && in.bank.presets.size() == 256; }, ""});
  constexpr const char* kPlain = "eiii plain write and read of the same 999 WAV files";
  cases.push_back({kPlain, in.wavBytes, [] { PlainWriteAndRead(in); },
                   [] { return in.wavBytesRead == in.wavBytes; }, ""});
  cases.push_back({"eiii translation of 999 samples and 256 presets (internal)", in.wavBytes,
                   [] { TranslateBenchBank(in); }, [] { return in.written == 999; }, kPlain});
}

const qorv::bench::Registrar kEiiiRegistrar(AddEiiiCases);

} // namespace
