#include "prefs/physical_formats.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/helpers.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

constexpr int kTrackSizeMax = 100000;
// Sector size granularity: the data block size of the Emulator II hard disk.
constexpr int kSectorGranularity = 512;
// Raw sector header assumed when bad sectors are estimated.
constexpr int kEstimatedHeader = 150;

// The format slot a built-in configuration follows, from the preferences.
int BuiltInFormatSlotOf(int slot) {
  const int fallback = ResetConfigurationFormatIndex(slot);
  const int value = PrefTables().BuiltInConfigValues[static_cast<std::size_t>(slot)];
  return value >= 0 && value < kPhysicalSlotCount ? value : fallback;
}

bool IsPrintableName(const std::string& name) {
  const std::size_t n = name.size() < kPhysicalNameMax ? name.size() : kPhysicalNameMax;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c != 0 && IsPrintableAscii(c) == 0) return false;
  }
  return true;
}

struct FieldCheck {
  int* code;
  std::string* field;
  std::string* reason;

  int Fail(int c, const std::string& f, const std::string& r) const {
    if (code != nullptr) *code = c;
    if (field != nullptr) *field = Format("%s", f.c_str());
    if (reason != nullptr) *reason = Format("%s", r.c_str());
    return 0;
  }
  int Pass() const {
    if (code != nullptr) *code = 0;
    if (field != nullptr) field->clear();
    if (reason != nullptr) reason->clear();
    return 1;
  }
};

} // namespace

int ResetConfigurationFormatIndex(int configurationSlot) { return configurationSlot == 1 ? 5 : 4; }

void InitPhysicalConfiguration(CallContext&, int slot, PhysicalConfiguration* config) {
  if (config == nullptr) return;
  const int builtIn = slot == 0 || slot == 1 ? BuiltInFormatSlotOf(slot) : 0;
  *config = MakePhysicalConfiguration(slot, builtIn);
}

ResultRecord GetPhysicalFormat(CallContext& ctx, int index, PhysicalFormat* out) {
  PhysicalFormat f;
  InitPhysicalFormat(ctx, -1, &f);
  ResultRecord r = InitResultRecord();
  if (index >= 0 && index < kPhysicalSlotCount) {
    f = PrefTables().PhysicalFormats[static_cast<std::size_t>(index)];
  } else {
    SetResult(r, kGeometryOutOfRange,
              Format(kGeometryOutOfRangeText,
                     index));
  }
  if (out != nullptr) *out = f;
  return r;
}

ResultRecord GetPhysicalConfig(CallContext& ctx, int index, PhysicalConfiguration* out) {
  // Copied once, straight into the caller's record: a configuration with its
  // error log is some 3 KB.
  if (index >= 0 && index < kPhysicalSlotCount) {
    if (out != nullptr) *out = PrefTables().PhysicalConfigurations[static_cast<std::size_t>(index)];
    return InitResultRecord();
  }
  // An index outside the table gives the record of no slot at all.
  if (out != nullptr) InitPhysicalConfiguration(ctx, -1, out);
  return MakeResult(2427, 'F',
                    Format("Internal error. Requested configuration is out of range. Reasoncode is %d. QORV can "
                           "not continue",
                           index));
}

ResultRecord SetPhysicalConfig(CallContext& ctx, int slot, const PhysicalConfiguration& config) {
  if (slot < 0 || slot >= kPhysicalSlotCount)
    return MakeResult(2428, 'F',
                      Format("Internal error. Requested configuration is out of range. Reasoncode is %d. QORV can "
                             "not continue",
                             slot));
  if (ValidatePhysicalConfiguration(ctx, config, DefaultHdosCopyConfig(), DefaultConfig23Banks(),
                                    DefaultConfig46Banks(), nullptr, nullptr, nullptr) == 0)
    return MakeResult(2430, 'F',
                      Format("Internal error. Configuration is invalid. Reasoncode is %d/%d. QORV can not continue",
                             config.identifier, slot));
  PrefTables().PhysicalConfigurations[static_cast<std::size_t>(slot)] = config;
  return InitResultRecord();
}

ResultRecord SetPhysicalFormat(CallContext& ctx, int slot, const PhysicalFormat& format, int exemptConfig) {
  if (slot < 0 || slot >= kPhysicalSlotCount)
    return MakeResult(2423, 'F',
                      Format("Internal error. Requested geometry is out of range. Reasoncode is %d. QORV can not "
                             "continue",
                             slot));
  int code = 0;
  if (ValidatePhysicalFormat(ctx, 1, format, DefaultHdosCopyFormat(), DefaultFormat23Banks(),
                             DefaultFormat46Banks(), exemptConfig, &code, nullptr, nullptr) == 0 &&
      code != 17)
    return MakeResult(kGeometryInvalid,
                      Format(kGeometryInvalidText,
                             format.identifier, slot));
  // Configurations that would become invalid by following the format are
  // found before anything is stored, so a refused refresh leaves the tables
  // as they were.
  const auto savedFormats = PrefTables().PhysicalFormats;
  const auto savedConfigs = PrefTables().PhysicalConfigurations;
  const int savedDefaults[3] = {DefaultHdosCopyConfig(), DefaultConfig23Banks(), DefaultConfig46Banks()};
  PrefTables().PhysicalFormats[static_cast<std::size_t>(slot)] = format;
  ResultRecord r = InitResultRecord();
  for (int i = 0; i < kPhysicalSlotCount && r.ok(); ++i) {
    PhysicalConfiguration c;
    r = GetPhysicalConfig(ctx, i, &c);
    if (!r.ok()) break;
    if (c.formatSource != 0 || c.formatNumber != format.identifier || c.identifier == exemptConfig) continue;
    c.format = format;
    // A configuration cannot stay enabled on a disabled geometry; the
    // defaults that named it fall back to the built-in configurations.
    if (c.enabled == 1 && format.enabled != 1) {
      c.enabled = 0;
      if (DefaultHdosCopyConfig() == c.identifier) DefaultHdosCopyConfig() = BuiltInHdosCopyConfig;
      if (DefaultConfig23Banks() == c.identifier) DefaultConfig23Banks() = BuiltInConfig23Banks;
      if (DefaultConfig46Banks() == c.identifier) DefaultConfig46Banks() = BuiltInConfig46Banks;
    }
    r = SetPhysicalConfig(ctx, i, c);
  }
  if (!r.ok()) {
    PrefTables().PhysicalFormats = savedFormats;
    PrefTables().PhysicalConfigurations = savedConfigs;
    DefaultHdosCopyConfig() = savedDefaults[0];
    DefaultConfig23Banks() = savedDefaults[1];
    DefaultConfig46Banks() = savedDefaults[2];
  }
  return r;
}

int ValidatePhysicalFormat(CallContext& ctx, int mode, const PhysicalFormat& f, int, int format23Banks,
                           int format46Banks, int exemptConfig, int* fieldCode, std::string* fieldText,
                           std::string* reasonText) {
  const FieldCheck check{fieldCode, fieldText, reasonText};
  if (!InRange(f.enabled, 0, 1)) return check.Fail(1, "Enable/Disable", "invalid");

  struct Ranged { int value; int limitIndex; int code; const char* text; };
  const Ranged ranged[] = {
      {f.cylinders, 0, 2, "Number of Cylinders"},   {f.tracks, 1, 3, "Number of Tracks"},
      {f.sectors, 2, 4, "Number of Sectors"},       {f.sectorSize, 3, 5, "Sector Size"},
      {f.rawTrackSize, 5, 18, "Raw Track Size"},    {f.rawTrackHeaderSize, 6, 19, "Raw Track Header Size"},
      {f.rawSectorSize, 7, 20, "Raw Sector Size"},  {f.interleave, 8, 33, "Sector Interleave"}};
  for (const Ranged& x : ranged) {
    PreferenceValueLimits limits;
    GetPhysicalFormatFieldLimits(ctx, x.limitIndex, limits);
    if (!InRange(x.value, limits.minimum, limits.maximum)) return check.Fail(x.code, x.text, "out of range");
  }
  // Products in 64 bits: the factors are range-checked, but stay safe anyway.
  const std::int64_t trackBytes = std::int64_t{f.sectors} * f.sectorSize;
  const std::int64_t rawSectors = std::int64_t{f.rawSectorSize} * f.sectors;
  const std::int64_t rawRoom = std::int64_t{f.rawTrackSize} - f.rawTrackHeaderSize;
  if (trackBytes > kTrackSizeMax) return check.Fail(6, "Track Size", "out of range");
  if (f.sectorSize > f.rawSectorSize) return check.Fail(21, "Raw Sector Size", "smaller than Sector Size");
  if (f.rawSectorSize > f.rawTrackSize) return check.Fail(22, "Raw Track Size", "smaller than Raw Sector Size");
  if (f.rawTrackHeaderSize > f.rawTrackSize)
    return check.Fail(23, "Raw Track Size", "smaller than Raw Track Header Size");
  if (rawSectors > f.rawTrackSize) return check.Fail(24, "Raw Track Size", "too small to hold all Raw Sectors");
  if (rawSectors > rawRoom) return check.Fail(25, "Raw Track Size", "too small to hold Header & Raw Sectors");
  if (trackBytes > f.rawTrackSize) return check.Fail(26, "Raw Track Size", "too small to hold all Sectors");
  if (trackBytes > rawRoom) return check.Fail(27, "Raw Track Size", "too small to hold Header & all Sectors");
  if (f.interleave > f.sectors)
    return check.Fail(34, "Sector Interleave", "invalid because it's larger than the number of Sectors");
  if (!IsPrintableName(f.name)) return check.Fail(7, "Name", "invalid");
  if (mode == 1 && f.identifier == -1) return check.Fail(8, "Identifier", "invalid");
  if (mode == 1 && f.type == -1) return check.Fail(9, "Type", "invalid");
  if ((f.identifier == -1) != (f.type == -1)) return check.Fail(10, "Identifier and Type", "in conflict");
  if (f.type == 1 && f.identifier != 4 && f.identifier != 5)
    return check.Fail(11, "Identifier and Type", "in conflict");
  if (mode == 1 && f.enabled == 0 && (format23Banks == f.identifier || format46Banks == f.identifier))
    return check.Fail(30, "Default Format", "not allowed if the format is disabled");
  if (f.enabled == 1) {
    const Ranged nonZero[] = {{f.cylinders, 0, 13, "Number of Cylinders"}, {f.tracks, 0, 14, "Number of Tracks"},
                              {f.sectors, 0, 15, "Number of Sectors"},     {f.sectorSize, 0, 16, "Sector Size"},
                              {f.rawTrackSize, 0, 28, "Raw Track Size"},   {f.rawSectorSize, 0, 29, "Raw Sector Size"},
                              {f.interleave, 0, 35, "Sector Interleave"}};
    for (const Ranged& x : nonZero)
      if (x.value == 0) return check.Fail(x.code, x.text, "not allowed for enabled physical formats");
    if (f.sectorSize < kSectorGranularity || f.sectorSize % kSectorGranularity != 0)
      return check.Fail(12, "Sector Size", Format("invalid, it's not a multiple of %d", kSectorGranularity));
  }
  if (mode == 1 && (format23Banks != -1 || format46Banks != -1)) {
    PhysicalConfiguration c;
    MakeConfigurationFromFormat(ctx, f, &c);
    int banks = 0;
    if (GetConfigurationBankCount(ctx, c, &banks).ok()) {
      if (banks < 23 && format23Banks == f.identifier)
        return check.Fail(31, "Default Format", "not OK for HDs with 23 banks");
      if (banks < 46 && format46Banks == f.identifier)
        return check.Fail(32, "Default Format", "not OK for HDs with 46 banks");
    }
  }
  if (mode == 1 && f.enabled == 0 && f.identifier != -1) {
    // Read in place: every slot of the table is there to be read.
    for (const PhysicalConfiguration& c : PrefTables().PhysicalConfigurations) {
      if (c.enabled == 1 && c.errorCount > 0 && c.formatSource == 0 && c.formatNumber == f.identifier &&
          c.identifier != exemptConfig)
        return check.Fail(17, "Disable", "not allowed because some configurations depend on this format");
    }
  }
  return check.Pass();
}

int ValidatePhysicalConfiguration(CallContext& ctx, const PhysicalConfiguration& c, int hdosCopyConfig,
                                  int config23Banks, int config46Banks, int* fieldCode, std::string* fieldText,
                                  std::string* reasonText) {
  const FieldCheck check{fieldCode, fieldText, reasonText};
  if (!InRange(c.enabled, 0, 1)) return check.Fail(50, "Enable/Disable", "invalid");
  if (!InRange(c.formatSource, 0, 1)) return check.Fail(51, "Physical Format Src", "invalid");
  if (!InRange(c.formatNumber, 0, 5)) return check.Fail(52, "Physical Format No", "invalid");
  if (!InRange(c.errorCount, 0, kErrorLogMaxCount)) return check.Fail(53, "Number of Errors", "invalid");
  if (!InRange(c.additionalCylinder, 0, 1)) return check.Fail(68, "Additional Cylinder", "invalid");
  if (!InRange(c.errorSectorCount, 0, kErrorLogMaxCount)) return check.Fail(69, "#Error Sectors", "invalid");
  if (c.errorSectorCount > 0 && c.additionalCylinder == 0) return check.Fail(70, "#Error Sectors", "not allowed");
  if (!InRange(c.identifier, -1, 5)) return check.Fail(54, "Identifier", "invalid");
  if (!InRange(c.type, -1, 1)) return check.Fail(55, "Type", "invalid");
  if (((c.identifier == 0 || c.identifier == 1) && c.type != 1) || (c.identifier >= 2 && c.type != 0))
    return check.Fail(56, "Identifier and Type", "in conflict");
  if ((c.identifier == -1) != (c.type == -1)) return check.Fail(57, "Identifier and Type", "in conflict");
  if (!IsPrintableName(c.name)) return check.Fail(58, "Name", "invalid");
  for (int i = 0; i < c.errorCount; ++i)
    if (ValidateErrorLogEntry(ctx, c.errorLog[static_cast<std::size_t>(i)]) == 0)
      return check.Fail(59, Format("Error #%d", i), "invalid");
  for (int i = 0; i < c.errorSectorCount; ++i)
    if (ValidateErrorSector(ctx, c.errorSectors[static_cast<std::size_t>(i)]) == 0)
      return check.Fail(71, Format("Error Sector #%d", i), "invalid");
  if (c.enabled == 0) {
    const char* reason = "not allowed if the config. is disabled";
    if (hdosCopyConfig != -1 && hdosCopyConfig == c.identifier) return check.Fail(60, "Default Config.", reason);
    if (config23Banks != -1 && config23Banks == c.identifier) return check.Fail(64, "Default Config.", reason);
    if (config46Banks != -1 && config46Banks == c.identifier) return check.Fail(65, "Default Config.", reason);
  }
  if (ValidatePhysicalFormat(ctx, 0, c.format, -1, -1, -1, -1, fieldCode, fieldText, reasonText) == 0) return 0;
  if (c.enabled == 1 && c.format.enabled != 1)
    return check.Fail(62, "Disabled Phys.Format", "not allowed if the config. is enabled");
  const bool named23 = config23Banks != -1 && config23Banks == c.identifier;
  const bool named46 = config46Banks != -1 && config46Banks == c.identifier;
  if (c.enabled == 1 && c.format.enabled == 1 && (named23 || named46)) {
    int banks = 0;
    if (GetConfigurationBankCount(ctx, c, &banks).ok()) {
      if (banks < 23 && named23) return check.Fail(66, "Default Config.", "not OK for formatting HDs with 23 banks");
      if (banks < 46 && named46) return check.Fail(67, "Default Config.", "not OK for formatting HDs with 46 banks");
    }
  }
  return check.Pass();
}

void GetPhysicalFormatFieldLimits(CallContext&, int index, PreferenceValueLimits& limits) {
  static constexpr int kLimits[9][2] = {{1000, 612},   {10, 4},       {1000, 18},    {512, 512}, {100000, 9216},
                                        {100000, 10416}, {100000, 29}, {100000, 571}, {1000, 2}};
  if (index < 0 || index > 8) return;
  limits = {.minimum = 0, .maximum = kLimits[index][0], .defaultValue = kLimits[index][1]};
}

int ValidateErrorLogEntry(CallContext&, const ErrorLogEntry& e) {
  if (!InRange(e[0], 0, 1)) return 0;
  if (!InRange(e[1], 0, 999) || !InRange(e[2], 0, 9) || !InRange(e[3], 0, kTrackSizeMax - 1)) return 0;
  return e[1] == 0 && e[2] == 0 ? 0 : 1;
}

int ValidateErrorSector(CallContext&, std::uint32_t address) {
  return address >= 1 && address <= kErrorSectorMax ? 1 : 0;
}

void MakeConfigurationFromFormat(CallContext& ctx, const PhysicalFormat& format, PhysicalConfiguration* out) {
  if (out == nullptr) return;
  InitPhysicalConfiguration(ctx, -1, out);
  out->format = format;
  out->enabled = 1;
  if (format.identifier == -1 || format.type == -1) {
    out->formatSource = 1;
    out->formatNumber = 0;
  } else {
    out->formatSource = 0;
    out->formatNumber = format.identifier;
  }
}

ResultRecord ComputeDefectAddress(CallContext& ctx, int mediumClass, const PhysicalFormat& f,
                                  const ErrorLog& errorLog, int errorCount, int index, std::int64_t* address) {
  if (address != nullptr) *address = 0;
  // A negative index or one past the table is as much out of range as one
  // past the count.
  if (index < 0 || index >= errorCount || index >= kErrorLogSlots)
    return MakeResult(2516, 'F',
                      Format("Internal error. Error sector number if out of range. Reasoncode is %d/%d. QORV can "
                             "not continue",
                             errorCount, index));
  const ErrorLogEntry& e = errorLog[static_cast<std::size_t>(index)];
  if (e[0] != 1) return InitResultRecord();
  if (f.enabled != 1 || f.sectorSize == 0 || f.rawSectorSize == 0)
    return MakeResult(2385, 'F',
                      Format("Internal error. Disk geometry is not valid. Reasoncode is %d/%d/%d. QORV can not "
                             "continue",
                             f.enabled, f.sectorSize, f.rawSectorSize));
  const int header = GetBadSectorEstimationMode(ctx) == 1 ? kEstimatedHeader : f.rawTrackHeaderSize;
  const int byte = e[3];
  const int physical = byte >= header ? (byte - header) / f.rawSectorSize : 0;
  int sector = physical;
  // The logical rule places the sectors by the interleave; a byte past the
  // last raw sector has no place in the map and keeps its physical number.
  if (GetBadSectorLocationRule(ctx, mediumClass) == 1 && f.sectors > 0 && physical < f.sectors) {
    std::vector<int> map(static_cast<std::size_t>(f.sectors), -1);
    int q = 0;
    for (int n = 0; n < f.sectors; ++n) {
      while (map[static_cast<std::size_t>(q)] != -1) q = (q + 1) % f.sectors;
      map[static_cast<std::size_t>(q)] = n;
      q = (q + f.interleave + 1) % f.sectors;
    }
    sector = map[static_cast<std::size_t>(physical)];
  }
  if (address != nullptr)
    *address = ((std::int64_t{e[1]} * f.tracks + e[2]) * f.sectors + sector) * std::int64_t{f.sectorSize};
  return InitResultRecord();
}

int ErrorEntriesEqual(const ErrorLogEntry& a, const ErrorLogEntry& b) { return a == b ? 1 : 0; }

int CompareErrorLists(CallContext&, int mode, int countA, const ErrorLog& listA, int countB, const ErrorLog& listB) {
  if (countA != countB) return 0;
  ErrorLog copy = listB;
  std::size_t pos = 0;
  for (int found = 0; found < countA; ++found) {
    while (pos < listA.size() && listA[pos][0] != 1) ++pos;
    if (pos >= listA.size()) return 0;
    const ErrorLogEntry& a = listA[pos];
    bool matched = false;
    if (mode == 1) {
      if (ErrorEntriesEqual(copy[pos], a) == 1) {
        copy[pos][0] = 2;
        matched = true;
      }
    } else {
      for (ErrorLogEntry& b : copy)
        if (b[0] == 1 && ErrorEntriesEqual(b, a) == 1) {
          b[0] = 2;
          matched = true;
          break;
        }
    }
    if (!matched) return 0;
    ++pos;
  }
  return 1;
}

int CompareDefectAddresses(const ErrorLogEntry& a, const ErrorLogEntry& b) {
  const auto address = [](const ErrorLogEntry& e) {
    const std::uint64_t low = static_cast<std::uint32_t>(e[2]);
    const std::uint64_t high = static_cast<std::uint32_t>(e[3]);
    return static_cast<std::int64_t>((high << 32) | low);
  };
  const std::int64_t x = address(a), y = address(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareU32(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int GetBadSectorLocationRule(CallContext&, int mediumClass) {
  const std::size_t i = mediumClass == 0 || mediumClass == 1 ? static_cast<std::size_t>(mediumClass) : 2;
  return PrefTables().BadSectorNumbering[i] == 1 ? 1 : 0;
}

int GetBadSectorEstimationMode(CallContext&) { return Prefs().BadSectorLocationMode == 1 ? 1 : 0; }

HardDiskPreferences GetHardDiskPreferences(CallContext&) {
  const Preferences& p = Prefs();
  return {.smallSlots = p.EiiHdConstant1,
          .largeSlots = p.EiiHdConstant2,
          .emptyBelow23 = p.EiiHdConstant4,
          .emptyFrom23 = p.EiiHdConstant5,
          .fifth = p.EiiHdConstant3};
}

int GetEiiImageClassIndex(ImageType imageType) { return imageType == kImageTypeEmuIIHardDisk ? 0 : 1; }

int GetEiiImageClassFlag(CallContext&, ImageType imageType) {
  return PrefTables().BadSectorDataIncluded[static_cast<std::size_t>(GetEiiImageClassIndex(imageType))][0] == 1
             ? 1
             : 0;
}

ResultRecord GetConfigurationBankCount(CallContext& ctx, const PhysicalConfiguration& config, int* banks,
                                       int reserveSectors) {
  if (banks != nullptr) *banks = 0;
  const PhysicalFormat& f = config.format;
  if (f.enabled != 1 || f.cylinders <= 0 || f.tracks <= 0 || f.sectors <= 0 || f.sectorSize <= 0)
    return MakeResult(kConfigurationNotEnabled,
                      Format(kConfigurationNotEnabledText,
                             std::to_string(config.identifier + 1).c_str(), config.name.c_str()));
  EiiFileSystemValues v{};
  ResultRecord r = GetEiiFileSystemInfo(ctx, kImageTypeEmuIIHardDisk, &v);
  if (!r.ok()) return r;
  const std::int64_t reserve = reserveSectors >= 0 ? reserveSectors : std::max(config.errorCount, 0);
  const std::int64_t total = static_cast<std::int64_t>(f.cylinders) * f.tracks * f.sectors * f.sectorSize;
  const std::int64_t free = total - static_cast<std::int64_t>(v[5]) - reserve * f.sectorSize;
  const std::int64_t count = free <= 0 ? 0 : free / static_cast<std::int64_t>(v[6]);
  if (banks != nullptr) *banks = static_cast<int>(std::min<std::int64_t>(count, 46));
  return r;
}

int& DefaultHdosCopyConfig() { return Prefs().DefaultPhysicalConfig; }
int& DefaultConfig23Banks() { return Prefs().PhysicalConfigSlotB; }
int& DefaultConfig46Banks() { return Prefs().PhysicalConfigSlotA; }
int& DefaultHdosCopyFormat() { return Prefs().DefaultPhysicalFormatC; }
int& DefaultFormat23Banks() { return Prefs().DefaultPhysicalFormatA; }
int& DefaultFormat46Banks() { return Prefs().DefaultPhysicalFormatB; }

namespace {
int FactorySlotOr(int value, int fallback) { return value == 4 || value == 5 ? value : fallback; }
} // namespace

int FactoryFormat23Banks() { return FactorySlotOr(Prefs().EiiHardDiskParamA, BuiltInFormat23Banks); }
int FactoryFormat46Banks() { return FactorySlotOr(Prefs().EiiHardDiskParamB, BuiltInFormat46Banks); }

} // namespace qorv
