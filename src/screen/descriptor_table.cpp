#include "screen/descriptor_table.h"

#include <cctype>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

// How the title of a descriptor is had.
enum TitleKind {
  kTitleFixed,       // the text of the entry
  kTitleProgram,     // the program's title line
  kTitleEmulatorIII, // the name of the Emulator III
  kTitleOsToEmaxI,   // "OPERATING SYSTEM TO %s FLOPPY IMAGE" with the Emax-I's name
};

// Which titles a descriptor composes.
constexpr int kSwMenu = 1;
constexpr int kSwOverview = 2;

struct DescriptorEntry {
  const char* title = nullptr; // nullptr: the descriptor has no entry
  int titleKind = kTitleFixed;
  int switches = 0;
  const char* longNoun = "";
  const char* shortNoun = "";
  int nounClass = 3;
  int listFlag = 0;
  int samplerType = kSamplerNone;
  int familyVariant = 0;
  int uploadPrompt = 0;
};

DescriptorEntry GetDescriptorEntry(int descriptor) {
  switch (descriptor) {
  case 1: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 7, 0, 0};
  case 2:
    return {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "floppy disk image", "floppy img", 0, 1, 7, 0, 0};
  case 3: return {"FILE", kTitleFixed, kSwMenu | kSwOverview, "file", "file", 2, 1, 7, 0, 0};
  case 4: return {"FLOPPY DISK", kTitleFixed, kSwMenu | kSwOverview, "floppy", "floppy", 1, 1, 7, 0, 0};
  case 5: return {"HARD DISK", kTitleFixed, kSwMenu, "hard", "", 4, 1, 7, 0, 0};
  case 6: return {"PROGRAM FILE", kTitleFixed, kSwMenu | kSwOverview, "program", "program", 2, 1, 7, 0, 0};
  case 7: return {"SAMPLE FILE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 7, 0, 0};
  case 8: return {"DISK VOLUME", kTitleFixed, kSwMenu | kSwOverview, "disk volume", "volume", 7, 1, 7, 0, 0};
  case 9: return {"PROGRAM FILE", kTitleFixed, kSwMenu | kSwOverview, "program", "prog", 0, 1, 7, 0, 0};
  case 10: return {"SAMPLE FILE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 0, 1, 7, 0, 0};
  case 11: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 7, 0, 0};
  case 12:
    return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview,
            "operating system", "OS", 2, 1, 7, 0, 0};
  case 14: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 0, 0, 0};
  case 15: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 7, 0, 0};
  case 16: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 3, 1, 0};
  case 17: return {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, 3, 1, 0};
  case 18: return {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 3, 1, 0};
  case 19: return {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 3, 1, 0};
  case 20: return {"HARD DISK", kTitleFixed, kSwMenu, "hard", "", 4, 1, 0, 1, 0};
  case 21: return {"DRUMS FILE", kTitleFixed, kSwMenu | kSwOverview, "drums file", "drums file", 2, 1, 7, 0, 0};
  case 22: return {"DRUMS FILE", kTitleFixed, kSwMenu | kSwOverview, "drums", "drums", 0, 1, 7, 0, 0};
  case 23: return {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, 7, 0, 0};
  case 24: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 3, 0, 0};
  case 25: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 3, 0, 0};
  case 26: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 3, 0, 0};
  case 27:
    return {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "hard disk image", "hd image", 0, 1, 3, 1, 0};
  case 28: return {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, 3, 1, 0};
  case 29: return {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, 0, 0, 0};
  case 30: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 2, 0, 0};
  case 31: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 2, 0, 0};
  case 32: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 2, 0, 0};
  case 65: return {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 0, 0, 0};
  case 66: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 0, 0, 0};
  case 67: return {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 0, 0, 0};
  case 68: return {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview, "operating system", "OS", 2, 1, 0, 0, 0};
  case 69: return {"EMX FILE", kTitleFixed, kSwMenu | kSwOverview, "EMX", "EMX", 0, 1, 0, 0, 0};
  case 70: return {"FLOPPY DISK", kTitleFixed, kSwMenu | kSwOverview, "floppy", "floppy", 1, 1, 0, 1, 0};
  case 71: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "voice group", "voicegroup", 2, 1, 0, 0, 0};
  case 72: return {"HTML REPORT", kTitleFixed, kSwMenu, "html report", "report", 0, 1, -2, 0, 0};
  case 73:
    return {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "hard disk image", "hd image", 0, 1, 0, 0, 0};
  case 74: return {"", kTitleFixed, 0, "", "", 3, 0, -2, 0, 0};
  case 75: return {"FLOPPY DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 0, 0, 0};
  case 77: return {"", kTitleProgram, kSwMenu, "main", "main", 3, 0, -2, 0, 0};
  case 78: return {"SAMPLE", kTitleFixed, kSwMenu, "sample", "sample", 2, 1, 0, 0, 0};
  case 79: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 0, 0, 0};
  case 80: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 0, 0, 0};
  case 83: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 0, 0, 0};
  case 84: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 0, 1, 0};
  case 86: return {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, 0, 0, 0};
  case 87: return {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, -1, 0, 0};
  case 88: return {"ERROR", kTitleFixed, kSwMenu, "error", "error", 3, 0, -2, 0, 0};
  case 89: return {"", kTitleFixed, 0, "", "", 3, 0, -2, 0, 0};
  case 90: return {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, 0, 0, 0};
  case 128: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 2, 0, 0};
  case 129: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, 2, 0, 0};
  case 130: return {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, 2, 0, 0};
  case 132: return {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, 5, 0, 0};
  case 133: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 3, 0, 0};
  case 134: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, 3, 0, 0};
  case 135: return {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, 3, 0, 0};
  case 137:
    return {"SOUNDDESIGNER FOR EMAX FILE", kTitleFixed, kSwMenu | kSwOverview,
            "sounddesigner", "sd4emax", 0, 1, 0, 0, 0};
  case 138: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 5, 0, 0};
  case 139: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 5, 0, 0};
  case 140: return {"INSTRUMENT", kTitleFixed, kSwMenu | kSwOverview, "instrument", "instrument", 2, 1, 5, 0, 0};
  case 142: return {"PRESET ZONE", kTitleFixed, kSwMenu | kSwOverview, "preset zone", "presetzone", 2, 1, 5, 0, 0};
  case 143:
    return {"INSTRUMENT ZONE", kTitleFixed, kSwMenu | kSwOverview,
            "instrument zone", "instr zone", 2, 1, 5, 0, 0};
  case 145: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 8, 0, 0};
  case 146: return {"FLOPPY DISK", kTitleFixed, kSwMenu, "floppy", "floppy", 1, 1, 8, 0, 0};
  case 147: return {"", kTitleFixed, 0, "floppy disk image", "floppy img", 0, 1, 8, 0, 0};
  case 148: return {"", kTitleFixed, 0, "sound set", "soundset", 2, 1, 8, 0, 0};
  case 149: return {"", kTitleFixed, 0, "sound", "sound", 2, 1, 8, 0, 0};
  case 150: return {"", kTitleFixed, 0, "program", "program", 2, 1, 8, 0, 0};
  case 151: return {"", kTitleFixed, 0, "wavesample", "wavesample", 2, 1, 8, 0, 0};
  case 152: return {"", kTitleFixed, 0, "operating system", "os", 2, 1, 8, 0, 0};
  case 153: return {"RS422 OR MIDI DOWNLOAD", kTitleFixed, kSwMenu, "download", "download", 3, 0, 0, 0, 0};
  case 155: return {"PREFERENCES", kTitleFixed, kSwMenu, "preference", "preference", 3, 0, -2, 0, 0};
  case 156:
    return {"SERIAL COMMUNICATION SETTINGS", kTitleFixed, kSwMenu,
            "comm setting", "comsetting", 3, 0, -2, 0, 0};
  case 158:
    return {"UNLOAD SAMPLE KEY MAP", kTitleFixed, kSwMenu | kSwOverview,
            "sample key map", "key map", 2, 0, -2, 0, 0};
  case 159:
    return {"RS422 OR MIDI SAMPLE UPLOAD", kTitleFixed, kSwMenu,
            "sample upload", "smp upload", 3, 0, 0, 1, 0};
  case 160:
    return {"UPLOAD SAMPLE KEY MAP", kTitleFixed, kSwMenu | kSwOverview,
            "sample key map", "key map", 2, 0, -2, 0, 0};
  case 161: return {"RS422 BANK FILE UPLOAD", kTitleFixed, kSwMenu, "bank upload", "bankupload", 3, 0, 0, 0, 0};
  case 162:
    return {"RS422 SOUNDDESIGNER FOR EMAX FILE UPLOAD", kTitleFixed, kSwMenu,
            "sd4emax file upload", "sd upload", 3, 0, 0, 0, 0};
  case 164: return {"BANK/PRESET REPORT", kTitleFixed, kSwMenu, "report", "report", 0, 0, -2, 0, 0};
  case 166: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 6, 0, 0};
  case 167: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 6, 0, 0};
  case 168:
    return {"LOWER/UPPER SOUND FILE", kTitleFixed, kSwMenu | kSwOverview,
            "lower/upper", "half", 0, 1, 6, 0, 0};
  case 169:
    return {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "floppy disk image", "floppy img", 0, 1, 6, 0, 0};
  case 170: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 6, 0, 0};
  case 171:
    return {"LOWER/UPPER SOUND", kTitleFixed, kSwMenu | kSwOverview,
            "lower/upper sound", "sound", 2, 1, 6, 0, 0};
  case 172:
    return {"LOWER/UPPER SOUND", kTitleFixed, kSwMenu | kSwOverview,
            "lower/upper sound", "sound", 2, 1, 6, 0, 0};
  case 173: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, 6, 0, 0};
  case 174: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 6, 0, 0};
  case 175:
    return {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview,
            "operating system", "OS", 2, 1, 6, 0, 0};
  case 176: return {"", kTitleEmulatorIII, kSwMenu, "", "", 3, 0, 999, 0, 0};
  case 177:
    return {"COMMUNICATION PREFERENCES", kTitleFixed, kSwMenu,
            "comm setting", "comsetting", 3, 0, -2, 0, 0};
  case 178:
    return {"COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "conversion setting", "cnvsetting", 3, 0, -2, 0, 0};
  case 179: return {"FORMAT", kTitleFixed, kSwMenu, "", "", 0, 0, -1, 0, 0};
  case 180: return {"MAIN", kTitleFixed, kSwMenu, "", "", 3, 0, 999, 0, 0};
  case 181:
    return {"PRESET SELECTION FOR BANK CONSTRUCTION", kTitleFixed, kSwMenu | kSwOverview,
            "preset", "preset", 2, 1, 999, 0, 0};
  case 182:
    return {"KEY SELECTION FOR KEY AREA CONSTRUCTION", kTitleFixed, kSwMenu | kSwOverview,
            "key", "key", 2, 1, 999, 0, 0};
  case 183:
    return {"BANK AND PRESET DETAILS", kTitleFixed, kSwMenu,
            "bank/preset detail", "bankdetail", 3, 0, 999, 0, 0};
  case 184: return {"FILE DETAILS", kTitleFixed, kSwMenu, "file detail", "filedetail", 3, 0, 999, 0, 0};
  case 185: return {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, -1, 0, 0};
  case 186: return {"PRESET MANAGEMENT", kTitleFixed, kSwMenu, "other preset", "other pres", 3, 0, 999, 0, 0};
  case 188: return {"FILE", kTitleFixed, kSwMenu | kSwOverview, "", "", 0, 1, 999, 0, 0};
  case 189:
    return {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "floppy disk image", "floppy img", 0, 1, 2, 0, 0};
  case 190: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 2, 0, 0};
  case 192:
    return {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview,
            "operating system", "OS", 2, 1, 2, 0, 0};
  case 194:
    return {"LOOK AND FEEL PREFERENCES", kTitleFixed, kSwMenu,
            "cui preference", "cuisetting", 3, 0, -2, 0, 0};
  case 195:
    return {"FILE NAME OVERVIEW APPEARANCE PREFERENCES", kTitleFixed, kSwMenu | kSwOverview,
            "overview setting", "ovwsetting", 3, 0, -2, 0, 0};
  case 196:
    return {"EMAX RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "emax cnv preference", "emax pref", 3, 0, -2, 0, 0};
  case 197:
    return {"EMULATOR-I RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "emu-i cnv preference", "emu-i pref", 3, 0, -2, 0, 0};
  case 198:
    return {"EMULATOR-III/X/ESI RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "emu-3 cnv preference", "emu-3 pref", 3, 0, -2, 0, 0};
  case 199:
    return {"EMULATOR-II RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "emu-2 cnv preference", "emu-2 pref", 3, 0, -2, 0, 0};
  case 200:
    return {"CONVERSION TO EMULATOR-I PREFERENCES", kTitleFixed, kSwMenu,
            "emu-i cnv to pref", "emu-i to", 3, 0, -2, 0, 0};
  case 201:
    return {"COPY/CONVERSION FROM EMULATOR-I PREFERENCES", kTitleFixed, kSwMenu,
            "emu-i cnv from pref", "emu-i from", 3, 0, -2, 0, 0};
  case 202:
    return {"REPORT AND LOG PREFERENCES", kTitleFixed, kSwMenu,
            "report preference", "rptsetting", 3, 0, -2, 0, 0};
  case 203:
    return {"SOUNDFONT2 RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "sf2 cnv preference", "sf2 pref", 3, 0, -2, 0, 0};
  case 204:
    return {"WAV RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "wav cnv preference", "wav pref", 3, 0, -2, 0, 0};
  case 205:
    return {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "floppy image detail", "img detail", 3, 0, 2, 0, 0};
  case 206: return {"BANK IMAGE DETAILS", kTitleFixed, kSwMenu, "bank image detail", "img detail", 3, 0, 2, 0, 0};
  case 207:
    return {"BANK/PRESET TXT REPORT", kTitleFixed, kSwMenu | kSwOverview,
            "bnk/pres txt report", "txt report", 0, 1, -2, 0, 0};
  case 208:
    return {"BANK/PRESET CSV REPORT", kTitleFixed, kSwMenu | kSwOverview,
            "bnk/pres csv report", "csv report", 0, 1, -2, 0, 0};
  case 209:
    return {"BANK/PRESET REPORT", kTitleFixed, kSwMenu | kSwOverview,
            "bank/preset report", "report", 0, 1, -2, 0, 0};
  case 210:
    return {"AKAI S1000 RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "akai cnv preference", "akai pref", 3, 0, -2, 0, 0};
  case 211: return {"FOLDER", kTitleFixed, kSwOverview, "folder", "folder", 5, 1, -2, 0, 0};
  case 212: return {"DRIVE", kTitleFixed, kSwOverview, "drive", "drive", 6, 1, -2, 0, 0};
  case 213:
    return {"FOLDER NAME OVERVIEW APPEARANCE PREFERENCES", kTitleFixed, kSwMenu | kSwOverview,
            "overview setting", "ovwsetting", 3, 0, -2, 0, 0};
  case 214:
    return {"FILE/DRIVE PREFERENCES", kTitleFixed, kSwMenu,
            "disk/file preference", "file pref", 3, 0, -2, 0, 0};
  case 215:
    return {"AUTOMATION/WORKFLOW PREFERENCES", kTitleFixed, kSwMenu,
            "automation setting", "autom pref", 3, 0, -2, 0, 0};
  case 216:
    return {"ADVANCED AUTOMATION PREFERENCES", kTitleFixed, kSwMenu,
            "adv autom setting", "advautpref", 3, 0, -2, 0, 0};
  case 217: return {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, 1, 0, 0};
  case 218: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 1, 0, 0};
  case 219:
    return {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "hard disk image", "hd image", 0, 1, 1, 0, 0};
  case 220: return {"EMX FILE", kTitleFixed, kSwMenu | kSwOverview, "EMX", "EMX", 0, 1, 1, 0, 0};
  case 221: return {"FLOPPY DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 1, 0, 0};
  case 222: return {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 1, 0, 0};
  case 223: return {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 1, 0, 0};
  case 224: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 1, 0, 0};
  case 225: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "voice group", "voicegroup", 2, 1, 1, 0, 0};
  case 226: return {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, 1, 0, 0};
  case 227: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 1, 0, 0};
  case 228: return {"SAMPLE", kTitleFixed, kSwMenu, "sample", "sample", 2, 1, 1, 0, 0};
  case 229: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 4, 0, 0};
  case 230: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 4, 0, 0};
  case 231: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 4, 0, 0};
  case 232: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 4, 0, 0};
  case 233: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, 4, 0, 0};
  case 234: return {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, 4, 0, 0};
  case 235: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 1, 0, 0};
  case 236: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 1, 0, 0};
  case 237:
    return {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview,
            "operating system", "OS", 2, 1, 1, 0, 0};
  case 238: return {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, 1, 0, 0};
  case 239: return {"EMU SAMPLER", kTitleFixed, kSwMenu, "emu sampler", "emusampler", 3, 0, -2, 0, 0};
  case 240:
    return {"RS422 OR MIDI SAMPLE DOWNLOAD", kTitleFixed, kSwMenu,
            "sample download", "smp downld", 3, 0, 1, 0, 0};
  case 241: return {"RESET PREFERENCES", kTitleFixed, kSwMenu, "reset preference", "reset pref", 3, 0, -2, 0, 0};
  case 242: return {"OTHER PREFERENCES", kTitleFixed, kSwMenu, "other preference", "otherpref", 3, 0, -2, 0, 0};
  case 243:
    return {"RESET FILE AND DRIVE RELATED PREFERENCES", kTitleFixed, kSwMenu,
            "reset preference", "reset pref", 3, 0, -2, 0, 0};
  case 244:
    return {"FILE AND FOLDER OVERVIEW APPEARANCE PREFERENCES", kTitleFixed, kSwMenu,
            "cui preference", "cuisetting", 3, 0, -2, 0, 0};
  case 245: return {"SAMPLER", kTitleFixed, kSwMenu, "sampler", "sampler", 3, 0, 9, 0, 0};
  case 246: return {"SOUND BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 9, 0, 0};
  case 247: return {"SEQUENCE FILE", kTitleFixed, kSwMenu | kSwOverview, "sequence", "sequence", 0, 1, 9, 0, 0};
  case 248: return {"SOUND BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 9, 0, 0};
  case 249: return {"SEQUENCE FILE", kTitleFixed, kSwMenu | kSwOverview, "sequence", "sequence", 0, 1, 9, 0, 0};
  case 250:
    return {"SOUND BANK FILE DETAILS", kTitleFixed, kSwMenu,
            "bank image detail", "img detail", 3, 0, 9, 0, 0};
  case 251: return {"SOUND", kTitleFixed, kSwMenu | kSwOverview, "sound", "sound", 2, 1, 9, 0, 0};
  case 252: return {"SOUND", kTitleFixed, kSwMenu | kSwOverview, "ram sound", "ram sound", 2, 1, 9, 0, 1};
  case 253: return {"SONG", kTitleFixed, kSwMenu | kSwOverview, "song", "song", 2, 1, 9, 0, 0};
  case 254: return {"SEGMENT", kTitleFixed, kSwMenu | kSwOverview, "segment", "segment", 2, 1, 9, 0, 0};
  case 255: return {"SEGMENT", kTitleFixed, kSwMenu | kSwOverview, "used segment", "used segm", 2, 1, 9, 0, 1};
  case 256: return {"MIX", kTitleFixed, kSwMenu | kSwOverview, "mix", "mix", 2, 1, 9, 0, 0};
  case 257: return {"RAM SOUND", kTitleFixed, kSwMenu | kSwOverview, "RAM sound", "RAM sound", 2, 1, 9, 0, 0};
  case 258:
    return {"DEFINED SEGMENT", kTitleFixed, kSwMenu | kSwOverview,
            "defined segment", "used segm", 2, 1, 9, 0, 0};
  case 259: return {"DEFINED SONG", kTitleFixed, kSwMenu | kSwOverview, "defined song", "used song", 2, 1, 9, 0, 0};
  case 260: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 9, 0, 0};
  case 261: return {"RAM SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "RAM sample", "RAM sample", 2, 1, 9, 0, 0};
  case 262:
    return {"EMU SAMPLER RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "emu cnv preference", "emu pref", 3, 0, -2, 0, 0};
  case 263:
    return {"SP-12 RELATED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "sp-12 cnv preference", "sp-12 pref", 3, 0, -2, 0, 0};
  case 264:
    return {"CONVERSION TO SP-12 PREFERENCES", kTitleFixed, kSwMenu,
            "sp-12 cnv to pref", "sp-12 to", 3, 0, -2, 0, 0};
  case 265:
    return {"COPY/CONVERSION FROM SP-12 PREFERENCES", kTitleFixed, kSwMenu,
            "sp-12 cnv from pref", "sp-12 from", 3, 0, -2, 0, 0};
  case 266:
    return {"CONVERSION TO SP-12 KEY/SAMPLE ASSIGNMENT PREFERENCES", kTitleFixed, kSwMenu,
            "sp-12 cnv2key pref", "sp-12 key", 3, 0, -2, 0, 0};
  case 267: return {"SEQUENCE FILE DETAILS", kTitleFixed, kSwMenu, "seq file detail", "seq detail", 3, 0, 9, 0, 0};
  case 268: return {"BANK/SOUND REPORT", kTitleFixed, kSwMenu, "report", "report", 0, 0, -2, 0, 0};
  case 269: return {"BANK/SEQUENCE REPORT", kTitleFixed, kSwMenu, "report", "report", 0, 0, -2, 0, 0};
  case 270: return {"AUDIO PREFERENCES", kTitleFixed, kSwMenu, "audio preference", "audsetting", 3, 0, -2, 0, 0};
  case 271:
    return {"OTHER COMMUNICATION PREFERENCES", kTitleFixed, kSwMenu,
            "other comm setting", "othcommset", 3, 0, -2, 0, 0};
  case 272:
    return {"FILE AND DISK MANAGER WARNING PREFERENCES", kTitleFixed, kSwMenu,
            "invalid file setting", "invfileset", 3, 0, -2, 0, 0};
  case 273:
    return {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "floppy disk image", "floppy img", 0, 1, 0, 0, 0};
  case 274:
    return {"FLOPPY DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "floppy disk image", "floppy img", 0, 1, 1, 0, 0};
  case 275:
    return {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "floppy image detail", "img detail", 3, 0, 0, 0, 0};
  case 276:
    return {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "floppy image detail", "img detail", 3, 0, 1, 0, 0};
  case 277:
    return {"FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "floppy image detail", "img detail", 3, 0, 6, 0, 0};
  case 278: return {"FLOPPY DISK IMAGE", kTitleFixed, kSwMenu, "floppy disk image", "floppy img", 0, 0, 7, 0, 0};
  case 279:
    return {"SCREEN SIZE AND CONSOLE MODE PREFERENCES", kTitleFixed, kSwMenu,
            "screen preference", "screenpref", 3, 0, -2, 0, 0};
  case 280:
    return {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "HxC floppy image", "HxC image", 0, 1, 6, 0, 0};
  case 281:
    return {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "HxC floppy image", "HxC image", 0, 1, 2, 0, 0};
  case 282:
    return {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "HxC floppy image", "HxC image", 0, 1, 0, 0, 0};
  case 283:
    return {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "HxC floppy image", "HxC image", 0, 1, 1, 0, 0};
  case 284:
    return {"HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "HxC floppy image", "HxC image", 0, 1, 7, 0, 0};
  case 285:
    return {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "HxC image detail", "HxC detail", 3, 0, 2, 0, 0};
  case 286:
    return {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "HxC image detail", "HxC detail", 3, 0, 6, 0, 0};
  case 287: return {"ADDITIONAL SAMPLER", kTitleFixed, kSwMenu, "additional sampler", "add samplr", 3, 0, 0, 0, 0};
  case 288:
    return {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "HxC image detail", "HxC detail", 3, 0, 0, 0, 0};
  case 289:
    return {"HXC FLOPPY IMAGE DETAILS", kTitleFixed, kSwMenu,
            "HxC image detail", "HxC detail", 3, 0, 1, 0, 0};
  case 290: return {"FLOPPY DISK COPY", kTitleFixed, kSwMenu, "floppy copy", "flp copy", 1, 1, 0, 1, 0};
  case 291: return {"", kTitleOsToEmaxI, kSwMenu, "OS", "OS", 0, 1, 1, 0, 0};
  case 292: return {"HXC FLOPPY IMAGE", kTitleFixed, kSwMenu, "HxC floppy image", "HxC image", 0, 0, 7, 0, 0};
  case 293:
    return {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu,
            "floppy image copy", "flpimg cpy", 0, 0, 7, 0, 0};
  case 294: return {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, 7, 0, 0};
  case 295:
    return {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu,
            "floppy image copy", "flpimg cpy", 0, 0, 0, 0, 0};
  case 296: return {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, 0, 0, 0};
  case 297:
    return {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu,
            "floppy image copy", "flpimg cpy", 0, 0, 1, 0, 0};
  case 298: return {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, 1, 0, 0};
  case 299: return {"RS422 EMX FILE UPLOAD", kTitleFixed, kSwMenu, "EMX upload", "EMX upload", 3, 0, 0, 0, 0};
  case 300:
    return {"RS422 HARD DISK BANK UPLOAD", kTitleFixed, kSwMenu,
            "harddisk bank upload", "hd upload", 3, 0, 0, 0, 0};
  case 301:
    return {"RS422 HARD DISK IMAGE BANK UPLOAD", kTitleFixed, kSwMenu,
            "hd image bank upload", "hd img upl", 3, 0, 0, 0, 0};
  case 302:
    return {"RS422 FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu,
            "floppy image upload", "flpimg upl", 3, 0, 0, 0, 0};
  case 303:
    return {"RS422 HXC FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu,
            "HxC image upload", "HxC upload", 3, 0, 0, 0, 0};
  case 304:
    return {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu,
            "harddisk bank detail", "bankdetail", 3, 0, 0, 0, 0};
  case 305:
    return {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu,
            "hd image bank detail", "bankdetail", 3, 0, 0, 0, 0};
  case 306:
    return {"FILE EXTENSION PREFERENCES", kTitleFixed, kSwMenu,
            "file ext setting", "fileextset", 3, 0, -2, 0, 0};
  case 307: return {"SCSI2SD PREFERENCES", kTitleFixed, kSwMenu, "scsi2sd setting", "scsi2sdset", 3, 0, -2, 0, 0};
  case 308:
    return {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "hard disk image", "hd image", 0, 1, -2, 0, 0};
  case 309: return {"HARD DISK", kTitleFixed, kSwMenu, "hard", "", 4, 1, -2, 0, 0};
  case 310:
    return {"RS422 FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu,
            "floppy image upload", "flpimg upl", 3, 0, 2, 0, 0};
  case 311:
    return {"RS422 HXC FLOPPY IMAGE FILE UPLOAD", kTitleFixed, kSwMenu,
            "HxC image upload", "HxC upload", 3, 0, 2, 0, 0};
  case 312: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 3, 0, 0};
  case 313: return {"OPERATING SYSTEM FILE", kTitleFixed, kSwMenu | kSwOverview, "OS", "OS", 0, 1, 4, 0, 0};
  case 314:
    return {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview,
            "operating system", "OS", 2, 1, 3, 0, 0};
  case 315:
    return {"OPERATING SYSTEM", kTitleFixed, kSwMenu | kSwOverview,
            "operating system", "OS", 2, 1, 4, 0, 0};
  case 316: return {"FLOPPY DISK", kTitleFixed, kSwMenu | kSwOverview, "floppy", "floppy", 1, 1, 3, 2, 0};
  case 317:
    return {"OS FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "OS floppy image", "OS flp img", 0, 1, 3, 0, 0};
  case 318:
    return {"OS HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "OS HxC floppy image", "OS HxC img", 0, 1, 3, 0, 0};
  case 319: return {"OPERATING SYSTEM", kTitleFixed, kSwMenu, "operating system", "OS", 3, 0, 3, 0, 0};
  case 320: return {"OPERATING SYSTEM", kTitleFixed, kSwMenu, "operating system", "OS", 3, 0, 4, 0, 0};
  case 321:
    return {"OS FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "OS floppy image", "OS flp img", 0, 1, 4, 0, 0};
  case 322:
    return {"OS HXC FLOPPY IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "OS HxC floppy image", "OS HxC img", 0, 1, 4, 0, 0};
  case 323: return {"", kTitleOsToEmaxI, kSwMenu, "OS", "OS", 2, 1, 1, 0, 0};
  case 324: return {"BOOTABLE FLOPPY IMAGE GENERATION", kTitleFixed, kSwMenu, "OS", "OS", 2, 1, 1, 0, 0};
  case 325:
    return {"DISPLAY FORMAT AND NOTATION PREFERENCES", kTitleFixed, kSwMenu,
            "format preference", "formatpref", 3, 0, -2, 0, 0};
  case 326:
    return {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu,
            "floppy image copy", "flpimg cpy", 0, 0, 6, 0, 0};
  case 327: return {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, 6, 0, 0};
  case 328:
    return {"FLOPPY DISK IMAGE COPY", kTitleFixed, kSwMenu,
            "floppy image copy", "flpimg cpy", 0, 0, 2, 0, 0};
  case 329: return {"HXC FLOPPY IMAGE COPY", kTitleFixed, kSwMenu, "HxC image copy", "HxC copy", 0, 0, 2, 0, 0};
  case 330: return {"HARD DISK", kTitleFixed, kSwMenu | kSwOverview, "hard", "", 4, 1, 2, 0, 0};
  case 331:
    return {"HARD DISK IMAGE FILE", kTitleFixed, kSwMenu | kSwOverview,
            "hard disk image", "hd image", 0, 1, 2, 0, 0};
  case 332: return {"HARD DISK BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 2, 0, 0};
  case 333: return {"HARD DISK IMAGE BANK", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 2, 1, 2, 0, 0};
  case 334:
    return {"EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES", kTitleFixed, kSwMenu,
            "hd preference", "hd pref", 3, 0, -2, 0, 0};
  case 335:
    return {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu,
            "hard disk bank detail", "bankdetail", 3, 0, 2, 0, 0};
  case 336:
    return {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu,
            "hd image bank detail", "bankdetail", 3, 0, 2, 0, 0};
  case 337:
    return {"FLOPPY IMAGE ADDITIONAL OPTIONS", kTitleFixed, kSwMenu,
            "flp img other options", "flpimg oth", 3, 0, 2, 0, 0};
  case 338:
    return {"HXC FLOPPY IMAGE ADDITIONAL OPTIONS", kTitleFixed, kSwMenu,
            "HxC other options", "HxC other", 3, 0, 2, 0, 0};
  case 339: return {"HARD DISK IMAGE", kTitleFixed, kSwMenu, "hard disk image", "hd image", 0, 0, 2, 0, 0};
  case 340: return {"BANK FILE", kTitleFixed, kSwMenu | kSwOverview, "bank", "bank", 0, 1, 10, 0, 0};
  case 341: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 10, 0, 0};
  case 342: return {"SAMPLE", kTitleFixed, kSwMenu | kSwOverview, "sample", "sample", 2, 1, 10, 0, 0};
  case 343: return {"PRESET", kTitleFixed, kSwMenu | kSwOverview, "preset", "preset", 2, 1, 10, 0, 0};
  case 344: return {"KEY AREA", kTitleFixed, kSwMenu | kSwOverview, "key area", "key area", 2, 1, 10, 0, 0};
  case 345: return {"VOICE", kTitleFixed, kSwMenu | kSwOverview, "voice", "voice", 2, 1, 10, 0, 0};
  case 346:
    return {"EMU AND SOUNDFONT2 SHARED COPY/CONVERSION PREFERENCES", kTitleFixed, kSwMenu,
            "com cnv preference", "cnv pref", 3, 0, -2, 0, 0};
  case 347:
    return {"BANK AND FILE NAMING PREFERENCES", kTitleFixed, kSwMenu,
            "naming preference", "name pref", 3, 0, 3, 1, 0};
  case 348:
    return {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu,
            "harddisk bank detail", "bankdetail", 3, 0, 1, 0, 0};
  case 349:
    return {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu,
            "hd image bank detail", "bankdetail", 3, 0, 1, 0, 0};
  case 350:
    return {"HARD DISK BANK DETAILS", kTitleFixed, kSwMenu,
            "harddisk bank detail", "bankdetail", 3, 0, 3, 1, 0};
  case 351:
    return {"HARD DISK IMAGE BANK DETAILS", kTitleFixed, kSwMenu,
            "hd image bank detail", "bankdetail", 3, 0, 3, 1, 0};
  case 352: return {"BANK DETAILS", kTitleFixed, kSwMenu, "bank detail", "bankdetail", 3, 0, 5, 0, 0};
  case 353:
    return {"RS422 HARD DISK BANK UPLOAD", kTitleFixed, kSwMenu,
            "bank upload", "bankupload", 3, 0, 2, 0, 0};
  case 354:
    return {"RS422 HARD DISK IMAGE BANK UPLOAD", kTitleFixed, kSwMenu,
            "bank upload", "bankupload", 3, 0, 2, 0, 0};
  default: return {};
  }
}

const char* ObjectWordOfClass(int nounClass) {
  switch (nounClass) {
  case 0: return "file";
  case 1: return "disk";
  case 4: return "hd";
  case 5: return "folder";
  case 6: return "drive";
  case 7: return "disk";
  default: return "";
  }
}

// Case modes of the noun outputs: 1 every character upper case, 2 the first.
std::string ApplyCaseMode(std::string text, int mode) {
  if (mode == 1) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (mode == 2 && !text.empty()) {
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
  return text;
}

std::string UpperCase(std::string text) { return ApplyCaseMode(std::move(text), 1); }

// The program's name and its version, as the main menu shows them.
std::string ProgramTitleLine() {
  const std::string name = "QORV";
  const std::string version = Format("V%d.%02d.%02d", kProgramVersion / 10000, kProgramVersion / 100 % 100,
                                     kProgramVersion % 100);
  return name + " " + version;
}


} // namespace

int GetDescriptorNumber(int eventType, int* menuFlag) {
  int menu = 0;
  int descriptor = eventType;
  if (eventType < 0) {
    menu = 1;
    descriptor = -eventType;
  } else if (eventType >= 'a' && eventType <= 'z') {
    menu = 1;
    descriptor = eventType - ('a' - 'A');
  }
  if (menuFlag != nullptr) *menuFlag = menu;
  return descriptor;
}

ResultRecord DescribeEventTypeTexts(CallContext& ctx, int eventType, int nounPhrase, int join, int samplerPrefix,
                                    int form, int samplerCaseMode, int nounCaseMode, int outputCaseMode,
                                    int wantSamplerName, int wantHeader, EventTypeTexts& out) {
  ResultRecord result = InitResultRecord();
  ScreenHeader& header = out.header;
  InitScreenHeader(ctx, header);
  int menu = 0;
  const int descriptor = GetDescriptorNumber(eventType, &menu);
  header.menuFlag = menu;
  header.descriptorType = descriptor;

  // The two names that titles embed.
  std::string emaxIName;
  std::string emulatorIIIName;
  result = GetSamplerTypeName(ctx, kSamplerEmaxI, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                              kKeepPunctuation, kFirstFamilyVariant, nullptr, &emaxIName, nullptr);
  if (!result.ok()) return result;
  result = GetSamplerTypeName(ctx, kSamplerEmulatorIII, kNoOption, kValueIsOption, kWithNames, kLongName, kAllCapitals,
                              kKeepPunctuation, kFirstFamilyVariant, nullptr, &emulatorIIIName, nullptr);
  if (!result.ok()) return result;

  const DescriptorEntry entry = descriptor >= 1 && descriptor <= 354 ? GetDescriptorEntry(descriptor)
                                                                     : DescriptorEntry{};
  if (entry.title == nullptr)
    return MakeResult(2574, 'F',
                      Format("Internal error. Event type not supported, reasoncode is %d. QORV can not continue.",
                             descriptor));

  std::string title;
  switch (entry.titleKind) {
  case kTitleProgram: title = ProgramTitleLine(); break;
  case kTitleEmulatorIII: title = emulatorIIIName; break;
  case kTitleOsToEmaxI: title = Format("OPERATING SYSTEM TO %s FLOPPY IMAGE", emaxIName.c_str()); break;
  default: title = entry.title; break;
  }

  const bool longForm = form == 1;
  std::string samplerName;
  if ((samplerPrefix == 1 || wantSamplerName == 1 || wantHeader == 1) && entry.samplerType != kSamplerNone) {
    result = GetSamplerTypeName(ctx, entry.samplerType, kNoOption, kValueIsOption, kWithNames, longForm ? 1 : 0,
                                samplerCaseMode, kKeepPunctuation, entry.familyVariant, nullptr, &samplerName, nullptr);
    if (!result.ok()) return result;
  }

  const bool menuTitle = (entry.switches & kSwMenu) != 0;
  const bool overviewTitle = (entry.switches & kSwOverview) != 0;
  if (menuTitle) {
    header.menuTitle = Format("%s MENU", title.c_str());
    header.hasMenuTitle = 1;
  }
  if (overviewTitle) {
    if (entry.uploadPrompt == 1)
      header.title = Format("PLEASE SELECT A %s FOR UPLOAD TO THE %s AND PRESS ENTER\nOR PRESS ESCAPE TO LEAVE",
                            title.c_str(), UpperCase(samplerName).c_str());
    else
      header.title = Format("%s OVERVIEW", title.c_str());
    header.hasTitle = 1;
  }

  std::string objectWord = ObjectWordOfClass(entry.nounClass);
  std::string noun = longForm ? entry.longNoun : entry.shortNoun;
  const std::size_t limit = longForm ? 20 : 10;
  if (join == 1 && !objectWord.empty() && noun.size() + objectWord.size() <= limit) {
    if (noun.size() + objectWord.size() < limit && !noun.empty())
      noun += " " + objectWord;
    else
      noun += objectWord;
  }
  if (objectWord.empty()) objectWord = "object";

  out.objectWord = ApplyCaseMode(objectWord, outputCaseMode);
  out.noun = ApplyCaseMode(noun, outputCaseMode);
  if (wantHeader == 1) {
    const std::string prefix = UpperCase(samplerName);
    if (!prefix.empty()) {
      if (menuTitle) header.menuTitle = prefix + " " + header.menuTitle;
      if (overviewTitle && entry.uploadPrompt != 1) header.title = prefix + " " + header.title;
    }
    header.menuTitle = header.menuTitle.substr(0, kHeaderTitleMax);
    header.title = header.title.substr(0, kHeaderTitleMax);
  }
  out.samplerName = samplerName;

  std::string phrase;
  if (samplerPrefix == 1 && !samplerName.empty()) phrase = samplerName + " ";
  if (nounPhrase == 1) phrase += ApplyCaseMode(noun, nounCaseMode);
  out.nounPhrase = phrase;
  out.samplerType = entry.samplerType;
  out.nounClass = entry.nounClass;
  out.listFlag = entry.listFlag;
  out.menuFlag = menu;
  out.descriptor = descriptor;
  return result;
}

} // namespace qorv
