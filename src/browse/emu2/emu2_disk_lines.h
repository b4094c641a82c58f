// The rows that describe an Emulator II hard disk on the details pages: its
// geometry, the number of errors it recorded, its Error Log and the list of
// its additional cylinder.
#pragma once

#include <string>
#include <vector>

#include "filesys/emu2/emu2_meta.h"
#include "prefs/pref_records.h"
#include "screen/screen_lines.h"

namespace qorv {

using EiiDiskRows = std::vector<std::vector<ColumnField>>;

// The four rows of cylinders, heads, sectors and bytes beside the raw sizes.
EiiDiskRows EiiGeometryRows(const PhysicalFormat& format, int labelWidth);
// "%d (error log)," and the additional cylinder's count or its absence.
std::vector<ColumnField> EiiErrorCountRow(const EiiFileSystemMeta& meta, const std::string& label, int labelWidth);
// One row per Error Log entry, numbered from 1 behind the indent.
EiiDiskRows EiiErrorLogRows(const EiiFileSystemMeta& meta, const std::string& indent, int labelWidth,
                            const std::string& note);
// One row per entry of the additional cylinder's list (none without it).
EiiDiskRows EiiCylinderRows(const EiiFileSystemMeta& meta, int labelWidth);

} // namespace qorv
