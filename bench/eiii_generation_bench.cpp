// Timing of an internal bank of 256 presets and 999 samples (every tenth
// stereo, kept where memory allows) translated into ESI banks and written
// as bank files, against the Emulator III translation of a bank of as many
// samples and presets into the internal bank (eiii_bench); and the same for
// half and an eighth of the bank, against which the whole shows whether the
// work grows with the samples alone (the eighth's ratio is 8.0 when it does).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/call_context.h"
#include "base/format.h"
#include "bench/bench.h"
#include "catalogue/image_types.h"
#include "internal/emu3/emu3_translation.h"
#include "platform/testing/temp_drive.h"
#include "prefs/working_folders.h"
#include "records/internal_bank.h"
#include "samplers/emu3/emu3_bank_generation.h"
#include "wav/wav_file.h"
#include "wav/wav_temporary_files.h"

namespace {

using qorv::bench::BenchCase;

constexpr int kBenchFrames = 600;

struct GenerationBenchInputs {
  int samples = 999;
  int presets = 256;
  std::string folder; // of the drive, for this size's files
  qorv::CallContext ctx;
  qorv::plat::testing::TempDrive* drive = nullptr;
  std::unique_ptr<qorv::InternalBank> bank;
  qorv::WavRecordList wavs; // the samples' own files
  std::size_t sampleBytes = 0;
  std::int32_t banksWritten = 0;
};

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string PcmWav(int channels, std::uint32_t rate, int frames, int seed) {
  std::string data;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) PutLe(data, static_cast<std::uint16_t>((f * 37 + seed * 11 - c * 700) & 0x7FFF), 2);
  std::string w = "RIFF";
  PutLe(w, static_cast<std::uint32_t>(36 + data.size()), 4);
  w += "WAVEfmt ";
  PutLe(w, 16, 4);
  PutLe(w, 1, 2);
  PutLe(w, static_cast<std::uint32_t>(channels), 2);
  PutLe(w, rate, 4);
  PutLe(w, rate * 2 * static_cast<std::uint32_t>(channels), 4);
  PutLe(w, 2 * static_cast<std::uint32_t>(channels), 2);
  PutLe(w, 16, 2);
  w += "data";
  PutLe(w, static_cast<std::uint32_t>(data.size()), 4);
  return w + data;
}

qorv::plat::testing::TempDrive& GenerationDrive() {
  // On memory-backed storage where the host has it: the figure is the
  // program's work, not the disk's flush latency for each file.
  static const std::unique_ptr<qorv::plat::testing::TempDrive> drive = qorv::bench::MemoryBackedDrive('G');
  return *drive;
}

bool PrepareGenerationBench(GenerationBenchInputs& in) {
  // The program's context: the translation asks the family table.
  in.ctx.services = &qorv::ProgramServices();
  in.drive = &GenerationDrive();
  in.folder = qorv::Format("s%d/", in.samples);
  if (!in.drive->MakeHostFolder(in.folder) || !in.drive->MakeHostFolder(in.folder + "temp") ||
      !in.drive->MakeHostFolder(in.folder + "wav") || !in.drive->MakeHostFolder(in.folder + "out"))
    return false;
  qorv::SetTypeFolder(in.ctx, qorv::kImageTypeTemporary, 0, in.drive->Win(in.folder + "temp\\").c_str());
  in.bank = qorv::NewInternalBank(in.ctx);
  in.bank->name = in.bank->sourceName = "BENCH";
  for (int n = 1; n <= in.samples; ++n) {
    const int channels = n % 10 == 0 ? 2 : 1;
    const std::string name = qorv::Format("S%d.WAV", n);
    if (!in.drive->WriteHostFile(in.folder + "wav/" + name, PcmWav(channels, 44100, kBenchFrames, n))) return false;
    qorv::WavFileRecord w;
    w.id = n;
    w.name = name;
    w.path = in.drive->Win(in.folder + "wav\\" + name);
    if (!qorv::ReadWavFile(in.ctx, 0, w).ok()) return false;
    in.wavs.push_back(w);
    in.sampleBytes += static_cast<std::size_t>(2 * channels * kBenchFrames);
    qorv::InternalSample s;
    s.number = n;
    s.name = qorv::Format("SAMPLE %d", n);
    s.channels = channels;
    s.length = kBenchFrames;
    s.sampleRate = 44100;
    s.loopStart = 100;
    s.loopLength = 300;
    s.loopOn = 1;
    s.leftInUse = 1;
    s.rightInUse = channels == 2 ? 1 : 0;
    s.wavPath = w.path;
    s.status = qorv::kItemValid;
    in.bank->samples.push_back(s);
    qorv::InternalVoice v;
    v.number = n;
    v.parameters[qorv::kVoiceSampleNumber] = n;
    v.parameters[55] = v.parameters[56] = v.parameters[57] = -1;
    in.bank->voices.push_back(v);
  }
  // Four voicegroups a preset, one key range each; neighbours share a sample.
  for (int p = 0; p < in.presets; ++p) {
    qorv::InternalPreset preset;
    preset.number = p;
    preset.name = qorv::Format("PRESET %d", p);
    for (int g = 0; g < 4; ++g) {
      qorv::InternalVoicegroup group;
      group.number = g;
      group.priVoice = (4 * p + g) % in.samples + 1;
      group.secVoice = g == 3 ? (4 * p + 4) % in.samples + 1 : -1;
      preset.voicegroups.push_back(group);
      for (int k = 22 * g; k < 22 * g + 22; ++k) preset.keyMap[static_cast<std::size_t>(k)] = g;
    }
    qorv::PresetNode node;
    node.preset = preset;
    in.bank->presets.push_back(node);
  }
  return true;
}

void TranslateAndGenerate(GenerationBenchInputs& in) {
  // The working folders are the program's: another case may have moved them.
  qorv::SetTypeFolder(in.ctx, qorv::kImageTypeTemporary, 0, in.drive->Win(in.folder + "temp\\").c_str());
  std::unique_ptr<qorv::InternalBank> bank = qorv::CloneInternalBank(in.ctx, in.bank.get());
  qorv::EiiiTranslationRequest request;
  request.modelCode = 103;
  request.stereoMode = 1;
  request.naming.baseName = "BENCH";
  request.naming.folder = in.drive->Win(in.folder + "out\\");
  request.naming.extension = "EIF";
  std::vector<qorv::EiiiBank> banks;
  qorv::WavRecordList temporary = in.wavs, clusterWavs;
  qorv::EiiiTranslationOutcome outcome;
  qorv::ResultRecord r = qorv::TranslateInternalToEmuIII(in.ctx, *bank, request, &banks, temporary, clusterWavs,
                                                         &outcome);
  if (r.ok()) r = qorv::GenerateEiiiBanks(in.ctx, banks, clusterWavs, {});
  if (!r.ok()) {
    std::fprintf(stderr, "%d %s\n", r.code, r.text.c_str());
    std::abort();
  }
  in.banksWritten = outcome.bankCount;
  // The files made here go; the samples' own stay for the next run.
  for (std::size_t i = in.wavs.size(); i < temporary.size(); ++i) (void)qorv::DeleteTemporaryFile(in.ctx, temporary[i].path);
  for (const qorv::WavFileRecord& w : clusterWavs) (void)qorv::DeleteTemporaryFile(in.ctx, w.path);
}

bool Written(const GenerationBenchInputs& in) {
  const std::string file = in.drive->ReadHostFile(in.folder + "out/BENCH.EIF");
  return in.banksWritten >= 1 && file.size() > in.sampleBytes / 2;
}

void AddGenerationCases(std::vector<BenchCase>& cases) {
  static GenerationBenchInputs whole, half, eighth;
  half.samples = 500;
  half.presets = 128;
  eighth.samples = 125;
  eighth.presets = 32;
  if (!PrepareGenerationBench(whole) || !PrepareGenerationBench(half) || !PrepareGenerationBench(eighth)) std::abort();
  cases.push_back({"eiii translation and generation of 999 samples and 256 presets (ESI)", whole.sampleBytes,
                   [] { TranslateAndGenerate(whole); }, [] { return Written(whole); },
                   "eiii translation of 999 samples and 256 presets (internal)"});
  cases.push_back({"eiii generation of 500 samples and 128 presets (ESI)", half.sampleBytes,
                   [] { TranslateAndGenerate(half); }, [] { return Written(half); }, ""});
  cases.push_back({"eiii generation of 999 samples and 256 presets, against 500 (ESI)", whole.sampleBytes,
                   [] { TranslateAndGenerate(whole); }, [] { return Written(whole); },
                   "eiii generation of 500 samples and 128 presets (ESI)"});
  cases.push_back({"eiii generation of 125 samples and 32 presets (ESI)", eighth.sampleBytes,
                   [] { TranslateAndGenerate(eighth); }, [] { return Written(eighth); }, ""});
  cases.push_back({"eiii generation of 999 samples and 256 presets, against 125 (ESI)", whole.sampleBytes,
                   [] { TranslateAndGenerate(whole); }, [] { return Written(whole); },
                   "eiii generation of 125 samples and 32 presets (ESI)"});
}

const qorv::bench::Registrar kEiiiGenerationRegistrar(AddGenerationCases);

} // namespace
