// Names between the host and the system: host names as a folder listing shows
// them and opens them again, Windows path texts, wildcard patterns.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/text_cells.h"
#include "fuzz/fuzz_target.h"
#include "platform/config.h"
#include "platform/paths.h"
#include "platform/testing/temp_drive.h"

namespace {

namespace plat = qorv::plat;
using namespace qorv::plat;

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Drive T: alone, over a folder that lives as long as the process; set again
// for every input, as other targets of the test program reset the platform.
const plat::testing::TempDrive& Drive() {
  static std::unique_ptr<plat::testing::TempDrive> drive;
  if (!drive) {
    plat::testing::SetConfiguration(Configuration{});
    drive = std::make_unique<plat::testing::TempDrive>('T');
    drive->WriteHostFile("sub/Inner.txt", "x");
    drive->WriteHostFile("Bank", "x");
    drive->MakeHostFolder("fresh");
  }
  Configuration cfg;
  cfg.drives.clear();
  plat::testing::SetConfiguration(cfg);
  plat::testing::MapFolderDrive('T', drive->hostRoot());
  return *drive;
}

bool UsableHostName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// A listed name that holds no '?' opens the host entry it was listed for,
// written as listed or with its ASCII letters in upper case.
void CheckListedNameOpens(const plat::testing::TempDrive& drive, const std::string& host) {
  if (!UsableHostName(host) || !drive.WriteHostFile("fresh/" + host, "")) return;
  const std::string listed = HostNameToWindowsName(host);
  std::string upper = listed;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  const std::string folder = drive.Win("fresh") + "\\";
  if (listed.find('?') == std::string::npos && folder.size() + listed.size() <= kMaxPathChars) {
    for (const std::string& name : {listed, upper}) {
      ResolvedPath rp;
      QORV_FUZZ_CHECK(ResolveWindowsPath(folder + name, rp) == TRUE);
      QORV_FUZZ_CHECK(rp.exists);
      QORV_FUZZ_CHECK(rp.hostPath == drive.Host("fresh/" + host));
    }
  }
  std::remove(drive.Host("fresh/" + host).c_str());
}

} // namespace

QORV_FUZZ_TARGET(folder_names) {
  if (size < 2) return;
  const plat::testing::TempDrive& drive = Drive();
  const std::uint8_t mode = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t cut = data[1] % (text.size() + 1);

  // Every Windows-1252 text survives the trip to UTF-8 and back.
  std::string back;
  QORV_FUZZ_CHECK(Utf8ToWindows1252(Windows1252ToUtf8(text), back));
  QORV_FUZZ_CHECK(back == text);

  // A host name listed without '?' is the host name itself; shown, it takes
  // one cell per character.
  const std::string listed = HostNameToWindowsName(text);
  if (listed.find('?') == std::string::npos) QORV_FUZZ_CHECK(listed == text);
  QORV_FUZZ_CHECK(static_cast<std::size_t>(qorv::CountCells(NameToConsoleText(text))) <= text.size());
  if ((mode & 1) != 0) CheckListedNameOpens(drive, text);

  // The text as a path, from the drive's root as the current folder.
  SetCurrentDirectoryA("T:\\");
  ResolvedPath rp;
  if (ResolveWindowsPath(text, rp, (mode & 2) != 0) == TRUE && rp.form == PathForm::DrivePath) {
    QORV_FUZZ_CHECK(rp.fullPath.size() <= kMaxPathChars);
    std::string windows;
    if (!rp.hostPath.empty()) HostPathToWindowsPath(rp.hostPath, windows);
  }
  std::string full;
  GetFullPathNameA(text, full);
  std::string host;
  WindowsPathToHostPath(text, host);
  const char letter = RawDriveLetter(text);
  QORV_FUZZ_CHECK(letter == 0 || (letter >= 'A' && letter <= 'Z'));
  plat::testing::RestoreStartFolder();

  // Patterns, and names compared without regard to case.
  const std::string pattern = text.substr(0, cut);
  const std::string name = text.substr(cut);
  MatchesWildcards(pattern, name);
  QORV_FUZZ_CHECK(MatchesWildcards("*", name));
  if (name.find_first_of("*?") == std::string::npos) QORV_FUZZ_CHECK(MatchesWildcards(name, name));
  QORV_FUZZ_CHECK(Sign(CompareNamesIgnoringCase(pattern, name)) ==
                  -Sign(CompareNamesIgnoringCase(name, pattern)));
  QORV_FUZZ_CHECK(Sign(CompareHostNamesIgnoringCase(pattern, name)) ==
                  -Sign(CompareHostNamesIgnoringCase(name, pattern)));
  QORV_FUZZ_CHECK(CompareHostNamesIgnoringCase(name, name) == 0);
}
