// The numbered settings of every link port and their limits: each entry of
// the port settings table holds a COM port number and forty settings
// (retries, delays, time-outs, buffer sizes, baud rates, device numbers) whose
// minimum, maximum and default depend on the port's class and medium.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

inline constexpr int kPortSettingCount = 40;
inline constexpr int kPortTableSize = 30;
// The setting number under which the port number is asked for.
inline constexpr int kPortNumberSetting = 9999;

// Media of a port, as the limits lookup receives them.
inline constexpr int kLinkMediumCom = 0;
inline constexpr int kLinkMediumMidi = 1;
inline constexpr int kLinkMediumAudio = 2;

// Port classes: the link family of an entry.
inline constexpr int kPortClassGeneric = -2;  // a generic COM port (Emax values)
inline constexpr int kPortClassAudio = -1;    // the audio player's device
inline constexpr int kPortClassEmuII = 0;     // Emulator II
inline constexpr int kPortClassEmax = 1;      // Emax-I
inline constexpr int kPortClassEmaxII = 2;    // Emax II
inline constexpr int kPortClassSp12 = 3;      // SP-12
inline constexpr int kPortClassDpx1 = 4;      // Emulator II second variant (dpx-1)

// One entry of the port settings table: word 0 the COM port number (setting
// 9999), then settings 0..39. Untouched entries hold port 3 and zeros.
struct PortSettings {
  std::int32_t portNumber = 3;
  std::array<std::int32_t, kPortSettingCount> settings{};
};

using PortSettingsTable = std::array<PortSettings, kPortTableSize>;

// Setting n of an entry (9999 the port number); 0 for any other number.
std::int32_t GetPortSetting(const PortSettings& entry, int setting);
// Stores setting n (9999 the port number); other numbers change nothing.
void SetPortSetting(PortSettings& entry, int setting, std::int32_t value);

// The range and default of a port setting, and whether a value lies within.
struct PortSettingLimits {
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t defaultValue = 0;
  int valid = 1;
};

// Minimum, maximum and default of a setting for a port class (-2..4) and a
// medium, and whether the value lies within them. Settings a class does not
// list are 0..1000000, default 0, and every value of them is valid. For a
// class outside -2..4 only valid (1) is set; the rest of limits stays as the
// caller set it. Always succeeds.
ResultRecord GetPortSettingLimits(CallContext& ctx, int portClass, int medium, int setting,
                                  std::int32_t value, PortSettingLimits& limits);

// The number of MIDI (medium 1) or audio (medium 2) devices of a direction
// (0 input, 1 output) that the host offers; 0 for other media.
int CountLinkDevices(CallContext& ctx, int medium, int direction);
// The number of wave output devices (kind 1) or input devices (other kinds).
int GetAudioDeviceCount(CallContext& ctx, int kind);

} // namespace qorv
