#include "prefscreens/physical_format_screens.h"

#include <string>

#include "prefs/physical_formats.h"
#include "preference_screen_test_support.h"
#include "screen_at_end_of_keys.h"

namespace qorv {
namespace {

class PhysicalFormatScreensTest : public preftest::PreferenceScreenTest {
protected:
  void SetUp() override {
    PreferenceScreenTest::SetUp();
    Prefs().PrefillResponse = 0; // typed values replace the proposal
  }
  PhysicalFormat& Slot(int s) { return PrefTables().PhysicalFormats[static_cast<std::size_t>(s)]; }
  // A usable geometry of the given size in cylinders x tracks x sectors.
  static void Shape(PhysicalFormat& f, int cylinders, int tracks, int sectors, int enabled = 1) {
    f.cylinders = cylinders;
    f.tracks = tracks;
    f.sectors = sectors;
    f.sectorSize = 512;
    f.rawSectorSize = 571;
    f.rawTrackHeaderSize = 29;
    f.rawTrackSize = 29 + 571 * sectors;
    f.interleave = 1;
    f.enabled = enabled;
  }
  FlowOutcome List(const std::string& typed, int mode, int* bankCount = nullptr, int preset = -1,
           PhysicalConfiguration* config = nullptr, int* selected = nullptr) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(ShowPhysicalFormatList(ctx, menu, &depth, mode, bankCount, preset, config, selected, &status));
    return status;
  }
  FlowOutcome Edit(const std::string& typed, PhysicalFormat* f, int exempt = -1,
                   const PhysicalConfiguration* config = nullptr, int* d23 = nullptr, int* d46 = nullptr) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(EditPhysicalFormat(ctx, menu, &depth, f, exempt, config, d23, d46, &status));
    return status;
  }
  // The console when the keys run out, the screens above the menu freed.
  template <typename Run> std::string At(const std::string& typed, Run run) {
    keys.Clear();
    keys.Type(typed);
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, run);
  }
};

TEST_F(PhysicalFormatScreensTest, TheBuiltInTableShowsSixRows) {
  EXPECT_EQ(List("\x1b", 0), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("DEFINE PHYSICAL FORMATS FOR EMULATOR-II HARD DISKS/HARD DISK IMAGES")) << console.Dump();
  const std::string user = "(no name)" + std::string(13, ' ') + "OFF" + std::string(11, ' ') + "0 KB    (0x0x0x0)" +
                           std::string(12, ' ') + "USER";
  int users = 0;
  for (const std::string& row : console.Lines())
    if (row.find(user) != std::string::npos) ++users;
  EXPECT_EQ(users, 4) << console.Dump();
  EXPECT_TRUE(Shows("Miniscribe 20MB       ON   DFLT-46  22 MB   (612x4x18x512)    FACTORY")) << console.Dump();
  EXPECT_TRUE(Shows("Miniscribe 10MB       ON   DFLT-23  11 MB   (612x2x18x512)    FACTORY")) << console.Dump();
  EXPECT_EQ(MarkedRows(), 0);
}

TEST_F(PhysicalFormatScreensTest, DefaultMarksAndSizesRoundUp) {
  Slot(0).name = "ONE MB";
  Shape(Slot(0), 128, 1, 16);
  Slot(1).name = "TWO MB";
  Shape(Slot(1), 129, 1, 16);
  Slot(2).name = "ONE KB";
  Shape(Slot(2), 1, 1, 1);
  DefaultFormat23Banks() = 4;
  DefaultFormat46Banks() = 4;
  EXPECT_EQ(List("\x1b", 0), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("ONE MB                ON            1 MB    (128x1x16x512)       USER")) << console.Dump();
  EXPECT_TRUE(Shows("TWO MB                ON            2 MB    (129x1x16x512)       USER")) << console.Dump();
  EXPECT_TRUE(Shows("ONE KB                ON            1 KB    (1x1x1x512)          USER")) << console.Dump();
  EXPECT_TRUE(Shows("Miniscribe 20MB       ON   DEFAULT  22 MB")) << console.Dump();
  EXPECT_TRUE(Shows("Miniscribe 10MB       ON            11 MB")) << console.Dump();
}

TEST_F(PhysicalFormatScreensTest, SelectingMarksTheDefaultOfTheBankCountWhenItIsEnabled) {
  PhysicalConfiguration config = PrefTables().PhysicalConfigurations[2];
  config.name = "MINE";
  int banks = 46;
  EXPECT_EQ(List("\x1b", 4, &banks, -1, &config), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("PLEASE SELECT A PHYSICAL FORMAT")) << console.Dump();
  EXPECT_TRUE(Shows("FOR CONFIGURATION 3 (MINE)")) << console.Dump();
  EXPECT_TRUE(Marked("Miniscribe 20MB")) << console.Dump();
  EXPECT_EQ(MarkedRows(), 1);

  // The default format disabled: nothing is marked.
  Slot(4).enabled = 0;
  EXPECT_EQ(List("\x1b", 4, &banks, -1, &config), FlowOutcome::Cancelled);
  EXPECT_EQ(MarkedRows(), 0) << console.Dump();
}

TEST_F(PhysicalFormatScreensTest, EnterOnADisabledFormatWarnsWithItsOwnNumberAndTheListStays) {
  PhysicalConfiguration config = PrefTables().PhysicalConfigurations[2];
  const PhysicalConfiguration before = config;
  const std::string warning = At("3\r", [&] {
    FlowOutcome status = FlowOutcome::Cancelled;
    (void)ShowPhysicalFormatList(ctx, menu, &depth, 4, nullptr, -1, &config, nullptr, &status);
  });
  EXPECT_NE(warning.find("The selected physical format 3 is not enabled."), std::string::npos) << warning;
  EXPECT_NE(warning.find("Please select another physical format. Press any key..."), std::string::npos) << warning;

  int selected = -5;
  EXPECT_EQ(List("3\r \x1b", 4, nullptr, -1, &config, &selected), FlowOutcome::Cancelled);
  EXPECT_EQ(selected, -5);
  EXPECT_EQ(config.name, before.name);

  // An enabled format is chosen.
  EXPECT_EQ(List("6\r", 4, nullptr, -1, &config, &selected), FlowOutcome::Done);
  EXPECT_EQ(selected, 5);
}

TEST_F(PhysicalFormatScreensTest, UpdateStoresTheEditedFormatButEscapeStillLeaves) {
  PhysicalConfiguration config = PrefTables().PhysicalConfigurations[2];
  EXPECT_EQ(List("1u1\r\rDISK\r\x1b\x1b", 4, nullptr, -1, &config), FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(Slot(0).name, "DISK");
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(PhysicalFormatScreensTest, AFormatDisabledForTheConfigurationBeingEditedKeepsItsGeometry) {
  Slot(0).name = "BIG";
  Shape(Slot(0), 612, 4, 18);
  Slot(1).name = "MINE";
  Shape(Slot(1), 300, 4, 18);
  DefaultFormat23Banks() = 5;
  DefaultFormat46Banks() = 0; // a default format cannot be disabled
  PhysicalConfiguration& follower = PrefTables().PhysicalConfigurations[2];
  follower.enabled = 1;
  follower.formatSource = 0;
  follower.formatNumber = 1;
  follower.format = Slot(1);
  follower.errorCount = 1;
  follower.errorLog[0] = {1, 1, 0, 100};
  PhysicalConfiguration edited = follower;
  EXPECT_EQ(List("2u12\r1\r\x1b\x1b", 4, nullptr, -1, &edited), FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(Slot(1).enabled, 0);
  EXPECT_EQ(Slot(1).cylinders, 300);
  EXPECT_EQ(Slot(1).name, "MINE");
}

TEST_F(PhysicalFormatScreensTest, DefiningEndsOnlyWithEscape) {
  // Enter opens the editor; the list comes back after it.
  EXPECT_EQ(List("2\r1\r\rSECOND\r\x1b\x1b", 0), FlowOutcome::Cancelled) << console.Dump();
  EXPECT_EQ(Slot(1).name, "SECOND");
  EXPECT_TRUE(Shows("SECOND")) << console.Dump();
}

TEST_F(PhysicalFormatScreensTest, AFactoryFormatOffersOnlyItsDefaultLines) {
  PhysicalFormat f = Slot(5);
  EXPECT_EQ(Edit("\x1b", &f), FlowOutcome::Done);
  EXPECT_TRUE(Shows("DEFINE PHYSICAL FORMAT 6 (Miniscribe 10MB)")) << console.Dump();
  EXPECT_TRUE(Shows("Set as default for HD with 23 Banks:")) << console.Dump();
  EXPECT_FALSE(Shows("this physical format:"));
  // The first choice of the page is its 23-bank default line.
  const std::string menuScreen = At("10\r", [&] {
    FlowOutcome status = FlowOutcome::Cancelled;
    (void)EditPhysicalFormat(ctx, menu, &depth, &f, -1, nullptr, nullptr, nullptr, &status);
  });
  EXPECT_NE(menuScreen.find("SHOULD BE THE DEFAULT PHYSICAL FORMAT FOR"), std::string::npos) << menuScreen;
  EXPECT_NE(menuScreen.find("WITH 23 BANKS OR NOT"), std::string::npos) << menuScreen;
}

TEST_F(PhysicalFormatScreensTest, AnOwnFormatHasNoNumberAndNoDefaultLines) {
  PhysicalConfiguration config = PrefTables().PhysicalConfigurations[2];
  config.name = "CFG";
  PhysicalFormat f = Slot(4);
  f.identifier = -1;
  f.type = -1;
  f.name = "MYDISK";
  int d23 = -9, d46 = -9;
  EXPECT_EQ(Edit("\x1b", &f, 2, &config, &d23, &d46), FlowOutcome::Done);
  EXPECT_TRUE(Shows("DEFINE PHYSICAL FORMAT MYDISK")) << console.Dump();
  EXPECT_TRUE(Shows("FOR CONFIGURATION 3 (CFG)")) << console.Dump();
  EXPECT_FALSE(Shows("Set as default for HD"));
  EXPECT_TRUE(Shows("Disable this physical format:")) << console.Dump();
  EXPECT_EQ(d23, DefaultFormat23Banks());
  // Its value entry names it as format 0.
  const std::string entry = At("2\r\r", [&] {
    FlowOutcome status = FlowOutcome::Cancelled;
    (void)EditPhysicalFormat(ctx, menu, &depth, &f, 2, &config, nullptr, nullptr, &status);
  });
  EXPECT_NE(entry.find("PHYSICAL FORMAT 0 (MYDISK)"), std::string::npos) << entry;
}

TEST_F(PhysicalFormatScreensTest, AValueOutOfRangeIsAskedAgainAndEscapeKeepsTheOldOne) {
  PhysicalFormat f = Slot(4);
  const std::string again = At("11\r", [&] {
    FlowOutcome status = FlowOutcome::Cancelled;
    (void)EnterPhysicalFormatValue(ctx, menu, &depth, 2, &f, &status);
  });
  EXPECT_NE(again.find("Wrong value ! Value should be within specified range."), std::string::npos) << again;
  EXPECT_NE(again.find("Value should be in the range 0 - 10"), std::string::npos) << again;
  keys.Clear();
  keys.Type("11\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  ExpectBack(EnterPhysicalFormatValue(ctx, menu, &depth, 2, &f, &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(f.tracks, 4);
  keys.Type("3\r");
  ExpectBack(EnterPhysicalFormatValue(ctx, menu, &depth, 2, &f, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(f.tracks, 3);
}

TEST_F(PhysicalFormatScreensTest, AnInvalidFormatKeepsThePageOpen) {
  struct Case {
    const char* typed;
    const char* parameter;
    const char* reason;
  };
  PhysicalFormat small = Slot(0);
  Shape(small, 10, 1, 16);
  const Case cases[] = {
      // 0 cylinders on an enabled format.
      {"\x1b", "The Number of Cylinders parameter value of physical format 1",
       "is not allowed for enabled physical formats"},
      // The 46-bank default on a format too small for 46 banks.
      {"11\r1\r", "The Default Format parameter value of physical format 1", "is not OK for HDs with 46 banks"},
  };
  for (const Case& c : cases) {
    PhysicalFormat f = small;
    if (std::string(c.typed) == "\x1b") f.cylinders = 0;
    const std::string warning = At(c.typed, [&] {
      FlowOutcome status = FlowOutcome::Cancelled;
      (void)EditPhysicalFormat(ctx, menu, &depth, &f, -1, nullptr, nullptr, nullptr, &status);
    });
    EXPECT_NE(warning.find(c.parameter), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.reason), std::string::npos) << warning;
  }
}

TEST_F(PhysicalFormatScreensTest, DisablingAFormatThatConfigurationsNeedAsksFirst) {
  // The built-in configuration 1 follows format 5 and has an Error Log.
  PhysicalConfiguration& follower = PrefTables().PhysicalConfigurations[0];
  ASSERT_EQ(follower.formatSource, 0);
  follower.errorCount = 1;
  follower.errorLog[0] = {1, 1, 0, 100};
  DefaultFormat23Banks() = 5;
  DefaultFormat46Banks() = 5; // a default format cannot be disabled
  PhysicalFormat f = Slot(follower.formatNumber);
  f.type = 0; // as a user format, so that it has an enable line
  const std::string question = At("12\r1\r", [&] {
    FlowOutcome status = FlowOutcome::Cancelled;
    (void)EditPhysicalFormat(ctx, menu, &depth, &f, -1, nullptr, nullptr, nullptr, &status);
  });
  EXPECT_NE(question.find("Do you want QORV to disable these depending configurations as well ?"), std::string::npos)
      << question;
  EXPECT_NE(question.find("PLEASE CONFIRM"), std::string::npos) << question;
}

TEST_F(PhysicalFormatScreensTest, TheFactoryLineOfTheDefaultMenuOnlyWhenNeitherIsTheFactoryFormat) {
  PhysicalFormat own = Slot(0);
  Shape(own, 612, 2, 18);
  own.name = "USER";
  const auto menuOf = [&](const PhysicalFormat& f) {
    PhysicalFormat copy = f;
    return At("", [&] {
      int value = 0;
      FlowOutcome status = FlowOutcome::Cancelled;
      (void)ChoosePhysicalFormatOption(ctx, menu, &depth, 2, &copy, &value, &status);
    });
  };
  std::string shown = menuOf(own);
  EXPECT_NE(shown.find("Set format 1 (USER) as default format for 23 banks"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Keep format 6 (Miniscribe 10MB) as default format for 23 banks"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Set factory format"), std::string::npos) << shown;

  DefaultFormat23Banks() = 4;
  shown = menuOf(own);
  EXPECT_NE(shown.find("Set factory format 6 (Miniscribe 10MB) as default for 23 banks"), std::string::npos) << shown;
  shown = menuOf(Slot(5));
  EXPECT_EQ(shown.find("Set factory format"), std::string::npos) << shown;

  // Line 2 puts the stored default back.
  keys.Clear();
  keys.Type("12\r");
  int value = 9;
  FlowOutcome status = FlowOutcome::Cancelled;
  ExpectBack(ChoosePhysicalFormatOption(ctx, menu, &depth, 2, &own, &value, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(value, 4);
}

TEST_F(PhysicalFormatScreensTest, TheFactoryFormatsReadAsFactorySlots) {
  EXPECT_EQ(FactoryFormat23Banks(), 5);
  EXPECT_EQ(FactoryFormat46Banks(), 4);
  Prefs().EiiHardDiskParamA = 6;
  Prefs().EiiHardDiskParamB = 0;
  EXPECT_EQ(FactoryFormat23Banks(), 5);
  EXPECT_EQ(FactoryFormat46Banks(), 4);
}

} // namespace
} // namespace qorv
