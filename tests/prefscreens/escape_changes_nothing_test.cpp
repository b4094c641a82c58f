// Every general preference screen left with ESC after its marks were changed
// leaves the whole preferences image as it was.
#include <functional>
#include <string>

#include "catalogue/sampler_type_names.h"
#include "catalogue/image_types.h"
#include "preference_screen_test_support.h"
#include "prefscreens/akai/akai_name_preferences.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/copy_preferences.h"
#include "prefscreens/method_and_report_preferences.h"
#include "prefscreens/os_preferences.h"
#include "prefscreens/sf2/sf2_preferences.h"
#include "prefscreens/simple_screens.h"
#include "prefscreens/use_preferences.h"

namespace qorv {
namespace {

class EscapeChangesNothingTest : public preftest::PreferenceScreenTest {};

// The screens have different parameters, so each is wrapped in a lambda that takes only the status
// pointer; the loop can then treat them alike. To cover another screen, add a row with keys that
// really move a mark, since ESC alone would prove little.
TEST_F(EscapeChangesNothingTest, EveryScreen) {
  using Open = std::function<EventObject*(FlowOutcome*)>;
  struct Case {
    const char* name;
    std::string keys; // marks changed before ESC
    Open open;
  };
  // The lambdas capture these locals by reference, which is fine as long as the cases are run
  // inside this function.
  CallContext& c = ctx;
  int* d = &depth;
  EventObject* m = menu;
  const Case cases[] = {
      {"update", "1", [&](FlowOutcome* s) { return DefineScreenUpdateMode(c, m, d, s); }},
      {"octave", "1", [&](FlowOutcome* s) { return DefineOctaveNotation(c, m, d, s); }},
      {"prefill", "2", [&](FlowOutcome* s) { return DefinePrefillResponse(c, m, d, s); }},
      {"escape", "3", [&](FlowOutcome* s) { return DefineEscapePreference(c, m, d, s); }},
      {"use copy", "247", [&](FlowOutcome* s) { return AskUsePreferences(c, 0, m, d, s); }},
      {"use play", "245", [&](FlowOutcome* s) { return AskUsePreferences(c, 9, m, d, s); }},
      {"automation", "246", [&](FlowOutcome* s) { return EditAutomationPreferences(c, m, d, s); }},
      {"copy", "25", [&](FlowOutcome* s) { return EditCopyPreferences(c, m, d, kSamplerEmulatorIII, s); }},
      {"os", "147", [&](FlowOutcome* s) { return EditOsPreferences(c, m, d, s); }},
      {"method", "24", [&](FlowOutcome* s) { return EditConversionMethodPreferences(c, m, d, s); }},
      {"reports", "135", [&](FlowOutcome* s) { return DefineReportPreferences(c, m, d, s); }},
      {"exclusive", "15",
       [&](FlowOutcome* s) { return ChooseExclusiveClassConversion(c, m, d, 0, 2, nullptr, 1, nullptr, s); }},
      {"sample names", "38",
       [&](FlowOutcome* s) { return ChooseSampleNameFormat(c, m, d, 0, nullptr, 1, nullptr, s); }},
      {"name size", "1", [&](FlowOutcome* s) { return ChooseAkaiFileNameSize(c, m, d, s); }},
      {"overwrite", "2", [&](FlowOutcome* s) { return ChooseOverwriteConfirmation(c, m, d, 1, s); }},
      {"assignment", "23",
       [&](FlowOutcome* s) { return ChooseFileNameAssignment(c, m, d, 0, 1, kImageTypeNone, 1, s); }},
      {"copied names", "13",
       [&](FlowOutcome* s) { return ChooseCopiedFileNameFormat(c, m, d, 0, kImageTypeAny, 0, nullptr, s); }},
  };
  // Taken once, ahead of the loop, and not renewed per case. A screen that leaks a change
  // therefore also makes the cases after it fail, so look at the first name reported.
  const std::vector<std::uint8_t> before = PreferencesImage();
  for (const Case& k : cases) {
    keys.Clear();
    // For "use copy" this gives 2, 4, 7 and then ESC: three marks are changed and the screen is
    // left without Enter.
    keys.Type(k.keys + "\x1b");
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(k.open(&status));
    EXPECT_EQ(status, FlowOutcome::Cancelled) << k.name;
    // Leftover keys would mean that the screen closed before it reached the ESC, and an unchanged
    // image would then say nothing about the marks.
    EXPECT_EQ(keys.Remaining(), 0u) << k.name;
    // The comparison is made inside EXPECT_TRUE so that a failure prints the case name and not the
    // bytes of two images.
    EXPECT_TRUE(PreferencesImage() == before) << k.name;
  }
}

} // namespace
} // namespace qorv
