// What each image type is: its object kind, sampler type, category, the two
// ImageTypeInfo records (bank side and operating-system side) and the fixed
// layout of the types that have a fixed size.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Image types are numbers of their own kind: 0..58 (8 and 9 unassigned) and the
// three special ids below; -2 means none (and reports in the extension and
// folder tables), -1 stands for WAV where a sampler-type-like value is taken,
// -3 for a type not set yet.

inline constexpr ImageType kImageTypeNone{-2};
inline constexpr ImageType kImageTypeWavAlias{-1}; // WAV where a sampler-type-like value is taken
// Where an image type filters or selects, -1 takes every type.
inline constexpr ImageType kImageTypeAny{-1};
// A type not given (or not chosen yet): whoever reads it takes its default.
// Unlike kImageTypeNone, which says the thing has no type.
inline constexpr ImageType kImageTypeNotChosen{-1};
// A type that a record of its own holds before anything set it; no image
// type has its value. (A fresh LocationRecord's type is 0, the Emax I emx
// type: what tells a filled location is where it came from, not its type.)
inline constexpr ImageType kImageTypeLeftUnset{-3};
// A field of a record per image type (catalogue/*_traits.h) that names no type.
inline constexpr ImageType kNoTraitImageType{-1};

// The image types, named after their labels.
inline constexpr ImageType kImageTypeEmaxIEmx{0};
inline constexpr ImageType kImageTypeEmaxIBank{1};
inline constexpr ImageType kImageTypeEmaxFloppyDisk{2};
inline constexpr ImageType kImageTypeEmaxIIHardDisk{3};
inline constexpr ImageType kImageTypeEmaxIIHardDiskImage{4};
inline constexpr ImageType kImageTypeEmaxIHardDisk{5};
inline constexpr ImageType kImageTypeEmaxIHardDiskImage{6};
inline constexpr ImageType kImageTypeWav{7};
inline constexpr ImageType kImageTypeEmaxOs{10};
inline constexpr ImageType kImageTypeAkaiFloppyImage{11};
inline constexpr ImageType kImageTypeAkaiFloppyDisk{12};
inline constexpr ImageType kImageTypeAkaiProgram{13};
inline constexpr ImageType kImageTypeAkaiSample{14};
inline constexpr ImageType kImageTypeAkaiHardDisk{15};
inline constexpr ImageType kImageTypeAkaiOs{16};
inline constexpr ImageType kImageTypeAkaiDrums{17};
inline constexpr ImageType kImageTypeAkaiAnyFile{18};
inline constexpr ImageType kImageTypeEmuIIIHardDisk{19};
inline constexpr ImageType kImageTypeEmuIIIHardDiskImage{20};
inline constexpr ImageType kImageTypeEmuIIIBank{21};
inline constexpr ImageType kImageTypeEmuIIBank{22};
inline constexpr ImageType kImageTypeSoundFontBank{23};
inline constexpr ImageType kImageTypeEmaxISounddesigner{24};
inline constexpr ImageType kImageTypeMirageFloppyImage{25};
inline constexpr ImageType kImageTypeMirageHardDisk{26};
inline constexpr ImageType kImageTypeEmuIBank{27};
inline constexpr ImageType kImageTypeEmuIHalfBank{28}; // lower or upper half
inline constexpr ImageType kImageTypeEmuIFloppyImage{29};
inline constexpr ImageType kImageTypeEmuIOs{30};
inline constexpr ImageType kImageTypeConstruction{31};
inline constexpr ImageType kImageTypeEmuIIFloppyImage{32};
inline constexpr ImageType kImageTypeEmuIIOs{33};
inline constexpr ImageType kImageTypeReportText{34};
inline constexpr ImageType kImageTypeReportCsv{35};
inline constexpr ImageType kImageTypeReportAny{36};
inline constexpr ImageType kImageTypeEmaxIIEmx{37};
inline constexpr ImageType kImageTypeEmaxIIBank{38};
inline constexpr ImageType kImageTypeEmuIIIXBank{39};
inline constexpr ImageType kImageTypeSp12SoundBank{40};
inline constexpr ImageType kImageTypeSp12Sequences{41};
inline constexpr ImageType kImageTypeEmaxIFloppyImage{42};
inline constexpr ImageType kImageTypeEmaxIIFloppyImage{43};
inline constexpr ImageType kImageTypeEmuIHxcImage{44};
inline constexpr ImageType kImageTypeEmuIIHxcImage{45};
inline constexpr ImageType kImageTypeEmaxIHxcImage{46};
inline constexpr ImageType kImageTypeEmaxIIHxcImage{47};
inline constexpr ImageType kImageTypeAkaiHxcImage{48};
inline constexpr ImageType kImageTypePartitionedHardDiskImage{49};
inline constexpr ImageType kImageTypePartitionedHardDisk{50};
inline constexpr ImageType kImageTypeEmuIIIOs{51};
inline constexpr ImageType kImageTypeEmuIIIOsFloppyDisk{52};
inline constexpr ImageType kImageTypeEmuIIIOsFloppyImage{53};
inline constexpr ImageType kImageTypeEmuIIIOsHxcImage{54};
inline constexpr ImageType kImageTypeEmuIIHardDisk{55};
inline constexpr ImageType kImageTypeEmuIIHardDiskImage{56};
inline constexpr ImageType kImageTypeEmuIIDremConfig{57};
inline constexpr ImageType kImageTypeEsiBank{58};

inline constexpr ImageType kImageTypeSoftware{1000};  // the program's own folder
inline constexpr ImageType kImageTypeTemporary{1001}; // temporary files
inline constexpr ImageType kImageTypeLog{1002};       // the log
inline constexpr int kImageTypeCount = 59;             // ids 0..58
inline constexpr int kImageTypeTableSize = 70;         // per-image-type preference tables

// The ids from kImageTypeSoftware up name the program's own folders, not
// a type of file or medium.
constexpr bool IsProgramFolderId(ImageType t) { return t >= kImageTypeSoftware; }
// The three of them that name a folder: the program's, the temporary and the log folder.
constexpr bool IsNamedProgramFolderId(ImageType t) { return t >= kImageTypeSoftware && t <= kImageTypeLog; }

// 8 and 9 lie among the ids but name no type.
constexpr bool IsUnassignedImageType(ImageType t) { return t == 8 || t == 9; }

// What an image type is.
using ObjectKind = std::int32_t;

inline constexpr ObjectKind kKindBankFile = 0;
inline constexpr ObjectKind kKindFloppyImage = 1;
inline constexpr ObjectKind kKindHardDiskImage = 2;
inline constexpr ObjectKind kKindFloppyDisk = 3;
inline constexpr ObjectKind kKindHardDisk = 4;
inline constexpr ObjectKind kKindOsFile = 5;
inline constexpr ObjectKind kKindSounddesigner = 6;
inline constexpr ObjectKind kKindEmxFile = 7;
inline constexpr ObjectKind kKindHalfBank = 8;
inline constexpr ObjectKind kKindAkaiProgram = 9;
inline constexpr ObjectKind kKindAkaiSample = 10;
inline constexpr ObjectKind kKindAkaiDrums = 11;
inline constexpr ObjectKind kKindWav = 12;
inline constexpr ObjectKind kKindReport = 13;
inline constexpr ObjectKind kKindTemporary = 14;
inline constexpr ObjectKind kKindLog = 15;

// Floppy and hard disks in drives, as opposed to files.
constexpr bool IsDiskKind(ObjectKind k) { return k == kKindFloppyDisk || k == kKindHardDisk; }
inline constexpr ObjectKind kKindSoftware = 16;
inline constexpr ObjectKind kKindSp12Sequences = 17;
inline constexpr ObjectKind kKindSp12SoundBank = 18;
inline constexpr ObjectKind kKindHxcImage = 19;
inline constexpr ObjectKind kKindDremConfig = 20;
inline constexpr ObjectKind kKindGroup = 999; // a group of files or the construction file

inline constexpr int kImageTypeInfoSlots = 10;

// One image type's description. Slots of a list beyond its count carry no
// meaning.
struct ImageTypeInfo {
  qorv::ImageType ImageType{};
  std::int32_t BankFileTarget = 0;
  std::array<SamplerType, kImageTypeInfoSlots> SamplerTypes{};
  std::int32_t SamplerTypeCount = 0;
  std::int32_t ObjectKind = 0;
  std::int32_t HoldsOs = 0;
  std::int32_t OsInImage = 0;
  std::array<std::int32_t, kImageTypeInfoSlots> MultiDiskBanks{}; // parallel to SamplerTypes
  std::int32_t MultiDiskPart = 0;
  std::int32_t HalfBanks = 0;
  std::int32_t WholeHalfBank = 0;
  std::array<std::int32_t, kImageTypeInfoSlots> ExchangeStepFlags{}; // parallel to ExchangeTypes
  std::int32_t FamilyNaming = 0;
  std::array<SamplerType, kImageTypeInfoSlots> CompatibleSamplerTypes{};
  std::int32_t CompatibleSamplerCount = 0;
  std::int32_t FullBanks = 0;
  std::int32_t IntermediatePriority = 0;
  std::array<std::int32_t, kImageTypeInfoSlots> ExchangeTypes{};
  std::array<std::int32_t, kImageTypeInfoSlots> ExchangeHalfFlags{};
  std::int32_t ExchangeCount = 0;
  std::array<std::int32_t, 3> OverviewScreens{};
  std::int32_t OverviewScreenCount = 0;
  std::int32_t HardDiskType = 0;
  std::int32_t SampleExtraction = 0;
  std::int32_t OsCount = 0;
  std::int32_t HoldsBanks = 0;
  std::int32_t FamilyVariant = 0;
  // 1 when a file of the type already is the one-bank image that a
  // conversion reads or writes, so a flow needs no extraction or insertion
  // for it: as a whole bank, and with one half of a bank selected (no type).
  std::int32_t SingleBankWhole = 0;
  std::int32_t SingleBankHalf = 0;
};

// The bank-side record. A type without one gets present 0, an untouched
// record and success.
ResultRecord GetImageTypeInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present);

// The operating-system-side record, same contract.
ResultRecord GetImageTypeOsInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present);

// Kind of the type; fails with 1389 (kind -2) for ids that are no image type.
ResultRecord GetImageTypeObjectKind(CallContext& ctx, ImageType imageType, int& kind);
// The same, also reporting the OS-medium flag (1 for 52, 53 and 54).
ResultRecord GetImageTypeObjectKindEx(CallContext& ctx, ImageType imageType, int& kind, int* osMedium);

// Sampler type of the image type (-2 for reports, partitioned types and the
// special ids); with a name output, that sampler type's name in the given
// form, case, punctuation and family variant. Fails with 1387 for ids that
// are no image type. catalogue/name_flags.h names the flags.
ResultRecord GetImageTypeSamplerType(CallContext& ctx, ImageType imageType, int form, int familyCaseMode,
                                     int keepPunctuation, int familyVariant, SamplerType& samplerType,
                                     std::string* name = nullptr);
// The sampler type alone.
ResultRecord GetImageTypeSamplerType(CallContext& ctx, ImageType imageType, SamplerType& samplerType);

// Coarse category (0 bank file, 1 floppy-image-like, 2 other; 4 for the
// Emulator I floppy images with emu1Flag set). The special ids 1000-1002
// have none and answer -2 with success. Fails with 1498 for ids that are no
// image type.
ResultRecord GetImageTypeCategory(CallContext& ctx, int emu1Flag, ImageType imageType, int& category);

// The fixed layout of an image type in bytes.
struct FixedImageLayout {
  int total = 0;
  int bankArea = 0;
  int osArea = 0;
  int bankHeaderOffset = 0;
  int noFixedSize = 0;
  int osPlacement = 0;
  int osOnly = 0;
};

// Fixed layout in bytes. With reportFlag set, a type without a fixed size
// fails with 1955 (the layout set all the same). A type with no fixed size
// but a bank-side record with HardDiskType 0 and HoldsBanks 1 leaves
// bankHeaderOffset as given; a failing type lookup leaves the whole layout.
ResultRecord GetImageTypeLayout(CallContext& ctx, ImageType imageType, int reportFlag, FixedImageLayout& layout);

} // namespace qorv
