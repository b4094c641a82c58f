// The bank index of an Emulator II hard-disk image whose meta area (7168
// bytes at 68096) is replaced by the fuzzed bytes; byte 0 picks the empty-bank
// detection mode. A read index has the system first and the slots in order,
// and the first bytes of its banks can be read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "catalogue/image_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/eii_hard_disk_image.h"
#include "fuzz/fuzz_clock.h"
#include "fuzz/fuzz_media.h"
#include "fuzz/fuzz_target.h"
#include "prefs/physical_formats.h"
#include "records/location.h"
#include "settings/preferences.h"

namespace {

using namespace qorv;

constexpr std::size_t kMetaAt = 68096;
constexpr std::size_t kMetaLength = 7168;

// A 10 MB disk of 23 slots: two banks of their own, the rest NULL PRESET.
const std::vector<std::uint8_t>& GoodEiiDisk() {
  static const std::vector<std::uint8_t> bytes = [] {
    CallContext ctx;
    ctx.services = &ProgramServices(); // the bank code that the file systems call
    EiiFileSystemMeta m;
    InitFileSystemInfo(ctx, &m);
    m.Kind = 0;
    m.SlotCount = 23;
    m.UsedBankCount = 23;
    m.FreeSlotCount = 0;
    for (int i = 0; i < 23; ++i) {
      EiiBankEntry& e = m.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
    }
    (void)GetPhysicalFormat(ctx, 5, &m.Format); // a built-in slot
    std::vector<std::uint8_t> null;
    (void)CallBuildNullPresetBankImage(ctx, &null, nullptr); // without it the slots stay patterned
    std::map<int, std::vector<std::uint8_t>> given;
    if (!null.empty())
      for (int i = 2; i < 23; ++i) given[i] = null;
    return qorv::testing::BuildEiiTestDisk(ctx, m, false, given).bytes;
  }();
  return bytes;
}

} // namespace

// As for the translation targets, a low threshold keeps libFuzzer's list of
// rare features short: more runs in the same time at the same coverage.
QORV_FUZZ_TARGET_WITH_FLAG(eii_disk_index, "-entropic_feature_frequency_threshold=8") {
  if (size < 1) return;
  const fuzz::ScopedFuzzClock clock; // the retries of a failed read wait on it
  static fuzz::FuzzImageDrive drive('Q', "e2.img", GoodEiiDisk());
  std::vector<std::uint8_t> meta(GoodEiiDisk().begin() + static_cast<std::ptrdiff_t>(kMetaAt),
                                 GoodEiiDisk().begin() + static_cast<std::ptrdiff_t>(kMetaAt + kMetaLength));
  std::copy(data + 1, data + 1 + std::min<std::size_t>(size - 1, kMetaLength), meta.begin());
  if (!drive.Prepare(kMetaAt, meta)) return;
  const std::string& name = drive.name();
  const int before = Prefs().EmptyBankDetectionMode;
  Prefs().EmptyBankDetectionMode = data[0] % 4;

  CallContext ctx;
  ctx.services = &ProgramServices(); // the bank code that the file systems call
  LocationRecord location;
  InitLocation(ctx, &location);
  location.imageType = kImageTypeEmuIIHardDiskImage;
  location.name = name;
  location.fullPath = drive.Win();
  BankReadingContext context = NewBankReadingContext(ctx);
  if (ReadDiskIndex(ctx, location, 1, 0, &context).ok()) {
    const DiskIndexEntryList& list = context.entries;
    QORV_FUZZ_CHECK(!list.empty());
    QORV_FUZZ_CHECK(list[0].number == kEntryEiiOs);
    for (std::size_t i = 1; i < list.size(); ++i) {
      QORV_FUZZ_CHECK(list[i].number == static_cast<std::int32_t>(i) - 1);
      QORV_FUZZ_CHECK(list[i].state == kSlotFree || list[i].state == kSlotBackedUp ||
                      list[i].state == kSlotUnavailable);
      QORV_FUZZ_CHECK(list[i].firstCluster >= 1 && list[i].firstCluster <= context.clusters.size());
    }
    std::vector<std::uint8_t> buffer(256);
    for (std::size_t i = 1; i < list.size() && i <= 3; ++i) {
      if (list[i].state == kSlotUnavailable) continue;
      const ResultRecord r = ReadBankClusters(ctx, list[i].number, location, {.last = 255, .buffer = buffer}, nullptr);
      QORV_FUZZ_CHECK(r.ok() || r.code != 0);
    }
  }
  FreeBankReadingContext(ctx, &context);
  Prefs().EmptyBankDetectionMode = before;
}
