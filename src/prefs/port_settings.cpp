/*
 * Gives each link port entry its link and medium by index, and uses that role to look up the
 * limits of its settings. A reset clears the selected entries and then writes the defaults of
 * their link over them. The check after loading puts the stored values to the same lookup and
 * replaces those it finds invalid. Both change the caller's table in place.
 */
#include "prefs/port_settings.h"

#include "platform/console.h"
#include "platform/keyboard.h"

namespace qorv {

PortEntryRole GetPortEntryRole(int index) {
  switch (index) {
  // Index -1 has a link and a medium but no reset class, so ResetPortDefaults works on it while
  // the table loops, which start at 0, do not reach it.
  case -1: return {0, kLinkMediumCom, kPortClassGeneric, -1};
  case 0: return {1, kLinkMediumCom, kPortClassEmax, kPortResetCommunication};
  case 1: return {1, kLinkMediumCom, kPortClassEmuII, kPortResetCommunication};
  case 2: return {1, kLinkMediumMidi, kPortClassEmax, kPortResetCommunication};
  case 3: return {1, kLinkMediumCom, kPortClassEmaxII, kPortResetCommunication};
  case 4: return {1, kLinkMediumMidi, kPortClassEmaxII, kPortResetCommunication};
  case 5: return {1, kLinkMediumMidi, kPortClassSp12, kPortResetCommunication};
  case 6: return {1, kLinkMediumAudio, kPortClassAudio, kPortResetAudio};
  case 7: return {1, kLinkMediumCom, kPortClassDpx1, kPortResetCommunication};
  default: return {};
  }
}

void ResetPortDefaults(CallContext& ctx, int index, PortSettings& entry) {
  const PortEntryRole role = GetPortEntryRole(index);
  if (role.linkKind == -1 && role.medium == -1) return;
  auto reset = [&](int setting) {
    PortSettingLimits limits;
    // A setting without limits keeps the default 0.
    (void)GetPortSettingLimits(ctx, role.linkKind, role.medium, setting, 0, limits);
    SetPortSetting(entry, setting, limits.defaultValue);
  };
  // The port number of a COM entry is the user's; MIDI entries have their
  // devices in settings 10 and 11, so word 0 simply takes its default.
  if (role.medium == kLinkMediumMidi) reset(kPortNumberSetting);
  for (int s = 0; s < kPortSettingCount; ++s) reset(s);
}

void ResetPortTables(CallContext& ctx, int resetClass, PortSettingsTable& table) {
  auto selected = [&](int index) {
    return resetClass == kPortResetAll || GetPortEntryRole(index).resetClass == resetClass;
  };
  // The clearing pass must come first: ResetPortDefaults leaves the port number of COM and audio
  // entries alone, so theirs comes from the fresh PortSettings. Resetting the audio class touches
  // entry 6 alone, as entries 8 and up have class -1.
  for (int i = 0; i < kPortTableSize; ++i) {
    if (!selected(i)) continue;
    table[static_cast<std::size_t>(i)] = PortSettings{};
  }
  for (int i = 0; i < kPortEntriesInUse; ++i)
    if (selected(i)) ResetPortDefaults(ctx, i, table[static_cast<std::size_t>(i)]);

  if (ctx.debugLevel >= 3) {
    for (int i = 0; i < kPortTableSize; ++i) {
      const PortSettings& e = table[static_cast<std::size_t>(i)];
      plat::ConsolePrintf("Port %d->%d: ", i, e.portNumber);
      for (std::int32_t v : e.settings) plat::ConsolePrintf("%d ", v);
      plat::ConsolePrintf("\n");
    }
    // Extended keys arrive as two bytes, 0 or 0xE0 first; the second is read too so that it isn't
    // taken for the next key press.
    const int key = plat::ReadKeyByte();
    if (key == 0 || key == 0xE0) plat::ReadKeyByte();
  }
}

// Stops at the first failed limits lookup and returns it: the entries before it are already
// repaired, the later ones keep what was read.
ResultRecord CheckPortTable(CallContext& ctx, PortSettingsTable& table) {
  ResultRecord r = InitResultRecord();
  for (int i = 0; i < kPortEntriesInUse && r.ok(); ++i) {
    const PortEntryRole role = GetPortEntryRole(i);
    PortSettings& entry = table[static_cast<std::size_t>(i)];
    const bool device = role.medium == kLinkMediumMidi || role.medium == kLinkMediumAudio;
    // False when the limits could not be had; r then says why.
    const auto check = [&](int setting, std::int32_t& value) {
      PortSettingLimits limits;
      r = GetPortSettingLimits(ctx, role.linkKind, role.medium, setting, value, limits);
      if (r.ok() && limits.valid == 0) value = limits.defaultValue;
      return r.ok();
    };
    if (!device && !check(kPortNumberSetting, entry.portNumber)) break;
    for (int s = 0; s < kPortSettingCount; ++s) {
      std::int32_t& value = entry.settings[static_cast<std::size_t>(s)];
      // A device that is unplugged now keeps its number for when it is back.
      if (device && (s == 10 || s == 11)) {
        if (value < 0) value = 0;
        continue;
      }
      // This break ends only the settings loop; the r.ok() test of the entry loop then ends the
      // whole check.
      if (!check(s, value)) break;
    }
  }
  return r;
}

} // namespace qorv
