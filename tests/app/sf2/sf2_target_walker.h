// A conversion of the SoundFont SOURCE.SF2 in the SoundFont folder through
// the screens, as a user makes it: the file, its conversion menu, the target
// format and type, BATCH, then every question answered, floppies put in
// blank, to the report; the disks written are kept.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/screen_walker.h"
#include "base/format.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"

namespace qorv::apptest {

inline std::string ShowRows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

inline bool RowsShow(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// The text of the run's report file in Logs (QORVCOPY2...), or empty.
inline std::string ReportFileText(const plat::testing::TempDrive& drive) {
  std::string text;
  for (const std::string& f : FilesUnder(drive.hostRoot()))
    if (f.rfind("Logs/QORVCOPY2", 0) == 0) text = drive.ReadHostFile(f);
  return text;
}

// The conversion through the screens to its report: the steps to the
// automation level, then every question answered as a user who puts in a
// blank disk whenever one is asked for and keeps every bank written. The
// disks written are kept in the order they were taken out of the drive.
class Sf2TargetWalker : public apptest::ScreenChecks {
public:
  // The lines of the target sampler format and of the file or disk type.
  Sf2TargetWalker(plat::testing::VirtualConsole& console, std::string target, std::string type,
                  const plat::testing::TempDrive& drive)
      : ScreenChecks(console), target_(std::move(target)), type_(std::move(type)), drive_(drive) {}

  std::vector<std::vector<std::uint8_t>> disks;
  std::vector<std::string> report;
  std::vector<std::string> screensSeen;
  bool done = false;
  // ESC typed at the n-th look for a key once the run is under way (0:
  // never), and the looks the run made; a question whether to cancel is
  // answered yes.
  int escAt = 0;
  int looks = 0;
  // Every file of the folder marked (A) and converted, not SOURCE alone.
  bool markAll = false;
  // The hard disk image file chosen for a target on one, by its name.
  std::string hardDiskImage;
  // The answer to a question whether a disk's bank goes (no by default),
  // the questions asked, and the disks put in again at a request for the
  // next one: the n-th request (from 1) gets the disk just taken out back.
  char replaceAnswer = 'n';
  int replaceQuestions = 0;
  int putBackAt = 0;
  int nextDiskRequests = 0;

  int ReadKeyByte() override {
    polls_ = 0;
    if (++reads_ > 2000) Stop("the walk does not end");
    if (!pending_.empty()) return Next();
    Check(Format("step %d", step_));
    const std::vector<std::string> rows = console_.Lines();
    screensSeen.push_back(ShowRows(rows));
    Paint();
    switch (step_) {
    case 0: return Choose(rows, "Manage SOUNDFONT2 Files", "");
    case 1:
      if (!markAll) return Choose(rows, "SOURCE", "\r");
      return Type(rows, "SOURCE", "A\r");
    case 2: return Choose(rows, "Convert to Other Sampler Format", "");
    case 3: return Choose(rows, target_, "");
    case 4: return Choose(rows, type_, "");
    case 5: return Type(rows, "(BATCH)", "01\r");
    default: break;
    }
    if (!done) {
      if (RowsShow(rows, "REPORT: ")) {
        report = rows;
        done = true;
        return Key("\x1b");
      }
      if (RowsShow(rows, "PLEASE INSERT")) {
        // The disk written goes out, a blank one comes in; or it goes in
        // again, as a user who took the wrong one.
        const std::string bytes = drive_.ReadHostFile("b.img");
        if (++nextDiskRequests == putBackAt) return Key("\r");
        if (bytes.find_first_not_of('\0') != std::string::npos) disks.emplace_back(bytes.begin(), bytes.end());
        PutBlankDisk();
        return Key("\r");
      }
      if (RowsShow(rows, "FLOPPY DISK DRIVE")) return Key("1\r");
      if (!hardDiskImage.empty() && RowsShow(rows, "HARD DISK IMAGE FILE"))
        return RowsShow(rows, "]X[") ? Key("\r") : Choose(rows, hardDiskImage, "");
      if (RowsShow(rows, "may be an important backup")) return Key("y");
      if (RowsShow(rows, "Replace it?")) {
        ++replaceQuestions;
        return Key(std::string(1, replaceAnswer));
      }
      if (RowsShow(rows, "Are you sure you want to continue")) return Key("y");
      if (RowsShow(rows, "Do you want to cancel")) return Key("y");
      return Key("\r");
    }
    if (RowsShow(rows, "Thank you for using")) return Key("x");
    if (RowsShow(rows, "Are you sure you want to leave")) return Key("y");
    return Key("\x1b");
  }
  bool IsKeyWaiting() override {
    if (!pending_.empty()) return true;
    if (step_ > 5 && !done && ++looks == escAt) {
      pending_ = "\x1b";
      return true;
    }
    return ++polls_ > 200;
  }
  // A blank floppy in drive B, the host file b.img.
  void PutBlankDisk() const { (void)drive_.WriteHostFile("b.img", std::string(kEmaxFloppyLayout.totalSize(), '\0')); }

private:
  int Next() {
    const int key = static_cast<unsigned char>(pending_.front());
    pending_.erase(pending_.begin());
    return key;
  }
  int Key(const std::string& keys) {
    pending_ = keys;
    return Next();
  }
  int Type(const std::vector<std::string>& rows, const std::string& awaited, const std::string& keys) {
    if (!RowsShow(rows, awaited)) Stop("\"" + awaited + "\" does not show");
    ++step_;
    return Key(keys);
  }
  // The number of the row that shows the text, then the keys.
  int Choose(const std::vector<std::string>& rows, const std::string& text, const std::string& keys) {
    for (const std::string& row : rows) {
      const std::size_t at = row.find(text);
      if (at == std::string::npos) continue;
      const std::size_t dot = row.find(". ");
      if (dot == std::string::npos || dot > at) continue;
      std::size_t from = dot;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
      if (from == dot) continue;
      ++step_;
      return Key(row.substr(from, dot - from) + keys);
    }
    Stop("no line shows \"" + text + "\"");
  }
  [[noreturn]] void Stop(const std::string& why) {
    throw std::runtime_error(target_ + type_ + ": " + why + ":\n" +
                             (screensSeen.empty() ? console_.Dump() : screensSeen.back()));
  }

  std::string target_, type_;
  const plat::testing::TempDrive& drive_;
  int step_ = 0, reads_ = 0, polls_ = 0;
  std::string pending_;
};

} // namespace qorv::apptest
