// The link port settings table as a preference: the role of each entry, the
// reset of entries to the defaults of their link, and the check of the values
// read from the preferences file.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// Reset classes of the entries.
inline constexpr int kPortResetAll = -1;
inline constexpr int kPortResetCommunication = 0;
inline constexpr int kPortResetAudio = 1;

// Entries 0..7 are in use; the others serve no port.
inline constexpr int kPortEntriesInUse = 8;

// What an entry serves. Entries 8..29 (and any other index) have medium,
// link kind and class -1 and inUse 0. Index -1 is the generic COM port.
struct PortEntryRole {
  int inUse = 0;
  int medium = -1;      // kLinkMedium...
  int linkKind = -1;    // the port class the limits lookup receives
  int resetClass = -1;  // kPortReset... (communication or audio)
};
PortEntryRole GetPortEntryRole(int index);

// Resets every entry of a class (-1 all, 0 communication, 1 audio): port
// number 3, all settings 0, then for entries 0..7 the defaults of their link.
// At debug level 3 or more prints the table and waits for a key.
void ResetPortTables(CallContext& ctx, int resetClass, PortSettingsTable& table);

// Sets the settings of one entry (0..7, or -1 for the generic COM port) to
// the defaults of its link; a MIDI entry's port number gets its default too,
// that of COM and audio entries is left alone. Other indexes change nothing.
void ResetPortDefaults(CallContext& ctx, int index, PortSettings& entry);

// The repair of entries 0..7 after the preferences file was read: values
// outside their limits get their defaults; the device numbers (settings 10
// and 11) of MIDI and audio entries are not checked against the devices
// present, only made 0 when negative, and their port numbers are left alone.
ResultRecord CheckPortTable(CallContext& ctx, PortSettingsTable& table);

} // namespace qorv
