// Where things lie on an Emax floppy disk and on the images that copy it
// byte for byte (kEmaxFloppyLayoutTypes): the operating system in three
// parts around the two parts of the one bank.
#pragma once

#include <cstdint>

namespace qorv {

// First and last byte (inclusive) of an area.
struct ByteRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  constexpr std::uint32_t size() const { return last - first + 1; }
};

struct EmaxFloppyLayout {
  ByteRange osStart;        // the operating system up to the bank
  ByteRange bankParameters; // the bank's header and parameters
  ByteRange osMiddle;       // the operating system between the bank's parts
  ByteRange bankSamples;    // the bank's sample data
  ByteRange osEnd;          // the rest of the operating system, to the end of the disk
  constexpr std::uint32_t bankSize() const { return bankParameters.size() + bankSamples.size(); }
  constexpr std::uint32_t osSize() const { return osStart.size() + osMiddle.size() + osEnd.size(); }
  constexpr std::uint32_t totalSize() const { return osEnd.last + 1; }
};

inline constexpr EmaxFloppyLayout kEmaxFloppyLayout = {
    .osStart = {.first = 0x00000, .last = 0x2DFFF},
    .bankParameters = {.first = 0x2E000, .last = 0x34FFF},
    .osMiddle = {.first = 0x35000, .last = 0x36FFF},
    .bankSamples = {.first = 0x37000, .last = 0xB6FFF},
    .osEnd = {.first = 0xB7000, .last = 0xC7FFF},
};

// The areas follow each other without a gap and fill the disk.
static_assert(kEmaxFloppyLayout.bankParameters.first == kEmaxFloppyLayout.osStart.last + 1);
static_assert(kEmaxFloppyLayout.osMiddle.first == kEmaxFloppyLayout.bankParameters.last + 1);
static_assert(kEmaxFloppyLayout.bankSamples.first == kEmaxFloppyLayout.osMiddle.last + 1);
static_assert(kEmaxFloppyLayout.osEnd.first == kEmaxFloppyLayout.bankSamples.last + 1);
static_assert(kEmaxFloppyLayout.totalSize() == 819200);
static_assert(kEmaxFloppyLayout.bankSize() == 552960 && kEmaxFloppyLayout.osSize() == 266240);

} // namespace qorv
