/*
 * Turns the findings about the drive map into text, either as wrapped lines for a warning page or
 * as single lines in the log. Both paths read the same two sources, the problems kept in the
 * configuration and the drives whose host path is missing, and share MissingText for the wording.
 */
#include "app/drive_map_warnings.h"

#include "base/format.h"
#include "catalogue/text_utils.h"
#include "platform/config.h"
#include "platform/text_file.h"

namespace qorv {
namespace {

constexpr int kWarningWidth = 79;

// A text on the page: two blanks before its first line, four before the
// lines it is wrapped into.
void AddWrapped(std::vector<std::string>& lines, const std::string& text) {
  CallContext ctx;
  int count = 1;
  std::string piece = text;
  GetWordWrappedLine(ctx, 1, kWarningWidth - 4, text, piece, &count);
  for (int n = 1; n <= count; ++n) {
    if (n > 1) GetWordWrappedLine(ctx, n, kWarningWidth - 4, text, piece);
    lines.push_back((n == 1 ? "  " : "   ") + piece);
  }
}

const char* HostPathWord(const plat::DriveMapping& d) {
  switch (d.kind) {
  case plat::DriveKind::Folder:
  case plat::DriveKind::Remote: return "folder";
  default: return "image file or device";
  }
}

std::string MissingText(const plat::DriveMapping& d) {
  return Format("Drive %c: is mapped to the %s %s, which does not exist.", d.letter, HostPathWord(d),
                d.hostPath.c_str());
}

} // namespace

std::vector<std::string> DriveMapWarningLines() {
  std::vector<std::string> lines;
  const std::vector<std::string>& problems = plat::GetConfiguration().problems;
  // A heading is added only with entries to follow, so an empty result means there is nothing to
  // warn about.
  if (!problems.empty()) {
    lines.push_back("* QORV did not take these lines of the drive map, or not all of them:");
    for (const std::string& p : problems) AddWrapped(lines, p);
  }
  const std::vector<plat::DriveMapping> missing = plat::DrivesWithoutHostPath();
  if (!missing.empty()) {
    lines.push_back("* The drive map names folders, image files or devices that are missing:");
    for (const plat::DriveMapping& d : missing) AddWrapped(lines, MissingText(d));
  }
  return lines;
}

void LogDriveMapFindings(CallContext& ctx) {
  if (ctx.logFile == nullptr) return;
  for (const std::string& p : plat::GetConfiguration().problems) ctx.logFile->WriteLine("DRIVE MAP: " + p);
  for (const plat::DriveMapping& d : plat::DrivesWithoutHostPath()) ctx.logFile->WriteLine("DRIVE MAP: " + MissingText(d));
}

} // namespace qorv
