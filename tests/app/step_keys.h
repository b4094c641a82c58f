// Keys typed as the screens of a job ask for them, at a moment a test
// chooses (a file written, a screen shown), and the files a job left.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host_fs.h"
#include "platform/keyboard.h"
#include "platform/testing/virtual_console.h"

namespace qorv::apptest {

// Keys typed as the screens ask for them: each step waits until the console
// shows its text, does its action (a disk put in) and types its keys. A key
// is waiting only when the next step's text shows, so that keys are never
// typed ahead of the screen that takes them. After the last step the walk
// goes back with ESC and leaves the program.
class StepKeys : public plat::KeySource {
public:
  struct Step {
    std::string awaited;
    std::string choice; // typed as the number of the row that shows it
    std::string keys;   // typed after the choice
    std::function<void()> act = nullptr;
    std::function<bool()> when = nullptr; // besides the text: the moment the keys are typed
  };
  StepKeys(plat::testing::VirtualConsole& console, std::vector<Step> steps)
      : console_(console), steps_(std::move(steps)) {
    plat::SetKeySource(this);
  }
  ~StepKeys() override { plat::SetKeySource(nullptr); }

  int ReadKeyByte() override {
    polls_ = 0;
    if (++reads_ > 400) Stop("the walk does not end");
    if (!pending_.empty()) return Pop();
    if (next_ < steps_.size()) {
      const Step& step = steps_[next_];
      if (!Shows(step.awaited)) Stop("a key is read before \"" + step.awaited + "\" shows");
      seen.push_back(console_.Dump());
      if (step.act) step.act();
      pending_ = step.keys;
      if (!step.choice.empty()) {
        const std::string number = RowNumber(step.choice);
        if (number.empty()) Stop("no line shows \"" + step.choice + "\"");
        pending_ = number + pending_;
      }
      ++next_;
      return pending_.empty() ? ReadKeyByte() : Pop();
    }
    // On the way out: yes to leaving, a key on the farewell.
    if (Shows("Thank you for using")) return 'x';
    if (Shows("Are you sure you want to leave")) return 'y';
    return 0x1b;
  }
  bool IsKeyWaiting() override {
    if (!pending_.empty()) return true;
    if (next_ < steps_.size()) {
      if (++polls_ > 200000) Stop("\"" + steps_[next_].awaited + "\" does not show");
      const Step& step = steps_[next_];
      return (!step.when || step.when()) && Shows(step.awaited);
    }
    return ++polls_ > 200;
  }

  bool Done() const { return next_ == steps_.size(); }
  bool Shows(const std::string& text) const { return console_.Dump().find(text) != std::string::npos; }
  // Whether a screen at one of the steps showed the text.
  bool Saw(const std::string& text) const {
    for (const std::string& screen : seen)
      if (screen.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> seen;

private:
  int Pop() {
    const int key = static_cast<unsigned char>(pending_.front());
    pending_.erase(pending_.begin());
    return key;
  }
  // The number that opens the row showing the text: "12. NAME" or "12.  Option".
  std::string RowNumber(const std::string& text) const {
    for (const std::string& row : console_.Lines()) {
      const std::size_t at = row.find(text);
      if (at == std::string::npos) continue;
      const std::size_t dot = row.find(". ");
      if (dot == std::string::npos || dot > at) continue;
      std::size_t from = dot;
      while (from > 0 && std::isdigit(static_cast<unsigned char>(row[from - 1]))) --from;
      if (from < dot) return row.substr(from, dot - from);
    }
    return "";
  }
  [[noreturn]] void Stop(const std::string& why) {
    throw std::runtime_error(why + " at step " + std::to_string(next_) + ":\n" + console_.Dump());
  }

  plat::testing::VirtualConsole& console_;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string pending_;
  int reads_ = 0, polls_ = 0;
};

// The files below the folder with the extension (every file for an empty
// one), by path, with their bytes; the files the program holds in memory
// there are among them.
inline void CollectFilesWithExtension(const std::string& root, const std::string& below, const std::string& extension,
                                      std::map<std::string, std::string>& files) {
  plat::host::FolderReader dir;
  if (!dir.Open((root + "/" + below).c_str())) return;
  std::vector<std::string> names;
  while (const char* entry = dir.Next())
    if (std::string(entry) != "." && std::string(entry) != "..") names.push_back(entry);
  for (const std::string& name : names) {
    const std::string relative = below.empty() ? name : below + "/" + name;
    const std::string path = root + "/" + relative;
    struct stat st{};
    if (plat::host::Lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) CollectFilesWithExtension(root, relative, extension, files);
    if (!S_ISREG(st.st_mode)) continue;
    std::string ext = std::filesystem::path(name).extension().string();
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!extension.empty() && ext != "." + extension) continue;
    std::string& bytes = files[relative];
    const int fd = plat::host::Open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = plat::host::Read(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    plat::host::Close(fd);
  }
}

inline std::map<std::string, std::string> FilesWithExtension(const std::string& root, const std::string& extension) {
  std::map<std::string, std::string> files;
  CollectFilesWithExtension(root, "", extension, files);
  return files;
}

} // namespace qorv::apptest
