// The menu lines that the menus of several sampler families show, each
// filled with the names of the menu that shows it.
#pragma once

#include "app/screen_record.h"

namespace qorv {

inline constexpr MenuLine kHardDiskBankMenuLines[] = {
    {.key = '1', .text = "Copy to other %s File or Disk", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '5', .text = "Create Bank/Preset Overview Report"},
    {.key = '6', .text = "Erase Bank(s) from %s Hard Disk", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '7', .text = "Change Bank Name(s)", .folderCheck = true},
    {.key = '8', .text = "Show Bank Details", .shown = MenuLineShown::kOneSelected},
    {.key = '9', .text = "Show More Details", .shown = MenuLineShown::kOneSelected},
};

inline constexpr MenuLine kHardDiskImageBankMenuLines[] = {
    {.key = '1', .text = "Copy to other %s File or Disk", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '2', .text = "Convert to Other Sampler Format", .folderCheck = true},
    {.key = '3', .text = "Extract all Samples to %s Files", .names = {&MenuNames::wav}, .folderCheck = true},
    {.key = '4', .text = "Play all %s Samples", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '5', .text = "Create Bank/Preset Overview Report"},
    {.key = '6', .text = "Erase Bank(s) from %s Hard Disk Image", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '7', .text = "Change Bank Name(s)", .folderCheck = true},
    {.key = '8', .text = "Show Bank Details", .shown = MenuLineShown::kOneSelected},
    {.key = '9', .text = "Show More Details", .shown = MenuLineShown::kOneSelected},
};

inline constexpr MenuLine kFloppyDiskImageCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy %s Floppy Disk Image to HxC Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
    {.key = '2',
     .text = "Copy %s Floppy Disk Image to other Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
};

inline constexpr MenuLine kHxcFloppyImageCopyMenuLines[] = {
    {.key = '1',
     .text = "Copy %s HxC Floppy Disk Image to Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
    {.key = '2',
     .text = "Copy %s HxC Floppy Disk Image to other HxC Floppy Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true},
};

inline constexpr MenuLine kHardDiskImageMenuLines[] = {
    {.key = '1', .text = "Manage existing %s Hard Disk Images", .names = {&MenuNames::own}},
    {.key = '2', .text = "Create new (blank) %s Hard Disk Image", .names = {&MenuNames::own}, .folderCheck = true},
};

inline constexpr MenuLine kSampleMenuLines[] = {
    {.key = '1',
     .text = "Create %s File(s) from selected %s Sample(s)",
     .names = {&MenuNames::wav, &MenuNames::own},
     .folderCheck = true},
    {.key = '2', .text = "Play selected %s Sample(s)", .names = {&MenuNames::own}, .folderCheck = true},
    {.key = '3', .text = "Show Sample details", .shown = MenuLineShown::kOneSelected},
};

inline constexpr MenuLine kPresetMenuLines[] = {
    {.key = '1', .text = "Show Voices"},
    {.key = '2', .text = "Show Key Areas"},
    {.key = '3', .text = "Show Preset details"},
};

inline constexpr MenuLine kKeyAreaMenuLines[] = {
    {.key = '1', .text = "Show Voices"},
    {.key = '2', .text = "Show Key Area details"},
};

inline constexpr MenuLine kVoiceMenuLines[] = {
    {.key = '1', .text = "Show Samples"},
    {.key = '2', .text = "Show Voice details"},
};

inline constexpr MenuLine kHardDiskBankDetailsMenuLines[] = {
    {.key = '1', .text = "Show Presets"},
    {.key = '2', .text = "Show Samples"},
    {.key = '3', .text = "Show Bank Details"},
};

inline constexpr MenuLine kRs422UploadMenuLines[] = {
    {.key = '1',
     .text = "Send %s Bank(s) to %s via RS422",
     .names = {&MenuNames::own, &MenuNames::own},
     .folderCheck = true},
    {.key = '2',
     .text = "Send %s Bank(s) to %s via RS422",
     .names = {&MenuNames::own, &MenuNames::other},
     .folderCheck = true},
};

// A shared line with the action one family's menu gives its key: the text,
// names, listing and folder check stay those of the shared line.
constexpr MenuLine WithAction(MenuLine line, MenuAction action) {
  line.action = action;
  return line;
}

} // namespace qorv
