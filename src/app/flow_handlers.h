// The handlers of the Emax, WAV and Emulator III screen flows: file lists,
// drive lists, hard-disk image lists, bank lists, operating-system screens,
// bank item lists, WAV lists, the Emulator III hard disks and images with
// their banks, the Emax floppy and HxC images, every menu of these screens
// and the report menus. Each reads the key and item of the turn copy and acts
// on the live current screen; a key it does not know ends the turn unchanged.
#pragma once

#include "app/app_state.h"

namespace qorv {

using FlowHandler = void (*)(ApplicationState& app, const EventObject& turn);

// The handler of an event type of these flows; nullptr for any other type.
FlowHandler FindFlowHandler(int eventType);

// Emax bank, EMX and SoundDesigner files.
void HandleEmaxIFileList(ApplicationState& app, const EventObject& turn);  // 66, 69, 137
void HandleEmaxIIFileList(ApplicationState& app, const EventObject& turn); // 218, 220
void HandleEmaxIFileMenu(ApplicationState& app, const EventObject& turn);  // 98, 101, -137
void HandleBankActionMenu(ApplicationState& app, const EventObject& turn); // -218, -220, 107, -221

// Emax floppy and HxC images.
void HandleEmaxIImageList(ApplicationState& app, const EventObject& turn);   // 273, 282
void HandleEmaxIIImageList(ApplicationState& app, const EventObject& turn);  // 274, 283
void HandleEmaxIImageMenu(ApplicationState& app, const EventObject& turn);   // -273, -282
void HandleEmaxIIImageMenu(ApplicationState& app, const EventObject& turn);  // -274, -283
void HandleImageCopyMenu(ApplicationState& app, const EventObject& turn);    // -295 .. -298
void HandleImageDetailsMenu(ApplicationState& app, const EventObject& turn); // -275, -276, -288, -289

// Emax floppy disks, hard disks and hard-disk images.
void HandleFloppyDriveList(ApplicationState& app, const EventObject& turn);   // 70
void HandleFloppyDriveMenu(ApplicationState& app, const EventObject& turn);   // 102
void HandleFloppyCopyMenu(ApplicationState& app, const EventObject& turn);    // -290
void HandleHardDiskList(ApplicationState& app, const EventObject& turn);      // 90, 217
void HandleHardDiskMenu(ApplicationState& app, const EventObject& turn);      // 122, -217
void HandleAkaiHardDiskList(ApplicationState& app, const EventObject& turn);  // 5
void HandleAkaiHardDiskMenu(ApplicationState& app, const EventObject& turn);  // -5
void HandleHardDiskImageList(ApplicationState& app, const EventObject& turn); // 73, 219
void HandleHardDiskImageMenu(ApplicationState& app, const EventObject& turn); // 105, -219

// Emulator III hard disks and images.
void HandleEiiiHardDiskList(ApplicationState& app, const EventObject& turn);  // 17
void HandleEiiiHardDiskMenu(ApplicationState& app, const EventObject& turn);  // -17
void HandleEiiiImageList(ApplicationState& app, const EventObject& turn);     // 27
void HandleEiiiImageMenu(ApplicationState& app, const EventObject& turn);     // -27
void HandleEiiiBankList(ApplicationState& app, const EventObject& turn);      // 18, 19
void HandleEiiiBankMenu(ApplicationState& app, const EventObject& turn);      // -18, -19
void HandleEiiiBankDetailsMenu(ApplicationState& app, const EventObject& turn); // -350, -351

// The objects of a loaded Emulator III family bank.
void HandleEiiiPresetList(ApplicationState& app, const EventObject& turn);  // 133, 232, 343
void HandleEiiiPresetMenu(ApplicationState& app, const EventObject& turn);  // -133, -232, -343
void HandleEiiiKeyAreaList(ApplicationState& app, const EventObject& turn); // 134, 233, 344
void HandleEiiiKeyAreaMenu(ApplicationState& app, const EventObject& turn); // -134, -233, -344
void HandleEiiiVoiceList(ApplicationState& app, const EventObject& turn);   // 135, 234, 345
void HandleEiiiVoiceMenu(ApplicationState& app, const EventObject& turn);   // -135, -234, -345
void HandleEiiiSampleList(ApplicationState& app, const EventObject& turn);  // 24, 230, 341
void HandleEiiiSampleMenu(ApplicationState& app, const EventObject& turn);  // -24, -230, -341

// Emax bank lists.
void HandleFloppyBankList(ApplicationState& app, const EventObject& turn);   // 75, 221
void HandleHardDiskBankList(ApplicationState& app, const EventObject& turn); // 65, 222, 67, 223
void HandleEmaxIHardDiskBankMenu(ApplicationState& app, const EventObject& turn);  // 97, 99
void HandleEmaxIIHardDiskBankMenu(ApplicationState& app, const EventObject& turn); // -222, -223
void HandleBankDetailsMenu(ApplicationState& app, const EventObject& turn); // -304, -305, -348, -349

// The Emulator I files, images, operating systems and their items.
void HandleEmuIMenu(ApplicationState& app, const EventObject& turn);          // -166
void HandleEmuIFileList(ApplicationState& app, const EventObject& turn);      // 167, 168, 169, 280
void HandleEmuIFileMenu(ApplicationState& app, const EventObject& turn);      // -167, -168, -169, -280
void HandleEmuIImageCopyMenu(ApplicationState& app, const EventObject& turn); // -326, -327
void HandleEmuIOsList(ApplicationState& app, const EventObject& turn);        // 170, 175
void HandleEmuIOsMenu(ApplicationState& app, const EventObject& turn);        // -170, -175
void HandleEmuIItemList(ApplicationState& app, const EventObject& turn);      // 171, 172, 173, 174
void HandleEmuIItemMenu(ApplicationState& app, const EventObject& turn);      // -171, -173, -174

// SoundFont 2 files and their items.
void HandleSf2FileList(ApplicationState& app, const EventObject& turn);        // 132
void HandleSf2FileMenu(ApplicationState& app, const EventObject& turn);        // -132
void HandleSf2BankDetailsMenu(ApplicationState& app, const EventObject& turn); // -352
void HandleSf2ItemList(ApplicationState& app, const EventObject& turn);        // 138, 139, 140, 142, 143
void HandleSf2ItemMenu(ApplicationState& app, const EventObject& turn);        // -138 .. -143

// Emax and Emulator II bank items.
void HandlePresetList(ApplicationState& app, const EventObject& turn);   // 80, 224, 128
void HandlePresetMenu(ApplicationState& app, const EventObject& turn);   // 112, -224, -128
void HandleKeyAreaList(ApplicationState& app, const EventObject& turn);  // 71, 225, 129
void HandleKeyAreaMenu(ApplicationState& app, const EventObject& turn);  // 103, -225, -129
void HandleVoiceList(ApplicationState& app, const EventObject& turn);    // 86, 226, 130
void HandleVoiceMenu(ApplicationState& app, const EventObject& turn);    // 118, -226, -130
void HandleSampleList(ApplicationState& app, const EventObject& turn);   // 83, 227, 32
void HandleSampleMenu(ApplicationState& app, const EventObject& turn);   // 115, 110, -227, -228, -32

// Emulator II bank files.
void HandleEiiBankFileList(ApplicationState& app, const EventObject& turn); // 31
void HandleEiiBankFileMenu(ApplicationState& app, const EventObject& turn); // -31

// Emulator II floppy and HxC images.
void HandleEiiFloppyImageList(ApplicationState& app, const EventObject& turn);  // 189, 281
void HandleEiiFloppyImageMenu(ApplicationState& app, const EventObject& turn);  // -189, -281
void HandleEiiImageCopyMenu(ApplicationState& app, const EventObject& turn);    // -328, -329
void HandleEiiImageOptionsMenu(ApplicationState& app, const EventObject& turn); // -337, -338
void HandleEiiUploadMenu(ApplicationState& app, const EventObject& turn);       // -310, -311, -353, -354
void HandleEiiDetailsMenu(ApplicationState& app, const EventObject& turn);      // -205, -285, -206, -335, -336

// Emulator II operating systems.
void HandleEiiOsList(ApplicationState& app, const EventObject& turn); // 190, 192
void HandleEiiOsMenu(ApplicationState& app, const EventObject& turn); // -190, -192

// Emulator II hard disks and hard-disk images.
void HandleEiiHardDiskList(ApplicationState& app, const EventObject& turn);       // 330
void HandleEiiHardDiskMenu(ApplicationState& app, const EventObject& turn);       // -330
void HandleEiiHardDiskImageList(ApplicationState& app, const EventObject& turn);  // 331
void HandleEiiHardDiskImageMenu(ApplicationState& app, const EventObject& turn);  // -331
void HandleEiiHardDiskBankList(ApplicationState& app, const EventObject& turn);   // 332, 333
void HandleEiiHardDiskBankMenu(ApplicationState& app, const EventObject& turn);   // -332, -333
void HandleEiiHardDiskImagesMenu(ApplicationState& app, const EventObject& turn); // -339

// Emulator III family operating systems and bank files.
void HandleEiiiOsMenu(ApplicationState& app, const EventObject& turn);            // -319, -320
void HandleEiiiOsList(ApplicationState& app, const EventObject& turn);            // 312 .. 315
void HandleEiiiOsListMenu(ApplicationState& app, const EventObject& turn);        // -312 .. -315
void HandleEiiiOsFloppyDriveList(ApplicationState& app, const EventObject& turn); // 316
void HandleEiiiOsFloppyDriveMenu(ApplicationState& app, const EventObject& turn); // -316
void HandleEiiiOsImageList(ApplicationState& app, const EventObject& turn);       // 317, 321, 318, 322
void HandleEiiiOsImageMenu(ApplicationState& app, const EventObject& turn);       // -317, -321, -318, -322
void HandleEiiiBankFileList(ApplicationState& app, const EventObject& turn);      // 26, 229, 340
void HandleEiiiBankFileMenu(ApplicationState& app, const EventObject& turn);      // -26, -229, -340

// Emax operating systems.
void HandleOsFileList(ApplicationState& app, const EventObject& turn);       // 79, 236
void HandleOsFileMenu(ApplicationState& app, const EventObject& turn);       // 111
void HandleEmaxIIOsFileMenu(ApplicationState& app, const EventObject& turn); // -236
void HandleOsFloppyImageMenu(ApplicationState& app, const EventObject& turn);     // -291, -323
void HandleBootableImageMenu(ApplicationState& app, const EventObject& turn);     // -324
void HandleEmaxIOsScreen(ApplicationState& app, const EventObject& turn);  // 68
void HandleEmaxIIOsScreen(ApplicationState& app, const EventObject& turn); // 237
void HandleEmaxIOsMenu(ApplicationState& app, const EventObject& turn);    // 100
void HandleEmaxIIOsMenu(ApplicationState& app, const EventObject& turn);   // -237

// WAV files and reports.
void HandleWavFileList(ApplicationState& app, const EventObject& turn);       // 87
void HandleWavConversionList(ApplicationState& app, const EventObject& turn); // 185
void HandleWavFileMenu(ApplicationState& app, const EventObject& turn);       // 119
void HandleReportMenu(ApplicationState& app, const EventObject& turn);        // -164, -268, -269

// The sample menu of a sample list: 115 or -227 for banks of bank files and
// hard disks (and their images), 110 or -228 for the others.
int ChooseSampleMenu(const EventObject& sampleList);

// Akai S1000 images, floppies, volumes and files.
void HandleAkaiImageList(ApplicationState& app, const EventObject& turn);       // 2, 284
void HandleAkaiImageMenu(ApplicationState& app, const EventObject& turn);       // -2, -284
void HandleAkaiImageCopyMenu(ApplicationState& app, const EventObject& turn);   // -293, -294
void HandleAkaiFloppyDriveList(ApplicationState& app, const EventObject& turn); // 4
void HandleAkaiFloppyMenu(ApplicationState& app, const EventObject& turn);      // -4
void HandleAkaiVolume(ApplicationState& app, const EventObject& turn);          // 8
void HandleAkaiVolumeMenu(ApplicationState& app, const EventObject& turn);      // -8
void HandleAkaiVolumeFileList(ApplicationState& app, const EventObject& turn);  // 3, 6, 7, 12, 21
void HandleAkaiVolumeFileMenu(ApplicationState& app, const EventObject& turn);  // -3, -6, -7, -12, -21
void HandleAkaiComputerFileList(ApplicationState& app, const EventObject& turn); // 9, 10, 11, 22, 23
void HandleAkaiComputerFileMenu(ApplicationState& app, const EventObject& turn); // -9, -10, -11, -22, -23
void HandleAkaiImageEntryMenu(ApplicationState& app, const EventObject& turn);  // -278, -292
void HandleEmuIImageDetailsMenu(ApplicationState& app, const EventObject& turn); // -277, -286

// SP-12 files and items.
void HandleSp12SamplerMenu(ApplicationState& app, const EventObject& turn);        // -245
void HandleSp12SoundFileList(ApplicationState& app, const EventObject& turn);      // 246
void HandleSp12SequenceFileList(ApplicationState& app, const EventObject& turn);   // 247
void HandleSp12SoundFileMenu(ApplicationState& app, const EventObject& turn);      // -246, -248
void HandleSp12SequenceFileMenu(ApplicationState& app, const EventObject& turn);   // -247, -249
void HandleSp12SoundFileDetailsMenu(ApplicationState& app, const EventObject& turn); // -250
void HandleSp12SoundList(ApplicationState& app, const EventObject& turn);          // 251, 257
void HandleSp12SoundMenu(ApplicationState& app, const EventObject& turn);          // -251, -257
void HandleSp12SendList(ApplicationState& app, const EventObject& turn);           // 252, 255
void HandleSp12SongList(ApplicationState& app, const EventObject& turn);           // 253, 259
void HandleSp12SongMenu(ApplicationState& app, const EventObject& turn);           // -253, -259
void HandleSp12SegmentList(ApplicationState& app, const EventObject& turn);        // 254, 258
void HandleSp12SegmentMenu(ApplicationState& app, const EventObject& turn);        // -254, -258
void HandleSp12MixList(ApplicationState& app, const EventObject& turn);            // 256
void HandleSp12MixMenu(ApplicationState& app, const EventObject& turn);            // -256
void HandleSp12SampleList(ApplicationState& app, const EventObject& turn);         // 260, 261
void HandleSp12SampleMenu(ApplicationState& app, const EventObject& turn);         // -260, -261

// The sampler link menus and key maps.
void HandleEmulatorIISamplerMenu(ApplicationState& app, const EventObject& turn); // -30
void HandleEmaxIDownloadMenu(ApplicationState& app, const EventObject& turn);  // -153
void HandleEmaxIIDownloadMenu(ApplicationState& app, const EventObject& turn); // -240
void HandleWavUploadMenu(ApplicationState& app, const EventObject& turn);      // -159
void HandleRs422UploadMenu(ApplicationState& app, const EventObject& turn);    // -161, -162, -299 .. -303
void HandleUnloadKeyMap(ApplicationState& app, const EventObject& turn);       // 158
void HandleUnloadKeyMapMenu(ApplicationState& app, const EventObject& turn);   // -158
void HandleUploadKeyMap(ApplicationState& app, const EventObject& turn);       // 160

} // namespace qorv
