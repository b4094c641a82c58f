// The menu lines that the menus of several sampler families show, each
// filled with the names of the menu that shows it.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "app/flow_actions.h"
#include "app/screen_record.h"

namespace qorv {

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

// A shared line under the key one menu lists it with, and its action where
// the menu's family gives it another.
constexpr MenuLine OnKey(char key, MenuLine line) {
  line.key = key;
  return line;
}
constexpr MenuLine OnKey(char key, MenuLine line, MenuAction action) { return WithAction(OnKey(key, line), action); }

// A shared line that names another family than the menu's own in its first
// `own` place.
constexpr MenuLine Naming(MenuLine line, MenuName name) {
  for (MenuName& place : line.names)
    if (place == &MenuNames::own) {
      place = name;
      break;
    }
  return line;
}

// The same, listed only while exactly one line is selected.
constexpr MenuLine OnKeyOneSelected(char key, MenuLine line) {
  line.key = key;
  line.shown = MenuLineShown::kOneSelected;
  return line;
}
constexpr MenuLine OnKeyOneSelected(char key, MenuLine line, MenuAction action) {
  return WithAction(OnKeyOneSelected(key, line), action);
}

// A menu's lines stated in parts, in turn: a set that several menus share and
// the menu's own lines.
template <typename Lines>
constexpr std::size_t LineCount() {
  if constexpr (std::is_array_v<Lines>) return std::extent_v<Lines>;
  else return std::tuple_size_v<Lines>;
}
template <typename First, typename Then>
constexpr std::array<MenuLine, LineCount<First>() + LineCount<Then>()> JoinLines(const First& first, const Then& then) {
  std::array<MenuLine, LineCount<First>() + LineCount<Then>()> lines{};
  std::size_t n = 0;
  for (const MenuLine& line : first) lines[n++] = line;
  for (const MenuLine& line : then) lines[n++] = line;
  return lines;
}
template <typename First, std::size_t M>
constexpr std::array<MenuLine, LineCount<First>() + M> JoinLines(const First& first, const MenuLine (&then)[M]) {
  return JoinLines<First, MenuLine[M]>(first, then);
}

// The jobs on the banks of a bank file, floppy or image, as the file menus of
// every family list them; the menu's key comes with `OnKey`.
inline constexpr MenuLine kCopyToOtherFileOrDiskLine = {.text = "Copy to other %s File or Disk",
                                                        .names = {&MenuNames::own},
                                                        .folderCheck = true,
                                                        .action = flow::BankJob<BankActionMode::kCopy>};
inline constexpr MenuLine kCopyBankToOtherFileOrDiskLine = {.text = "Copy Bank to other %s File or Disk",
                                                            .names = {&MenuNames::own},
                                                            .folderCheck = true,
                                                            .action = flow::BankJob<BankActionMode::kCopy>};
inline constexpr MenuLine kConvertLine = {.text = "Convert to Other Sampler Format",
                                          .folderCheck = true,
                                          .action = flow::BankJob<BankActionMode::kConvert>};
inline constexpr MenuLine kExtractSamplesLine = {.text = "Extract all Samples to %s Files",
                                                 .names = {&MenuNames::wav},
                                                 .folderCheck = true,
                                                 .action = flow::BankJob<BankActionMode::kSamplesToWav>};
inline constexpr MenuLine kPlaySamplesLine = {.text = "Play all %s Samples",
                                              .names = {&MenuNames::own},
                                              .folderCheck = true,
                                              .action = flow::BankJob<BankActionMode::kPlay>};
inline constexpr MenuLine kReportLine = {.text = "Create Bank/Preset Overview Report", .action = flow::ReportMenu};
inline constexpr MenuLine kReplaceOsLine = {.text = "Replace Operating System",
                                            .folderCheck = true,
                                            .action = flow::OsUpdate};
inline constexpr MenuLine kShowPresetsLine = {.text = "Show Presets",
                                              .action = [](ApplicationState& app) { flow::FileDetailsKey(app, 'P'); }};
inline constexpr MenuLine kShowSamplesLine = {.text = "Show Samples",
                                              .action = [](ApplicationState& app) { flow::FileDetailsKey(app, 'S'); }};
inline constexpr MenuLine kShowBankDetailsLine = {.text = "Show Bank Details", .action = flow::BankDetails};
inline constexpr MenuLine kShowMoreDetailsLine = {.text = "Show More Details", .shown = MenuLineShown::kOneSelected};
inline constexpr MenuLine kShowDetailsLine = {.text = "Show Details", .shown = MenuLineShown::kOneSelected};

// Keys 1 to 8 of the bank menus of a hard disk and of a hard-disk image; the
// family's menu adds "Show More Details" on key 9 with its details menu.
inline constexpr MenuLine kHardDiskBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    OnKey('5', kReportLine),
    {.key = '6',
     .text = "Erase Bank(s) from %s Hard Disk",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::EraseSelected},
    {.key = '7', .text = "Change Bank Name(s)", .folderCheck = true, .action = flow::RenameBanks},
    OnKeyOneSelected('8', kShowBankDetailsLine),
};

inline constexpr MenuLine kHardDiskImageBankMenuLines[] = {
    OnKey('1', kCopyToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
    OnKey('5', kReportLine),
    {.key = '6',
     .text = "Erase Bank(s) from %s Hard Disk Image",
     .names = {&MenuNames::own},
     .folderCheck = true,
     .action = flow::EraseSelected},
    {.key = '7', .text = "Change Bank Name(s)", .folderCheck = true, .action = flow::RenameBanks},
    OnKeyOneSelected('8', kShowBankDetailsLine),
};

// Keys 1 to 4 of the file menu of a floppy disk image, plain or HxC: the jobs
// on its banks.
inline constexpr MenuLine kImageBankJobLines[] = {
    OnKey('1', kCopyBankToOtherFileOrDiskLine),
    OnKey('2', kConvertLine),
    OnKey('3', kExtractSamplesLine),
    OnKey('4', kPlaySamplesLine),
};

// The menu of a hard disk of the family's own: its banks, a format to the
// hard-disk type, its operating system, a backup to an image, a clone and its
// details.
template <std::int32_t hardDiskType>
constexpr std::array<MenuLine, 6> HardDiskMenuLines() {
  return {{
      {.key = '1',
       .text = "Manage Banks on %s Hard Disk",
       .names = {&MenuNames::own},
       .action = [](ApplicationState& app) { flow::BankOverview(app); }},
      {.key = '2',
       .text = "Format %s Hard Disk",
       .names = {&MenuNames::own},
       .folderCheck = true,
       .action = [](ApplicationState& app) { flow::FormatDisk(app, ImageType{hardDiskType}); }},
      {.key = '3',
       .text = "Manage Operating System on %s Hard Disk",
       .names = {&MenuNames::own},
       .action = flow::OsOverview},
      {.key = '4',
       .text = "Copy %s Hard Disk to %s Hard Disk Image (Backup)",
       .names = {&MenuNames::own, &MenuNames::own},
       .folderCheck = true,
       .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kImageFile); }},
      {.key = '5',
       .text = "Copy %s Hard Disk to other %s Hard Disk (Clone)",
       .names = {&MenuNames::own, &MenuNames::own},
       .folderCheck = true,
       .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kDisk); }},
      {.key = '6', .text = "Show Details of %s Hard Disk", .names = {&MenuNames::own}, .action = flow::DiskDetails},
  }};
}

// The file menu of a hard-disk image of the family's own.
inline constexpr MenuLine kHardDiskImageFileMenuLines[] = {
    {.key = '1',
     .text = "Manage Banks on %s Hard Disk Image",
     .names = {&MenuNames::own},
     .action = [](ApplicationState& app) { flow::BankOverview(app); }},
    {.key = '2',
     .text = "Manage Operating System on %s Hard Disk Image",
     .names = {&MenuNames::own},
     .action = flow::OsOverview},
    {.key = '3',
     .text = "Copy %s Hard Disk Image to %s Hard Disk (Restore)",
     .names = {&MenuNames::own, &MenuNames::own},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kDisk); }},
    {.key = '4',
     .text = "Copy %s Hard Disk Image to other %s Hard Disk Image (Clone)",
     .names = {&MenuNames::own, &MenuNames::own},
     .folderCheck = true,
     .action = [](ApplicationState& app) { flow::BackupRestore(app, flow::BackupTarget::kImageFile); }},
    {.key = '5', .text = "Show Details of %s Hard Disk Image", .names = {&MenuNames::own}, .action = flow::DiskDetails},
};

// What a family's sampler menu manages of the family's own; the menu's key and
// action come with `OnKey`.
inline constexpr MenuLine kManageBankFilesLine = {.text = "Manage %s Bank Files", .names = {&MenuNames::own}};
inline constexpr MenuLine kManageOsFilesLine = {.text = "Manage %s Operating System Files", .names = {&MenuNames::own}};
inline constexpr MenuLine kManageHardDiskImagesLine = {.text = "Manage %s Hard Disk Images",
                                                       .names = {&MenuNames::own}};
inline constexpr MenuLine kManageHardDisksLine = {.text = "Manage %s Hard Disks", .names = {&MenuNames::own}};
inline constexpr MenuLine kManageFloppyImagesLine = {.text = "Manage %s Floppy Disk Images",
                                                     .names = {&MenuNames::own}};
inline constexpr MenuLine kManageHxcImagesLine = {.text = "Manage %s HxC Floppy Disk Images",
                                                  .names = {&MenuNames::own}};

// The copies of an operating system to one image type of the menu's own
// family; the action comes with `OnKey` (`flow::OsCopyTo`).
inline constexpr MenuLine kOsToOsFileLine = {.text = "Copy Operating System to %s Operating System File",
                                             .names = {&MenuNames::own},
                                             .folderCheck = true};
inline constexpr MenuLine kOsToFloppyDiskLine = {.text = "Copy Operating System to %s Floppy Disk",
                                                 .names = {&MenuNames::own},
                                                 .folderCheck = true};
inline constexpr MenuLine kOsToHardDiskLine = {.text = "Copy Operating System to %s Hard Disk",
                                               .names = {&MenuNames::own},
                                               .folderCheck = true};
inline constexpr MenuLine kOsToHardDiskImageLine = {.text = "Copy Operating System to %s Hard Disk Image",
                                                    .names = {&MenuNames::own},
                                                    .folderCheck = true};
inline constexpr MenuLine kOsToFloppyImageLine = {.text = "Copy Operating System to %s Floppy Disk Image",
                                                  .names = {&MenuNames::own},
                                                  .folderCheck = true};
inline constexpr MenuLine kOsToHxcImageLine = {.text = "Copy Operating System to %s HxC Floppy Disk Image",
                                               .names = {&MenuNames::own},
                                               .folderCheck = true};
inline constexpr MenuLine kNewBootableFloppyImageLine = {.text = "Generate Empty Bootable %s Floppy Disk Image",
                                                         .names = {&MenuNames::own},
                                                         .folderCheck = true};
inline constexpr MenuLine kNewBootableHxcImageLine = {.text = "Generate Empty Bootable %s HxC Floppy Disk Image",
                                                      .names = {&MenuNames::own},
                                                      .folderCheck = true};


// The copies of an operating system to a floppy disk image and an HxC floppy
// disk image of the image types, then new bootable images of each, on the four
// keys from `first` on.
template <std::int32_t floppyImageType, std::int32_t hxcImageType>
constexpr std::array<MenuLine, 4> OsToFloppyImageLines(char first) {
  return {{
      OnKey(first, kOsToFloppyImageLine, flow::OsCopyTo<floppyImageType>),
      OnKey(static_cast<char>(first + 1), kOsToHxcImageLine, flow::OsCopyTo<hxcImageType>),
      OnKey(static_cast<char>(first + 2), kNewBootableFloppyImageLine,
            flow::OsCopyTo<floppyImageType, flow::OsCopyMode::kNewBootableImage>),
      OnKey(static_cast<char>(first + 3), kNewBootableHxcImageLine,
            flow::OsCopyTo<hxcImageType, flow::OsCopyMode::kNewBootableImage>),
  }};
}

} // namespace qorv
