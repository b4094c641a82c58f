// The handlers of the Emax, WAV and Emulator III screen flows: file lists,
// drive lists, hard-disk image lists, bank lists, operating-system screens,
// bank item lists, WAV lists, the Emulator III hard disks and images with
// their banks, the Emax floppy and HxC images and the menus of these screens
// whose lines do not state their actions. Each reads the key and item of the
// turn copy and acts on the live current screen; a key it does not know ends
// the turn unchanged.
#pragma once

#include "app/app_state.h"

namespace qorv {

// The screen records (app/screen_records.h) name the screens each handler
// below serves.

// Emax bank, EMX and SoundDesigner files.
void HandleEmaxIFileList(ApplicationState& app, const EventObject& turn);
void HandleEmaxIIFileList(ApplicationState& app, const EventObject& turn);

// Emax floppy and HxC images.
void HandleEmaxIImageList(ApplicationState& app, const EventObject& turn);
void HandleEmaxIIImageList(ApplicationState& app, const EventObject& turn);

// Emax floppy disks, hard disks and hard-disk images.
void HandleFloppyDriveList(ApplicationState& app, const EventObject& turn);
void HandleHardDiskList(ApplicationState& app, const EventObject& turn);
void HandleAkaiHardDiskList(ApplicationState& app, const EventObject& turn);
void HandleAkaiHardDiskMenu(ApplicationState& app, const EventObject& turn);
void HandleHardDiskImageList(ApplicationState& app, const EventObject& turn);

// Emulator III hard disks and images.
void HandleEiiiHardDiskList(ApplicationState& app, const EventObject& turn);
void HandleEiiiImageList(ApplicationState& app, const EventObject& turn);
void HandleEiiiBankList(ApplicationState& app, const EventObject& turn);

// The objects of a loaded Emulator III family bank.
void HandleEiiiPresetList(ApplicationState& app, const EventObject& turn);
void HandleEiiiKeyAreaList(ApplicationState& app, const EventObject& turn);
void HandleEiiiVoiceList(ApplicationState& app, const EventObject& turn);
void HandleEiiiSampleList(ApplicationState& app, const EventObject& turn);

// Emax bank lists.
void HandleFloppyBankList(ApplicationState& app, const EventObject& turn);
void HandleHardDiskBankList(ApplicationState& app, const EventObject& turn);

// The Emulator I files, images, operating systems and their items.
void HandleEmuIFileList(ApplicationState& app, const EventObject& turn);
void HandleEmuIOsList(ApplicationState& app, const EventObject& turn);
void HandleEmuIItemList(ApplicationState& app, const EventObject& turn);

// SoundFont 2 files and their items.
void HandleSf2FileList(ApplicationState& app, const EventObject& turn);
void HandleSf2ItemList(ApplicationState& app, const EventObject& turn);

// Emax and Emulator II bank items.
void HandlePresetList(ApplicationState& app, const EventObject& turn);
void HandleKeyAreaList(ApplicationState& app, const EventObject& turn);
void HandleVoiceList(ApplicationState& app, const EventObject& turn);
void HandleSampleList(ApplicationState& app, const EventObject& turn);

// Emulator II bank files.
void HandleEiiBankFileList(ApplicationState& app, const EventObject& turn);

// Emulator II floppy and HxC images.
void HandleEiiFloppyImageList(ApplicationState& app, const EventObject& turn);

// Emulator II operating systems.
void HandleEiiOsList(ApplicationState& app, const EventObject& turn);

// Emulator II hard disks and hard-disk images.
void HandleEiiHardDiskList(ApplicationState& app, const EventObject& turn);
void HandleEiiHardDiskImageList(ApplicationState& app, const EventObject& turn);
void HandleEiiHardDiskBankList(ApplicationState& app, const EventObject& turn);

// Emulator III family operating systems and bank files.
void HandleEiiiOsList(ApplicationState& app, const EventObject& turn);
void HandleEiiiOsFloppyDriveList(ApplicationState& app, const EventObject& turn);
void HandleEiiiOsImageList(ApplicationState& app, const EventObject& turn);
void HandleEiiiBankFileList(ApplicationState& app, const EventObject& turn);

// Emax operating systems.
void HandleOsFileList(ApplicationState& app, const EventObject& turn);
void HandleEmaxIOsScreen(ApplicationState& app, const EventObject& turn);
void HandleEmaxIIOsScreen(ApplicationState& app, const EventObject& turn);

// WAV files.
void HandleWavFileList(ApplicationState& app, const EventObject& turn);
void HandleWavConversionList(ApplicationState& app, const EventObject& turn);

// The sample menu of a sample list: kScreenEmaxISampleMenu or
// kScreenEmaxIISampleMenu for banks of bank files and hard disks (and their
// images), kScreenEmaxIUnstoredSampleMenu or kScreenEmaxIIUnstoredSampleMenu
// for the others.
int ChooseSampleMenu(const EventObject& sampleList);

// Akai S1000 images, floppies, volumes and files.
void HandleAkaiImageList(ApplicationState& app, const EventObject& turn);
void HandleAkaiFloppyDriveList(ApplicationState& app, const EventObject& turn);
void HandleAkaiVolume(ApplicationState& app, const EventObject& turn);
void HandleAkaiVolumeFileList(ApplicationState& app, const EventObject& turn);
void HandleAkaiComputerFileList(ApplicationState& app, const EventObject& turn);

// SP-12 files and items.
void HandleSp12SoundFileList(ApplicationState& app, const EventObject& turn);
void HandleSp12SequenceFileList(ApplicationState& app, const EventObject& turn);
void HandleSp12SoundList(ApplicationState& app, const EventObject& turn);
void HandleSp12SendList(ApplicationState& app, const EventObject& turn);
void HandleSp12SongList(ApplicationState& app, const EventObject& turn);
void HandleSp12SegmentList(ApplicationState& app, const EventObject& turn);
void HandleSp12MixList(ApplicationState& app, const EventObject& turn);
void HandleSp12SampleList(ApplicationState& app, const EventObject& turn);

// The sampler link menus and key maps.
// An Emax download menu option: the unload key map of the port entry and
// medium (0 RS422, 1 MIDI) starts with a fresh unload state.
void EnterUnloadKeyMap(ApplicationState& app, int port, int medium);
void HandleUnloadKeyMap(ApplicationState& app, const EventObject& turn);
void HandleUnloadKeyMapMenu(ApplicationState& app, const EventObject& turn);
void HandleUploadKeyMap(ApplicationState& app, const EventObject& turn);

} // namespace qorv
