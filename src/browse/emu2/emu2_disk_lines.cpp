#include "browse/emu2/emu2_disk_lines.h"

#include <algorithm>

#include "base/format.h"

namespace qorv {

EiiDiskRows EiiGeometryRows(const PhysicalFormat& f, int labelWidth) {
  const std::string interleave = f.interleave > 0 ? Format("%d:1", f.interleave) : Format("1:%d", f.interleave);
  return {
      {{labelWidth, " - No of Cylinders:"}, {19, Format("%d", f.cylinders)}, {25, "- Raw Track Size:"},
       {6, Format("%d", f.rawTrackSize)}},
      {{labelWidth, " - No of Tracks/Cylinder:"}, {19, Format("%d", f.tracks)}, {25, "- Raw Sector Size:"},
       {6, Format("%d", f.rawSectorSize)}},
      {{labelWidth, " - No of Sectors/Track:"}, {19, Format("%d", f.sectors)}, {25, "- Raw Track Header Size:"},
       {6, Format("%d", f.rawTrackHeaderSize)}},
      {{labelWidth, " - No of Bytes/Sector:"}, {19, Format("%d", f.sectorSize)}, {25, "- Sector Interleave:"},
       {6, interleave}},
  };
}

std::vector<ColumnField> EiiErrorCountRow(const EiiFileSystemMeta& meta, const std::string& label, int labelWidth) {
  const int logged = std::clamp(meta.DefectCount, 0, kEiiDefectSlots);
  const std::string cylinder = meta.AdditionalCylinder == 1
                                   ? Format("%d (additional cylinder list)", std::clamp(meta.BadSectorCount, 0, kEiiDefectSlots))
                                   : std::string("no additional cylinder");
  return {{labelWidth, label}, {19, Format("%d (error log),", logged)}, {31, cylinder}};
}

EiiDiskRows EiiErrorLogRows(const EiiFileSystemMeta& meta, const std::string& indent, int labelWidth,
                            const std::string& note) {
  EiiDiskRows rows;
  const int logged = std::clamp(meta.DefectCount, 0, kEiiDefectSlots);
  for (int i = 0; i < logged; ++i) {
    const EiiDefectEntry& d = meta.Defects[static_cast<std::size_t>(i)];
    rows.push_back({{labelWidth, Format("%sError #%d:", indent.c_str(), i + 1)},
                    {28, Format("CYL:%s HEAD:%d BYTE:%s", Format("%03d", d.cylinder).c_str(), d.head,
                                Format("%05d", d.bytesFromIndex).c_str())},
                    {22, note}});
  }
  return rows;
}

EiiDiskRows EiiCylinderRows(const EiiFileSystemMeta& meta, int labelWidth) {
  EiiDiskRows rows;
  if (meta.AdditionalCylinder != 1) return rows;
  const int listed = std::clamp(meta.BadSectorCount, 0, kEiiDefectSlots);
  for (int i = 0; i < listed; ++i)
    rows.push_back({{labelWidth, Format(" Error #%d:", i + 1)},
                    {28, Format("BYTE:%u", meta.BadSectors[static_cast<std::size_t>(i)])},
                    {22, "(additional cylinder)"}});
  return rows;
}

} // namespace qorv
