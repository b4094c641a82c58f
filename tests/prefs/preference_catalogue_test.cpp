/*
 * Checks the catalogue that describes the preferences (name, member, group, limits and default)
 * against the live values in Prefs(). Tests look up a record by name, write through it, run a
 * group reset or the validation of stored values, and read the result back through the same
 * record. Values and the Wine flag are process-wide, so the fixture resets them around each test,
 * and the table-driven validation test does so again for each row. The last test covers the
 * accessor functions, which have range rules of their own.
 */
#include "prefs/preference_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/process_state.h"
#include "prefs/run_environment.h"

namespace qorv {
namespace {

using Values = std::vector<std::pair<const char*, int>>;

class PreferenceCatalogueTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  // Returns the catalogue's own record and not a copy, so tests can compare addresses. The name
  // must exist, because the result is dereferenced.
  static const PreferenceInfo& Pref(const char* name) {
    const PreferenceInfo* info = FindPreference(name);
    EXPECT_NE(info, nullptr) << name;
    return *info;
  }
  static void Set(const Values& values) {
    for (const auto& [name, v] : values) SetPreferenceValue(Pref(name), v);
  }
  // Writes 77 through each record, so a value that is still 77 after a reset was not reached by
  // it.
  static void ScrambleAll() {
    for (const PreferenceInfo& info : GetPreferenceCatalogue()) SetPreferenceValue(info, 77);
  }

  CallContext ctx;
};

TEST_F(PreferenceCatalogueTest, EveryFieldOnceWithItsDefaultAsInitialValue) {
  const auto catalogue = GetPreferenceCatalogue();
  EXPECT_EQ(catalogue.size(), 173u);
  std::set<std::string> names;
  for (const PreferenceInfo& info : catalogue) {
    // The second member of the insert result is false for a duplicate, so two records with one
    // name fail here.
    EXPECT_TRUE(names.insert(info.name).second) << info.name;
    EXPECT_EQ(GetPreferenceValue(info), GetPreferenceDefault(ctx, info)) << info.name;
    EXPECT_LE(info.minimum, info.defaultValue) << info.name;
    EXPECT_GE(info.maximum, info.defaultValue) << info.name;
  }
  // Every int field plus the one character field (padded), nothing else.
  EXPECT_EQ(sizeof(Preferences), catalogue.size() * sizeof(int));
  // Lookup by member and lookup by name must end at the same record, hence the comparison of
  // addresses. A pointer to a char member and a pointer to an int member are different types, so
  // both kinds are tried.
  EXPECT_EQ(FindPreference(&Preferences::CsvDelimiter), &Pref("CsvDelimiter"));
  EXPECT_EQ(FindPreference(&Preferences::UndoBufferSize), &Pref("UndoBufferSize"));
  EXPECT_EQ(FindPreference("NoSuchPreference"), nullptr);
}

TEST_F(PreferenceCatalogueTest, EveryIntFieldIsFoundByItsMember) {
  for (const PreferenceInfo& info : GetPreferenceCatalogue()) {
    // The character preference has no int member pointer and cannot be found this way.
    if (info.field == nullptr) continue;
    EXPECT_EQ(FindPreference(info.field), &info) << info.name;
  }
  // A null member pointer must find nothing, even though a record with a null field exists. The
  // cast gives the null the int member type, which picks the overload.
  EXPECT_EQ(FindPreference(static_cast<int Preferences::*>(nullptr)), nullptr);
}

TEST_F(PreferenceCatalogueTest, FullResetRestoresDefaults) {
  const Values expected = {
      {"ScreenLineCount", 25},        {"UndoBufferSize", 10},     {"AudioCacheSize", 128},
      {"AudioVolumeLeft", 32768},     {"CsvDelimiter", ','},      {"DefaultDecay", 16},
      {"SoundRangeLowKey", 15},       {"SoundRangeHighKey", 87},  {"SoundAssignmentB", 6},
      {"DefaultPhysicalFormatA", 5},  {"EmuIHalfGenerationMode", 1}, {"AutomationDefined", 1},
      {"InvalidFileWarnings", 2},     {"EditHistorySize", 20},    {"EiiHdConstant1", 23},
      {"EiiHdConstant2", 46},         {"EiiHardDiskParamA", 5},   {"CursorStyleInitialised", 0},
      {"CursorStyle", 0},             {"XSuffixNamingRule", 1},
  };
  ScrambleAll();
  ResetPreferenceGroup(ctx, kPrefGroupAll);
  // These defaults are written out by hand, so a wrong default in the catalogue shows here. The
  // loop below could not notice it, since it takes its expectation from the catalogue itself.
  for (const auto& [name, v] : expected) EXPECT_EQ(GetPreferenceValue(Pref(name)), v) << name;
  for (const PreferenceInfo& info : GetPreferenceCatalogue()) {
    // Preferences of no group survive even the full reset and must still hold 77.
    const int want = info.group == kPrefGroupNone ? 77 : GetPreferenceDefault(ctx, info);
    EXPECT_EQ(GetPreferenceValue(info), want) << info.name;
  }
  // The cursor style follows the Wine detection at the moment of the reset.
  RunningUnderWine = 1;
  // The same preference came back as 0 in the full reset above, when the flag was not set.
  ResetPreferenceGroup(ctx, kPrefGroupLookAndFeel);
  EXPECT_EQ(Prefs().CursorStyle, 2);
}

TEST_F(PreferenceCatalogueTest, GroupMembership) {
  // Groups 2 to 8 and 10 add up to 37 + 15 + 74 + 15 + 3 + 4 + 1 + 7 = 156, the size of group 9.
  // Group 0 has 13 more, and 4 of the 173 records lie outside it. A new preference changes several
  // of these numbers at once.
  const std::vector<std::pair<int, std::size_t>> counts = {
      {0, 169}, {1, 0}, {2, 37}, {3, 15}, {4, 74}, {5, 15}, {6, 3},
      {7, 4},   {8, 1}, {9, 156}, {10, 7}, {11, 0}, {-1, 0},
  };
  for (const auto& [group, n] : counts)
    EXPECT_EQ(ListPreferencesOfGroup(group).size(), n) << "group " << group;

  // Group 9 spares the values of the full reset alone; no group touches the
  // values of no group.
  ScrambleAll();
  ResetPreferenceGroup(ctx, kPrefGroupAllButLocations);
  for (const char* name : {"EditHistorySize", "EiiHdConstant1", "EiiHardDiskParamF",
                           "CursorStyleInitialised", "MonoChannelExpansion", "SoundAssignmentStart",
                           "OverviewReturnRequest"})
    EXPECT_EQ(GetPreferenceValue(Pref(name)), 77) << name;
  // The range runs one past the known groups on both sides: -1 and 11 have no members and must
  // change nothing.
  for (int group = -1; group <= 11; ++group) ResetPreferenceGroup(ctx, group);
  EXPECT_EQ(Prefs().MonoChannelExpansion, 77);
  EXPECT_EQ(Prefs().SoundAssignmentStart, 77);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 77);
}

TEST_F(PreferenceCatalogueTest, ValidationEdges) {
  // One row of the validation table. Only the values listed in expected are compared, so a row may
  // store more than it checks.
  struct Case {
    const char* what;
    bool wine;
    Values stored;
    Values expected;
  };
  // Out-of-range values are not all repaired alike. A line count of 24 or 97 goes back to the
  // default 25, while an undo size of 150 is clamped to 99 and -5 to 0. The undo sizes 255 and -1
  // count as never stored and give the default 10 instead of a clamped value. Some preferences are
  // reset as a set: a left volume of 70000 also replaces a valid right volume of 100.
  const std::vector<Case> cases = {
      {"line count below", false, {{"ScreenLineCount", 24}}, {{"ScreenLineCount", 25}}},
      {"line count above", false, {{"ScreenLineCount", 97}}, {{"ScreenLineCount", 25}}},
      {"line count kept", false, {{"ScreenLineCount", 96}}, {{"ScreenLineCount", 96}}},
      {"undo erased", false, {{"UndoBufferSize", 255}}, {{"UndoBufferSize", 10}}},
      {"undo unset", false, {{"UndoBufferSize", -1}}, {{"UndoBufferSize", 10}}},
      {"undo high", false, {{"UndoBufferSize", 150}}, {{"UndoBufferSize", 99}}},
      {"undo low", false, {{"UndoBufferSize", -5}}, {{"UndoBufferSize", 0}}},
      {"next sample with next bank", false, {{"PlayNextSample", 0}, {"PlayNextBank", 1}},
       {{"PlayNextSample", 2}, {"PlayNextBank", 1}}},
      {"next sample alone", false, {{"PlayNextSample", 0}, {"PlayNextBank", 0}},
       {{"PlayNextSample", 0}, {"PlayNextBank", 0}}},
      {"next bank repaired first", false, {{"PlayNextSample", 0}, {"PlayNextBank", 5}},
       {{"PlayNextSample", 2}, {"PlayNextBank", 1}}},
      {"crossed key range", false, {{"SoundRangeLowKey", 50}, {"SoundRangeHighKey", 40}},
       {{"SoundRangeLowKey", 50}, {"SoundRangeHighKey", 87}}},
      {"crossed range, low out", false, {{"SoundRangeLowKey", 100}, {"SoundRangeHighKey", 40}},
       {{"SoundRangeLowKey", 15}, {"SoundRangeHighKey", 40}}},
      {"low out, high below the repaired low", false, {{"SoundRangeLowKey", -1}, {"SoundRangeHighKey", 4}},
       {{"SoundRangeLowKey", 15}, {"SoundRangeHighKey", 87}}},
      {"first key", false, {{"KeyAssignmentFirstKey", 88}}, {{"KeyAssignmentFirstKey", 15}}},
      {"no default format slot 6", false,
       {{"DefaultPhysicalFormatA", 6}, {"DefaultPhysicalFormatB", 6}, {"DefaultPhysicalFormatC", 6}},
       {{"DefaultPhysicalFormatA", 5}, {"DefaultPhysicalFormatB", 4}, {"DefaultPhysicalFormatC", 4}}},
      {"default format slot 5 kept", false, {{"DefaultPhysicalFormatA", 5}}, {{"DefaultPhysicalFormatA", 5}}},
      {"one volume resets both", false, {{"AudioVolumeLeft", 70000}, {"AudioVolumeRight", 100}},
       {{"AudioVolumeLeft", 32768}, {"AudioVolumeRight", 32768}}},
      {"one report flag resets all", false,
       {{"FullCopyReport", 2}, {"PerConversionReport", 0}, {"UnloadReport", 0}},
       {{"FullCopyReport", 1}, {"PerConversionReport", 1}, {"UnloadReport", 1}}},
      {"one voice selection resets all", false,
       {{"VoiceSelectionSecondary", 3}, {"VoiceSelectionPrimary", 1}, {"SampleReplication", 1},
        {"NaturalReleaseConversion", 1}},
       {{"VoiceSelectionSecondary", 0}, {"VoiceSelectionPrimary", 0}, {"SampleReplication", 0},
        {"NaturalReleaseConversion", 0}}},
      {"os members reset alone", false, {{"OsOnTargetDisks", 9}, {"OsFromFolder", 1}},
       {{"OsOnTargetDisks", 2}, {"OsFromFolder", 1}}},
      {"layer members reset alone", false, {{"LayerSelectionA", 4}, {"StereoLayerToMonoA", 0}},
       {{"LayerSelectionA", 0}, {"StereoLayerToMonoA", 0}}},
      {"cursor kept once initialised", false, {{"CursorStyle", 3}, {"CursorStyleInitialised", 1}},
       {{"CursorStyle", 3}}},
      {"cursor on a first run", false, {{"CursorStyle", 3}, {"CursorStyleInitialised", 0}},
       {{"CursorStyle", 0}}},
      {"cursor on a first run, Wine", true, {{"CursorStyle", 3}, {"CursorStyleInitialised", 0}},
       {{"CursorStyle", 2}}},
      {"cursor with a damaged mark", true, {{"CursorStyle", 3}, {"CursorStyleInitialised", 5}},
       {{"CursorStyle", 2}, {"CursorStyleInitialised", 0}}},
      {"automation defined", false, {{"AutomationDefined", 0}}, {{"AutomationDefined", 1}}},
      {"delimiter not stored", false, {{"CsvDelimiter", 0xFF}}, {{"CsvDelimiter", ','}}},
      {"delimiter kept", false, {{"CsvDelimiter", ';'}}, {{"CsvDelimiter", ';'}}},
      {"x suffix", false, {{"XSuffixNamingRule", 3}}, {{"XSuffixNamingRule", 1}}},
      {"generation mode", false, {{"EmuIHalfGenerationMode", 0}}, {{"EmuIHalfGenerationMode", 1}}},
      {"fixed and run-only untouched", false,
       {{"EiiHdConstant1", 99}, {"FormattedSizeModeB", 9}, {"OverviewReturnRequest", 9}},
       {{"EiiHdConstant1", 99}, {"FormattedSizeModeB", 9}, {"OverviewReturnRequest", 9}}},
  };
  for (const Case& c : cases) {
    // Each row starts from defaults; otherwise values left by the previous row would take part in
    // the checks that look at several preferences. This has to come before the flag and the stored
    // values are set.
    ResetPreferencesForTest();
    RunningUnderWine = c.wine ? 1 : 0;
    Set(c.stored);
    // The order of repair shows in the results. PlayNextBank 5 first becomes 1, and only then does
    // PlayNextSample 0 become 2. The low key is settled before the high key: 100 becomes 15, so a
    // high key of 40 is valid again, but with a low key of 50 the same 40 is replaced by 87.
    ValidateStoredPreferences(ctx);
    for (const auto& [name, v] : c.expected)
      EXPECT_EQ(GetPreferenceValue(Pref(name)), v) << c.what << ": " << name;
  }
  // A run-only value has its own validator all the same.
  Prefs().FormattedSizeModeB = 9;
  // Validation of all stored values leaves this preference at 9, as the last row shows; a direct
  // call does repair it.
  ValidatePreference(ctx, Pref("FormattedSizeModeB"));
  EXPECT_EQ(Prefs().FormattedSizeModeB, 0);
}

TEST_F(PreferenceCatalogueTest, Accessors) {
  // The value read is one higher than the value set: 5 gives 6 and -1 gives 0. Setting 6 goes past
  // the range and leaves 0 stored.
  SetOverviewReturnRequest(ctx, 5);
  EXPECT_EQ(GetOverviewReturnRequest(ctx), 6);
  SetOverviewReturnRequest(ctx, -1);
  EXPECT_EQ(GetOverviewReturnRequest(ctx), 0);
  SetOverviewReturnRequest(ctx, 6);
  EXPECT_EQ(Prefs().OverviewReturnRequest, 0);
  Prefs().OverviewReturnRequest = 7;
  EXPECT_EQ(GetOverviewReturnRequest(ctx), 0);

  SetNameCharsetPref(ctx, 2);
  EXPECT_EQ(Prefs().NameCharset, 0);
  SetNameCharsetPref(ctx, 1);
  EXPECT_EQ(GetNameCharsetPref(ctx), 1);
  // Written past the setter on purpose: the getter checks the range itself and answers 0 for a
  // stored 3.
  Prefs().NameCharset = 3;
  EXPECT_EQ(GetNameCharsetPref(ctx), 0);

  SetOverwriteMode(ctx, 1);
  EXPECT_EQ(GetOverwriteMode(ctx), 1);
  SetOverwriteMode(ctx, 4);
  EXPECT_EQ(Prefs().EditOverwriteMode, 0);

  EXPECT_EQ(SetXSuffixNamingRule(ctx, 2), 1);
  EXPECT_EQ(AccessXSuffixNamingRule(ctx, 2, 0), 2);
  // Unlike the setters above, which store 0 for a bad value, this one refuses it, returns 0 and
  // keeps the earlier 2.
  EXPECT_EQ(SetXSuffixNamingRule(ctx, 3), 0);
  EXPECT_EQ(Prefs().XSuffixNamingRule, 2);
  EXPECT_EQ(AccessXSuffixNamingRule(ctx, 1, 0), 1);

  for (const auto& [limits, expected] : std::vector<std::pair<PreferenceValueLimits, std::vector<int>>>{
           {GetUndoBufferSizeLimits(ctx), {0, 99, 10}}, {GetAudioCacheSizeLimits(ctx), {0, 1024, 128}}})
    EXPECT_EQ(std::vector<int>({limits.minimum, limits.maximum, limits.defaultValue}), expected);
  EXPECT_EQ(GetEditHistorySize(ctx), 20);

  // The argument runs opposite to the mark: 0 sets it, so validation keeps the stored style, and 1
  // clears it, so the next validation picks the style from the Wine flag.
  KeepCursorStyle(ctx, 0);
  EXPECT_EQ(Prefs().CursorStyleInitialised, 1);
  KeepCursorStyle(ctx, 1);
  EXPECT_EQ(Prefs().CursorStyleInitialised, 0);

  // 31100, 31101 and 31105 are accepted as they are; 31106 and 0 are counted as 31100.
  for (const auto& [stored, counted] : std::vector<std::pair<int, int>>{
           {31100, 31100}, {31101, 31101}, {31105, 31105}, {31106, 31100}, {0, 31100}})
    EXPECT_EQ(GetAcceptedProgramVersion(ctx, stored), counted) << stored;
}

} // namespace
} // namespace qorv
