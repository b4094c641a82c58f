#include "browse/emu2/emu2_os_details_page.h"

#include <array>
#include <string>

#include "base/format.h"
#include "browse/detail_frame.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "filesys/emu2/emu2_os_area.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "samplers/emu2/emu2_os.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 2> kEiiOsOverviews{190, 192};
constexpr int kOsPageLabelWidth = 27;

// The file-system state when no hard-disk system was read.
constexpr int kNoFileSystemRead = 2;

struct EiiOsPageTexts {
  std::string label;
  std::string samplerName;
  std::string shortName;
  std::string shownName;
  char driveLetter = 0;
  int objectKind = 0;
};

ResultRecord PrepareEiiOsPageTexts(CallContext& ctx, const LocationRecord& location, EiiOsPageTexts* t) {
  DetailTextRecord where;
  DescribeLocationWithArticle(ctx, 0, 0, location, &where);
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  t->shownName = ShortenWithDisplayMode(ctx, shown, where.name, 50);
  t->driveLetter = UpperCaseChar(where.driveLetter);
  ResultRecord r = GetImageTypeLabel(ctx, location.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                     1, 0, t->label);
  if (!r.ok()) return r;
  SamplerType samplerType = kSamplerNone;
  r = GetImageTypeSamplerType(ctx, location.imageType, kLongName, kAsWritten, kKeepPunctuation, 0, samplerType,
                              &t->samplerName);
  if (!r.ok()) return r;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, samplerType, 0, &t->shortName, &ok);
  if (ok != 1) t->shortName = UpperCaseCopy(t->samplerName);
  return GetImageTypeObjectKind(ctx, location.imageType, t->objectKind);
}

void AddHardDiskLines(DetailLines& l, const EiiFileSystemMeta& meta, int fsState, int errorLogState) {
  l.Blank();
  l.Text("Characteristics of Hard Disks formatted with this OS:");
  l.Blank();
  constexpr const char* kUnknown = "Unknown - no valid HD filesystem found";
  if (fsState == 0) {
    l.Add(kOsPageLabelWidth, " Hard Disk Geometry:", 50, kUnknown);
    l.Add(kOsPageLabelWidth, " No of Hard Disk Errors:", 50, kUnknown);
    return;
  }
  const bool logRead = errorLogState == 0 || errorLogState == 2;
  const bool geometryFound = errorLogState == 0 || errorLogState == 3;
  const PhysicalFormat& f = meta.Format;
  if (f.cylinders > 0) {
    l.Add(kOsPageLabelWidth, " Hard Disk Geometry:", 50,
          Format("%s%s", f.name.c_str(), geometryFound ? "" : " (assumed/no filesystem found)"));
    const std::string interleave = f.interleave >= 1 ? Format("%d:1", f.interleave) : Format("1:%d", f.interleave);
    l.Add(kOsPageLabelWidth, " - No of Cylinders:", 19, Format("%d", f.cylinders), 25, "- Raw Track Size:", 6,
          Format("%d", f.rawTrackSize));
    l.Add(kOsPageLabelWidth, " - No of Tracks/Cylinder:", 19, Format("%d", f.tracks), 25, "- Raw Sector Size:", 6,
          Format("%d", f.rawSectorSize));
    l.Add(kOsPageLabelWidth, " - No of Sectors/Track:", 19, Format("%d", f.sectors), 25, "- Raw Track Header Size:", 6,
          Format("%d", f.rawTrackHeaderSize));
    l.Add(kOsPageLabelWidth, " - No of Bytes/Sector:", 19, Format("%d", f.sectorSize), 25, "- Sector Interleave:", 6,
          interleave);
  }
  const bool additional = meta.AdditionalCylinder != 0;
  const int defects = std::clamp(meta.DefectCount, 0, kEiiDefectSlots);
  const int extra = std::clamp(meta.BadSectorCount, 0, kEiiDefectSlots);
  l.Blank();
  l.Add(kOsPageLabelWidth, logRead ? " No of Hard Disk Errors:" : " Assumed No of HD Errors:", 19,
        Format("%d (error log),", defects), 31,
        additional ? Format("%d (additional cylinder list)", extra) : std::string("no additional cylinder"));
  l.Blank();
  for (int i = 0; i < defects; ++i) {
    const EiiDefectEntry& d = meta.Defects[static_cast<std::size_t>(i)];
    l.Add(kOsPageLabelWidth, Format("  Error #%d:", i + 1), 28,
          Format("CYL:%03d HEAD:%d BYTE:%05d", d.cylinder, d.head, d.bytesFromIndex), 22,
          logRead ? "          (error log)" : "  (assumed error log)");
  }
  l.Blank();
  if (additional) {
    for (int i = 0; i < extra; ++i)
      l.Add(kOsPageLabelWidth, Format(" Error #%d:", i + 1), 28,
            Format("BYTE:%d", static_cast<int>(meta.BadSectors[static_cast<std::size_t>(i)])), 22,
            "(additional cylinder)");
    l.Blank();
  }
}

} // namespace

EiiOsDetailsReaders RealEiiOsDetailsReaders() {
  EiiOsDetailsReaders readers;
  readers.readOs = [](CallContext& ctx, OsInfo* os) { return ReadEiiOperatingSystem(ctx, os, 0, {}); };
  readers.isHardDiskOs = [](CallContext& ctx, const OsInfo& os) { return IsEiiHardDiskOsRecord(ctx, os); };
  readers.readFileSystem = [](CallContext& ctx, const OsInfo& os, EiiFileSystemMeta* meta, int* fsState,
                              int* errorLogState) {
    InitFileSystemInfo(ctx, meta);
    std::int32_t status = 0, generated = 0;
    SamplerFileSystemRead read;
    read.openMode = 0;
    read.sizeSource = 1;
    read.osMode = 1;
    read.os = &os;
    const ResultRecord r =
        ReadSamplerFileSystem(ctx, os.location, read, {.meta = meta, .status = &status, .generationKind = &generated});
    *fsState = status == 1 ? 1 : 0;
    // Where geometry and error log came from: 0 both from the disk, 1 both
    // assumed, 2 the geometry assumed, 3 the error log assumed.
    *errorLogState = generated;
    return r;
  };
  return readers;
}

EventObject* ShowOsDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  return ShowOsDetails(ctx, current, depth, status, RealEiiOsDetailsReaders());
}

EventObject* ShowOsDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status,
                           const EiiOsDetailsReaders& readers) {
  int count = 0, checked = 0;
  EventObject* overview = CheckItemSelection(ctx, current,
                                             {.subcode = 1338,
                                              .wantedTypes = kEiiOsOverviews,
                                              .noListMode = kReportFatal,
                                              .noneSelectedMode = kReportFatal,
                                              .tooManyMode = kReportError,
                                              .maxSelected = 1,
                                              .showFlag = 1},
                                             &count, &checked, nullptr);
  if (checked != 1 || overview == nullptr) {
    if (status != nullptr) *status = FlowOutcome::Failed;
    if (current != nullptr) current->key = 0;
    return current;
  }
  ResultRecord r = InitResultRecord();
  const int index = FindSelectedLineIndex(*overview);
  const OsInfo* source = index >= 0 && overview->source.osList &&
                                 static_cast<std::size_t>(index) < overview->source.osList->size()
                             ? &(*overview->source.osList)[static_cast<std::size_t>(index)]
                             : nullptr;
  if (source == nullptr)
    r = MakeResult(kOsNotFound);
  OsInfo os;
  if (r.ok()) {
    InitOsInfo(ctx, &os);
    os.location = source->location;
    r = readers.readOs(ctx, &os);
    if (r.ok() && os.status == 0)
      r = MakeResult(1340, 'E', "It's not possible to show details of an invalid operating system");
  }
  EiiFileSystemMeta meta;
  int fsState = kNoFileSystemRead, errorLogState = 0;
  if (r.ok() && readers.isHardDiskOs(ctx, os) == 1) r = readers.readFileSystem(ctx, os, &meta, &fsState, &errorLogState);
  EiiOsPageTexts t;
  if (r.ok()) r = PrepareEiiOsPageTexts(ctx, os.location, &t);
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);

  const std::string title = Format("%s OS DETAILS: %s", t.shortName.c_str(), t.shownName.c_str());
  const bool inDrive = t.objectKind == kKindFloppyDisk || t.objectKind == kKindHardDisk;
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(kOsPageLabelWidth, "Type of image:", 40, t.label);
    if (inDrive)
      l.Add(kOsPageLabelWidth, Format("%s in drive:", t.label.c_str()), 19, Format("%c", t.driveLetter));
    else
      l.Add(kOsPageLabelWidth, Format("%s name:", t.label.c_str()), 50, t.shownName);
    l.Blank();
    l.Add(kOsPageLabelWidth, "Name:", 20, os.name);
    l.Add(kOsPageLabelWidth, "Version:", 20, os.version);
    l.Add(kOsPageLabelWidth, "Type:", 50,
          Format(os.osType == 8 ? "%s Floppy Only Operating System" : "%s Hard Disk Operating System",
                 t.samplerName.c_str()));
    l.Add(kOsPageLabelWidth, "Validity:", 50, os.status == 2 ? "OS is possibly invalid" : "OS is assumed to be valid");
    l.Blank();
    l.Add(kOsPageLabelWidth, "Size of OS:", 15, Format("%d Bytes", os.size));
    if (fsState != kNoFileSystemRead) AddHardDiskLines(l, meta, fsState, errorLogState);
  });
  return FinishDetailScreen(ctx, current, depth, InitResultRecord(), kDetailShown, status);
}

} // namespace qorv
