/*
 * Answers what is known of an image type from its id: its bank side, its operating-system side,
 * object kind, sampler, category and fixed sizes. The two sides are separate descriptions of the
 * same id, each written by a chain of family functions through SetSamplers, SetFlags and SetLists.
 * FillInfo completes such a description, and LookUpInfo serves it from two tables that are built
 * together on the first look-up in range and only read after that. Kind, sampler, category and
 * layout come from switches of their own, so a new type has to be entered in several places; where
 * it is left out it falls to a default value.
 */
#include "catalogue/image_types.h"

#include <array>
#include <initializer_list>

#include "base/format.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

// The fourteen single-value fields; a description names those that are not 0.
struct InfoFlags {
  // The order of these fields matters: the designated initializers in the SetFlags calls must name
  // them in declaration order, or the calls do not compile. Moving a field here means reordering
  // each call that names it together with one it has passed.
  int BankFileTarget = 0;
  int HoldsOs = 0;
  int OsInImage = 0;
  int MultiDiskPart = 0;
  int HalfBanks = 0;
  int WholeHalfBank = 0;
  int FamilyNaming = 0;
  int FullBanks = 0;
  // Not a yes or no: the records use -1, 0, 1 and 2. A record that leaves it out gets 0, which is
  // a different value from -1, so the -1 has to be written out.
  int IntermediatePriority = 0;
  int HardDiskType = 0;
  int SampleExtraction = 0;
  int OsCount = 0;
  int HoldsBanks = 0;
  int FamilyVariant = 0;
};

// One exchange entry: the type, its half flag and its step flag.
struct Exchange {
  int type, half, step;
};

// Writes two lists that run in parallel: multiDisk[i] belongs to types[i]. Only the sampler list
// gets a count, so both must have the same length. The bank side of the Emax floppy disk passes
// {kSamplerEmaxI, kSamplerEmaxII} and {0, 1}, which gives a count of 2 with 0 for the first
// sampler and 1 for the second. The loops take their length from the lists alone, so the lists
// have to fit the arrays of ImageTypeInfo.
void SetSamplers(ImageTypeInfo& info, std::initializer_list<SamplerType> types, std::initializer_list<int> multiDisk) {
  int n = 0;
  for (SamplerType t : types) info.SamplerTypes[n++] = t;
  info.SamplerTypeCount = n;
  n = 0;
  for (int m : multiDisk) info.MultiDiskBanks[n++] = m;
}

// Copies all fourteen values, the zeros included, so a field that a record does not name is set to
// 0 and does not keep what info held before. A field added to InfoFlags reaches the record only
// once it is copied here too.
void SetFlags(ImageTypeInfo& info, const InfoFlags& f) {
  info.BankFileTarget = f.BankFileTarget;
  info.HoldsOs = f.HoldsOs;
  info.OsInImage = f.OsInImage;
  info.MultiDiskPart = f.MultiDiskPart;
  info.HalfBanks = f.HalfBanks;
  info.WholeHalfBank = f.WholeHalfBank;
  info.FamilyNaming = f.FamilyNaming;
  info.FullBanks = f.FullBanks;
  info.IntermediatePriority = f.IntermediatePriority;
  info.HardDiskType = f.HardDiskType;
  info.SampleExtraction = f.SampleExtraction;
  info.OsCount = f.OsCount;
  info.HoldsBanks = f.HoldsBanks;
  info.FamilyVariant = f.FamilyVariant;
}

void SetLists(ImageTypeInfo& info, std::initializer_list<SamplerType> compatible,
              std::initializer_list<Exchange> exchanges, std::initializer_list<int> screens) {
  int n = 0;
  for (SamplerType t : compatible) info.CompatibleSamplerTypes[n++] = t;
  info.CompatibleSamplerCount = n;
  n = 0;
  for (const Exchange& e : exchanges) {
    info.ExchangeTypes[n] = e.type;
    info.ExchangeHalfFlags[n] = e.half;
    info.ExchangeStepFlags[n] = e.step;
    ++n;
  }
  info.ExchangeCount = n;
  n = 0;
  for (int s : screens) info.OverviewScreens[n++] = s;
  info.OverviewScreenCount = n;
}

// The bank side of the Emax's image types.
bool FillEmaxBankInfo(ImageType imageType, ImageTypeInfo& info) {
  // A matched case writes the samplers, the flags and the lists, and the default leaves info
  // untouched, which lets FillBankInfo try one family after another on the same record. The
  // exchange lists here pair up both ways: kImageTypeEmaxIEmx lists kImageTypeEmaxIBank, and the
  // bank lists the emx file back. Adding a type to one list alone breaks that pairing.
  switch (imageType) {
    case kImageTypeEmaxIEmx:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.IntermediatePriority = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII},
               {{kImageTypeEmaxIEmx, 0, 0}, {kImageTypeEmaxIBank, 0, 0}, {kImageTypeEmaxFloppyDisk, 0, 0},
                {kImageTypeEmaxISounddesigner, 0, 0}, {kImageTypeEmaxIFloppyImage, 0, 0},
                {kImageTypeEmaxIHxcImage, 0, 0}},
               {69});
      break;
    case kImageTypeEmaxIBank:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII},
               {{kImageTypeEmaxIEmx, 0, 0}, {kImageTypeEmaxIBank, 0, 0}, {kImageTypeEmaxIHardDisk, 0, 0},
                {kImageTypeEmaxIHardDiskImage, 0, 0}},
               {66});
      break;
    case kImageTypeEmaxFloppyDisk:
      SetSamplers(info, {kSamplerEmaxI, kSamplerEmaxII}, {0, 1});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = -1,
                      .OsCount = 1, .HoldsBanks = 1, .FamilyVariant = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII},
               {{kImageTypeEmaxIEmx, 0, 0}, {kImageTypeEmaxIIEmx, 0, 0}},
               {75, 221});
      break;
    case kImageTypeEmaxIIHardDisk:
      SetSamplers(info, {kSamplerEmaxII}, {0});
      // The hard disks leave OsInImage at 0 although HoldsOs is 1, unlike the floppy types, which
      // set both. Code that wants to know whether a type has an operating system at all has to
      // look at HoldsOs.
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      // A hard disk exchanges banks only with the bank file of its own model, and does not list
      // itself or the hard disk image. Going from one disk to another therefore takes the bank
      // file as a step between.
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIIBank, 0, 0}}, {222});
      break;
    case kImageTypeEmaxIIHardDiskImage:
      SetSamplers(info, {kSamplerEmaxII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIIBank, 0, 0}}, {223});
      break;
    case kImageTypeEmaxIHardDisk:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIBank, 0, 0}}, {65});
      break;
    case kImageTypeEmaxIHardDiskImage:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIBank, 0, 0}}, {67});
      break;
    case kImageTypeEmaxISounddesigner:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.FullBanks = 1, .IntermediatePriority = 2, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIEmx, 0, 0}}, {137});
      break;
    case kImageTypeEmaxIIEmx:
      // The 1 in the multi-disk list and MultiDiskPart = 1 go together for the types that belong
      // to the Emax II alone and hold part of a bank set: its emx file, floppy image and HxC
      // image. The Emax II bank file and hard disks have 0 in both places.
      SetSamplers(info, {kSamplerEmaxII}, {1});
      SetFlags(info, {.MultiDiskPart = 1, .IntermediatePriority = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII},
               {{kImageTypeEmaxIIEmx, 0, 0}, {kImageTypeEmaxIIBank, 0, 0}, {kImageTypeEmaxFloppyDisk, 0, 0},
                {kImageTypeEmaxIIFloppyImage, 0, 0}, {kImageTypeEmaxIIHxcImage, 0, 0}},
               {220});
      break;
    case kImageTypeEmaxIIBank:
      SetSamplers(info, {kSamplerEmaxII}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII},
               {{kImageTypeEmaxIIEmx, 0, 0}, {kImageTypeEmaxIIBank, 0, 0}, {kImageTypeEmaxIIHardDisk, 0, 0},
                {kImageTypeEmaxIIHardDiskImage, 0, 0}},
               {218});
      break;
    case kImageTypeEmaxIFloppyImage:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .IntermediatePriority = 2, .OsCount = 1,
                      .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIEmx, 0, 0}}, {273});
      break;
    case kImageTypeEmaxIIFloppyImage:
      SetSamplers(info, {kSamplerEmaxII}, {1});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .MultiDiskPart = 1, .IntermediatePriority = 2,
                      .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIIEmx, 0, 0}}, {274});
      break;
    case kImageTypeEmaxIHxcImage:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .IntermediatePriority = 2, .OsCount = 1,
                      .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIEmx, 0, 0}}, {282});
      break;
    case kImageTypeEmaxIIHxcImage:
      SetSamplers(info, {kSamplerEmaxII}, {1});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .MultiDiskPart = 1, .IntermediatePriority = 2,
                      .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxIIEmx, 0, 0}}, {283});
      break;
    default:
      return false;
  }
  return true;
}

// The bank side of the Akai S1000's image types.
bool FillAkaiBankInfo(ImageType imageType, ImageTypeInfo& info) {
  // The floppy image, the floppy disk and the HxC image each list all three of them, themselves
  // included, so a copy can go directly between any two. The single files (program, sample, drums)
  // list only their own type.
  switch (imageType) {
    case kImageTypeAkaiFloppyImage:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.BankFileTarget = 1, .HoldsOs = 1, .OsInImage = 1, .FullBanks = 1,
                      .SampleExtraction = 3, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiHxcImage, 0, 0}},
               {2});
      break;
    case kImageTypeAkaiFloppyDisk:
      SetSamplers(info, {kSamplerAkai}, {0});
      // Differs from the floppy image and the HxC image in two flags only: the disk is no
      // BankFileTarget, and its IntermediatePriority is -1 where theirs stays at 0.
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .SampleExtraction = 3, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiHxcImage, 0, 0}},
               {8});
      break;
    case kImageTypeAkaiProgram:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.IntermediatePriority = -1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai}, {{kImageTypeAkaiProgram, 0, 0}}, {9});
      break;
    case kImageTypeAkaiSample:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.IntermediatePriority = -1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai}, {{kImageTypeAkaiSample, 0, 0}}, {10});
      break;
    case kImageTypeAkaiDrums:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.IntermediatePriority = -1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai}, {{kImageTypeAkaiDrums, 0, 0}}, {22});
      break;
    case kImageTypeAkaiAnyFile:
      SetSamplers(info, {kSamplerAkai}, {0});
      // SampleExtraction is more than a yes or no on the Akai side: 0 for a program or drum file,
      // 1 for a sample file, 2 here and 3 for the floppy types. A test for exactly 1 would miss
      // the last two.
      SetFlags(info, {.IntermediatePriority = -1, .SampleExtraction = 2, .HoldsBanks = 1});
      // The exchange list is empty because this id stands for several file types and is not a
      // format of its own; the traits record marks it typedByExtension, and the concrete types
      // carry the entries.
      SetLists(info, {kSamplerAkai}, {}, {23});
      break;
    case kImageTypeAkaiHxcImage:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.BankFileTarget = 1, .HoldsOs = 1, .OsInImage = 1, .FullBanks = 1,
                      .SampleExtraction = 3, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiHxcImage, 0, 0}},
               {284});
      break;
    default:
      return false;
  }
  return true;
}

// The bank side of the Emulator III and the ESI's image types.
bool FillEmuIIIBankInfo(ImageType imageType, ImageTypeInfo& info) {
  // The two hard disk types are shared by three samplers and list all three bank files, while each
  // bank file lists the two hard disk types and itself only. No direct entry leads from one
  // sampler's bank file to that of another, even though the compatible samplers name all three.
  switch (imageType) {
    case kImageTypeEmuIIIHardDisk:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}, {0, 0, 0});
      SetFlags(info, {.HoldsOs = 1, .FamilyNaming = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .HardDiskType = 1, .SampleExtraction = 1, .OsCount = 2, .HoldsBanks = 1,
                      .FamilyVariant = 1});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
               {{kImageTypeEmuIIIBank, 0, 0}, {kImageTypeEmuIIIXBank, 0, 0}, {kImageTypeEsiBank, 0, 0}},
               {18});
      break;
    case kImageTypeEmuIIIHardDiskImage:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi}, {0, 0, 0});
      SetFlags(info, {.HoldsOs = 1, .FamilyNaming = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .HardDiskType = 1, .SampleExtraction = 1, .OsCount = 2, .HoldsBanks = 1,
                      .FamilyVariant = 1});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
               {{kImageTypeEmuIIIBank, 0, 0}, {kImageTypeEmuIIIXBank, 0, 0}, {kImageTypeEsiBank, 0, 0}},
               {19});
      break;
    case kImageTypeEmuIIIBank:
      SetSamplers(info, {kSamplerEmulatorIII}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
               {{kImageTypeEmuIIIHardDisk, 0, 0}, {kImageTypeEmuIIIHardDiskImage, 0, 0}, {kImageTypeEmuIIIBank, 0, 0}},
               {26});
      break;
    case kImageTypeEmuIIIXBank:
      SetSamplers(info, {kSamplerEmulatorIIIX}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
               {{kImageTypeEmuIIIHardDisk, 0, 0}, {kImageTypeEmuIIIHardDiskImage, 0, 0}, {kImageTypeEmuIIIXBank, 0, 0}},
               {229});
      break;
    // The three operating-system floppy types have a bank-side record that sets no HoldsBanks and
    // lists no exchange types. A record being present therefore does not prove that the type holds
    // banks; HoldsBanks has to be read as well.
    case kImageTypeEmuIIIOsFloppyDisk:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = -1,
                      .OsCount = 1, .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {}, {316});
      break;
    case kImageTypeEmuIIIOsFloppyImage:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = -1,
                      .OsCount = 1, .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {}, {317, 321});
      break;
    case kImageTypeEmuIIIOsHxcImage:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = -1,
                      .OsCount = 1, .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {}, {318, 322});
      break;
    case kImageTypeEsiBank:
      SetSamplers(info, {kSamplerEsi}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi},
               {{kImageTypeEmuIIIHardDisk, 0, 0}, {kImageTypeEmuIIIHardDiskImage, 0, 0}, {kImageTypeEsiBank, 0, 0}},
               {340});
      break;
    default:
      return false;
  }
  return true;
}

// The bank side of the Emulator II's image types.
bool FillEmuIIBankInfo(ImageType imageType, ImageTypeInfo& info) {
  // The bank file is the hub of this family: it lists itself and the four media types, and each of
  // those lists the bank file alone. A copy between a floppy image and a hard disk thus has no
  // direct entry.
  switch (imageType) {
    case kImageTypeEmuIIBank:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII},
               {{kImageTypeEmuIIBank, 0, 0}, {kImageTypeEmuIIFloppyImage, 0, 0}, {kImageTypeEmuIIHxcImage, 0, 0},
                {kImageTypeEmuIIHardDisk, 0, 0}, {kImageTypeEmuIIHardDiskImage, 0, 0}},
               {31});
      break;
    case kImageTypeEmuIIFloppyImage:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIBank, 0, 0}}, {189});
      break;
    case kImageTypeEmuIIHxcImage:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIBank, 0, 0}}, {281});
      break;
    case kImageTypeEmuIIHardDisk:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIBank, 0, 0}}, {332});
      break;
    case kImageTypeEmuIIHardDiskImage:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIBank, 0, 0}}, {333});
      break;
    default:
      return false;
  }
  return true;
}

// The bank side of the Emulator I's image types.
bool FillEmuIBankInfo(ImageType imageType, ImageTypeInfo& info) {
  switch (imageType) {
    case kImageTypeEmuIBank:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.BankFileTarget = 1, .HalfBanks = 1, .WholeHalfBank = 1, .FullBanks = 1,
                      .SampleExtraction = 1, .HoldsBanks = 1});
      // A whole type appears twice, as {type, 0, 0} for the whole and as {type, 1, 1} for a half
      // of it. The step flag is 1 on exactly the entries that lead from this whole bank to a half,
      // the half-bank file among them. The two floppy image types below carry the same seven
      // entries, so a change here belongs in all three lists.
      SetLists(info, {kSamplerEmulatorI},
               {{kImageTypeEmuIBank, 0, 0}, {kImageTypeEmuIHalfBank, 0, 1}, {kImageTypeEmuIFloppyImage, 0, 0},
                {kImageTypeEmuIBank, 1, 1}, {kImageTypeEmuIFloppyImage, 1, 1}, {kImageTypeEmuIHxcImage, 0, 0},
                {kImageTypeEmuIHxcImage, 1, 1}},
               {167});
      break;
    case kImageTypeEmuIHalfBank:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.HalfBanks = 1, .FullBanks = 1, .IntermediatePriority = -1, .SampleExtraction = 1,
                      .HoldsBanks = 1});
      // The same seven targets as for the whole bank, but with all step flags 0, because the
      // source is already a half. WholeHalfBank also stays 0 here, while the three whole types set
      // it.
      SetLists(info, {kSamplerEmulatorI},
               {{kImageTypeEmuIBank, 0, 0}, {kImageTypeEmuIHalfBank, 0, 0}, {kImageTypeEmuIFloppyImage, 0, 0},
                {kImageTypeEmuIBank, 1, 0}, {kImageTypeEmuIFloppyImage, 1, 0}, {kImageTypeEmuIHxcImage, 0, 0},
                {kImageTypeEmuIHxcImage, 1, 0}},
               {168, 171, 172});
      break;
    case kImageTypeEmuIFloppyImage:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .HalfBanks = 1, .WholeHalfBank = 1, .FullBanks = 1,
                      .IntermediatePriority = -1, .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorI},
               {{kImageTypeEmuIBank, 0, 0}, {kImageTypeEmuIHalfBank, 0, 1}, {kImageTypeEmuIFloppyImage, 0, 0},
                {kImageTypeEmuIBank, 1, 1}, {kImageTypeEmuIFloppyImage, 1, 1}, {kImageTypeEmuIHxcImage, 0, 0},
                {kImageTypeEmuIHxcImage, 1, 1}},
               {169});
      break;
    case kImageTypeEmuIHxcImage:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .HalfBanks = 1, .WholeHalfBank = 1, .FullBanks = 1,
                      .IntermediatePriority = -1, .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorI},
               {{kImageTypeEmuIBank, 0, 0}, {kImageTypeEmuIHalfBank, 0, 1}, {kImageTypeEmuIFloppyImage, 0, 0},
                {kImageTypeEmuIBank, 1, 1}, {kImageTypeEmuIFloppyImage, 1, 1}, {kImageTypeEmuIHxcImage, 0, 0},
                {kImageTypeEmuIHxcImage, 1, 1}},
               {280});
      break;
    default:
      return false;
  }
  return true;
}

// Fills the bank-side record; false when the type has none.
bool FillBankInfo(ImageType imageType, ImageTypeInfo& info) {
  // The order of the families does not change the outcome, since no type has a case in more than
  // one of them and a function that does not match writes nothing. The chain stops at the first
  // match. A type entered in two families would silently get the record of the earlier one.
  if (FillEmaxBankInfo(imageType, info) || FillAkaiBankInfo(imageType, info) || FillEmuIIIBankInfo(imageType, info) ||
      FillEmuIIBankInfo(imageType, info) || FillEmuIBankInfo(imageType, info))
    return true;
  // Samplers with only one or two image types are kept here and not in a family function. Ids that
  // match nowhere, such as WAV files, reports or operating-system files, end in the default and
  // have no bank side.
  switch (imageType) {
    case kImageTypeSoundFontBank:
      SetSamplers(info, {kSamplerSoundFont}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerSoundFont}, {{kImageTypeSoundFontBank, 0, 0}}, {132});
      break;
    case kImageTypeConstruction:
      SetSamplers(info, {kSamplerConstruction}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerConstruction}, {}, {188});
      break;
    case kImageTypeSp12SoundBank:
      SetSamplers(info, {kSamplerSp12}, {0});
      SetFlags(info, {.BankFileTarget = 1, .FullBanks = 1, .SampleExtraction = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerSp12}, {{kImageTypeSp12SoundBank, 0, 0}}, {246});
      break;
    case kImageTypeSp12Sequences:
      SetSamplers(info, {kSamplerSp12}, {0});
      SetFlags(info, {.IntermediatePriority = -1, .HoldsBanks = 1});
      SetLists(info, {kSamplerSp12}, {{kImageTypeSp12Sequences, 0, 0}}, {247});
      break;
    default:
      return false;
  }
  return true;
}

// The operating-system side of the Emax's image types.
bool FillEmaxOsInfo(ImageType imageType, ImageTypeInfo& info) {
  // The flags describe the medium as a whole and not just its operating system, so HoldsBanks
  // stays 1 for floppies and hard disks on this side too. What changes against the bank side is
  // mainly the exchange list, which now names kImageTypeEmaxOs in place of bank files.
  switch (imageType) {
    case kImageTypeEmaxFloppyDisk:
      SetSamplers(info, {kSamplerEmaxI, kSamplerEmaxII}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = -1,
                      .OsCount = 1, .HoldsBanks = 1, .FamilyVariant = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {68, 237});
      break;
    case kImageTypeEmaxIIHardDisk:
      SetSamplers(info, {kSamplerEmaxII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {237});
      break;
    case kImageTypeEmaxIIHardDiskImage:
      SetSamplers(info, {kSamplerEmaxII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {237});
      break;
    case kImageTypeEmaxIHardDisk:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {68});
      break;
    case kImageTypeEmaxIHardDiskImage:
      SetSamplers(info, {kSamplerEmaxI}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {68});
      break;
    case kImageTypeEmaxOs:
      SetSamplers(info, {kSamplerEmaxI, kSamplerEmaxII}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsCount = 1, .FamilyVariant = 1});
      // The hub of this side: it lists itself and the nine media types, and each of those lists
      // only this type. A new Emax medium with an operating system needs an entry here as well as
      // a case of its own.
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII},
               {{kImageTypeEmaxOs, 0, 0}, {kImageTypeEmaxFloppyDisk, 0, 0}, {kImageTypeEmaxIIHardDisk, 0, 0},
                {kImageTypeEmaxIIHardDiskImage, 0, 0}, {kImageTypeEmaxIHardDisk, 0, 0},
                {kImageTypeEmaxIHardDiskImage, 0, 0}, {kImageTypeEmaxIFloppyImage, 0, 0},
                {kImageTypeEmaxIIFloppyImage, 0, 0}, {kImageTypeEmaxIHxcImage, 0, 0},
                {kImageTypeEmaxIIHxcImage, 0, 0}},
               {79, 236});
      break;
    case kImageTypeEmaxIFloppyImage:
      SetSamplers(info, {kSamplerEmaxI, kSamplerEmaxII}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = 2,
                      .OsCount = 1, .HoldsBanks = 1, .FamilyVariant = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {68});
      break;
    case kImageTypeEmaxIIFloppyImage:
      SetSamplers(info, {kSamplerEmaxII}, {1});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .MultiDiskPart = 1, .IntermediatePriority = 2,
                      .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {237});
      break;
    case kImageTypeEmaxIHxcImage:
      SetSamplers(info, {kSamplerEmaxI, kSamplerEmaxII}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FamilyNaming = 1, .IntermediatePriority = 2,
                      .OsCount = 1, .HoldsBanks = 1, .FamilyVariant = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {68});
      break;
    case kImageTypeEmaxIIHxcImage:
      SetSamplers(info, {kSamplerEmaxII}, {1});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .MultiDiskPart = 1, .IntermediatePriority = 2,
                      .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmaxI, kSamplerEmaxII}, {{kImageTypeEmaxOs, 0, 0}}, {237});
      break;
    default:
      return false;
  }
  return true;
}

// The operating-system side of the Akai S1000's image types.
bool FillAkaiOsInfo(ImageType imageType, ImageTypeInfo& info) {
  // Unlike the Emax, the four types here each list all four, so floppy types reach each other
  // directly on this side as well and not only through the operating-system file.
  switch (imageType) {
    case kImageTypeAkaiFloppyImage:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.BankFileTarget = 1, .HoldsOs = 1, .OsInImage = 1, .FullBanks = 1,
                      .SampleExtraction = 3, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiOs, 0, 0},
                {kImageTypeAkaiHxcImage, 0, 0}},
               {2});
      break;
    case kImageTypeAkaiFloppyDisk:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .SampleExtraction = 3, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiOs, 0, 0},
                {kImageTypeAkaiHxcImage, 0, 0}},
               {8});
      break;
    case kImageTypeAkaiOs:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.HoldsOs = 1, .IntermediatePriority = -1, .OsCount = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiOs, 0, 0},
                {kImageTypeAkaiHxcImage, 0, 0}},
               {11});
      break;
    case kImageTypeAkaiHxcImage:
      SetSamplers(info, {kSamplerAkai}, {0});
      SetFlags(info, {.BankFileTarget = 1, .HoldsOs = 1, .OsInImage = 1, .FullBanks = 1,
                      .SampleExtraction = 3, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerAkai},
               {{kImageTypeAkaiFloppyImage, 0, 0}, {kImageTypeAkaiFloppyDisk, 0, 0}, {kImageTypeAkaiOs, 0, 0},
                {kImageTypeAkaiHxcImage, 0, 0}},
               {284});
      break;
    default:
      return false;
  }
  return true;
}

// The operating-system side of the Emulator III and the ESI's image types.
bool FillEmuIIIOsInfo(ImageType imageType, ImageTypeInfo& info) {
  switch (imageType) {
    case kImageTypeEmuIIIHardDisk:
      // The ESI is left out on this side, although the bank side of the same disk lists it, and
      // FamilyVariant is 2 here against 1 there. The name shown for the family can therefore
      // depend on which side the record was taken from.
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .FamilyNaming = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .HardDiskType = 1, .SampleExtraction = 1, .OsCount = 2, .HoldsBanks = 1,
                      .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {{kImageTypeEmuIIIOs, 0, 0}}, {314, 315});
      break;
    case kImageTypeEmuIIIHardDiskImage:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .FamilyNaming = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .HardDiskType = 1, .SampleExtraction = 1, .OsCount = 2, .HoldsBanks = 1,
                      .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {{kImageTypeEmuIIIOs, 0, 0}}, {314, 315});
      break;
    case kImageTypeEmuIIIOs:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .IntermediatePriority = -1, .OsCount = 1, .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX},
               {{kImageTypeEmuIIIOs, 0, 0}, {kImageTypeEmuIIIHardDisk, 0, 0}, {kImageTypeEmuIIIHardDiskImage, 0, 0},
                {kImageTypeEmuIIIOsFloppyDisk, 0, 0}, {kImageTypeEmuIIIOsFloppyImage, 0, 0},
                {kImageTypeEmuIIIOsHxcImage, 0, 0}},
               {312, 313});
      break;
    case kImageTypeEmuIIIOsFloppyDisk:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .IntermediatePriority = -1, .OsCount = 1,
                      .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {{kImageTypeEmuIIIOs, 0, 0}}, {314, 315});
      break;
    case kImageTypeEmuIIIOsFloppyImage:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .IntermediatePriority = -1, .OsCount = 1,
                      .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {{kImageTypeEmuIIIOs, 0, 0}}, {317, 321});
      break;
    case kImageTypeEmuIIIOsHxcImage:
      SetSamplers(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {0, 0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .IntermediatePriority = -1, .OsCount = 1,
                      .FamilyVariant = 2});
      SetLists(info, {kSamplerEmulatorIII, kSamplerEmulatorIIIX}, {{kImageTypeEmuIIIOs, 0, 0}}, {318, 322});
      break;
    default:
      return false;
  }
  return true;
}

// The operating-system side of the Emulator I's image types.
bool FillEmuIOsInfo(ImageType imageType, ImageTypeInfo& info) {
  switch (imageType) {
    case kImageTypeEmuIFloppyImage:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .HalfBanks = 1, .WholeHalfBank = 1, .FullBanks = 1,
                      .IntermediatePriority = -1, .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorI}, {{kImageTypeEmuIOs, 0, 0}}, {169});
      break;
    case kImageTypeEmuIOs:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1});
      SetLists(info, {kSamplerEmulatorI},
               {{kImageTypeEmuIOs, 0, 0}, {kImageTypeEmuIFloppyImage, 0, 0}, {kImageTypeEmuIHxcImage, 0, 0}},
               {170});
      break;
    case kImageTypeEmuIHxcImage:
      SetSamplers(info, {kSamplerEmulatorI}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .HalfBanks = 1, .WholeHalfBank = 1, .FullBanks = 1,
                      .IntermediatePriority = -1, .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorI}, {{kImageTypeEmuIOs, 0, 0}}, {280});
      break;
    default:
      return false;
  }
  return true;
}

// The operating-system side of the Emulator II's image types.
bool FillEmuIIOsInfo(ImageType imageType, ImageTypeInfo& info) {
  switch (imageType) {
    case kImageTypeEmuIIFloppyImage:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIOs, 0, 0}}, {189});
      break;
    case kImageTypeEmuIIOs:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .OsCount = 1});
      SetLists(info, {kSamplerEmulatorII},
               {{kImageTypeEmuIIOs, 0, 0}, {kImageTypeEmuIIFloppyImage, 0, 0}, {kImageTypeEmuIIHxcImage, 0, 0}},
               {190});
      break;
    case kImageTypeEmuIIHxcImage:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .OsInImage = 1, .FullBanks = 1, .IntermediatePriority = -1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIOs, 0, 0}}, {189});
      break;
    case kImageTypeEmuIIHardDisk:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIOs, 0, 0}}, {192});
      break;
    case kImageTypeEmuIIHardDiskImage:
      SetSamplers(info, {kSamplerEmulatorII}, {0});
      SetFlags(info, {.HoldsOs = 1, .FullBanks = 1, .IntermediatePriority = -1, .HardDiskType = 1,
                      .SampleExtraction = 1, .OsCount = 1, .HoldsBanks = 1});
      SetLists(info, {kSamplerEmulatorII}, {{kImageTypeEmuIIOs, 0, 0}}, {192});
      break;
    default:
      return false;
  }
  return true;
}

// Fills the operating-system-side record; false when the type has none.
bool FillOsInfo(ImageType imageType, ImageTypeInfo& info) {
  // Works like the bank side: families are tried in turn and the first match ends the chain. There
  // is no switch for leftovers, so the SoundFont, SP-12 and construction types have no record on
  // this side.
  return FillEmaxOsInfo(imageType, info) || FillAkaiOsInfo(imageType, info) || FillEmuIIIOsInfo(imageType, info) ||
         FillEmuIOsInfo(imageType, info) || FillEmuIIOsInfo(imageType, info);
}

// True for the ids that name an image type: 0..58 without 8 and 9, and the
// three special ids.
bool IsKnownImageType(ImageType t) {
  // Must come before the range test: 8 and 9 lie inside 0..58, so the comparison below would
  // accept them.
  if (IsUnassignedImageType(t)) return false;
  return (t >= 0 && t < kImageTypeCount) || IsNamedProgramFolderId(t);
}

// The text is the same for all callers, so the number is what tells them apart: 1389 comes from
// the object kind, 1387 from the sampler type and 1498 from the category.
ResultRecord NotSupported(std::int32_t code, ImageType t) {
  return MakeResult(code, 'F', Format("Image type %d not supported. QORV can not continue.", t.value()));
}

// Expects a known id. The default of -2 covers known types without a kind, so a type that is added
// elsewhere but not here gets -2 together with a successful result, not an error.
ObjectKind KindOf(ImageType t) {
  switch (t) {
    case kImageTypeEmaxIBank: case kImageTypeEmuIIIBank: case kImageTypeEmuIIBank:
    case kImageTypeSoundFontBank: case kImageTypeEmuIBank: case kImageTypeEmaxIIBank:
    case kImageTypeEmuIIIXBank: case kImageTypeEsiBank:
      return kKindBankFile;
    case kImageTypeAkaiFloppyImage: case kImageTypeMirageFloppyImage: case kImageTypeEmuIFloppyImage:
    case kImageTypeEmuIIFloppyImage: case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIIFloppyImage:
    case kImageTypeEmuIIIOsFloppyImage:
      return kKindFloppyImage;
    case kImageTypeEmaxIIHardDiskImage: case kImageTypeEmaxIHardDiskImage: case kImageTypeEmuIIIHardDiskImage:
    case kImageTypePartitionedHardDiskImage: case kImageTypeEmuIIHardDiskImage:
      return kKindHardDiskImage;
    case kImageTypeEmaxFloppyDisk: case kImageTypeAkaiFloppyDisk: case kImageTypeEmuIIIOsFloppyDisk:
      return kKindFloppyDisk;
    case kImageTypeEmaxIIHardDisk: case kImageTypeEmaxIHardDisk: case kImageTypeAkaiHardDisk:
    case kImageTypeEmuIIIHardDisk: case kImageTypeMirageHardDisk: case kImageTypePartitionedHardDisk:
    case kImageTypeEmuIIHardDisk:
      return kKindHardDisk;
    case kImageTypeEmaxOs: case kImageTypeAkaiOs: case kImageTypeEmuIOs: case kImageTypeEmuIIOs:
    case kImageTypeEmuIIIOs:
      return kKindOsFile;
    case kImageTypeEmaxISounddesigner: return kKindSounddesigner;
    case kImageTypeEmaxIEmx: case kImageTypeEmaxIIEmx: return kKindEmxFile;
    case kImageTypeEmuIHalfBank: return kKindHalfBank;
    case kImageTypeAkaiProgram: return kKindAkaiProgram;
    case kImageTypeAkaiSample: return kKindAkaiSample;
    case kImageTypeAkaiDrums: return kKindAkaiDrums;
    case kImageTypeWav: return kKindWav;
    case kImageTypeReportText: case kImageTypeReportCsv: case kImageTypeReportAny: return kKindReport;
    case kImageTypeTemporary: return kKindTemporary;
    case kImageTypeLog: return kKindLog;
    case kImageTypeSoftware: return kKindSoftware;
    case kImageTypeSp12Sequences: return kKindSp12Sequences;
    case kImageTypeSp12SoundBank: return kKindSp12SoundBank;
    case kImageTypeEmuIHxcImage: case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage:
    case kImageTypeEmaxIIHxcImage: case kImageTypeAkaiHxcImage: case kImageTypeEmuIIIOsHxcImage:
      return kKindHxcImage;
    case kImageTypeEmuIIDremConfig: return kKindDremConfig;
    case kImageTypeAkaiAnyFile: case kImageTypeConstruction: return kKindGroup;
    default: return -2;
  }
}

// Gives one sampler per type even where the record lists several. The Emax floppy disk and
// operating-system file count as Emax I, and the Emulator III hard disks as Emulator III, although
// their records also name the Emax II or the Emulator IIIX. Code that needs each possible sampler
// has to read SamplerTypes from the record.
SamplerType SamplerTypeOf(ImageType t) {
  switch (t) {
    case kImageTypeEmaxIEmx: case kImageTypeEmaxIBank: case kImageTypeEmaxFloppyDisk:
    case kImageTypeEmaxIHardDisk: case kImageTypeEmaxIHardDiskImage: case kImageTypeEmaxOs:
    case kImageTypeEmaxISounddesigner: case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIHxcImage:
      return kSamplerEmaxI;
    case kImageTypeEmaxIIHardDisk: case kImageTypeEmaxIIHardDiskImage: case kImageTypeEmaxIIEmx:
    case kImageTypeEmaxIIBank: case kImageTypeEmaxIIFloppyImage: case kImageTypeEmaxIIHxcImage:
      return kSamplerEmaxII;
    case kImageTypeEmuIIBank: case kImageTypeEmuIIFloppyImage: case kImageTypeEmuIIOs:
    case kImageTypeEmuIIHxcImage: case kImageTypeEmuIIHardDisk: case kImageTypeEmuIIHardDiskImage:
    case kImageTypeEmuIIDremConfig:
      return kSamplerEmulatorII;
    case kImageTypeEmuIIIHardDisk: case kImageTypeEmuIIIHardDiskImage: case kImageTypeEmuIIIBank:
    case kImageTypeEmuIIIOs: case kImageTypeEmuIIIOsFloppyDisk: case kImageTypeEmuIIIOsFloppyImage:
    case kImageTypeEmuIIIOsHxcImage:
      return kSamplerEmulatorIII;
    case kImageTypeEmuIIIXBank: return kSamplerEmulatorIIIX;
    case kImageTypeSoundFontBank: return kSamplerSoundFont;
    case kImageTypeEmuIBank: case kImageTypeEmuIHalfBank: case kImageTypeEmuIFloppyImage:
    case kImageTypeEmuIOs: case kImageTypeEmuIHxcImage:
      return kSamplerEmulatorI;
    case kImageTypeAkaiFloppyImage: case kImageTypeAkaiFloppyDisk: case kImageTypeAkaiProgram:
    case kImageTypeAkaiSample: case kImageTypeAkaiHardDisk: case kImageTypeAkaiOs: case kImageTypeAkaiDrums:
    case kImageTypeAkaiAnyFile: case kImageTypeAkaiHxcImage:
      return kSamplerAkai;
    case kImageTypeMirageFloppyImage: case kImageTypeMirageHardDisk: return kSamplerMirage;
    case kImageTypeSp12SoundBank: case kImageTypeSp12Sequences: return kSamplerSp12;
    case kImageTypeEsiBank: return kSamplerEsi;
    case kImageTypeConstruction: return kSamplerConstruction;
    case kImageTypeWav: return kSamplerWav;
    default: return kSamplerNone; // reports, partitioned types, the special ids
  }
}

} // namespace

// Separates two cases that both give a kind of -2: an unknown id fails with 1389, while a known
// type without a kind succeeds. The context is not used, which is also why the cached tables do
// not depend on whose context built them.
ResultRecord GetImageTypeObjectKindEx(CallContext&, ImageType imageType, int& kind, int* osMedium) {
  // Cleared before the id is checked, so the caller finds a defined value after a failure too. The
  // pointer may be null when the caller does not need the answer.
  if (osMedium != nullptr) *osMedium = 0;
  if (!IsKnownImageType(imageType)) {
    kind = -2;
    return NotSupported(1389, imageType);
  }
  kind = KindOf(imageType);
  // A range test on the ids: it holds only while the operating-system floppy image lies between
  // the floppy disk and the HxC image and no other type is numbered between them.
  if (osMedium != nullptr && imageType >= kImageTypeEmuIIIOsFloppyDisk && imageType <= kImageTypeEmuIIIOsHxcImage)
    *osMedium = 1;
  return InitResultRecord();
}

ResultRecord GetImageTypeObjectKind(CallContext& ctx, ImageType imageType, int& kind) {
  return GetImageTypeObjectKindEx(ctx, imageType, kind, nullptr);
}

namespace {

// The types whose file is one whole bank: the bank files, the construction
// file and the Emulator I floppy images, which hold one bank with both halves.
int IsSingleBankImage(ImageType imageType) {
  switch (imageType) {
  case kImageTypeEmaxIBank: case kImageTypeEmuIIIBank: case kImageTypeEmuIIBank: case kImageTypeSoundFontBank:
  case kImageTypeEmuIBank: case kImageTypeEmuIFloppyImage: case kImageTypeConstruction:
  case kImageTypeEmaxIIBank: case kImageTypeEmuIIIXBank: case kImageTypeSp12SoundBank:
  case kImageTypeEmuIHxcImage: case kImageTypeEsiBank:
    return 1;
  default:
    return 0;
  }
}

// The record of one type on one side, as a look-up hands it out.
struct LookedUpInfo {
  // Starts as a success, so that a type without a record on this side is reported as result fine
  // and present 0. An absent record is an answer here, not an error.
  ResultRecord result = InitResultRecord();
  int present = 0;
  ImageTypeInfo info;
};

// Builds the record in a local and copies it out only when the object kind is known too, so a
// caller never sees a partly completed one. The family functions do not set the type, the
// single-bank marks or the kind; those are the same on both sides and are added here. If the kind
// look-up fails, its result is passed on with present still 0.
LookedUpInfo FillInfo(CallContext& ctx, ImageType imageType, bool (*fill)(ImageType, ImageTypeInfo&)) {
  LookedUpInfo out;
  ImageTypeInfo filled;
  if (!fill(imageType, filled)) return out;
  filled.ImageType = imageType;
  filled.SingleBankWhole = IsSingleBankImage(imageType);
  filled.SingleBankHalf = 0;
  int kind = -2;
  out.result = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!out.result.ok()) return out;
  filled.ObjectKind = kind;
  out.info = filled;
  out.present = 1;
  return out;
}

using InfoTable = std::array<LookedUpInfo, kImageTypeCount>;

// The index in the table is the id itself, so ids without a record, the unassigned ones included,
// keep a slot with present 0. Leaving those out would shift the later types and break the direct
// indexing in LookUpInfo.
InfoTable FillInfoTable(CallContext& ctx, bool (*fill)(ImageType, ImageTypeInfo&)) {
  InfoTable table;
  for (int t = 0; t < kImageTypeCount; ++t) table[static_cast<std::size_t>(t)] = FillInfo(ctx, ImageType{t}, fill);
  return table;
}

// The records never change: the types of the table are filled once per side,
// since the preference checks look up every type for each file they read.
ResultRecord LookUpInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present,
                        bool (*fill)(ImageType, ImageTypeInfo&)) {
  // Cleared at once, so it is valid on each way out. The caller's info, by contrast, is written
  // only when a record was found, and otherwise keeps what it held.
  present = 0;
  const LookedUpInfo* found = nullptr;
  // Declared outside the branch because found may point to it; inside the else block it would be
  // gone before the record is read.
  LookedUpInfo other;
  // The range test guards the index below, and the special ids beyond the table take the other
  // branch. The comparison of fill matters as well: the tables exist for two functions only, and a
  // third one passed without it would be answered from the operating-system table.
  if (imageType >= 0 && imageType < kImageTypeCount && (fill == FillBankInfo || fill == FillOsInfo)) {
    // Both tables are filled on the first look-up that gets here, whichever side it asks for, and
    // the language guarantees that this happens once even with several threads. The family
    // functions must not call LookUpInfo, directly or through GetImageTypeInfo, because that would
    // enter this initialization again while it is still running.
    static const InfoTable bank = FillInfoTable(ctx, FillBankInfo);
    static const InfoTable os = FillInfoTable(ctx, FillOsInfo);
    found = &(fill == FillBankInfo ? bank : os)[static_cast<std::size_t>(imageType)];
  } else {
    other = FillInfo(ctx, imageType, fill);
    found = &other;
  }
  // Usually a success with present 0, meaning that the type has nothing on this side.
  if (found->present == 0) return found->result;
  info = found->info;
  present = 1;
  return found->result;
}

} // namespace

// The bank side. Callers have to test present as well as the result: a WAV file gives a success
// with present 0, and so does an id that names no type, because the families are searched before
// the id is ever checked. GetImageTypeObjectKind is the call that refuses an unknown id.
ResultRecord GetImageTypeInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present) {
  return LookUpInfo(ctx, imageType, info, present, FillBankInfo);
}

ResultRecord GetImageTypeOsInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present) {
  return LookUpInfo(ctx, imageType, info, present, FillOsInfo);
}

// Sets the sampler type first and then, if name is given, lets GetSamplerTypeName word it. The
// form, case, punctuation and variant arguments serve the name alone and have no effect when name
// is null. An unknown id gives kSamplerNone and 1387 and leaves name untouched; a failure in the
// naming comes back with samplerType already set.
ResultRecord GetImageTypeSamplerType(CallContext& ctx, ImageType imageType, int form, int familyCaseMode,
                                     int keepPunctuation, int familyVariant, SamplerType& samplerType, std::string* name) {
  if (!IsKnownImageType(imageType)) {
    samplerType = kSamplerNone;
    return NotSupported(1387, imageType);
  }
  samplerType = SamplerTypeOf(imageType);
  if (name == nullptr) return InitResultRecord();
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = form, .caseMode = familyCaseMode,
                                         .keepPunctuation = keepPunctuation, .familyVariant = familyVariant}},
                            nullptr, name, nullptr);
}

// Passes no name, so the wording constants are only there to fill the parameters and do not
// influence the answer.
ResultRecord GetImageTypeSamplerType(CallContext& ctx, ImageType imageType, SamplerType& samplerType) {
  return GetImageTypeSamplerType(ctx, imageType, kMediumName, kAsWritten, kBlankPunctuation, kFirstFamilyVariant,
                                 samplerType, nullptr);
}

ResultRecord GetImageTypeCategory(CallContext&, int emu1Flag, ImageType imageType, int& category) {
  if (!IsKnownImageType(imageType)) {
    category = -2;
    return NotSupported(1498, imageType);
  }
  switch (imageType) {
    case kImageTypeEmaxIBank: case kImageTypeEmuIIIBank: case kImageTypeEmuIIBank:
    case kImageTypeSoundFontBank: case kImageTypeEmuIBank: case kImageTypeConstruction:
    case kImageTypeEmaxIIBank: case kImageTypeEmuIIIXBank: case kImageTypeSp12SoundBank:
    case kImageTypeEsiBank:
      category = 0;
      break;
    case kImageTypeAkaiFloppyImage: case kImageTypeMirageFloppyImage: case kImageTypeEmuIHalfBank:
    case kImageTypeEmuIIFloppyImage: case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIIFloppyImage:
    case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage: case kImageTypeEmaxIIHxcImage:
    case kImageTypeAkaiHxcImage: case kImageTypeEmuIIIOsFloppyImage: case kImageTypeEmuIIIOsHxcImage:
      category = 1;
      break;
    case kImageTypeEmuIFloppyImage: case kImageTypeEmuIHxcImage:
      category = emu1Flag != 0 ? 4 : 2;
      break;
    default:
      // Decided by the size of the id: a type below kImageTypeSoftware that is not listed above
      // gets 2, so a new bank file or floppy image must be listed to get 0 or 1. The special ids
      // come back as -2 with a successful result, unlike unknown ids.
      category = imageType < kImageTypeSoftware ? 2 : -2; // the special ids have no category
      break;
  }
  return InitResultRecord();
}

// The layout is both input and output, because for some types without a fixed size the header
// offset that the caller brought is kept. The id is not checked here; one that matches no case is
// treated as having no fixed size.
ResultRecord GetImageTypeLayout(CallContext& ctx, ImageType imageType, int reportFlag, FixedImageLayout& layout) {
  struct Layout {
    // Positional, so the initializers below must keep this order. In header and placement -1 means
    // that there is none, as 0 is a valid value for both.
    int total, bank, os, header, placement, osOnly;
  };
  Layout l{0, 0, 0, -1, -1, 0};
  bool fixed = true;
  switch (imageType) {
    // The header offset accounts for the whole difference between the sizes: 39 + 552960 = 552999.
    case kImageTypeEmaxIEmx: case kImageTypeEmaxIIEmx: l = {552999, 552960, 0, 39, -1, 0}; break;
    case kImageTypeEmaxFloppyDisk: case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIIFloppyImage:
    case kImageTypeEmaxIHxcImage: case kImageTypeEmaxIIHxcImage: {
      // Taken from the shared floppy layout and not written as numbers, so these five types follow
      // a change made there.
      constexpr EmaxFloppyLayout f = kEmaxFloppyLayout;
      l = {f.totalSize(), f.bankSize(), f.osSize(), f.bankParameters.first, 0, 0};
      break;
    }
    case kImageTypeEmaxIHardDisk: case kImageTypeEmaxIHardDiskImage:
      l = {19915776, 552960, 266240, -1, -1, 0}; break;
    case kImageTypeEmaxOs: l = {266240, 0, 266240, -1, -1, 0}; break;
    case kImageTypeEmuIIBank: l = {485887, 485887, 0, 0, -1, 0}; break;
    // The file is 120 bytes longer than its bank area (553080 - 552960), yet the header offset is
    // 0, so the offset cannot be worked out from the two sizes.
    case kImageTypeEmaxISounddesigner: l = {553080, 552960, 0, 0, -1, 0}; break;
    case kImageTypeEmuIBank: l = {118272, 118272, 0, 0, -1, 0}; break;
    case kImageTypeEmuIHalfBank: l = {57344, 57344, 0, 0, -1, 0}; break;
    case kImageTypeEmuIFloppyImage: case kImageTypeEmuIHxcImage:
      // The operating system and the bank fill the image exactly, 7168 + 118272 = 125440, and the
      // bank's header offset equals the size of the operating system. Changing one of the sizes
      // means changing the others.
      l = {125440, 118272, 7168, 7168, 2, 0}; break;
    case kImageTypeEmuIOs: l = {7168, 0, 7168, -1, -1, 0}; break;
    case kImageTypeEmuIIFloppyImage: case kImageTypeEmuIIHxcImage:
      // Here the parts do not fill the image: 485887 bytes counted from offset 78848 end at
      // 564735, short of the 573440 in total. The total must not be computed from the areas.
      l = {573440, 485887, 72704, 78848, 0, 0}; break;
    case kImageTypeEmuIIOs: l = {72704, 0, 72704, -1, -1, 0}; break;
    case kImageTypeEmuIIIOsFloppyDisk: case kImageTypeEmuIIIOsFloppyImage: case kImageTypeEmuIIIOsHxcImage:
      // The whole image counts as operating system, with no bank area and no header offset. These
      // are the only entries that set osOnly.
      l = {819200, 0, 819200, -1, 0, 1}; break;
    default: fixed = false; break;
  }
  ResultRecord r = InitResultRecord();
  bool keepHeader = false;
  if (!fixed) {
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx, imageType, info, present);
    // Leaves before the layout is written, so after a failed look-up the caller still has the old
    // values.
    if (!r.ok()) return r;
    keepHeader = present == 1 && info.HardDiskType == 0 && info.HoldsBanks == 1;
    // With the flag set, a missing fixed size is reported as 1955, but the layout below is filled
    // in all the same. With the flag at 0 the result stays a success and only noFixedSize tells
    // the caller.
    if (reportFlag != 0)
      r = MakeResult(1955, 'E', Format("The image type has no fixed size. Reasoncode is %d.", imageType.value()));
  }
  // The right-hand side is built completely before it is assigned, which is why the old
  // bankHeaderOffset can still be read inside it. Assigning the members one by one with the offset
  // cleared first would lose the kept value. A type without a fixed size gets 0 for all three
  // sizes.
  layout = {.total = l.total,
            .bankArea = l.bank,
            .osArea = l.os,
            .bankHeaderOffset = keepHeader ? layout.bankHeaderOffset : l.header,
            .noFixedSize = fixed ? 0 : 1,
            .osPlacement = l.placement,
            .osOnly = l.osOnly};
  return r;
}

} // namespace qorv
