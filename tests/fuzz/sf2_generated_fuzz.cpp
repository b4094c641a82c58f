// Generated SoundFonts converted to every target family: the input is the
// generator's seed, not the file, so that every input is a valid bank over
// the format's space and the fuzzer searches the conversions rather than
// the reader. The first byte picks the target, the next eight are the seed.
// Every run must end without a fatal result, leave nothing behind a refused
// conversion, name every source preset it does not translate, and write
// bank files that QORV reads back with the presets its report lists.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/program_wiring.h"
#include "fuzz/fuzz_drive.h"
#include "fuzz/fuzz_target.h"
#include "prefs/working_folders.h"
#include "process/generated_sf2_conversion.h"

// As for sp12_translation: a generated bank reaches thousands of features,
// and libFuzzer's bookkeeping of its rare ones took near half of each run.
QORV_FUZZ_TARGET_WITH_FLAG(sf2_generated, "-entropic_feature_frequency_threshold=32") {
  using namespace qorv;
  if (size < 1) return;
  const sf2test::ConversionTarget& target = sf2test::ConversionTargets()[data[0] % sf2test::ConversionTargets().size()];
  std::uint64_t seed = 0;
  for (std::size_t i = 1; i < size && i <= 8; ++i) seed |= static_cast<std::uint64_t>(data[i]) << (8 * (i - 1));
  CallContext ctx{.services = &ProgramServices()};
  const sf2test::GeneratedSf2 generated = sf2test::GenerateSf2(ctx, seed);
  QORV_FUZZ_CHECK(!generated.bytes.empty());
  // A drive of the process's own, so that parallel fuzzers share no file.
  static const fuzz::FuzzWorkDrive drive('G', {"TEMP", "OUT"});
  if (!drive.Prepare("GEN.SF2", generated.bytes)) return;
  const fuzz::ClearedAtEnd cleared(drive);
  const std::string temp = drive.Win("TEMP\\");
  SetTypeFolder(ctx, kImageTypeTemporary, 0, temp.c_str());
  const sf2test::ConversionPlace place{drive.Win("GEN.SF2"), "GEN.SF2", drive.Win("OUT\\"), drive.Host("OUT"), drive.Host("TEMP")};
  const std::vector<std::string> problems = sf2test::CheckGeneratedConversion(ctx, generated, target, place);
  for (const std::string& p : problems)
    std::fprintf(stderr, "seed %llu (%s): %s\n", static_cast<unsigned long long>(seed), generated.shapes.c_str(), p.c_str());
  QORV_FUZZ_CHECK(problems.empty());
}
