// The two line lists of a medium copy report: one for the screen (77 text
// columns, long names shortened in the middle) and one for the report file
// (391 columns, names in full), kept line for line in step, with two
// summary placeholders filled in at the end, the report file in the Logs
// folder and the lines that name it.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

inline constexpr int kCopyReportScreenWidth = 77;
inline constexpr int kCopyReportFileWidth = 391;

struct CopyReportLists {
  EventObject* screen = nullptr;
  EventObject* file = nullptr;
  int screenDepth = 0;
  int fileDepth = 0;
  int padLines = 0; // 1: every line is filled with blanks to its width
  int firstPlaceholder = 0;
  int secondPlaceholder = 0;
};

// Pushes both lists as detached prompt screens; CloseCopyReportLists pops them.
void OpenCopyReportLists(CallContext& ctx, CopyReportLists& lists, int padLines);
void CloseCopyReportLists(CallContext& ctx, CopyReportLists& lists);

// Appends a line ("  " and the text) to both lists; the returned number is
// the line's in both. The one-text form puts the same text in both.
int AddCopyReportLine(CopyReportLists& lists, const std::string& screenText, const std::string& fileText);
int AddCopyReportLine(CopyReportLists& lists, const std::string& text);
// A line of the screen list only.
void AddScreenOnlyLine(CopyReportLists& lists, const std::string& text);
// Line n of both lists becomes "  " and the text, neither cut nor filled.
void ReplaceCopyReportLine(CallContext& ctx, CopyReportLists& lists, int n, const std::string& text);

// "Error %d: %s" of a failure with a code and a text, in pieces of 70
// (screen) and 384 (file) characters, "[" before the first and "]" after
// the last, each a line "    %s". Nothing for a result without both.
void AddReportErrorLines(CallContext& ctx, CopyReportLists& lists, const ResultRecord& failure);

// The folder part of a path, completed with the program folder when relative.
std::string ReportFolderOfPath(CallContext& ctx, const std::string& path);
// Text shortened in the middle by the file-name (folder 0) or folder-name
// (folder 1) display preferences.
std::string ShortenReportName(CallContext& ctx, const std::string& text, int width, int folder);

// Writes the file list to "<Logs><baseName>.TXT", one line per text line
// ending in CR LF, as a whole: a failure at any step leaves no file. 1 when
// written, with its record in *written.
int WriteReportLinesToFile(CallContext& ctx, const CopyReportLists& lists, const std::string& baseName,
                           FileNameRecord* written);
// The four screen lines that name a written report file.
void AddReportFileNote(CallContext& ctx, CopyReportLists& lists, const FileNameRecord& written);

// The local time as YYYYMMDDHHMMSSmmm.
std::string ReportTimeStamp(CallContext& ctx);

} // namespace qorv
