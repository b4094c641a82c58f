#include "catalogue/image_types.h"

#include <initializer_list>

#include "base/format.h"
#include "catalogue/emax_floppy_layout.h"
#include "catalogue/sampler_types.h"

namespace qorv {
namespace {

// The fourteen single-value fields, in the order the tables list them.
struct InfoFlags {
  int BankFileTarget, HoldsOs, OsInImage, MultiDiskPart, HalfBanks, WholeHalfBank, FamilyNaming,
      FullBanks, IntermediatePriority, HardDiskType, SampleExtraction, OsCount, HoldsBanks,
      FamilyVariant;
};

// One exchange entry: the type, its half flag and its step flag.
struct Exchange {
  int type, half, step;
};

void SetSamplers(ImageTypeInfo& info, std::initializer_list<int> types, std::initializer_list<int> multiDisk) {
  int n = 0;
  for (int t : types) info.SamplerTypes[n++] = t;
  info.SamplerTypeCount = n;
  n = 0;
  for (int m : multiDisk) info.MultiDiskBanks[n++] = m;
}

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

void SetLists(ImageTypeInfo& info, std::initializer_list<int> compatible, std::initializer_list<Exchange> exchanges,
              std::initializer_list<int> screens) {
  int n = 0;
  for (int t : compatible) info.CompatibleSamplerTypes[n++] = t;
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

// Fills the bank-side record; false when the type has none.
bool FillBankInfo(ImageType imageType, ImageTypeInfo& info) {
  switch (imageType) {
    case 0:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0});
      SetLists(info, {0, 1}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {24, 0, 0}, {42, 0, 0}, {46, 0, 0}}, {69});
      break;
    case 1:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {0, 1}, {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}}, {66});
      break;
    case 2:
      SetSamplers(info, {0, 1}, {0, 1});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 1, 1});
      SetLists(info, {0, 1}, {{0, 0, 0}, {37, 0, 0}}, {75, 221});
      break;
    case 3:
      SetSamplers(info, {1}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{38, 0, 0}}, {222});
      break;
    case 4:
      SetSamplers(info, {1}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{38, 0, 0}}, {223});
      break;
    case 5:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{1, 0, 0}}, {65});
      break;
    case 6:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{1, 0, 0}}, {67});
      break;
    case 11:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 3, 1, 1, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {48, 0, 0}}, {2});
      break;
    case 12:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 3, 1, 1, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {48, 0, 0}}, {8});
      break;
    case 13:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 1, 0});
      SetLists(info, {7}, {{13, 0, 0}}, {9});
      break;
    case 14:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0});
      SetLists(info, {7}, {{14, 0, 0}}, {10});
      break;
    case 17:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 1, 0});
      SetLists(info, {7}, {{17, 0, 0}}, {22});
      break;
    case 18:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 2, 0, 1, 0});
      SetLists(info, {7}, {}, {23});
      break;
    case 19:
      SetSamplers(info, {3, 4, 10}, {0, 0, 0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 1, 1, -1, 1, 1, 2, 1, 1});
      SetLists(info, {3, 4, 10}, {{21, 0, 0}, {39, 0, 0}, {58, 0, 0}}, {18});
      break;
    case 20:
      SetSamplers(info, {3, 4, 10}, {0, 0, 0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 1, 1, -1, 1, 1, 2, 1, 1});
      SetLists(info, {3, 4, 10}, {{21, 0, 0}, {39, 0, 0}, {58, 0, 0}}, {19});
      break;
    case 21:
      SetSamplers(info, {3}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {3, 4, 10}, {{19, 0, 0}, {20, 0, 0}, {21, 0, 0}}, {26});
      break;
    case 22:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {2}, {{22, 0, 0}, {32, 0, 0}, {45, 0, 0}, {55, 0, 0}, {56, 0, 0}}, {31});
      break;
    case 23:
      SetSamplers(info, {5}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {5}, {{23, 0, 0}}, {132});
      break;
    case 24:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0});
      SetLists(info, {0, 1}, {{0, 0, 0}}, {137});
      break;
    case 27:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {1, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {6}, {{27, 0, 0}, {28, 0, 1}, {29, 0, 0}, {27, 1, 1}, {29, 1, 1}, {44, 0, 0}, {44, 1, 1}}, {167});
      break;
    case 28:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {0, 0, 0, 0, 1, 0, 0, 1, -1, 0, 1, 0, 1, 0});
      SetLists(info, {6}, {{27, 0, 0}, {28, 0, 0}, {29, 0, 0}, {27, 1, 0}, {29, 1, 0}, {44, 0, 0}, {44, 1, 0}}, {168, 171, 172});
      break;
    case 29:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {0, 1, 1, 0, 1, 1, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {6}, {{27, 0, 0}, {28, 0, 1}, {29, 0, 0}, {27, 1, 1}, {29, 1, 1}, {44, 0, 0}, {44, 1, 1}}, {169});
      break;
    case 31:
      SetSamplers(info, {999}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0});
      SetLists(info, {999}, {}, {188});
      break;
    case 32:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {2}, {{22, 0, 0}}, {189});
      break;
    case 37:
      SetSamplers(info, {1}, {1});
      SetFlags(info, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0});
      SetLists(info, {0, 1}, {{37, 0, 0}, {38, 0, 0}, {2, 0, 0}, {43, 0, 0}, {47, 0, 0}}, {220});
      break;
    case 38:
      SetSamplers(info, {1}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {0, 1}, {{37, 0, 0}, {38, 0, 0}, {3, 0, 0}, {4, 0, 0}}, {218});
      break;
    case 39:
      SetSamplers(info, {4}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {3, 4, 10}, {{19, 0, 0}, {20, 0, 0}, {39, 0, 0}}, {229});
      break;
    case 40:
      SetSamplers(info, {9}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {9}, {{40, 0, 0}}, {246});
      break;
    case 41:
      SetSamplers(info, {9}, {0});
      SetFlags(info, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 1, 0});
      SetLists(info, {9}, {{41, 0, 0}}, {247});
      break;
    case 42:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0});
      SetLists(info, {0, 1}, {{0, 0, 0}}, {273});
      break;
    case 43:
      SetSamplers(info, {1}, {1});
      SetFlags(info, {0, 1, 1, 1, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0});
      SetLists(info, {0, 1}, {{37, 0, 0}}, {274});
      break;
    case 44:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {0, 1, 1, 0, 1, 1, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {6}, {{27, 0, 0}, {28, 0, 1}, {29, 0, 0}, {27, 1, 1}, {29, 1, 1}, {44, 0, 0}, {44, 1, 1}}, {280});
      break;
    case 45:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {2}, {{22, 0, 0}}, {281});
      break;
    case 46:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0});
      SetLists(info, {0, 1}, {{0, 0, 0}}, {282});
      break;
    case 47:
      SetSamplers(info, {1}, {1});
      SetFlags(info, {0, 1, 1, 1, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0});
      SetLists(info, {0, 1}, {{37, 0, 0}}, {283});
      break;
    case 48:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 3, 1, 1, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {48, 0, 0}}, {284});
      break;
    case 52:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {}, {316});
      break;
    case 53:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {}, {317, 321});
      break;
    case 54:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {}, {318, 322});
      break;
    case 55:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {2}, {{22, 0, 0}}, {332});
      break;
    case 56:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {2}, {{22, 0, 0}}, {333});
      break;
    case 58:
      SetSamplers(info, {10}, {0});
      SetFlags(info, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0});
      SetLists(info, {3, 4, 10}, {{19, 0, 0}, {20, 0, 0}, {58, 0, 0}}, {340});
      break;
    default:
      return false;
  }
  return true;
}

// Fills the operating-system-side record; false when the type has none.
bool FillOsInfo(ImageType imageType, ImageTypeInfo& info) {
  switch (imageType) {
    case 2:
      SetSamplers(info, {0, 1}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, -1, 0, 0, 1, 1, 1});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {68, 237});
      break;
    case 3:
      SetSamplers(info, {1}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {237});
      break;
    case 4:
      SetSamplers(info, {1}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {237});
      break;
    case 5:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {68});
      break;
    case 6:
      SetSamplers(info, {0}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {68});
      break;
    case 10:
      SetSamplers(info, {0, 1}, {0, 0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1});
      SetLists(info, {0, 1}, {{10, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {42, 0, 0}, {43, 0, 0}, {46, 0, 0}, {47, 0, 0}}, {79, 236});
      break;
    case 11:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 3, 1, 1, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {16, 0, 0}, {48, 0, 0}}, {2});
      break;
    case 12:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 3, 1, 1, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {16, 0, 0}, {48, 0, 0}}, {8});
      break;
    case 16:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {16, 0, 0}, {48, 0, 0}}, {11});
      break;
    case 19:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 1, 1, -1, 1, 1, 2, 1, 2});
      SetLists(info, {3, 4}, {{51, 0, 0}}, {314, 315});
      break;
    case 20:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 1, 1, -1, 1, 1, 2, 1, 2});
      SetLists(info, {3, 4}, {{51, 0, 0}}, {314, 315});
      break;
    case 29:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {0, 1, 1, 0, 1, 1, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {6}, {{30, 0, 0}}, {169});
      break;
    case 30:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
      SetLists(info, {6}, {{30, 0, 0}, {29, 0, 0}, {44, 0, 0}}, {170});
      break;
    case 32:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {2}, {{33, 0, 0}}, {189});
      break;
    case 33:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 0, 1, 0, 0});
      SetLists(info, {2}, {{33, 0, 0}, {32, 0, 0}, {45, 0, 0}}, {190});
      break;
    case 42:
      SetSamplers(info, {0, 1}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, 2, 0, 0, 1, 1, 1});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {68});
      break;
    case 43:
      SetSamplers(info, {1}, {1});
      SetFlags(info, {0, 1, 1, 1, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {237});
      break;
    case 44:
      SetSamplers(info, {6}, {0});
      SetFlags(info, {0, 1, 1, 0, 1, 1, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {6}, {{30, 0, 0}}, {280});
      break;
    case 45:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 1, -1, 0, 1, 1, 1, 0});
      SetLists(info, {2}, {{33, 0, 0}}, {189});
      break;
    case 46:
      SetSamplers(info, {0, 1}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 1, 0, 2, 0, 0, 1, 1, 1});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {68});
      break;
    case 47:
      SetSamplers(info, {1}, {1});
      SetFlags(info, {0, 1, 1, 1, 0, 0, 0, 0, 2, 0, 0, 1, 1, 0});
      SetLists(info, {0, 1}, {{10, 0, 0}}, {237});
      break;
    case 48:
      SetSamplers(info, {7}, {0});
      SetFlags(info, {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 3, 1, 1, 0});
      SetLists(info, {7}, {{11, 0, 0}, {12, 0, 0}, {16, 0, 0}, {48, 0, 0}}, {284});
      break;
    case 51:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {{51, 0, 0}, {19, 0, 0}, {20, 0, 0}, {52, 0, 0}, {53, 0, 0}, {54, 0, 0}}, {312, 313});
      break;
    case 52:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {{51, 0, 0}}, {314, 315});
      break;
    case 53:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {{51, 0, 0}}, {317, 321});
      break;
    case 54:
      SetSamplers(info, {3, 4}, {0, 0});
      SetFlags(info, {0, 1, 1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 2});
      SetLists(info, {3, 4}, {{51, 0, 0}}, {318, 322});
      break;
    case 55:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {2}, {{33, 0, 0}}, {192});
      break;
    case 56:
      SetSamplers(info, {2}, {0});
      SetFlags(info, {0, 1, 0, 0, 0, 0, 0, 1, -1, 1, 1, 1, 1, 0});
      SetLists(info, {2}, {{33, 0, 0}}, {192});
      break;
    default:
      return false;
  }
  return true;
}

// True for the ids that name an image type: 0..58 without 8 and 9, and the
// three special ids.
bool IsKnownImageType(ImageType t) {
  if (IsUnassignedImageType(t)) return false;
  return (t >= 0 && t < kImageTypeCount) || (t >= kImageTypeSoftware && t <= kImageTypeLog);
}

ResultRecord NotSupported(std::int32_t code, ImageType t) {
  return MakeResult(code, 'F', Format("Image type %d not supported. QORV can not continue.", t));
}

ObjectKind KindOf(ImageType t) {
  switch (t) {
    case 1: case 21: case 22: case 23: case 27: case 38: case 39: case 58:
      return kKindBankFile;
    case 11: case 25: case 29: case 32: case 42: case 43: case 53:
      return kKindFloppyImage;
    case 4: case 6: case 20: case 49: case 56:
      return kKindHardDiskImage;
    case 2: case 12: case 52:
      return kKindFloppyDisk;
    case 3: case 5: case 15: case 19: case 26: case 50: case 55:
      return kKindHardDisk;
    case 10: case 16: case 30: case 33: case 51:
      return kKindOsFile;
    case 24: return kKindSounddesigner;
    case 0: case 37: return kKindEmxFile;
    case 28: return kKindHalfBank;
    case 13: return kKindAkaiProgram;
    case 14: return kKindAkaiSample;
    case 17: return kKindAkaiDrums;
    case 7: return kKindWav;
    case 34: case 35: case 36: return kKindReport;
    case kImageTypeTemporary: return kKindTemporary;
    case kImageTypeLog: return kKindLog;
    case kImageTypeSoftware: return kKindSoftware;
    case 41: return kKindSp12Sequences;
    case 40: return kKindSp12SoundBank;
    case 44: case 45: case 46: case 47: case 48: case 54:
      return kKindHxcImage;
    case 57: return kKindDremConfig;
    case 18: case 31: return kKindGroup;
    default: return -2;
  }
}

int SamplerTypeOf(ImageType t) {
  switch (t) {
    case 0: case 1: case 2: case 5: case 6: case 10: case 24: case 42: case 46:
      return 0;
    case 3: case 4: case 37: case 38: case 43: case 47:
      return 1;
    case 22: case 32: case 33: case 45: case 55: case 56: case 57:
      return 2;
    case 19: case 20: case 21: case 51: case 52: case 53: case 54:
      return 3;
    case 39: return 4;
    case 23: return 5;
    case 27: case 28: case 29: case 30: case 44:
      return 6;
    case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 48:
      return 7;
    case 25: case 26: return 8;
    case 40: case 41: return 9;
    case 58: return 10;
    case 31: return 999;
    case 7: return -1;
    default: return -2; // reports, partitioned types, the special ids
  }
}

} // namespace

ResultRecord GetImageTypeObjectKindEx(CallContext&, ImageType imageType, int& kind, int* osMedium) {
  if (osMedium != nullptr) *osMedium = 0;
  if (!IsKnownImageType(imageType)) {
    kind = -2;
    return NotSupported(1389, imageType);
  }
  kind = KindOf(imageType);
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
  case 1: case 21: case 22: case 23: case 27: case 29: case 31: case 38: case 39: case 40: case 44: case 58:
    return 1;
  default:
    return 0;
  }
}

ResultRecord LookUpInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present,
                        bool (*fill)(ImageType, ImageTypeInfo&)) {
  present = 0;
  ImageTypeInfo filled;
  if (!fill(imageType, filled)) return InitResultRecord();
  filled.ImageType = imageType;
  filled.SingleBankWhole = IsSingleBankImage(imageType);
  filled.SingleBankHalf = 0;
  int kind = -2;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  filled.ObjectKind = kind;
  info = filled;
  present = 1;
  return r;
}

} // namespace

ResultRecord GetImageTypeInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present) {
  return LookUpInfo(ctx, imageType, info, present, FillBankInfo);
}

ResultRecord GetImageTypeOsInfo(CallContext& ctx, ImageType imageType, ImageTypeInfo& info, int& present) {
  return LookUpInfo(ctx, imageType, info, present, FillOsInfo);
}

ResultRecord GetImageTypeSamplerType(CallContext& ctx, ImageType imageType, int form, int familyCaseMode,
                                     int keepPunctuation, int familyVariant, int& samplerType, std::string* name) {
  if (!IsKnownImageType(imageType)) {
    samplerType = -2;
    return NotSupported(1387, imageType);
  }
  samplerType = SamplerTypeOf(imageType);
  if (name == nullptr) return InitResultRecord();
  return GetSamplerTypeName(ctx, samplerType, kNoOption, kValueIsOption, kWithNames, form, familyCaseMode,
                            keepPunctuation, familyVariant, nullptr, name, nullptr);
}

ResultRecord GetImageTypeSamplerType(CallContext& ctx, ImageType imageType, int& samplerType) {
  return GetImageTypeSamplerType(ctx, imageType, kMediumName, kAsWritten, kBlankPunctuation, kFirstFamilyVariant,
                                 samplerType, nullptr);
}

ResultRecord GetImageTypeCategory(CallContext&, int emu1Flag, ImageType imageType, int& category) {
  if (!IsKnownImageType(imageType)) {
    category = -2;
    return NotSupported(1498, imageType);
  }
  switch (imageType) {
    case 1: case 21: case 22: case 23: case 27: case 31: case 38: case 39: case 40: case 58:
      category = 0;
      break;
    case 11: case 25: case 28: case 32: case 42: case 43: case 45: case 46: case 47: case 48: case 53: case 54:
      category = 1;
      break;
    case 29: case 44:
      category = emu1Flag != 0 ? 4 : 2;
      break;
    default:
      category = imageType < kImageTypeSoftware ? 2 : -2; // the special ids have no category
      break;
  }
  return InitResultRecord();
}

ResultRecord GetImageTypeLayout(CallContext& ctx, ImageType imageType, int reportFlag, int* total, int* bankArea,
                                int* osArea, int* bankHeaderOffset, int* noFixedSize, int* osPlacement,
                                int* osOnly) {
  struct Layout {
    int total, bank, os, header, placement, osOnly;
  };
  Layout l{0, 0, 0, -1, -1, 0};
  bool fixed = true;
  switch (imageType) {
    case 0: case 37: l = {552999, 552960, 0, 39, -1, 0}; break;
    case 2: case 42: case 43: case 46: case 47: {
      constexpr EmaxFloppyLayout f = kEmaxFloppyLayout;
      l = {f.totalSize(), f.bankSize(), f.osSize(), f.bankParameters.first, 0, 0};
      break;
    }
    case 5: case 6: l = {19915776, 552960, 266240, -1, -1, 0}; break;
    case 10: l = {266240, 0, 266240, -1, -1, 0}; break;
    case 22: l = {485887, 485887, 0, 0, -1, 0}; break;
    case 24: l = {553080, 552960, 0, 0, -1, 0}; break;
    case 27: l = {118272, 118272, 0, 0, -1, 0}; break;
    case 28: l = {57344, 57344, 0, 0, -1, 0}; break;
    case 29: case 44: l = {125440, 118272, 7168, 7168, 2, 0}; break;
    case 30: l = {7168, 0, 7168, -1, -1, 0}; break;
    case 32: case 45: l = {573440, 485887, 72704, 78848, 0, 0}; break;
    case 33: l = {72704, 0, 72704, -1, -1, 0}; break;
    case 52: case 53: case 54: l = {819200, 0, 819200, -1, 0, 1}; break;
    default: fixed = false; break;
  }
  ResultRecord r = InitResultRecord();
  bool keepHeader = false;
  if (!fixed) {
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx, imageType, info, present);
    if (!r.ok()) return r;
    keepHeader = present == 1 && info.HardDiskType == 0 && info.HoldsBanks == 1;
    if (reportFlag != 0)
      r = MakeResult(1955, 'E', Format("The image type has no fixed size. Reasoncode is %d.", imageType));
  }
  if (total != nullptr) *total = l.total;
  if (bankArea != nullptr) *bankArea = l.bank;
  if (osArea != nullptr) *osArea = l.os;
  if (bankHeaderOffset != nullptr && !keepHeader) *bankHeaderOffset = l.header;
  if (noFixedSize != nullptr) *noFixedSize = fixed ? 0 : 1;
  if (osPlacement != nullptr) *osPlacement = l.placement;
  if (osOnly != nullptr) *osOnly = l.osOnly;
  return r;
}

} // namespace qorv
