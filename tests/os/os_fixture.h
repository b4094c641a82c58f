// A drive T: with the images and OS files the operating-system tests read and
// write, and the records that name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "records/os_info.h"

namespace qorv::testing {

class OsTest : public FilesysTest {
protected:
  OsInfo Os(const LocationRecord& location, int model, std::int32_t size = 0, std::int32_t number = -1) {
    OsInfo os;
    InitOsInfo(ctx, &os);
    os.location = location;
    os.modelIndex = static_cast<std::int8_t>(model);
    os.size = size;
    os.number = number;
    return os;
  }
  std::vector<std::uint8_t> ReadHost(const std::string& name) {
    std::ifstream in(drive_->Host(name), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // An Emax II hard-disk image whose bank 120 holds a 258048-byte system on
  // clusters 1-4 (cluster k filled with k), with bank 2 on cluster 5.
  LocationRecord EmaxIIHardDisk(bool withOs = true) {
    HardDiskImageBuilder b;
    if (withOs) b.AddEntry(120, "EMAX2 Software", {1, 2, 3, 4}, 61440);
    b.AddEntry(2, "Strings", {5}, 20000);
    WriteBytes("hd.img", b.Build());
    return FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  }
  // An Emulator III hard-disk image of a system of `osBytes` (at most 196608):
  // bank 109 on cluster 1, the overlay bank 108 on clusters 2-3, 107 on 6-7
  // when asked.
  LocationRecord EmuIIIHardDisk(std::uint32_t osBytes, bool mainCode = true, bool iiix = false,
                                std::uint32_t clusters = 16) {
    HardDiskImageBuilder b;
    b.signature = "EMU3";
    b.clusters = clusters;
    if (mainCode) {
      b.AddEntry(109, "E3 Main Code", {1}, 65536);
      b.AddEntry(108, "Overlay Bank", {2, 3}, osBytes - 2 * 65536);
    }
    if (iiix) b.AddEntry(107, "E3X Main Code", {6, 7}, 65536);
    WriteBytes("e3.img", b.Build());
    return FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage);
  }
};

// The marker bytes and name area of an Emax II system of `size` bytes.
inline std::vector<std::uint8_t> EmaxIIOsData(const std::string& name, std::size_t size = 266240) {
  std::vector<std::uint8_t> d(size, 0);
  const std::uint8_t head[14] = {0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
  std::copy(std::begin(head), std::end(head), d.begin());
  if (size >= 0x1F000 + name.size()) std::copy(name.begin(), name.end(), d.begin() + 0x1F000);
  return d;
}

} // namespace qorv::testing
