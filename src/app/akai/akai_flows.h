// What the Akai S1000 menus' lines share with the flows of the Akai lists:
// listing the files of an image, disk or volume, their details, copies,
// erasing, formatting a floppy disk and creating an image.
#pragma once

#include "app/app_state.h"
#include "catalogue/image_types.h"

namespace qorv::akaiflow {

// The kinds of files ListAkaiFiles lists.
inline constexpr int kListPrograms = 1;
inline constexpr int kListSamples = 2;
inline constexpr int kListDrums = 3;
inline constexpr int kListAll = 4;

void ListAkaiFiles(ApplicationState& app, int kind);
void AkaiDiskInformation(ApplicationState& app);
// Copies the selected Akai files to the image type.
void CopyAkaiFiles(ApplicationState& app, ImageType targetImageType);
// Formats the selected floppy disk, in high density with highDensity 1.
void FormatAkaiFloppy(ApplicationState& app, int highDensity);
// Erasing pops a fixed number of levels: three from a menu, two from a file
// screen, then leaves the screen that is current.
void EraseAkaiFiles(ApplicationState& app, bool fromMenu);
// Creates a new blank floppy or HxC image of the image type.
void CreateAkaiImage(ApplicationState& app, ImageType imageType);

} // namespace qorv::akaiflow
