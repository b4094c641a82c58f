// Akai S1000 floppy images, HxC images, floppy disks and their volumes, the
// files inside a volume and the Akai files of the computer. What the keys of
// their menus do is stated in the menus' lines
// (app/akai/akai_screen_records.cpp), with the helpers they share.
#include "app/akai/akai_flows.h"

#include "app/flow_actions.h"
#include "app/flow_handlers.h"
#include "browse/flow_calls.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"

namespace qorv {

using flow::Slot;

namespace akaiflow {

// The flow gets the current screen and the address of the depth, and the screen it returns becomes
// app.current. The other wrappers here work the same way, and dropping the returned pointer would
// leave app.current on the screen held before the call.
void ListAkaiFiles(ApplicationState& app, int kind) {
  app.current = Flows(app.ctx).FindAkaiFiles(app.ctx, app.current, &app.depth, kind, &app.outcome);
}

void AkaiDiskInformation(ApplicationState& app) {
  app.current = Flows(app.ctx).ShowAkaiDiskInformation(app.ctx, app.current, &app.depth, &app.outcome);
}

// Unlike the listing and the disk information, this call passes no outcome, so the caller cannot
// read the copy's result from app.outcome.
void CopyAkaiFiles(ApplicationState& app, ImageType targetImageType) {
  app.current = Flows(app.ctx).CopySelectedAkaiFiles(app.ctx, app.current, &app.depth, targetImageType);
}

// highDensity goes straight into the request: the drive list passes 0 for the second slot of X and
// 1 for C. Fields not named in the initializer keep the defaults of the request's type.
void FormatAkaiFloppy(ApplicationState& app, int highDensity) {
  app.current = Flows(app.ctx).RunFormatOrCreate(app.ctx, app.current, &app.depth,
                                                 {.imageType = kImageTypeAkaiFloppyDisk,
                                                  .highDensity = highDensity,
                                                  .refresh = 1,
                                                  .progress = {.progressOn = 1},
                                                  .completion = 1},
                                                 &app.outcome);
}

} // namespace akaiflow

namespace {

// Rebuilds the catalogue of an image or file list on its drawing turn; a
// failure also leaves the list.
void RefreshAkaiCatalogue(ApplicationState& app) {
  // The catalogue is not rebuilt while an earlier result is still non-zero, without a current
  // screen, or when that screen's own key is Z. The key tested is the one stored in the screen,
  // not the turn's, which is 0 whenever this is called.
  if (app.result.code != 0 || app.current == nullptr || app.current->key == 'Z') return;
  const ResultRecord r = Flows(app.ctx).BuildAkaiItemList(app.ctx, app.current, &app.depth);
  if (!r.ok()) app.ShowResult(r, 1);
}

} // namespace

namespace akaiflow {

// Erasing pops a fixed number of levels: three from a menu, two from a file
// screen, then leaves the screen that is current.
void EraseAkaiFiles(ApplicationState& app, bool fromMenu) {
  int removed = 0;
  app.current = Flows(app.ctx).DeleteSelectedAkaiFiles(app.ctx, app.current, &app.depth, &removed, &app.outcome);
  // A failure unwinds the screens just as a removal does, even with a count of 0. Only a run that
  // did not fail and removed nothing stays where it is.
  if (app.outcome == FlowOutcome::Failed || removed > 0) {
    // The parent test ends the loop early at the root, so a shallow stack loses fewer levels than
    // the fixed number and app.current does not become null by popping the last screen.
    for (int i = fromMenu ? 3 : 2; i > 0 && app.current != nullptr && app.current->parent != nullptr; --i) app.Pop();
    app.LeaveScreen();
    return;
  }
  // Nothing was erased, so the screen stays, without the key that asked for the erasure.
  app.ClearKey();
}

} // namespace akaiflow

using akaiflow::AkaiDiskInformation;
using akaiflow::CopyAkaiFiles;
using akaiflow::EraseAkaiFiles;
using akaiflow::FormatAkaiFloppy;
using akaiflow::kListAll;
using akaiflow::kListDrums;
using akaiflow::kListPrograms;
using akaiflow::kListSamples;
using akaiflow::ListAkaiFiles;

// Serves both the plain and the HxC image list; the turn's type decides which menu opens and which
// way the disk copies go.
void HandleAkaiImageList(ApplicationState& app, const EventObject& turn) {
  const bool hxc = turn.type == kScreenAkaiHxcFloppyImageFileOverview;
  // Key 0 is the drawing turn, the only one that rebuilds the catalogue; it returns before the key
  // tests.
  if (turn.key == 0) {
    RefreshAkaiCatalogue(app);
    return;
  }
  if (turn.key == 'D') {
    flow::PushWithLists(app, hxc ? kScreenAkaiHxcFloppyImageFileMenu : kScreenAkaiFloppyDiskImageFileMenu,
                        flow::kLocations | flow::kBanks | flow::kDevice | flow::kContexts);
    return;
  }
  // Keys with two actions are told apart by their slot, 0 or 1. D was handled above and C is
  // tested below by key alone, so their slot does not matter.
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): ListAkaiFiles(app, kListAll); return;
  case Slot('X', 1): AkaiDiskInformation(app); return;
  case Slot('Y', 0): ListAkaiFiles(app, kListPrograms); return;
  case Slot('Y', 1): flow::OsOverview(app); return;
  case Slot('W', 0): ListAkaiFiles(app, kListSamples); return;
  case Slot('W', 1): ListAkaiFiles(app, kListDrums); return;
  // Slot 0 of V converts to the other format and slot 1 keeps the format: from an HxC list, slot 0
  // gives a plain floppy image and slot 1 an HxC image.
  case Slot('V', 0): flow::DiskCopy(app, hxc ? kImageTypeAkaiFloppyImage : kImageTypeAkaiHxcImage); return;
  case Slot('V', 1): flow::DiskCopy(app, hxc ? kImageTypeAkaiHxcImage : kImageTypeAkaiFloppyImage); return;
  case Slot('B', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('B', 1): flow::DiskCopy(app, kImageTypeAkaiFloppyDisk); return;
  default: break;
  }
  if (turn.key == 'C') flow::BankAction(app, BankActionMode::kPlay);
}

void HandleAkaiFloppyDriveList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 0) {
    flow::AlignDriveLocation(app, kScreenAkaiFloppyDiskOverview);
    return;
  }
  if (turn.key == 'D') {
    // The drive's menu is pushed without the bank list, which the image and volume menus do get.
    flow::PushWithLists(app, kScreenAkaiFloppyDiskMenu, flow::kLocations | flow::kDevice | flow::kContexts);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): case Slot('Y', 0): app.LeaveScreen(); return;
  case Slot('X', 1): FormatAkaiFloppy(app, 0); return;
  case Slot('Y', 1): flow::DiskCopy(app, kImageTypeAkaiFloppyImage); return;
  case Slot('W', 0): app.RequestFileOverview(kImageTypeAkaiFloppyDisk, kSamplerNone, 1); return;
  case Slot('W', 1): flow::DiskCopy(app, kImageTypeAkaiHxcImage); return;
  case Slot('V', 0): flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case Slot('V', 1): flow::DiskCopy(app, kImageTypeAkaiFloppyDisk); return;
  default: break;
  }
  if (turn.key == 'B') flow::BankAction(app, BankActionMode::kPlay);
  else if (turn.key == 'C') FormatAkaiFloppy(app, 1);
}

// Only X and Y have two slots here; W, V, B and C act on the key alone. Key 0 matches no case, so
// a drawing turn changes nothing.
void HandleAkaiVolume(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    flow::PushWithLists(app, kScreenAkaiDiskVolumeMenu,
                        flow::kLocations | flow::kBanks | flow::kDevice | flow::kContexts);
    return;
  }
  switch (flow::SlotOf(turn)) {
  case Slot('X', 0): ListAkaiFiles(app, kListAll); return;
  case Slot('X', 1): AkaiDiskInformation(app); return;
  case Slot('Y', 0): ListAkaiFiles(app, kListPrograms); return;
  case Slot('Y', 1): ListAkaiFiles(app, kListDrums); return;
  default: break;
  }
  switch (turn.key) {
  case 'W': ListAkaiFiles(app, kListSamples); return;
  case 'V': flow::OsOverview(app); return;
  case 'B': flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case 'C': flow::BankAction(app, BankActionMode::kPlay); return;
  default: return;
  }
}

// ---- Files inside a volume -----------------------------------------------------

namespace {
// One image type covers the whole selection, so it is taken from the screen and not from the
// files. A list type without a case of its own is copied as samples.
ImageType VolumeCopyTarget(int type) {
  switch (type) {
  case kScreenAkaiVolumeProgramFileOverview: case kScreenAkaiVolumeProgramFileMenu: return kImageTypeAkaiProgram;
  case kScreenAkaiVolumeDrumsFileOverview: case kScreenAkaiVolumeDrumsFileMenu: return kImageTypeAkaiDrums;
  case kScreenAkaiVolumeOperatingSystemFileOverview: case kScreenAkaiVolumeOperatingSystemFileMenu:
    return kImageTypeAkaiOs;
  default: return kImageTypeAkaiSample; // samples and all files
  }
}
} // namespace

void HandleAkaiVolumeFileList(ApplicationState& app, const EventObject& turn) {
  if (turn.key == 'D') {
    const unsigned lists = turn.type == kScreenAkaiVolumeOperatingSystemFileOverview
        ? flow::kLocations | flow::kDevice | flow::kOsList | flow::kContexts
        : flow::kLocations | flow::kBanks | flow::kDevice | flow::kContexts;
    // The menu's screen type is the negative of its list's type, so a list handled here needs its
    // menu under that number.
    flow::PushWithLists(app, -turn.type, lists);
    return;
  }
  if (turn.key == 'X') {
    CopyAkaiFiles(app, VolumeCopyTarget(turn.type));
    return;
  }
  // This branch has to come first and return for every key: Y converts to WAV in the sample list
  // but erases in the others, and falling through would delete the files.
  if (turn.type == kScreenAkaiVolumeSampleFileOverview) {
    switch (turn.key) {
    case 'Y': flow::BankAction(app, BankActionMode::kSamplesToWav); return;
    case 'W': flow::BankAction(app, BankActionMode::kPlay); return;
    case 'V': EraseAkaiFiles(app, false); return;
    default: return;
    }
  }
  if (turn.key == 'Y') EraseAkaiFiles(app, false);
}

// ---- Akai files of the computer -------------------------------------------------

void HandleAkaiComputerFileList(ApplicationState& app, const EventObject& turn) {
  // The list of all files counts as a sample list, so V and B work there too; in the program,
  // drums and operating system lists they do nothing.
  const bool samples =
      turn.type == kScreenAkaiComputerSampleFileOverview || turn.type == kScreenAkaiComputerFileOverview;
  switch (turn.key) {
  case 0:
    // The operating system list is not built by the Akai catalogue, so its drawing turn leaves it
    // alone.
    if (turn.type != kScreenAkaiComputerOperatingSystemFileOverview) RefreshAkaiCatalogue(app);
    return;
  case 'D': {
    const unsigned lists = turn.type == kScreenAkaiComputerOperatingSystemFileOverview
        ? flow::kLocations | flow::kDevice | flow::kOsList | flow::kContexts
        : flow::kLocations | flow::kBanks | flow::kDevice | flow::kContexts;
    flow::PushWithLists(app, -turn.type, lists);
    return;
  }
  case 'X': CopyAkaiFiles(app, kImageTypeAkaiFloppyDisk); return;
  case 'Y': CopyAkaiFiles(app, kImageTypeAkaiFloppyImage); return;
  case 'W': CopyAkaiFiles(app, kImageTypeAkaiHxcImage); return;
  case 'V': if (samples) flow::BankAction(app, BankActionMode::kSamplesToWav); return;
  case 'B': if (samples) flow::BankAction(app, BankActionMode::kPlay); return;
  default: return;
  }
}

// ---- Image entry menus ------------------------------------------------------------

void akaiflow::CreateAkaiImage(ApplicationState& app, ImageType imageType) {
  // Neither highDensity nor refresh is set here, so both keep their defaults, whereas formatting a
  // floppy sets them.
  app.current = Flows(app.ctx).RunFormatOrCreate(
      app.ctx, app.current, &app.depth, {.imageType = imageType, .progress = {.progressOn = 1}, .completion = 1},
      &app.outcome);
}

} // namespace qorv
