#include "filesys/emu2/emu2_physical_config.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "filesys/emu2/emu2_os_area.h"
#include "prefs/physical_formats.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

void CopyDefectsToConfig(const EiiFileSystemMeta& m, PhysicalConfiguration& c) {
  c.errorCount = std::clamp(m.DefectCount, 0, kErrorLogMaxCount);
  c.errorLog = {};
  for (int i = 0; i < c.errorCount; ++i) {
    const EiiDefectEntry& d = m.Defects[static_cast<std::size_t>(i)];
    c.errorLog[static_cast<std::size_t>(i)] = {d.inUse, d.cylinder, d.head, d.bytesFromIndex};
  }
  c.errorSectorCount = std::clamp(m.BadSectorCount, 0, kErrorLogMaxCount);
  c.errorSectors = {};
  for (int i = 0; i < c.errorSectorCount; ++i)
    c.errorSectors[static_cast<std::size_t>(i)] = m.BadSectors[static_cast<std::size_t>(i)];
}

bool FormatUsable(const PhysicalFormat& f) {
  return f.enabled == 1 && f.cylinders != 0 && f.tracks != 0 && f.sectors != 0 && f.sectorSize != 0;
}

} // namespace

ResultRecord BuildInternalPhysicalConfig(CallContext& ctx, int useDefault, EiiFileSystemMeta m,
                                         PhysicalConfiguration* out) {
  PhysicalConfiguration c;
  InitPhysicalConfiguration(ctx, -1, &c);
  const int small = GetHardDiskPreferences(ctx).smallSlots;
  if (out == nullptr) return InitResultRecord();
  c.name = "INTERNAL CONFIG";
  c.format = m.Format;
  if (m.Format.enabled == 1) {
    c.enabled = 1;
  } else if (useDefault == 1) {
    c.enabled = 1;
    ResultRecord r = GetPhysicalFormat(ctx, m.SlotCount > small ? BuiltInFormat46Banks : BuiltInFormat23Banks, &c.format);
    if (!r.ok()) return r;
  }
  c.configTable = m.ConfigTable;
  if (c.format.identifier == -1 || c.format.type == -1) {
    c.formatSource = 1;
    c.formatNumber = 0;
  } else {
    c.formatSource = 0;
    c.formatNumber = c.format.identifier;
  }
  CopyDefectsToConfig(m, c);
  c.additionalCylinder = m.AdditionalCylinder;
  c.identifier = -1;
  c.type = -1;
  c.reserved = 0;
  *out = c;
  return InitResultRecord();
}

ResultRecord DeriveConfigFromFileSystem(CallContext&, int deriveFormat, EiiFileSystemMeta m,
                                        PhysicalConfiguration* config) {
  if (config == nullptr) return InitResultRecord();
  PhysicalConfiguration c = *config;
  c.enabled = 1;
  c.configTable = m.ConfigTable;
  CopyDefectsToConfig(m, c);
  c.additionalCylinder = m.AdditionalCylinder == 1 ? 1 : 0;
  if (deriveFormat == 1) {
    c.formatSource = 1;
    c.formatNumber = 0;
    c.format = m.Format;
    if (m.Format.enabled == 1 && m.Format.identifier != -1 && m.Format.type != -1) {
      c.formatSource = 0;
      c.formatNumber = m.Format.identifier;
    }
  }
  *config = c;
  return InitResultRecord();
}

ResultRecord ComputePhysicalDiskSize(CallContext& ctx, const PhysicalDiskSizeRequest& q, PhysicalConfiguration config,
                                     PhysicalDiskSize* out) {
  PhysicalFormat f = config.format;
  if (config.enabled != 1 || !FormatUsable(f)) {
    ResultRecord r = GetPhysicalFormat(ctx, q.bankSlots < 24 ? BuiltInFormat23Banks : BuiltInFormat46Banks, &f);
    if (!r.ok()) return r;
  }
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, q.imageType, kind);
  if (!r.ok()) kind = 0;
  const bool cylinder = kind == kKindHardDiskImage && q.additionalCylinder == 1 && Prefs().AddExtraCylinder == 1;
  const auto u = [](std::int32_t x) { return static_cast<std::uint64_t>(std::max(x, 0)); };
  const std::uint64_t perCylinder = u(f.tracks) * u(f.sectors) * u(f.sectorSize);
  PhysicalDiskSize s;
  s.sizeWithoutCylinder = u(f.cylinders) * perCylinder;
  s.size = s.sizeWithoutCylinder + (cylinder ? perCylinder : 0);
  s.tooLarge = q.capacity != nullptr && s.size > *q.capacity ? 1 : 0;
  if (out != nullptr) *out = s;
  return InitResultRecord();
}

ResultRecord DeterminePhysicalConfigIndex(CallContext& ctx, const PhysicalConfigChoice& q, OsInfo os,
                                          std::int32_t* indexOut, std::int32_t* askOut) {
  std::int32_t index = -1, ask = 0;
  const auto belongs = [&ctx](ImageType t, bool* yes) {
    SamplerType sampler = kSamplerNone;
    int present = 0;
    ResultRecord r = GetImageTypeSamplerType(ctx, t, sampler);
    if (!r.ok()) return r;
    ImageTypeInfo info;
    r = GetImageTypeOsInfo(ctx, t, info, present);
    if (!r.ok()) return r;
    *yes = sampler == kSamplerEmulatorII && present == 1;
    return r;
  };
  bool sourceOk = false, targetOk = false;
  ResultRecord r = belongs(q.sourceType, &sourceOk);
  if (r.ok()) r = belongs(q.targetType, &targetOk);
  if (!r.ok()) return r;
  if (sourceOk && targetOk && (q.callerIndex != 1 || indexOut != nullptr)) {
    int sourceKind = 0, targetKind = 0;
    r = GetImageTypeObjectKind(ctx, q.sourceType, sourceKind);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, q.targetType, targetKind);
    if (!r.ok()) return r;
    if (q.targetType == kImageTypeEmuIIHardDisk || q.targetType == kImageTypeEmuIIHardDiskImage) {
      index = -2;
    } else if (IsEiiHardDiskOsRecord(ctx, os) == 1 && (targetKind == kKindFloppyImage || targetKind == kKindHxcImage) &&
               sourceKind != kKindHardDiskImage && sourceKind != kKindHardDisk && Prefs().UseSourceOsConfig == 1) {
      index = DefaultHdosCopyConfig();
      if (index < 0 || index > 5) {
        std::string name;
        SamplerType sampler = kSamplerNone;
        (void)GetImageTypeSamplerType(ctx, q.sourceType, 0, 0, 1, 0, sampler, &name); // known to succeed above
        return MakeResult(kPhysicalConfigInvalid,
                          Format(kPhysicalConfigInvalidText,
                                 name.c_str(), index));
      }
    }
    if (q.callerIndex == 1 && indexOut != nullptr && (*indexOut == -1 || *indexOut == -2 || (*indexOut >= 0 && *indexOut <= 5)))
      index = *indexOut;
    ask = Prefs().AskPhysicalConfig == 1 && q.askAllowed == 1 ? 1 : 0;
  }
  if (indexOut != nullptr) *indexOut = index;
  if (askOut != nullptr) *askOut = ask;
  return InitResultRecord();
}

} // namespace qorv
