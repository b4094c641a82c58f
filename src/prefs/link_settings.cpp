/*
 * Looks up the permitted range and default of numbered port settings and tells whether a value
 * fits. GetPortSettingLimits picks a lookup function by port class, each a switch that returns a
 * Limits record, and copies that record into the caller's structure. Device-number settings depend
 * on the devices present, so the counts are taken from the host first and handed in.
 * GetPortSetting and SetPortSetting work on a caller's entry and apply no limits themselves.
 */
#include "prefs/link_settings.h"

#include "platform/midi.h"
#include "platform/wave_out.h"
#include "prefs/run_environment.h"

namespace qorv {
namespace {

constexpr std::int32_t kAnyMax = 1000000;

// As it stands by default, the record describes a setting that its class does not list:
// 0..1000000, default 0, with listed false so that the value is not checked.
struct Limits {
  bool listed = false;
  std::int32_t minimum = 0;
  std::int32_t maximum = kAnyMax;
  std::int32_t defaultValue = 0;
};

// Sets listed, which is what makes GetPortSettingLimits compare the value.
constexpr Limits L(std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue) {
  return Limits{true, minimum, maximum, defaultValue};
}

// A device number ranges over the devices present; 0..0 without any.
Limits DeviceLimits(int count) { return L(0, count > 0 ? count - 1 : 0, 0); }

// Emax-I, Emax II and the generic COM port.
Limits EmaxLimits(CallContext& ctx, int portClass, int medium, int setting, int inCount,
                  int outCount) {
  // Any medium but COM takes the second side of the choices below.
  const bool com = medium == kLinkMediumCom;
  switch (setting) {
  case kPortNumberSetting: return L(1, 256, 3);
  case 0: return L(0, 1000000, 500000);
  case 1: return L(5, 1000, 50);
  case 2: return L(2, 5000, 5);
  // Equal bounds pin a setting: here only 128 is valid.
  case 4: return L(128, 128, 128);
  case 5: return L(1, 5000, 5);
  case 6: return L(2, 5000, 10);
  case 7: return L(0, 127, 1);
  case 8: return L(1, 500, com ? 10 : 5);
  case 9: return L(1, 600, 120);
  case 10: return DeviceLimits(inCount);
  case 11: return DeviceLimits(outCount);
  case 14: return L(1000, 10000, 3000);
  case 15: return L(0, 5000, com ? 0 : 15);
  case 16: return L(1, 10000, 3000);
  case 17: return L(1, 5000, portClass == kPortClassGeneric ? 500 : 100);
  // COM gives 15 whatever the class; on other media Emax-I gives 0, Emax II and the generic class
  // 1500.
  case 18: return L(0, 128000, com ? 15 : (portClass == kPortClassEmax ? 0 : 1500));
  case 19: return L(0, 5000, com ? 1 : 0);
  case 20: return L(0, 1, 0);
  case 21: return L(1, 1000, 60);
  case 22: return L(1, 3000, com ? 60 : 5);
  case 23: return L(1, 1000, 10);
  case 24: return com ? L(0, 150, 50) : L(0, 0, 0);
  case 25: return L(0, 0, 0);
  case 26:
  case 27:
  case 28: return L(128, 128, 128);
  case 29: return L(0, 50, 3);
  case 30:
  case 31: return L(0, 0, 0);
  case 32:
    // The serial driver under Wine needs a shorter receive delay.
    if (com) return L(0, 5000, DetectWine(ctx, nullptr) == 1 ? 1 : 3);
    return L(0, 5000, 0);
  case 33: return L(0, 128, 0);
  case 34: return L(0, 3000, 250);
  case 35: return L(0, 1000000, 31250);
  case 36: return L(0, 1000000, 50);
  case 37: return L(0, 1000000, 38400);
  default: return Limits{};
  }
}

// Emulator II and its dpx-1 variant, COM only.
Limits EmuIILimits(int setting, bool dpx1) {
  // No device counts come in here: settings 10 and 11 are not listed for these classes and fall to
  // the default case, where any value is valid.
  switch (setting) {
  case kPortNumberSetting: return L(1, 256, 3);
  case 0: return L(0, 1000000, 500000);
  case 1: return L(5, 1000, 50);
  case 2: return L(5, 5000, 25);
  case 3: return L(2, 2, 2);
  // The variants differ in their bounds: 256 is valid for Emulator II but not for dpx-1, which
  // takes 128 alone.
  case 4: return dpx1 ? L(128, 128, 128) : L(1, 256, 256);
  case 5: return L(1, 5000, 5);
  case 6: return L(5, 5000, 600);
  case 8: return L(1, 500, 10);
  case 15: return L(0, 5000, 1);
  case 17: return L(1, 5000, 100);
  case 19: return L(0, 5000, 0);
  case 20: return dpx1 ? L(1, 1, 1) : L(0, 0, 0);
  case 21: return L(1, 1000, 60);
  case 22: return L(1, 3000, 60);
  case 23: return L(1, 1000, 6);
  case 24: return L(0, 150, 50);
  case 25: return L(0, 0, 0);
  case 26:
  case 27: return dpx1 ? L(128, 128, 128) : L(256, 256, 256);
  case 28:
  case 30:
  case 31: return L(0, 0, 0);
  case 29: return L(0, 50, 3);
  case 32: return L(0, 5000, 0);
  case 33: return L(0, 256, 0);
  case 34: return L(0, 3000, 250);
  // Both variants share the range; only the default differs.
  case 35: return L(0, 1000000, dpx1 ? 62500 : 31250);
  case 36: return L(0, 1000000, 50);
  case 37: return L(0, 1000000, 38400);
  case 38:
  case 39: return L(0, 1, 1);
  default: return Limits{};
  }
}

// SP-12 over MIDI.
Limits Sp12Limits(int setting, int inCount, int outCount) {
  switch (setting) {
  case kPortNumberSetting: return L(1, 256, 3);
  case 2: return L(5, 5000, 200);
  case 4: return L(128, 8192, 256);
  case 6: return L(5, 5000, 600);
  case 8: return L(1, 500, 5);
  case 9: return L(1, 600, 120);
  case 10: return DeviceLimits(inCount);
  case 11: return DeviceLimits(outCount);
  case 14: return L(1000, 10000, 3000);
  case 15: return L(0, 5000, 15);
  case 16: return L(1, 10000, 3000);
  case 18: return L(0, 128000, 1500);
  case 19: return L(0, 5000, 75);
  case 21: return L(1, 1000, 60);
  case 22: return L(1, 3000, 5);
  case 23: return L(1, 1000, 10);
  case 25: return L(0, 3000, 0);
  case 26: return L(7037, 7037, 7037);
  case 27: return L(298, 298, 298);
  case 28: return L(8, 8, 8);
  case 29: return L(0, 50, 3);
  case 30: return L(5, 5, 5);
  case 31: return L(0, 5000, 40);
  case 32: return L(0, 5000, 0);
  case 33: return L(128, 8192, 256);
  case 34: return L(0, 3000, 250);
  // Settings 0 and 1, which have ranges in the Emax and Emulator II lists, land here for the
  // SP-12, so any value of them passes.
  default: return Limits{};
  }
}

// The audio player's output device.
Limits AudioLimits(int setting, int inCount, int outCount) {
  switch (setting) {
  case kPortNumberSetting: return L(1, 256, 3);
  case 1: return L(1, 1024, 32);
  case 4: return L(128, 524288, 4096);
  case 5: return L(0, 16, 2);
  case 6: return L(0, 2, 1);
  case 7: return L(0, 2, 0);
  case 8: return L(1, 500, 5);
  case 9: return L(0, 2, 2);
  case 10: return DeviceLimits(inCount);
  case 11: return DeviceLimits(outCount);
  case 21: return L(1, 1000, 60);
  case 22: return L(1, 3000, 5);
  case 23: return L(1, 1000, 10);
  default: return Limits{};
  }
}

} // namespace

std::int32_t GetPortSetting(const PortSettings& entry, int setting) {
  // 9999 lies outside 0..39, so it has to be recognised before the range test, which would answer
  // 0 for it.
  if (setting == kPortNumberSetting) return entry.portNumber;
  if (setting < 0 || setting >= kPortSettingCount) return 0;
  return entry.settings[static_cast<std::size_t>(setting)];
}

void SetPortSetting(PortSettings& entry, int setting, std::int32_t value) {
  // The value is stored unchecked; a caller that wants the limits kept has to ask
  // GetPortSettingLimits first.
  if (setting == kPortNumberSetting) entry.portNumber = value;
  else if (setting >= 0 && setting < kPortSettingCount)
    entry.settings[static_cast<std::size_t>(setting)] = value;
}

int CountLinkDevices(CallContext&, int medium, int direction) {
  // MIDI devices are those the MIDI layer offers (present nodes or entries).
  if (medium == kLinkMediumMidi) return static_cast<int>(direction == 1 ? plat::midiOutGetNumDevs() : plat::midiInGetNumDevs());
  // A direction other than 0 or 1 counts as input for MIDI but as output for audio.
  if (medium == kLinkMediumAudio) return static_cast<int>(direction == 0 ? plat::waveInGetNumDevs() : plat::waveOutGetNumDevs());
  return 0;
}

// The kind is reduced to 0 or 1 first, so a kind of 2 counts inputs, where CountLinkDevices itself
// would take 2 as output.
int GetAudioDeviceCount(CallContext& ctx, int kind) { return CountLinkDevices(ctx, kLinkMediumAudio, kind == 1 ? 1 : 0); }

ResultRecord GetPortSettingLimits(CallContext& ctx, int portClass, int medium, int setting,
                                  std::int32_t value, PortSettingLimits& out) {
  out.valid = 1;
  if (portClass < kPortClassGeneric || portClass > kPortClassDpx1) return InitResultRecord();

  // Only settings 10 and 11 range over the devices present, and a count
  // scans the host's devices: the others count none.
  const bool devices = medium == kLinkMediumMidi || medium == kLinkMediumAudio;
  // With three MIDI inputs setting 10 ranges over 0..2; a count of 0 gives 0..0.
  const int inCount = devices && setting == 10 ? CountLinkDevices(ctx, medium, 0) : 0;
  const int outCount = devices && setting == 11 ? CountLinkDevices(ctx, medium, 1) : 0;

  Limits limits;
  switch (portClass) {
  case kPortClassEmuII: limits = EmuIILimits(setting, false); break;
  case kPortClassDpx1: limits = EmuIILimits(setting, true); break;
  case kPortClassSp12: limits = Sp12Limits(setting, inCount, outCount); break;
  case kPortClassAudio: limits = AudioLimits(setting, inCount, outCount); break;
  // The class range was tested above, so only the generic class, Emax-I and Emax II reach this
  // case.
  default: limits = EmaxLimits(ctx, portClass, medium, setting, inCount, outCount); break;
  }

  out.minimum = limits.minimum;
  out.maximum = limits.maximum;
  out.defaultValue = limits.defaultValue;
  // Setting 3 is not listed for the Emax classes: a value of -5 lies outside the 0..1000000
  // written out, yet valid stays 1.
  if (limits.listed) out.valid = value >= limits.minimum && value <= limits.maximum ? 1 : 0;
  return InitResultRecord();
}

} // namespace qorv
