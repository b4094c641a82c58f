// Bank files of the family on the test drive, and their locations.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "files/program_drive_fixture.h"
#include "records/location.h"
#include "samplers/emu3/emu3_bank_builder.h"

namespace qorv::testing {

// Puts bank files on the fixture's test drive and hands back the location record that a catalogue
// entry for them would carry.
class EiiiBankFileTest : public ProgramDriveTest {
protected:
  // The bytes go in by host path, while fullPath is the Windows form of the same file. A failed
  // write only records a failure; the location is still returned.
  LocationRecord PutBank(const std::string& name, const EiiiBytes& bytes, ImageType imageType = kImageTypeEmuIIIBank) {
    EXPECT_TRUE(drive_->WriteHostFile("QORV/Images/" + name, std::string(bytes.begin(), bytes.end())));
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = imageType;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
};

} // namespace qorv::testing
