// Emax operating systems (files in the OS folder and the system of a disk or
// image) and WAV files.
#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace {

// The targets of a family's operating system: its hard disk, hard-disk
// image, floppy image and HxC image types.
struct OsTargets {
  ImageType hardDisk, hardDiskImage, floppyImage, hxcImage;
};
constexpr OsTargets kEmaxIOs{kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage, kImageTypeEmaxIFloppyImage,
                              kImageTypeEmaxIHxcImage};
constexpr OsTargets kEmaxIIOs{kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIFloppyImage,
                               kImageTypeEmaxIIHxcImage};

// Rows 0 and 1 (positions X and Y) that the file list and the screen of a
// family share; false when the key is none of them.
bool HandleOsCopyKey(ApplicationState& app, const EventObject& turn, const OsTargets& t) {
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::OsCopy(app, kImageTypeEmaxOs, flow::OsCopyMode::kCopy); return true;
  case Slot('Y', 0): flow::OsCopy(app, t.hardDisk, flow::OsCopyMode::kCopy); return true;
  case Slot('W', 0): flow::OsCopy(app, t.hardDiskImage, flow::OsCopyMode::kCopy); return true;
  case Slot('V', 0): flow::OsCopy(app, kImageTypeEmaxFloppyDisk, flow::OsCopyMode::kCopy); return true;
  case Slot('B', 0): flow::OsCopy(app, t.floppyImage, flow::OsCopyMode::kCopy); return true;
  case Slot('C', 0): flow::OsCopy(app, t.floppyImage, flow::OsCopyMode::kNewBootableImage); return true;
  case Slot('X', 1): flow::OsCopy(app, t.hxcImage, flow::OsCopyMode::kCopy); return true;
  case Slot('Y', 1): flow::OsCopy(app, t.hxcImage, flow::OsCopyMode::kNewBootableImage); return true;
  default: return false;
  }
}

// The Emax II keys that write Emax-I floppy and HxC images.
bool HandleEmaxIImageKey(ApplicationState& app, const EventObject& turn) {
  switch (flow::SlotOf(turn)) {
  case Slot('W', 1): flow::OsCopy(app, kImageTypeEmaxIFloppyImage, flow::OsCopyMode::kCopy); return true;
  case Slot('V', 1): flow::OsCopy(app, kImageTypeEmaxIFloppyImage, flow::OsCopyMode::kNewBootableImage); return true;
  case Slot('B', 1): flow::OsCopy(app, kImageTypeEmaxIHxcImage, flow::OsCopyMode::kCopy); return true;
  case Slot('C', 1): flow::OsCopy(app, kImageTypeEmaxIHxcImage, flow::OsCopyMode::kNewBootableImage); return true;
  default: return false;
  }
}

} // namespace

void HandleOsFileList(ApplicationState& app, const EventObject& turn) {
  const bool emaxI = turn.type == kScreenEmaxIOperatingSystemFileOverview;
  if (turn.key == 'D') {
    flow::PushWithLists(app, emaxI ? kScreenEmaxIOperatingSystemFileMenu : kScreenEmaxIIOperatingSystemFileMenu,
                        flow::kOsList);
    return;
  }
  if (HandleOsCopyKey(app, turn, emaxI ? kEmaxIOs : kEmaxIIOs)) return;
  if (!emaxI) HandleEmaxIImageKey(app, turn);
}

void HandleEmaxIOsScreen(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmaxIOperatingSystemMenu, flow::kOsList);
    return;
  }
  if (HandleOsCopyKey(app, turn, kEmaxIOs)) return;
  // The legend shows Erase only on a hard disk or its image.
  if (flow::SlotOf(turn) == Slot('W', 1)) flow::EraseSelected(app);
}

void HandleEmaxIIOsScreen(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenEmaxIIOperatingSystemMenu, flow::kOsList);
    return;
  }
  if (HandleOsCopyKey(app, turn, kEmaxIIOs) || HandleEmaxIImageKey(app, turn)) return;
  if (flow::SlotOf(turn) == Slot('X', 2)) flow::EraseSelected(app);
}

// ---- WAV files ---------------------------------------------------------------------

void HandleWavFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenWavFileMenu, flow::kWavs);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): flow::ConvertWavFiles(app); return;
  case Slot('Y', 0): flow::PlayWavFiles(app); return;
  case Slot('W', 0): flow::SendWav(app, 0, kSamplerEmaxI, 0); return;
  case Slot('V', 0): flow::SendWav(app, 2, kSamplerEmaxI, 1); return;
  case Slot('B', 0): flow::SendWav(app, 3, kSamplerEmaxI, 0); return;
  case Slot('C', 0): flow::SendWav(app, 4, kSamplerEmaxI, 1); return;
  case Slot('X', 1): flow::SendWav(app, 1, kSamplerEmulatorII, 0); return;
  case Slot('Y', 1): flow::SendWav(app, 5, kSamplerSp12, 1); return;
  default: return;
  }
}

void HandleWavConversionList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') flow::ConvertWavFiles(app);
  else if (flow::SlotOf(turn) == Slot('X', 0)) flow::PlayWavFiles(app);
}

} // namespace qorv
