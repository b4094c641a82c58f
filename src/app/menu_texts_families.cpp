/*
 * Holds the item texts of the sampler-family menus and picks the set for a menu id.
 * ComposeFamilyMenu looks the id up in a table that pairs ids with functions, and the function
 * found appends its texts in order to the collector it is given. The sampler names come ready made
 * from the caller, as does the single-selection flag, which must be set before the call because it
 * is read while items are added. Numbers are typed into the texts, so items that depend on the
 * flag stand last in their menus and leaving them out opens no gap.
 */
#include "app/menu_text_parts.h"
#include "base/format.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

// The names parameter stays unnamed because these texts embed no sampler name. It is still needed,
// since the functions in the table below have to match one pointer type.
void Menu352(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Presets");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Instruments");
  m.Add("4.  Show Bank Details");
}

// The source's own kind of medium comes last, marked "other": here that is the HxC image, so the
// plain image is item 2. Menu293 has the two the other way round, so option 2 means a different
// target in each menu.
void Menu294(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s HxC Floppy Disk Image to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s HxC Floppy Disk Image to Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s HxC Floppy Disk Image to other HxC Floppy Disk Image", n.akai.c_str()));
}

void Menu293(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Floppy Disk Image to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s Floppy Disk Image to HxC Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s Floppy Disk Image to other Floppy Disk Image", n.akai.c_str()));
}

// Serves two menus that differ in the prefix `a`. The format has no blank between the second place
// and "Floppy", so the prefix has to bring its own, as "HxC " does.
void Menu292(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Manage existing %s %sFloppy Disk Images", n.akai.c_str(), a.c_str()));
  m.Add(Format("2.  Create new (blank) %s %sFloppy Disk Image", n.akai.c_str(), a.c_str()));
}

// The prefix goes into item 4 alone; the first three items read the same for both menus that use
// this function.
void Menu286(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add("1.  Show Lower/Upper Sounds");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Operating System");
  m.Add(Format("4.  Show %sFloppy Disk Image Details", a.c_str()));
}

// Stops at item 3 when several lines are selected and runs to item 9 for exactly one, because the
// six items that follow concern a single image.
void Menu284(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s HxC Floppy Image to Floppy Disk or (HxC) Floppy Image", n.akai.c_str()));
  m.Add(Format("2.  Extract all Sample Files to %s Files", n.wav.c_str()));
  m.Add(Format("3.  Play all %s Samples", n.akai.c_str()));
  // The prefix is passed as an argument, which keeps the format strings of items 4, 8 and 9
  // identical to those of Menu2.
  if (m.one) m.Add(Format("4.  Show all %s Files on %sFloppy Disk Image", n.akai.c_str(), "HxC "));
  if (m.one) m.Add(Format("5.  Show %s Program Files only", n.akai.c_str()));
  if (m.one) m.Add(Format("6.  Show %s Sample Files only", n.akai.c_str()));
  if (m.one) m.Add(Format("7.  Show %s Drums Files only", n.akai.c_str()));
  if (m.one) m.Add(Format("8.  Manage Operating System on %s %sFloppy Disk Image", n.akai.c_str(), "HxC "));
  if (m.one) m.Add(Format("9.  Show %s %sFloppy Disk Image Details", n.akai.c_str(), "HxC "));
}

// Uses the same numbers and conditions as Menu169; the wording differs in items 5 and 8. An item
// moved in one of the two has to move in the other for an option number to keep its meaning in
// both.
void Menu280(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Sounds to other %s File", n.emulatorI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorI.c_str()));
  m.Add(Format("5.  Copy HxC Floppy Disk Image to %s (HxC) Floppy Disk Image", n.emulatorI.c_str()));
  m.Add("6.  Change Expected Boot Rom Version");
  m.Add("7.  Replace Operating System");
  if (m.one) m.Add(Format("8.  Show %sFloppy Disk Image Details", "HxC "));
  if (m.one) m.Add("9.  Show More Details");
}

// Items 1 to 6 carry the texts of items 4 to 9 in Menu247 and Menu249, so the same view sits three
// numbers lower here: Show Mixes is 5 here and 8 there.
void Menu267(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show All Segments");
  m.Add("2.  Show Defined Segments only");
  m.Add("3.  Show All Songs");
  m.Add("4.  Show Defined Songs only");
  m.Add("5.  Show Mixes");
  m.Add("6.  Show Sequence File Details");
}

// Shared by the menus for all songs and for defined songs. Naming accepts several songs, the views
// need exactly one: with three songs selected the menu has a single item.
void Menu259(MenuItems& m, const MenuNames&) {
  m.Add("1.  Assign User-Defined Name to Song(s)");
  if (m.one) m.Add("2.  Show All Segments");
  if (m.one) m.Add("3.  Show Defined Segments only");
  if (m.one) m.Add("4.  Show Mixes");
  if (m.one) m.Add("5.  Show Song Details");
}

// Shared by the menus for all segments and for defined ones. Sending and naming accept several
// segments and come first; the details view needs exactly one.
void Menu258(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send Segment(s) to %s via MIDI", n.sp12.c_str()));
  m.Add("2.  Assign User-Defined Name to Segment(s)");
  if (m.one) m.Add("3.  Show Segment Details");
}

// Shared by the menus for all sounds and for RAM sounds. Both views hang on the single selection,
// so the menu has either two items or four.
void Menu257(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send Sound(s) to %s via MIDI", n.sp12.c_str()));
  m.Add("2.  Assign User-Defined Name to Sound(s)");
  if (m.one) m.Add("3.  Show Sample");
  if (m.one) m.Add("4.  Show Sound Details");
}

// The item does not test the selection, in contrast to the detail items of the song, segment and
// sound menus above.
void Menu256(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Mix Details");
}

// Each narrowed list directly follows its full list: 2 after 1 for sounds, 4 after 3 for samples.
void Menu250(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show All Sounds");
  m.Add("2.  Show RAM Sounds only");
  m.Add("3.  Show All Samples");
  m.Add("4.  Show RAM Samples only");
  m.Add("5.  Show Sound File Details");
}

// Counterpart of Menu247 without conditions: all nine items are added whatever the selection, and
// their numbers agree with those Menu247 shows for one selected file.
void Menu249(MenuItems& m, const MenuNames& n) {
  // The sampler's name fills both places, first as the kind of file and then as the receiver, so
  // it is passed twice.
  m.Add(Format("1.  Send %s Sequence File (or any of its Segments) to %s via MIDI",
               n.sp12.c_str(), n.sp12.c_str()));
  m.Add("2.  Create Bank/Sequence Overview Report");
  m.Add(Format("3.  Send Individual Segments from %s Sequence File to %s via MIDI",
               n.sp12.c_str(), n.sp12.c_str()));
  m.Add("4.  Show All Segments");
  m.Add("5.  Show Defined Segments only");
  m.Add("6.  Show All Songs");
  m.Add("7.  Show Defined Songs only");
  m.Add("8.  Show Mixes");
  m.Add("9.  Show Sequence File Details");
}

// Counterpart of Menu246 without conditions, so it has nine items in any case. Item 5 speaks of
// one file and its sounds, where Menu246 speaks of several files.
void Menu248(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File", n.sp12.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.sp12.c_str()));
  m.Add(Format("5.  Send %s Sound Bank File (or any of its Sounds) to %s via MIDI",
               n.sp12.c_str(), n.sp12.c_str()));
  m.Add("6.  Create Bank/Sound Overview Report");
  m.Add(Format("7.  Send Individual Sounds from %s Sound Bank File to %s via MIDI",
               n.sp12.c_str(), n.sp12.c_str()));
  m.Add("8.  Show Sound File Details");
  m.Add("9.  Show More Details");
}

// With two files selected the menu ends after item 2, with one it runs to 9. Sending individual
// segments is among the items for one file, because the segments have to come from a particular
// file.
void Menu247(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send %s Sequence File(s) to %s via MIDI", n.sp12.c_str(), n.sp12.c_str()));
  m.Add("2.  Create Bank/Sequence Overview Report");
  if (m.one) m.Add(Format("3.  Send Individual Segments from %s Sequence File to %s via MIDI",
                          n.sp12.c_str(), n.sp12.c_str()));
  if (m.one) m.Add("4.  Show All Segments");
  if (m.one) m.Add("5.  Show Defined Segments only");
  if (m.one) m.Add("6.  Show All Songs");
  if (m.one) m.Add("7.  Show Defined Songs only");
  if (m.one) m.Add("8.  Show Mixes");
  if (m.one) m.Add("9.  Show Sequence File Details");
}

// Six items accept any selection and three need exactly one file. Together they use up the digits
// 1 to 9, so a further item would have no single digit left.
void Menu246(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File", n.sp12.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.sp12.c_str()));
  m.Add(Format("5.  Send %s Sound Bank File(s) to %s via MIDI", n.sp12.c_str(), n.sp12.c_str()));
  m.Add("6.  Create Bank/Sound Overview Report");
  if (m.one) m.Add(Format("7.  Send Individual Sounds from %s Sound Bank File to %s via MIDI",
                          n.sp12.c_str(), n.sp12.c_str()));
  if (m.one) m.Add("8.  Show Sound File Details");
  if (m.one) m.Add("9.  Show More Details");
}

// Items 1 and 2 deal with files, items 3 and 4 with receiving the same two kinds over MIDI, in the
// same order: sound banks before sequences.
void Menu245(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Sound Bank Files", n.sp12.c_str()));
  m.Add(Format("2.  Manage %s Sequence Files", n.sp12.c_str()));
  m.Add(Format("3.  Receive Sound Banks from %s via MIDI", n.sp12.c_str()));
  m.Add(Format("4.  Receive Sequences from %s via MIDI", n.sp12.c_str()));
}

// A single item that does not test the selection; its text already allows for one or several
// files.
void Menu188(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Generate Target Sampler File(s) from %s File(s)", n.construction.c_str()));
}

// Items 2 and 3 act on the current preset, while item 1 leads to the others or to a new one.
void Menu186(MenuItems& m, const MenuNames&) {
  m.Add("1.  Manage other Presets or Add new Preset");
  m.Add("2.  Copy current Preset");
  m.Add("3.  Remove current Preset");
}

void Menu183(MenuItems& m, const MenuNames&) {
  m.Add("1.  Manage Construction Bank Parameters");
  m.Add("2.  Manage Preset Parameters");
}

// Items 2, 3 and 5 to 9 read exactly as in Menu181, so undo, redo and saving have the same numbers
// in both construction menus. Keep the two in step when an item moves.
void Menu182(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Assign %s Files and other Key Area Parameters", n.wav.c_str()));
  m.Add("2.  Manage Bank Details");
  m.Add("3.  Manage Preset Details");
  m.Add("4.  Manage other Key Areas");
  m.Add("5.  Undo most recent Change");
  m.Add("6.  Redo most recent undone Change");
  m.Add("7.  Save Bank");
  m.Add("8.  Save Bank as...");
  m.Add("9.  Generate Bank in Target Sampler Format");
}

// Items 1 and 4 set this menu apart from Menu182: here they lead to the key areas and to other
// presets, there to the parameters of one key area and to other key areas.
void Menu181(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage Key Areas / Assign %s Files", n.wav.c_str()));
  m.Add("2.  Manage Bank Details");
  m.Add("3.  Manage Preset Details");
  m.Add("4.  Manage other Presets or Add/Copy/Remove Preset");
  m.Add("5.  Undo most recent Change");
  m.Add("6.  Redo most recent undone Change");
  m.Add("7.  Save Bank");
  m.Add("8.  Save Bank as...");
  m.Add("9.  Generate Bank in Target Sampler Format");
}

// The first seven texts name the target sampler first and the WAV source second. Swapped arguments
// would still compile, but the text would read the wrong way round.
void Menu180(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Construct %s Bank from %s Files", n.emaxI.c_str(), n.wav.c_str()));
  m.Add(Format("2.  Construct %s Bank from %s Files", n.emaxII.c_str(), n.wav.c_str()));
  m.Add(Format("3.  Construct %s Bank from %s Files", n.emulatorI.c_str(), n.wav.c_str()));
  m.Add(Format("4.  Construct %s Bank from %s Files", n.emulatorII.c_str(), n.wav.c_str()));
  // Takes the family name, not n.emulatorIII, because this one item stands for several samplers;
  // Menu176 lists them separately.
  m.Add(Format("5.  Construct %s Bank from %s Files", n.emulatorIIIFamily.c_str(), n.wav.c_str()));
  m.Add(Format("6.  Construct %s Bank from %s Files", n.soundfont2.c_str(), n.wav.c_str()));
  m.Add(Format("7.  Construct %s Bank from %s Files", n.sp12.c_str(), n.wav.c_str()));
  m.Add(Format("8.  Manage existing %s Files", n.construction.c_str()));
}

// The extra blanks pad the first word to nine characters (6 + 3, 5 + 4 and 8 + 1), so that the WAV
// names line up in one column. A longer first word means padding all three lines again.
void Menu179(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage   %s Files", n.wav.c_str()));
  m.Add(Format("2.  Basic    %s-to-Sampler Conversion (automatic)", n.wav.c_str()));
  m.Add(Format("3.  Advanced %s-to-Sampler Conversion (%s)", n.wav.c_str(), n.construction.c_str()));
}

// Same wording as the construction items of Menu180, but each item takes the name of one sampler
// in place of the family name.
void Menu176(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Construct %s Bank from %s Files", n.emulatorIII.c_str(), n.wav.c_str()));
  m.Add(Format("2.  Construct %s Bank from %s Files", n.emulatorIIIX.c_str(), n.wav.c_str()));
  m.Add(Format("3.  Construct %s Bank from %s Files", n.esi.c_str(), n.wav.c_str()));
}

// Shared by two menus, one for operating systems and one for operating system files. Six items
// accept any selection; the seventh describes one operating system and so needs a single selected
// line.
void Menu175(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emulatorI.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Floppy Disk Image", n.emulatorI.c_str()));
  m.Add(Format("3.  Copy Operating System to %s HxC Floppy Disk Image", n.emulatorI.c_str()));
  m.Add(Format("4.  Generate Empty Bootable %s Floppy Disk Image", n.emulatorI.c_str()));
  m.Add(Format("5.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emulatorI.c_str()));
  m.Add("6.  Change Expected Boot Rom Version");
  if (m.one) m.Add("7.  Show Operating System Details");
}

// Neither view tests the selection, whereas Menu171 adds its views for exactly one selected line.
void Menu173(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Samples");
  m.Add("2.  Show Key Area Details");
}

// Copying and converting accept several sounds, the three views need one: a selection of four
// sounds gives two items, a selection of one gives five.
void Menu171(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File", n.emulatorI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  if (m.one) m.Add("3.  Show Key Areas");
  if (m.one) m.Add("4.  Show Samples");
  if (m.one) m.Add("5.  Show Lower/Upper Details");
}

// The "(HxC)" in item 5 belongs to the target, which may be either kind of image; the source is
// the plain image. In Menu280 the source is named as HxC too.
void Menu169(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Sounds to other %s File", n.emulatorI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorI.c_str()));
  m.Add(Format("5.  Copy Floppy Disk Image to %s (HxC) Floppy Disk Image", n.emulatorI.c_str()));
  m.Add("6.  Change Expected Boot Rom Version");
  m.Add("7.  Replace Operating System");
  if (m.one) m.Add(Format("8.  Show %sFloppy Disk Image Details", ""));
  if (m.one) m.Add("9.  Show More Details");
}

// The first four items match Menu167 word for word. After that the same number can mean something
// else: option 5 shows key areas here and lower/upper sounds there.
void Menu168(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File", n.emulatorI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorI.c_str()));
  if (m.one) m.Add("5.  Show Key Areas");
  if (m.one) m.Add("6.  Show Samples");
  if (m.one) m.Add("7.  Show Lower/Upper Details");
  if (m.one) m.Add("8.  Show Bank Details");
}

// Bank details are option 7 here and 8 in Menu168, so code that acts on an option number also has
// to look at the type of the menu.
void Menu167(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File", n.emulatorI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorI.c_str()));
  if (m.one) m.Add("5.  Show Lower/Upper Sounds");
  if (m.one) m.Add("6.  Show Samples");
  if (m.one) m.Add("7.  Show Bank Details");
}

// Lists files, then the two kinds of images, then operating systems. In contrast to Menu15 there
// is no item for floppy disks themselves.
void Menu166(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Bank Files", n.emulatorI.c_str()));
  m.Add(Format("2.  Manage %s Lower/Upper Sound Files", n.emulatorI.c_str()));
  m.Add(Format("3.  Manage %s Floppy Disk Images", n.emulatorI.c_str()));
  m.Add(Format("4.  Manage %s HxC Floppy Disk Images", n.emulatorI.c_str()));
  m.Add(Format("5.  Manage %s Operating System Files", n.emulatorI.c_str()));
}

void Menu146(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  (N/A) Manage Sounds on %s Floppy Disk", n.mirage.c_str()));
  m.Add(Format("2.  (N/A) Manage Operating System on %s Floppy Disk", n.mirage.c_str()));
  m.Add(Format("3.  (N/A) Create Floppy Disk Image of %s Floppy Disk", n.mirage.c_str()));
  m.Add(Format("4.  (N/A) Format %s Floppy Disk", n.mirage.c_str()));
}

void Menu145(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  (N/A) Manage %s Floppy Disk Images", n.mirage.c_str()));
  m.Add(Format("2.  (N/A) Manage %s Floppy Disks", n.mirage.c_str()));
  m.Add(Format("3.  (N/A) ...and other %s stuff...", n.mirage.c_str()));
}

void Menu143(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Samples");
  m.Add("2.  Show Zone details");
}

// Differs from Menu143 in item 1: a preset zone leads to instruments, an instrument zone to
// samples.
void Menu142(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Instruments");
  m.Add("2.  Show Zone details");
}

void Menu140(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Zones");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Instrument details");
}

// Built like Menu140, with zones as item 1 and details as item 3. Item 2 goes one step down: from
// presets to instruments here, from instruments to samples there.
void Menu138(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Zones");
  m.Add("2.  Show Instruments");
  m.Add("3.  Show Preset details");
}

// The items up to Change Bank Name stay for any selection. The three views are added for exactly
// one file and bring the menu to nine items.
void Menu132(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File", n.soundfont2.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.soundfont2.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add("6.  Change Bank Name");
  if (m.one) m.Add("7.  Show Presets");
  if (m.one) m.Add("8.  Show Bank Details");
  if (m.one) m.Add("9.  Show More Details");
}

// Items 1 to 3 speak of any Akai file, items 4 and 5 of sample files, with the same wording and
// numbers as in Menu10.
void Menu23(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s File(s) to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s File(s) to Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s File(s) to HxC Floppy Disk Image", n.akai.c_str()));
  // The target comes before the source in this text, so the WAV name is passed first and the Akai
  // name second.
  m.Add(Format("4.  Create %s File(s) from %s Sample File(s)", n.wav.c_str(), n.akai.c_str()));
  m.Add(Format("5.  Play selected %s Sample File(s)", n.akai.c_str()));
}

// The targets come in the same order as in Menu9, Menu10, Menu11 and Menu23: floppy disk, plain
// image, HxC image. Options 1 to 3 therefore name the same target in all five menus.
void Menu22(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Drums File(s) to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s Drums File(s) to Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s Drums File(s) to HxC Floppy Disk Image", n.akai.c_str()));
}

// Option 1 copies and option 2 erases, as in Menu3, Menu6 and Menu12.
void Menu21(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Drums File(s) to Computer", n.akai.c_str()));
  m.Add(Format("2.  Erase %s Drums File(s)", n.akai.c_str()));
}

// Item 1 covers the three kinds that items 2 to 4 list one at a time. The order program, sample,
// drums is the same in Menu2, Menu8 and Menu284.
void Menu15(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Files (all Sample, Program, Drums)", n.akai.c_str()));
  m.Add(Format("2.  Manage %s Program Files only", n.akai.c_str()));
  m.Add(Format("3.  Manage %s Sample Files only", n.akai.c_str()));
  m.Add(Format("4.  Manage %s Drums Files only", n.akai.c_str()));
  m.Add(Format("5.  Manage %s Operating System Files", n.akai.c_str()));
  m.Add(Format("6.  Manage %s Floppy Disk Images", n.akai.c_str()));
  m.Add(Format("7.  Manage %s HxC Floppy Disk Images", n.akai.c_str()));
  m.Add(Format("8.  Manage %s Floppy Disks", n.akai.c_str()));
}

void Menu12(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Operating System to Computer", n.akai.c_str()));
  m.Add(Format("2.  Erase %s Operating System", n.akai.c_str()));
}

void Menu11(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Operating System to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s Operating System to Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s Operating System to HxC Floppy Disk Image", n.akai.c_str()));
}

// Two items follow the three copies, since samples can also become WAV files or be played; Menu9
// and Menu22 end at item 3.
void Menu10(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Sample File(s) to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s Sample File(s) to Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s Sample File(s) to HxC Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("4.  Create %s File(s) from %s Sample File(s)", n.wav.c_str(), n.akai.c_str()));
  m.Add(Format("5.  Play selected %s Sample File(s)", n.akai.c_str()));
}

void Menu9(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Program File(s) to Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Copy %s Program File(s) to Floppy Disk Image", n.akai.c_str()));
  m.Add(Format("3.  Copy %s Program File(s) to HxC Floppy Disk Image", n.akai.c_str()));
}

// No item tests the selection here, whereas Menu2 and Menu284 add their views for a single image.
// Extracting and playing come last as 7 and 8, while they are 2 and 3 in those two menus.
void Menu8(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Show all %s Files on Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Show %s Program Files only", n.akai.c_str()));
  m.Add(Format("3.  Show %s Sample Files only", n.akai.c_str()));
  m.Add(Format("4.  Show %s Drums Files only", n.akai.c_str()));
  m.Add(Format("5.  Show %s Operating System Files", n.akai.c_str()));
  m.Add(Format("6.  Show %s Floppy Disk Details", n.akai.c_str()));
  m.Add(Format("7.  Extract all Sample Files to %s Files", n.wav.c_str()));
  m.Add(Format("8.  Play all %s Samples", n.akai.c_str()));
}

// Erasing is item 4 here but item 2 in the other volume file menus, because the WAV and play items
// stand in between. There, option 2 deletes files; here it creates WAV files.
void Menu7(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Sample File(s) to Computer", n.akai.c_str()));
  m.Add(Format("2.  Create %s File(s) from selected %s Sample File(s)", n.wav.c_str(), n.akai.c_str()));
  m.Add(Format("3.  Play selected %s Sample File(s)", n.akai.c_str()));
  m.Add(Format("4.  Erase %s Sample File(s)", n.akai.c_str()));
}

void Menu6(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Program File(s) to Computer", n.akai.c_str()));
  m.Add(Format("2.  Erase %s Program File(s)", n.akai.c_str()));
}

// Items 4 to 6 copy from the same source and differ in the target: plain image, HxC image, other
// disk. The two format items are kept apart by density, and the low density text carries the note
// "(unverified)".
void Menu4(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Files on Floppy Disk", n.akai.c_str()));
  m.Add(Format("2.  Format %s Low Density Floppy Disk (unverified)", n.akai.c_str()));
  m.Add(Format("3.  Format %s High Density Floppy Disk", n.akai.c_str()));
  m.Add(Format("4.  Copy %s Floppy Disk(s) to Floppy Disk Image(s)", n.akai.c_str()));
  m.Add(Format("5.  Copy %s Floppy Disk(s) to HxC Floppy Disk Image(s)", n.akai.c_str()));
  m.Add(Format("6.  Copy %s Floppy Disk(s) to other Floppy Disk(s)", n.akai.c_str()));
  m.Add(Format("7.  Extract all Samples from Floppy Disk(s) to %s Files", n.wav.c_str()));
  m.Add(Format("8.  Play all Samples from %s Floppy Disk(s)", n.akai.c_str()));
}

void Menu3(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s File(s) to Computer", n.akai.c_str()));
  m.Add(Format("2.  Erase %s File(s)", n.akai.c_str()));
}

// Has the numbers and conditions of Menu284; items 1, 4, 8 and 9 word the kind of image
// differently. With five images selected it ends at item 3.
void Menu2(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy %s Floppy Disk Image to Floppy Disk or (HxC) Floppy Image", n.akai.c_str()));
  m.Add(Format("2.  Extract all Sample Files to %s Files", n.wav.c_str()));
  m.Add(Format("3.  Play all %s Samples", n.akai.c_str()));
  if (m.one) m.Add(Format("4.  Show all %s Files on %sFloppy Disk Image", n.akai.c_str(), ""));
  if (m.one) m.Add(Format("5.  Show %s Program Files only", n.akai.c_str()));
  if (m.one) m.Add(Format("6.  Show %s Sample Files only", n.akai.c_str()));
  if (m.one) m.Add(Format("7.  Show %s Drums Files only", n.akai.c_str()));
  if (m.one) m.Add(Format("8.  Manage Operating System on %s %sFloppy Disk Image", n.akai.c_str(), ""));
  if (m.one) m.Add(Format("9.  Show %s %sFloppy Disk Image Details", n.akai.c_str(), ""));
}

void MenuWLetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Convert selected %s File(s) to Other Sampler Format", n.wav.c_str()));
  m.Add(Format("2.  Send %s File(s) to %s via RS422/MIDI", n.wav.c_str(), n.emax.c_str()));
  m.Add(Format("3.  Send %s File(s) to %s via RS422", n.wav.c_str(), n.emulatorII.c_str()));
  m.Add(Format("4.  Send %s File(s) to %s via MIDI", n.wav.c_str(), n.sp12.c_str()));
  m.Add(Format("5.  Play selected %s File(s)", n.wav.c_str()));
}

// Each menu of the families with the function that fills it.
struct FamilyMenuComposer {
  // The value matched against the requested id. The number in a function's name plays no part in
  // the search.
  int menuId;
  // A plain function pointer, so the table can be constexpr; lambdas without captures convert to
  // it.
  void (*compose)(MenuItems&, const MenuNames&);
};

// A menu missing from this table is unknown to ComposeFamilyMenu even if its function exists.
// Functions that take a prefix are wrapped in a lambda that supplies it; kHxC and kEmpty are read
// when the lambda runs, not while the table is built, so the table does not depend on when those
// strings are initialised.
constexpr FamilyMenuComposer kFamilyMenuComposers[] = {
    {kScreenSoundFontBankDetailsMenu, Menu352},
    {kScreenAkaiHxcFloppyImageCopyMenu, Menu294},
    {kScreenAkaiFloppyDiskImageCopyMenu, Menu293},
    {kScreenAkaiHxcFloppyImageMenu, [](MenuItems& m, const MenuNames& n) { Menu292(m, n, kHxC); }},
    {kScreenAkaiFloppyDiskImageMenu, [](MenuItems& m, const MenuNames& n) { Menu292(m, n, kEmpty); }},
    {kScreenEmulatorIHxcFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu286(m, n, kHxC); }},
    {kScreenEmulatorIFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu286(m, n, kEmpty); }},
    {kScreenAkaiHxcFloppyImageFileMenu, Menu284},
    {kScreenEmulatorIHxcFloppyImageFileMenu, Menu280},
    {kScreenSp12SequenceFileDetailsMenu, Menu267},
    {kScreenSp12DefinedSongMenu, Menu259},
    {kScreenSp12SongMenu, Menu259},
    {kScreenSp12DefinedSegmentMenu, Menu258},
    {kScreenSp12SegmentMenu, Menu258},
    {kScreenSp12RamSoundMenu, Menu257},
    {kScreenSp12SoundMenu, Menu257},
    {kScreenSp12MixMenu, Menu256},
    {kScreenSp12SoundBankFileDetailsMenu, Menu250},
    {kScreenSp12SequenceFileWithItemsMenu, Menu249},
    {kScreenSp12SoundBankFileWithItemsMenu, Menu248},
    {kScreenSp12SequenceFileMenu, Menu247},
    {kScreenSp12SoundBankFileMenu, Menu246},
    {kScreenSp12SamplerMenu, Menu245},
    {kScreenConstructionFileMenu, Menu188},
    {kScreenConstructionPresetManagementMenu, Menu186},
    {kScreenConstructionBankAndPresetDetailsMenu, Menu183},
    {kScreenKeySelectionForKeyAreaConstructionMenu, Menu182},
    {kScreenPresetSelectionForBankConstructionMenu, Menu181},
    {kScreenConstructionMainMenu, Menu180},
    {kScreenWavFormatMenu, Menu179},
    {kScreenConstructionEmulatorIIIMenu, Menu176},
    {kScreenEmulatorIOperatingSystemMenu, Menu175},
    {kScreenEmulatorIOperatingSystemFileMenu, Menu175},
    {kScreenEmulatorIKeyAreaMenu, Menu173},
    {kScreenEmulatorILowerUpperSoundMenu, Menu171},
    {kScreenEmulatorIFloppyDiskImageFileMenu, Menu169},
    {kScreenEmulatorILowerUpperSoundFileMenu, Menu168},
    {kScreenEmulatorIBankFileMenu, Menu167},
    {kScreenEmulatorISamplerMenu, Menu166},
    {kScreenMirageFloppyDiskMenu, Menu146},
    {kScreenMirageSamplerMenu, Menu145},
    {kScreenSoundFontInstrumentZoneMenu, Menu143},
    {kScreenSoundFontPresetZoneMenu, Menu142},
    {kScreenSoundFontInstrumentMenu, Menu140},
    {kScreenSoundFontPresetMenu, Menu138},
    {kScreenSoundFontFileMenu, Menu132},
    {kScreenAkaiComputerFileMenu, Menu23},
    {kScreenAkaiComputerDrumsFileMenu, Menu22},
    {kScreenAkaiVolumeDrumsFileMenu, Menu21},
    {kScreenAkaiSamplerMenu, Menu15},
    {kScreenAkaiVolumeOperatingSystemFileMenu, Menu12},
    {kScreenAkaiComputerOperatingSystemFileMenu, Menu11},
    {kScreenAkaiComputerSampleFileMenu, Menu10},
    {kScreenAkaiComputerProgramFileMenu, Menu9},
    {kScreenAkaiDiskVolumeMenu, Menu8},
    {kScreenAkaiVolumeSampleFileMenu, Menu7},
    {kScreenAkaiVolumeProgramFileMenu, Menu6},
    {kScreenAkaiFloppyDiskMenu, Menu4},
    {kScreenAkaiVolumeFileMenu, Menu3},
    {kScreenAkaiFloppyDiskImageFileMenu, Menu2},
    {kScreenWavFileMenu, MenuWLetter},
};

} // namespace

// Searches from the top and stops at the first match, so a second entry with the same id would
// have no effect. Texts are added behind what `m` already holds, since nothing clears it; for an
// unknown id `m` stays as handed in.
bool ComposeFamilyMenu(int menuId, const MenuNames& n, MenuItems& m) {
  for (const FamilyMenuComposer& c : kFamilyMenuComposers) {
    if (c.menuId != menuId) continue;
    // The flag in `m` takes effect here: the menu filled by Menu2 gains three texts when m.one is
    // false and nine when it is true. m.hd is not read by the functions of this table.
    c.compose(m, n);
    return true;
  }
  return false;
}

} // namespace qorv
