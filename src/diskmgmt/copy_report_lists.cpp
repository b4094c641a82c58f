#include "diskmgmt/copy_report_lists.h"

#include <cstdint>
#include <span>
#include <string>

#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/unique_names.h"
#include "platform/safe_replace.h"
#include "platform/time.h"
#include "prefs/date_format.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

std::string ComposeReportText(const std::string& text, int width, int pad) {
  std::string line = text.substr(0, static_cast<std::size_t>(width));
  if (pad == 1) line.resize(static_cast<std::size_t>(width), ' ');
  return "  " + line;
}

void AppendToList(EventObject* list, const std::string& text) {
  if (list == nullptr) return;
  SetScreenLine(*list, static_cast<int>(list->lines.size()) + 1, text);
}

} // namespace

void OpenCopyReportLists(CallContext& ctx, CopyReportLists& lists, int padLines) {
  lists = CopyReportLists{};
  lists.padLines = padLines;
  lists.screen = PushEventObject(ctx, nullptr, &lists.screenDepth, kPromptScreenType);
  lists.file = PushEventObject(ctx, nullptr, &lists.fileDepth, kPromptScreenType);
  // A pushed screen starts with one empty line; the report fills from line 1.
  lists.screen->lines.clear();
  lists.screen->lineCount = 0;
  lists.file->lines.clear();
  lists.file->lineCount = 0;
}

void CloseCopyReportLists(CallContext& ctx, CopyReportLists& lists) {
  if (lists.screen != nullptr) (void)PopEventObject(ctx, lists.screen, &lists.screenDepth);
  if (lists.file != nullptr) (void)PopEventObject(ctx, lists.file, &lists.fileDepth);
  lists.screen = lists.file = nullptr;
}

int AddCopyReportLine(CopyReportLists& lists, const std::string& screenText, const std::string& fileText) {
  AppendToList(lists.screen, ComposeReportText(screenText, kCopyReportScreenWidth, lists.padLines));
  AppendToList(lists.file, ComposeReportText(fileText, kCopyReportFileWidth, lists.padLines));
  return lists.file != nullptr ? static_cast<int>(lists.file->lines.size()) : 0;
}

int AddCopyReportLine(CopyReportLists& lists, const std::string& text) { return AddCopyReportLine(lists, text, text); }

void AddScreenOnlyLine(CopyReportLists& lists, const std::string& text) {
  AppendToList(lists.screen, ComposeReportText(text, kCopyReportScreenWidth, lists.padLines));
}

void ReplaceCopyReportLine(CallContext& /*ctx*/, CopyReportLists& lists, int n, const std::string& text) {
  for (EventObject* list : {lists.screen, lists.file}) {
    if (list == nullptr) continue;
    ScreenLine* old = GetScreenLine(*list, n);
    if (old == nullptr) continue;
    ScreenLine fresh = NewScreenLine();
    fresh.number = old->number;
    fresh.lineNumber = old->lineNumber;
    fresh.ownerType = list->type;
    fresh.text = Format("  %s", text.c_str());
    CopyScreenLine(fresh, *old);
  }
}

void AddReportErrorLines(CallContext& ctx, CopyReportLists& lists, const ResultRecord& failure) {
  if (failure.code == 0 || failure.text.empty()) return;
  const std::string text = Format("Error %d: %s", failure.code, failure.text.c_str());
  struct Side {
    EventObject* list;
    int width;
    int columns;
  };
  for (const Side side : {Side{lists.screen, 70, kCopyReportScreenWidth},
                          Side{lists.file, kCopyReportFileWidth - 7, kCopyReportFileWidth}}) {
    if (side.list == nullptr) continue;
    std::string piece;
    int pieces = 0;
    constexpr int kMostPieces = 64;
    GetWrappedTextLine(ctx, 0, kMostPieces, side.width, 1, 0, text, piece, &pieces);
    for (int k = 1; k <= pieces; ++k) {
      GetWrappedTextLine(ctx, k, kMostPieces, side.width, 1, 0, text, piece, nullptr);
      AppendToList(side.list, ComposeReportText(Format("    %s", piece.c_str()), side.columns, lists.padLines));
    }
  }
}

std::string ReportFolderOfPath(CallContext& ctx, const std::string& path) {
  LocationRecord where = NewLocation(ctx);
  where.fullPath = path;
  FileNameRecord parts;
  BuildFileNameRecord(ctx, where, &parts);
  return parts.relativeFolder == 1 ? MakeProgramFolderPath(ctx, parts.folder) : parts.folder;
}

std::string ShortenReportName(CallContext& ctx, const std::string& text, int width, int folder) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = folder == 1 ? PrefTables().FolderNameDisplay : PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

int WriteReportLinesToFile(CallContext& ctx, const CopyReportLists& lists, const std::string& baseName,
                           FileNameRecord* written) {
  if (lists.file == nullptr) return 0;
  FileNameRecord name;
  InitFileNameRecord(ctx, &name);
  name.folder = GetTypeFolder(ctx, kImageTypeLog);
  if (name.folder.empty()) return 0;
  name.relativeFolder = IsRelativePath(name.folder);
  std::string extension;
  if (!GetFileExtensions(ctx, kImageTypeNone, 0, 0, extension).ok()) return 0;
  name.extension = extension;
  name.baseName = "X";
  name.location.imageType = kImageTypeNone;
  ComposeFileRecordNames(ctx, &name);
  int fits = 0;
  if (!SetFileNamePart(ctx, baseName, kNamePartBase, &name, &fits).ok()) return 0;

  std::string contents;
  // Each line as the report holds it, with the blanks of its columns.
  for (const ScreenLine& line : lists.file->lines) contents += PrintableInFile(line.text) + "\r\n";
  const std::string target =
      name.relativeFolder == 1 ? MakeProgramFolderPath(ctx, name.location.fullPath) : name.location.fullPath;
  // The whole report goes in at once: a failed write or close leaves no
  // partial file behind for the screen to name.
  const ResultRecord r = plat::SafeReplaceFile(
      ctx, target, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
  if (!r.ok()) return 0;
  if (written != nullptr) *written = name;
  return 1;
}

void AddReportFileNote(CallContext& ctx, CopyReportLists& lists, const FileNameRecord& written) {
  const std::string folder = written.relativeFolder == 1 ? MakeProgramFolderPath(ctx, written.folder) : written.folder;
  AddScreenOnlyLine(lists, "This report has been written to file:");
  AddScreenOnlyLine(lists, Format(" %s", ShortenReportName(ctx, written.location.name, 74, 0).c_str()));
  AddScreenOnlyLine(lists, "which can be found in:");
  AddScreenOnlyLine(lists, Format(" %s", ShortenReportName(ctx, folder, 74, 1).c_str()));
}

std::string ReportTimeStamp(CallContext& ctx) {
  plat::SystemTime now{};
  plat::GetLocalTime(&now);
  return FormatSystemTime(ctx, 0, now);
}

} // namespace qorv
