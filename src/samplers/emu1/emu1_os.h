// The Emulator I operating system area (bytes 0..7167 of a disk image, an
// HxC image or an operating-system file): its version, its validity and the
// boot ROM number it expects.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

inline constexpr std::int8_t kEmuIOsModelIndex = 3;
inline constexpr std::int8_t kEmuIOsType = 7;

// status 0 valid, 1 a text missing, 2 blank or number out of range, 3 both.
ResultRecord DetectEmuIOsVersion(CallContext& ctx, std::span<const std::uint8_t> area, std::string* version,
                                 std::int32_t* bootRom, std::int32_t* status);
// Fills the record from its location's file, or from the 7,168 bytes in memory.
ResultRecord ReadEmuIOs(CallContext& ctx, OsInfo* info, int fromMemory, std::span<const std::uint8_t> memory);
// Whether a boot ROM number is one the sampler knows (inRange 1), and the
// lowest and highest number it knows.
struct EmuIBootRomCheck {
  int inRange = 0;
  std::int32_t highest = 0;
  std::int32_t lowest = 0;
};
// Always sets the whole check.
ResultRecord CheckEmuIBootRomNumber(CallContext& ctx, std::int32_t number, EmuIBootRomCheck& check);
// Writes bytes 3-4 of the location's file, keeping the rest.
ResultRecord UpdateEmuIBootRom(CallContext& ctx, LocationRecord location, std::int32_t number);
// Four upper-case hex digits of a little-endian word (bytes[1] is the high
// byte), the high byte written first.
std::string FormatWordHex(const std::uint8_t bytes[2]);

} // namespace qorv
