// The calls and idioms that the handlers of the Emax, WAV and Emulator III
// screen flows share. Each acts on the live current screen of the
// application state and leaves the screen the called operation returns as
// the current one; none reads the status word afterwards.
#pragma once

#include <cstdint>

#include "app/app_state.h"
#include "catalogue/sampler_types.h"
#include "records/bank_action_mode.h"

namespace qorv::flow {

// A legend key as the handlers see it: its slot letter and its row.
constexpr int Slot(char letter, int row) { return row * 256 + static_cast<unsigned char>(letter); }
inline int SlotOf(const EventObject& turn) { return Slot(turn.key, turn.item); }

// The lists handed to a pushed menu: copies of the current screen's own.
enum : unsigned {
  kLocations = 1,
  kBanks = 2,
  kBank = 4,
  kDevice = 8,
  kWavs = 16,
  kOsList = 32,
  kContexts = 64,
  kBuffer = 128,
};
void PushWithLists(ApplicationState& app, int type, unsigned lists);

// Pushes the menu with a location list of one copy of the location of the
// first selected line and a copy of the device record. Lines and locations
// out of step are an inconsistency (code `code`), shown on the result screen.
void PushWithFirstSelectedLocation(ApplicationState& app, int type, int code);

// Starts the copy and convert entry on the selected items.
void BankAction(ApplicationState& app, BankActionMode mode);
// The same as a menu line's action, one job each.
template <BankActionMode mode>
void BankJob(ApplicationState& app) {
  BankAction(app, mode);
}
// The banks of the selected disk or image; with kSamplerNone all of them.
void BankOverview(ApplicationState& app, SamplerType samplerType = kSamplerNone);
void OsOverview(ApplicationState& app);
void DiskDetails(ApplicationState& app);
void BankDetails(ApplicationState& app);
// Formats the selected disk as the image type.
void FormatDisk(ApplicationState& app, ImageType imageType);
// Creates a new blank hard-disk image of the image type.
void CreateBlankImage(ApplicationState& app, ImageType imageType);
// Copies the selected disks or images as a whole to the image type.
void DiskCopy(ApplicationState& app, ImageType targetImageType);
void OsUpdate(ApplicationState& app);
// Where a backup or restore of the selected disk or image goes.
enum class BackupTarget { kImageFile = 0, kDisk = 1 };
void BackupRestore(ApplicationState& app, BackupTarget target);
// The drawing-turn step of the drive screens and their menus.
void AlignDriveLocation(ApplicationState& app, int eventType);
// 'P' presets, 'S' samples, 'O' the operating system of the selected file.
void FileDetailsKey(ApplicationState& app, char letter);
// 'V' voices, 'K' key areas, 'S' samples used by the selected item.
void ItemList(ApplicationState& app, char kind);
// Sends the selected files, banks or images over port entry k.
void Upload(ApplicationState& app, int port);
// Sends the selected WAV files over port entry k as family s over link v.
void SendWav(ApplicationState& app, int port, SamplerType samplerType, int link);
void PlayWavFiles(ApplicationState& app);
void ConvertWavFiles(ApplicationState& app);
void EraseSelected(ApplicationState& app);
// Erases the selected operating system only above a hard disk or hard-disk
// image; elsewhere the key is dropped and the screen drawn again.
void EraseOnHardDisk(ApplicationState& app);
void RenameBanks(ApplicationState& app);
// Copies the operating system to the image type, or generates an empty
// bootable image of it.
enum class OsCopyMode { kCopy = 0, kNewBootableImage = 1 };
void OsCopy(ApplicationState& app, ImageType targetImageType, OsCopyMode mode);
// The same as a menu line's action, one target image type each.
template <std::int32_t targetImageType, OsCopyMode mode = OsCopyMode::kCopy>
void OsCopyTo(ApplicationState& app) {
  OsCopy(app, ImageType{targetImageType}, mode);
}
// A menu line's action that opens the screen of the event type.
template <std::int32_t type>
void Open(ApplicationState& app) {
  app.PushScreen(type);
}
// A menu line's action that copies the selected disks or images to the image type.
template <std::int32_t targetImageType>
void DiskCopyTo(ApplicationState& app) {
  DiskCopy(app, ImageType{targetImageType});
}
// A menu line's action that lists the drives of the image type.
template <std::int32_t imageType, int driveClass>
void Drives(ApplicationState& app) {
  app.RequestDriveSelection(ImageType{imageType}, driveClass);
}
// A menu line's action that lists the files of the image type.
template <std::int32_t imageType, std::int32_t samplerType = kSamplerNone>
void Files(ApplicationState& app) {
  app.RequestFileOverview(ImageType{imageType}, SamplerType{samplerType});
}
// 'P' presets, 'S' samples of the selected Emulator III family bank.
void BankItemList(ApplicationState& app, char letter);
void ReportMenu(ApplicationState& app);
// The details page of the selected operating system.
void OsDetails(ApplicationState& app);
// Adds the selected disk, image or operating system to the default
// Emulator II hard-disk configurations.
void AssignToConfiguration(ApplicationState& app);
// The details page of the one selected item: 'P' preset, 'K' key area,
// 'V' voice, 'S' sample.
void ItemDetails(ApplicationState& app, char kind);
// The overview report of the selected banks: form 0 text, 1 comma-separated.
void BankReport(ApplicationState& app, int form);

} // namespace qorv::flow
