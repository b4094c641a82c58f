/*
 * Turns an event type number into the words a screen shows for it: menu and overview titles, a
 * noun with its object word, and a phrase that may start with the sampler's name. The number is
 * split into a descriptor and a menu flag, and the descriptor is looked up in a sorted constant
 * table. The row found decides how the title is made, which titles are composed and which sampler
 * is named. Sampler names come from the catalogue; a failure there, or a descriptor without a row,
 * ends the call before any text is written.
 */
#include "screen/descriptor_table.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

// How the title of a descriptor is had.
enum TitleKind {
  // Is 0 and the default of titleKind; the title switch handles it in its default branch.
  kTitleFixed,       // the text of the entry
  // Rows of this kind and of the next two carry an empty title. It can not be nullptr, because
  // that would mark the descriptor as having no entry.
  kTitleProgram,     // the program's title line
  // Used by descriptor 176 alone, whose title is the catalogue's name and nothing else.
  kTitleEmulatorIII, // the name of the Emulator III
  // Used by descriptors 291 and 323. Both rows belong to kSamplerEmaxII, so with the header prefix
  // the title names two samplers: the row's own in front and this one inside.
  kTitleOsToEmaxI,   // "OPERATING SYSTEM TO %s FLOPPY IMAGE" with the Emax-I's name
};

// Which titles a descriptor composes.
constexpr int kSwMenu = 1;
// The switches are bits: a row with both holds 3, and a row with 0, such as descriptor 74, gets
// neither title. A further switch would have to be 4.
constexpr int kSwOverview = 2;

// The rows below fill these fields by position, so a field inserted in the middle would shift the
// values of every row. Row 70, for example, reads: title FLOPPY DISK, both titles composed, noun
// "floppy" in both forms, class 1 (disk), list flag 1, kSamplerEmaxI in family variant 1, no
// upload prompt.
struct DescriptorEntry {
  const char* title = nullptr; // nullptr: the descriptor has no entry
  int titleKind = kTitleFixed;
  int switches = 0;
  // Taken when the form is 1; any other form takes shortNoun. Either may be empty, and then a
  // joined object word stands in its place.
  const char* longNoun = "";
  const char* shortNoun = "";
  // Selects the object word. Classes 2 and 3 both have none; they differ only for the caller, who
  // receives the number itself.
  int nounClass = 3;
  // Has no effect on the texts; it is handed to the caller unchanged.
  int listFlag = 0;
  // With kSamplerNone no sampler name is fetched, so titles and phrase go without a prefix even
  // when one is asked for.
  SamplerType samplerType = kSamplerNone;
  // Goes to the catalogue together with samplerType. Rows of kSamplerEmulatorIII use 0, 1 and 2
  // here, so the type alone does not settle the wording of the name.
  int familyVariant = 0;
  // 1 replaces the overview title by a request to select an item. It is read only while the
  // overview title is composed, so it needs kSwOverview as well; descriptors 252 and 255 set it.
  int uploadPrompt = 0;
};

// The entries by descriptor, in ascending order; a descriptor not listed has no entry.
struct DescriptorRow {
  // The search key. It has to be unique: the lookup stops at the first row with the number, so a
  // second one would not be reached.
  int descriptor;
  DescriptorEntry entry;
};

// The lookup is a binary search, so a new row must go in at its numerical place; one out of order
// can hide itself or its neighbours. Numbers left out, such as 13, 33 to 64 and 91 to 127, have no
// entry. Take care with 97 to 122: as positive event types these are lower case letter codes and
// are turned into 65 to 90, so a row there could be reached by a negative event type only.
constexpr DescriptorRow kDescriptorRows[] = {
    {1, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerAkai, 0, 0}},
    {2,
     {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "floppy disk image", "floppy img", 0, 1,
      kSamplerAkai, 0, 0}},
    {3, {"FILE", kTitleFixed, kSwMenu | kSwOverview, "file", "file", 2, 1, kSamplerAkai, 0, 0}},
    {4, {"FLOPPY DISK", kTitleFixed, kSwMenu | kSwOverview, "floppy", "floppy", 1, 1, kSamplerAkai, 0, 0}},
    {5, {"HARD DISK", kTitleFixed, kSwMenu, "hard", "", 4, 1, kSamplerAkai, 0, 0}},
    {6, {"PROGRAM FILE", kTitleFixed, kSwMenu | kSwOverview, "program", "program", 2, 1, kSamplerAkai, 0, 0}},
    {7, {"SAMPLE FILE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerAkai, 0, 0}},
    {8, {"DISK VOLUME", kTitleFixed, kSwMenu | kSwOverview, "disk volume", "volume", 7, 1, kSamplerAkai, 0, 0}},
    {9, {"PROGRAM FILE", kTitleFixed, kSwMenu | kSwOverview, "program", "prog", 0, 1, kSamplerAkai, 0, 0}},
    {10, {"SAMPLE FILE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 0, 1, kSamplerAkai, 0, 0}},
    {11, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerAkai, 0, 0}},
    {12,
     {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerAkai, 0, 0}},
    {14, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerEmaxI, 0, 0}},
    {15, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerAkai, 0, 0}},
    {16, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerEmulatorIII, 1, 0}},
    {17, {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, kSamplerEmulatorIII, 1, 0}},
    {18, {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmulatorIII, 1, 0}},
    {19, {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmulatorIII, 1, 0}},
    {20, {"HARD DISK", kTitleFixed, kSwMenu, "hard", "", 4, 1, kSamplerEmaxI, 1, 0}},
    {21, {"DRUMS FILE", kTitleFixed, kSwMenu | kSwOverview, "drums file", "drums file", 2, 1, kSamplerAkai, 0, 0}},
    {22, {"DRUMS FILE", kTitleFixed, kSwMenu | kSwOverview, "drums", "drums", 0, 1, kSamplerAkai, 0, 0}},
    {23, {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, kSamplerAkai, 0, 0}},
    {24, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmulatorIII, 0, 0}},
    {25, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmulatorIII, 0, 0}},
    {26, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEmulatorIII, 0, 0}},
    {27,
     {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "hard disk image", "hd image", 0, 1,
      kSamplerEmulatorIII, 1, 0}},
    {28, {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, kSamplerEmulatorIII, 1, 0}},
    {29, {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, kSamplerEmaxI, 0, 0}},
    {30, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerEmulatorII, 0, 0}},
    {31, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEmulatorII, 0, 0}},
    {32, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmulatorII, 0, 0}},
    {65, {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmaxI, 0, 0}},
    {66, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEmaxI, 0, 0}},
    {67, {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmaxI, 0, 0}},
    {68, {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerEmaxI, 0, 0}},
    {69, {"EMX FILE", kTitleFixed, kSwMenu | kSwOverview, "EMX", "EMX", 0, 1, kSamplerEmaxI, 0, 0}},
    {70, {"FLOPPY DISK", kTitleFixed, kSwMenu | kSwOverview, "floppy", "floppy", 1, 1, kSamplerEmaxI, 1, 0}},
    {71, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "voice group", "voicegroup", 2, 1, kSamplerEmaxI, 0, 0}},
    {72, {"HTML REPORT", kTitleFixed, kSwMenu, "html report", "report", 0, 1, kSamplerNone, 0, 0}},
    {73,
     {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "hard disk image", "hd image", 0, 1, kSamplerEmaxI, 0,
      0}},
    {74, {"", kTitleFixed, 0, "", "", 3, 0, kSamplerNone, 0, 0}},
    {75, {"FLOPPY DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmaxI, 0, 0}},
    {77, {"", kTitleProgram, kSwMenu, "main", "main", 3, 0, kSamplerNone, 0, 0}},
    {78, {"SAMPLE", kTitleFixed, kSwMenu, "sample", "sample", 2, 1, kSamplerEmaxI, 0, 0}},
    {79, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerEmaxI, 0, 0}},
    {80, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerEmaxI, 0, 0}},
    {83, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmaxI, 0, 0}},
    {84, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerEmaxI, 1, 0}},
    {86, {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, kSamplerEmaxI, 0, 0}},
    {87, {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, kSamplerWav, 0, 0}},
    {88, {"ERROR", kTitleFixed, kSwMenu, "error", "error", 3, 0, kSamplerNone, 0, 0}},
    {89, {"", kTitleFixed, 0, "", "", 3, 0, kSamplerNone, 0, 0}},
    {90, {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, kSamplerEmaxI, 0, 0}},
    {128, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerEmulatorII, 0, 0}},
    {129, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, kSamplerEmulatorII, 0, 0}},
    {130, {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, kSamplerEmulatorII, 0, 0}},
    {132, {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, kSamplerSoundFont, 0, 0}},
    {133, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerEmulatorIII, 0, 0}},
    {134, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, kSamplerEmulatorIII, 0, 0}},
    {135, {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, kSamplerEmulatorIII, 0, 0}},
    {137,
     {"SOUNDDESIGNER FOR EMAX FILE", kTitleFixed, kSwMenu | kSwOverview, "sounddesigner", "sd4emax", 0, 1,
      kSamplerEmaxI, 0, 0}},
    {138, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerSoundFont, 0, 0}},
    {139, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerSoundFont, 0, 0}},
    {140,
     {"INSTRUMENT", kTitleFixed, kSwMenu | kSwOverview, "instrument", "instrument", 2, 1, kSamplerSoundFont, 0, 0}},
    {142,
     {"PRESET ZONE", kTitleFixed, kSwMenu | kSwOverview, "preset zone", "presetzone", 2, 1, kSamplerSoundFont, 0, 0}},
    {143,
     {"INSTRUMENT ZONE", kTitleFixed, kSwMenu | kSwOverview, "instrument zone", "instr zone", 2, 1, kSamplerSoundFont,
      0, 0}},
    {145, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerMirage, 0, 0}},
    {146, {"FLOPPY DISK", kTitleFixed, kSwMenu, "floppy", "floppy", 1, 1, kSamplerMirage, 0, 0}},
    {147, {"", kTitleFixed, 0, "floppy disk image", "floppy img", 0, 1, kSamplerMirage, 0, 0}},
    {148, {"", kTitleFixed, 0, "sound set", "soundset", 2, 1, kSamplerMirage, 0, 0}},
    {149, {"", kTitleFixed, 0, "sound", "sound", 2, 1, kSamplerMirage, 0, 0}},
    {150, {"", kTitleFixed, 0, "program", "program", 2, 1, kSamplerMirage, 0, 0}},
    {151, {"", kTitleFixed, 0, "wavesample", "wavesample", 2, 1, kSamplerMirage, 0, 0}},
    {152, {"", kTitleFixed, 0, "operating system", "os", 2, 1, kSamplerMirage, 0, 0}},
    {153, {"RS422 OR MIDI DOWNLOAD", kTitleFixed, kSwMenu, "download", "download", 3, 0, kSamplerEmaxI, 0, 0}},
    {155, {"PREFERENCES", kTitleFixed, kSwMenu, "preference", "preference", 3, 0, kSamplerNone, 0, 0}},
    {156,
     {"SERIAL COMMUNICATION SETTINGS", kTitleFixed, kSwMenu, "comm setting", "comsetting", 3, 0, kSamplerNone, 0, 0}},
    {158,
     {"UNLOAD SAMPLE KEY MAP", kTitleFixed, kSwMenu | kSwOverview, "sample key map", "key map", 2, 0, kSamplerNone, 0,
      0}},
    {159,
     {"RS422 OR MIDI SAMPLE UPLOAD", kTitleFixed, kSwMenu, "sample upload", "smp upload", 3, 0, kSamplerEmaxI, 1, 0}},
    {160,
     {"UPLOAD SAMPLE KEY MAP", kTitleFixed, kSwMenu | kSwOverview, "sample key map", "key map", 2, 0, kSamplerNone, 0,
      0}},
    {161, {"RS422 BANK FILE UPLOAD", kTitleFixed, kSwMenu, "bank upload", "bankupload", 3, 0, kSamplerEmaxI, 0, 0}},
    {162,
     {"RS422 SOUNDDESIGNER FOR EMAX FILE UPLOAD", kTitleFixed, kSwMenu, "sd4emax file upload", "sd upload", 3, 0,
      kSamplerEmaxI, 0, 0}},
    {164, {"BANK/PRESET REPORT", kTitleFixed, kSwMenu, "report", "report", 0, 0, kSamplerNone, 0, 0}},
    {166, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerEmulatorI, 0, 0}},
    {167, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEmulatorI, 0, 0}},
    {168,
     {"LOWER/UPPER SOUND FILE", kTitleFixed, kSwMenu | kSwOverview, "lower/upper", "half", 0, 1, kSamplerEmulatorI, 0,
      0}},
    {169,
     {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "floppy disk image", "floppy img", 0, 1,
      kSamplerEmulatorI, 0, 0}},
    {170, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerEmulatorI, 0, 0}},
    {171,
     {"LOWER/UPPER SOUND", kTitleFixed, kSwMenu | kSwOverview, "lower/upper sound", "sound", 2, 1, kSamplerEmulatorI, 0,
      0}},
    {172,
     {"LOWER/UPPER SOUND", kTitleFixed, kSwMenu | kSwOverview, "lower/upper sound", "sound", 2, 1, kSamplerEmulatorI, 0,
      0}},
    {173, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, kSamplerEmulatorI, 0, 0}},
    {174, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmulatorI, 0, 0}},
    {175,
     {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerEmulatorI, 0, 0}},
    {176, {"", kTitleEmulatorIII, kSwMenu, "", "", 3, 0, kSamplerConstruction, 0, 0}},
    {177, {"COMMUNICATION PREFERENCES", kTitleFixed, kSwMenu, "comm setting", "comsetting", 3, 0, kSamplerNone, 0, 0}},
    {178,
     {"COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "conversion setting", "cnvsetting", 3, 0, kSamplerNone, 0,
      0}},
    {179, {"FORMAT", kTitleFixed, kSwMenu, "", "", 0, 0, kSamplerWav, 0, 0}},
    {180, {"MAIN", kTitleFixed, kSwMenu, "", "", 3, 0, kSamplerConstruction, 0, 0}},
    {181,
     {"PRESET SELECTION FOR BANK CONSTRUCTION", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1,
      kSamplerConstruction, 0, 0}},
    {182,
     {"KEY SELECTION FOR KEY AREA CONSTRUCTION", kTitleFixed, kSwMenu | kSwOverview, "key", "key", 2, 1,
      kSamplerConstruction, 0, 0}},
    {183,
     {"BANK AND PRESET DETAILS", kTitleFixed, kSwMenu, "bank/preset detail", "bankdetail", 3, 0, kSamplerConstruction,
      0, 0}},
    {184, {"FILE DETAILS", kTitleFixed, kSwMenu, "file detail", "filedetail", 3, 0, kSamplerConstruction, 0, 0}},
    {185, {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, kSamplerWav, 0, 0}},
    {186, {"PRESET MANAGEMENT", kTitleFixed, kSwMenu, "other preset", "other pres", 3, 0, kSamplerConstruction, 0, 0}},
    {188, {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, kSamplerConstruction, 0, 0}},
    {189,
     {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "floppy disk image", "floppy img", 0, 1,
      kSamplerEmulatorII, 0, 0}},
    {190, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerEmulatorII, 0, 0}},
    {192,
     {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerEmulatorII, 0,
      0}},
    {194,
     {"LOOK AND FEEL PREFERENCES", kTitleFixed, kSwMenu, "cui preference", "cuisetting", 3, 0, kSamplerNone, 0, 0}},
    {195,
     {"FILE NAME OVERVIEW APPEARANCE PREFERENCES", kTitleFixed, kSwMenu | kSwOverview, "overview setting", "ovwsetting",
      3, 0, kSamplerNone, 0, 0}},
    {196,
     {"EMAX RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "emax cnv preference", "emax pref", 3, 0,
      kSamplerNone, 0, 0}},
    {197,
     {"EMULATOR-I RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "emu-i cnv preference", "emu-i pref", 3,
      0, kSamplerNone, 0, 0}},
    {198,
     {"EMULATOR-III/X/ESI RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "emu-3 cnv preference",
      "emu-3 pref", 3, 0, kSamplerNone, 0, 0}},
    {199,
     {"EMULATOR-II RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "emu-2 cnv preference", "emu-2 pref", 3,
      0, kSamplerNone, 0, 0}},
    {200,
     {"CONVERSION TO EMULATOR-I PREFERENCES", kTitleFixed, kSwMenu, "emu-i cnv to pref", "emu-i to", 3, 0, kSamplerNone,
      0, 0}},
    {201,
     {"COPY/CONVERSION FROM EMULATOR-I PREFERENCES", kTitleFixed, kSwMenu, "emu-i cnv from pref", "emu-i from", 3, 0,
      kSamplerNone, 0, 0}},
    {202,
     {"REPORT AND LOG PREFERENCES", kTitleFixed, kSwMenu, "report preference", "rptsetting", 3, 0, kSamplerNone, 0, 0}},
    {203,
     {"SOUNDFONT2 RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "sf2 cnv preference", "sf2 pref", 3, 0,
      kSamplerNone, 0, 0}},
    {204,
     {"WAV RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "wav cnv preference", "wav pref", 3, 0,
      kSamplerNone, 0, 0}},
    {205,
     {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "floppy image detail", "img detail", 3, 0, kSamplerEmulatorII, 0,
      0}},
    {206,
     {"BANK IMAGE DETAILS", kTitleFixed, kSwMenu, "bank image detail", "img detail", 3, 0, kSamplerEmulatorII, 0, 0}},
    {207,
     {"BANK/PRESET TXT REPORT", kTitleFixed, kSwMenu | kSwOverview, "bnk/pres txt report", "txt report", 0, 1,
      kSamplerNone, 0, 0}},
    {208,
     {"BANK/PRESET CSV REPORT", kTitleFixed, kSwMenu | kSwOverview, "bnk/pres csv report", "csv report", 0, 1,
      kSamplerNone, 0, 0}},
    {209,
     {"BANK/PRESET REPORT", kTitleFixed, kSwMenu | kSwOverview, "bank/preset report", "report", 0, 1, kSamplerNone, 0,
      0}},
    {210,
     {"AKAI S1000 RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "akai cnv preference", "akai pref", 3, 0,
      kSamplerNone, 0, 0}},
    {211, {"FOLDER", kTitleFixed, kSwOverview, "folder", "folder", 5, 1, kSamplerNone, 0, 0}},
    {212, {"DRIVE", kTitleFixed, kSwOverview, "drive", "drive", 6, 1, kSamplerNone, 0, 0}},
    {213,
     {"FOLDER NAME OVERVIEW APPEARANCE PREFERENCES", kTitleFixed, kSwMenu | kSwOverview, "overview setting",
      "ovwsetting", 3, 0, kSamplerNone, 0, 0}},
    {214,
     {"FILE/DRIVE PREFERENCES", kTitleFixed, kSwMenu, "disk/file preference", "file pref", 3, 0, kSamplerNone, 0, 0}},
    {215,
     {"AUTOMATION/WORKFLOW PREFERENCES", kTitleFixed, kSwMenu, "automation setting", "autom pref", 3, 0, kSamplerNone,
      0, 0}},
    {216,
     {"ADVANCED AUTOMATION PREFERENCES", kTitleFixed, kSwMenu, "adv autom setting", "advautpref", 3, 0, kSamplerNone, 0,
      0}},
    {217, {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, kSamplerEmaxII, 0, 0}},
    {218, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEmaxII, 0, 0}},
    {219,
     {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "hard disk image", "hd image", 0, 1, kSamplerEmaxII,
      0, 0}},
    {220, {"EMX FILE", kTitleFixed, kSwMenu | kSwOverview, "EMX", "EMX", 0, 1, kSamplerEmaxII, 0, 0}},
    {221, {"FLOPPY DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmaxII, 0, 0}},
    {222, {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmaxII, 0, 0}},
    {223, {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmaxII, 0, 0}},
    {224, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerEmaxII, 0, 0}},
    {225, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "voice group", "voicegroup", 2, 1, kSamplerEmaxII, 0, 0}},
    {226, {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, kSamplerEmaxII, 0, 0}},
    {227, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmaxII, 0, 0}},
    {228, {"SAMPLE", kTitleFixed, kSwMenu, "sample", "sample", 2, 1, kSamplerEmaxII, 0, 0}},
    {229, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEmulatorIIIX, 0, 0}},
    {230, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmulatorIIIX, 0, 0}},
    {231, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEmulatorIIIX, 0, 0}},
    {232, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerEmulatorIIIX, 0, 0}},
    {233, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, kSamplerEmulatorIIIX, 0, 0}},
    {234, {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, kSamplerEmulatorIIIX, 0, 0}},
    {235, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerEmaxII, 0, 0}},
    {236, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerEmaxII, 0, 0}},
    {237,
     {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerEmaxII, 0, 0}},
    {238, {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, kSamplerEmaxII, 0, 0}},
    {239, {"EMU SAMPLER", kTitleFixed, kSwMenu, "emu sampler", "emusampler", 3, 0, kSamplerNone, 0, 0}},
    {240,
     {"RS422 OR MIDI SAMPLE DOWNLOAD", kTitleFixed, kSwMenu, "sample download", "smp downld", 3, 0, kSamplerEmaxII, 0,
      0}},
    {241, {"RESET PREFERENCES", kTitleFixed, kSwMenu, "reset preference", "reset pref", 3, 0, kSamplerNone, 0, 0}},
    {242, {"OTHER PREFERENCES", kTitleFixed, kSwMenu, "other preference", "otherpref", 3, 0, kSamplerNone, 0, 0}},
    {243,
     {"RESET FILE AND DRIVE RELATED PREFERENCES", kTitleFixed, kSwMenu, "reset preference", "reset pref", 3, 0,
      kSamplerNone, 0, 0}},
    {244,
     {"FILE AND FOLDER OVERVIEW APPEARANCE PREFERENCES", kTitleFixed, kSwMenu, "cui preference", "cuisetting", 3, 0,
      kSamplerNone, 0, 0}},
    {245, {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, kSamplerSp12, 0, 0}},
    {246, {"SOUND BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerSp12, 0, 0}},
    {247, {"SEQUENCE FILE", kTitleFixed, kSwMenu | kSwOverview, "sequence", "sequence", 0, 1, kSamplerSp12, 0, 0}},
    {248, {"SOUND BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerSp12, 0, 0}},
    {249, {"SEQUENCE FILE", kTitleFixed, kSwMenu | kSwOverview, "sequence", "sequence", 0, 1, kSamplerSp12, 0, 0}},
    {250,
     {"SOUND BANK FILE DETAILS", kTitleFixed, kSwMenu, "bank image detail", "img detail", 3, 0, kSamplerSp12, 0, 0}},
    {251, {"SOUND", kTitleFixed, kSwMenu | kSwOverview, "sound", "sound", 2, 1, kSamplerSp12, 0, 0}},
    {252, {"SOUND", kTitleFixed, kSwMenu | kSwOverview, "ram sound", "ram sound", 2, 1, kSamplerSp12, 0, 1}},
    {253, {"SONG", kTitleFixed, kSwMenu | kSwOverview, "song", "song", 2, 1, kSamplerSp12, 0, 0}},
    {254, {"SEGMENT", kTitleFixed, kSwMenu | kSwOverview, "segment", "segment", 2, 1, kSamplerSp12, 0, 0}},
    {255, {"SEGMENT", kTitleFixed, kSwMenu | kSwOverview, "used segment", "used segm", 2, 1, kSamplerSp12, 0, 1}},
    {256, {"MIX", kTitleFixed, kSwMenu | kSwOverview, "mix", "mix", 2, 1, kSamplerSp12, 0, 0}},
    {257, {"RAM SOUND", kTitleFixed, kSwMenu | kSwOverview, "RAM sound", "RAM sound", 2, 1, kSamplerSp12, 0, 0}},
    {258,
     {"DEFINED SEGMENT", kTitleFixed, kSwMenu | kSwOverview, "defined segment", "used segm", 2, 1, kSamplerSp12, 0, 0}},
    {259, {"DEFINED SONG", kTitleFixed, kSwMenu | kSwOverview, "defined song", "used song", 2, 1, kSamplerSp12, 0, 0}},
    {260, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerSp12, 0, 0}},
    {261, {"RAM SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "RAM sample", "RAM sample", 2, 1, kSamplerSp12, 0, 0}},
    {262,
     {"EMU SAMPLER RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "emu cnv preference", "emu pref", 3, 0,
      kSamplerNone, 0, 0}},
    {263,
     {"SP-12 RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "sp-12 cnv preference", "sp-12 pref", 3, 0,
      kSamplerNone, 0, 0}},
    {264,
     {"CONVERSION TO SP-12 PREFERENCES", kTitleFixed, kSwMenu, "sp-12 cnv to pref", "sp-12 to", 3, 0, kSamplerNone, 0,
      0}},
    {265,
     {"COPY/CONVERSION FROM SP-12 PREFERENCES", kTitleFixed, kSwMenu, "sp-12 cnv from pref", "sp-12 from", 3, 0,
      kSamplerNone, 0, 0}},
    {266,
     {"CONVERSION TO SP-12 KEY/SAMPLE ASSIGNMENT PREFERENCES", kTitleFixed, kSwMenu, "sp-12 cnv2key pref", "sp-12 key",
      3, 0, kSamplerNone, 0, 0}},
    {267, {"SEQUENCE FILE DETAILS", kTitleFixed, kSwMenu, "seq file detail", "seq detail", 3, 0, kSamplerSp12, 0, 0}},
    {268, {"BANK/SOUND REPORT", kTitleFixed, kSwMenu, "report", "report", 0, 0, kSamplerNone, 0, 0}},
    {269, {"BANK/SEQUENCE REPORT", kTitleFixed, kSwMenu, "report", "report", 0, 0, kSamplerNone, 0, 0}},
    {270, {"AUDIO PREFERENCES", kTitleFixed, kSwMenu, "audio preference", "audsetting", 3, 0, kSamplerNone, 0, 0}},
    {271,
     {"OTHER COMMUNICATION PREFERENCES", kTitleFixed, kSwMenu, "other comm setting", "othcommset", 3, 0, kSamplerNone,
      0, 0}},
    {272,
     {"FILE AND DISK MANAGER WARNING PREFERENCES", kTitleFixed, kSwMenu, "invalid file setting", "invfileset", 3, 0,
      kSamplerNone, 0, 0}},
    {273,
     {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "floppy disk image", "floppy img", 0, 1,
      kSamplerEmaxI, 0, 0}},
    {274,
     {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "floppy disk image", "floppy img", 0, 1,
      kSamplerEmaxII, 0, 0}},
    {275,
     {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "floppy image detail", "img detail", 3, 0, kSamplerEmaxI, 0, 0}},
    {276,
     {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "floppy image detail", "img detail", 3, 0, kSamplerEmaxII, 0, 0}},
    {277,
     {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "floppy image detail", "img detail", 3, 0, kSamplerEmulatorI, 0,
      0}},
    {278, {"FLOPPY DISK IMAGE", kTitleFixed, kSwMenu, "floppy disk image", "floppy img", 0, 0, kSamplerAkai, 0, 0}},
    {279,
     {"SCREEN SIZE AND CONSOLE MODE PREFERENCES", kTitleFixed, kSwMenu, "screen preference", "screenpref", 3, 0,
      kSamplerNone, 0, 0}},
    {280,
     {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "HxC floppy image", "HxC image", 0, 1,
      kSamplerEmulatorI, 0, 0}},
    {281,
     {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "HxC floppy image", "HxC image", 0, 1,
      kSamplerEmulatorII, 0, 0}},
    {282,
     {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "HxC floppy image", "HxC image", 0, 1, kSamplerEmaxI,
      0, 0}},
    {283,
     {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "HxC floppy image", "HxC image", 0, 1,
      kSamplerEmaxII, 0, 0}},
    {284,
     {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "HxC floppy image", "HxC image", 0, 1, kSamplerAkai,
      0, 0}},
    {285,
     {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "HxC image detail", "HxC detail", 3, 0, kSamplerEmulatorII, 0,
      0}},
    {286,
     {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "HxC image detail", "HxC detail", 3, 0, kSamplerEmulatorI, 0,
      0}},
    {287, {"ADDITIONAL SAMPLER", kTitleFixed, kSwMenu, "additional sampler", "add samplr", 3, 0, kSamplerEmaxI, 0, 0}},
    {288,
     {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "HxC image detail", "HxC detail", 3, 0, kSamplerEmaxI, 0, 0}},
    {289,
     {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu, "HxC image detail", "HxC detail", 3, 0, kSamplerEmaxII, 0, 0}},
    {290, {"FLOPPY DISK COPY", kTitleFixed, kSwMenu, "floppy copy", "flp copy", 1, 1, kSamplerEmaxI, 1, 0}},
    {291, {"", kTitleOsToEmaxI, kSwMenu, "OS", "OS", 0, 1, kSamplerEmaxII, 0, 0}},
    {292, {"HXC FLOPPY IMAGE", kTitleFixed, kSwMenu, "HxC floppy image", "HxC image", 0, 0, kSamplerAkai, 0, 0}},
    {293,
     {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu, "floppy image copy", "flpimg cpy", 0, 0, kSamplerAkai, 0, 0}},
    {294, {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, kSamplerAkai, 0, 0}},
    {295,
     {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu, "floppy image copy", "flpimg cpy", 0, 0, kSamplerEmaxI, 0, 0}},
    {296, {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, kSamplerEmaxI, 0, 0}},
    {297,
     {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu, "floppy image copy", "flpimg cpy", 0, 0, kSamplerEmaxII, 0, 0}},
    {298, {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, kSamplerEmaxII, 0, 0}},
    {299, {"RS422 EMX FILE UPLOAD", kTitleFixed, kSwMenu, "EMX upload", "EMX upload", 3, 0, kSamplerEmaxI, 0, 0}},
    {300,
     {"RS422 HARD DISK BANK UPLOAD", kTitleFixed, kSwMenu, "harddisk bank upload", "hd upload", 3, 0, kSamplerEmaxI, 0,
      0}},
    {301,
     {"RS422 HARD DISK IMAGE BANK UPLOAD", kTitleFixed, kSwMenu, "hd image bank upload", "hd img upl", 3, 0,
      kSamplerEmaxI, 0, 0}},
    {302,
     {"RS422 FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu, "floppy image upload", "flpimg upl", 3, 0, kSamplerEmaxI,
      0, 0}},
    {303,
     {"RS422 HXC FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu, "HxC image upload", "HxC upload", 3, 0, kSamplerEmaxI,
      0, 0}},
    {304,
     {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu, "harddisk bank detail", "bankdetail", 3, 0, kSamplerEmaxI, 0, 0}},
    {305,
     {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu, "hd image bank detail", "bankdetail", 3, 0, kSamplerEmaxI,
      0, 0}},
    {306,
     {"FILE EXTENSION PREFERENCES", kTitleFixed, kSwMenu, "file ext setting", "fileextset", 3, 0, kSamplerNone, 0, 0}},
    {307, {"SCSI2SD PREFERENCES", kTitleFixed, kSwMenu, "scsi2sd setting", "scsi2sdset", 3, 0, kSamplerNone, 0, 0}},
    {308,
     {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "hard disk image", "hd image", 0, 1, kSamplerNone, 0,
      0}},
    {309, {"HARD DISK", kTitleFixed, kSwMenu, "hard", "", 4, 1, kSamplerNone, 0, 0}},
    {310,
     {"RS422 FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu, "floppy image upload", "flpimg upl", 3, 0,
      kSamplerEmulatorII, 0, 0}},
    {311,
     {"RS422 HXC FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu, "HxC image upload", "HxC upload", 3, 0,
      kSamplerEmulatorII, 0, 0}},
    {312, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerEmulatorIII, 0, 0}},
    {313, {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, kSamplerEmulatorIIIX, 0, 0}},
    {314,
     {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerEmulatorIII, 0,
      0}},
    {315,
     {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, kSamplerEmulatorIIIX, 0,
      0}},
    {316, {"FLOPPY DISK", kTitleFixed, kSwMenu | kSwOverview, "floppy", "floppy", 1, 1, kSamplerEmulatorIII, 2, 0}},
    {317,
     {"OS FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "OS floppy image", "OS flp img", 0, 1,
      kSamplerEmulatorIII, 0, 0}},
    {318,
     {"OS HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "OS HxC floppy image", "OS HxC img", 0, 1,
      kSamplerEmulatorIII, 0, 0}},
    {319, {"OPERATING SYSTEM", kTitleFixed, kSwMenu, "operating system", "OS", 3, 0, kSamplerEmulatorIII, 0, 0}},
    {320, {"OPERATING SYSTEM", kTitleFixed, kSwMenu, "operating system", "OS", 3, 0, kSamplerEmulatorIIIX, 0, 0}},
    {321,
     {"OS FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "OS floppy image", "OS flp img", 0, 1,
      kSamplerEmulatorIIIX, 0, 0}},
    {322,
     {"OS HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "OS HxC floppy image", "OS HxC img", 0, 1,
      kSamplerEmulatorIIIX, 0, 0}},
    {323, {"", kTitleOsToEmaxI, kSwMenu, "OS", "OS", 2, 1, kSamplerEmaxII, 0, 0}},
    {324, {"BOOTABLE FLOPPY IMAGE GENERATION", kTitleFixed, kSwMenu, "OS", "OS", 2, 1, kSamplerEmaxII, 0, 0}},
    {325,
     {"DISPLAY FORMAT AND NOTATION PREFERENCES", kTitleFixed, kSwMenu, "format preference", "formatpref", 3, 0,
      kSamplerNone, 0, 0}},
    {326,
     {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu, "floppy image copy", "flpimg cpy", 0, 0, kSamplerEmulatorI, 0,
      0}},
    {327, {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, kSamplerEmulatorI, 0, 0}},
    {328,
     {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu, "floppy image copy", "flpimg cpy", 0, 0, kSamplerEmulatorII, 0,
      0}},
    {329,
     {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, kSamplerEmulatorII, 0, 0}},
    {330, {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, kSamplerEmulatorII, 0, 0}},
    {331,
     {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview, "hard disk image", "hd image", 0, 1,
      kSamplerEmulatorII, 0, 0}},
    {332, {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmulatorII, 0, 0}},
    {333, {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, kSamplerEmulatorII, 0, 0}},
    {334,
     {"EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES", kTitleFixed, kSwMenu, "hd preference", "hd pref", 3, 0,
      kSamplerNone, 0, 0}},
    {335,
     {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu, "hard disk bank detail", "bankdetail", 3, 0, kSamplerEmulatorII,
      0, 0}},
    {336,
     {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu, "hd image bank detail", "bankdetail", 3, 0,
      kSamplerEmulatorII, 0, 0}},
    {337,
     {"FLOPPY IMAGE ADDITIONAL OPTIONS", kTitleFixed, kSwMenu, "flp img other options", "flpimg oth", 3, 0,
      kSamplerEmulatorII, 0, 0}},
    {338,
     {"HXC FLOPPY IMAGE ADDITIONAL OPTIONS", kTitleFixed, kSwMenu, "HxC other options", "HxC other", 3, 0,
      kSamplerEmulatorII, 0, 0}},
    {339, {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, kSamplerEmulatorII, 0, 0}},
    {340, {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, kSamplerEsi, 0, 0}},
    {341, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEsi, 0, 0}},
    {342, {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, kSamplerEsi, 0, 0}},
    {343, {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, kSamplerEsi, 0, 0}},
    {344, {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, kSamplerEsi, 0, 0}},
    {345, {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, kSamplerEsi, 0, 0}},
    {346,
     {"EMU AND SOUNDFONT2 SHARED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu, "com cnv preference", "cnv pref",
      3, 0, kSamplerNone, 0, 0}},
    {347,
     {"BANK AND FILE NAMING PREFERENCES", kTitleFixed, kSwMenu, "naming preference", "name pref", 3, 0,
      kSamplerEmulatorIII, 1, 0}},
    {348,
     {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu, "harddisk bank detail", "bankdetail", 3, 0, kSamplerEmaxII, 0,
      0}},
    {349,
     {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu, "hd image bank detail", "bankdetail", 3, 0, kSamplerEmaxII,
      0, 0}},
    {350,
     {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu, "harddisk bank detail", "bankdetail", 3, 0, kSamplerEmulatorIII,
      1, 0}},
    {351,
     {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu, "hd image bank detail", "bankdetail", 3, 0,
      kSamplerEmulatorIII, 1, 0}},
    {352, {"BANK DETAILS", kTitleFixed, kSwMenu, "bank detail", "bankdetail", 3, 0, kSamplerSoundFont, 0, 0}},
    {353,
     {"RS422 HARD DISK BANK UPLOAD", kTitleFixed, kSwMenu, "bank upload", "bankupload", 3, 0, kSamplerEmulatorII, 0,
      0}},
    {354,
     {"RS422 HARD DISK IMAGE BANK UPLOAD", kTitleFixed, kSwMenu, "bank upload", "bankupload", 3, 0, kSamplerEmulatorII,
      0, 0}},
};

// Finds the first row whose number is not below the descriptor and then checks that it is the very
// number. For 13 the search stops at row 14, which does not match, so the default entry with its
// null title comes back. The entry is returned as a copy, but its texts are string literals and
// stay valid for the whole run.
DescriptorEntry GetDescriptorEntry(int descriptor) {
  const DescriptorRow* end = std::end(kDescriptorRows);
  // The comparison takes a row on the left and a plain number on the right, which is the argument
  // order lower_bound uses; swapping the two would not fit.
  const DescriptorRow* row = std::lower_bound(std::begin(kDescriptorRows), end, descriptor,
                                              [](const DescriptorRow& r, int d) { return r.descriptor < d; });
  // The test against end has to come first: for a number above the last row the search returns
  // end, which must not be dereferenced.
  return row != end && row->descriptor == descriptor ? row->entry : DescriptorEntry{};
}

// Gives the word that may follow a noun. An empty answer, for classes 2 and 3 and for numbers
// without a case, means that there is nothing to join. Classes 1 and 7 give the same word, so the
// class can not be told from the word.
const char* ObjectWordOfClass(int nounClass) {
  switch (nounClass) {
  case 0: return "file";
  case 1: return "disk";
  // The rows of this class have an empty short noun, so the joined short form is this word alone:
  // "hd".
  case 4: return "hd";
  case 5: return "folder";
  case 6: return "drive";
  case 7: return "disk";
  default: return "";
  }
}

// Case modes of the noun outputs: 1 every character upper case, 2 the first.
std::string ApplyCaseMode(std::string text, int mode) {
  // A mode other than 1 and 2 returns the text as it came. The parameter is a copy, so the
  // caller's string stays as it is in all modes.
  if (mode == 1) {
    // toupper is defined for EOF and the values of unsigned char only. Where char is signed, a
    // character above 127 is negative, hence the cast before the call.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (mode == 2 && !text.empty()) {
    // The remaining characters are not made lower case: "floppy disk" becomes "Floppy disk", and
    // "HxC image" keeps its inner capital.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text;
}

// Used for sampler names inside header titles. Those titles are in capitals, while the name
// arrives in the case the caller chose for the phrase.
std::string UpperCase(std::string text) { return ApplyCaseMode(std::move(text), 1); }

// The program's name and its version, as the main menu shows them.
std::string ProgramTitleLine() {
  const std::string name = "QORV";
  // One number carries three parts, two decimal digits each for the last two. A value of 10203
  // would give 10203 / 10000 = 1, 10203 / 100 % 100 = 2 and 10203 % 100 = 3, shown as V1.02.03.
  // Neither of the last two parts can exceed 99 without running into the part before it.
  const std::string version = Format("V%d.%02d.%02d", kProgramVersion / 10000, kProgramVersion / 100 % 100,
                                     kProgramVersion % 100);
  return name + " " + version;
}


} // namespace

// An event type asks for a menu in one of two ways: by a negative number, or by a lower case
// letter in place of its capital. So 5 gives descriptor 5 with the flag 0, -5 gives 5 with the
// flag 1, and 'c' (99) gives 67 with the flag 1. The number is not checked against the table: 0
// and 400 come back as they are, and the caller has to deal with them.
int GetDescriptorNumber(int eventType, int* menuFlag) {
  int menu = 0;
  int descriptor = eventType;
  if (eventType < 0) {
    menu = 1;
    descriptor = -eventType;
  } else if (eventType >= 'a' && eventType <= 'z') {
    // Letters reach descriptors 65 to 90 only. Those outside that range, for instance from 128 on,
    // can be marked as a menu by the minus sign alone.
    menu = 1;
    // The distance between the cases is 32 in ASCII: 'p' is 112 and gives 80, the descriptor of a
    // PRESET row.
    descriptor = eventType - ('a' - 'A');
  }
  // A caller that wants the number alone passes null.
  if (menuFlag != nullptr) *menuFlag = menu;
  return descriptor;
}

// The order is: reset the header, split the number, fetch the names, find the entry, compose the
// titles, join the noun, prefix and cut the titles, build the phrase. Every early return lies
// before the first title. After a failure the header therefore holds its reset state with the two
// numbers, and the other fields of out keep what they held before the call, so the caller must
// look at the result before using them.
ResultRecord DescribeEventTypeTexts(CallContext& ctx, int eventType, const EventTypeDescriptionOptions& options,
                                    int wantSamplerName, int wantHeader, EventTypeTexts& out) {
  // The switches among these count only when they are exactly 1; any other value is off.
  // nounCaseMode and outputCaseMode take the modes of ApplyCaseMode, whereas samplerCaseMode is
  // passed on to the catalogue.
  const int nounPhrase = options.nounPhrase, join = options.join, samplerPrefix = options.samplerPrefix,
            form = options.form, samplerCaseMode = options.samplerCaseMode, nounCaseMode = options.nounCaseMode,
            outputCaseMode = options.outputCaseMode;
  ResultRecord result = InitResultRecord();
  ScreenHeader& header = out.header;
  // Must run before anything is stored in the header. The titles and their flags are set further
  // down only when the row asks for them, and nothing here sets them back, so an out used for an
  // earlier call depends on this reset.
  InitScreenHeader(ctx, header);
  int menu = 0;
  const int descriptor = GetDescriptorNumber(eventType, &menu);
  // Stored ahead of the first step that can fail, so the header tells which descriptor was asked
  // for even after an error.
  header.menuFlag = menu;
  header.descriptorType = descriptor;

  // The two names that titles embed.
  std::string emaxIName;
  std::string emulatorIIIName;
  // Both names are fetched for every event type, although only descriptors 176, 291 and 323 put
  // one in a title. A failure of either call thus ends the description of any descriptor. The
  // wording is long capitals regardless of samplerCaseMode and form, to match the fixed titles.
  result = GetSamplerTypeName(ctx, kSamplerEmaxI, {.wording = kLongCapitalsWording}, nullptr, &emaxIName, nullptr);
  if (!result.ok()) return result;
  result = GetSamplerTypeName(ctx, kSamplerEmulatorIII,
                              {.wording = kLongCapitalsWording},
                              nullptr, &emulatorIIIName, nullptr);
  if (!result.ok()) return result;

  // 354 is the number of the last row. Zero and anything above it skip the search and get the same
  // empty entry as a gap in the table. A row with a higher number stays out of reach until this
  // bound is raised with it.
  const DescriptorEntry entry = descriptor >= 1 && descriptor <= 354 ? GetDescriptorEntry(descriptor)
                                                                     : DescriptorEntry{};
  // Tests for null and not for an empty text: descriptors 74 and 89 have an empty title and pass,
  // while 13 or 400 end here. The reason code is the descriptor, not the event type, so -400 is
  // reported as 400.
  if (entry.title == nullptr)
    return MakeResult(2574, 'F',
                      Format("Internal error. Event type not supported, reasoncode is %d. QORV can not continue.",
                             descriptor));

  std::string title;
  // Settles the bare title, without MENU, OVERVIEW or a sampler in front, because the menu title
  // and the overview title are both built from it.
  switch (entry.titleKind) {
  // The version becomes part of the menu title, which then has the form "QORV V1.02.03 MENU".
  case kTitleProgram: title = ProgramTitleLine(); break;
  case kTitleEmulatorIII: title = emulatorIIIName; break;
  case kTitleOsToEmaxI: title = Format("OPERATING SYSTEM TO %s FLOPPY IMAGE", emaxIName.c_str()); break;
  // Relies on the null test above: assigning a null pointer to a std::string is undefined.
  default: title = entry.title; break;
  }

  // One decision for the nouns and the sampler name, so that both parts of a phrase come in the
  // same length. Everything but 1 counts as short.
  const bool longForm = form == 1;
  std::string samplerName;
  // The name has three users: the phrase, the caller and the header prefix. When none of them
  // asks, or the row has no sampler, the catalogue is not called and the name stays empty. The
  // steps below test for an empty name instead of repeating this condition.
  if ((samplerPrefix == 1 || wantSamplerName == 1 || wantHeader == 1) && entry.samplerType != kSamplerNone) {
    // The case mode of the caller goes in unchanged, since it is meant for the phrase and for the
    // name handed out; the header makes its own capitals from the result.
    result = GetSamplerTypeName(ctx, entry.samplerType,
                                {.wording = {.form = longForm ? 1 : 0, .caseMode = samplerCaseMode,
                                             .keepPunctuation = kKeepPunctuation, .familyVariant = entry.familyVariant}},
                                nullptr, &samplerName, nullptr);
    if (!result.ok()) return result;
  }

  const bool menuTitle = (entry.switches & kSwMenu) != 0;
  const bool overviewTitle = (entry.switches & kSwOverview) != 0;
  // Neither title looks at the menu flag. A row with both switches gets both titles whichever way
  // the event type was written, and the flag in the header leaves the choice between them to the
  // user of the header.
  if (menuTitle) {
    header.menuTitle = Format("%s MENU", title.c_str());
    header.hasMenuTitle = 1;
  }
  if (overviewTitle) {
    // For descriptor 252 the text starts with PLEASE SELECT A SOUND FOR UPLOAD, names the sampler
    // and goes on after a line break. Whoever prints this title has to cope with two lines; the
    // ordinary form, such as SOUND OVERVIEW, has one.
    if (entry.uploadPrompt == 1)
      header.title = Format("PLEASE SELECT A %s FOR UPLOAD TO THE %s AND PRESS ENTER\nOR PRESS ESCAPE TO LEAVE",
                            title.c_str(), UpperCase(samplerName).c_str());
    else
      header.title = Format("%s OVERVIEW", title.c_str());
    // Set next to the text and not changed again, so it follows the row's switch even when the
    // title is cut later.
    header.hasTitle = 1;
  }

  // Stays empty for a class without a word until the noun is finished, since the join below takes
  // that as its sign to leave the noun alone.
  std::string objectWord = ObjectWordOfClass(entry.nounClass);
  // Works on a copy, because the object word may be added to it. Descriptor 23 has an empty noun
  // in both forms, and joining turns it into "file".
  std::string noun = longForm ? entry.longNoun : entry.shortNoun;
  // Bounds the joined text and not the nouns of the table. "hard disk bank detail" has 21
  // characters, but its class has no object word, so it is kept whole.
  const std::size_t limit = longForm ? 20 : 10;
  // The word is added whole or not at all; the noun is not shortened to make room. In long form
  // descriptor 27 has 15 + 4 = 19 and becomes "hard disk image file". Descriptor 2 has 17 + 4 =
  // 21, which is over 20, and stays "floppy disk image".
  if (join == 1 && !objectWord.empty() && noun.size() + objectWord.size() <= limit) {
    // The space needs one place of its own, hence the strict comparison. Descriptor 4 has 6 + 4 =
    // 10: below 20 in long form, which gives "floppy disk", but equal to the limit in short form,
    // where the parts run together as "floppydisk". An empty noun gets no space, so the result
    // does not start with a blank.
    if (noun.size() + objectWord.size() < limit && !noun.empty())
      noun += " " + objectWord;
    else
      noun += objectWord;
  }
  // Has to follow the join. The caller should get a word for classes 2 and 3 too, but set earlier
  // it would be hung on their nouns, and "preset" would read "preset object".
  if (objectWord.empty()) objectWord = "object";

  out.objectWord = ApplyCaseMode(objectWord, outputCaseMode);
  // Only the copy handed out is changed. The local noun keeps its case for the phrase, which has a
  // case mode of its own.
  out.noun = ApplyCaseMode(noun, outputCaseMode);
  // Without this wish the titles go out with no sampler in front and at their full length; the cut
  // to kHeaderTitleMax belongs to this branch too.
  if (wantHeader == 1) {
    const std::string prefix = UpperCase(samplerName);
    // Rows with kSamplerNone arrive here with an empty name; without the test their titles would
    // start with a blank.
    if (!prefix.empty()) {
      // The switch is asked again so that a row without a menu title does not end up with the
      // sampler's name as its title.
      if (menuTitle) header.menuTitle = prefix + " " + header.menuTitle;
      // The upload prompt is left alone because its sentence already contains the sampler's name.
      if (overviewTitle && entry.uploadPrompt != 1) header.title = prefix + " " + header.title;
    }
    // Cut after the prefix was put in front, so an overlong title loses its end and keeps the
    // sampler's name. A substr from position 0 is valid for an empty title as well.
    header.menuTitle = header.menuTitle.substr(0, kHeaderTitleMax);
    header.title = header.title.substr(0, kHeaderTitleMax);
  }
  // Goes out in the case and form the catalogue gave it; outputCaseMode is not applied. It is
  // empty when no name was asked for or the row has no sampler.
  out.samplerName = samplerName;

  std::string phrase;
  // The blank is added with the name, so when nounPhrase is not 1 the phrase is the name with a
  // blank at its end.
  if (samplerPrefix == 1 && !samplerName.empty()) phrase = samplerName + " ";
  // Takes the noun after joining. Descriptor 9 in long form with join 1 and case mode 2 adds
  // "Program file". When neither the prefix nor the noun is wanted, the phrase is empty.
  if (nounPhrase == 1) phrase += ApplyCaseMode(noun, nounCaseMode);
  out.nounPhrase = phrase;
  // From here the row's own values are passed on as they stand, so the caller needs no lookup of
  // its own. The type can be kSamplerNone, which goes with an empty samplerName.
  out.samplerType = entry.samplerType;
  out.nounClass = entry.nounClass;
  out.listFlag = entry.listFlag;
  // This flag and the descriptor below it repeat what the header received at the start, for
  // callers that do not use the header.
  out.menuFlag = menu;
  out.descriptor = descriptor;
  // Holds the answer of the last catalogue call made, which succeeded: each failure has returned
  // above.
  return result;
}

} // namespace qorv
