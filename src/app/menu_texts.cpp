#include "app/menu_texts.h"

#include "app/menu_text_parts.h"
#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "screen/event_object.h"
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
    {-354, [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emulatorII, n.dpx1); }},
    {-353, [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emulatorII, n.dpx1); }},
    {-303, [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {-302, [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {-301, [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {-300, [](MenuItems& m, const MenuNames& n) { Menu354(m, n, n.emaxI, n.emaxII); }},
    {-351, Menu351},
    {-350, Menu351},
    {-349, Menu351},
    {-348, Menu351},
    {-305, Menu351},
    {-304, Menu351},
    {-345, Menu345},
    {-234, Menu345},
    {-226, Menu345},
    {-135, Menu345},
    {-130, Menu345},
    {'v', Menu345},
    {-344, Menu344},
    {-233, Menu344},
    {-225, Menu344},
    {-134, Menu344},
    {-129, Menu344},
    {'g', Menu344},
    {-343, Menu343},
    {-232, Menu343},
    {-224, Menu343},
    {-133, Menu343},
    {-128, Menu343},
    {'p', Menu343},
    {-341, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.esi); }},
    {-261, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.sp12); }},
    {-260, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.sp12); }},
    {-230, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorIIIX); }},
    {-228, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxII); }},
    {-227, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxII); }},
    {-174, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorI); }},
    {-139, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.soundfont2); }},
    {-32, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorII); }},
    {-24, [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emulatorIII); }},
    {'n', [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxI); }},
    {'s', [](MenuItems& m, const MenuNames& n) { Menu341(m, n, n.emaxI); }},
    {-340, [](MenuItems& m, const MenuNames& n) { Menu340(m, n, n.esi); }},
    {-229, [](MenuItems& m, const MenuNames& n) { Menu340(m, n, n.emulatorIIIX); }},
    {-26, [](MenuItems& m, const MenuNames& n) { Menu340(m, n, n.emulatorIII); }},
    {-339, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emulatorII); }},
    {-238, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emaxII); }},
    {-29, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emaxI); }},
    {-28, [](MenuItems& m, const MenuNames& n) { Menu339(m, n, n.emulatorIIIFamily); }},
    {-338, Menu338},
    {-337, Menu338},
    {-336, Menu336},
    {-335, Menu336},
    {-206, Menu336},
    {-333, Menu333},
    {-332, Menu332},
    {-331, Menu331},
    {-330, Menu330},
    {-329, [](MenuItems& m, const MenuNames& n) { Menu329(m, n, n.emulatorII); }},
    {-327, [](MenuItems& m, const MenuNames& n) { Menu329(m, n, n.emulatorI); }},
    {-328, [](MenuItems& m, const MenuNames& n) { Menu328(m, n, n.emulatorII); }},
    {-326, [](MenuItems& m, const MenuNames& n) { Menu328(m, n, n.emulatorI); }},
    {-324, Menu324},
    {-323, Menu323},
    {-291, Menu323},
    {-322, [](MenuItems& m, const MenuNames& n) { Menu322(m, n, n.emulatorIIIX); }},
    {-318, [](MenuItems& m, const MenuNames& n) { Menu322(m, n, n.emulatorIII); }},
    {-321, [](MenuItems& m, const MenuNames& n) { Menu321(m, n, n.emulatorIIIX); }},
    {-317, [](MenuItems& m, const MenuNames& n) { Menu321(m, n, n.emulatorIII); }},
    {-320, [](MenuItems& m, const MenuNames& n) { Menu320(m, n, n.emulatorIIIX); }},
    {-319, [](MenuItems& m, const MenuNames& n) { Menu320(m, n, n.emulatorIII); }},
    {-316, Menu316},
    {-315, [](MenuItems& m, const MenuNames& n) { Menu315(m, n, n.emulatorIIIX); }},
    {-314, [](MenuItems& m, const MenuNames& n) { Menu315(m, n, n.emulatorIII); }},
    {-313, [](MenuItems& m, const MenuNames& n) { Menu313(m, n, n.emulatorIIIX); }},
    {-312, [](MenuItems& m, const MenuNames& n) { Menu313(m, n, n.emulatorIII); }},
    {-311, Menu311},
    {-310, Menu311},
    {-299, Menu299},
    {-298, [](MenuItems& m, const MenuNames& n) { Menu298(m, n, n.emaxII); }},
    {-296, [](MenuItems& m, const MenuNames& n) { Menu298(m, n, n.emaxI); }},
    {-297, [](MenuItems& m, const MenuNames& n) { Menu297(m, n, n.emaxII); }},
    {-295, [](MenuItems& m, const MenuNames& n) { Menu297(m, n, n.emaxI); }},
    {-290, Menu290},
    {-289, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kHxC); }},
    {-288, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kHxC); }},
    {-276, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kEmpty); }},
    {-275, [](MenuItems& m, const MenuNames& n) { Menu289(m, n, kEmpty); }},
    {-287, Menu287},
    {-285, [](MenuItems& m, const MenuNames& n) { Menu285(m, n, kHxC); }},
    {-205, [](MenuItems& m, const MenuNames& n) { Menu285(m, n, kEmpty); }},
    {-283, Menu283},
    {-282, Menu282},
    {-281, Menu281},
    {-274, Menu274},
    {-273, Menu273},
    {-269, Menu269},
    {-268, Menu268},
    {-240, Menu240},
    {-239, Menu239},
    {-237, Menu237},
    {-236, Menu236},
    {-235, Menu235},
    {-223, [](MenuItems& m, const MenuNames& n) { Menu223(m, n, n.emaxII); }},
    {-19, [](MenuItems& m, const MenuNames& n) { Menu223(m, n, n.emulatorIIIFamily); }},
    {-222, [](MenuItems& m, const MenuNames& n) { Menu222(m, n, n.emaxII); }},
    {-18, [](MenuItems& m, const MenuNames& n) { Menu222(m, n, n.emulatorIIIFamily); }},
    {-221, [](MenuItems& m, const MenuNames& n) { Menu221(m, n, n.emaxII); }},
    {'k', [](MenuItems& m, const MenuNames& n) { Menu221(m, n, n.emaxI); }},
    {-220, Menu220},
    {-218, Menu220},
    {-219, [](MenuItems& m, const MenuNames& n) { Menu219(m, n, n.emaxII); }},
    {'i', [](MenuItems& m, const MenuNames& n) { Menu219(m, n, n.emaxI); }},
    {-217, [](MenuItems& m, const MenuNames& n) { Menu217(m, n, n.emaxII); }},
    {'z', [](MenuItems& m, const MenuNames& n) { Menu217(m, n, n.emaxI); }},
    {-192, Menu192},
    {-190, Menu190},
    {-189, Menu189},
    {-164, Menu164},
    {-162, Menu162},
    {-161, Menu161},
    {-159, Menu159},
    {-158, Menu158},
    {-153, Menu153},
    {-137, Menu137},
    {-31, Menu31},
    {-30, Menu30},
    {-27, Menu27},
    {-17, Menu17},
    {-16, Menu16},
    {-14, Menu14},
    {'a', MenuALetter},
    {'b', MenuBLetter},
    {'c', MenuCLetter},
    {'d', MenuDLetter},
    {'e', MenuELetter},
    {'f', MenuFLetter},
    {'h', MenuHLetter},
    {'m', MenuMLetter},
    {'o', MenuOLetter},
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
