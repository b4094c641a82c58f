// What is known about every field of Preferences: range, default, reset
// group, kind and the rule by which it is validated; and the few accessors
// through which some preferences are read and set.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "base/call_context.h"
#include "settings/preferences.h"

namespace qorv {

// How long a value lives.
enum class PreferenceKind {
  Stored,  // kept in the preferences file; validated after reading
  RunOnly, // lives for one run
  Fixed,   // set only by the full reset (or at program start); never validated
};

// Reset groups. Groups 1 (file and drive locations) and 9 (everything but
// group 1) hold no value of this catalogue of their own.
inline constexpr int kPrefGroupNone = -1;          // no group resets it
inline constexpr int kPrefGroupAll = 0;            // as a field: only the full reset
inline constexpr int kPrefGroupLocations = 1;
inline constexpr int kPrefGroupFileDrive = 2;      // other file and drive settings
inline constexpr int kPrefGroupAutomation = 3;
inline constexpr int kPrefGroupConversion = 4;     // copy and conversion
inline constexpr int kPrefGroupLookAndFeel = 5;
inline constexpr int kPrefGroupCommunication = 6;
inline constexpr int kPrefGroupLogging = 7;
inline constexpr int kPrefGroupUndo = 8;
inline constexpr int kPrefGroupAllButLocations = 9;
inline constexpr int kPrefGroupAudio = 10;

// The rule a validator applies. Members of one joint rule are checked together,
// in the order the rule gives, whichever member's validator is called.
enum class PreferenceRule {
  Range,           // outside minimum..maximum: the default
  UndoClamp,       // -1 and 255 the default, below 0 -> 0, above 99 -> 99
  XSuffix,         // through AccessXSuffixNamingRule
  LayersA,         // LayerSelectionA, then StereoLayerToMonoA
  LayersB,         // LayerSelectionB, then StereoLayerToMonoB
  VoiceSelection,  // the four voice selection values: one fails, all reset
  KeyRange,        // first key, then high key >= low key, then low key <= high key
  KeyboardHalves,  // KeyboardHalfChoice, then KeyboardHalfChoiceFiles
  ExtractNames,    // ExtractNameRuleNumbered, then ExtractNameRuleNamed
  OsSource,        // OsReuseSource, OsFromFolder, OsOnTargetDisks, OsOnTargetFilesAuto
  OsFiles,         // OsOnTargetFiles, then OsOnTargetFilesManual
  Cursor,          // CursorStyleInitialised, then CursorStyle kept only when initialised
  Timers,          // DelayTimerResolution, then TimeoutTimerResolution
  Reports,         // the three report flags: one fails, all reset
  Volumes,         // both volumes: one fails, both reset
  PlayNext,        // PlayNextBank, PlayNextSample, then 0 -> 2 while PlayNextBank is 1
};

struct PreferenceInfo {
  const char* name;                 // the field's name
  int Preferences::*field;          // the field, nullptr for the one character field
  char Preferences::*charField;     // CsvDelimiter, else nullptr
  int minimum;
  int maximum;
  int defaultValue;                 // see GetPreferenceDefault for CursorStyle
  int group;                        // kPrefGroup...; kPrefGroupAll: only the full reset
  PreferenceKind kind;
  PreferenceRule rule;
};

// Every preference, in declaration order of Preferences.
std::span<const PreferenceInfo> GetPreferenceCatalogue();

// nullptr when there is no such preference.
const PreferenceInfo* FindPreference(std::string_view name);
const PreferenceInfo* FindPreference(int Preferences::*field);
const PreferenceInfo* FindPreference(char Preferences::*field);

// The preferences that ResetPreferenceGroup resets for a group: group 0 all of
// them but those of no group, group 9 those of groups 2 to 8 and 10, groups
// 2..8 and 10 their own; any other number none. In catalogue order.
std::vector<const PreferenceInfo*> ListPreferencesOfGroup(int group);

// The value of a preference in Prefs(), and storing one.
int GetPreferenceValue(const PreferenceInfo& info);
void SetPreferenceValue(const PreferenceInfo& info, int value);

// The default; CursorStyle's depends on RunningUnderWine at the moment.
int GetPreferenceDefault(CallContext& ctx, const PreferenceInfo& info);

// The resetter: stores the default.
void ResetPreference(CallContext& ctx, const PreferenceInfo& info);

// The validator: runs the rule of the preference (a joint rule as a whole).
// Does nothing for fixed values.
void ValidatePreference(CallContext& ctx, const PreferenceInfo& info);

// Runs the validator of every stored preference, each joint rule once, as
// after reading the preferences file.
void ValidateStoredPreferences(CallContext& ctx);

// Resets the preferences of ListPreferencesOfGroup(group). Only the values of
// this catalogue; tables and folders are not touched.
void ResetPreferenceGroup(CallContext& ctx, int group);

// Name character set: 0 for a stored value outside 0..1. The setter stores 1
// only for 1, else 0.
int GetNameCharsetPref(CallContext& ctx);
void SetNameCharsetPref(CallContext& ctx, int value);

// Line editor typing mode: 0 insert, 1 overwrite; an invalid value reads and
// stores as 0.
int GetOverwriteMode(CallContext& ctx);
void SetOverwriteMode(CallContext& ctx, int value);

// Pending return to an overview: the setter stores 0..5 as 1..6 and anything
// else as 0; the getter answers 0 for a stored value outside 0..6.
int GetOverviewReturnRequest(CallContext& ctx);
void SetOverviewReturnRequest(CallContext& ctx, int value);

// X suffix rule: mode 0 answers 1 when value is 0..2, else 0; mode 1 the
// default 1; any other mode the current rule.
int AccessXSuffixNamingRule(CallContext& ctx, int mode, int value);
// Stores the value when mode 0 accepts it (otherwise nothing changes);
// answers whether it was accepted.
int SetXSuffixNamingRule(CallContext& ctx, int value);

// Entries of a line-editor recall list (20).
int GetEditHistorySize(CallContext& ctx);

// The range a screen offers for a value, and its default.
struct PreferenceValueLimits {
  int minimum = 0;
  int maximum = 0;
  int defaultValue = 0;
};

// Limits offered to the screens: 0, 99, 10 and 0, 1024, 128.
PreferenceValueLimits GetUndoBufferSizeLimits(CallContext& ctx);
PreferenceValueLimits GetAudioCacheSizeLimits(CallContext& ctx);

// resetFlag 0 marks the cursor style as chosen, so the stored style is kept at
// the next start; 1 clears the mark, so the next start derives it from Wine.
void KeepCursorStyle(CallContext& ctx, int resetFlag);

// The version a stored program version counts as: itself when it lies between
// 31101 and ProgramVersion, else 31100.
int GetAcceptedProgramVersion(CallContext& ctx, int storedVersion);

} // namespace qorv
