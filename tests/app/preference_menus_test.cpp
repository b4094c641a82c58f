/*
 * Drives the preference menus through whole turns and checks where each option leads. One fixture
 * hands a key straight to the menu's handler; the other starts the application and lets the main
 * loop read typed keys. Both first swap the screens behind the menus for recording doubles, which
 * write their name and arguments to a shared log and push a screen of a known type, so a test can
 * compare the exact call and the resulting screen stack. Tests that need genuine behaviour put the
 * real screens back and then look at console text, stored preferences or bytes of the written
 * preferences file.
 */
#include "app/preference_menus.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/menu_texts.h"
#include "app/preference_calls.h"
#include "app/program_entry.h"
#include "app/screen_flow.h"
#include "app_test_support.h"
#include "audio/extract/extraction_screens.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "base/stand_in_answers.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "prefs/config_image.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_types.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The general tests loop over this list, so a menu left out of it is not covered by them. The
// declared size must match: a further entry without raising 35 does not compile, while a size that
// is too large leaves trailing zeros that would be tested as screen types. The preferences menu
// that leads to these menus is not in the list; the fixtures push it themselves.
constexpr std::array<int, 35> kPreferenceMenus = {kScreenCommunicationPreferencesMenu,
                                                  kScreenCopyConversionPreferencesMenu,
                                                  kScreenLookAndFeelPreferencesMenu,
                                                  kScreenEmaxRelatedCopyConversionPreferencesMenu,
                                                  kScreenEmulatorIRelatedCopyConversionPreferencesMenu,
                                                  kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu,
                                                  kScreenEmulatorIIRelatedCopyConversionPreferencesMenu,
                                                  kScreenConversionToEmulatorIPreferencesMenu,
                                                  kScreenCopyConversionFromEmulatorIPreferencesMenu,
                                                  kScreenReportAndLogPreferencesMenu,
                                                  kScreenSoundfont2RelatedCopyConversionPreferencesMenu,
                                                  kScreenWavRelatedCopyConversionPreferencesMenu,
                                                  kScreenAkaiS1000RelatedCopyConversionPreferencesMenu,
                                                  kScreenFileDrivePreferencesMenu,
                                                  kScreenAutomationWorkflowPreferencesMenu,
                                                  kScreenAdvancedAutomationPreferencesMenu,
                                                  kScreenResetPreferencesMenu,
                                                  kScreenOtherPreferencesMenu,
                                                  kScreenResetFileAndDriveRelatedPreferencesMenu,
                                                  kScreenFileAndFolderOverviewAppearancePreferencesMenu,
                                                  kScreenEmuSamplerRelatedCopyConversionPreferencesMenu,
                                                  kScreenSp12RelatedCopyConversionPreferencesMenu,
                                                  kScreenConversionToSp12PreferencesMenu,
                                                  kScreenCopyConversionFromSp12PreferencesMenu,
                                                  kScreenConversionToSp12KeySampleAssignmentPreferencesMenu,
                                                  kScreenAudioPreferencesMenu,
                                                  kScreenOtherCommunicationPreferencesMenu,
                                                  kScreenFileAndDiskManagerWarningPreferencesMenu,
                                                  kScreenScreenSizeAndConsoleModePreferencesMenu,
                                                  kScreenFileExtensionPreferencesMenu,
                                                  kScreenScsi2sdPreferencesMenu,
                                                  kScreenDisplayFormatAndNotationPreferencesMenu,
                                                  kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu,
                                                  kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu,
                                                  kScreenEmulatorIIIBankAndFileNamingPreferencesMenu};

// The screen a recording double returns: the handler must make it current.
constexpr int kReturnedType = kScreenSp12MixOverview;

// The recording doubles are lambdas without captures, so they can reach the log only through
// something global like this. It outlives the single test, which is why it is cleared both when
// the doubles are installed and before each key that Act sends.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Holds the start of the port table of the fixture now running, so that a pointer can be logged as
// an index. It is returned by reference because RecordPreferenceCalls assigns to it. Until then it
// is null and the overloads that compare with it have no meaning.
PortSettings*& Ports() {
  static PortSettings* ports = nullptr;
  return ports;
}
// The Arg overloads turn one argument into text with a leading space, so that joining them needs
// no separator logic. Wrapper types such as SamplerType arrive here by conversion to their number.
std::string Arg(int v) { return " " + std::to_string(v); }
// Pointers without an overload of their own end up here. Their addresses differ from run to run,
// so the log says just whether one was passed, which keeps the expected strings constant.
std::string Arg(const void* p) { return p == nullptr ? " null" : " ptr"; }
// Gives the position in the port table: a pointer to the eighth element is logged as " entry7".
// The subtraction is defined only if p points into the table that Ports() marks, so a double must
// not log an entry of another table with it.
std::string Arg(PortSettings* p) { return " entry" + std::to_string(static_cast<int>(p - Ports())); }
std::string Arg(PortSettingsTable* p) {
  // Identity counts here, not content: a table with equal values but its own storage is logged as
  // " other ports". Null is tested first because data() would read through the pointer.
  return p == nullptr ? " null" : p->data() == Ports() ? " ports" : " other ports";
}
// Tells by address which of the two name display records was handed over. The two rows that edit
// them call the same screen, so a mix-up would otherwise show just in the mode number.
std::string Arg(NameDisplaySettings* p) {
  return p == &PrefTables().FileNameDisplay ? " files" : p == &PrefTables().FolderNameDisplay ? " folders" : " other";
}
// Builds the log line and plays the part of a screen that opened. The fold over the comma operator
// runs from left to right, so the text follows the order of the arguments at the call: a name with
// 0, a null pointer and a valid one gives "Name 0 null ptr". The Arg overloads have to stand above
// this template, since int and plain pointers have no namespace in which a later overload could be
// found.
template <class... A> EventObject* Record(CallContext& ctx, EventObject* c, int* depth, const char* name, A... args) {
  std::string line = name;
  ((line += Arg(args)), ...);
  Log().push_back(line);
  // Pushing on top of c makes the calling menu the parent of the new screen, and the tests check
  // that link as well as the type.
  return PushEventObject(ctx, c, depth, kReturnedType);
}

// The services that a context handed a table of screens carries: the ones
// it carried before, with the table in place of the screens.
ServiceRegistry& Services() {
  // Static storage is needed because a context keeps a bare pointer to the registry, which has to
  // stay valid after the function that installed it has returned.
  static ServiceRegistry services;
  return services;
}
// Hands `ctx` the screens `p` in place of the ones it had.
void UsePreferenceCalls(CallContext& ctx, const PreferenceCalls& p) {
  // The other services are taken over just when the context still points elsewhere, as in a fresh
  // fixture; this also wipes what an earlier test left in the static registry. On a second call
  // for the same context the registry is already its own, and the step is skipped so that only the
  // table of screens changes. A context without services starts from an empty registry.
  if (ctx.services != &Services()) Services() = ctx.services != nullptr ? *ctx.services : ServiceRegistry{};
  Services().Put(p);
  ctx.services = &Services();
}

// Every screen of the menus that `ctx` reaches records its call and pushes a
// screen of its own.
void RecordPreferenceCalls(CallContext& ctx, PortSettings* ports) {
  // Has to be the table the handlers will work on, app.ports of the fixture, or the entries would
  // be logged with wrong numbers.
  Ports() = ports;
  Log().clear();
  // Starting from the table that the context already has means that an entry not replaced below
  // keeps its former function instead of becoming empty.
  PreferenceCalls p = PreferenceScreens(ctx);
  // The doubles write nothing through the pointers they get, with the compatibility mode as the
  // one exception. Status values are therefore as the handler prepared them, and what the tests
  // see next comes from the pushed screen.
  p.EditCommunicationSettings = [](CallContext& x, EventObject* c, int* d, PortSettings* port, SamplerType type,
                                   int medium, int variant) {
    return Record(x, c, d, "EditCommunicationSettings", port, type, medium, variant);
  };
  p.SelectAutomationLevel = [](CallContext& x, EventObject* c, int* d, int kind, AutomationFlags* flags, int* level,
                               int* state) {
    return Record(x, c, d, "SelectAutomationLevel", kind, flags, level, state);
  };
  p.ChooseStereoLinkHandling = [](CallContext& x, EventObject* c, int* d, int mode, SamplerType type, int* answer, int show,
                                  int* shown, FlowOutcome* status) {
    return Record(x, c, d, "ChooseStereoLinkHandling", mode, type, answer, show, shown, status);
  };
  p.DefineWavFileNameFormat = [](CallContext& x, EventObject* c, int* d, const WavNameFormatRequest& q,
                                 WavNameFormats* formats, int* shown, FlowOutcome* status) {
    // The request is spread out field by field, because the log can only print numbers and
    // pointers. The expected strings depend on this order: in "1 0 0 null 1 null 1 ptr ptr" the
    // first five values are request fields, the null after them is the formats pointer, the next 1
    // is q.show, and the last two are shown and status.
    return Record(x, c, d, "DefineWavFileNameFormat", q.mode, q.generated, q.count, q.samplerTypes, q.noNames,
                  formats, q.show, shown, status);
  };
  p.EditAudioCacheSize = [](CallContext& x, EventObject* c, int* d) { return Record(x, c, d, "EditAudioCacheSize"); };
  p.EditPlayerAutoStart = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "EditPlayerAutoStart", status);
  };
  p.EditSequentialPlayPreferences = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "EditSequentialPlayPreferences", status);
  };
  p.ShowPartitionProfileList = [](CallContext& x, EventObject* c, int* d, const PartitionProfileListRequest& q,
                                  PartitionProfile* edited, int* selected, int* changed, int* status) {
    // The casts to const void* select the overload that prints null or ptr. The -1 in the expected
    // line is currentProfileId, the fifth value, so no profile is preselected by the row.
    return Record(x, c, d, "ShowPartitionProfileList", q.mode, q.noUpdate, q.partitionType, q.imageType,
                  q.currentProfileId, static_cast<const void*>(edited), selected, changed, status);
  };
  p.ChooseDefaultPartitionProfile = [](CallContext& x, EventObject* c, int* d, int partition, int* status) {
    return Record(x, c, d, "ChooseDefaultPartitionProfile", partition, status);
  };
  p.ShowPhysicalFormatList = [](CallContext& x, EventObject* c, int* d, int mode, int* banks, int preset,
                                PhysicalConfiguration* config, int* selected, FlowOutcome* status) {
    return Record(x, c, d, "ShowPhysicalFormatList", mode, banks, preset, static_cast<const void*>(config),
                  selected, status);
  };
  p.DefineScreenUpdateMode = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineScreenUpdateMode", status);
  };
  p.DefineOctaveNotation = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineOctaveNotation", status);
  };
  p.DefinePrefillResponse = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefinePrefillResponse", status);
  };
  p.DefineEscapePreference = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineEscapePreference", status);
  };
  // This screen takes its mode before the event object, unlike its neighbours. The log line still
  // has the usual form, with the mode as the first value after the name.
  p.AskUsePreferences = [](CallContext& x, int mode, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "AskUsePreferences", mode, status);
  };
  p.EditAutomationPreferences = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "EditAutomationPreferences", status);
  };
  p.EditCopyPreferences = [](CallContext& x, EventObject* c, int* d, SamplerType type, FlowOutcome* status) {
    return Record(x, c, d, "EditCopyPreferences", type, status);
  };
  p.EditOsPreferences = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "EditOsPreferences", status);
  };
  p.EditConversionMethodPreferences = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "EditConversionMethodPreferences", status);
  };
  p.DefineReportPreferences = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineReportPreferences", status);
  };
  p.ChooseExclusiveClassConversion = [](CallContext& x, EventObject* c, int* d, int mode, int questions,
                                        const int* involved, int show, int* shown, FlowOutcome* status) {
    return Record(x, c, d, "ChooseExclusiveClassConversion", mode, questions, static_cast<const void*>(involved),
                  show, shown, status);
  };
  p.ChooseSampleNameFormat = [](CallContext& x, EventObject* c, int* d, int mode, const int* involved, int show,
                                int* shown, FlowOutcome* status) {
    return Record(x, c, d, "ChooseSampleNameFormat", mode, static_cast<const void*>(involved), show, shown, status);
  };
  p.ChooseAkaiFileNameSize = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "ChooseAkaiFileNameSize", status);
  };
  p.ChooseOverwriteConfirmation = [](CallContext& x, EventObject* c, int* d, int mode, FlowOutcome* status) {
    return Record(x, c, d, "ChooseOverwriteConfirmation", mode, status);
  };
  p.ChooseFileNameAssignment = [](CallContext& x, EventObject* c, int* d, int from, int direction, ImageType imageType,
                                  int showFailures, FlowOutcome* status) {
    return Record(x, c, d, "ChooseFileNameAssignment", from, direction, imageType, showFailures, status);
  };
  p.ChooseCopiedFileNameFormat = [](CallContext& x, EventObject* c, int* d, int from, ImageType imageType, int useGiven,
                                    int* value, FlowOutcome* status) {
    return Record(x, c, d, "ChooseCopiedFileNameFormat", from, imageType, useGiven, value, status);
  };
  p.ShowPhysicalConfigurationList = [](CallContext& x, EventObject* c, int* d,
                                       const PhysicalConfigurationListRequest& q,
                                       PhysicalConfigurationListOutcome* outcome, FlowOutcome* status) {
    // Logs fifteen values: the thirteen request fields, then outcome and status. A field added to
    // the request is not compared until it is added here and in the expected string.
    return Record(x, c, d, "ShowPhysicalConfigurationList", q.mode, q.noUpdate, q.packedOptions, q.skip,
                  static_cast<const void*>(q.target), static_cast<const void*>(q.targetDrive),
                  static_cast<const void*>(q.targetSize), q.titleImageType, q.sourceImageType, q.bankCount,
                  q.layoutFlag, q.preselectedId, static_cast<const void*>(q.sourceConfiguration), outcome, status);
  };
  p.DefineScreenHeight = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineScreenHeight", status);
  };
  p.DefineWindowSizing = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineWindowSizing", status);
  };
  p.DefineResizeRetryMode = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineResizeRetryMode", status);
  };
  p.DefineResizeRetryLimit = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineResizeRetryLimit", status);
  };
  p.ShowWineVersion = [](CallContext& x, EventObject* c, int* d) { return Record(x, c, d, "ShowWineVersion"); };
  p.DefineCursorLook = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineCursorLook", status);
  };
  p.DefineBankOverviewModes = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineBankOverviewModes", status);
  };
  p.DefineOverviewNamePreferences = [](CallContext& x, EventObject* c, int* d, int mode, NameDisplaySettings& record,
                                       FlowOutcome* status) {
    // The record comes in as a reference, so its address is taken to let the log say which of the
    // stored records it is. A copy made on the way would be logged as " other".
    return Record(x, c, d, "DefineOverviewNamePreferences", mode, &record, status);
  };
  p.ResetPreferencesScreen = [](CallContext& x, EventObject* c, int* d, int group, PortSettingsTable* ports,
                                FlowOutcome* status) {
    return Record(x, c, d, "ResetPreferencesScreen", group, ports, status);
  };
  p.SetDefaultFoldersScreen = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "SetDefaultFoldersScreen", status);
  };
  p.DefineDefaultExtensions = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "DefineDefaultExtensions", status);
  };
  p.DefineGenericExtensionParameters = [](CallContext& x, EventObject* c, int* d, int mode, FlowOutcome* status) {
    return Record(x, c, d, "DefineGenericExtensionParameters", mode, status);
  };
  p.ChooseDremCreationOptions = [](CallContext& x, EventObject* c, int* d, int mode, FlowOutcome* status) {
    return Record(x, c, d, "ChooseDremCreationOptions", mode, status);
  };
  p.ChooseBadSectorHandling = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "ChooseBadSectorHandling", status);
  };
  p.ChooseBadSectorLocationMode = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "ChooseBadSectorLocationMode", status);
  };
  p.ChooseFastLoadMode = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "ChooseFastLoadMode", status);
  };
  p.ChooseOsCopyConfiguration = [](CallContext& x, EventObject* c, int* d, FlowOutcome* status) {
    return Record(x, c, d, "ChooseOsCopyConfiguration", status);
  };
  p.ChooseHardDiskAcceptance = [](CallContext& x, EventObject* c, int* d, int type, int question, FlowOutcome* status) {
    return Record(x, c, d, "ChooseHardDiskAcceptance", type, question, status);
  };
  // Unlike the other doubles this one answers, since the handler has to react to a changed mode.
  // When the menu passes the address of the global, the global itself becomes 0 here and stays 0
  // until something sets it again, so a test that runs this row and cares about the mode has to
  // set it.
  p.ChooseCompatibilityMode = [](CallContext& x, int* mode, EventObject* c, int* d, FlowOutcome* proceed) {
    // The stored mode is passed; the double chooses mode 0.
    const bool stored = mode == &CompatibilityMode;
    *mode = 0;
    // Logs 1 if the pointer was that of the global mode and 0 for a local copy. The expected
    // "ChooseCompatibilityMode 1 ptr" thus demands that the screen works on the stored value
    // directly.
    return Record(x, c, d, "ChooseCompatibilityMode", stored ? 1 : 0, proceed);
  };
  p.ChooseKeyboardHalf = [](CallContext& x, EventObject* c, int* d, int usePassed, int kind, int nameTarget,
                            int target, int value, int* passed, FlowOutcome* proceed) {
    return Record(x, c, d, "ChooseKeyboardHalf", usePassed, kind, nameTarget, target, value, passed, proceed);
  };
  p.ChooseModulatorConversion = [](CallContext& x, EventObject* c, int* d, int menuForm, FlowOutcome* proceed) {
    return Record(x, c, d, "ChooseModulatorConversion", menuForm, proceed);
  };
  p.ChooseXSuffixNamingRule = [](CallContext& x, EventObject* c, int* d, FlowOutcome* proceed) {
    return Record(x, c, d, "ChooseXSuffixNamingRule", proceed);
  };
  p.EditNameCharsetPreference = [](CallContext& x, EventObject* c, int* d, FlowOutcome* proceed) {
    return Record(x, c, d, "EditNameCharsetPreference", proceed);
  };
  UsePreferenceCalls(ctx, p);
}

// Joins the logged calls with "; ". A test that compares the result with one line therefore also
// proves that there was exactly one call, and an empty string proves that there was none.
std::string Calls() {
  std::string all;
  for (const std::string& line : Log()) all += (all.empty() ? "" : "; ") + line;
  return all;
}

// Returns -1 when no items can be composed for the menu, which lets a single check for a count
// above 0 catch an unknown menu as well as an empty one.
int ItemCount(CallContext& ctx, int menu) {
  std::vector<std::string> items;
  return ComposeMenuItems(ctx, menu, false, false, items) ? static_cast<int>(items.size()) : -1;
}

std::vector<std::uint8_t> PreferencesImage(CallContext& ctx, const PortSettingsTable& ports) {
  // The buffer starts out zeroed, so a byte that the builder does not write is equal in two images
  // and cannot cause a false difference.
  std::vector<std::uint8_t> image(kConfigImageSize);
  (void)BuildConfigImage(ctx, kImageProbe, FolderPrefs().defaultDevices, ports, image.data(), nullptr); // cannot fail
  return image;
}

// Runs single turns by hand, without the main loop: Open puts a menu on the stack, Act sends one
// key through its handler. Keys typed into the fixture's keyboard are consumed just by code that
// asks for input inside the turn.
class PreferenceMenuTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // The application gets its own copy of the context. The doubles are installed in that copy, so
    // the fixture's ctx, which the tests use to compose menu items, keeps its services.
    app.ctx = ctx;
    // The main menu is the bottom of the stack and has no parent. With the preferences menu above
    // it, a menu opened for a test lies at depth 3, the number the tests expect.
    app.current = PushEventObject(ctx, nullptr, &app.depth, kMainMenuType);
    app.PushScreen(kScreenPreferencesMenu);
    RecordPreferenceCalls(app.ctx, app.ports.data());
  }
  // Puts the menu on the preferences menu and hands its handler the key.
  EventObject* Open(int menu) {
    // Clears away what the previous case left, for example a double's screen and the menu below
    // it. The loop ends only at a preferences menu, so one has to be on the stack; a test must not
    // pop past it before calling Open again.
    while (app.current->type != kScreenPreferencesMenu)
      app.Pop();
    app.PushScreen(menu);
    return app.current;
  }
  void Act(char key) {
    // Clearing first limits Calls() to what this one key caused.
    Log().clear();
    // The key has to be set before the turn copy is taken, because the handler works from that
    // copy. Changes to app.current afterwards, such as a key reset to 0, are the handler's doing.
    app.current->key = key;
    DispatchTurn(app, TakeTurnCopy(app.current));
  }
  bool Shows(const std::string& text) const {
    // Searches row by row, so text that the console breaks over two rows is not found. Expected
    // texts have to be fragments that fit into one row.
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  ApplicationState app;
};

// Keeps the table of rows and the composed menu texts in step in both directions: an item without
// a row and a row without an item both fail.
TEST_F(PreferenceMenuTest, EveryOptionOfTheMenusHasARowAndNoneLiesBeyond) {
  for (const int menu : kPreferenceMenus) {
    // The same runner as every other menu whose lines state their actions.
    EXPECT_EQ(FindScreenHandler(menu), FindScreenHandler(kScreenEmaxIISamplerMenu)) << menu;
    const int count = ItemCount(ctx, menu);
    ASSERT_GT(count, 0) << menu;
    // Compares two truth values for each digit. With five items, '1' to '5' must have a row and
    // '6' to '9' must not. Digits are the only option keys tried, so an item beyond the ninth
    // would not be checked.
    for (char option = '1'; option <= '9'; ++option)
      EXPECT_EQ(FindPreferenceMenuRow(menu, option) != nullptr, option - '0' <= count) << menu << " " << option;
  }
}

// Covers the rows that lead to another menu. Such a row must push the menu itself, call no screen
// and start the new menu with empty object lists.
TEST_F(PreferenceMenuTest, PushRowsOpenTheirMenusWithoutLists) {
  struct Case {
    int menu;
    char option;
    int pushed;
  };
  // Each case names a menu, the key and the menu expected on top. Cases do not build on each
  // other, because Open returns to the preferences menu first; a deep menu is thus tested without
  // walking the path to it.
  const Case cases[] = {
      {kScreenCopyConversionPreferencesMenu, '1', kScreenEmuSamplerRelatedCopyConversionPreferencesMenu},
      {kScreenCopyConversionPreferencesMenu, '2', kScreenSoundfont2RelatedCopyConversionPreferencesMenu},
      {kScreenCopyConversionPreferencesMenu, '3', kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu},
      {kScreenCopyConversionPreferencesMenu, '4', kScreenAkaiS1000RelatedCopyConversionPreferencesMenu},
      {kScreenCopyConversionPreferencesMenu, '5', kScreenWavRelatedCopyConversionPreferencesMenu},
      {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '1', kScreenEmaxRelatedCopyConversionPreferencesMenu},
      {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '2',
       kScreenEmulatorIRelatedCopyConversionPreferencesMenu},
      {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '3',
       kScreenEmulatorIIRelatedCopyConversionPreferencesMenu},
      {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '4',
       kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu},
      {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '5', kScreenSp12RelatedCopyConversionPreferencesMenu},
      {kScreenSp12RelatedCopyConversionPreferencesMenu, '1', kScreenConversionToSp12PreferencesMenu},
      {kScreenSp12RelatedCopyConversionPreferencesMenu, '2', kScreenCopyConversionFromSp12PreferencesMenu},
      {kScreenConversionToSp12PreferencesMenu, '1', kScreenConversionToSp12KeySampleAssignmentPreferencesMenu},
      {kScreenEmulatorIRelatedCopyConversionPreferencesMenu, '1', kScreenConversionToEmulatorIPreferencesMenu},
      {kScreenEmulatorIRelatedCopyConversionPreferencesMenu, '2', kScreenCopyConversionFromEmulatorIPreferencesMenu},
      {kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '9',
       kScreenEmulatorIIIBankAndFileNamingPreferencesMenu},
      {kScreenCommunicationPreferencesMenu, '8', kScreenOtherCommunicationPreferencesMenu},
      {kScreenLookAndFeelPreferencesMenu, '1', kScreenScreenSizeAndConsoleModePreferencesMenu},
      {kScreenLookAndFeelPreferencesMenu, '5', kScreenFileAndFolderOverviewAppearancePreferencesMenu},
      {kScreenLookAndFeelPreferencesMenu, '7', kScreenDisplayFormatAndNotationPreferencesMenu},
      {kScreenFileDrivePreferencesMenu, '3', kScreenFileExtensionPreferencesMenu},
      {kScreenFileDrivePreferencesMenu, '4', kScreenScsi2sdPreferencesMenu},
      {kScreenFileDrivePreferencesMenu, '7', kScreenFileAndDiskManagerWarningPreferencesMenu},
      {kScreenFileDrivePreferencesMenu, '8', kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu},
      {kScreenFileDrivePreferencesMenu, '9', kScreenResetFileAndDriveRelatedPreferencesMenu},
      {kScreenAutomationWorkflowPreferencesMenu, '2', kScreenAdvancedAutomationPreferencesMenu},
  };
  for (const Case& c : cases) {
    EventObject* menu = Open(c.menu);
    // Gives the parent one location, since an empty child list would prove nothing if the parent
    // had nothing to hand on either.
    menu->source.locations.Set(LocationList(1)); // not handed on
    Act(c.option);
    EXPECT_EQ(Calls(), "") << c.menu << " " << c.option;
    // Stops the test when the wrong screen is on top, as the checks below would then look at the
    // lists of some other object.
    ASSERT_EQ(app.current->type, c.pushed) << c.menu << " " << c.option;
    EXPECT_EQ(app.current->parent, menu);
    const ObjectLists& lists = app.current->source;
    EXPECT_TRUE(lists.locations.empty() && lists.banks.empty() && lists.bank.empty() && lists.device.empty() &&
                lists.wavRecords.empty() && lists.osList.empty() && lists.contexts.empty())
        << c.pushed;
  }
}

// Covers the rows that open a screen, comparing the complete logged call so that a swapped,
// missing or changed constant in a row is noticed.
TEST_F(PreferenceMenuTest, ScreenRowsCallTheirScreensWithTheFixedArguments) {
  // Builds the expected line for a port row. Key '2' of the communication menu gives comm(7,
  // kSamplerEmulatorII, 0, 1): the same sampler as key '1', but another port entry and variant.
  const auto comm = [](int entry, SamplerType samplerType, int medium, int variant) {
    return Format("EditCommunicationSettings entry%d %d %d %d", entry, samplerType.value(), medium, variant);
  };
  struct Case {
    int menu;
    char option;
    std::string call;
  };
  // The constants do not follow the order of the keys, so they cannot be derived from the option
  // number. Keys '3' to '6' of the SCSI2SD menu ask the questions 0, 2, 3 and 1, and the
  // communication keys '1' to '7' use the port entries 1, 7, 0, 3, 2, 4 and 5, with entry 6 opened
  // from the audio menu.
  const Case cases[] = {
      {kScreenCommunicationPreferencesMenu, '1', comm(1, kSamplerEmulatorII, 0, 0)},
      {kScreenCommunicationPreferencesMenu, '2', comm(7, kSamplerEmulatorII, 0, 1)},
      {kScreenCommunicationPreferencesMenu, '3', comm(0, kSamplerEmaxI, 0, 0)},
      {kScreenCommunicationPreferencesMenu, '4', comm(3, kSamplerEmaxII, 0, 0)},
      {kScreenCommunicationPreferencesMenu, '5', comm(2, kSamplerEmaxI, 1, 0)},
      {kScreenCommunicationPreferencesMenu, '6', comm(4, kSamplerEmaxII, 1, 0)},
      {kScreenCommunicationPreferencesMenu, '7', comm(5, kSamplerSp12, 1, 0)},
      {kScreenAudioPreferencesMenu, '1', comm(6, kSamplerWav, 2, 0)},
      {kScreenAutomationWorkflowPreferencesMenu, '1', "SelectAutomationLevel 0 null null ptr"},
      {kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '1',
       Format("ChooseStereoLinkHandling 2 %d null 1 ptr ptr", kSamplerSoundFont.value())},
      {kScreenWavRelatedCopyConversionPreferencesMenu, '1', "DefineWavFileNameFormat 1 0 0 null 1 null 1 ptr ptr"},
      {kScreenAudioPreferencesMenu, '3', "EditAudioCacheSize"},
      {kScreenAudioPreferencesMenu, '4', "EditPlayerAutoStart ptr"},
      {kScreenAudioPreferencesMenu, '5', "EditSequentialPlayPreferences ptr"},
      {kScreenScsi2sdPreferencesMenu, '1',
       Format("ShowPartitionProfileList 0 0 0 %d -1 null null null ptr", kImageTypeNotChosen.value())},
      {kScreenScsi2sdPreferencesMenu, '2', "ChooseDefaultPartitionProfile 0 ptr"},
      {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '1', "ShowPhysicalFormatList 0 null -1 null null ptr"},
      {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '2',
       Format("ShowPhysicalConfigurationList 0 0 0 0 null null null %d %d null 0 -1 null null ptr", kImageTypeNotChosen.value(),
              kImageTypeNotChosen.value())},
      {kScreenAdvancedAutomationPreferencesMenu, '1', "AskUsePreferences 0 ptr"},
      {kScreenAdvancedAutomationPreferencesMenu, '2', "EditAutomationPreferences ptr"},
      {kScreenAdvancedAutomationPreferencesMenu, '3', "AskUsePreferences 9 ptr"},
      {kScreenAdvancedAutomationPreferencesMenu, '4', "DefineEscapePreference ptr"},
      {kScreenReportAndLogPreferencesMenu, '1', "DefineReportPreferences ptr"},
      {kScreenLookAndFeelPreferencesMenu, '6', "DefinePrefillResponse ptr"},
      {kScreenScreenSizeAndConsoleModePreferencesMenu, '3', "DefineScreenUpdateMode ptr"},
      {kScreenDisplayFormatAndNotationPreferencesMenu, '2', "DefineOctaveNotation ptr"},
      {kScreenCopyConversionPreferencesMenu, '6', "EditOsPreferences ptr"},
      {kScreenEmaxRelatedCopyConversionPreferencesMenu, '2', "EditConversionMethodPreferences ptr"},
      {kScreenEmaxRelatedCopyConversionPreferencesMenu, '3', Format("EditCopyPreferences %d ptr", kSamplerEmaxI.value())},
      {kScreenEmaxRelatedCopyConversionPreferencesMenu, '4', Format("EditCopyPreferences %d ptr", kSamplerEmaxII.value())},
      {kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '1',
       Format("EditCopyPreferences %d ptr", kSamplerEmulatorIII.value())},
      {kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '2',
       Format("EditCopyPreferences %d ptr", kSamplerEmulatorIIIX.value())},
      {kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '3',
       Format("EditCopyPreferences %d ptr", kSamplerEsi.value())},
      {kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '3', "ChooseSampleNameFormat 0 null 1 null ptr"},
      {kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '4',
       "ChooseExclusiveClassConversion 0 2 null 1 null ptr"},
      {kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '2',
       Format("ChooseCopiedFileNameFormat 0 %d 0 null ptr", kImageTypeAny.value())},
      {kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '3', "ChooseAkaiFileNameSize ptr"},
      {kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '4',
       Format("ChooseFileNameAssignment 0 0 %d 1 ptr", kImageTypeNone.value())},
      {kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '5',
       Format("ChooseFileNameAssignment 0 1 %d 1 ptr", kImageTypeNone.value())},
      {kScreenAkaiS1000RelatedCopyConversionPreferencesMenu, '6', "ChooseOverwriteConfirmation 0 ptr"},
      {kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, '6', "ChooseOverwriteConfirmation 1 ptr"},
      {kScreenScreenSizeAndConsoleModePreferencesMenu, '1', "DefineScreenHeight ptr"},
      {kScreenScreenSizeAndConsoleModePreferencesMenu, '2', "DefineWindowSizing ptr"},
      {kScreenScreenSizeAndConsoleModePreferencesMenu, '4', "DefineResizeRetryMode ptr"},
      {kScreenScreenSizeAndConsoleModePreferencesMenu, '5', "DefineResizeRetryLimit ptr"},
      {kScreenOtherPreferencesMenu, '2', "ShowWineVersion"},
      {kScreenLookAndFeelPreferencesMenu, '2', "DefineCursorLook ptr"},
      {kScreenLookAndFeelPreferencesMenu, '8', "DefineBankOverviewModes ptr"},
      {kScreenFileAndFolderOverviewAppearancePreferencesMenu, '1', "DefineOverviewNamePreferences 0 files ptr"},
      {kScreenFileAndFolderOverviewAppearancePreferencesMenu, '2', "DefineOverviewNamePreferences 1 folders ptr"},
      {kScreenFileDrivePreferencesMenu, '1', "SetDefaultFoldersScreen ptr"},
      {kScreenFileExtensionPreferencesMenu, '1', "DefineDefaultExtensions ptr"},
      {kScreenFileExtensionPreferencesMenu, '2', "DefineGenericExtensionParameters 0 ptr"},
      {kScreenFileExtensionPreferencesMenu, '3', "DefineGenericExtensionParameters 1 ptr"},
      {kScreenScsi2sdPreferencesMenu, '3', "ChooseHardDiskAcceptance 0 0 ptr"},
      {kScreenScsi2sdPreferencesMenu, '4', "ChooseHardDiskAcceptance 0 2 ptr"},
      {kScreenScsi2sdPreferencesMenu, '5', "ChooseHardDiskAcceptance 0 3 ptr"},
      {kScreenScsi2sdPreferencesMenu, '6', "ChooseHardDiskAcceptance 0 1 ptr"},
      {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '3', "ChooseDremCreationOptions 0 ptr"},
      {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '4', "ChooseBadSectorHandling ptr"},
      {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '5', "ChooseBadSectorLocationMode ptr"},
      {kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu, '8', "ChooseFastLoadMode ptr"},
      {kScreenCopyConversionPreferencesMenu, '7', "ChooseOsCopyConfiguration ptr"},
      {kScreenEmaxRelatedCopyConversionPreferencesMenu, '1', "ChooseCompatibilityMode 1 ptr"},
      {kScreenCopyConversionFromEmulatorIPreferencesMenu, '3', "ChooseKeyboardHalf 0 0 0 -1 -1 ptr ptr"},
      {kScreenCopyConversionFromEmulatorIPreferencesMenu, '4', "ChooseKeyboardHalf 0 1 0 -1 -1 ptr ptr"},
      {kScreenSoundfont2RelatedCopyConversionPreferencesMenu, '2', "ChooseModulatorConversion 1 ptr"},
      {kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu, '8', "ChooseXSuffixNamingRule ptr"},
      {kScreenEmulatorIIRelatedCopyConversionPreferencesMenu, '3', "EditNameCharsetPreference ptr"},
      // The resets: the groups that reset port entries get the loop's table.
      {kScreenResetPreferencesMenu, '1', "ResetPreferencesScreen 0 ports ptr"},
      {kScreenResetPreferencesMenu, '2', "ResetPreferencesScreen 9 ports ptr"},
      {kScreenResetFileAndDriveRelatedPreferencesMenu, '1', "ResetPreferencesScreen 1 null ptr"},
      {kScreenResetFileAndDriveRelatedPreferencesMenu, '2', "ResetPreferencesScreen 2 null ptr"},
      {kScreenAdvancedAutomationPreferencesMenu, '5', "ResetPreferencesScreen 3 null ptr"},
      {kScreenCopyConversionPreferencesMenu, '8', "ResetPreferencesScreen 4 null ptr"},
      {kScreenLookAndFeelPreferencesMenu, '9', "ResetPreferencesScreen 5 null ptr"},
      {kScreenCommunicationPreferencesMenu, '9', "ResetPreferencesScreen 6 ports ptr"},
      {kScreenReportAndLogPreferencesMenu, '3', "ResetPreferencesScreen 7 null ptr"},
      {kScreenOtherPreferencesMenu, '3', "ResetPreferencesScreen 8 null ptr"},
      {kScreenAudioPreferencesMenu, '6', "ResetPreferencesScreen 10 ports ptr"},
  };
  for (const Case& c : cases) {
    EventObject* menu = Open(c.menu);
    Act(c.option);
    EXPECT_EQ(Calls(), c.call) << c.menu << " " << c.option;
    // The type shows that the handler made the screen returned by the double current, rather than
    // staying on the menu after the call.
    EXPECT_EQ(app.current->type, kReturnedType) << c.menu << " " << c.option;
    EXPECT_EQ(app.current->parent, menu);
  }
}

// The mode exists twice, as a global and as a field of the context. The screen changes the global,
// and the handler has to bring the context up to date within the same turn, or the rest of that
// turn would run with the old mode.
TEST_F(PreferenceMenuTest, TheCompatibilityModeReachesTheTurnsContextAtOnce) {
  // Both copies start at 2 because the double writes 0; starting at 0 would hide a handler that
  // forgets the context.
  CompatibilityMode = 2;
  app.ctx.compressedMode = 2;
  Open(kScreenEmaxRelatedCopyConversionPreferencesMenu);
  Act('1');
  EXPECT_EQ(CompatibilityMode, 0);
  EXPECT_EQ(app.ctx.compressedMode, 0);
  // The global outlives the test, so the value it began with is put back for the tests that
  // follow.
  CompatibilityMode = 2;
}

// Demands that each row leads somewhere. A row with neither a menu to push nor a screen to open
// goes through the checks in the loop and then also fails the final count.
TEST_F(PreferenceMenuTest, OtherOptionsSayNotAvailableAndChangeNothing) {
  // Taken before any key is sent, so that the comparison at the end spans the whole loop,
  // preferences and port table included.
  const std::vector<std::uint8_t> before = PreferencesImage(ctx, app.ports);
  int leaves = 0;
  for (const int menu : kPreferenceMenus) {
    const int count = ItemCount(ctx, menu);
    for (char option = '1'; option < '1' + count; ++option) {
      const PreferenceMenuRow* row = FindPreferenceMenuRow(menu, option);
      ASSERT_NE(row, nullptr);
      // Rows with a target belong to the two tests above. What passes this line is a row that can
      // merely report that it is not available.
      if (row->push != 0 || row->open != nullptr) continue;
      ++leaves;
      EventObject* m = Open(menu);
      // The message waits for a key. Without one in the queue the handler would have nothing to
      // read, and the count taken next shows that it reads exactly one.
      keys.Type("x");
      const std::size_t consumed = keys.Consumed();
      Act(option);
      EXPECT_EQ(keys.Consumed(), consumed + 1) << menu << " " << option;
      EXPECT_TRUE(Shows("This function is not available yet.")) << menu << " " << option;
      EXPECT_EQ(Calls(), "");
      EXPECT_EQ(app.current, m);
      EXPECT_EQ(m->key, 0) << menu << " " << option; // drawn again
      EXPECT_EQ(app.depth, 3);
    }
  }
  // Zero is the required number: a new menu item needs a target in its row before this test
  // passes.
  EXPECT_EQ(leaves, 0);
  EXPECT_EQ(PreferencesImage(ctx, app.ports), before);
}

// A turn in which the key means nothing to the menu must leave stack, log and keyboard alone. The
// key itself must stay too, unlike after a message, where it is reset to 0 so that the menu is
// drawn again.
TEST_F(PreferenceMenuTest, DrawingTurnAndKeysWithoutARowDoNothing) {
  for (const int menu : kPreferenceMenus) {
    const int count = ItemCount(ctx, menu);
    // Filled from a list of characters because the first is the zero key of a drawing turn; a
    // string literal would end right there and leave the string empty.
    std::string keysToTry = {'\0', 'X', 'Y', 'W', 'V', 'B', 'C', 'D', 'A'};
    // Adds the digits beyond the last item: a menu with seven items gets '8' and '9', one with
    // nine items gets none. The sum is an int, hence the cast back to char.
    for (char option = static_cast<char>('1' + count); option <= '9'; ++option) keysToTry += option;
    for (const char key : keysToTry) {
      EventObject* m = Open(menu);
      Act(key);
      EXPECT_EQ(Calls(), "");
      EXPECT_EQ(app.current, m) << menu << " " << static_cast<int>(key);
      EXPECT_EQ(m->key, key) << menu; // the turn ended unchanged
      // The count runs over the whole test, so a single key read in an earlier round would make
      // each later round fail as well.
      EXPECT_EQ(keys.Consumed(), 0u);
    }
  }
}

// Covers a screen that is replaced by a placeholder. The placeholder notes its name and returns
// the menu unchanged, and the menu then has to tell the user, wait for one key and draw itself
// again.
TEST_F(PreferenceMenuTest, AStandInThatShowsNothingIsAnsweredOnceByTheMenu) {
  // A tagged no-op: nothing asked, nothing shown, status 1.
  PreferenceCalls p = PreferenceScreens(app.ctx);
  // Returning c without pushing anything is what makes the call look as if no screen had appeared;
  // the noted name supplies the text of the message.
  p.SelectAutomationLevel = [](CallContext&, EventObject* c, int*, int, AutomationFlags*, int*, int* state) {
    NoteStandInAnswer("SelectAutomationLevel");
    *state = 1;
    return c;
  };
  UsePreferenceCalls(app.ctx, p);
  EventObject* menu = Open(kScreenAutomationWorkflowPreferencesMenu);
  keys.Type("x");
  Act('1');
  // Exactly one key means one message. Two would mean that the same answer was reported twice.
  EXPECT_EQ(keys.Consumed(), 1u);
  EXPECT_TRUE(Shows("SelectAutomationLevel is not available yet.")) << console.Dump();
  EXPECT_EQ(app.current, menu);
  EXPECT_EQ(menu->key, 0);
}

// The counterpart of the test above: the menu may report a placeholder only if it stands for the
// screen the row opened. Here the note carries the name of something the screen met on its way, so
// no message may appear and no key may be read.
TEST_F(PreferenceMenuTest, AScreenThatRanIsNotTakenForAStandIn) {
  // A screen that asked nothing and, inside, met a stand-in of another name
  // whose answer it did not show.
  PreferenceCalls p = PreferenceScreens(app.ctx);
  p.EditPlayerAutoStart = [](CallContext&, EventObject* c, int*, FlowOutcome* status) {
    ResultRecord ignored;
    NotAvailableYet(ignored, "GetSamplerTypeNameOfTheFuture", 'W');
    *status = FlowOutcome::Done;
    return c;
  };
  UsePreferenceCalls(app.ctx, p);
  EventObject* menu = Open(kScreenAudioPreferencesMenu);
  Act('4');
  // Nothing was typed and nothing may be asked, which rules out the message with its wait for a
  // key.
  EXPECT_EQ(keys.Consumed(), 0u);
  EXPECT_EQ(app.current, menu);
  EXPECT_EQ(menu->key, 0); // drawn again, not acted on once more
}

// Runs the real list and editor inside a single turn, with a prepared row of keys, and then reads
// the stored record. It shows that the changes are kept although the editor was left with ESC.
TEST_F(PreferenceMenuTest, AProfileDefinedFromTheMenuIsStored) {
  // The profile tables are shared by the whole process, so the state is reset before the profile
  // is looked at.
  ResetProcessStateForTest();
  UsePreferenceCalls(app.ctx, RealPreferenceCalls()); // the real screens again
  plat::testing::ThrowOnExit(true);
  EventObject* menu = Open(kScreenScsi2sdPreferencesMenu);
  // Profile 3; device 1 enabled with 1000 sectors; device 2 enabled with
  // 1000 sectors and an automatic start; ESC out of the editor and the list.
  keys.Type("3\r\r");
  // The literals are written in pieces for a reason: a hex escape takes in each hex digit that
  // follows, so "\x7f" directly before 1000 would be read as one oversized escape. In the script,
  // field 1 answered with 2 enables the device and field 4 takes the sector count.
  keys.Type("9\r\r" "1\r2\r" "4\r\x7f" "1000\r" "\x1b");
  // Same keys as for the first device, with field 5 answered by 1 for the automatic start before
  // ESC closes this device.
  keys.Type("10\r\r" "1\r2\r" "4\r\x7f" "1000\r" "5\r1\r" "\x1b");
  keys.Type("\x1b\x1b");
  Act('1');
  EXPECT_EQ(app.current, menu);
  // An empty queue proves that the script and the questions fit together; a left-over key would
  // mean that a screen ended early or asked less than expected.
  EXPECT_EQ(keys.Remaining(), 0u);
  // Profiles are stored by number minus one, so profile 3 is element 2.
  const PartitionProfile& stored = PrefTables().PartitionProfiles[2];
  EXPECT_EQ(stored.id, 3);
  EXPECT_EQ(stored.validMarker, kMarkerYes);
  EXPECT_EQ(stored.entries[0].enabled, kMarkerYes);
  EXPECT_EQ(stored.entries[0].sectorCount, 1000u);
  EXPECT_EQ(stored.entries[1].enabled, kMarkerYes);
  EXPECT_EQ(stored.entries[1].autoStart, kMarkerYes);
  // The start sector was not typed. The expected 1000 is the size of the device in front, so it
  // also proves that the positions are worked out from the sizes.
  EXPECT_EQ(stored.entries[1].startSector, 1000u);
}

// Runs the menus through the main loop, so that drawing, reading keys, acting on them and saving
// the preferences all happen in their usual turns. A key read at the end of one turn is acted on
// in the next, which is why the tests call RunTurn twice for a single choice.
class PreferenceMenuTurnTest : public apptest::AppTest {
protected:
  void SetUp() override {
    AppTest::SetUp();
    // Starting leaves one screen on the stack: two pushes after it give the depth of 3 that the
    // tests check. The doubles go in after the start, into the context that the turns will use.
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    RecordPreferenceCalls(app.ctx, app.ports.data());
    app.turn = 1; // no folder check in these turns
  }
  void TearDown() override {
    // The application is a member and would live on until the fixture is destroyed, after the base
    // class has cleaned up. So the log is released here first, and the context's pointer is
    // cleared so that it does not refer to a log that is gone.
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  ApplicationState app;
};

// Follows one choice through the loop: the first turn draws the menu and reads the key, the second
// pushes the next menu, the third draws that one and reads ESC, the fourth goes back.
TEST_F(PreferenceMenuTurnTest, APushedMenuIsDrawnInItsFirstTurnAndEscapeGoesBack) {
  app.PushScreen(kScreenPreferencesMenu);
  app.PushScreen(kScreenCopyConversionPreferencesMenu);
  // Draws -178 and reads '1'; the next turn pushes -262, the one after draws it.
  keys.Type("1");
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(RunTurn(app));
  ASSERT_EQ(app.current->type, kScreenEmuSamplerRelatedCopyConversionPreferencesMenu);
  // Typed only now because the turn that pushed the menu reads no key; the ESC is meant for the
  // turn that draws it.
  keys.Type("\x1b");
  ASSERT_TRUE(RunTurn(app));
  EXPECT_TRUE(Shows("EMU SAMPLER RELATED COPY/CONVERSION PREFERENCES")) << console.Dump();
  std::vector<std::string> items;
  // The expected item is composed by the program itself, so the test does not depend on the
  // wording of the menu.
  ASSERT_TRUE(ComposeMenuItems(app.ctx, kScreenEmuSamplerRelatedCopyConversionPreferencesMenu, false, false, items));
  EXPECT_TRUE(Shows(items[0])) << console.Dump();
  // ESC is kept in the event object as 'Z'. The menu is still current at this point, since the key
  // takes effect in the next turn.
  EXPECT_EQ(app.current->key, 'Z');
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kScreenCopyConversionPreferencesMenu);
  // Back from depth 4 to 3: the starting screen, the preferences menu and the copy and conversion
  // menu.
  EXPECT_EQ(app.depth, 3);
  EXPECT_EQ(Calls(), "");
}

// The real screens through the main loop: the escape screen opens from its
// row, its answer is stored and the next turn writes it to the preferences
// file; ESC on a screen returns to the menu and changes nothing.
TEST_F(PreferenceMenuTurnTest, AChangeOnARealScreenReachesThePreferencesFile) {
  UsePreferenceCalls(app.ctx, RealPreferenceCalls());
  app.PushScreen(kScreenPreferencesMenu);
  app.PushScreen(kScreenAdvancedAutomationPreferencesMenu);
  // Two keys for two turns: '4' is read by the menu, ESC by the screen that the second turn opens.
  keys.Type("4\x1b");
  ASSERT_TRUE(RunTurn(app)); // draws the menu, reads '4'
  ASSERT_TRUE(RunTurn(app)); // the screen, left with ESC
  EXPECT_TRUE(Shows("IF ESCAPE IS PRESSED WHILE SOME REQUESTS ARE STILL WAITING TO BE PROCESSED")) << console.Dump();
  EXPECT_EQ(app.current->type, kScreenAdvancedAutomationPreferencesMenu);
  // The value before any answer is 1. Checking it after ESC makes sure that the later 2 comes from
  // the typed answer.
  EXPECT_EQ(Prefs().EscapeWithPendingRequests, 1);
  // The '4' selects the row again and "3" with Enter answers the screen. Answers count from one
  // and the stored value from zero, so option 3 is stored as 2.
  keys.Type("43\r");
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(app.current->type, kScreenAdvancedAutomationPreferencesMenu);
  EXPECT_EQ(app.depth, 3);
  EXPECT_EQ(Prefs().EscapeWithPendingRequests, 2);
  // The loop needs a key to finish its turn, because the menu is drawn again and waits for input
  // after the save.
  keys.Type("\x1b");
  ASSERT_TRUE(RunTurn(app)); // saves, then draws the menu and reads ESC
  const std::string file = drive.ReadHostFile("QORVNCFG.BYT");
  // Has to end the test on a short file, since the next line reads the byte at index 5013.
  ASSERT_GT(file.size(), 5013u);
  // The preference takes up the lowest three bits, so the mask removes whatever else shares the
  // byte. The file holds the stored value plus one: option 3 was stored as 2 and is written as 3.
  EXPECT_EQ(static_cast<unsigned char>(file[5013]) & 7, 3);
}

// Each general preference screen opens from its row and ESC returns to the
// menu; a cursor look chosen there reaches its byte of the file.
TEST_F(PreferenceMenuTurnTest, GeneralScreensOpenFromTheirRowsAndEscReturns) {
  UsePreferenceCalls(app.ctx, RealPreferenceCalls());
  // The menus are given by the numbers of their screen types, the same values that
  // app.current->type is compared with below. Each title is a fragment of one console row, because
  // Shows does not join rows.
  const struct {
    int menu;
    char option;
    const char* title;
  } cases[] = {
      {-279, '1', "DEFINE SIZE OF QORV SCREENS BY NUMBER OF SCREEN LINES"},
      {-279, '2', "BE ADJUSTED TO THE QORV SCREEN SIZE (NUMBER OF SCREEN LINES)"},
      {-279, '4', "WINDOW SIZE UNTIL IT MATCHES THE QORV SCREEN SIZE"},
      {-279, '5', "COMMAND PROMPT WINDOW SIZE UNTIL IT MATCHES THE QORV SCREEN SIZE"},
      {-194, '2', "DEFINE HOW THE CURSOR IN OVERVIEW SCREENS SHOULD LOOK LIKE"},
      {-194, '8', "IN THE BANK OVERVIEW SCREENS FOR SOME SAMPLER TYPES"},
      {-194, '9', "RESET LOOK AND FEEL PREFERENCES TO FACTORY DEFAULTS"},
      {-244, '1', "FILE NAME OVERVIEW APPEARANCE PREFERENCES"},
      {-244, '2', "FOLDER NAME OVERVIEW APPEARANCE PREFERENCES"},
      {-214, '1', "FOR WHICH YOU WANT TO CHANGE THE DEFAULT FOLDERS OR DRIVES"},
      {-306, '1', "CREATES FILES OF SOME PARTICULAR FILE TYPES"},
      {-306, '2', "WHEN QORV IS SEARCHING FOR SOME PARTICULAR FILE TYPES"},
      {-306, '3', "AS INVALID IF THEY ARE NOT COMPATIBLE WITH THE REQUESTED FILE TYPE"},
      {-307, '3', "BE ACCEPTED IF THEY DON'T HAVE ROOM FOR ALL ENABLED DEVICES ?"},
      {-307, '6', "WHICH SCSI2SD DEVICE IDENTIFIER SHOULD BE DISPLAYED IN QORV ?"},
      {-334, '3', "AND ADDITIONAL CYLINDER BE GENERATED"},
      {-334, '4', "DEFINE WHETHER THE DATA OF BAD SECTORS IS INCLUDED"},
      {-334, '5', "DEFINE HOW QORV SHOULD DETERMINE THE LOCATION OF BAD SECTORS"},
      {-334, '8', "THAT HAVE BEEN CREATED OR UPDATED BY QORV"},
      {-178, '7', "DEFINE WHICH PHYSICAL CONFIGURATION SHOULD BE USED WHEN COPYING"},
      {-241, '2', "RESET ALL PREFERENCES EXCEPT FILE/DRIVE LOCATIONS TO FACTORY DEFAULTS"},
      {-346, '4', "DEFINE COMMON BANK/FILE NAMING RULES FOR COPYING/CONVERTING"},
      {-196, '7', "DEFINE EMAX-I-SPECIFIC BANK/FILE NAMING RULES FOR COPYING/CONVERTING"},
      {-347, '2', "DEFINE EMULATOR-IIIX-SPECIFIC"},
  };
  app.PushScreen(kScreenPreferencesMenu);
  for (const auto& c : cases) {
    // The previous case ends on its own menu, so this takes off one level; in the first round the
    // preferences menu is already on top and nothing is popped.
    while (app.current->type != kScreenPreferencesMenu)
      app.Pop();
    app.PushScreen(c.menu);
    // The digit is used up by the menu and ESC by the screen, so the queue is empty again when the
    // next case begins. A screen that needed a second ESC would hold up the second turn.
    keys.Type(std::string(1, c.option) + "\x1b");
    ASSERT_TRUE(RunTurn(app));
    ASSERT_TRUE(RunTurn(app));
    // Checked before a further turn runs, because that turn draws the menu again.
    EXPECT_TRUE(Shows(c.title)) << c.menu << " " << c.option << console.Dump();
    EXPECT_EQ(app.current->type, c.menu) << c.option;
    EXPECT_EQ(app.depth, 3) << c.menu << " " << c.option;
  }
  while (app.current->type != kScreenPreferencesMenu)
    app.Pop();
  app.PushScreen(kScreenLookAndFeelPreferencesMenu);
  // Row '2' opens the cursor look and "4" with Enter picks the fourth choice, which is stored as
  // 3.
  keys.Type("24\r");
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(Prefs().CursorStyle, 3);
  keys.Type("\x1b");
  ASSERT_TRUE(RunTurn(app)); // saves
  const std::string file = drive.ReadHostFile("QORVNCFG.BYT");
  // Guards the read at index 21047. The cursor look sits in the upper four bits of that byte, so
  // the shift by 4 brings it down and the mask 15 isolates it: 3 in memory becomes 4 there.
  ASSERT_GT(file.size(), 21047u);
  // The file holds the value plus one.
  EXPECT_EQ((static_cast<unsigned char>(file[21047]) >> 4) & 15, 4);
}

// The conversion screens of this menu tree: each opens from its row, ESC
// returns; the compatibility mode chosen there is the first byte of the file
// and the turn's context holds it.
TEST_F(PreferenceMenuTurnTest, ConversionScreensOpenFromTheirRowsAndTheirAnswersAreSaved) {
  UsePreferenceCalls(app.ctx, RealPreferenceCalls());
  // Opens one screen of each kind found in this part of the menus. The same row number can lead to
  // quite different screens in different menus, so the title is what identifies the screen.
  const struct {
    int menu;
    char option;
    const char* title;
  } cases[] = {
      {-196, '1', "COMPATIBILITY MODES"},
      {-199, '3', "BANK NAMES, PRESET NAMES AND VOICE NAMES"},
      {-201, '3', "SOUNDS BE SAVED IN THE TARGET SAMPLER PRESET ?"},
      {-201, '4', "FILES BE SAVED IN THE TARGET SAMPLER PRESET ?"},
      {-203, '2', "TO OTHER SAMPLER FORMATS"},
      {-198, '8', "DISKS OR FILES"},
      {-196, '6', "SUPPORTED EMAX"},
      {-210, '1', "CHORUS HANDLING WHEN CONVERTING TO AKAI S1000"},
      {-200, '1', "ENABLE SAMPLE AMPLIFICATION WHEN CONVERTING TO"},
      {-346, '3', "DEFINE HOW VOICE CHANNEL ASSIGNMENTS SHOULD BE CONVERTED"},
      {-264, '5', "SUPPORTED SP-12 PERCUSSION SAMPLERS"},
      {-266, '6', "GET PRIORITY WHEN CONVERTING TO SP-12"},
      {-265, '2', "ASSIGNED TO TARGET KEYS"},
  };
  app.PushScreen(kScreenPreferencesMenu);
  for (const auto& c : cases) {
    while (app.current->type != kScreenPreferencesMenu)
      app.Pop();
    app.PushScreen(c.menu);
    keys.Type(std::string(1, c.option) + "\x1b");
    ASSERT_TRUE(RunTurn(app));
    ASSERT_TRUE(RunTurn(app));
    EXPECT_TRUE(Shows(c.title)) << c.menu << " " << c.option << console.Dump();
    EXPECT_EQ(app.current->type, c.menu) << c.option;
    EXPECT_EQ(app.depth, 3) << c.menu << " " << c.option;
  }
  // The first case opened the compatibility mode screen and left it with ESC, so 2 here shows that
  // looking at it changed nothing. It also ensures that the 0 expected below is a real change.
  ASSERT_EQ(CompatibilityMode, 2);
  while (app.current->type != kScreenPreferencesMenu)
    app.Pop();
  app.PushScreen(kScreenEmaxRelatedCopyConversionPreferencesMenu);
  // The first '1' is the menu row, the second with Enter is the choice. The first choice is stored
  // as mode 0.
  keys.Type("11\r");
  ASSERT_TRUE(RunTurn(app));
  ASSERT_TRUE(RunTurn(app));
  EXPECT_EQ(CompatibilityMode, 0);
  // The context has to follow in the turn that made the change, before anything is saved.
  EXPECT_EQ(app.ctx.compressedMode, 0);
  keys.Type("\x1b");
  ASSERT_TRUE(RunTurn(app)); // saves
  // Checked once more after the save, so that a turn that put the former mode back into the
  // context would be noticed.
  EXPECT_EQ(app.ctx.compressedMode, 0);
  const std::string file = drive.ReadHostFile("QORVNCFG.BYT");
  ASSERT_GT(file.size(), 0u);
  // This byte holds the mode as it is, unlike the cursor look and the escape preference, which are
  // written plus one. Mode 0 therefore gives a 0 byte.
  EXPECT_EQ(static_cast<unsigned char>(file[0]), 0);
}

} // namespace
} // namespace qorv
