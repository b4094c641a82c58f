/*
 * Supplies the text lines of the preference menus, one complete menu per screen id.
 * ComposePreferenceMenu is the single entry point visible outside the unnamed namespace; it picks
 * a builder by id and hands on the caller's item list. The builder appends its lines in display
 * order, some as fixed text and some with product names from MenuNames spliced in through Format.
 * Nothing is kept between calls, so the result depends on the id and the names alone. Choices made
 * in a menu are not acted on here.
 */
#include "app/menu_text_parts.h"
#include "base/format.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

// The item number is typed into each string and not derived from its position. Inserting, removing
// or moving a line therefore means renumbering the lines after it by hand, here and in the other
// builders. The text after the number is the same in all three lines; only the name differs. With
// n.emulatorIIIX set to "X3", the second line ends in "Copying/Converting from X3".
void Menu347(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Bank/File Naming Rules when Copying/Converting from %s", n.emulatorIII.c_str()));
  m.Add(Format("2.  Define Bank/File Naming Rules when Copying/Converting from %s", n.emulatorIIIX.c_str()));
  m.Add(Format("3.  Define Bank/File Naming Rules when Copying/Converting from %s", n.esi.c_str()));
}

// The names parameter stays unnamed because these lines are fixed text. It is still accepted so
// that the call in the switch has the same form as for builders that need names. The same holds
// for the other builders with an unnamed MenuNames.
void Menu346(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define how to convert from source sampler FX processor settings");
  m.Add("2.  Define how to convert to target sampler FX processor settings");
  m.Add("3.  Define how to convert polyphony/voice channel assignments");
  m.Add("4.  Define bank/file naming rules for copying/converting sound banks");
}

// All eight lines take the same field, so a different n.emulatorII renames the whole menu
// consistently. Each format string holds one %s and gets one c_str() argument; keep the two in
// step when editing, since a placeholder without an argument has nothing valid to print.
void Menu334(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define %s Hard Disk/HD Image Physical Formats", n.emulatorII.c_str()));
  m.Add(Format("2.  Define %s Hard Disk/HD Image Configurations", n.emulatorII.c_str()));
  m.Add(Format("3.  Define %s HD Image DREM Specific Handling", n.emulatorII.c_str()));
  m.Add(Format("4.  Define %s Hard Disk/HD Image Bad Sector Handling", n.emulatorII.c_str()));
  m.Add(Format("5.  Define %s Hard Disk/HD Image Bad Sector Location Mode", n.emulatorII.c_str()));
  m.Add(Format("6.  Define %s Hard Disk/HD Image Physical Format Detection Mode", n.emulatorII.c_str()));
  m.Add(Format("7.  Define %s Hard Disk/HD Image Empty Bank Detection Mode", n.emulatorII.c_str()));
  m.Add(Format("8.  Define %s Floppy Disk Bank Load Speed Mode", n.emulatorII.c_str()));
}

void Menu325(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define Date Format");
  m.Add("2.  Define Pitch/Octave Number Notation (Display Middle C as C3 or as C4 ?)");
}

// The program name in the last entry is part of the literal and does not come from MenuNames.
// Renaming the program means editing such strings one by one, here and in the screen size and
// overview menus.
void Menu307(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define SCSI2SD device configurations");
  m.Add("2.  Define SCSI2SD defaults per hard disk and hard disk image type");
  m.Add("3.  Overrule the configured rules for minimum number of detected devices");
  m.Add("4.  Overrule the configured rules for minimum detected physical device size");
  m.Add("5.  Overrule the configured rules for maximum detected logical device size");
  m.Add("6.  Define SCSI2SD device identifier to be displayed in QORV");
}

void Menu306(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define the default file extension for some specific file types");
  m.Add("2.  Define support for generic extensions for some specific file types");
  m.Add("3.  Define what to do with incompatible files with a generic file extension");
}

// The first entry has exactly the same text as the first entry of Menu194. The two literals are
// independent, so a change of wording has to be made in both places to keep the menus consistent.
void Menu279(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define Size of QORV Screens");
  m.Add("2.  Define if Command Prompt Window Size should automatically be adjusted");
  m.Add("3.  Define how QORV Screens should be updated and refreshed");
  m.Add("4.  Define Command Prompt Window Size Detection Mode");
  m.Add("5.  Define Retrial Limit for Command Prompt Window Resizing");
}

void Menu272(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define if Warnings should be shown when Invalid Files are detected");
  m.Add("2.  Define if Warnings should be shown when Unavailable Folders are detected");
  m.Add("3.  Define if Warnings should be shown when Unavailable Drives are detected");
  m.Add("4.  Define if Warnings should be shown when Incorrect HD Sizes are detected");
}

// Only the first line depends on a name and goes through Format. The others are passed to Add
// directly, so a percent sign added to one of them would not first be read by Format as a
// conversion, whereas in the first line it would be.
void Menu271(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Sample Unload Preferences", n.emulatorII.c_str()));
  m.Add("2.  Manage RS422 and MIDI Communication Timer Preferences");
  m.Add("3.  Define if RS422 COM Port should always be asked");
  m.Add("4.  Define if MIDI Ports should always be asked");
  m.Add("5.  Define RS422 Baud Rate Mode (Windows vs POSIX/Wine)");
}

void Menu270(MenuItems& m, const MenuNames&) {
  m.Add("1.  Manage Audio Device Preferences");
  m.Add("2.  Define if Audio Device should always be asked");
  m.Add("3.  Define Disk Cache Size for playing Samples from multiple Files");
  m.Add("4.  Define if Audio Player should automatically start");
  m.Add("5.  Manage the automated sequential play of multiple Samples/Files");
  m.Add("6.  Reset Audio Preferences to Factory Defaults");
}

void Menu266(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Key/Sample Mapping for conversions from %s to %s", n.sp12.c_str(), n.sp12.c_str()));
  m.Add(Format("2.  Define Key/Sample Mapping for conversions from %s to %s", n.wav.c_str(), n.sp12.c_str()));
  m.Add(Format("3.  Define Key/Sample Mapping for conversions from other format to %s", n.sp12.c_str()));
  m.Add(Format("4.  Define Start Key for Key Mappings to %s", n.sp12.c_str()));
  m.Add(Format("5.  Define End Key for Key Mappings to %s", n.sp12.c_str()));
  m.Add(Format("6.  Define Key/Sample Priority for conversions to %s", n.sp12.c_str()));
}

// Covers the opposite direction to Menu266, with n.sp12 as the source, and accordingly says
// "Sample/Key" where that menu says "Key/Sample".
void Menu265(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Sample/Key Mapping for conversions from %s to %s", n.sp12.c_str(), n.sp12.c_str()));
  // The "non-" prefix belongs to the format string and is joined directly to the second name. If
  // n.emulatorI is "E1", the line ends in "non-E1", which sets it apart from the next entry,
  // ending in plain "E1".
  m.Add(Format("2.  Define Sample/Key Mapping for conversions from %s to non-%s",
               n.sp12.c_str(), n.emulatorI.c_str()));
  m.Add(Format("3.  Define Sample/Key Mapping for conversions from %s to %s", n.sp12.c_str(), n.emulatorI.c_str()));
  m.Add(Format("4.  Define Start Key for Key Mappings from %s to non-%s", n.sp12.c_str(), n.emulatorI.c_str()));
  m.Add(Format("5.  Define if %s Output Filters and Dynamic Buttons should be converted", n.sp12.c_str()));
  m.Add(Format("6.  Define Bank/File Naming Rules when Copying/Converting from %s", n.sp12.c_str()));
}

// The fourth entry uses the same name for both placeholders, once behind "non-" and once alone.
// Together with the third entry it separates conversions from n.wav from those whose source is
// anything but n.sp12.
void Menu264(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Key/Sample Mapping for conversions to %s", n.sp12.c_str()));
  m.Add(Format("2.  Define Output/Filter Assignment for conversions to %s", n.sp12.c_str()));
  m.Add(Format("3.  Define Tune/Decay Handling for conversions from %s to %s", n.wav.c_str(), n.sp12.c_str()));
  m.Add(Format("4.  Define Tune/Decay Handling for conversions from non-%s to %s", n.sp12.c_str(), n.sp12.c_str()));
  m.Add(Format("5.  Define Target %s Memory Size for conversions to %s", n.sp12.c_str(), n.sp12.c_str()));
  m.Add(Format("6.  Define Source PRI/SEC Layer Handling for conversions to %s", n.sp12.c_str()));
}

// Shared by two screens that differ only in the product named. The caller passes that name as a,
// so the names structure is not needed and stays unnamed. With a equal to "SP", the lines end in
// "Copy/Conversions to SP" and "Copy/Conversions from SP". A wording change here shows up on both
// screens.
void Menu263(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add(Format("1.  Define Copy/Conversion Settings for Copy/Conversions to %s", a.c_str()));
  m.Add(Format("2.  Define Copy/Conversion Settings for Copy/Conversions from %s", a.c_str()));
}

// The first five lines repeat one sentence with a different field each time. The fourth uses
// n.emulatorIIIFamily, while Menu198 uses n.eIIIFamily for its shared entries. These are separate
// fields, so changing the value of one leaves the other menu as it was.
void Menu262(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s related Copy/Conversion Preferences", n.emax.c_str()));
  m.Add(Format("2.  Manage %s related Copy/Conversion Preferences", n.emulatorI.c_str()));
  m.Add(Format("3.  Manage %s related Copy/Conversion Preferences", n.emulatorII.c_str()));
  m.Add(Format("4.  Manage %s related Copy/Conversion Preferences", n.emulatorIIIFamily.c_str()));
  m.Add(Format("5.  Manage %s related Copy/Conversion Preferences", n.sp12.c_str()));
  m.Add("6.  Define if Confirmation is required when writing to existing HD Image");
}

void Menu244(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define Appearance of File Names in QORV Overview Screens");
  m.Add("2.  Define Appearance of Folder Names in QORV Overview Screens");
  m.Add("3.  Define if Current Folder should be shown in File Overview Screens");
  m.Add("4.  Define if Existing Files should be shown when QORV asks for a Target File");
}

void Menu243(MenuItems& m, const MenuNames&) {
  m.Add("1.  Reset File and Drive Location Preferences to Factory Defaults");
  m.Add("2.  Reset the other File/Drive related Preferences to Factory Defaults");
}

// The extra spaces after "Show" and "Reset" are deliberate padding. "Define" plus one space,
// "Show" plus three and "Reset" plus two all take seven characters, so the words that follow start
// in the same column. Collapsing the spaces would break that alignment in a fixed-width display.
void Menu242(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Undo/Redo Buffer Size for %s-to-Bank Constructions", n.wav.c_str()));
  m.Add("2.  Show   WINE Version");
  m.Add("3.  Reset  Other Preferences to Factory Default Values");
}

void Menu241(MenuItems& m, const MenuNames&) {
  m.Add("1.  Reset All Preferences to Factory Defaults");
  m.Add("2.  Reset All Preferences except File/Drive Locations to Factory Defaults");
}

void Menu216(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define if Copy/Conversion/Unload Preferences should always be asked");
  m.Add("2.  Define Preferences about automated Copy/Conversion/Unload Processing");
  m.Add("3.  Define if Sample Play Preferences should always be asked");
  m.Add("4.  Define Behaviour when ESC is pressed while processing multiple Items");
  m.Add("5.  Reset Automation/Workflow Preferences to Factory Defaults");
}

void Menu215(MenuItems& m, const MenuNames&) {
  m.Add("1.  Quick Definition of Settings for Automated or Manual Processing");
  m.Add("2.  Advanced Setup of Automated and Manual Processing");
}

// Only the eighth entry carries a product name. It has to stay within the fixed entries in numeric
// order, because the lines are appended in the order of the calls.
void Menu214(MenuItems& m, const MenuNames& n) {
  m.Add("1.  Define file and drive location preferences");
  m.Add("2.  Define if these preferences should be updated automatically");
  m.Add("3.  Define some file extension related settings");
  m.Add("4.  Define SCSI2SD related settings");
  m.Add("5.  Define what to do if default folders are not found at start-up time");
  m.Add("6.  Define whether USB floppy drives should be ignored or not");
  m.Add("7.  Manage warning settings for invalid files, folders and disks");
  m.Add(Format("8.  Manage %s disk and disk image preferences", n.emulatorII.c_str()));
  m.Add("9.  Reset file and drive related preferences");
}

void Menu210(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Conversion Settings for Conversions to %s", n.akai.c_str()));
  m.Add(Format("2.  Define %s File Name format when copying from Floppy/Floppy Image", n.akai.c_str()));
  m.Add(Format("3.  Define Maximum Size of %s File Names on Floppy/Floppy Image", n.akai.c_str()));
  m.Add("4.  Define Automation Level when copying from Floppy/Floppy Image");
  m.Add("5.  Define Automation Level when copying to Floppy/Floppy Image");
  m.Add("6.  Define if Confirmation is required when copying to existing Floppy Image");
}

// The first entry names n.wav twice, once for the file name format and once for the files being
// written, so both placeholders need their own argument even though the value is the same.
void Menu204(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define %s File Name format when converting Samples to %s Files", n.wav.c_str(), n.wav.c_str()));
  m.Add(Format("2.  Define if Loop Settings should be converted to/from %s Files", n.wav.c_str()));
  m.Add(Format("3.  Define which %s Loops should be used", n.wav.c_str()));
  m.Add(Format("4.  Define which %s Loop Type should be converted to Sampler Sustain Loops", n.wav.c_str()));
  m.Add(Format("5.  Define to which Sampler Loop Type %s Loops should be converted", n.wav.c_str()));
  // Four placeholders take four arguments strictly from left to right: three sources separated by
  // slashes, then the target. With "A", "B", "C" and "W" the line reads "which A/B/C Sample
  // Settings should be converted to W". This line reads n.emuII and n.sf2, which are different
  // fields from the n.emulatorII and n.soundfont2 used elsewhere.
  m.Add(Format("6.  Define which %s/%s/%s Sample Settings should be converted to %s",
               n.emuII.c_str(), n.sf2.c_str(), n.sp12.c_str(), n.wav.c_str()));
}

void Menu203(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define how %s Samples should be played or extracted to %s Files",
               n.soundfont2.c_str(), n.wav.c_str()));
  m.Add(Format("2.  Define how %s Modulators should be converted", n.soundfont2.c_str()));
  m.Add(Format("3.  Define how %s Sample Names should look like", n.soundfont2.c_str()));
  m.Add(Format("4.  Define how %s Exclusive Class Generators should be converted", n.soundfont2.c_str()));
  m.Add(Format("5.  Define Bank/File Naming Rules when Copying/Converting from %s", n.soundfont2.c_str()));
}

void Menu202(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define how Copy/Conversion/Unload results will be written to Reports");
  m.Add("2.  Define Delimiter Character for CSV Reports");
  m.Add("3.  Reset Logging and Reporting Preferences to Factory Defaults");
}

// The first entry reads n.emuI and the remaining four read n.emulatorI. Both fields need a value
// for the menu to read properly, and changing one does not affect the other.
void Menu201(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Sample Attenuation Factor when converting from or playing %s", n.emuI.c_str()));
  m.Add(Format("2.  Enable/Disable %s Natural Release Mode", n.emulatorI.c_str()));
  m.Add(Format("3.  Define Sound Location when converting from %s Lower/Upper Sounds", n.emulatorI.c_str()));
  m.Add(Format("4.  Define Sound Location when converting from %s Lower/Upper Files", n.emulatorI.c_str()));
  m.Add(Format("5.  Define Bank/File Naming Rules when Copying/Converting from %s", n.emulatorI.c_str()));
}

void Menu200(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Sample Amplification Level when converting to %s", n.emulatorI.c_str()));
  m.Add(Format("2.  Define Voice Conversion Priority for Conversion to %s", n.emulatorI.c_str()));
  m.Add(Format("3.  Enable/Disable %s Natural Release Mode", n.emulatorI.c_str()));
  m.Add(Format("4.  Define Lower/Upper & PRI/SEC Handling when converting to %s", n.emulatorI.c_str()));
}

void Menu199(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define Chorus Handling when Converting to %s", n.emulatorII.c_str()));
  m.Add(Format("2.  Define Bank/File Naming Rules when Copying/Converting from %s", n.emulatorII.c_str()));
  m.Add(Format("3.  Define Character Set to be used when Copying/Converting to %s", n.emulatorII.c_str()));
}

// Entries 1 to 3 and 4 to 6 walk through the same three names in the same order, first for copying
// and then for conversions to each target. Entry 7 is the only one of the three to have a "from"
// counterpart. The last two entries cover the group as a whole through n.eIIIFamily.
void Menu198(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define %s Copy Method Settings", n.emulatorIII.c_str()));
  m.Add(Format("2.  Define %s Copy Method Settings", n.emulatorIIIX.c_str()));
  m.Add(Format("3.  Define %s Copy Method Settings", n.esi.c_str()));
  m.Add(Format("4.  Define Conversion Settings for Conversions to %s", n.emulatorIII.c_str()));
  m.Add(Format("5.  Define Conversion Settings for Conversions to %s", n.emulatorIIIX.c_str()));
  m.Add(Format("6.  Define Conversion Settings for Conversions to %s", n.esi.c_str()));
  m.Add(Format("7.  Define Conversion Settings for Conversions from %s", n.esi.c_str()));
  m.Add(Format("8.  Define Bank Naming Rule when Copying/Converting to %s", n.eIIIFamily.c_str()));
  m.Add(Format("9.  Define Bank/File Naming Rules when Copying/Converting from %s", n.eIIIFamily.c_str()));
}

// Entries come in pairs, n.emaxI before n.emaxII, except the first, which concerns n.emaxI alone,
// and the second, which joins both names with a two-way arrow in a single line.
void Menu196(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Define %s Compatibility Mode for Compressed Samples", n.emaxI.c_str()));
  m.Add(Format("2.  Define %s <--> %s Conversion Method Settings", n.emaxI.c_str(), n.emaxII.c_str()));
  m.Add(Format("3.  Define %s Copy Method Settings", n.emaxI.c_str()));
  m.Add(Format("4.  Define %s Copy Method Settings", n.emaxII.c_str()));
  m.Add(Format("5.  Define Conversion Settings for Conversions to %s", n.emaxI.c_str()));
  m.Add(Format("6.  Define Conversion Settings for Conversions to %s", n.emaxII.c_str()));
  m.Add(Format("7.  Define Bank/File Naming Rules when Copying/Converting from %s", n.emaxI.c_str()));
  m.Add(Format("8.  Define Bank/File Naming Rules when Copying/Converting from %s", n.emaxII.c_str()));
}

void Menu194(MenuItems& m, const MenuNames&) {
  m.Add("1.  Define Size of QORV Screens");
  m.Add("2.  Define Cursor Symbol in Overview Screens");
  m.Add("3.  Define which Available Keys should be displayed in Overview Screens");
  m.Add("4.  Define Shortcut Key and Item Selection Ranges in Overview Screens");
  m.Add("5.  Define Appearance of File and Folder Overview Screens");
  m.Add("6.  Define if User Response Area should be pre-filled with Suggested Response");
  m.Add("7.  Define some Display Formats and Notations");
  m.Add("8.  Define Alternative Bank List Screen View for some Samplers");
  m.Add("9.  Reset Look and Feel Preferences to Factory Defaults");
}

// "EMU" in the first and third entries is literal text, so it does not follow any change made in
// MenuNames. The other product names in this menu do.
void Menu178(MenuItems& m, const MenuNames& n) {
  m.Add("1.  Manage EMU related Copy/Conversion Preferences");
  m.Add(Format("2.  Manage %s related Copy/Conversion Preferences", n.soundfont2.c_str()));
  m.Add(Format("3.  Manage EMU and %s shared Copy/Conversion Preferences", n.soundfont2.c_str()));
  m.Add(Format("4.  Manage %s related Copy/Conversion Preferences", n.akai.c_str()));
  m.Add(Format("5.  Manage %s related Copy/Conversion Preferences", n.wav.c_str()));
  m.Add("6.  Define Operating System (OS) related Copy/Conversion Preferences");
  m.Add(Format("7.  Define %s HD OS specific Copy/Conversion Preferences", n.emulatorII.c_str()));
  m.Add("8.  Reset Copy/Conversion Preferences to Factory Defaults");
}

// n.emaxI and n.emaxII each appear twice, first for RS422 and then for MIDI. The lines differ only
// in that word, so check it when reordering or copying entries.
void Menu177(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s RS422 Communication Preferences", n.emulatorII.c_str()));
  m.Add(Format("2.  Manage %s RS422 Communication Preferences", n.dpx1.c_str()));
  m.Add(Format("3.  Manage %s RS422 Communication Preferences", n.emaxI.c_str()));
  m.Add(Format("4.  Manage %s RS422 Communication Preferences", n.emaxII.c_str()));
  m.Add(Format("5.  Manage %s MIDI Communication Preferences", n.emaxI.c_str()));
  m.Add(Format("6.  Manage %s MIDI Communication Preferences", n.emaxII.c_str()));
  m.Add(Format("7.  Manage %s MIDI Communication Preferences", n.sp12.c_str()));
  m.Add("8.  Manage Other RS422 and MIDI Preferences");
  m.Add("9.  Reset Communication Preferences to Factory Defaults");
}

// The two spaces after "Reset" bring it to the seven characters of "Manage" and its space, which
// keeps the second words of all nine entries in one column.
void Menu155(MenuItems& m, const MenuNames&) {
  m.Add("1.  Manage Automation/Workflow Preferences");
  m.Add("2.  Manage Copy/Conversion Preferences");
  m.Add("3.  Manage Look and Feel Preferences");
  m.Add("4.  Manage File/Drive Preferences");
  m.Add("5.  Manage Communication Preferences");
  m.Add("6.  Manage Audio Preferences");
  m.Add("7.  Manage Report and Log Preferences");
  m.Add("8.  Manage Other Preferences");
  m.Add("9.  Reset  Preferences to Factory Default Values");
}

} // namespace

// Returns true once a builder has run and false when the id has no menu here, in which case m is
// left untouched. The list is not cleared first, so a caller reusing one gets the new lines after
// the old ones: a two-line menu added to a list of three gives five. A new menu needs both a
// builder and a case. The case labels must be distinct constants, or the switch does not compile.
bool ComposePreferenceMenu(int menuId, const MenuNames& n, MenuItems& m) {
  switch (menuId) {
  case kScreenEmulatorIIIBankAndFileNamingPreferencesMenu:
    Menu347(m, n);
    return true;
  case kScreenEmuAndSoundfont2SharedCopyConversionPreferencesMenu:
    Menu346(m, n);
    return true;
  case kScreenEmulatorIIHardDiskHardDiskImagePreferencesMenu:
    Menu334(m, n);
    return true;
  case kScreenDisplayFormatAndNotationPreferencesMenu:
    Menu325(m, n);
    return true;
  case kScreenScsi2sdPreferencesMenu:
    Menu307(m, n);
    return true;
  case kScreenFileExtensionPreferencesMenu:
    Menu306(m, n);
    return true;
  case kScreenScreenSizeAndConsoleModePreferencesMenu:
    Menu279(m, n);
    return true;
  case kScreenFileAndDiskManagerWarningPreferencesMenu:
    Menu272(m, n);
    return true;
  case kScreenOtherCommunicationPreferencesMenu:
    Menu271(m, n);
    return true;
  case kScreenAudioPreferencesMenu:
    Menu270(m, n);
    return true;
  case kScreenConversionToSp12KeySampleAssignmentPreferencesMenu:
    Menu266(m, n);
    return true;
  case kScreenCopyConversionFromSp12PreferencesMenu:
    Menu265(m, n);
    return true;
  case kScreenConversionToSp12PreferencesMenu:
    Menu264(m, n);
    return true;
  // This case and the next one share Menu263 and differ only in the name passed as its third
  // argument. That argument decides which product the menu mentions, so it has to match the screen
  // id of the case.
  case kScreenSp12RelatedCopyConversionPreferencesMenu:
    Menu263(m, n, n.sp12);
    return true;
  case kScreenEmulatorIRelatedCopyConversionPreferencesMenu:
    Menu263(m, n, n.emulatorI);
    return true;
  case kScreenEmuSamplerRelatedCopyConversionPreferencesMenu:
    Menu262(m, n);
    return true;
  case kScreenFileAndFolderOverviewAppearancePreferencesMenu:
    Menu244(m, n);
    return true;
  case kScreenResetFileAndDriveRelatedPreferencesMenu:
    Menu243(m, n);
    return true;
  case kScreenOtherPreferencesMenu:
    Menu242(m, n);
    return true;
  case kScreenResetPreferencesMenu:
    Menu241(m, n);
    return true;
  case kScreenAdvancedAutomationPreferencesMenu:
    Menu216(m, n);
    return true;
  case kScreenAutomationWorkflowPreferencesMenu:
    Menu215(m, n);
    return true;
  case kScreenFileDrivePreferencesMenu:
    Menu214(m, n);
    return true;
  case kScreenAkaiS1000RelatedCopyConversionPreferencesMenu:
    Menu210(m, n);
    return true;
  case kScreenWavRelatedCopyConversionPreferencesMenu:
    Menu204(m, n);
    return true;
  case kScreenSoundfont2RelatedCopyConversionPreferencesMenu:
    Menu203(m, n);
    return true;
  case kScreenReportAndLogPreferencesMenu:
    Menu202(m, n);
    return true;
  case kScreenCopyConversionFromEmulatorIPreferencesMenu:
    Menu201(m, n);
    return true;
  case kScreenConversionToEmulatorIPreferencesMenu:
    Menu200(m, n);
    return true;
  case kScreenEmulatorIIRelatedCopyConversionPreferencesMenu:
    Menu199(m, n);
    return true;
  case kScreenEmulatorIIIXEsiRelatedCopyConversionPreferencesMenu:
    Menu198(m, n);
    return true;
  case kScreenEmaxRelatedCopyConversionPreferencesMenu:
    Menu196(m, n);
    return true;
  case kScreenLookAndFeelPreferencesMenu:
    Menu194(m, n);
    return true;
  case kScreenCopyConversionPreferencesMenu:
    Menu178(m, n);
    return true;
  case kScreenCommunicationPreferencesMenu:
    Menu177(m, n);
    return true;
  case kScreenPreferencesMenu:
    Menu155(m, n);
    return true;

  // Unknown ids are an ordinary outcome, reported through the return value. A caller can use false
  // to tell "no such menu" from a menu that was filled in.
  default:
    return false;
  }
}

} // namespace qorv
