// Walks through the screens as a user meets them: scripted keys that look at
// the screen the program waits on, check it for words left out of its
// texts and for characters an earlier screen left behind, and type the keys
// of the next step.
#pragma once

#include <cctype>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "platform/keyboard.h"
#include "platform/pending_files.h"
#include "platform/testing/virtual_console.h"
#include "screen/event_object.h"

namespace qorv::apptest {

// A cell no screen writes: what is left of it after a screen was drawn over
// it is a cell that screen did not draw.
constexpr char kUnwritten = '\x7f';

inline bool IsMenuScreen(const EventObject* s) { return s != nullptr && (s->type < 0 || (s->type >= 'a' && s->type <= 'z')); }

// Texts that once reached the screens with a word left out or cut short.
const char* const kWrongTexts[] = {
    "Please specify a  for",  "Suggested  is:", " in  File(s)", "(1 presets)", "(1 samples)", "(1 instruments)",
    "emax-II BANK CONSTRUCTION", "-- LEAVE OS BLANK -", "(not saved ", "Not Applic ", "Invalid disknumber",
};

// "a  for the  file": a small word of a sentence followed by two blanks and
// a word, where a placeholder came out empty.
inline bool HasEmptyPlaceholder(const std::string& row) {
  static const char* const kWords[] = {"a", "an", "the", "for", "of", "to", "in", "on"};
  for (const char* w : kWords) {
    const std::string word = w;
    for (std::size_t at = row.find(" " + word + "  "); at != std::string::npos;
         at = row.find(" " + word + "  ", at + 1)) {
      const std::size_t next = at + word.size() + 3;
      if (next < row.size() && std::isalpha(static_cast<unsigned char>(row[next]))) return true;
    }
  }
  return false;
}

// The keys of a walk: each screen the program waits on is checked for words
// left out of its texts, for texts known to have been wrong, and for cells
// it did not draw over what an earlier screen left.
class ScreenChecks : public plat::KeySource {
public:
  explicit ScreenChecks(plat::testing::VirtualConsole& console) : console_(console) {
    Paint();
    plat::SetKeySource(this);
  }
  ~ScreenChecks() override { plat::SetKeySource(nullptr); }

  std::vector<std::string> problems;
  int screens = 0;

protected:
  void Paint() {
    plat::ConsoleModel& m = console_.Model();
    for (int y = 0; y < m.Height(); ++y)
      for (int x = 0; x < m.Width(); ++x) m.SetCell(x, y, static_cast<plat::BYTE>(kUnwritten));
  }

  void Check(const std::string& where) {
    last_ = console_.Lines();
    bool stale = false;
    for (std::size_t y = 0; y < last_.size(); ++y) {
      const std::string& row = last_[y];
      const std::string at = Format("%s: row %d", where.c_str(), static_cast<int>(y));
      if (row.find(kUnwritten) != std::string::npos &&
          row.find_first_not_of(std::string(" ") + kUnwritten) != std::string::npos)
        stale = true;
      if (HasEmptyPlaceholder(row)) problems.push_back(at + " lacks a word: " + row);
      // The floppy drive list the Emax II menu opens is the family's.
      if (where == "128" && row.find("EMAX-I FLOPPY DISK DRIVE") != std::string::npos)
        problems.push_back(at + " names the Emax-I from the Emax II menu: " + row);
      for (const char* wrong : kWrongTexts)
        if (row.find(wrong) != std::string::npos) problems.push_back(at + " shows \"" + wrong + "\": " + row);
    }
    if (stale) problems.push_back(where + ": characters of an earlier screen stay:\n" + console_.Dump());
    ++screens;
  }

  bool Shows(const std::string& text) const {
    for (const std::string& row : console_.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

  plat::testing::VirtualConsole& console_;
  std::vector<std::string> last_;
};

// One conversion through the screens: at each step it waits until the
// screen shows the step's text, checks that screen, and types the step's
// keys, or the number of the line or option that shows the step's choice.
// After the last step it goes back with ESC and leaves the program.
class ConversionWalker : public ScreenChecks {
public:
  struct Step {
    std::string awaited;
    std::string choice; // typed as the number of the row that shows it
    std::string keys;   // typed after the choice
    bool back = false;  // ESC until the text shows
    bool enter = false; // Enter until the text shows
    std::function<void()> act = nullptr; // done before the keys are typed (a disk put in)
    std::function<bool()> when = nullptr; // besides the text: the moment the keys are typed
  };
  ConversionWalker(plat::testing::VirtualConsole& console, std::string name, std::vector<Step> steps)
      : ScreenChecks(console), name_(std::move(name)), steps_(std::move(steps)) {}

  int ReadKeyByte() override {
    polls_ = 0;
    if (++reads_ > 400) Stop("the walk does not end");
    const std::string where = Format("%s step %d", name_.c_str(), static_cast<int>(next_));
    // Keys typed ahead: the program may only echo them.
    if (!pending_.empty()) {
      const int key = static_cast<unsigned char>(pending_.front());
      pending_.erase(pending_.begin());
      return key;
    }
    if (next_ < steps_.size()) {
      const Step& step = steps_[next_];
      if (step.back && !Shows(step.awaited)) return Back(where);
      if (step.enter && !Shows(step.awaited)) {
        // Every question takes its proposal; a folder selection its folder.
        Check(where);
        const int key = Shows("SELECT TARGET FOLDER") ? 'u' : '\r';
        Paint();
        return key;
      }
      if (!Shows(step.awaited)) Stop("a key is read before \"" + step.awaited + "\" shows");
      Check(where);
      seen.push_back(last_);
      if (step.act) step.act();
      pending_ = step.keys;
      if (!step.choice.empty()) {
        const std::string number = RowNumber(step.choice);
        if (number.empty()) Stop("no line shows \"" + step.choice + "\"");
        pending_ = number + pending_;
      }
      ++next_;
      if (pending_.empty()) return ReadKeyByte();
      const int key = static_cast<unsigned char>(pending_.front());
      pending_.erase(pending_.begin());
      Paint();
      return key;
    }
    return Back(name_ + " on the way out");
  }
  bool IsKeyWaiting() override {
    if (!pending_.empty()) return true;
    if (next_ < steps_.size() && (steps_[next_].back || steps_[next_].enter) && !Shows(steps_[next_].awaited))
      return ++polls_ > 200;
    if (next_ < steps_.size()) {
      if (++polls_ > 200000) Stop("\"" + steps_[next_].awaited + "\" does not show");
      const Step& step = steps_[next_];
      return (!step.when || step.when()) && Shows(step.awaited);
    }
    return ++polls_ > 200;
  }

  bool Done() const { return next_ == steps_.size(); }
  // The screens at each step, as they were when its keys were typed.
  std::vector<std::vector<std::string>> seen;

private:
  // ESC back one screen; yes where going back asks whether to cancel or
  // to leave the program, any key on its farewell.
  int Back(const std::string& where) {
    Check(where);
    int key = 0x1b;
    if (Shows("Thank you for using")) key = 'x';
    else if (Shows("Are you sure you want to leave") || Shows("Do you want to cancel") ||
             Shows("Are you sure you want to cancel"))
      key = 'y';
    Paint();
    return key;
  }
  [[noreturn]] void Stop(const std::string& why) {
    throw std::runtime_error(name_ + ": " + why + " at step " + std::to_string(next_) + ":\n" + console_.Dump());
  }
  // The number that opens the row showing the text: "12. NAME" or "12.  Option".
  std::string RowNumber(const std::string& text) const {
    for (const std::string& row : console_.Lines()) {
      if (row.find(text) == std::string::npos) continue;
      const std::size_t dot = row.find(". ");
      if (dot == std::string::npos || dot > row.find(text)) continue;
      std::size_t from = dot;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
      if (from < dot) return row.substr(from, dot - from);
    }
    return "";
  }

  std::string name_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string pending_;
  int reads_ = 0, polls_ = 0;
};

// The files under the drive's root, by their paths relative to it.
inline std::set<std::string> FilesUnder(const std::string& root) {
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(std::filesystem::relative(e.path(), root).string());
  return files;
}

// The run's journal in the program folder: not a user's file. Its lines
// change with every file the run makes; what counts is that it waits for
// nothing once a job is done (its text as it stands, "" when it does).
inline bool IsRunJournal(const std::string& path) {
  return path.rfind("pending_", 0) == 0 && path.find('/') == std::string::npos && path.size() > 12 &&
         path.compare(path.size() - 4, 4, ".lst") == 0;
}
inline std::string JournalWaiting(const std::string& text) {
  const plat::JournalContents c = plat::ReadJournal(text);
  return c.pending.empty() && c.sets.empty() && c.diskWrites.empty() ? std::string() : text;
}

inline std::string Extension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// The jobs of a floppy disk menu, run to their ends on a floppy holding one

} // namespace qorv::apptest
