// What the choice of an Emulator II physical configuration for a copied
// operating system is asked with. The choice itself is a screen; the flows
// below the screens reach it through an entry handed in at start-up.
#pragma once

#include "catalogue/image_types.h"
#include "filesys/drive_info.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct PhysicalConfigurationChoice {
  ImageType sourceImageType{};
  ImageType targetImageType{};
  OsInfo source;
  LocationRecord target;
  const DriveInfo* drive = nullptr; // the chosen drive of a physical target, or null
  int packedOptions = 0;            // PackConfigChoiceOptions
  int subMode = 0;                  // the list's third title line
  int askAllowed = 1;               // the decision flag of DeterminePhysicalConfigIndex
};

} // namespace qorv
