// A drive for the pending-file tests, and a batch of linked replacements
// over its data folder, for the tests of its flushes, faults, kills and
// power cuts.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/pending_files.h"
#include "platform/safe_replace.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/temp_drive.h"

namespace qorv::plat {

// A drive T: with the program's, Temp and data folders, its pending-file
// journal closed after each case.
class JournalDriveTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetPlatformState();
    drive_ = std::make_unique<testing::TempDrive>('T');
    for (const char* folder : {"prog", "temp", "data"}) ASSERT_TRUE(drive_->MakeHostFolder(folder));
  }
  void TearDown() override {
    ClosePendingFileJournal();
    drive_.reset();
    testing::ResetPlatformState();
  }
  std::vector<std::string> Names(const std::string& folder) const {
    std::vector<std::string> names;
    DIR* dir = opendir(drive_->Host(folder).c_str());
    if (dir == nullptr) return names;
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.emplace_back(e->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<testing::TempDrive> drive_;
};

class BatchFilesTest : public JournalDriveTest {
protected:
  // The data folder as the case starts: every other file old, the rest absent.
  void PutOldFiles() {
    for (const std::string& n : Names("data")) ASSERT_EQ(unlink(drive_->Host("data/" + n).c_str()), 0);
    for (std::size_t k = 0; k < kFiles; k += 2) ASSERT_TRUE(drive_->WriteHostFile("data/" + Name(k), Old(k)));
  }
  static constexpr std::size_t kFiles = 5;
  static std::string Name(std::size_t k) { return std::string(1, static_cast<char>('A' + k)) + ".BNK"; }
  static std::string Old(std::size_t k) { return "old bank " + std::to_string(k); }
  static std::string New(std::size_t k) { return "the new bank " + std::to_string(k) + ", longer"; }
  // A file of the run's own made in Temp and committed, linked, as the new
  // contents of data\<name> in the batch that is active.
  bool LinkNew(std::size_t k) const {
    const std::string work = "T:\\temp\\W" + Name(k);
    FileReplacement made;
    FileReplacement linked;
    const std::string bytes = New(k);
    return made.OpenScratch(work) && made.Write(bytes.data(), bytes.size()) && made.Commit(nullptr) &&
           linked.OpenLinked("T:\\data\\" + Name(k), work) && linked.Commit(nullptr) && DeleteFileA(work);
  }
  // Each target's state: 'n' new, 'o' old, '-' absent, '?' anything else.
  std::string States() const {
    const std::vector<std::string> names = Names("data");
    std::string states;
    for (std::size_t k = 0; k < kFiles; ++k) {
      if (std::find(names.begin(), names.end(), Name(k)) == names.end()) {
        states += '-';
        continue;
      }
      const std::string now = drive_->ReadHostFile("data/" + Name(k));
      states += now == New(k) ? 'n' : k % 2 == 0 && now == Old(k) ? 'o' : '?';
    }
    return states;
  }
  static char Before(std::size_t k) { return k % 2 == 0 ? 'o' : '-'; }
  // The targets' names that the states leave in the data folder.
  static std::vector<std::string> Standing(const std::string& states) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < states.size(); ++k)
      if (states[k] != '-') names.push_back(Name(k));
    return names;
  }
};

} // namespace qorv::plat
