#include "app/menu_texts.h"

#include "app/menu_text_parts.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/list_view.h"
#include "screen/screen_lines.h"

namespace qorv {
namespace {

void Menu354(MenuItems& m, const MenuNames&, const std::string& a, const std::string& b) {
  m.Add(Format("1.  Send %s Bank(s) to %s via RS422", a.c_str(), a.c_str()));
  m.Add(Format("2.  Send %s Bank(s) to %s via RS422", a.c_str(), b.c_str()));
}

void Menu351(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Presets");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Bank Details");
}

void Menu345(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Samples");
  m.Add("2.  Show Voice details");
}

void Menu344(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Voices");
  m.Add("2.  Show Key Area details");
}

void Menu343(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Voices");
  m.Add("2.  Show Key Areas");
  m.Add("3.  Show Preset details");
}

void Menu341(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Create %s File(s) from selected %s Sample(s)", n.wav.c_str(), a.c_str()));
  m.Add(Format("2.  Play selected %s Sample(s)", a.c_str()));
  if (m.one) m.Add("3.  Show Sample details");
}

void Menu340(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy to other %s File or Disk", a.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", a.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add("6.  Change Bank Name");
  if (m.one) m.Add("7.  Show Presets");
  if (m.one) m.Add("8.  Show Samples");
}

void Menu339(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add(Format("1.  Manage existing %s Hard Disk Images", a.c_str()));
  m.Add(Format("2.  Create new (blank) %s Hard Disk Image", a.c_str()));
}

void Menu338(MenuItems& m, const MenuNames& n) {
  m.Add("1.  Replace Operating System");
  m.Add(Format("2.  Assign Filesystem to %s Hard Disk Physical Configuration", n.emulatorII.c_str()));
}

void Menu336(MenuItems& m, const MenuNames&) {
  m.Add("1.  Show Presets");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Voices");
  m.Add("4.  Show Bank Details");
}

void Menu333(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emulatorII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorII.c_str()));
  m.Add(Format("5.  Send %s Bank(s) to %s or %s via RS422",
               n.emulatorII.c_str(), n.emulatorII.c_str(), n.dpx1.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  m.Add(Format("7.  Erase Bank(s) from %s Hard Disk Image", n.emulatorII.c_str()));
  m.Add("8.  Change Bank Name(s)");
  if (m.one) m.Add("9.  Show Details");
}

void Menu332(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emulatorII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorII.c_str()));
  m.Add(Format("5.  Send %s Bank(s) to %s or %s via RS422",
               n.emulatorII.c_str(), n.emulatorII.c_str(), n.dpx1.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  m.Add(Format("7.  Erase Bank(s) from %s Hard Disk", n.emulatorII.c_str()));
  m.Add("8.  Change Bank Name(s)");
  if (m.one) m.Add("9.  Show Details");
}

void Menu331(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage Banks on %s Hard Disk Image", n.emulatorII.c_str()));
  m.Add(Format("2.  Manage Operating System on %s Hard Disk Image", n.emulatorII.c_str()));
  m.Add(Format("3.  Copy %s Hard Disk Image to %s Hard Disk (Restore)",
               n.emulatorII.c_str(), n.emulatorII.c_str()));
  m.Add(Format("4.  Copy %s Hard Disk Image to other %s HD Image (Clone)",
               n.emulatorII.c_str(), n.emulatorII.c_str()));
  m.Add(Format("5.  Show Details of %s Hard Disk Image", n.emulatorII.c_str()));
  m.Add(Format("6.  Add Hard Disk Image to list of default %s HD Configurations", n.emulatorII.c_str()));
}

void Menu330(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage Banks on %s Hard Disk", n.emulatorII.c_str()));
  m.Add(Format("2.  Format %s Hard Disk", n.emulatorII.c_str()));
  m.Add(Format("3.  Manage Operating System on %s Hard Disk", n.emulatorII.c_str()));
  m.Add(Format("4.  Copy %s Hard Disk to %s Hard Disk Image (Backup)", n.emulatorII.c_str(), n.emulatorII.c_str()));
  m.Add(Format("5.  Copy %s Hard Disk to other %s Hard Disk (Clone)", n.emulatorII.c_str(), n.emulatorII.c_str()));
  m.Add(Format("6.  Show Details of %s Hard Disk", n.emulatorII.c_str()));
  m.Add(Format("7.  Add Hard Disk to list of default %s HD Configurations", n.emulatorII.c_str()));
}

void Menu329(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add(Format("1.  Copy %s HxC Floppy Disk Image to Floppy Disk Image", a.c_str()));
  m.Add(Format("2.  Copy %s HxC Floppy Disk Image to other HxC Floppy Disk Image", a.c_str()));
}

void Menu328(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add(Format("1.  Copy %s Floppy Disk Image to HxC Floppy Disk Image", a.c_str()));
  m.Add(Format("2.  Copy %s Floppy Disk Image to other Floppy Disk Image", a.c_str()));
}

void Menu324(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Generate Empty Bootable %s Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("2.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emaxII.c_str()));
}

void Menu323(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("2.  Copy Operating System to %s HxC Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("3.  Generate Empty Bootable %s Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("4.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emaxI.c_str()));
}

void Menu322(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy HxC OS Floppy Disk Image to %s OS Floppy Disk Image", a.c_str()));
  m.Add(Format("2.  Copy HxC OS Floppy Disk Image to %s HxC OS Floppy Disk Image", a.c_str()));
  m.Add(Format("3.  Copy HxC OS Floppy Disk Image to %s OS Floppy Disk", a.c_str()));
  if (m.one) m.Add(Format("4.  Copy Operating System to %s Operating System File", a.c_str()));
  if (m.one) m.Add(Format("5.  Copy Operating System to %s Hard Disk", n.emulatorIIIFamily.c_str()));
  if (m.one) m.Add(Format("6.  Copy Operating System to %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
}

void Menu321(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy OS Floppy Disk Image to %s HxC OS Floppy Disk Image", a.c_str()));
  m.Add(Format("2.  Copy OS Floppy Disk Image to %s OS Floppy Disk Image", a.c_str()));
  m.Add(Format("3.  Copy OS Floppy Disk Image to %s OS Floppy Disk", a.c_str()));
  if (m.one) m.Add(Format("4.  Copy Operating System to %s Operating System File", a.c_str()));
  if (m.one) m.Add(Format("5.  Copy Operating System to %s Hard Disk", n.emulatorIIIFamily.c_str()));
  if (m.one) m.Add(Format("6.  Copy Operating System to %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
}

void Menu320(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Manage %s Operating System Files", a.c_str()));
  m.Add(Format("2.  Manage %s Operating System Floppy Disk Images", a.c_str()));
  m.Add(Format("3.  Manage %s Operating System HxC Floppy Disk Images", a.c_str()));
  m.Add(Format("4.  Manage %s Operating System Floppy Disks", n.emulatorIIIAndX.c_str()));
}

void Menu316(MenuItems& m, const MenuNames& n) {
  m.Add("1.  Manage Operating System on Floppy Disk");
  m.Add(Format("2.  Format %s OS Floppy Disk", n.emulatorIIIAndX.c_str()));
  m.Add(Format("3.  Copy OS Floppy Disk(s) to %s OS Floppy Disk Image(s)", n.emulatorIIIAndX.c_str()));
  m.Add(Format("4.  Copy OS Floppy Disk(s) to %s HxC OS Floppy Disk Image(s)", n.emulatorIIIAndX.c_str()));
  m.Add(Format("5.  Copy OS Floppy Disk(s) to %s OS Floppy Disk(s)", n.emulatorIIIAndX.c_str()));
}

void Menu315(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Create Bootable %s OS Floppy Disk", a.c_str()));
  m.Add(Format("2.  Generate Bootable %s OS Floppy Disk Image", a.c_str()));
  m.Add(Format("3.  Generate Bootable %s HxC OS Floppy Disk Image", a.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Operating System File", a.c_str()));
  m.Add(Format("5.  Copy Operating System to %s Hard Disk", n.emulatorIIIFamily.c_str()));
  m.Add(Format("6.  Copy Operating System to %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
  if (m.hd) m.Add("7.  Erase Operating System");
}

void Menu313(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Create Bootable %s OS Floppy Disk", a.c_str()));
  m.Add(Format("2.  Generate Bootable %s OS Floppy Disk Image", a.c_str()));
  m.Add(Format("3.  Generate Bootable %s HxC OS Floppy Disk Image", a.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Operating System File", a.c_str()));
  m.Add(Format("5.  Copy Operating System to %s Hard Disk", n.emulatorIIIFamily.c_str()));
  m.Add(Format("6.  Copy Operating System to %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
}

void Menu311(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send %s Bank to %s via RS422", n.emulatorII.c_str(), n.emulatorII.c_str()));
  m.Add(Format("2.  Send %s Bank to %s via RS422", n.emulatorII.c_str(), n.dpx1.c_str()));
}

void Menu299(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send %s EMX File(s) to %s via RS422", n.emaxI.c_str(), n.emaxI.c_str()));
  m.Add(Format("2.  Send %s EMX File(s) to %s via RS422", n.emaxI.c_str(), n.emaxII.c_str()));
}

void Menu298(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy %sFloppy Disk Image to %s Floppy Disk", "HxC ", n.emax.c_str()));
  m.Add(Format("2.  Copy HxC Floppy Disk Image to %s Floppy Disk Image", a.c_str()));
  m.Add(Format("3.  Copy HxC Floppy Disk Image to other HxC %s Floppy Image", a.c_str()));
}

void Menu297(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy %sFloppy Disk Image to %s Floppy Disk", "", n.emax.c_str()));
  m.Add(Format("2.  Copy Floppy Disk Image to %s HxC Floppy Disk Image", a.c_str()));
  m.Add(Format("3.  Copy Floppy Disk Image to other %s Floppy Disk Image", a.c_str()));
}

void Menu290(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Floppy Disk(s) to %s Floppy Disk Image(s)", n.emax.c_str()));
  m.Add(Format("2.  Copy Floppy Disk(s) to %s HxC Floppy Disk Image(s)", n.emax.c_str()));
  m.Add(Format("3.  Copy Floppy Disk(s) to other %s Floppy Disk(s)", n.emax.c_str()));
}

void Menu289(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add("1.  Show Presets");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Operating System Details");
  m.Add(Format("4.  Show %sFloppy Disk Image Details", a.c_str()));
}

void Menu287(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage SoundDesigner for %s Files", n.emax.c_str()));
  m.Add(Format("2.  Manage %s Floppy Disks", n.emaxIAndII.c_str()));
}

void Menu285(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add("1.  Show Presets");
  m.Add("2.  Show Samples");
  m.Add("3.  Show Voices");
  m.Add(Format("4.  Show %sFloppy Disk Image Details", a.c_str()));
  m.Add("5.  Show Operating System Details");
}

void Menu283(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Bank to other %s File or Disk", n.emaxII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxII.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add(Format("6.  Copy HxC Floppy Image to %s Floppy Disk or %s (HxC) Floppy Image",
               n.emax.c_str(), n.emaxII.c_str()));
  m.Add("7.  Replace Operating System");
  if (m.one) m.Add(Format("8.  Show %sFloppy Disk Image Details", "HxC "));
  if (m.one) m.Add("9.  Show More Details");
}

void Menu282(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Bank to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send %s Bank(s) to %s via RS422", n.emaxI.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  m.Add(Format("7.  Copy HxC Floppy Disk Image to %s Floppy Disk or %s (HxC) Floppy Image",
               n.emax.c_str(), n.emaxI.c_str()));
  m.Add("8.  Replace Operating System");
  if (m.one) m.Add("9.  Show Details");
}

void Menu281(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Bank to other %s File or Disk", n.emulatorII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorII.c_str()));
  m.Add(Format("5.  Copy HxC Floppy Disk Image to %s (HxC) Floppy Disk Image", n.emulatorII.c_str()));
  m.Add(Format("6.  Send %s Bank to %s or %s via RS422",
               n.emulatorII.c_str(), n.emulatorII.c_str(), n.dpx1.c_str()));
  m.Add("7.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("8.  Replace Operating System or assign Filesystem to HD Configuration");
  if (!m.one) m.Add("8.  Replace Operating System");
  if (m.one) m.Add("9.  Show Details");
}

void Menu274(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Bank to other %s File or Disk", n.emaxII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxII.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add(Format("6.  Copy Floppy Disk Image to %s Floppy Disk or %s (HxC) Floppy Image",
               n.emax.c_str(), n.emaxII.c_str()));
  m.Add("7.  Replace Operating System");
  if (m.one) m.Add(Format("8.  Show %sFloppy Disk Image Details", ""));
  if (m.one) m.Add("9.  Show More Details");
}

void Menu273(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Bank to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send %s Bank(s) to %s via RS422", n.emaxI.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  m.Add(Format("7.  Copy Floppy Disk Image to %s Floppy Disk or %s (HxC) Floppy Image",
               n.emax.c_str(), n.emaxI.c_str()));
  m.Add("8.  Replace Operating System");
  if (m.one) m.Add("9.  Show Details");
}

void Menu269(MenuItems& m, const MenuNames&) {
  m.Add("1.  Create Bank/Sequence Report in TXT format");
  m.Add("2.  Create Bank/Sequence Report in CSV format");
}

void Menu268(MenuItems& m, const MenuNames&) {
  m.Add("1.  Create Bank/Sound Report in TXT format");
  m.Add("2.  Create Bank/Sound Report in CSV format");
}

void Menu240(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Receive Samples from %s via RS422", n.emaxII.c_str()));
  m.Add(Format("2.  Receive Samples from %s via MIDI", n.emaxII.c_str()));
}

void Menu239(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage EMU %s Files and Disks", n.emaxI.c_str()));
  m.Add(Format("2.  Manage EMU %s Files and Disks", n.emaxII.c_str()));
  m.Add(Format("3.  Manage EMU %s Files", n.emulatorI.c_str()));
  m.Add(Format("4.  Manage EMU %s Files and Disks", n.emulatorII.c_str()));
  m.Add(Format("5.  Manage EMU %s Files and Disks", n.emulatorIIIFamily.c_str()));
  m.Add(Format("6.  Manage EMU %s Files", n.sp12.c_str()));
}

void Menu237(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emaxII.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Floppy Disk", n.emax.c_str()));
  m.Add(Format("3.  Copy Operating System to %s Hard Disk", n.emaxII.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Hard Disk Image", n.emaxII.c_str()));
  m.Add(Format("5.  Copy Operating System to %s Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("6.  Copy Operating System to %s HxC Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("7.  Generate Empty Bootable %s Floppy Disk Image", n.emaxII.c_str()));
  if (m.hd) m.Add(Format("8.  Copy OS to or Generate Empty Bootable %s Floppy Disk Image", n.emaxI.c_str()));
  if (!m.hd) m.Add(Format("8.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emaxII.c_str()));
  if (m.hd) m.Add("9.  Erase Operating System");
  if (!m.hd) m.Add(Format("9.  Copy OS to or Generate Empty Bootable %s Floppy Disk Image", n.emaxI.c_str()));
}

void Menu236(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emaxII.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Floppy Disk", n.emax.c_str()));
  m.Add(Format("3.  Copy Operating System to %s Hard Disk", n.emaxII.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Hard Disk Image", n.emaxII.c_str()));
  m.Add(Format("5.  Copy Operating System to %s Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("6.  Copy Operating System to %s HxC Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("7.  Generate Empty Bootable %s Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("8.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emaxII.c_str()));
  m.Add(Format("9.  Copy OS to or Generate Empty Bootable %s Floppy Disk Image", n.emaxI.c_str()));
}

void Menu235(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Bank Files", n.emaxII.c_str()));
  m.Add(Format("2.  Manage %s EMX Files", n.emaxII.c_str()));
  m.Add(Format("3.  Manage %s Operating System Files", n.emaxII.c_str()));
  m.Add(Format("4.  Manage %s Hard Disk Images", n.emaxII.c_str()));
  m.Add(Format("5.  Manage %s Hard Disks", n.emaxII.c_str()));
  m.Add(Format("6.  Manage %s Floppy Disk Images", n.emaxII.c_str()));
  m.Add(Format("7.  Manage %s HxC Floppy Disk Images", n.emaxII.c_str()));
  m.Add(Format("8.  Manage %s Floppy Disks", n.emaxIAndII.c_str()));
  m.Add(Format("9.  Receive Samples from %s via RS422/MIDI", n.emaxII.c_str()));
}

void Menu223(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy to other %s File or Disk", a.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", a.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add(Format("6.  Erase Bank(s) from %s Hard Disk Image", a.c_str()));
  m.Add("7.  Change Bank Name(s)");
  if (m.one) m.Add("8.  Show Bank Details");
  if (m.one) m.Add("9.  Show More Details");
}

void Menu222(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy to other %s File or Disk", a.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", a.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add(Format("6.  Erase Bank(s) from %s Hard Disk", a.c_str()));
  m.Add("7.  Change Bank Name(s)");
  if (m.one) m.Add("8.  Show Bank Details");
  if (m.one) m.Add("9.  Show More Details");
}

void Menu221(MenuItems& m, const MenuNames& n, const std::string& a) {
  m.Add(Format("1.  Copy to other %s File or Disk", a.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", a.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  m.Add("6.  Show Presets");
  m.Add("7.  Show Samples");
  m.Add("8.  Show Bank Details");
}

void Menu220(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emaxII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxII.c_str()));
  m.Add("5.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("6.  Show Presets");
  if (m.one) m.Add("7.  Show Samples");
  if (m.one) m.Add("8.  Show Bank Details");
}

void Menu219(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add(Format("1.  Manage Banks on %s Hard Disk Image", a.c_str()));
  m.Add(Format("2.  Manage Operating System on %s Hard Disk Image", a.c_str()));
  m.Add(Format("3.  Copy %s Hard Disk Image to %s Hard Disk (Restore)", a.c_str(), a.c_str()));
  m.Add(Format("4.  Copy %s Hard Disk Image to other %s Hard Disk Image (Clone)", a.c_str(), a.c_str()));
  m.Add(Format("5.  Show Details of %s Hard Disk Image", a.c_str()));
}

void Menu217(MenuItems& m, const MenuNames&, const std::string& a) {
  m.Add(Format("1.  Manage Banks on %s Hard Disk", a.c_str()));
  m.Add(Format("2.  Format %s Hard Disk", a.c_str()));
  m.Add(Format("3.  Manage Operating System on %s Hard Disk", a.c_str()));
  m.Add(Format("4.  Copy %s Hard Disk to %s Hard Disk Image (Backup)", a.c_str(), a.c_str()));
  m.Add(Format("5.  Copy %s Hard Disk to other %s Hard Disk (Clone)", a.c_str(), a.c_str()));
  m.Add(Format("6.  Show Details of %s Hard Disk", a.c_str()));
}

void Menu192(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emulatorII.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Hard Disk", n.emulatorII.c_str()));
  m.Add(Format("3.  Copy Operating System to %s Hard Disk Image", n.emulatorII.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Floppy Disk Image", n.emulatorII.c_str()));
  m.Add(Format("5.  Copy Operating System to %s HxC Floppy Disk Image", n.emulatorII.c_str()));
  m.Add(Format("6.  Generate Empty Bootable %s Floppy Disk Image (Overlay file)", n.emulatorII.c_str()));
  m.Add(Format("7.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emulatorII.c_str()));
  m.Add("8.  Show Operating System Details");
  if (m.hd) m.Add("9.  Erase Operating System");
}

void Menu190(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emulatorII.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Hard Disk", n.emulatorII.c_str()));
  m.Add(Format("3.  Copy Operating System to %s Hard Disk Image", n.emulatorII.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Floppy Disk Image", n.emulatorII.c_str()));
  m.Add(Format("5.  Copy Operating System to %s HxC Floppy Disk Image", n.emulatorII.c_str()));
  m.Add(Format("6.  Generate Empty Bootable %s Floppy Disk Image (Overlay file)", n.emulatorII.c_str()));
  m.Add(Format("7.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emulatorII.c_str()));
  if (m.one) m.Add(Format("8.  Assign Filesystem to %s Hard Disk Physical Configuration", n.emulatorII.c_str()));
  if (m.one) m.Add("9.  Show Operating System Details");
}

void Menu189(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Bank to other %s File or Disk", n.emulatorII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorII.c_str()));
  m.Add(Format("5.  Copy Floppy Disk Image to %s (HxC) Floppy Disk Image", n.emulatorII.c_str()));
  m.Add(Format("6.  Send %s Bank to %s or %s via RS422",
               n.emulatorII.c_str(), n.emulatorII.c_str(), n.dpx1.c_str()));
  m.Add("7.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("8.  Replace Operating System or assign Filesystem to HD Configuration");
  if (!m.one) m.Add("8.  Replace Operating System");
  if (m.one) m.Add("9.  Show Details");
}

void Menu164(MenuItems& m, const MenuNames&) {
  m.Add("1.  Create Bank/Preset Report in TXT format");
  m.Add("2.  Create Bank/Preset Report in CSV format");
}

void Menu162(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send SoundDesigner for %s File(s) to %s via RS422", n.emax.c_str(), n.emaxI.c_str()));
  m.Add(Format("2.  Send SoundDesigner for %s File(s) to %s via RS422", n.emax.c_str(), n.emaxII.c_str()));
}

void Menu161(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send %s Bank File(s) to %s via RS422", n.emaxI.c_str(), n.emaxI.c_str()));
  m.Add(Format("2.  Send %s Bank File(s) to %s via RS422", n.emaxI.c_str(), n.emaxII.c_str()));
}

void Menu159(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Send %s File(s) to %s via RS422", n.wav.c_str(), n.emaxI.c_str()));
  m.Add(Format("2.  Send %s File(s) to %s via RS422", n.wav.c_str(), n.emaxII.c_str()));
  m.Add(Format("3.  Send %s File(s) to %s via MIDI", n.wav.c_str(), n.emaxI.c_str()));
  m.Add(Format("4.  Send %s File(s) to %s via MIDI", n.wav.c_str(), n.emaxII.c_str()));
}

void Menu158(MenuItems& m, const MenuNames&) {
  m.Add("1.  Receive PRI & SEC Samples as Stereo if possible");
  m.Add("2.  Receive PRI & SEC Samples as Mono");
  m.Add("3.  Receive PRI  Mono Samples only");
  m.Add("4.  Receive SEC  Mono Samples only");
  m.Add("5.  Re-scan Current Preset's Keyboard Sample Map");
  if (m.one) m.Add("6.  Play Note on Key");
  if (m.one) m.Add("7.  Show Key Details");
}

void Menu153(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Receive Bank File from %s via RS422", n.emaxI.c_str()));
  m.Add(Format("2.  Receive EMX File from %s via RS422", n.emaxI.c_str()));
  m.Add(Format("3.  Receive SoundDesigner for %s File from %s via RS422", n.emax.c_str(), n.emaxI.c_str()));
  m.Add(Format("4.  Receive Samples from %s via RS422", n.emaxI.c_str()));
  m.Add(Format("5.  Receive Samples from %s via MIDI", n.emaxI.c_str()));
}

void Menu137(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send SoundDesigner for %s File(s) to %s via RS422", n.emax.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("7.  Show Presets");
  if (m.one) m.Add("8.  Show Samples");
  if (m.one) m.Add("9.  Show Bank Details");
}

void Menu31(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emulatorII.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emulatorII.c_str()));
  m.Add(Format("5.  Send %s Bank File(s) to %s via RS422", n.emulatorII.c_str(), n.emulatorII.c_str()));
  m.Add(Format("6.  Send %s Bank File(s) to %s via RS422", n.emulatorII.c_str(), n.dpx1.c_str()));
  m.Add("7.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("8.  Show Bank Details");
  if (m.one) m.Add("9.  Show More Details");
}

void Menu30(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Bank Files", n.emulatorII.c_str()));
  m.Add(Format("2.  Manage %s Floppy Disk Images", n.emulatorII.c_str()));
  m.Add(Format("3.  Manage %s HxC Floppy Disk Images", n.emulatorII.c_str()));
  m.Add(Format("4.  Manage %s Hard Disk Images (e.g. DREM)", n.emulatorII.c_str()));
  m.Add(Format("5.  Manage %s Hard Disks", n.emulatorII.c_str()));
  m.Add(Format("6.  Manage %s Operating System Files", n.emulatorII.c_str()));
  m.Add(Format("7.  Receive Banks from %s via RS422", n.emulatorII.c_str()));
  m.Add(Format("8.  Receive Samples from %s via RS422", n.emulatorII.c_str()));
}

void Menu27(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage all Banks on %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
  m.Add(Format("2.  Manage %s Banks only on Hard Disk Image", n.emulatorIII.c_str()));
  m.Add(Format("3.  Manage %s Banks only on Hard Disk Image", n.emulatorIIIX.c_str()));
  m.Add(Format("4.  Manage %s Banks only on Hard Disk Image", n.esi.c_str()));
  m.Add(Format("5.  Manage Operating System(s) on %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
  m.Add(Format("6.  Copy %s Hard Disk Image to %s Hard Disk (Restore)",
               n.eIIIFamily.c_str(), n.eIIIFamily.c_str()));
  m.Add(Format("7.  Copy %s Hard Disk Image to other %s Hard Disk Image (Clone)",
               n.eIIIFamily.c_str(), n.eIIIFamily.c_str()));
  m.Add(Format("8.  Show Details of %s Hard Disk Image", n.emulatorIIIFamily.c_str()));
}

void Menu17(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage all Banks on %s Hard Disk", n.emulatorIIIFamily.c_str()));
  m.Add(Format("2.  Manage %s Banks only on Hard Disk", n.emulatorIII.c_str()));
  m.Add(Format("3.  Manage %s Banks only on Hard Disk", n.emulatorIIIX.c_str()));
  m.Add(Format("4.  Manage %s Banks only on Hard Disk", n.esi.c_str()));
  m.Add(Format("5.  Manage Operating System(s) on %s Hard Disk", n.emulatorIIIFamily.c_str()));
  m.Add(Format("6.  Format %s Hard Disk", n.emulatorIIIFamily.c_str()));
  m.Add(Format("7.  Copy %s Hard Disk to %s Hard Disk Image (Backup)", n.eIIIFamily.c_str(), n.eIIIFamily.c_str()));
  m.Add(Format("8.  Copy %s Hard Disk to other %s Hard Disk (Clone)", n.eIIIFamily.c_str(), n.eIIIFamily.c_str()));
  m.Add(Format("9.  Show Details of %s Hard Disk", n.emulatorIIIFamily.c_str()));
}

void Menu16(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Bank Files", n.emulatorIII.c_str()));
  m.Add(Format("2.  Manage %s Bank Files", n.emulatorIIIX.c_str()));
  m.Add(Format("3.  Manage %s Bank Files", n.esi.c_str()));
  m.Add(Format("4.  Manage %s Hard Disk Images", n.emulatorIIIFamily.c_str()));
  m.Add(Format("5.  Manage %s Hard Disks", n.emulatorIIIFamily.c_str()));
  m.Add(Format("6.  Manage %s Operating System Files and Disks", n.emulatorIII.c_str()));
  m.Add(Format("7.  Manage %s Operating System Files and Disks", n.emulatorIIIX.c_str()));
}

void Menu14(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Manage %s Bank Files", n.emaxI.c_str()));
  m.Add(Format("2.  Manage %s EMX Files", n.emaxI.c_str()));
  m.Add(Format("3.  Manage %s Operating System Files", n.emaxI.c_str()));
  m.Add(Format("4.  Manage %s Hard Disk Images", n.emaxI.c_str()));
  m.Add(Format("5.  Manage %s Hard Disks", n.emaxI.c_str()));
  m.Add(Format("6.  Manage %s Floppy Disk Images", n.emaxI.c_str()));
  m.Add(Format("7.  Manage %s HxC Floppy Disk Images", n.emaxI.c_str()));
  m.Add(Format("8.  Manage other %s Files and Disks", n.emaxI.c_str()));
  m.Add(Format("9.  Receive Banks or Samples from %s via RS422/MIDI", n.emaxI.c_str()));
}

void MenuALetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send %s Bank(s) to %s via RS422", n.emaxI.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  m.Add(Format("7.  Erase Bank(s) from %s Hard Disk", n.emaxI.c_str()));
  m.Add("8.  Change Bank Name(s)");
  if (m.one) m.Add("9.  Show Details");
}

void MenuBLetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send %s Bank File(s) to %s via RS422", n.emaxI.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("7.  Show Presets");
  if (m.one) m.Add("8.  Show Samples");
  if (m.one) m.Add("9.  Show Bank Details");
}

void MenuCLetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send %s Bank(s) to %s via RS422", n.emaxI.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  m.Add(Format("7.  Erase Bank(s) from %s Hard Disk Image", n.emaxI.c_str()));
  m.Add("8.  Change Bank Name(s)");
  if (m.one) m.Add("9.  Show Details");
}

void MenuDLetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emaxI.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Floppy Disk", n.emax.c_str()));
  m.Add(Format("3.  Copy Operating System to %s Hard Disk", n.emaxI.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Hard Disk Image", n.emaxI.c_str()));
  m.Add(Format("5.  Copy Operating System to %s Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("6.  Copy Operating System to %s HxC Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("7.  Generate Empty Bootable %s Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("8.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emaxI.c_str()));
  if (m.hd) m.Add("9.  Erase Operating System");
}

void MenuELetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy to other %s File or Disk", n.emaxI.c_str()));
  m.Add("2.  Convert to Other Sampler Format");
  m.Add(Format("3.  Extract all Samples to %s Files", n.wav.c_str()));
  m.Add(Format("4.  Play all %s Samples", n.emaxI.c_str()));
  m.Add(Format("5.  Send %s EMX File(s) to %s via RS422", n.emaxI.c_str(), n.emax.c_str()));
  m.Add("6.  Create Bank/Preset Overview Report");
  if (m.one) m.Add("7.  Show Presets");
  if (m.one) m.Add("8.  Show Samples");
  if (m.one) m.Add("9.  Show Bank Details");
}

void MenuFLetter(MenuItems& m, const MenuNames& n) {
  m.Add("1.  Manage Banks on Floppy Disk");
  m.Add(Format("2.  Format %s Floppy Disk", n.emax.c_str()));
  m.Add("3.  Manage Operating System on Floppy Disk");
  m.Add(Format("4.  Copy Banks of Floppy Disk(s) to Other %s File(s) or Disk(s)", n.emax.c_str()));
  m.Add(Format("5.  Copy Floppy Disk(s) to %s Floppy Disk Image(s) or Other Disk(s)", n.emax.c_str()));
  m.Add("6.  Convert Banks of Floppy Disk(s) to Other Sampler Format");
  m.Add(Format("7.  Extract all Samples from Floppy Disk(s) to %s Files", n.wav.c_str()));
  m.Add(Format("8.  Play all Samples from %s Floppy Disk(s)", n.emax.c_str()));
  m.Add("9.  Replace Operating System on Floppy Disk(s)");
}

void MenuHLetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Create HTML Report without %s Files", n.wav.c_str()));
  m.Add(Format("2.  Create HTML Report including %s Files", n.wav.c_str()));
}

void MenuMLetter(MenuItems& m, const MenuNames& n) {
  m.Add("1.  Manage EMU Files and Disks");
  m.Add(Format("2.  Manage %s Files and Disks", n.akai.c_str()));
  m.Add(Format("3.  Manage %s Files", n.wav.c_str()));
  m.Add(Format("4.  Manage %s Files", n.soundfont2.c_str()));
  m.Add(Format("5.  Manage %s Files", n.construction.c_str()));
  m.Add("6.  Preferences");
}

void MenuOLetter(MenuItems& m, const MenuNames& n) {
  m.Add(Format("1.  Copy Operating System to %s Operating System File", n.emaxI.c_str()));
  m.Add(Format("2.  Copy Operating System to %s Floppy Disk", n.emax.c_str()));
  m.Add(Format("3.  Copy Operating System to %s Hard Disk", n.emaxI.c_str()));
  m.Add(Format("4.  Copy Operating System to %s Hard Disk Image", n.emaxI.c_str()));
  m.Add(Format("5.  Copy Operating System to %s Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("6.  Copy Operating System to %s HxC Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("7.  Generate Empty Bootable %s Floppy Disk Image", n.emaxI.c_str()));
  m.Add(Format("8.  Generate Empty Bootable %s HxC Floppy Disk Image", n.emaxI.c_str()));
}

} // namespace

namespace {

// Each core menu and the composer of its items, in place of a switch.
struct CoreMenuEntry {
  int menuId;
  void (*compose)(MenuItems&, const MenuNames&);
};

const CoreMenuEntry kCoreMenus[] = {
    {kScreenEmulatorIIRs422HardDiskImageBankUploadMenu,
     [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emulatorII, n.dpx1); }},
    {kScreenEmulatorIIRs422HardDiskBankUploadMenu,
     [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emulatorII, n.dpx1); }},
    {kScreenEmaxIRs422HxcFloppyImageFileUploadMenu,
     [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {kScreenEmaxIRs422FloppyImageFileUploadMenu,
     [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {kScreenEmaxIRs422HardDiskImageBankUploadMenu,
     [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {kScreenEmaxIRs422HardDiskBankUploadMenu,
     [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {kScreenEmulatorIIIHardDiskImageBankDetailsMenu, Menu351},
    {kScreenEmulatorIIIHardDiskBankDetailsMenu, Menu351},
    {kScreenEmaxIIHardDiskImageBankDetailsMenu, Menu351},
    {kScreenEmaxIIHardDiskBankDetailsMenu, Menu351},
    {kScreenEmaxIHardDiskImageBankDetailsMenu, Menu351},
    {kScreenEmaxIHardDiskBankDetailsMenu, Menu351},
    {kScreenEsiVoiceMenu, Menu345},
    {kScreenEmulatorIIIXVoiceMenu, Menu345},
    {kScreenEmaxIIVoiceMenu, Menu345},
    {kScreenEmulatorIIIVoiceMenu, Menu345},
    {kScreenEmulatorIIVoiceMenu, Menu345},
    {kScreenEmaxIVoiceMenu, Menu345},
    {kScreenEsiKeyAreaMenu, Menu344},
    {kScreenEmulatorIIIXKeyAreaMenu, Menu344},
    {kScreenEmaxIIKeyAreaMenu, Menu344},
    {kScreenEmulatorIIIKeyAreaMenu, Menu344},
    {kScreenEmulatorIIKeyAreaMenu, Menu344},
    {kScreenEmaxIKeyAreaMenu, Menu344},
    {kScreenEsiPresetMenu, Menu343},
    {kScreenEmulatorIIIXPresetMenu, Menu343},
    {kScreenEmaxIIPresetMenu, Menu343},
    {kScreenEmulatorIIIPresetMenu, Menu343},
    {kScreenEmulatorIIPresetMenu, Menu343},
    {kScreenEmaxIPresetMenu, Menu343},
    {kScreenEsiSampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.esi); }},
    {kScreenSp12RamSampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.sp12); }},
    {kScreenSp12SampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.sp12); }},
    {kScreenEmulatorIIIXSampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorIIIX); }},
    {kScreenEmaxIIUnstoredSampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxII); }},
    {kScreenEmaxIISampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxII); }},
    {kScreenEmulatorISampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorI); }},
    {kScreenSoundFontSampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.soundfont2); }},
    {kScreenEmulatorIISampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorII); }},
    {kScreenEmulatorIIISampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorIII); }},
    {kScreenEmaxIUnstoredSampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxI); }},
    {kScreenEmaxISampleMenu, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxI); }},
    {kScreenEsiBankFileMenu, [](MenuItems& m, const MenuNames& n) { Menu340(m, n, n.esi); }},
    {kScreenEmulatorIIIXBankFileMenu, [](MenuItems& m, const MenuNames& n) { Menu340(m, n, n.emulatorIIIX); }},
    {kScreenEmulatorIIIBankFileMenu, [](MenuItems& m, const MenuNames& n) { Menu340(m, n, n.emulatorIII); }},
    {kScreenEmulatorIIHardDiskImageMenu, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emulatorII); }},
    {kScreenEmaxIIHardDiskImageMenu, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emaxII); }},
    {kScreenEmaxIHardDiskImageMenu, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emaxI); }},
    {kScreenEmulatorIIIHardDiskImageMenu, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emulatorIIIFamily); }},
    {kScreenEmulatorIIHxcFloppyImageAdditionalOptionsMenu, Menu338},
    {kScreenEmulatorIIFloppyImageAdditionalOptionsMenu, Menu338},
    {kScreenEmulatorIIHardDiskImageBankDetailsMenu, Menu336},
    {kScreenEmulatorIIHardDiskBankDetailsMenu, Menu336},
    {kScreenEmulatorIIBankImageDetailsMenu, Menu336},
    {kScreenEmulatorIIHardDiskImageBankMenu, Menu333},
    {kScreenEmulatorIIHardDiskBankMenu, Menu332},
    {kScreenEmulatorIIHardDiskImageFileMenu, Menu331},
    {kScreenEmulatorIIHardDiskMenu, Menu330},
    {kScreenEmulatorIIHxcFloppyImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu329(m, n, n.emulatorII); }},
    {kScreenEmulatorIHxcFloppyImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu329(m, n, n.emulatorI); }},
    {kScreenEmulatorIIFloppyDiskImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu328(m, n, n.emulatorII); }},
    {kScreenEmulatorIFloppyDiskImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu328(m, n, n.emulatorI); }},
    {kScreenEmaxIIBootableFloppyImageGenerationMenu, Menu324},
    {kScreenEmaxIIOperatingSystemToFloppyImageMenu, Menu323},
    {kScreenEmaxIIOsFileToFloppyImageMenu, Menu323},
    {kScreenEmulatorIIIXOsHxcFloppyImageFileMenu,
     [](MenuItems& m, const MenuNames& n) { Menu322(m, n, n.emulatorIIIX); }},
    {kScreenEmulatorIIIOsHxcFloppyImageFileMenu,
     [](MenuItems& m, const MenuNames& n) { Menu322(m, n, n.emulatorIII); }},
    {kScreenEmulatorIIIXOsFloppyImageFileMenu, [](MenuItems& m, const MenuNames& n) { Menu321(m, n, n.emulatorIIIX); }},
    {kScreenEmulatorIIIOsFloppyImageFileMenu, [](MenuItems& m, const MenuNames& n) { Menu321(m, n, n.emulatorIII); }},
    {kScreenEmulatorIIIXOperatingSystemMenu, [](MenuItems& m, const MenuNames& n) { Menu320(m, n, n.emulatorIIIX); }},
    {kScreenEmulatorIIIOperatingSystemMenu, [](MenuItems& m, const MenuNames& n) { Menu320(m, n, n.emulatorIII); }},
    {kScreenEmulatorIIIFloppyDiskMenu, Menu316},
    {kScreenEmulatorIIIXOperatingSystemItemMenu,
     [](MenuItems& m, const MenuNames& n) { Menu315(m, n, n.emulatorIIIX); }},
    {kScreenEmulatorIIIOperatingSystemItemMenu, [](MenuItems& m, const MenuNames& n) { Menu315(m, n, n.emulatorIII); }},
    {kScreenEmulatorIIIXOperatingSystemFileMenu,
     [](MenuItems& m, const MenuNames& n) { Menu313(m, n, n.emulatorIIIX); }},
    {kScreenEmulatorIIIOperatingSystemFileMenu, [](MenuItems& m, const MenuNames& n) { Menu313(m, n, n.emulatorIII); }},
    {kScreenEmulatorIIRs422HxcFloppyImageFileUploadMenu, Menu311},
    {kScreenEmulatorIIRs422FloppyImageFileUploadMenu, Menu311},
    {kScreenEmaxIRs422EmxFileUploadMenu, Menu299},
    {kScreenEmaxIIHxcFloppyImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu298(m, n, n.emaxII); }},
    {kScreenEmaxIHxcFloppyImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu298(m, n, n.emaxI); }},
    {kScreenEmaxIIFloppyDiskImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu297(m, n, n.emaxII); }},
    {kScreenEmaxIFloppyDiskImageCopyMenu, [](MenuItems& m, const MenuNames& n) { Menu297(m, n, n.emaxI); }},
    {kScreenEmaxIFloppyDiskCopyMenu, Menu290},
    {kScreenEmaxIIHxcFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kHxC); }},
    {kScreenEmaxIHxcFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kHxC); }},
    {kScreenEmaxIIFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kEmpty); }},
    {kScreenEmaxIFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kEmpty); }},
    {kScreenEmaxIAdditionalSamplerMenu, Menu287},
    {kScreenEmulatorIIHxcFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu285(m, n, kHxC); }},
    {kScreenEmulatorIIFloppyImageDetailsMenu, [](MenuItems& m, const MenuNames& n) { Menu285(m, n, kEmpty); }},
    {kScreenEmaxIIHxcFloppyImageFileMenu, Menu283},
    {kScreenEmaxIHxcFloppyImageFileMenu, Menu282},
    {kScreenEmulatorIIHxcFloppyImageFileMenu, Menu281},
    {kScreenEmaxIIFloppyDiskImageFileMenu, Menu274},
    {kScreenEmaxIFloppyDiskImageFileMenu, Menu273},
    {kScreenBankSequenceReportMenu, Menu269},
    {kScreenBankSoundReportMenu, Menu268},
    {kScreenEmaxIIRs422OrMidiSampleDownloadMenu, Menu240},
    {kScreenEmuSamplerMenu, Menu239},
    {kScreenEmaxIIOperatingSystemMenu, Menu237},
    {kScreenEmaxIIOperatingSystemFileMenu, Menu236},
    {kScreenEmaxIISamplerMenu, Menu235},
    {kScreenEmaxIIHardDiskImageBankMenu, [](MenuItems& m, const MenuNames& n) { Menu223(m, n, n.emaxII); }},
    {kScreenEmulatorIIIHardDiskImageBankMenu,
     [](MenuItems& m, const MenuNames& n) { Menu223(m, n, n.emulatorIIIFamily); }},
    {kScreenEmaxIIHardDiskBankMenu, [](MenuItems& m, const MenuNames& n) { Menu222(m, n, n.emaxII); }},
    {kScreenEmulatorIIIHardDiskBankMenu, [](MenuItems& m, const MenuNames& n) { Menu222(m, n, n.emulatorIIIFamily); }},
    {kScreenEmaxIIFloppyDiskBankMenu, [](MenuItems& m, const MenuNames& n) { Menu221(m, n, n.emaxII); }},
    {kScreenEmaxIFloppyDiskBankMenu, [](MenuItems& m, const MenuNames& n) { Menu221(m, n, n.emaxI); }},
    {kScreenEmaxIIEmxFileMenu, Menu220},
    {kScreenEmaxIIBankFileMenu, Menu220},
    {kScreenEmaxIIHardDiskImageFileMenu, [](MenuItems& m, const MenuNames& n) { Menu219(m, n, n.emaxII); }},
    {kScreenEmaxIHardDiskImageFileMenu, [](MenuItems& m, const MenuNames& n) { Menu219(m, n, n.emaxI); }},
    {kScreenEmaxIIHardDiskMenu, [](MenuItems& m, const MenuNames& n) { Menu217(m, n, n.emaxII); }},
    {kScreenEmaxIHardDiskMenu, [](MenuItems& m, const MenuNames& n) { Menu217(m, n, n.emaxI); }},
    {kScreenEmulatorIIOperatingSystemMenu, Menu192},
    {kScreenEmulatorIIOperatingSystemFileMenu, Menu190},
    {kScreenEmulatorIIFloppyDiskImageFileMenu, Menu189},
    {kScreenBankPresetReportMenu, Menu164},
    {kScreenEmaxIRs422SounddesignerForEmaxFileUploadMenu, Menu162},
    {kScreenEmaxIRs422BankFileUploadMenu, Menu161},
    {kScreenEmaxIRs422OrMidiSampleUploadMenu, Menu159},
    {kScreenUnloadSampleKeyMapMenu, Menu158},
    {kScreenEmaxIRs422OrMidiDownloadMenu, Menu153},
    {kScreenEmaxISounddesignerForEmaxFileMenu, Menu137},
    {kScreenEmulatorIIBankFileMenu, Menu31},
    {kScreenEmulatorIISamplerMenu, Menu30},
    {kScreenEmulatorIIIHardDiskImageFileMenu, Menu27},
    {kScreenEmulatorIIIHardDiskMenu, Menu17},
    {kScreenEmulatorIIISamplerMenu, Menu16},
    {kScreenEmaxISamplerMenu, Menu14},
    {kScreenEmaxIHardDiskBankMenu, MenuALetter},
    {kScreenEmaxIBankFileMenu, MenuBLetter},
    {kScreenEmaxIHardDiskImageBankMenu, MenuCLetter},
    {kScreenEmaxIOperatingSystemMenu, MenuDLetter},
    {kScreenEmaxIEmxFileMenu, MenuELetter},
    {kScreenEmaxIFloppyDiskMenu, MenuFLetter},
    {kScreenHtmlReportMenu, MenuHLetter},
    {kMainMenuType, MenuMLetter},
    {kScreenEmaxIOperatingSystemFileMenu, MenuOLetter},
};

} // namespace

bool ComposeCoreMenu(int menuId, const MenuNames& n, MenuItems& m) {
  for (const CoreMenuEntry& e : kCoreMenus) {
    if (e.menuId != menuId) continue;
    e.compose(m, n);
    return true;
  }
  return false;
}

MenuNames FetchMenuNames(CallContext& ctx) {
  MenuNames n;
  GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &n.wav, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmaxI, 1, &n.emax, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmaxI, 0, &n.emaxI, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmaxII, 0, &n.emaxII, nullptr);
  n.emaxIAndII = n.emaxI + "/" + n.emaxII;
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorII, 0, &n.emulatorII, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmulatorII, 0, &n.emuII, nullptr);
  GetSamplerTypeLabel(ctx, kSamplerEmulatorII, 1, 0, &n.dpx1, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIII, 0, &n.emulatorIII, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIII, 1, &n.emulatorIIIFamily, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmulatorIII, 1, &n.eIIIFamily, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIII, 2, &n.emulatorIIIAndX, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorIIIX, 0, &n.emulatorIIIX, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEsi, 0, &n.esi, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerSoundFont, 0, &n.soundfont2, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerSoundFont, 0, &n.sf2, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerEmulatorI, 0, &n.emulatorI, nullptr);
  GetSamplerTypeShortNameUpper(ctx, kSamplerEmulatorI, 0, &n.emuI, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerAkai, 0, &n.akai, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerMirage, 0, &n.mirage, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerSp12, 0, &n.sp12, nullptr);
  GetSamplerTypeNameUpper(ctx, kSamplerConstruction, 0, &n.construction, nullptr);
  return n;
}

bool ComposeMenuItems(CallContext& ctx, int menuId, bool singleSelection, bool underHardDisk,
                      std::vector<std::string>& items) {
  if (menuId < -354 || menuId > 'z') return false;
  const MenuNames names = FetchMenuNames(ctx);
  MenuItems m;
  m.one = singleSelection;
  m.hd = underHardDisk;
  if (!ComposeCoreMenu(menuId, names, m) && !ComposeFamilyMenu(menuId, names, m) &&
      !ComposePreferenceMenu(menuId, names, m))
    return false;
  items = std::move(m.texts);
  return true;
}

void BuildMenuItems(CallContext& ctx, EventObject* object) {
  if (object == nullptr) return;
  const bool one = object->parent != nullptr && object->parent->selectedCount == 1;
  const bool hd = IsBankScreenContext(ctx, object) == 1;
  std::vector<std::string> items;
  if (!ComposeMenuItems(ctx, object->type, one, hd, items)) return;
  std::vector<ScreenLine> lines(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    ScreenLine line = NewScreenLine();
    InitScreenLine(line);
    line.number = static_cast<int>(i) + 1;
    line.ownerType = object->type;
    line.lineNumber = line.number;
    line.text = items[i].substr(0, kScreenLineTextMax);
    CopyScreenLine(line, lines[i]);
  }
  object->lines = std::move(lines);
  object->lineCount = static_cast<int>(items.size());
}

} // namespace qorv
