// The preferences file of every version: its image parsed into the
// preferences (with every validator), built again, and parsed once more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/byte_access.h"
#include "fuzz/fuzz_target.h"
#include "platform/midi.h"
#include "platform/testing/platform_state.h"
#include "prefs/config_file.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/link_settings.h"
#include "prefs/preference_tables.h"
#include "prefs/reset_groups.h"
#include "prefs/screen_prefs.h"
#include "settings/preferences.h"

namespace {

using namespace qorv;
using Bytes = std::vector<std::uint8_t>;

// The preferences of a fresh start.
void ResetAll(CallContext& ctx, PortSettingsTable& ports) {
  ResetPreferencesForTest();
  ResetPreferenceTablesForTest();
  ResetFolderPreferenceState();
  ResetScreenTables(ctx);
  ResetConfigImageState();
  ports = PortSettingsTable{};
  ResetPreferences(ctx, 0, ports);
  // As after any read: only COM entries keep a port number (a version-1 file
  // holds two entries, the others keep these values).
  for (int e = 0; e < kPortTableSize; ++e)
    if (e != 0 && e != 1 && e != 3 && e != 7) ports[static_cast<std::size_t>(e)].portNumber = 0;
}

// That fresh start, made once and copied for every parse: resetting every
// table took more of an input's time than the parse itself. The reset reads
// nothing the inputs change (the platform and the MIDI devices are set up
// alike for each), so the copy is what the reset would give.
struct FreshStart {
  Preferences prefs;
  int runningUnderWine = 0;
  PreferenceTables tables;
  ScreenPreferenceTables screens;
  PortSettingsTable ports;
};

void StartFresh(PortSettingsTable& ports) {
  static const FreshStart fresh = [] {
    CallContext ctx;
    FreshStart f;
    ResetAll(ctx, f.ports);
    f.prefs = Prefs();
    f.runningUnderWine = RunningUnderWine;
    f.tables = PrefTables();
    f.screens = ScreenPrefs();
    return f;
  }();
  Prefs() = fresh.prefs;
  RunningUnderWine = fresh.runningUnderWine;
  PrefTables() = fresh.tables;
  ScreenPrefs() = fresh.screens;
  ResetConfigImageState();
  ports = fresh.ports;
}

// The images go to buffers kept for the process: a fresh 100 KB buffer for
// each is new memory to the sanitizer every time. The build writes every
// byte, so the buffer is not filled first.
void Build(CallContext& ctx, const PortSettingsTable& ports, Bytes& image) {
  image.resize(kConfigImageSize);
  BuildConfigImage(ctx, kImageProbe, FolderPrefs().defaultDevices, ports, image.data(), nullptr);
}

void Parse(CallContext& ctx, PortSettingsTable& ports, int version, const Bytes& image, Bytes& built) {
  StartFresh(ports);
  int changed = -1;
  ParseConfigImage(ctx, ctx.compressedMode, kImageProbe, version, FolderPrefs().defaultDevices, ports,
                   image.data(), &changed);
  QORV_FUZZ_CHECK(changed == 0 || changed == 1);
  Build(ctx, ports, built);
}

const Bytes& DefaultImage() {
  static const Bytes image = [] {
    CallContext ctx;
    PortSettingsTable ports;
    StartFresh(ports);
    Bytes built;
    Build(ctx, ports, built);
    return built;
  }();
  return image;
}

} // namespace

// Byte 0: the version (1 + byte % 5), whether the rest is laid over the
// default image from its start (bit 3 clear) or is a list of patches
// (24-bit offset, length, bytes), and whether the image starts as the
// program's own (bit 4 clear) or all 0xFF.
// As for the translation targets, a low threshold keeps libFuzzer's list of
// rare features short: more runs in the same time at the same coverage.
QORV_FUZZ_TARGET_WITH_FLAG(prefs_file, "-entropic_feature_frequency_threshold=8") {
  if (size == 0) return;
  qorv::plat::testing::ResetPlatformState();
  // No MIDI devices: the port limits count them, and the host's are scanned
  // at every count.
  qorv::plat::testing::SetMidiDevices({});
  const std::uint8_t mode = data[0];
  const int version = 1 + mode % 5;
  static Bytes image, first, second;
  if ((mode & 0x10) == 0) image = DefaultImage();
  else image.assign(kConfigImageSize, 0xFF);
  if ((mode & 8) == 0) {
    std::copy(data + 1, data + std::min(size, kConfigImageSize + 1), image.begin());
  } else {
    ByteReader in(data + 1, size - 1);
    const std::uint32_t known = GetConfigKnownLength(version);
    while (in.remaining() > 4) {
      const std::uint32_t at = in.ReadBe24() % known;
      const std::span<const std::uint8_t> bytes = in.ReadBytes(std::min<std::size_t>(in.ReadU8(), in.remaining()));
      std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), known - at), image.begin() + at);
    }
  }
  CallContext ctx;
  PortSettingsTable ports;
  Parse(ctx, ports, version, image, first);
  // What the program writes reads back as itself.
  Parse(ctx, ports, 5, first, second);
  // The first differing byte is looked for only when there is one: the
  // search goes byte by byte through the whole image.
  if (second != first) {
    const auto diff = std::mismatch(first.begin(), first.end(), second.begin());
    std::fprintf(stderr, "image byte %ld: %u, read back %u\n", static_cast<long>(diff.first - first.begin()),
                 *diff.first, *diff.second);
  }
  QORV_FUZZ_CHECK(second == first);
  StartFresh(ports);
  qorv::plat::testing::ResetMidiDevices();
}
