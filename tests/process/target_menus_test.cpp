/*
 * Drives the menus for a target's sampler format and image type, then checks the target resolved
 * from the choice. The two helpers queue the keys, open a menu without a parent screen and check
 * that nothing stays open. The type menu fills one choice record kept by the fixture, so later
 * calls in a test also show whether old values are replaced. The last test leaves the menus aside
 * and compares the resolved target with the image maps for every image type.
 */
#include "catalogue/image_types.h"
#include "process/target_menus.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/image_maps.h"
#include "catalogue/sampler_types.h"
#include "platform/keyboard.h"
#include "prefs/preference_tables.h"
#include "process/target_affiliation.h"
#include "records/sampler_family.h"
#include "records/source_sampler_table.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class TargetMenusTest : public flowtest::FlowTest {
protected:
  // The format is both input and output: its sampler type on entry decides where the menu opens,
  // and the choice is written back to it. Callers therefore reset it when they want to start at
  // the top level.
  int Format(const std::string& typed, SamplerType sourceType, ImageType sourceImage, TargetSamplerFormatChoice& format) {
    keys.Clear();
    keys.Type(typed);
    int state = -1;
    EventObject* after = SelectTargetSamplerFormat(ctx, nullptr, &depth, 0, sourceType, sourceImage, format, &state);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(depth, 0);
    return state;
  }
  // familyWide feeds two fields of the request, familyWide and familyList, so a family-wide menu
  // is also shown as a list. The result lands in the fixture's choice, and the state is returned.
  int Types(const std::string& typed, SamplerType target, int kind, int familyWide, int nameVariant,
            const std::vector<int>& exclusions = {}, int linesUp = 0) {
    keys.Clear();
    // The Up keys go in before the typed text, so they move the line first and the text then acts
    // on the new line.
    for (int i = 0; i < linesUp; ++i) keys.Press(plat::Key::Up);
    keys.Type(typed);
    int state = -1;
    EventObject* after =
        BuildTargetTypeMenu(ctx, nullptr, &depth,
                            {.targetSamplerType = target,
                             .familyWide = familyWide,
                             .nameVariant = nameVariant,
                             .familyList = familyWide,
                             .bankTypeDefault = 1,
                             .showSingleLine = 1,
                             .title = "PLEASE SELECT A TARGET TYPE",
                             .processKind = kind,
                             .exclusions = exclusions},
                            choice, &state);
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(depth, 0);
    return state;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  int depth = 0;
  // Starts at a value that is not a menu result, so a menu that fails to write its image type is
  // noticed.
  TargetTypeMenuChoice choice{.target = {.imageType = kImageTypeLeftUnset}};
};

TEST_F(TargetMenusTest, ConvertFromAnEmaxIiBankFileOffersNineFormatsAndAFamilyGroup) {
  TargetSamplerFormatChoice format{.samplerType = kSamplerNone};
  // The two digits answer two menus: 6 opens the family group and 2 takes ESI-V3 inside it.
  EXPECT_EQ(Format("62", kSamplerEmaxII, kImageTypeEmaxIIBank, format), 1);
  EXPECT_EQ(format.samplerType, kSamplerEsi);
  EXPECT_EQ(format.chosen, 1);
  EXPECT_TRUE(Shows("2.  Convert to ESI-V3 Sampler Format")) << console.Dump();
  EXPECT_TRUE(Shows("1.  Convert to EMULATOR-IIIX Sampler Format")) << console.Dump();

  // Without this reset the menu would open inside the group of the ESI choice above, and one
  // Escape would only lead back to the top level.
  format.samplerType = kSamplerNone;
  EXPECT_EQ(Format("\x1b", kSamplerEmaxII, kImageTypeEmaxIIBank, format), 0);
  for (const char* line : {"1.  Convert to EMAX-I Sampler Format", "6.  Convert to EMULATOR-IIIX/ESI-V3 Sampler Format",
                           "8.  Convert to AKAI S1000 Sampler Format", "9.  Convert to SP-12 Sampler Format"})
    EXPECT_TRUE(Shows(line)) << line << console.Dump();

  // From a floppy image the Akai line is gone and the later lines move up.
  EXPECT_EQ(Format("\x1b", kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, format), 0);
  EXPECT_TRUE(Shows("8.  Convert to SP-12 Sampler Format")) << console.Dump();
  EXPECT_FALSE(Shows("AKAI"));
}

TEST_F(TargetMenusTest, TheFormatMenuReopensAtTheGroupOfThePreviousChoice) {
  TargetSamplerFormatChoice format{.samplerType = kSamplerEsi};
  EXPECT_EQ(Format("1", kSamplerEmaxII, kImageTypeEmaxIIBank, format), 1);
  EXPECT_EQ(format.samplerType, kSamplerEmulatorIIIX); // line 1 of the group, not of the top level
  format.samplerType = kSamplerEsi;
  // The first Escape leaves the group for the top level, the second leaves the menu. The format
  // passed in survives, and chosen is 0 to say that it was not picked now.
  EXPECT_EQ(Format("\x1b\x1b", kSamplerEmaxII, kImageTypeEmaxIIBank, format), 0);
  EXPECT_EQ(format.samplerType, kSamplerEsi);
  EXPECT_EQ(format.chosen, 0);
  EXPECT_TRUE(Shows("9.  Convert to SP-12 Sampler Format")) << console.Dump(); // the top level after one ESC
}

TEST_F(TargetMenusTest, EmaxIiTypeLinesForConvertAndCopy) {
  // Kind 2 words its lines as a conversion and kind 1 as a copy, but both keep the same order, so
  // key 5 gives the hard disk image in both.
  struct Case {
    int kind;
    std::vector<std::string> lines;
  } cases[] = {
      {2,
       {"1.  Convert to EMAX-II Bank in Bank File(s)", "2.  Convert to EMAX-II Bank in EMX File(s)",
        "3.  Convert to EMAX-II Bank on Floppy Disk Image File(s)",
        "4.  Convert to EMAX-II Bank in HxC Floppy Image File(s)",
        "5.  Convert to EMAX-II Bank on Hard Disk Image File", "6.  Convert to EMAX-II Bank on Hard Disk",
        "7.  Convert to EMAX-II Bank on Floppy Disk(s)"}},
      {1,
       {"1.  Copy to EMAX-II Bank File(s)", "2.  Copy to EMAX-II EMX File(s)",
        "3.  Copy to EMAX-II Floppy Disk Image File(s)", "4.  Copy to EMAX-II HxC Floppy Image File(s)",
        "5.  Copy to EMAX-II Hard Disk Image File", "6.  Copy to EMAX-II Hard Disk",
        "7.  Copy to EMAX-II Floppy Disk(s)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Types("5", kSamplerEmaxII, c.kind, 0, 0), 1);
    EXPECT_EQ(choice.target.imageType, kImageTypeEmaxIIHardDiskImage);
    EXPECT_EQ(choice.screenShown, 1);
    for (const std::string& line : c.lines) EXPECT_TRUE(Shows(line)) << line << console.Dump();
  }
  // Backing out does not keep the hard disk image left from the loop: the image type is set to
  // none.
  EXPECT_EQ(Types("\x1b", kSamplerEmaxII, 1, 0, 0), 0);
  EXPECT_EQ(choice.target.imageType, kImageTypeNone);
}

TEST_F(TargetMenusTest, TheAkaiLineNamesTheFilesABankBecomes) {
  EXPECT_EQ(Types("1", kSamplerAkai, 2, 0, 0), 1);
  EXPECT_EQ(choice.target.imageType, kImageTypeAkaiAnyFile);
  EXPECT_TRUE(Shows("1.  Convert to AKAI S1000 Bank in Program and Sample File(s)")) << console.Dump();
  // Two blanks before the word would be the gap left by an empty part of the line's name.
  EXPECT_FALSE(Shows("  File")) << console.Dump();
}

TEST_F(TargetMenusTest, FamilyWideCopyIsAListWithTheBankFileOfTheTargetPreselected) {
  // Enter alone is typed, so the result is the line the list opened on.
  EXPECT_EQ(Types("\r", kSamplerEmaxI, 1, 1, 2), 1);
  EXPECT_EQ(choice.target.imageType, kImageTypeEmaxIBank);
  EXPECT_EQ(choice.target.affiliated, 0);
  for (const char* line : {"Copy to EMAX Bank File(s)", "Copy to EMAX-I Bank File(s) (and convert EMAX-II)",
                           "Copy to EMAX-II Bank File(s) (and convert EMAX-I)",
                           "Copy to EMAX-I Sounddesigner File(s) (and convert EMAX-II)",
                           "Copy to EMAX-II Hard Disk (and convert EMAX-I)", "Copy to EMAX Floppy Disk(s)"})
    EXPECT_TRUE(Shows(line)) << line << console.Dump();
}

TEST_F(TargetMenusTest, TheCombinedLineComesWithTheMembersOfItsAffiliation) {
  // The list opens on the Emax-I bank file's plain line; the combined one is
  // the line above it.
  EXPECT_EQ(Types(" \r", kSamplerEmaxI, 1, 1, 2, {}, 1), 1);
  // The image type equals that of the plain line, so it cannot tell the two apart. Code using the
  // choice has to look at the affiliated flag and the members as well.
  EXPECT_EQ(choice.target.imageType, kImageTypeEmaxIBank);
  EXPECT_EQ(choice.target.affiliated, 1);
  EXPECT_TRUE(choice.target.affiliationFound);
  EXPECT_EQ(choice.target.otherMembers, std::vector<ImageType>{kImageTypeEmaxIIBank});
  // With the combined line, the type written depends on the sampler type of the bank: Emax-I items
  // go to the Emax-I bank file, and Emax-II items go to the Emax-II one.
  EXPECT_EQ(choice.target.ImageTypeFor(kSamplerEmaxI), kImageTypeEmaxIBank);
  EXPECT_EQ(choice.target.ImageTypeFor(kSamplerEmaxII), kImageTypeEmaxIIBank);

  // A plain line of the same type carries no members.
  EXPECT_EQ(Types("\r", kSamplerEmaxI, 1, 1, 2), 1);
  EXPECT_EQ(choice.target.imageType, kImageTypeEmaxIBank);
  EXPECT_EQ(choice.target.affiliated, 0);
  EXPECT_FALSE(choice.target.affiliationFound);
  EXPECT_TRUE(choice.target.otherMembers.empty());
}

// The menu's choice is the run's target, resolved once: the sampler type the
// items go to (a copy's, when its types hold one only), and for every target
// sampler type the image type written and its family.
TEST_F(TargetMenusTest, TheChoiceIsTheTargetResolvedForTheRun) {
  // A conversion keeps the format chosen; a plain line writes its type for all.
  EXPECT_EQ(Types("1", kSamplerEmaxII, 2, 0, 0), 1);
  EXPECT_EQ(choice.target.imageType, kImageTypeEmaxIIBank);
  EXPECT_EQ(choice.target.samplerType, kSamplerEmaxII);
  // A conversion is asked for another sampler type here and still answers the Emax-II bank,
  // because a plain line has no second member to switch to.
  EXPECT_EQ(choice.target.ImageTypeFor(kSamplerEmaxI), kImageTypeEmaxIIBank);
  // Compares the stored families with a direct lookup over the whole range of sampler types a run
  // can hold.
  for (int t = 0; t < kRunSamplerTypes; ++t)
    EXPECT_EQ(choice.target.FamilyFor(SamplerType{t}), FamilyOf(ctx, SamplerType{t})) << t;
  // The loop would also pass if both sides were null throughout, so one family is required to
  // exist.
  EXPECT_NE(choice.target.FamilyFor(kSamplerEmaxII), nullptr);
  EXPECT_EQ(choice.target.FamilyFor(kSamplerNone), nullptr);

  // A copy to a type of one sampler type goes to that type; the combined
  // line of an affiliation holds two, so its copy keeps each bank's type.
  EXPECT_EQ(Types("\r", kSamplerEmaxI, 1, 1, 2), 1);
  EXPECT_EQ(choice.target.imageType, kImageTypeEmaxIBank);
  EXPECT_EQ(choice.target.samplerType, kSamplerEmaxI);
  EXPECT_EQ(Types(" \r", kSamplerEmaxI, 1, 1, 2, {}, 1), 1);
  EXPECT_EQ(choice.target.affiliated, 1);
  // No single sampler type can stand for a target with two members, so none is stored here. The
  // type to write has to be asked for with ImageTypeFor.
  EXPECT_EQ(choice.target.samplerType, kSamplerNone);
  EXPECT_EQ(choice.target.ImageTypeFor(kSamplerEmaxI), kImageTypeEmaxIBank);
  EXPECT_EQ(choice.target.ImageTypeFor(kSamplerEmaxII), kImageTypeEmaxIIBank);
  // A sampler type outside the affiliation gets no image type, not the chosen one as with a plain
  // line.
  EXPECT_EQ(choice.target.ImageTypeFor(kSamplerSoundFont), kImageTypeNone);
}

TEST_F(TargetMenusTest, NothingLeftAfterTheExclusionsOffersNothing) {
  const std::vector<int> everyType = {kImageTypeEmaxIIBank,          kImageTypeEmaxIIEmx,
                                      kImageTypeEmaxIIFloppyImage,   kImageTypeEmaxIIHxcImage,
                                      kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIHardDisk,
                                      kImageTypeEmaxFloppyDisk};
  // State 1 means only that the user did not back out. With every type excluded the image type is
  // none and no screen appears, so a caller must check the type as well as the state.
  EXPECT_EQ(Types("", kSamplerEmaxII, 1, 0, 0, everyType), 1);
  EXPECT_EQ(choice.target.imageType, kImageTypeNone);
  EXPECT_EQ(choice.screenShown, 0);
}

TEST_F(TargetMenusTest, TheDefaultLineIsTakenWhereNoMenuIsShown) {
  const auto index = static_cast<std::size_t>(GetIndexOfSamplerType(ctx, kSamplerEmaxII));
  struct Case {
    const char* what;
    SamplerType target;
    int useRemembered, remembered, bankDefault, allowScreen, showSingleLine;
    std::vector<int> exclusions;
    ImageType imageType;
    int shown;
  } cases[] = {
      {"one line and no single-line screen",
       kSamplerSoundFont, 0, kImageTypeNone, 1, 1, 0, {}, kImageTypeSoundFontBank, 0},
      {"one line, single-line screen asked",
       kSamplerSoundFont, 0, kImageTypeNone, 1, 1, 1, {}, kImageTypeSoundFontBank, 1},
      {"no screen allowed: the bank type",
       kSamplerEmaxII, 0, kImageTypeNone, 1, 0, 1, {}, kImageTypeEmaxIIBank, 0},
      {"no screen allowed: the remembered type",
       kSamplerEmaxII, 1, kImageTypeEmaxIIEmx, 0, 0, 1, {}, kImageTypeEmaxIIEmx, 0},
      {"the remembered type excluded: the bank type",
       kSamplerEmaxII, 1, kImageTypeEmaxIIEmx, 0, 0, 1, {kImageTypeEmaxIIEmx}, kImageTypeEmaxIIBank, 0},
      {"remembered and bank type both excluded: line 1",
       kSamplerEmaxII, 1, kImageTypeEmaxIIEmx, 0, 0, 1, {kImageTypeEmaxIIBank, kImageTypeEmaxIIEmx},
       kImageTypeEmaxIIFloppyImage, 0},
  };
  for (const Case& c : cases) {
    // Set again for each row, because remember is on in the request and the row before may have
    // overwritten the entry.
    PrefTables().TargetFileType[index] = c.remembered;
    keys.Clear();
    // Just one row shows a menu and reads this key. In the others it stays queued until Clear
    // removes it.
    keys.Type("1"); // answers a menu that is shown
    int state = -1;
    // Both outputs are set to values no row expects, so a result left from the row before cannot
    // pass as a new one.
    choice.target.imageType = kImageTypeLeftUnset;
    choice.screenShown = -1;
    const TargetTypeMenuRequest menu{.targetSamplerType = c.target,
                                     .useRemembered = c.useRemembered,
                                     .remember = 1,
                                     .bankTypeDefault = c.bankDefault,
                                     .allowScreen = c.allowScreen,
                                     .showSingleLine = c.showSingleLine,
                                     .title = "TITLE",
                                     .processKind = 3,
                                     .exclusions = c.exclusions};
    EventObject* after =
        BuildTargetTypeMenu(ctx, nullptr, &depth, menu, choice, &state);
    EXPECT_EQ(after, nullptr) << c.what;
    EXPECT_EQ(depth, 0) << c.what;
    EXPECT_EQ(state, 1) << c.what;
    EXPECT_EQ(choice.target.imageType, c.imageType) << c.what;
    EXPECT_EQ(choice.screenShown, c.shown) << c.what;
    // The index is that of the Emax-II entry, so the SoundFont rows say nothing about it. For the
    // Emax-II rows the default taken without a screen is stored too: where EMX was remembered but
    // excluded, the entry changes to the bank type.
    if (c.target == kSamplerEmaxII) {
      EXPECT_EQ(PrefTables().TargetFileType[index], c.imageType) << c.what << ": remembered";
    }
  }
}

// The members a chosen target carries are what the image maps answer for
// every image type: the other members of its affiliation in the map's order
// (the lists after a run look for their screens), and for every sampler type
// the member written (for its own sampler type the type itself).
TEST_F(TargetMenusTest, TheChoicesMembersAreTheAffiliationsOfEveryImageType) {
  struct Case {
    ImageType imageType;
    std::vector<ImageType> others;
  };
  // The order of the others matters, since the vectors are compared element by element. The three
  // bank types of the Emulator-III group each list the other two, and the remaining rows are
  // pairs.
  const std::vector<Case> affiliated = {
      {kImageTypeEmaxIEmx, {kImageTypeEmaxIIEmx}},
      {kImageTypeEmaxIIEmx, {kImageTypeEmaxIEmx}},
      {kImageTypeEmaxIBank, {kImageTypeEmaxIIBank}},
      {kImageTypeEmaxIIBank, {kImageTypeEmaxIBank}},
      {kImageTypeEmuIIIBank, {kImageTypeEmuIIIXBank, kImageTypeEsiBank}},
      {kImageTypeEmuIIIXBank, {kImageTypeEmuIIIBank, kImageTypeEsiBank}},
      {kImageTypeEsiBank, {kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank}},
      {kImageTypeEmaxIFloppyImage, {kImageTypeEmaxIIFloppyImage}},
      {kImageTypeEmaxIIFloppyImage, {kImageTypeEmaxIFloppyImage}},
      {kImageTypeEmaxIHxcImage, {kImageTypeEmaxIIHxcImage}},
      {kImageTypeEmaxIIHxcImage, {kImageTypeEmaxIHxcImage}},
  };
  // Runs two numbers past either end of the image types, so values that are no image type must
  // also resolve without members and without a failure.
  for (int n = -2; n < kImageTypeCount + 2; ++n) {
    const ImageType type{n};
    SCOPED_TRACE(n);
    // Stays empty for a type not in the table, which stands for no affiliation.
    std::vector<ImageType> expected;
    for (const Case& c : affiliated)
      if (c.imageType == type) expected = c.others;

    // This local choice hides the fixture's member of the same name, and no menu is involved. The
    // final 1 asks for the combined target, though a type without an affiliation must still come
    // back without members.
    const TargetChoice choice = ResolveTargetChoice(ctx, type, kSamplerEmaxI, 1);
    EXPECT_EQ(choice.affiliationFound, !expected.empty());
    EXPECT_EQ(choice.otherMembers, expected);
    // Without a sampler type the answer is the first other member: for the Emulator-III bank that
    // is the Emulator-IIIX bank, and without an affiliation it is none.
    EXPECT_EQ(choice.ImageTypeFor(kSamplerNone), expected.empty() ? kImageTypeNone : expected.front());

    // The lookup by index over the other members answers the same list.
    int count = 0;
    (void)GetAffiliatedImageType(ctx, 1, type, -2, &count);
    // The call with index -2 is made for its count alone. The indexes from 0 to count - 1 must
    // then give the same members in the same order.
    std::vector<ImageType> byIndex;
    for (int i = 0; i < count; ++i) byIndex.push_back(GetAffiliatedImageType(ctx, 1, type, i));
    EXPECT_EQ(byIndex, choice.otherMembers);

    // A target sampler type of the image type's own takes the type itself.
    SamplerType own = kSamplerNone;
    // Skipped for types without an affiliation, where ImageTypeFor has no member to give back.
    if (!expected.empty() && GetImageTypeSamplerType(ctx, type, own).ok()) {
      EXPECT_EQ(choice.ImageTypeFor(own), type) << own.value();
    }
    for (int t = 0; t < kRunSamplerTypes; ++t) {
      const ImageType member = choice.ImageTypeFor(SamplerType{t});
      // Most targets cover few sampler types, so none is a normal answer here and not an error.
      if (member == kImageTypeNone) continue;
      EXPECT_TRUE(member == type || std::find(expected.begin(), expected.end(), member) != expected.end()) << t;
      SamplerType memberOwn = kSamplerNone;
      EXPECT_TRUE(GetImageTypeSamplerType(ctx, member, memberOwn).ok());
      // Checks the way back: a member given for a sampler type must itself belong to that sampler
      // type. Otherwise a bank would be written in a format of another sampler.
      EXPECT_EQ(memberOwn, SamplerType{t});
    }
  }
}

} // namespace
} // namespace qorv
