/*
 * Checks the catalogue's lookups between image types, screens, sampler types and folders against
 * answers written out here. Two text tables, one from type to screens and one from screen to type,
 * are parsed into maps and compared over id ranges that run past both ends, so ids without an
 * entry are checked as well. The other tests mostly walk arrays of cases, and where a lookup
 * writes through an argument, that variable is first set to a value no row expects, so an output
 * left unwritten fails. Each test builds its own CallContext and passes it to the lookups; the two
 * constant tables are all the state at file level.
 */
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/working_folders.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/image_golden.h"

namespace qorv {
namespace {

// Image types, their view-0 screens, and the screens of other views.
constexpr const char* kScreens =
    "| 0, 1 | 69, 66 | |\n"
    "| 2 | 75 | 1: 70; 2: 68 |\n"
    "| 3 | 222 | 1: 217; 2: 237 |\n"
    "| 4 | 223 | 1: 219; 2: 237 |\n"
    "| 5 | 65 | 1: 90; 2: 68 |\n"
    "| 6 | 67 | 1: 73; 2: 68 |\n"
    "| 7, 10 | 87, 79 | |\n"
    "| 11 | 2 | 2: 12 |\n"
    "| 12 | 8 | 1: 4; 2: 12 |\n"
    "| 13, 14, 15, 16 | 9, 10, 5, 11 | |\n"
    "| 17 | 22 | 5: 21 |\n"
    "| 18 | 23 | |\n"
    "| 19 | 18 | 1: 17; 2: 314 |\n"
    "| 20 | 19 | 1: 27; 2: 314 |\n"
    "| 21, 22, 23, 24 | 26, 31, 132, 137 | |\n"
    "| 27 | 167 | 3: 171 |\n"
    "| 28 | 168 | 3: 172 |\n"
    "| 29 | 169 | 2: 175; 3: 171 |\n"
    "| 30 | 170 | |\n"
    "| 31 | 188 | 3: 181; 4: 182 |\n"
    "| 32 | 189 | 2: 192 |\n"
    "| 33, 34, 35, 36 | 190, 207, 208, 209 | |\n"
    "| 37, 38, 39, 40, 41 | 220, 218, 229, 246, 247 | |\n"
    "| 42, 43 | 273, 274 | 2: 68 |\n"
    "| 44 | 280 | 2: 175; 3: 171 |\n"
    "| 45 | 281 | 2: 192 |\n"
    "| 46, 47 | 282, 283 | 2: 68 |\n"
    "| 48 | 284 | 2: 12 |\n"
    "| 49, 50, 51 | 308, 309, 312 | |\n"
    "| 52 | 316 | 2: 314 |\n"
    "| 53, 54 | 317, 318 | |\n"
    "| 55 | 332 | 1: 330; 2: 192 |\n"
    "| 56 | 333 | 1: 331; 2: 192 |\n"
    "| 58 | 340 | |\n";

// Image type for each listed event type.
constexpr const char* kScreenTypes =
    "0 for 69; 1 for 66; 2 for 68, 70, 75, 221, 237; 3 for 20, 217, 222; 4 for 219, 223; 5 for 65, 90; "
    "6 for 67, 73; 7 for 87, 185; 10 for 79, 236; 11 for 2; 12 for 4, 8, 12; 13 for 9; 14 for 10; "
    "15 for 5; 16 for 11; 17 for 21, 22; 18 for 23; 19 for 17, 18, 314, 315; 20 for 19, 27; 21 for 26; "
    "22 for 31; 23 for 132; 24 for 137; 27 for 167; 28 for 168, 172; 29 for 169, 175; 30 for 170; "
    "31 for 181, 182, 188; 32 for 189, 192; 33 for 190; 34 for 207; 35 for 208; 36 for 209; 37 for 220; "
    "38 for 218; 39 for 229; 40 for 246; 41 for 247; 42 for 273; 43 for 274; 44 for 280; 45 for 281; "
    "46 for 282; 47 for 283; 48 for 284; 49 for 308; 50 for 309; 51 for 312, 313; 52 for 316; "
    "53 for 317, 321; 54 for 318, 322; 55 for 330, 332; 56 for 331, 333; 58 for 340";

// A type missing from kScreens must answer -2 for each view, and a view outside 0 to 5 must answer
// like view 0. Type 2 shows the rule: view 1 gives 70, view 2 gives 68, and views -1, 0, 3, 4, 5
// and 6 all give 75.
TEST(ImageTypeScreens, EveryTypeAndView) {
  CallContext ctx;
  std::map<int, std::vector<int>> expected; // type -> screens of views 0..5
  std::istringstream rows(kScreens);
  std::string line;
  while (std::getline(rows, line)) {
    std::vector<std::string> cells;
    // Dropping the leading bar keeps an empty cell from coming first, so cells[0] is the type
    // list, cells[1] the view-0 screens and cells[2] the other views.
    std::istringstream in(line.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) cells.push_back(golden::Trim(cell));
    const std::vector<int> types = golden::Ints(cells[0]);
    // The two lists run in parallel: the row "7, 10 | 87, 79" gives type 7 screen 87 and type 10
    // screen 79. A row needs at least as many screens as types, since first[i] is read without a
    // bounds check.
    const std::vector<int> first = golden::Ints(cells[1]);
    for (std::size_t i = 0; i < types.size(); ++i) {
      std::vector<int>& v = expected[types[i]];
      // All six views start with the view-0 screen and the third cell then overwrites some of
      // them, so this has to come before the loop below. The third cell is applied to each type of
      // its row: types 42 and 43 both get 68 for view 2.
      v.assign(6, first[i]);
      std::istringstream views(cells.size() > 2 ? cells[2] : "");
      std::string view;
      while (std::getline(views, view, ';')) {
        const std::size_t colon = view.find(':');
        // The first atoi stops at the colon and the second starts just after it, so "1: 70" sets
        // v[1] to 70. Leading blanks, as in " 2: 68" after a semicolon, are skipped by atoi. An
        // entry must have a colon and a view from 0 to 5, because the index into v is not checked.
        v[static_cast<std::size_t>(std::atoi(view.c_str()))] = std::atoi(view.c_str() + colon + 1);
      }
    }
  }
  // The range runs past the table's lowest and highest types, 0 and 58, and crosses the unlisted
  // ids 8, 9, 25, 26 and 57, which must all answer -2.
  for (ImageType type{-3}; type <= 1002; type = ImageType{type + 1}) {
    for (int view = -1; view <= 6; ++view) {
      const auto it = expected.find(type);
      int want = -2;
      if (it != expected.end()) want = view >= 0 && view <= 5 ? it->second[static_cast<std::size_t>(view)] : it->second[0];
      EXPECT_EQ(GetImageTypeScreen(ctx, type, view), want) << type << "/" << view;
    }
  }
  // The overview screens of these four types as the catalogue states them.
  EXPECT_EQ(GetImageTypeScreen(ctx, kImageTypeEmaxIIHardDiskImage, 0), 223);
  EXPECT_EQ(GetImageTypeScreen(ctx, kImageTypeEmaxIHardDiskImage, 0), 67);
  EXPECT_EQ(GetImageTypeScreen(ctx, kImageTypeEmuIIIHardDiskImage, 0), 19);
  EXPECT_EQ(GetImageTypeScreen(ctx, kImageTypeEmuIIHardDiskImage, 0), 333);
  // The row with view-0 screen 75 names no screen for view 4, so 75 itself is the answer.
  EXPECT_EQ(GetImageTypeScreen(ctx, kImageTypeEmaxFloppyDisk, 4), 75);
}

// Several screens can lead to one type, and a screen that kScreens shows under several types still
// answers just one. Screen 237 is the view-2 screen of types 3 and 4, yet its image type is 2.
TEST(ImageTypeScreens, ReverseMap) {
  CallContext ctx;
  std::map<int, int> typeOf;
  std::istringstream entries(kScreenTypes);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const std::size_t at = entry.find(" for ");
    // The offset 5 is the length of " for ", so Ints sees just the screen list, while atoi reads
    // the type at the front of the entry. "1 for 66" sets typeOf[66] to 1. A screen listed under
    // two types would keep the later one without any message.
    for (int screen : golden::Ints(entry.substr(at + 5))) typeOf[screen] = std::atoi(entry.c_str());
  }
  for (int screen = -400; screen <= 400; ++screen) {
    const auto it = typeOf.find(screen);
    EXPECT_EQ(GetScreenImageType(ctx, screen), it == typeOf.end() ? kImageTypeNone : ImageType{it->second}) << screen;
  }
  // Every view-0 screen lists its own type.
  for (ImageType type = kImageTypeEmaxIEmx; type <= kImageTypeEsiBank; type = ImageType{type + 1}) {
    // The round trip holds for view 0 only: type 5 has screen 68 in view 2, and 68 leads back to
    // type 2. Ids in this range without a screen answer -2 and are skipped.
    const int screen = GetImageTypeScreen(ctx, type, 0);
    if (screen != -2) {
      EXPECT_EQ(GetScreenImageType(ctx, screen), type) << type;
    }
  }
}

// The sampler type narrows the related screens before the index picks one. Event 70 has 273 and
// 274 with kSamplerNone, count 2; with kSamplerEmaxII index 0 is already 274 and the count is 1.
// Index -1 answers like 0, and a miss gives screen -2 with flag and count 0. The count is no upper
// bound for the index: event 31 answers 331 at index 2 with a count of 1.
TEST(ImageTypeScreens, RelatedScreens) {
  CallContext ctx;
  struct Case {
    int event;
    SamplerType samplerType;
    // In the rows with index 999999, a screen that is found carries flag 1, even where index 0
    // gives another one. Event 273 gives 69 with flag 0 at index 0, but 70 with flag 1 at 999999.
    // Event 3 with kSamplerEmaxI finds nothing there.
    int index;
    int screen, flag, count;
  } cases[] = {
      {2, kSamplerNone, 0, 4, 1, 1},
      {2, kSamplerNone, -1, 4, 1, 1},
      {2, kSamplerNone, 1, -2, 0, 0},
      {3, kSamplerSoundFont, 0, 23, 0, 1},
      {18, kSamplerNone, 1, 229, 0, 2},
      {19, kSamplerEmulatorIII, 0, 26, 0, 1},
      {18, kSamplerEmulatorIIIX, 0, 229, 0, 1},
      {19, kSamplerEsi, 0, 340, 0, 1},
      {18, kSamplerEmaxI, 0, -2, 0, 0},
      {31, kSamplerNone, 2, 331, 0, 1},
      {66, kSamplerNone, 1, 65, 0, 2},
      {70, kSamplerNone, 0, 273, 1, 2},
      {70, kSamplerNone, 1, 274, 0, 2},
      {70, kSamplerEmaxI, 0, 273, 1, 1},
      {70, kSamplerEmaxII, 0, 274, 1, 1},
      {70, kSamplerEmulatorII, 0, -2, 0, 0},
      {273, kSamplerNone, 0, 69, 0, 2},
      {273, kSamplerNone, 999999, 70, 1, 2},
      {274, kSamplerEmaxII, 999999, 70, 1, 2},
      {2, kSamplerEmaxI, 999999, 4, 1, 1},
      {3, kSamplerEmaxI, 999999, -2, 0, 0},
      {316, kSamplerEmulatorIIIX, 0, 321, 1, 1},
      {316, kSamplerAkai, 0, -2, 0, 0},
      {317, kSamplerNone, 0, 316, 1, 2},
      {317, kSamplerNone, 1, -2, 0, 0},
      {333, kSamplerNone, 1, 189, 0, 1},
      {340, kSamplerNone, 0, 19, 0, 2},
      {1, kSamplerNone, 0, -2, 0, 0},
  };
  for (const Case& c : cases) {
    int screen = 0, flag = 9;
    // The event goes last in the call although it comes first in a row. Index and event are both
    // plain ints, so swapping them would still compile.
    const int count = GetRelatedOverviewScreen(ctx, c.index, c.samplerType, &screen, &flag, c.event);
    EXPECT_EQ(screen, c.screen) << c.event << "/" << c.samplerType << "/" << c.index;
    EXPECT_EQ(flag, c.flag) << c.event << "/" << c.samplerType << "/" << c.index;
    EXPECT_EQ(count, c.count) << c.event << "/" << c.samplerType << "/" << c.index;
  }
}

// Pairs such as 3 and 23 lead to each other with flag 0. Events 4 and 17 lead to 2 and 27 with
// flag 1, and 2 does not lead back to 4. Index -1 and index 0 both find the single counterpart,
// while index 1 finds none.
TEST(ImageTypeScreens, CounterpartScreens) {
  CallContext ctx;
  struct Case {
    int event, index;
    int screen, flag, count;
  } cases[] = {
      {3, -1, 23, 0, 1}, {23, 0, 3, 0, 1},  {6, -1, 9, 0, 1},   {9, -1, 6, 0, 1},  {7, -1, 10, 0, 1},
      {10, -1, 7, 0, 1}, {11, -1, 12, 0, 1}, {12, -1, 11, 0, 1}, {21, -1, 22, 0, 1}, {22, -1, 21, 0, 1},
      {4, -1, 2, 1, 1},  {17, -1, 27, 1, 1}, {2, -1, -2, 0, 0},  {8, -1, -2, 0, 0},  {3, 1, -2, 0, 0},
  };
  for (const Case& c : cases) {
    int screen = 0, flag = 9;
    const int count = GetCounterpartEventType(ctx, c.index, kSamplerAkai, &screen, &flag, c.event);
    // The message names the event alone, so a failure of event 3 may come from its row with index
    // -1 or from the one with index 1; the expected value tells them apart.
    EXPECT_EQ(screen, c.screen) << c.event;
    EXPECT_EQ(flag, c.flag) << c.event;
    EXPECT_EQ(count, c.count) << c.event;
  }
}

// A type belongs to a family of related types, and others counts the members besides the type
// itself, whether or not the key finds one. kImageTypeEmaxIFloppyImage with kSamplerEmulatorIII
// answers none with found 0 but still others 1. In mode 0, kSamplerNone takes the first member of
// the family.
TEST(ImageTypeMaps, AffiliatedTypes) {
  CallContext ctx;
  struct Case {
    int mode;
    ImageType type;
    // In mode 1 this is a position in the family, which includes the type itself. For
    // kImageTypeEmuIIIXBank, 0, 1 and 2 give the Emulator III, ESI and IIIX banks, 3 gives none,
    // and -2 answers like 0. A type without relatives finds nothing even at 0.
    int key;
    ImageType answer;
    int others, found;
  } cases[] = {
      // Mode 0: the key is a sampler type.
      {0, kImageTypeEmaxIIHxcImage, kSamplerEmaxI, kImageTypeEmaxIHxcImage, 1, 1},
      {0, kImageTypeEmaxIIHxcImage, kSamplerEmaxII, kImageTypeEmaxIIHxcImage, 1, 1},
      {0, kImageTypeEmaxIIHxcImage, kSamplerNone, kImageTypeEmaxIHxcImage, 1, 1},
      {0, kImageTypeEsiBank, kSamplerNone, kImageTypeEmuIIIBank, 2, 1},
      {0, kImageTypeEmaxIEmx, kSamplerEmaxII, kImageTypeEmaxIIEmx, 1, 1},
      {0, kImageTypeEmaxIIBank, kSamplerEmaxI, kImageTypeEmaxIBank, 1, 1},
      {0, kImageTypeEmuIIIXBank, kSamplerEsi, kImageTypeEsiBank, 2, 1},
      {0, kImageTypeEmaxIFloppyImage, kSamplerEmulatorIII, kImageTypeNone, 1, 0},
      {0, kImageTypeEmaxFloppyDisk, kSamplerEmaxI, kImageTypeNone, 0, 0},
      // Mode 1: the key is an index.
      {1, kImageTypeEmuIIIXBank, 0, kImageTypeEmuIIIBank, 2, 1},
      {1, kImageTypeEmuIIIXBank, 1, kImageTypeEsiBank, 2, 1},
      {1, kImageTypeEmuIIIXBank, 2, kImageTypeEmuIIIXBank, 2, 1},
      {1, kImageTypeEmuIIIXBank, 3, kImageTypeNone, 2, 0},
      {1, kImageTypeEmuIIIXBank, -2, kImageTypeEmuIIIBank, 2, 1},
      {1, kImageTypeEmaxIIEmx, 0, kImageTypeEmaxIEmx, 1, 1},
      {1, kImageTypeEmaxIIEmx, 1, kImageTypeEmaxIIEmx, 1, 1},
      {1, kImageTypeSoundFontBank, 0, kImageTypeNone, 0, 0},
      // Any other mode finds nothing.
      {2, kImageTypeEmaxIIEmx, 0, kImageTypeNone, 1, 0},
  };
  for (const Case& c : cases) {
    // Zero is a valid answer for both outputs, so they start at -9; starting at 0 would hide an
    // output that was never written.
    int others = -9, found = -9;
    EXPECT_EQ(GetAffiliatedImageType(ctx, c.mode, c.type, c.key, &others, &found), c.answer)
        << c.mode << "/" << c.type << "/" << c.key;
    EXPECT_EQ(others, c.others) << c.type;
    EXPECT_EQ(found, c.found) << c.mode << "/" << c.type << "/" << c.key;
  }
}

// The last two arguments matter where a disk has more than one kind of image. For the pairs in the
// array, the way there is asked with 0, 0 and the way back with 1, 1, and each type has just one
// partner.
TEST(ImageTypeMaps, Counterparts) {
  CallContext ctx;
  const std::pair<ImageType, ImageType> pairs[] = {{kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage},
                                       {kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage},
                                       {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk},
                                       {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage},
                                       {kImageTypePartitionedHardDiskImage, kImageTypePartitionedHardDisk},
                                       {kImageTypeEmuIIHardDisk, kImageTypeEmuIIHardDiskImage}};
  for (const auto& p : pairs) {
    EXPECT_EQ(GetCounterpartImageType(ctx, p.first, 0, 0), p.second);
    EXPECT_EQ(GetCounterpartImageType(ctx, p.second, 1, 1), p.first);
  }
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmaxFloppyDisk, 0, 0), kImageTypeEmaxIFloppyImage);
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmaxFloppyDisk, 1, 0), kImageTypeEmaxIIFloppyImage);
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmaxFloppyDisk, 0, 1), kImageTypeEmaxIHxcImage);
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmaxFloppyDisk, 1, 1), kImageTypeEmaxIIHxcImage);
  for (ImageType t : {kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIHxcImage,
                      kImageTypeEmaxIIHxcImage})
    EXPECT_EQ(GetCounterpartImageType(ctx, t, 0, 0), kImageTypeEmaxFloppyDisk);
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmuIIIOsFloppyDisk, 0, 0), kImageTypeEmuIIIOsFloppyImage);
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmuIIIOsFloppyDisk, 0, 1), kImageTypeEmuIIIOsHxcImage);
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmuIIIOsHxcImage, 0, 0), kImageTypeEmuIIIOsFloppyDisk);
  // A type without a counterpart answers kNoCounterpartImageType, where the affiliated-type lookup
  // above answers kImageTypeNone.
  EXPECT_EQ(GetCounterpartImageType(ctx, kImageTypeEmuIIBank, 0, 0), kNoCounterpartImageType);
}

TEST(ImageTypeMaps, PreferenceScreenOrder) {
  CallContext ctx;
  ImageTypeSlots order{}, groups{}, kinds{};
  // ASSERT ends the test here on failure, since the checks below would otherwise read slots that
  // were never filled.
  ASSERT_TRUE(GetImageTypeOrder(ctx, &order, &groups, &kinds).ok());
  const std::vector<int> expected = {
      kImageTypeEmaxIBank, kImageTypeEmaxIEmx, kImageTypeEmaxISounddesigner, kImageTypeEmaxFloppyDisk,
      kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage,
      kImageTypeEmaxIIBank, kImageTypeEmaxIIEmx, kImageTypeEmaxIIFloppyImage, kImageTypeEmaxIIHxcImage,
      kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxOs,
      kImageTypeEmuIBank, kImageTypeEmuIHalfBank, kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage, kImageTypeEmuIOs,
      kImageTypeEmuIIBank, kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage, kImageTypeEmuIIHardDisk,
      kImageTypeEmuIIHardDiskImage, kImageTypeEmuIIDremConfig, kImageTypeEmuIIOs,
      kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank, kImageTypeEsiBank, kImageTypeEmuIIIHardDisk,
      kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIOs, kImageTypeEmuIIIOsFloppyDisk, kImageTypeEmuIIIOsFloppyImage,
      kImageTypeEmuIIIOsHxcImage,
      kImageTypeSp12SoundBank, kImageTypeSp12Sequences, kImageTypeSoundFontBank,
      kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiDrums, kImageTypeAkaiFloppyDisk,
      kImageTypeAkaiFloppyImage, kImageTypeAkaiHxcImage, kImageTypeAkaiAnyFile, kImageTypeAkaiOs,
      kImageTypeWav, kImageTypePartitionedHardDiskImage, kImageTypePartitionedHardDisk, kImageTypeConstruction,
      kImageTypeReportText, kImageTypeReportCsv, kImageTypeReportAny,
      kImageTypeNone, kImageTypeNone, kImageTypeNone, kImageTypeNone, kImageTypeNone};
  // The comparison covers length as well as order, so the expected list has to account for every
  // slot, including the five kImageTypeNone entries that fill the end.
  EXPECT_EQ(std::vector<int>(order.begin(), order.end()), expected);
  std::map<int, std::pair<int, int>> at; // type -> (group, kind)
  // The three arrays are parallel, one slot per type. The kImageTypeNone slots share one key, so
  // the pair kept for it is that of the last slot.
  for (std::size_t i = 0; i < order.size(); ++i) at[order[i]] = {groups[i], kinds[i]};
  // The operator[] of a map gives (0, 0) for an absent key, which is also the pair expected here;
  // the list comparison above is what shows that this type is present.
  EXPECT_EQ(at[kImageTypeEmaxIBank], std::make_pair(0, 0));
  EXPECT_EQ(at[kImageTypeEmuIHxcImage], std::make_pair(0, 19));
  EXPECT_EQ(at[kImageTypeEmaxFloppyDisk], std::make_pair(1, 3));
  EXPECT_EQ(at[kImageTypeEmuIIHardDisk], std::make_pair(1, 4));
  EXPECT_EQ(at[kImageTypeEmuIIIOs], std::make_pair(2, 5));
  EXPECT_EQ(at[kImageTypeReportText], std::make_pair(3, 13));
  EXPECT_EQ(at[kImageTypeConstruction], std::make_pair(4, 999));
  EXPECT_EQ(at[kImageTypeAkaiAnyFile], std::make_pair(5, 999));
  EXPECT_EQ(at[kImageTypeReportAny], std::make_pair(5, 13));
  EXPECT_EQ(at[kImageTypePartitionedHardDiskImage], std::make_pair(6, 2));
  EXPECT_EQ(at[kImageTypePartitionedHardDisk], std::make_pair(7, 4));
  EXPECT_EQ(at[kImageTypeNone], std::make_pair(-1, -1));
  // Groups are only given together with the kinds.
  ImageTypeSlots untouched{};
  // Slot 0 belongs to kImageTypeEmaxIBank, whose group is 0, so a 7 still standing there shows
  // that the call left the groups alone. Passing null for the kinds is allowed and the result is
  // still ok.
  untouched.fill(7);
  ASSERT_TRUE(GetImageTypeOrder(ctx, &order, &untouched, nullptr).ok());
  EXPECT_EQ(untouched[0], 7);
}

// Index -1 asks how many types stand behind a list kind, and indexes from 0 pick one of them.
// kImageTypeAkaiAnyFile has 3, so index 2 gives the drums and index 3 gives kImageTypeNone. An
// ordinary type is a list of one, itself.
TEST(ImageTypeMaps, ListKindsAndOsTypes) {
  CallContext ctx;
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeAkaiAnyFile, -1), 3);
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeAkaiAnyFile, 2), kImageTypeAkaiDrums);
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeAkaiAnyFile, 3), kImageTypeNone);
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeReportAny, -1), 2);
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeReportAny, 1), kImageTypeReportCsv);
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeEmuIIBank, -1), 1);
  EXPECT_EQ(GetListKindImageType(ctx, kImageTypeEmuIIBank, 0), kImageTypeEmuIIBank);

  const std::pair<SamplerType, ImageType> os[] = {{kSamplerEmaxI, kImageTypeEmaxOs},
                                    {kSamplerEmaxII, kImageTypeEmaxOs},
                                    {kSamplerEmulatorII, kImageTypeEmuIIOs},
                                    {kSamplerEmulatorIII, kImageTypeEmuIIIOs},
                                    {kSamplerEmulatorIIIX, kImageTypeEmuIIIOs},
                                    {kSamplerEmulatorI, kImageTypeEmuIOs},
                                    {kSamplerAkai, kImageTypeAkaiOs},
                                    {kSamplerSoundFont, kImageTypeNone},
                                    {kSamplerSp12, kImageTypeNone},
                                    {kSamplerEsi, kImageTypeNone},
                                    {kSamplerWav, kImageTypeNone}};
  for (const auto& p : os) {
    int found = -9;
    EXPECT_EQ(GetSamplerOsImageType(ctx, p.first, &found), p.second) << p.first;
    EXPECT_EQ(found, p.second == kImageTypeNone ? 0 : 1);
  }
  EXPECT_EQ(IsImageType49Or50(ctx, kImageTypePartitionedHardDiskImage, 0), 1);
  EXPECT_EQ(IsImageType49Or50(ctx, kImageTypePartitionedHardDisk, 5), 1);
  EXPECT_EQ(IsImageType49Or50(ctx, kImageTypeEmaxIIHardDiskImage, 0), 0);
}

// For Emulator I, flag 0 maps 0, 1, 3 and 4 to 0, 1, 1 and 2, and flag 1 maps 0, 1 and 2 to 0, 1
// and 4. Going there and back therefore keeps 4 but turns 3 into 1. The rows for other samplers
// return the sub type unchanged.
TEST(ImageTypeMaps, ImageSubTypes) {
  CallContext ctx;
  struct Case {
    int flag;
    SamplerType samplerType;
    int sub, mapped;
  } cases[] = {
      {0, kSamplerEmulatorI, 0, 0},        {0, kSamplerEmulatorI, 1, 1},  {0, kSamplerEmulatorI, 3, 1},
      {0, kSamplerEmulatorI, 4, 2},        {0, kSamplerEmulatorI, 5, -1}, {1, kSamplerEmulatorI, 0, 0},
      {1, kSamplerEmulatorI, 1, 1},        {1, kSamplerEmulatorI, 2, 4},  {1, kSamplerEmulatorI, 3, -1},
      {0, kSamplerEmulatorIII, 31, 31},    {1, kSamplerEmaxII, 7, 7},     {0, kSamplerEmulatorII, -1, -1},
  };
  for (const Case& c : cases) {
    int mapped = 99;
    const ResultRecord r = MapImageSubType(ctx, c.flag, c.samplerType, c.sub, mapped);
    EXPECT_EQ(mapped, c.mapped) << c.flag << "/" << c.samplerType << "/" << c.sub;
    // The error code follows the mapped value: -1 brings 1499 even in the Emulator II row, where
    // -1 was passed in and came back unchanged.
    EXPECT_EQ(r.code, c.mapped == -1 ? 1499 : 0);
  }
  int mapped = 0;
  const ResultRecord r = MapImageSubType(ctx, 0, kSamplerEmulatorI, 9, mapped);
  EXPECT_EQ(r.severity, 'F');
  // The text contains the number of the sampler type, so renumbering kSamplerEmulatorI would break
  // this check as well as changing the message.
  EXPECT_EQ(r.text, "Image sub type 9 for sampler type 6 is not supported. QORV can not continue.");
}

// The first number after the context selects what decides. With 1 it is the sampler and image
// type, and event 70 does not help an Emulator II; with 0 it is the event, and an Emax floppy disk
// does not help event 69. The second number must be 1 for the Emulator III system floppy and for
// event 316 to get the buffer.
TEST(ImageTypeMaps, ExtraBufferSizes) {
  CallContext ctx;
  EXPECT_EQ(GetExtraBufferSize(ctx, 1, 0, kSamplerEmaxI, kImageTypeEmaxFloppyDisk, 0), 32768);
  EXPECT_EQ(GetExtraBufferSize(ctx, 1, 0, kSamplerEmaxII, kImageTypeEmaxFloppyDisk, 0), 32768);
  EXPECT_EQ(GetExtraBufferSize(ctx, 1, 0, kSamplerEmulatorIII, kImageTypeEmuIIIOsFloppyDisk, 0), 0);
  EXPECT_EQ(GetExtraBufferSize(ctx, 1, 1, kSamplerEmulatorIIIX, kImageTypeEmuIIIOsFloppyDisk, 0), 32768);
  EXPECT_EQ(GetExtraBufferSize(ctx, 1, 1, kSamplerEmulatorII, kImageTypeEmaxFloppyDisk, 70), 0);
  for (int event : {70, 75, 221})
    EXPECT_EQ(GetExtraBufferSize(ctx, 0, 0, kSamplerNone, kImageTypeNone, event), 32768) << event;
  EXPECT_EQ(GetExtraBufferSize(ctx, 0, 1, kSamplerNone, kImageTypeNone, 316), 32768);
  EXPECT_EQ(GetExtraBufferSize(ctx, 0, 0, kSamplerNone, kImageTypeNone, 316), 0);
  EXPECT_EQ(GetExtraBufferSize(ctx, 0, 1, kSamplerEmaxI, kImageTypeEmaxFloppyDisk, 69), 0);
}

// The folder part of the path is compared without regard to case, and a bare name counts as being
// elsewhere once a folder is given. The folder has to come without a trailing backslash:
// "C:\\Images\\" already counts as another folder than that of "C:\\Images\\a.em1".
TEST(ImageTypeMaps, OtherFolder) {
  CallContext ctx;
  EXPECT_EQ(IsOtherFolder(ctx, "name.em1", ""), 0);
  EXPECT_EQ(IsOtherFolder(ctx, "C:\\Images\\a.em1", "c:\\images"), 0);
  EXPECT_EQ(IsOtherFolder(ctx, "C:\\Images\\a.em1", "C:\\Images\\"), 1);
  EXPECT_EQ(IsOtherFolder(ctx, "C:\\Images\\a.em1", "C:\\Wav"), 1);
  EXPECT_EQ(IsOtherFolder(ctx, "name.em1", "C:\\Wav"), 1);
}

} // namespace
} // namespace qorv
