#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "prefs/default_folders.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "prefs/working_folders.h"
#include "app/process_state.h"
#include "platform/paths.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The program runs in P:\QORV\ (the current folder), P: a fresh temporary drive.
class DefaultFoldersTest : public ::testing::Test {
protected:
  // The reset comes first because the preferences are shared by the whole process: an entry left
  // by one test, such as extra folder 0 set to Q:\Prog\, would change the paths another test
  // expects.
  void SetUp() override {
    ResetProcessStateForTest();
    drive_ = std::make_unique<plat::testing::TempDrive>('P');
    ASSERT_TRUE(drive_->MakeHostFolder("QORV"));
    ASSERT_TRUE(plat::SetCurrentDirectoryA("P:\\QORV"));
  }
  // State is reset while the drive still exists; the drive goes last.
  void TearDown() override {
    ResetProcessStateForTest();
    drive_.reset();
  }
  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
};

TEST_F(DefaultFoldersTest, DefaultFolderByImageType) {
  // An empty folder text means that the type answers with the base itself. Numbers that name no
  // type are covered too: 999 and -5 fall back to Images, while 1005 counts as temporary.
  struct Case {
    ImageType type;
    const char* folder; // below the base
  } cases[] = {
      {kImageTypeNone, "Logs\\"},   {kImageTypeReportText, "Logs\\"},    {kImageTypeReportAny, "Logs\\"},      {kImageTypeLog, "Logs\\"},
      {kImageTypeWavAlias, "Wav\\"},    {kImageTypeWav, "Wav\\"},      {kImageTypeEmaxFloppyDisk, ""},             {kImageTypeEmuIIIOsFloppyDisk, ""},
      {kImageTypeAkaiFloppyDisk, ""},         {kImageTypeMirageHardDisk, ""},          {kImageTypeSoftware, ""},          {kImageTypeEmuIIIHardDisk, "Images\\"},
      {kImageTypePartitionedHardDisk, "Images\\"}, {kImageTypeEmuIIHardDisk, "Images\\"},  {kImageTypeEmaxIEmx, "Images\\"},     {ImageType{999}, "Images\\"},
      {ImageType{-5}, "Images\\"}, {kImageTypeEmaxOs, "Os\\"},      {kImageTypeEmuIIIOsHxcImage, "Os\\"},        {kImageTypeAkaiFloppyImage, "Akais1000\\"},
      {kImageTypeAkaiAnyFile, "Akais1000\\"}, {kImageTypeAkaiHxcImage, "Akais1000\\"}, {kImageTypeTemporary, "Temp\\"}, {ImageType{1005}, "Temp\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDefaultFolder(ctx, c.type, "X:\\Base\\"), std::string("X:\\Base\\") + c.folder)
        << c.type;
    // Without a base: the program folder entry, here the program folder itself.
    EXPECT_EQ(GetDefaultFolder(ctx, c.type, nullptr), std::string("P:\\QORV\\") + c.folder)
        << c.type;
  }
  FolderPrefs().extraFolders[0] = "Q:\\Prog\\";
  EXPECT_EQ(GetDefaultFolder(ctx, kImageTypeWav, nullptr), "Q:\\Prog\\Wav\\");
}

TEST_F(DefaultFoldersTest, ProgramFolderPath) {
  EXPECT_EQ(MakeProgramFolderPath(ctx, "Wav\\"), "P:\\QORV\\Wav\\");
  EXPECT_EQ(MakeProgramFolderPath(ctx, ""), "P:\\QORV\\");
}

TEST_F(DefaultFoldersTest, FolderRebase) {
  // Must stay a number that no image type uses, or the last check of this test loses its point.
  constexpr ImageType kUnassignedImageType = ImageType{8};
  ASSERT_TRUE(drive_->MakeHostFolder("NEW/Wav"));
  std::string out = "stale";
  FolderPrefs().typeFolders[7] = "D:\\OLD\\Wav\\";
  EXPECT_EQ(CheckFolderRebase(ctx, kImageTypeWav, "d:\\old\\", "P:\\NEW\\", &out), 1);
  EXPECT_TRUE(out.empty());
  // The folder below the new program folder must exist.
  FolderPrefs().typeFolders[1] = "D:\\OLD\\Images\\";
  // This type reads folder entry 1. Its new place would be P:\NEW\Images\, which was not made. A
  // null output text is accepted.
  EXPECT_EQ(CheckFolderRebase(ctx, kImageTypeEmaxIBank, "D:\\OLD\\", "P:\\NEW\\", nullptr), 0);
  // A folder elsewhere cannot follow.
  FolderPrefs().typeFolders[7] = "E:\\Wav\\";
  EXPECT_EQ(CheckFolderRebase(ctx, kImageTypeWav, "D:\\OLD\\", "P:\\NEW\\", nullptr), 0);
  // A relative folder follows whole.
  FolderPrefs().typeFolders[7] = "Wav\\";
  EXPECT_EQ(CheckFolderRebase(ctx, kImageTypeWav, "D:\\OLD\\", "P:\\NEW\\", nullptr), 1);
  FolderPrefs().extraFolders[2] = "Wav\\";
  // The log type takes its folder from extra folder 2, not from the type folders.
  EXPECT_EQ(CheckFolderRebase(ctx, kImageTypeLog, "D:\\OLD\\", "P:\\NEW\\", nullptr), 1);
  // Disks and unknown types never do.
  FolderPrefs().typeFolders[2] = "Wav\\";
  EXPECT_EQ(CheckFolderRebase(ctx, kImageTypeEmaxFloppyDisk, "D:\\OLD\\", "P:\\NEW\\", nullptr), 0);
  EXPECT_EQ(CheckFolderRebase(ctx, kUnassignedImageType, "D:\\OLD\\", "P:\\NEW\\", nullptr), 0);
}

// Builds on InitFileNameSpec, so whatever is not set here keeps its start value. UseFolderText
// must be 1 for FolderText to be given as the folder; tests change single fields afterwards.
FileNameSpec MakeRequest(CallContext& ctx, const std::string& folder, const std::string& base) {
  FileNameSpec request;
  InitFileNameSpec(ctx, &request);
  request.UseFolderText = 1;
  request.FolderText = folder;
  request.BaseName = base;
  request.ExtensionImageType = kImageTypeWav; // WAV
  return request;
}

TEST_F(DefaultFoldersTest, InitFileNameSpec) {
  FileNameSpec request;
  // Filled beforehand, so that the checks below show a reset and not just the values of a new
  // record.
  request.Mode = 1;
  request.BaseName = "x";
  request.Result.folder = "y";
  InitFileNameSpec(ctx, &request);
  EXPECT_EQ(request.Mode, 0);
  EXPECT_EQ(request.ExtensionVariant, -1);
  EXPECT_TRUE(request.BaseName.empty());
  EXPECT_EQ(request.Fits, 0);
  EXPECT_TRUE(request.Result.folder.empty());
  EXPECT_EQ(request.Result.location.slot, -1);
}

TEST_F(DefaultFoldersTest, ComposeLeavesRoomWithinThePathLimit) {
  const std::string folder = "D:\\" + std::string(246, 'f') + "\\"; // 250 characters
  FileNameSpec request = MakeRequest(ctx, folder, "PIANOSOUND");
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  // Fits stays 1 although the name was cut from ten characters to six: it tells that some name
  // found room, not that the whole name did.
  EXPECT_EQ(request.Fits, 1);
  EXPECT_EQ(request.Result.baseName, "PIANOS"); // 260 - 250 - 4
  EXPECT_EQ(request.Result.extension, "WAV");
  EXPECT_EQ(request.Result.location.name, "PIANOS.WAV");
  EXPECT_EQ(request.Result.location.fullPath, folder + "PIANOS.WAV");
  EXPECT_EQ(request.Result.location.fullPath.size(), 260u);
  EXPECT_EQ(request.Result.location.imageType, kImageTypeWav);
  EXPECT_EQ(request.Result.relativeFolder, 0);

  // Room kept for numbering and for the extra text: 6 - 4 - 1 leaves 1.
  request = MakeRequest(ctx, folder, "PIANOSOUND");
  // Reserving numbers costs four characters, which come back as numberLength. The number itself is
  // not written and numberPending stays 0.
  request.NumberingReserve = 1;
  request.ExtraText = "L";
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Fits, 1);
  EXPECT_EQ(request.Result.baseName, "P");
  EXPECT_EQ(request.Result.numberPending, 0);
  EXPECT_EQ(request.Result.numberLength, 4);
  // The request is used again, so the four characters for numbering are still held back.
  request.ExtraText = "_L"; // 6 - 4 - 2 leaves nothing
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Fits, 0);
  request = MakeRequest(ctx, folder, "PIANOSOUND");
  request.ExtraText = "_L";
  // Joined text becomes part of the base name before the cut, so no room is held for it:
  // PIANOSOUND_L is cut to PIANOS and the _L is lost. With the short folder below, PIANO_L
  // survives whole.
  request.JoinExtraText = 1;
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Result.baseName, "PIANOS");
  request = MakeRequest(ctx, "D:\\S\\", "PIANO");
  request.ExtraText = "_L";
  request.JoinExtraText = 1;
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Result.location.name, "PIANO_L.WAV");

  // Prefix mode keeps the suffix for later and room for it.
  request = MakeRequest(ctx, folder, "PIANOSOUND");
  request.Mode = 1;
  // Of the six characters, three are held for _01, which leaves PIA. The suffix is handed back in
  // Result and is missing from the name, so whoever numbers the file has to append it.
  request.SuffixText = "_01";
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Result.baseName, "PIA");
  EXPECT_EQ(request.Result.suffix, "_01");
  EXPECT_EQ(request.Result.numberPending, 1);
  EXPECT_EQ(request.Result.numberLength, 3);
  EXPECT_EQ(request.Result.location.name, "PIA.WAV");
}

TEST_F(DefaultFoldersTest, ComposeWithoutRoomOrExtension) {
  const std::string folder = "D:\\" + std::string(252, 'f') + "\\"; // 256 characters
  FileNameSpec request = MakeRequest(ctx, folder, "PIANO");
  // The folder leaves 260 - 256 = 4 characters, all taken by .WAV. The call still succeeds, with
  // folder and extension filled in, so a caller has to look at Fits before using the path, which
  // is empty.
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Fits, 0);
  EXPECT_EQ(request.Result.folder, folder);
  EXPECT_EQ(request.Result.extension, "WAV");
  EXPECT_TRUE(request.Result.baseName.empty());
  EXPECT_TRUE(request.Result.location.fullPath.empty());

  // No extension: none written, eight characters kept for one.
  const std::string folder240 = "D:\\" + std::string(236, 'f') + "\\";
  // Room for the name is 260 - 240 - 8 = 12, so thirty letters are cut to twelve.
  request = MakeRequest(ctx, folder240, std::string(30, 'N'));
  request.ExtensionImageType = kNoExtensionImageType;
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Result.baseName, std::string(12, 'N'));
  EXPECT_EQ(request.Result.location.name, std::string(12, 'N'));
  EXPECT_EQ(request.Result.location.imageType, 0);
}

TEST_F(DefaultFoldersTest, ComposeFolderChoice) {
  FolderPrefs().typeFolders[7] = "Wav\\";
  // A dash and an empty text both hand the choice to FolderImageType, whose entry 7 is relative
  // and therefore lands below the program folder. The question mark, not allowed in a file name,
  // becomes an underscore.
  for (const char* text : {"-", ""}) {
    FileNameSpec request = MakeRequest(ctx, text, "a?b");
    request.FolderImageType = kImageTypeWav;
    ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
    EXPECT_EQ(request.Result.location.fullPath, "P:\\QORV\\Wav\\a_b.WAV") << text;
  }
  // A relative folder text is completed with the program folder, and relativeFolder is still 0
  // afterwards. Out was never made, so composing a name does not need the folder to exist.
  FileNameSpec request = MakeRequest(ctx, "Out\\", "A");
  ASSERT_TRUE(ComposeFileNameSpec(ctx, &request).ok());
  EXPECT_EQ(request.Result.folder, "P:\\QORV\\Out\\");
  EXPECT_EQ(request.Result.relativeFolder, 0);

  // A type without extension fails the lookup.
  request = MakeRequest(ctx, "D:\\", "A");
  request.ExtensionImageType = kImageTypeEmaxIIHardDisk;
  const ResultRecord r = ComposeFileNameSpec(ctx, &request);
  EXPECT_NE(r.code, 0);
}

TEST_F(DefaultFoldersTest, SamplerFormats) {
  SamplerFormat f;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 0, kSamplerEsi, kImageTypeEmuIIIHardDiskImage, &f).ok()); // ESI on an Emulator III HD image
  EXPECT_EQ(f.samplerType, kSamplerEsi);
  EXPECT_EQ(f.imageType, kImageTypeEmuIIIHardDiskImage);
  EXPECT_EQ(f.objectKind, 2);
  EXPECT_EQ(f.memoryOption, 103);
  EXPECT_EQ(f.chorusToDetunedVoices, 1);
  EXPECT_EQ(f.stereoSampleHandling, 1);
  // The two OS fields are compared with the live preferences instead of fixed numbers, so a change
  // of the defaults does not break them.
  EXPECT_EQ(f.reuseSourceOs, Prefs().OsReuseSource);
  EXPECT_EQ(f.osMode, Prefs().OsOnTargetDisks);
  EXPECT_GT(f.minSampleRate, 0);
  // Equal limits leave this format a single sample rate.
  EXPECT_EQ(f.minSampleRate, f.maxSampleRate);

  PrefTables().SamplerMemoryOption[3] = 2;
  Prefs().OsFromFolder = 1;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 1, kSamplerEmulatorIII, kImageTypeEmuIIIHardDiskImage, &f).ok());
  EXPECT_EQ(f.memoryOption, 31);
  EXPECT_EQ(f.osMode, 1);

  // Emulator I on its half-bank type takes the generation mode as object kind.
  Prefs().EmuIHalfGenerationMode = 2;
  Prefs().LayerSelectionB = 3;
  // A marker that differs from both layer preferences, so the check shows that LayerSelectionB was
  // copied. The SP-12 case below copies LayerSelectionA instead.
  f.layerSelection = 9;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 0, kSamplerEmulatorI, kImageTypeEmuIHalfBank, &f).ok());
  EXPECT_EQ(f.objectKind, 2);
  EXPECT_EQ(f.layerSelection, 3);
  Prefs().LayerSelectionA = 2;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 0, kSamplerSp12, kImageTypeSp12SoundBank, &f).ok());
  EXPECT_EQ(f.layerSelection, 2);
  // The same record is filled again and again, and a field that a family does not write keeps what
  // was there. A caller who needs layerSelection for such a family must set it beforehand.
  f.layerSelection = 9;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 0, kSamplerEmaxII, kImageTypeEmaxIBank, &f).ok());
  EXPECT_EQ(f.layerSelection, 9); // not written for other families
  EXPECT_EQ(f.memoryOption, 8);
}

TEST_F(DefaultFoldersTest, UnsupportedSamplerFormat) {
  constexpr ImageType kUnassignedImageType = ImageType{8};
  SamplerFormat f;
  f.imageType = ImageType{77}; // no such image type: the refusals leave it
  // A refusal comes back as a fatal record instead of ending the program. Its text carries the
  // type as a decimal number, (11) for the made-up one.
  for (SamplerType type : {kSamplerWav, kSamplerAkai, kSamplerMirage, SamplerType{11}, kSamplerConstruction}) { // 11: no such type
    const ResultRecord r = BuildSamplerFormat(ctx, 0, type, kImageTypeEmaxIBank, &f);
    EXPECT_EQ(r.code, 1461);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Requested sampler format (" + std::to_string(type) +
                          ") is not supported. QORV can not continue.");
    EXPECT_EQ(f.imageType, 77);
  }
  // A failing image-type lookup leaves the record too.
  EXPECT_NE(BuildSamplerFormat(ctx, 0, kSamplerEmaxII, kUnassignedImageType, &f).code, 0);
  EXPECT_EQ(f.imageType, 77);
}

TEST_F(DefaultFoldersTest, TargetImageSpec) {
  TargetImageSpec request;
  // Fourteen fields hold 5, a number that does not occur in the expected list, so a field that the
  // reset forgets shows up at once.
  request.format = SamplerFormat{kSamplerSoundFont, ImageType{5}, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  request.location.slot = 3;
  request.os.number = 4;
  request.physicalConfig = 7;
  InitTargetImageSpec(ctx, kSamplerEmulatorIIIX, &request);
  const SamplerFormat& f = request.format;
  const std::array<std::int32_t, 15> words{f.samplerType,   f.imageType,      f.objectKind,
                                           f.category,      f.minSampleRate,  f.maxSampleRate,
                                           f.memoryOption,  f.chorusToDetunedVoices, f.layerSelection,
                                           f.stereoLayerMode, f.stereoSampleHandling, f.cleared,
                                           f.osStored,      f.osMode,         f.reuseSourceOs};
  // The 4 is the sampler type passed in; the rest are start values. They are not all zero: image
  // type, object kind and both sample rates begin at -1, and three switches at 1.
  const std::array<std::int32_t, 15> expected{4, -1, -1, 0, -1, -1, 0, 0, 0, 0, 1, 0, 0, 1, 1};
  EXPECT_EQ(words, expected);
  EXPECT_EQ(request.os.number, -1);
  EXPECT_EQ(request.location.slot, -1);
  EXPECT_EQ(request.physicalConfig, -2);
  EXPECT_EQ(request.tailWord, 0);
  // A null record is accepted; it is enough that the call returns.
  InitTargetImageSpec(ctx, kSamplerEmaxII, nullptr);
}

} // namespace
} // namespace qorv
