/*
 * Checks the choice between two character sets for names, from the mark on the screen to the
 * stored preference. Run also verifies that the returned object carries no key, so the menu does
 * not receive the last key typed here.
 */
#include "prefscreens/name_charset.h"

#include <string>

#include "preference_screen_test_support.h"
#include "prefs/preference_catalogue.h"

namespace qorv {
namespace {

class NameCharsetTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Run(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    EventObject* after = EditNameCharsetPreference(ctx, menu, &depth, &proceed);
    ExpectBack(after);
    EXPECT_EQ(after->key, 0);
    return proceed;
  }
};

const char* const kOfficial = "Only use official EMU-II characterset (a->z, A->Z, 0->9, ' ', #)";
const char* const kAll = "Allow all characters from basic ASCII standard (ASCII 32->126)";

TEST_F(NameCharsetTest, AStoredValueOtherThanOneMarksTheOfficialSet) {
  Prefs().NameCharset = 7;
  EXPECT_EQ(Run("\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked(kOfficial)) << console.Dump();
  // Falling back to the official set affects the mark alone. After ESC the odd value 7 is still
  // stored.
  EXPECT_EQ(Prefs().NameCharset, 7);
}

TEST_F(NameCharsetTest, EnterStoresTheChosenSet) {
  EXPECT_EQ(Run("2\r"), FlowOutcome::Done);
  EXPECT_TRUE(Shows("DURING COPY/CONVERSION PROCESSES OR WHEN ENTERING/CHANGING BANK NAMES")) << console.Dump();
  EXPECT_EQ(GetNameCharsetPref(ctx), 1);
  // The low two bits hold the choice, so the value 1 appears as 2.
  EXPECT_EQ(PreferencesImage()[48744] & 3, 2); // the file holds the value plus one
  EXPECT_EQ(Run("\r"), FlowOutcome::Done);
  EXPECT_EQ(GetNameCharsetPref(ctx), 1);
  EXPECT_TRUE(Marked(kAll));
  EXPECT_EQ(Run("1\r"), FlowOutcome::Done);
  EXPECT_EQ(GetNameCharsetPref(ctx), 0);
}

} // namespace
} // namespace qorv
