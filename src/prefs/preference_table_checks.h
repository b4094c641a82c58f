// The checks and resets of the preference tables, table by table and by
// reset group, and the accessors whose limits they share. Above the store:
// the checks reach into the naming, partition, physical-format and folder
// preferences.
#pragma once

#include "base/call_context.h"
#include "prefs/preference_tables.h"

namespace qorv {

// Validator: resets only the failing entries (or pairs, records).
void ValidatePrefTable(CallContext& ctx, PrefTable table);
// Resetter of the whole table.
void ResetPrefTable(CallContext& ctx, PrefTable table);
// Resetter of one entry of a table by sampler type (0..29), by target index
// (0..31), by image type (0..69, all partition types), by partition type,
// of AlwaysAskPort, LoopSelection, BadSectorNumbering, BuiltInConfigValues,
// or one slot of the stored records. An index outside the table changes
// nothing. SampleRateLimits resets the pair, Amplification all five values.
void ResetPrefTableEntry(CallContext& ctx, PrefTable table, int index);

// Resets each format slot that fails the table check. exemptConfig: the
// configuration the dependency check leaves out (-1 none), so that a format
// still needed by the configuration being edited keeps its geometry.
void ValidatePhysicalFormatTable(CallContext& ctx, int exemptConfig);

// Runs every validator, as after reading the preferences file.
void ValidatePreferenceTables(CallContext& ctx);
// Resets the tables of a reset group (0 all, 9 all but group 1, 2, 4, 5, 6,
// 10; the AlwaysAskPort entries of groups 6 and 10). Order-dependent tables
// come after the tables they depend on. Other groups reset nothing.
void ResetPreferenceTableGroup(CallContext& ctx, int group);

// Bank overview mode of a sampler type: exists 1 for types 0..29; range
// 0..1 for types 0-2, else 0..0; default 0.
struct BankOverviewModeSetting {
  int exists = 0;
  int value = 0;
  int minimum = 0;
  int maximum = 0;
  int defaultValue = 0;
};

BankOverviewModeSetting GetBankOverviewModePref(CallContext& ctx, SamplerType samplerType);

// One amplification setting of a sampler type: its range and default, the
// stored value and enabled flag, and the flag's default.
struct AmplificationLimits {
  int minimum = 0;
  int maximum = 101;
  int defaultValue = 0;
  int currentValue = 0;
  int currentFlag = 0;
  int defaultFlag = 0;
};

// Limits of the amplification settings of a sampler type: mode 0 the
// attenuation, 1 the amplification, other the scope (its flag is the
// amplification's). A type outside 0..29 gives the limits with current value
// and flag 0.
AmplificationLimits GetAmplificationLimits(CallContext& ctx, SamplerType samplerType, int mode);

// The partition tables back to their defaults, and no profile in use.
void ResetPartitionPreferenceState(CallContext& ctx);

} // namespace qorv
