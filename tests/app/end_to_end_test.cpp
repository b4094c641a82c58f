// Runs the built program in a pseudo-terminal: main menu, a family menu and
// back, leaving with ESC and Y.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pty.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "emax_floppy_fixture.h"
#include "bank/bank_fixtures.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "filesys/bank_index.h"
#include "media/disk_access.h"
#include "filesys/hard_disk_image.h"
#include "base/call_context.h"
#include "platform/host_fs.h"
#include "platform/testing/temp_drive.h"
#include "samplers/emu1_image.h"
#include "samplers/akai/akai_volume_builder.h"
#include "samplers/akai/akai_sample_write.h"
#include "samplers/sf2/sf2_test_bank.h"
#include "samplers/emu3/emu3_bank_builder.h"

#ifdef QORV_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace {

// Just enough of a terminal for the program's output: cursor placement,
// clearing, and characters; every other sequence is ignored.
class Screen {
public:
  // Clear runs in the constructor body, once columns_ and rows_ have their values, and gives
  // cells_ its full size. Put, Byte and Sequence index cells_ by checking against these two
  // numbers alone, so the grid must have this size from the start.
  Screen(int columns, int rows) : columns_(columns), rows_(rows) { Clear(); }
  // state_ and params_ outlive the call, so a sequence split between two reads of the terminal is
  // still understood: ESC[12 at the end of one chunk and ;40H at the start of the next place the
  // cursor as one piece would. The cast to unsigned char keeps bytes from 0x80 up positive for the
  // range checks in Byte, also where char is signed.
  void Feed(const std::string& bytes) {
    for (const char ch : bytes) Byte(static_cast<unsigned char>(ch));
  }
  // Each row comes out at its full width, trailing blanks included, with a newline after it. The
  // tests print this text on a failure, and two of them search it for the number of a line in a
  // chooser.
  std::string Text() const {
    std::string all;
    for (const std::string& row : cells_) all += row + "\n";
    return all;
  }
  // The search looks at one row at a time and minds upper and lower case, so a text that runs over
  // two rows is not found. It sees whatever the grid holds at this moment, including leftovers of
  // an earlier screen that nothing has overwritten yet.
  bool Shows(const std::string& text) const {
    for (const std::string& row : cells_)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }

private:
  // Only the cells are blanked; the cursor stays where it was, and a program that wants it at the
  // top has to send a cursor sequence of its own.
  void Clear() {
    cells_.assign(static_cast<std::size_t>(rows_), std::string(static_cast<std::size_t>(columns_), ' '));
  }
  // A character outside the grid is dropped, yet the cursor still moves on. There is no wrapping:
  // in 80 columns the 81st character of a row is lost instead of landing on the next row.
  void Put(char c) {
    if (y_ >= 0 && y_ < rows_ && x_ >= 0 && x_ < columns_)
      cells_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x_)] = c;
    ++x_;
  }
  // A small state machine over single bytes. State 0 prints, 1 follows an ESC, and 2 collects the
  // parameters of an ESC [ sequence until its final byte arrives, which hands them to Sequence.
  void Byte(unsigned char c) {
    // Only '[' opens a sequence with parameters; any other byte after ESC is swallowed and
    // printing goes on with the byte behind it. Clearing params_ here keeps the numbers of the
    // last sequence out of the new one.
    if (state_ == 1) {
      state_ = c == '[' ? 2 : 0;
      params_.clear();
      return;
    }
    if (state_ == 2) {
      // Digits, ';' and '?' belong to the parameters, and the first other byte ends the sequence.
      // For ESC[12;40H params_ becomes 12;40 and H goes to Sequence as the final character.
      if ((c >= '0' && c <= '9') || c == ';' || c == '?') {
        params_ += static_cast<char>(c);
        return;
      }
      state_ = 0;
      Sequence(static_cast<char>(c));
      return;
    }
    if (c == 0x1b) {
      state_ = 1;
    } else if (c == '\r') {
      x_ = 0;
    } else if (c == '\n') {
      ++y_;
      // A line feed on the bottom row scrolls: the top row goes, a blank one comes in below, and
      // the cursor stays on the last row. One row out and one row in keeps the number of rows
      // constant. The column is untouched, as only '\r' sets it back to 0.
      if (y_ >= rows_) {
        cells_.erase(cells_.begin());
        cells_.push_back(std::string(static_cast<std::size_t>(columns_), ' '));
        y_ = rows_ - 1;
      }
    } else if (c >= 0xC0) {
      // The first byte of a UTF-8 character prints one '?', and its following bytes, 0x80 to 0xBF,
      // match no branch and print nothing. A line-drawing character of the three bytes E2 94 80
      // therefore takes one column, and the text to its right stays in place.
      Put('?'); // a character beyond ASCII
    } else if (c >= 0x20 && c < 0x80) {
      Put(static_cast<char>(c));
    }
  }
  // Turns params_ into a list of numbers and applies the three final characters that matter here:
  // H, J and K. Sequences that begin with '?' set terminal modes, such as hiding the cursor, and
  // change no cell, so they are skipped.
  void Sequence(char final) {
    if (!params_.empty() && params_[0] == '?') return;
    std::vector<int> n;
    std::size_t start = 0;
    // The condition allows start to equal the length, where substr still gives an empty string, so
    // empty parameters yield the list {0} and "5;" yields {5, 0}. An empty part counts as 0, which
    // the H branch reads as not given.
    while (start <= params_.size()) {
      const std::size_t end = params_.find(';', start);
      const std::string part = params_.substr(start, end == std::string::npos ? std::string::npos : end - start);
      n.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (final == 'H') {
      // The terminal counts rows and columns from 1 and the grid counts from 0; a missing or zero
      // number means 1. With 12;40 the cursor goes to y_ 11 and x_ 39, and with no numbers to the
      // top left corner.
      y_ = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
      x_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
    } else if (final == 'J') {
      // The whole grid is cleared whatever number comes with J.
      Clear();
    } else if (final == 'K' && y_ >= 0 && y_ < rows_) {
      // Blanks from the cursor to the end of the row. x_ may already be beyond the last column
      // after a long line, and then the loop does nothing; it cannot be negative, since H gives at
      // least 0 and the other moves are '\r' and steps to the right.
      for (int x = x_; x < columns_; ++x) cells_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x)] = ' ';
    }
  }

  int columns_, rows_;
  // Holds rows_ strings of columns_ characters at all times: Clear builds them, scrolling replaces
  // one row by another, and the other writes go to cells that exist.
  std::vector<std::string> cells_;
  // Counted from 0. Both may lie outside the grid, x_ after a long line and y_ after an H with a
  // large row, so each write to cells_ checks its position first.
  int x_ = 0, y_ = 0;
  // 0 for plain text, 1 after ESC, 2 inside an ESC [ sequence.
  int state_ = 0;
  std::string params_;
};

// Owns one running program and the master side of its pseudo-terminal. A test calls Start once and
// then alternates Send with WaitFor, as a user would look at the screen before the next key.
// Output is read only inside the waiting methods, so screen() shows the state of the last wait.
// The destructor ends a program that is still running.
class Session {
public:
  // Returns true as soon as the fork worked, which says nothing yet about the program itself. In
  // the child a failed change of folder ends with status 120 and a failed start with 121; the test
  // notices these as a text that does not appear.
  bool Start(const std::string& binary, const std::string& folder) {
    winsize size{};
    // The size must agree with screen_ below. The program lays its pages out for the size it is
    // told, and a different grid would cut or displace them.
    size.ws_col = 80;
    size.ws_row = 25;
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      // The run's folder becomes the working directory, which is how each test gives the program
      // its own settings, images and logs. _exit leaves at once, without running the exit handlers
      // or flushing the buffers that the child inherited from the test process.
      if (chdir(folder.c_str()) != 0) _exit(120);
      // Fixes the terminal type, so that the sequences sent do not depend on the environment in
      // which the tests are started.
      setenv("TERM", "xterm", 1);
      // Started as some shells and runners start it: the stop signals
      // blocked in the inherited mask.
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, SIGINT);
      sigaddset(&blocked, SIGTERM);
      // A signal mask survives exec, so the program begins with both signals blocked. A test that
      // sends one of them sees a reaction only when the program itself deals with this mask.
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
      // The null that ends the argument list is cast because a variadic call needs a real pointer
      // there. execl returns only when it failed, which makes the line after it the error path.
      execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    return true;
  }
  // An ASSERT that fails, or a test that simply ends its block, leaves the program running here.
  // SIGKILL cannot be blocked or caught, so the waitpid after it comes back, and no zombie
  // remains. Once WaitForExit has collected the process its number may belong to another one, so
  // ended_ holds the signal back.
  ~Session() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // Reads output until the screen shows the text or 10 seconds have passed.
  bool WaitFor(const std::string& text) {
    // The screen is looked at before anything is read, so a text that is already there returns at
    // once. To see a change of page, wait for a text that the page being left does not show.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!screen_.Shows(text)) {
      if (std::chrono::steady_clock::now() > until) return false;
      // Each read waits at most 100 ms, which bounds how late the deadline is noticed. When the
      // terminal has closed no more output can come, so the screen as it stands decides.
      if (!ReadSome(100)) return screen_.Shows(text);
    }
    return true;
  }
  // Reads output until `done` holds or 10 seconds have passed.
  template <typename Done>
  bool WaitUntil(Done done) {
    // For conditions that are not on the screen, such as files the program writes. Reading goes on
    // while waiting, because a program whose terminal buffer is full would stop in its write and
    // not reach the awaited state.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      // A closed terminal makes ReadSome return immediately; the short sleep keeps the loop from
      // spinning while done() may still become true.
      if (!ReadSome(100)) usleep(10000);
    }
    return true;
  }
  void Send(const std::string& keys) {
    // ESC alone must not run into the next key as an escape sequence; other
    // keys may wait in the terminal until the program reads them.
    if (escapeLast_) usleep(200000);
    // A partial write counts as a failure too. ADD_FAILURE marks the test as failed without
    // leaving it, and the next wait then usually ends it with the screen's text.
    if (write(fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE() << "write";
    // Remembered for the next call, which pauses 200 ms before it writes. Two calls that send ESC
    // one after the other are therefore seen as two key presses, while keys after an ordinary key
    // go out at once.
    escapeLast_ = !keys.empty() && keys.back() == '\x1b';
  }
  // The exit status, or -1 when the program did not end within 10 seconds.
  int WaitForExit() {
    // 1000 rounds of about 10 ms make the 10 seconds. Output is still read in each round, so the
    // last page reaches the screen and the program does not hang in a write on its way out.
    for (int i = 0; i < 1000; ++i) {
      // A closed terminal answers at once: wait the time out anyway.
      if (!ReadSome(10)) usleep(10000);
      int status = 0;
      // With WNOHANG the call returns 0 while the program runs and its process number once it has
      // ended. That second answer also removes the process from the system, hence ended_ is set
      // right away.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        // A program killed by a signal gives -1 here. An expected 128 + signal is thus met only by
        // a program that catches the signal and exits by itself with that number.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  const Screen& screen() const { return screen_; }
  // Goes to the program's process alone, not through the terminal as Ctrl-C would. Call it only
  // after Start has succeeded, because kill gives a pid of -1 a far wider meaning than one
  // process.
  void Signal(int sig) const { kill(pid_, sig); }

private:
  // False when the terminal has closed.
  bool ReadSome(int ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd_, &set);
    // The milliseconds go into the microsecond field, which has to stay below 1000000. The callers
    // pass 10 and 100, that is 10000 and 100000; a full second or more would need the seconds
    // field.
    timeval tv{0, ms * 1000};
    // Running out of time and an interrupted wait both return true: nothing has come, but the
    // terminal is still open and the caller may try again.
    if (select(fd_ + 1, &set, nullptr, nullptr, &tv) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(fd_, buf, sizeof buf);
    // When the program's side is closed, Linux reports an error on the master side and other
    // systems an end of file. Both count as closed.
    if (n <= 0) return false;
    screen_.Feed(std::string(buf, static_cast<std::size_t>(n)));
    return true;
  }

  // -1 until Start has forked. A failed fork leaves it negative as well, and the destructor then
  // has nothing to kill.
  pid_t pid_ = -1;
  int fd_ = -1;
  // Set once waitpid has collected the program; from then on pid_ must not be signalled.
  bool ended_ = false;
  bool escapeLast_ = false;
  Screen screen_{80, 25};
};

// The files of a folder whose names start with the prefix.
// The files the program holds in memory there count too.
int CountFiles(const std::string& folder, const std::string& prefix) {
  // A folder that cannot be opened counts as 0 files, so an expected 0 also holds when the folder
  // does not exist. Searching with rfind at position 0 asks whether the name starts with the
  // prefix; an empty prefix matches each name, subfolders included.
  int n = 0;
  qorv::plat::host::FolderReader d;
  if (d.Open(folder.c_str())) {
    while (const char* e = d.Next()) {
      const std::string name = e;
      if (name != "." && name != ".." && name.rfind(prefix, 0) == 0) ++n;
    }
  }
  return n;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
// -1 for a path that is missing or no regular file, and 0 for a file that exists and is empty. The
// check of the log file in the first test depends on this difference.
long FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<long>(st.st_size) : -1;
}

// Starts in an empty folder, goes two menus down and comes back one ESC at a time, each step
// confirmed by a text of the next page. After the program has ended, the folders and files found
// must be of its own making, as nothing else was put there.
TEST(EndToEnd, MainMenuFamilyMenuAndLeaving) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  // mkdtemp replaces the six X characters in this very buffer, so it has to be a writable array,
  // and folder may be copied from it only after the call.
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    // The inner block ends the session before the folder is inspected and removed, so no program
    // is still writing there.
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("QORV V3.11.05 MENU"));
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("EMAX-II SAMPLER MENU")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("1.  Manage EMAX-II Bank Files"));
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("5.  Manage EMU EMULATOR-III/X/ESI Files and Disks")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMU Files and Disks")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("Are you sure you want to leave QORV ?")) << s.screen().Text();
    s.Send("y");
    ASSERT_TRUE(s.WaitFor("Thank you for using QORV !")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("Press a key..."));
    s.Send("x");
    // Status 0 is a normal end: the destructor's kill plays no part, and WaitForExit would give -1
    // for a death by signal.
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  for (const char* name : {"Logs", "Images", "Temp", "Wav", "Os", "Akais1000"})
    EXPECT_TRUE(IsFolder(folder + "/" + name)) << name;
  // 0 asks for a log that exists and is empty; a missing one would give -1.
  EXPECT_EQ(FileSize(folder + "/Logs/log2qorv.txt"), 0);
  EXPECT_EQ(FileSize(folder + "/QORVNCFG.BYT"), 102400);
  // Reached only when no ASSERT has failed. A failed one returns from the test earlier and leaves
  // the folder in /tmp, where its files can be looked at.
  qorv::plat::testing::RemoveHostTree(folder);
}


// SIGINT or SIGTERM ends the program as leaving does, at a menu and in the
// middle of a job's run: its status tells the signal, the preferences file
// and the run's outputs stay, and no temporary file or journal of the run.
TEST(EndToEnd, InterruptedRunsEndAsLeavingDoes) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  // Here a missing program is a failure, while some tests of this suite are skipped in that case.
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  // Four runs, two signals at two places, each in a fresh folder, so that what is found afterwards
  // comes from that run alone.
  for (const int sig : {SIGTERM, SIGINT}) {
    for (const bool inAJob : {false, true}) {
      char pattern[] = "/tmp/qorv-e2e-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      const std::string folder = pattern;
      {
        // The image and the settings are written in a block of their own. The streams are flushed
        // and closed at its end, which has to happen before the program starts and reads them.
        const std::vector<std::uint8_t> disk = qorv::apptest::EmaxIFloppyWithBank();
        std::ofstream a(folder + "/a.img", std::ios::binary);
        a.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
        std::ofstream cfg(folder + "/qorv.cfg");
        // Z: stands for the root of the host's file system and A: is a floppy drive backed by the
        // image file. The stream writes the real path of this run's folder into the line.
        cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\n";
      }
      Session s;
      ASSERT_TRUE(s.Start(binary, folder));
      ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
      s.Send("1");
      ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
      // Leads to the request for the next floppy during a batch conversion. At that point the
      // first disk has been converted and the run is still open, which is the state the signal has
      // to close properly.
      if (inAJob) {
        s.Send("2");
        ASSERT_TRUE(s.WaitFor("8.  ")) << s.screen().Text();
        s.Send("8");
        ASSERT_TRUE(s.WaitFor("PLEASE SELECT AN EMAX FLOPPY DISK DRIVE")) << s.screen().Text();
        s.Send("\r");
        ASSERT_TRUE(s.WaitFor("6.  Convert Banks of Floppy Disk(s)")) << s.screen().Text();
        s.Send("6");
        ASSERT_TRUE(s.WaitFor("SELECT TARGET SAMPLER FORMAT")) << s.screen().Text();
        s.Send("7");
        ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
        // The two digits pick the line and Enter confirms it. Nothing needs to be awaited in
        // between, since the keys wait in the terminal until the program reads them.
        s.Send("01");
        s.Send("\r");
        ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER")) << s.screen().Text();
        s.Send("u");
        ASSERT_TRUE(s.WaitFor("PLEASE INSERT THE NEXT")) << s.screen().Text();
      }
      s.Signal(sig);
      // 143 for SIGTERM, which is 15, and 130 for SIGINT, which is 2. The program has to exit by
      // itself with this number, as a death by the signal would be reported as -1. The last screen
      // is printed with a failure.
      EXPECT_EQ(s.WaitForExit(), 128 + sig) << sig << " " << inAJob << "\n" << s.screen().Text();
      EXPECT_EQ(FileSize(folder + "/QORVNCFG.BYT"), 102400);
      if (inAJob) {
        // The bank converted before the signal is a finished result and stays in Images.
        EXPECT_EQ(CountFiles(folder + "/Images", "GRAND"), 1) << s.screen().Text();
      }
      // The empty prefix counts each entry of Temp, and the next line looks for files named
      // pending_ in the run's folder itself.
      EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0);
      EXPECT_EQ(CountFiles(folder, "pending_"), 0);
      qorv::plat::testing::RemoveHostTree(folder);
    }
  }
}

// Writes one bank file, walks the menus to a batch copy whose target is the folder of the source,
// and compares the result on disk with what the report page says.
TEST(EndToEnd, BankFileCopiedInBatchWithItsReport) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  // An empty Emax II bank file in the Images folder.
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  {
    // The test process calls the same library code that the program is built from to make its
    // input. The program under test runs separately and meets this bank only as a file.
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    // 28672 bytes are the parameter block of an Emax bank; sample data, where a bank has any,
    // starts right behind it. An empty bank consists of this block alone.
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, 1, bank).ok());
    std::ofstream out(folder + "/Images/PIANO.EB2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("PIANO")) << s.screen().Text();
    s.Send("2"); // the bank file's line
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("8.  Show Bank Details")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("1.  Copy to other EMAX-II File or Disk")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("PLEASE SELECT A TARGET EMAX-II FILE/DISK TYPE")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR EMAX-II BANK FILES")) << s.screen().Text();
    // BATCH asks only for the target folder.
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO EMAX-II BANK(S)")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("1 selected file has been processed")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("...HAS BEEN COPIED TO...")) << s.screen().Text();
    // Source and target folder are the same here and PIANO.EB2 is taken, so the copy appears with
    // an underscore added to the name.
    EXPECT_TRUE(s.screen().Shows("PIANO_.EB2")) << s.screen().Text();
    s.Send("\x1b");
    // The block ends with the program still at a menu, and the destructor kills it. The checks
    // below therefore rely on the copy, the report and the emptied Temp being in place by the time
    // this page is shown.
    ASSERT_TRUE(s.WaitFor("Please enter a menu option")) << s.screen().Text();
  }
  // Both files must have the same length; the contents are not compared.
  EXPECT_EQ(FileSize(folder + "/Images/PIANO_.EB2"), FileSize(folder + "/Images/PIANO.EB2"));
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVCOPY2"), 1);
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "nothing is left in Temp";
  qorv::plat::testing::RemoveHostTree(folder);
}


// The same start as the copy test, but the target is a SoundFont, and an empty bank offers nothing
// to put into one. What counts is how the refusal is told and that it leaves no half-made file.
TEST(EndToEnd, BankFileConvertedToASoundFontInBatch) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  {
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, 1, bank).ok());
    std::ofstream out(folder + "/Images/PIANO.EB2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("PIANO")) << s.screen().Text();
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("8.  Show Bank Details")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET SAMPLER FORMAT")) << s.screen().Text();
    s.Send("7");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER")) << s.screen().Text();
    s.Send("u");
    // The bank is read, generated into the internal bank and refused by the
    // SoundFont translation, which has nothing to translate.
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO SOUNDFONT2 BANK(S)")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("(no target objects have been created)")) << s.screen().Text();
    // The number ties the refusal to its cause; a conversion that stopped for another reason would
    // show the general text above without it.
    EXPECT_TRUE(s.screen().Shows("(errorcode 1824)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("Please enter a menu option")) << s.screen().Text();
  }
  // A refused conversion still writes its report file.
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVCOPY2SF2LOG_"), 1);
  // The prefix covers the source PIANO.EB2 as well as any target named after it, so a count of 1
  // means the source is alone.
  EXPECT_EQ(CountFiles(folder + "/Images", "PIANO"), 1) << "no target file is made";
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "nothing is left in Temp";
  qorv::plat::testing::RemoveHostTree(folder);
}

// Builds a hard-disk image with two banks in it, opens it through the image list, goes on to its
// bank list with B and to the details of one bank with D, then returns.
TEST(EndToEnd, BanksOfAHardDiskImageAndTheirDetails) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  {
    // An Emax II hard-disk image with two empty banks.
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::testing::HardDiskImageBuilder b;
    // The name table ends below the data, as the file-system check asks.
    b.dataSector = 8;
    // 8 sectors before the data and 16 * 128 = 2048 data sectors make 2056 in all.
    b.totalSectors = 8 + 16 * 128;
    // The arguments are the entry's number, its name, the clusters it occupies and its size in
    // bytes. Entry 120 occupies cluster 1, which is why the two banks start at cluster 2; their
    // numbers 3 and 5 return on the screen as B03 and B05.
    b.AddEntry(120, "EMAX2 Software", {1}, 1000);
    b.AddEntry(3, "Strings", {2}, 28672);
    b.AddEntry(5, "Piano", {3}, 28672);
    std::vector<std::uint8_t> image = b.Build();
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, 1, bank).ok());
    // Clusters are counted from 1, so cluster 2 starts one cluster size behind the start of the
    // data and cluster 3 two. These must be the clusters named in the entries above, or the
    // program would find zeros where it looks for a bank.
    for (const int cluster : {2, 3})
      std::copy(bank.begin(), bank.end(), image.begin() + b.DataStart() + (cluster - 1) * b.ClusterSize());
    std::ofstream out(folder + "/Images/STUDIO.EZ2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("1.  ")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("STUDIO")) << s.screen().Text();
    s.Send("2");
    s.Send("b");
    ASSERT_TRUE(s.WaitFor("Piano")) << s.screen().Text();
    s.Send("1");
    s.Send("d");
    // The heading shows the name in capitals, though the entry is stored as Strings; the bank list
    // further down shows it as stored.
    ASSERT_TRUE(s.WaitFor("EMAX-II BANK DETAILS B03: STRINGS")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("Number of Presets:         1"));
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("HARD DISK IMAGE BANK")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("B05 Piano"));
  }
  qorv::plat::testing::RemoveHostTree(folder);
}


// Goes from an image down to one key area and back, and then changes a value inside the image
// through its menu. Reading the file afterwards shows that the change reached the disk and not
// just the screen.
TEST(EndToEnd, EmulatorIFloppyImageDownToAKeyAreaAndItsBootRom) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  const std::string imagePath = folder + "/Images/PIANO.EMUFD";
  {
    // A floppy image whose two sounds have one sampled key area each.
    qorv::testing::Emu1Sound sound = qorv::testing::Emu1Sound::Multi(1);
    sound.SetBlock(0, qorv::testing::MakeEmu1Header(0, 200, 300, 500));
    const std::vector<std::uint8_t> image =
        qorv::testing::MakeEmu1Image(qorv::testing::MakeEmu1Bank(sound, sound), qorv::testing::MakeEmu1Os(0x0123));
    std::ofstream out(imagePath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("3.  Manage EMULATOR-I Floppy Disk Images")) << s.screen().Text();
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("PIANO")) << s.screen().Text();
    // Line 1 changes the folder; the image is line 2.
    s.Send("2");
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("UPPER")) << s.screen().Text();
    s.Send("1");
    s.Send("k");
    ASSERT_TRUE(s.WaitFor("KEY AREA")) << s.screen().Text();
    s.Send("1");
    s.Send("d");
    ASSERT_TRUE(s.WaitFor("KEY AREA DETAILS")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("Samples")) << s.screen().Text();
    // Two pages are left without looking at the one in between. Send pauses after an ESC, so the
    // second is not taken together with the first as one escape sequence.
    s.Send("\x1b");
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("FLOPPY DISK IMAGE FILE")) << s.screen().Text();
    // The image's menu changes the boot ROM the image expects.
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("6.  Change Expected Boot Rom Version")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("BOOT ROM")) << s.screen().Text();
    // The proposal fills the field: clear it, then type.
    s.Send("\x7f\x7f\x7f\x7f");
    // Three digits are typed and the message shows the value filled up to four, #02FF.
    s.Send("2FF\r");
    ASSERT_TRUE(s.WaitFor("with a value of #02FF")) << s.screen().Text();
    s.Send(" ");
    ASSERT_TRUE(s.WaitFor("FLOPPY DISK IMAGE FILE")) << s.screen().Text();
  }
  {
    std::ifstream in(imagePath, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function named bytes instead of a vector filled from the stream.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the two indexed reads below, as the test ends here when the file is missing or too
    // short.
    ASSERT_GT(bytes.size(), 4u);
    // The value is stored with its low byte first: 0x02FF gives FF at offset 3 and 02 at offset 4.
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 0x02);
  }
  qorv::plat::testing::RemoveHostTree(folder);
}


// Walks five levels, from image to bank, preset, voice list and voice details, and returns one ESC
// at a time. Each step back checks the page it should land on, which shows that every level
// remembers where it was opened from.
TEST(EndToEnd, AnEmulatorIIIXBankBrowsedDownToAVoice) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  {
    // An Emulator III hard-disk image holding one Emulator IIIX bank.
    using namespace qorv::testing;
    EiiiBankBuilder bank;
    bank.code = 4;
    // One preset named VELVET with one voice group that refers to voice 0, and one voice. The
    // voice list later names its single line after the preset, VOICE 000-VELVET.
    bank.presets[0] = EiiiPresetData(EiiiPresetBlock(4, "VELVET"), {EiiiVoicegroupEntry(0)}, {EiiiVoiceBlock()});
    bank.samples.push_back({1, EiiiSampleBytes({})});
    const EiiiBytes bytes = bank.Build();
    HardDiskImageBuilder b;
    b.signature = "EMU3";
    b.dataSector = 8;
    b.totalSectors = 8 + 16 * 128;
    // The size in the entry is the real length of the built bank. Cluster 2 is the only one
    // listed, so the bank has to fit into one cluster.
    b.AddEntry(4, "Strings", {2}, static_cast<std::uint32_t>(bytes.size()));
    std::vector<std::uint8_t> image = b.Build();
    // Cluster 2 starts one cluster size behind the start of the data.
    std::copy(bytes.begin(), bytes.end(), image.begin() + b.DataStart() + b.ClusterSize());
    std::ofstream out(folder + "/Images/STAGE.EZ3", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("5");
    ASSERT_TRUE(s.WaitFor("4.  ")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("1.  Manage existing")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("STAGE")) << s.screen().Text();
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  ")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("Strings")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("HARD DISK IMAGE BANK")) << s.screen().Text();
    s.Send("1");
    s.Send("p");
    ASSERT_TRUE(s.WaitFor("VELVET")) << s.screen().Text();
    s.Send("1");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  Show Voices")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("VOICE 000-VELVET")) << s.screen().Text();
    s.Send("1");
    s.Send("d");
    ASSERT_TRUE(s.WaitFor("EMU-IIIX VOICE DETAILS STRINGS - P000 VELVET : VOICE V000")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("..GENERAL PARAMETERS"));
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("VOICE 000-VELVET")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("1.  Show Voices")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("P000  VELVET")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("HARD DISK IMAGE BANK")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("Strings")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// Puts the bank on a disk in a drive instead of into a file. The program has to look at the disk
// to learn which Emax it belongs to, and the heading of the bank list shows the outcome.
TEST(EndToEnd, BanksOfAnEmaxFloppyInADrive) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    // An Emax floppy disk holding an empty Emax II bank, in drive A:.
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    // 819200 bytes are the 800 KiB of an Emax floppy. The image has to have this full size,
    // although little more than the bank's block is filled.
    std::vector<std::uint8_t> disk(819200, 0);
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, 1, bank).ok());
    // 0x2E000 is 188416, the place of the bank's parameter block on the disk. The areas in front
    // of it and directly behind it belong to the operating system and stay zero here.
    std::copy(bank.begin(), bank.end(), disk.begin() + 0x2E000);
    std::ofstream out(folder + "/a.img", std::ios::binary);
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("A:")) << s.screen().Text();
    s.Send("b"); // Banks
    // The disk's Emax II bank makes it the Emax II list, its line selected.
    ASSERT_TRUE(s.WaitFor("EMAX-II FLOPPY DISK BANK OVERVIEW")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("]X[  1. B00 Untitled")) << s.screen().Text();
    // No line number is sent first, because the only bank is already marked.
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("8.  Show Bank Details")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// A whole Emax floppy copied to the Emax bank files: the bank produced is an
// Emax II bank, and the report is named after it, not after the first member
// of the family that shares the floppy type.
TEST(EndToEnd, CopyReportOfAnEmaxIIFloppyNamesTheEmaxII) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    std::vector<std::uint8_t> disk(819200, 0);
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, 1, bank).ok());
    std::copy(bank.begin(), bank.end(), disk.begin() + 0x2E000);
    std::ofstream out(folder + "/a.img", std::ios::binary);
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("PLEASE SELECT AN EMAX FLOPPY DISK DRIVE")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("4.  Copy Banks of Floppy Disk(s) to Other EMAX File(s) or Disk(s)")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("01. Copy to EMAX Bank File(s)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    // Both folders are asked for, first for Emax-I and then for Emax-II files, even though the
    // disk in the drive holds just one of the two kinds.
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR EMAX-I BANK FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR EMAX-II BANK FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("PLEASE INSERT THE NEXT EMAX FLOPPY DISK OR PRESS ESCAPE")) << s.screen().Text();
    // The disk in the drive has been copied by the time this request appears. ESC says that there
    // is no further one, which ends the run and brings up its report.
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("...HAS BEEN COPIED TO...")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("EMAX-II bank file (Bank Untitled):")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("REPORT: COPY/CONVERSION TO EMAX-II BANK(S)")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}


// Formats the disk through the screens with an operating system taken from a file, then reads the
// image twice: as raw bytes, to find the system in its places, and through the library's index
// reader, to find no bank left.
TEST(EndToEnd, FormattingAnEmaxFloppyWithAnEmaxIIOs) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  // An Emax floppy disk holding an empty Emax II bank in drive A:, and an
  // Emax II operating-system file in the Os folder.
  std::vector<std::uint8_t> os(266240, 0);
  const std::uint8_t head[14] = {0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00};
  std::copy(std::begin(head), std::end(head), os.begin());
  const std::string osName = "EMAX II REV 2.14";
  // The name goes to a fixed place in the file, and the surrounding zeros end it. The list of
  // operating systems later shows it as EMAX-II 2.14.
  std::copy(osName.begin(), osName.end(), os.begin() + 0x1F000);
  std::vector<std::uint8_t> bank(28672, 0);
  {
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    std::vector<std::uint8_t> disk(819200, 0);
    ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, 1, bank).ok());
    std::copy(bank.begin(), bank.end(), disk.begin() + 0x2E000);
    std::ofstream out(folder + "/a.img", std::ios::binary);
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\n";
    ASSERT_EQ(mkdir((folder + "/Os").c_str(), 0755), 0);
    std::ofstream sys(folder + "/Os/sys.emx", std::ios::binary);
    sys.write(reinterpret_cast<const char*>(os.data()), static_cast<std::streamsize>(os.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("A:")) << s.screen().Text();
    s.Send("f"); // Format
    ASSERT_TRUE(s.WaitFor("PLEASE INSERT A TARGET DISK IN DRIVE A")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT THE OPERATING SYSTEM THAT SHOULD BE ADDED")) << s.screen().Text();
    // The list may appear before its entries. Only when this line is there is it certain that the
    // system from the Os folder can be picked as number 3.
    ASSERT_TRUE(s.WaitFor("EMAX-II    2.14")) << s.screen().Text();
    s.Send("3\r");
    ASSERT_TRUE(s.WaitFor("Are you sure you want to continue ?")) << s.screen().Text();
    s.Send("y");
    ASSERT_TRUE(s.WaitFor("A new EMAX floppy disk has been formatted in drive A")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("Do you want to format another EMAX floppy disk ?"));
    s.Send("n");
    ASSERT_TRUE(s.WaitFor("A:")) << s.screen().Text();
  }
  std::ifstream in(folder + "/a.img", std::ios::binary);
  const std::string disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Formatting has to keep the image at its full size, and the three cuts below depend on that
  // length.
  ASSERT_EQ(disk.size(), 819200u);
  // The system lies on the disk in three pieces: 188416 bytes from the start, 8192 behind the
  // bank's parameter block, since 188416 + 28672 = 217088, and 69632 behind the sample area up to
  // the end, since 749568 + 69632 = 819200. Together they are the 266240 bytes of the file.
  const std::string area = disk.substr(0, 188416) + disk.substr(217088, 8192) + disk.substr(749568, 69632);
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both strings of 266240 bytes on a
  // failure.
  EXPECT_TRUE(area == std::string(os.begin(), os.end()));
  // The bank list of the new disk is empty.
  {
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::LocationRecord image;
    qorv::InitLocation(ctx, &image);
    image.imageType = qorv::kImageTypeEmaxIFloppyImage;
    // The library expects paths in the drive-letter form with backslashes. Z: is the host's root,
    // so the full host path simply follows it.
    std::string win = "Z:" + folder + "/a.img";
    std::replace(win.begin(), win.end(), '/', '\\');
    image.fullPath = win;
    image.name = "a.img";
    image.status = 1;
    qorv::BankReadingContext index = qorv::NewBankReadingContext(ctx);
    const qorv::ResultRecord r = qorv::ReadDiskIndex(ctx, image, 1, 0, &index);
    EXPECT_TRUE(r.ok()) << r.text;
    int banks = 0;
    // Entries from number 100 up are not banks, and a state of 0 marks an entry that is not in
    // use; neither is counted.
    for (const qorv::DiskIndexEntry& e : index.entries)
      if (e.number < 100 && e.state != 0) ++banks;
    EXPECT_EQ(banks, 0);
    // Reached even when the two checks above fail, since EXPECT lets the test go on. The context
    // is to be released in any case.
    qorv::FreeBankReadingContext(ctx, &index);
  }
  qorv::plat::testing::RemoveHostTree(folder);
}


// Visits the preference pages without changing a setting: one branch four levels deep and back,
// then a second branch with two lists that ESC has to close again.
TEST(EndToEnd, WalkingThePreferenceMenus) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("2.  Manage Copy/Conversion Preferences")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMU related Copy/Conversion Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER RELATED COPY/CONVERSION PREFERENCES")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMAX RELATED COPY/CONVERSION PREFERENCES")) << s.screen().Text();
    // One ESC for each level opened above: Emax, EMU, copy/conversion and preferences. Send pauses
    // between them, so four separate key presses arrive.
    for (int i = 0; i < 4; ++i) s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMU Files and Disks")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("4.  Manage File/Drive Preferences")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("1.  Define file and drive location preferences")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES")) << s.screen().Text();
    // The physical formats are listed; ESC brings the menu back.
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("DEFINE PHYSICAL FORMATS FOR EMULATOR-II")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("Miniscribe 20MB"));
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES")) << s.screen().Text();
    // The configurations are listed; ESC brings the menu back.
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("DEFINE PHYSICAL CONFIGURATIONS FOR EMULATOR-II")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("EMULATOR-II HARD DISK/HARD DISK IMAGE PREFERENCES")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("Please enter a menu option")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

} // namespace


// Opens a SoundFont from the main menu, goes down to the details of one zone and back to the file
// list. The bank is written by the library's own SoundFont code, so it has the structure of a real
// file.
TEST(EndToEnd, SoundFontFileDownToAZoneAndBack) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  {
    // One written bank: a preset of one instrument that plays one sample.
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::sf2test::BankBuilder b;
    b.bank.header.name = "Grand bank";
    b.Sample("Piano", 4410, 100, 4000);
    b.Instrument("Keys");
    // The numbers are generators of the SoundFont standard: 43 is the key range, here 36 to 96,
    // and 53 the sample by its index. The standard wants the sample to come last in an instrument
    // zone.
    b.InstrumentZone({{43, 36, 96}, {53, 0}});
    b.Preset("Grand", 0);
    // 41 names the instrument by its index and, in the same way, comes last in a preset zone.
    b.PresetZone({{41, 0}});
    const std::vector<std::uint8_t> image = qorv::sf2test::Image(ctx, b.Finish(ctx));
    // An empty result means that the bank could not be written; the test stops here instead of
    // giving the program an empty file.
    ASSERT_FALSE(image.empty());
    std::ofstream out(folder + "/Images/GRAND.SF2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("GRAND")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("#Pres: 1")) << s.screen().Text();
    s.Send("2"); // the file's line
    s.Send("p");
    ASSERT_TRUE(s.WaitFor("P000")) << s.screen().Text();
    s.Send("1");
    s.Send("z");
    ASSERT_TRUE(s.WaitFor("#Filtering")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("Keys")) << s.screen().Text();
    s.Send("1");
    s.Send("d");
    // The heading takes the bank's name from the header, Grand bank, in capitals, and not the file
    // name GRAND.
    ASSERT_TRUE(s.WaitFor("SF2 ZONE DETAILS GRAND BANK: PRESET ZONE 000")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("#Filtering")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("P000")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("#Pres: 1")) << s.screen().Text();
    // The text awaited just before belongs to the file list, so a P000 still on the screen would
    // mean that the preset page had not been cleared.
    EXPECT_FALSE(s.screen().Shows("P000"));
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// Uses a small Akai volume with one program and one sample file. The program list must show the
// first and hide the second, and the information page must show the volume's name.
TEST(EndToEnd, AkaiImageItsProgramsAndItsInformationPage) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Akais1000").c_str(), 0755), 0);
  {
    qorv::testing::AkaiVolumeBuilder b;
    b.name = "MYDISK";
    b.Start();
    // The arguments are the place in the directory, the name, the kind, the size in bytes and the
    // blocks used. A block has 1024 bytes, so 2049 bytes need three blocks, 4 to 6, and the 5000
    // bytes of the next file need five, 7 to 11.
    b.File(0, "GRAND PIANO", 'p', 2049, {4, 5, 6});
    b.File(1, "PIANO C3", 's', 5000, {7, 8, 9, 10, 11});
    std::ofstream out(folder + "/Akais1000/TEST.IMG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.bytes.data()), static_cast<std::streamsize>(b.bytes.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("Floppy Disk Images")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("1.  Manage existing")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("TEST")) << s.screen().Text();
    s.Send("2"); // the image's line
    s.Send("P");
    ASSERT_TRUE(s.WaitFor("GRAND PIANO")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("2049 Byte")) << s.screen().Text();
    // The sample file is on the volume, so its absence shows that the list is filtered by kind.
    EXPECT_FALSE(s.screen().Shows("PIANO C3")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("TEST")) << s.screen().Text();
    s.Send("2");
    s.Send("D");
    ASSERT_TRUE(s.WaitFor("Volume name:")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("MYDISK")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("(LOW DENSITY)")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// Saves a new construction under the name the program proposes and then looks for that name in the
// chooser of existing ones. It also covers an Undo with nothing to take back.
TEST(EndToEnd, ANewConstructionSavedAndFoundInTheChooser) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("5");
    ASSERT_TRUE(s.WaitFor("8.  Manage existing")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("PRESET SELECTION FOR BANK CONSTRUCTION")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("(NEW PRESET)")) << s.screen().Text();
    s.Send("U"); // nothing to undo yet
    ASSERT_TRUE(s.WaitFor("There are no actions left which can be undone.")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("(NEW PRESET)")) << s.screen().Text();
    s.Send("V"); // Save
    ASSERT_TRUE(s.WaitFor("PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE")) << s.screen().Text();
    // Enter alone accepts the proposed name, which returns as EMAXIICONSTRUCTION in the chooser at
    // the end.
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("bank has been saved to")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("(NEW PRESET)")) << s.screen().Text();
    s.Send("\x1b"); // saved: leaves without a question
    ASSERT_TRUE(s.WaitFor("8.  Manage existing")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("EMAXIICONSTRUCTION")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// A mono 16-bit WAV file of a few frames.
void WriteSmallWav(const std::string& path) {
  std::vector<unsigned char> b;
  // Appends the lowest n bytes of v, low byte first, as WAV files store their numbers: le(36, 4)
  // gives 24 00 00 00.
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  const std::uint32_t frames = 64;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything behind itself: 4 bytes for WAVE, 24 for the format chunk, 8
  // for the head of the data chunk, then the data. For 64 frames that is 36 + 128 = 164.
  le(36 + frames * 2, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  le(16, 4);
  // From here the format chunk says PCM, one channel, 44100 frames a second, 88200 bytes a second,
  // 2 bytes a frame and 16 bits. The last three follow from each other and have to be changed
  // together.
  le(1, 2);
  le(1, 2);
  le(44100, 4);
  le(88200, 4);
  le(2, 2);
  le(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  le(frames * 2, 4);
  // The mask keeps each value within 0 to 32767, a positive 16-bit sample: frame 1 is 997, and
  // frame 33 would be 32901 and becomes 133.
  for (std::uint32_t i = 0; i < frames; ++i) le((i * 997) & 0x7FFF, 2);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Assigns a WAV file to a key, takes that back with Undo, brings it again with Redo, saves and
// reopens. After every step the key list must show or not show the file's name, so the screen is
// the witness for the state of the construction.
TEST(EndToEnd, AConstructionGetsAWavFileOnItsKeys) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Wav").c_str(), 0755), 0);
  WriteSmallWav(folder + "/Wav/PIANO_C3.WAV");
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("5");
    ASSERT_TRUE(s.WaitFor("8.  Manage existing")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("(NEW PRESET)")) << s.screen().Text();
    s.Send("K"); // KeyAreas on the new-preset line creates preset 0
    ASSERT_TRUE(s.WaitFor("A new empty preset P00 named PRESET 0 has")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("KEY SELECTION FOR KEY AREA CONSTRUCTION")) << s.screen().Text();
    s.Send("05");
    s.Send("P"); // the WAV file of the PRI voice
    ASSERT_TRUE(s.WaitFor("PIANO_C3")) << s.screen().Text();
    // A copy of the page is kept because the file's line number is read from it below, and the
    // screen moves on with the next wait.
    const std::string chooser = s.screen().Text();
    EXPECT_NE(chooser.find("--Make Voice Empty"), std::string::npos) << chooser;
    const std::size_t at = chooser.find("PIANO_C3");
    // Finds the number in front of the name: the last dot before PIANO_C3, then the digits to the
    // left of it. From a line such as "3. PIANO_C3" it takes 3. This way the test does not depend
    // on how many other lines, such as the one that empties the voice, stand above the file.
    const std::size_t dot = chooser.rfind('.', at);
    ASSERT_NE(dot, std::string::npos) << chooser;
    std::size_t digits = dot;
    while (digits > 0 && chooser[digits - 1] >= '0' && chooser[digits - 1] <= '9') --digits;
    // The number and Enter go out in one write, so the line is chosen and confirmed without a wait
    // in between.
    s.Send(chooser.substr(digits, dot - digits) + "\r");
    ASSERT_TRUE(s.WaitFor("KEY SELECTION FOR KEY AREA CONSTRUCTION")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("PIANO_C3")) << s.screen().Text();
    s.Send("U"); // Undo takes the assignment back
    ASSERT_TRUE(s.WaitFor("Undo of change key area settings successful.")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("KEY SELECTION FOR KEY AREA CONSTRUCTION")) << s.screen().Text();
    // The heading has been awaited before, so the key list is the page in view when the name is
    // looked for.
    EXPECT_FALSE(s.screen().Shows("PIANO_C3")) << s.screen().Text();
    s.Send("R"); // and redo brings it back
    ASSERT_TRUE(s.WaitFor("Redo of change key area settings successful.")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("PIANO_C3")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("P000 PRESET 0")) << s.screen().Text();
    s.Send("V"); // Save
    ASSERT_TRUE(s.WaitFor("PLEASE SPECIFY A FILE NAME FOR THE QORV CONSTRUCTION FILE")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("bank has been saved to")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("P000 PRESET 0")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("8.  Manage existing")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("EMAXIICONSTRUCTION")) << s.screen().Text();
    // The list holds the saved file below the line that changes the folder. Opening it starts from
    // what is on disk, so the two checks after it prove that the saving kept both the preset and
    // the file on its key.
    s.Send("2\r"); // the file's line, below the change-folder line
    ASSERT_TRUE(s.WaitFor("P000 PRESET 0")) << s.screen().Text();
    s.Send("K"); // the reopened preset keeps its key lines
    ASSERT_TRUE(s.WaitFor("KEY SELECTION FOR KEY AREA CONSTRUCTION")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("PIANO_C3")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// Opens a blank disk as an operating-system floppy and looks at the menu offered for it, then goes
// back through the same pages. 1474560 bytes are the 1440 KiB of a high-density disk.
TEST(EndToEnd, EmulatorIIIOperatingSystemFloppyDriveAndItsMenu) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  if (access(binary.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    // A blank high-density floppy disk in drive A:.
    std::vector<std::uint8_t> disk(1474560, 0);
    std::ofstream out(folder + "/a.img", std::ios::binary);
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("5");
    ASSERT_TRUE(s.WaitFor("7.  ")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("EMULATOR-III OPERATING SYSTEM MENU")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("A:")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("OS FLOPPY DISK DRIVE")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  Manage Operating System on Floppy Disk")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("FLOPPY DISK MENU")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("5.  Copy OS Floppy Disk(s) to ")) << s.screen().Text();
    // The line with number 5 has just been seen, so a missing 6 shows that the menu ends there.
    EXPECT_FALSE(s.screen().Shows("6.  ")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("OS FLOPPY DISK DRIVE")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("EMULATOR-III OPERATING SYSTEM MENU")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("4.  Manage EMULATOR-III/X Operating System Floppy Disks")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

namespace {

// An Emax-I bank of two presets that play one looped sample, as the bank
// file's bytes: the parameter block and the sample data after it.
using qorv::apptest::TwoPresetEmaxIBank;

} // namespace

// Converts an image to a SoundFont through the screens and then judges the file in two independent
// ways: with the library's own reader and, where it is built in, with FluidSynth.
TEST(EndToEnd, EmaxIFloppyImageConvertedToASoundFont) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  {
    const std::vector<std::uint8_t> bank = TwoPresetEmaxIBank();
    std::vector<std::uint8_t> disk(819200, 0);
    const auto& layout = qorv::kEmaxFloppyLayout;
    // A bank file keeps its parameters and its samples in one piece, while the disk has them in
    // two areas. The first 28672 bytes go to the parameter area and the rest to the sample area,
    // at the places given by the layout.
    std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
    std::copy(bank.begin() + 28672, bank.end(), disk.begin() + layout.bankSamples.first);
    std::ofstream out(folder + "/Images/PIANO.EM1FD", std::ios::binary);
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("6.  Manage EMAX-I Floppy Disk Images")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("PIANO")) << s.screen().Text();
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("2.  Convert to Other Sampler Format")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET SAMPLER FORMAT")) << s.screen().Text();
    s.Send("7");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO SOUNDFONT2 BANK(S)")) << s.screen().Text();
    // The report may still be drawing: wait for its lines.
    EXPECT_TRUE(s.WaitFor("...HAS BEEN CONVERTED TO...")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("- 0 presets have NOT been translated")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("Please enter a menu option")) << s.screen().Text();
  }
  // The new file is called GRAND and not PIANO like the image it came from, so the later count of
  // PIANO files in Images can tell that the source is alone.
  const std::string written = folder + "/Images/GRAND.SF2";
  ASSERT_GT(FileSize(written), 0);
  {
    // QORV reads back two presets and the sample's loop.
    std::ifstream in(written, std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::Sf2Bank read;
    ASSERT_TRUE(qorv::sf2test::ReadBack(ctx, image, read).ok());
    EXPECT_EQ(read.outcomes[qorv::kSf2OutBank], 99);
    // EOP is the record that closes the list of presets in a SoundFont file and EOS the one that
    // closes the samples. Both are left out of the counts.
    int presets = 0;
    for (const qorv::Sf2Preset& p : read.presets)
      if (p.name != "EOP") ++presets;
    EXPECT_EQ(presets, 2);
    bool looped = false;
    for (const qorv::Sf2Sample& sample : read.samples)
      if (sample.name != "EOS" && sample.loopEnd > sample.loopStart) looped = true;
    EXPECT_TRUE(looped) << "the sample keeps its loop";
  }
#ifdef QORV_HAVE_FLUIDSYNTH
  {
    // The synthesizer uses the settings for as long as it lives, so it is deleted first and the
    // settings after it.
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    const int id = fluid_synth_sfload(synth, written.c_str(), 0);
    EXPECT_NE(id, FLUID_FAILED) << "FluidSynth refused " << written;
    int listed = 0;
    // A font that could not be loaded is not found by its number; listed then stays 0 and the
    // check below fails instead of the test crashing.
    if (fluid_sfont_t* font = fluid_synth_get_sfont_by_id(synth, id)) {
      fluid_sfont_iteration_start(font);
      while (fluid_sfont_iteration_next(font) != nullptr) ++listed;
    }
    EXPECT_EQ(listed, 2);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
#else
  // Without the library the test fails on purpose, so a build that lacks this check does not pass
  // unnoticed.
  ADD_FAILURE() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont check cannot run";
#endif
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVCOPY2SF2LOG_"), 1);
  EXPECT_EQ(CountFiles(folder + "/Images", "PIANO"), 1) << "the source stays alone";
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "nothing is left in Temp";
  qorv::plat::testing::RemoveHostTree(folder);
}

// The same volume as in the image test, now as the disk in a drive. The counts and the program
// list must come out alike, whichever way the volume was reached.
TEST(EndToEnd, AnAkaiFloppyInADriveListsItsVolume) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  {
    qorv::testing::AkaiVolumeBuilder b;
    b.name = "MYDISK";
    b.Start();
    b.File(0, "GRAND PIANO", 'p', 2049, {4, 5, 6});
    b.File(1, "PIANO C3", 's', 5000, {7, 8, 9, 10, 11});
    std::ofstream out(folder + "/a.img", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.bytes.data()), static_cast<std::streamsize>(b.bytes.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    // The drive line also names the disk's format, which the lines for Emax disks in the other
    // tests do not do.
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver, format=akai-dd\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("Floppy Disk Images")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("A:")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  Manage AKAI S1000 Files on Floppy Disk")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("AKAI S1000 DISK VOLUME OVERVIEW")) << s.screen().Text();
    // One program and one sample file were written, and each is counted under its own kind.
    ASSERT_TRUE(s.WaitFor("#Pres: 1   #Samp: 1")) << s.screen().Text();
    s.Send("P");
    ASSERT_TRUE(s.WaitFor("AKAI S1000 PROGRAM FILE OVERVIEW")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("GRAND PIANO")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("2049 Byte")) << s.screen().Text();
    EXPECT_FALSE(s.screen().Shows("PIANO C3")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("AKAI S1000 DISK VOLUME OVERVIEW")) << s.screen().Text();
  }
  qorv::plat::testing::RemoveHostTree(folder);
}

// Extracts two samples from an image in one batch. Only the second has a loop, so the two files
// show both that a loop is carried over and that none is invented.
TEST(EndToEnd, EmaxIFloppyImageSamplesExtractedToWavFiles) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  {
    const std::vector<std::uint8_t> bank = TwoPresetEmaxIBank(2);
    std::vector<std::uint8_t> disk(819200, 0);
    const auto& layout = qorv::kEmaxFloppyLayout;
    std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
    std::copy(bank.begin() + 28672, bank.end(), disk.begin() + layout.bankSamples.first);
    std::ofstream out(folder + "/Images/PIANO.IMG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("6.  Manage EMAX-I Floppy Disk Images")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("PIANO")) << s.screen().Text();
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("3.  Extract all Samples to WAV Files")) << s.screen().Text();
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR WAV FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: SAMPLE CONVERSION TO WAV FILE(S)")) << s.screen().Text();
    // The report may still be drawing: wait for its lines.
    EXPECT_TRUE(s.WaitFor("2 of the 2 selected samples were processed")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("2 WAV files (file names starting with PIANO)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("3.  Extract all Samples to WAV Files")) << s.screen().Text();
  }
  EXPECT_EQ(CountFiles(folder + "/Wav", "PIANO"), 2);
  // Only the second sample is looped: its file carries the loop.
  const auto holdsLoop = [](const std::string& path) {
    // Looks for the name of the chunk in which WAV files keep their loops, anywhere in the file. A
    // missing file also answers false, so the size of the first file is checked before its missing
    // loop is taken as a result.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && bytes.find("smpl") != std::string::npos;
  };
  // A sample has 4000 points, which make 8000 bytes as 16-bit data; with the header in front the
  // file has to be larger than that.
  EXPECT_GT(FileSize(folder + "/Wav/PIANO_S1.WAV"), 8000);
  EXPECT_FALSE(holdsLoop(folder + "/Wav/PIANO_S1.WAV"));
  EXPECT_TRUE(holdsLoop(folder + "/Wav/PIANO_S2.WAV"));
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVEMAXI2WAVLOG_"), 1);
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "no temporary bank file is left";
  qorv::plat::testing::RemoveHostTree(folder);
}

namespace {

// The PCM of a WAV file's data chunk.
std::string WavData(const std::string& path) {
  // Walks through the chunks of the file until it meets the one named data. A file that is
  // missing, or has no such chunk, gives an empty string, which the callers take as nothing heard
  // or written.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Chunks start at offset 12, behind RIFF, the size and WAVE. Each has a head of 8 bytes, and the
  // condition makes sure that the head is there before it is read.
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    // The size is stored low byte first. Each byte is made unsigned before it is shifted,
    // otherwise one from 0x80 up would spread its sign over the higher bits; the top byte is
    // widened to 32 unsigned bits, as it would not fit a signed int.
    const std::uint32_t size = static_cast<unsigned char>(bytes[at + 4]) |
                               static_cast<unsigned char>(bytes[at + 5]) << 8 |
                               static_cast<unsigned char>(bytes[at + 6]) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 7])) << 24;
    // substr takes what is there when the stated size reaches beyond the end of the file.
    if (bytes.compare(at, 4, "data") == 0) return bytes.substr(at + 8, size);
    // Chunks start at even offsets, so an odd size has one filling byte behind it: a chunk of 5
    // bytes takes 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return {};
}

// An Emax floppy image holding one bank, as the sampler lays it out.
void WriteEmaxIFloppyImage(const std::string& path, const std::vector<std::uint8_t>& bank) {
  // The bank needs at least its 28672 bytes of parameters. One that has exactly these, a bank
  // without samples, copies nothing in the second step, and the sample area stays zero.
  std::vector<std::uint8_t> disk(819200, 0);
  const auto& layout = qorv::kEmaxFloppyLayout;
  std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
  std::copy(bank.begin() + 28672, bank.end(), disk.begin() + layout.bankSamples.first);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
}

// The PCM that the null device heard, one entry per open that heard something
// (the player also borrows the device for its volume: an open that plays nothing).
std::vector<std::string> HeardWavData(const std::string& folder) {
  std::vector<std::string> heard;
  // Looks at the first twelve recordings and keeps their order. A number without a file and a file
  // without sound are both passed over, so gaps do not matter, but a test that opens the device
  // more often than twelve times would need a higher limit.
  for (int n = 1; n <= 12; ++n) {
    // The number has three digits: 7 gives heard_007.wav and 12 gives heard_012.wav.
    const std::string name = folder + "/heard_" + (n < 10 ? "00" : "0") + std::to_string(n) + ".wav";
    if (const std::string data = WavData(name); !data.empty()) heard.push_back(data);
  }
  return heard;
}

// From the main menu to the overview of Emax-I floppy images, shown once it
// lists `last`.
::testing::AssertionResult OpenEmaxIFloppyImages(Session& s, const std::string& last) {
  // Returns a result instead of using ASSERT, which can only stand in functions that return
  // nothing. The caller wraps the call in ASSERT_TRUE, and the screen's text travels with the
  // failure.
  if (!s.WaitFor("6.  Preferences")) return ::testing::AssertionFailure() << s.screen().Text();
  s.Send("1");
  if (!s.WaitFor("EMU SAMPLER MENU")) return ::testing::AssertionFailure() << s.screen().Text();
  s.Send("1");
  if (!s.WaitFor("6.  Manage EMAX-I Floppy Disk Images")) return ::testing::AssertionFailure() << s.screen().Text();
  s.Send("6");
  // Give a text from the last line of the list, so that the whole list has been drawn when the
  // caller goes on to choose lines.
  if (!s.WaitFor(last)) return ::testing::AssertionFailure() << s.screen().Text();
  return ::testing::AssertionSuccess();
}

} // namespace

// Extracts the three samples to WAV files first, then plays them into a device that records, and
// compares both byte by byte. The files serve as the expected sound, so no waveform has to be
// computed here.
TEST(EndToEnd, EmaxIFloppyImageSamplesPlayedInOrder) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  {
    std::vector<std::uint8_t> bank = TwoPresetEmaxIBank(3);
    // Each sample gets its own amplitude, so that what is heard tells them apart.
    for (int n = 0; n < 3; ++n)
      for (int i = 0; i < 4000; ++i) {
        // Behind the parameter block the samples follow each other, each with 4000 points of one
        // byte.
        std::uint8_t& b = bank[28672 + static_cast<std::size_t>(n * 4000 + i)];
        // The points are unsigned with 128 as silence. High points are lifted and the others
        // lowered by 30, 60 or 90: the first sample swings between 158 and 98, the second between
        // 188 and 68, the third between 218 and 38.
        b = static_cast<std::uint8_t>(128 + (b > 128 ? 1 : -1) * 30 * (n + 1));
      }
    WriteEmaxIFloppyImage(folder + "/Images/PIANO.IMG", bank);
    // The null device keeps what each open heard as heard_001.wav, ...
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[wave]\nout0 = null, wav=" << folder << "/heard\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(OpenEmaxIFloppyImages(s, "PIANO"));
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("3.  Extract all Samples to WAV Files")) << s.screen().Text();
    // Back from the first screen of the extraction: nothing ran, so no report.
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("4.  Play all EMAX-I Samples")) << s.screen().Text();
    EXPECT_FALSE(s.screen().Shows("REPORT")) << s.screen().Text();
    // The program's own log is named log2qorv.txt and does not start with this prefix, so only
    // reports are counted.
    EXPECT_EQ(CountFiles(folder + "/Logs", "QORV"), 0) << "no report written";
    // First the samples as ToWav writes them, to compare with what is heard.
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR WAV FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("3 WAV files (file names starting with PIANO)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("4.  Play all EMAX-I Samples")) << s.screen().Text();
    s.Send("4");
    // The first play asks for the audio device; Enter takes the marked one.
    ASSERT_TRUE(s.WaitFor("SELECT AUDIO DEVICE FOR PLAYING")) << s.screen().Text();
    s.Send("\r");
    // Play all samples is on: the player goes through the three and stops.
    ASSERT_TRUE(s.WaitFor("PLAYING EMAX-I SAMPLE 3/3")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("PIANO.IMG  ")) << "the extension once: " << s.screen().Text();
    // The page of the next sample shows "Stopped" until its play begins: the
    // last sample has played once its open is closed and what it heard kept.
    ASSERT_TRUE(s.WaitUntil([&] { return HeardWavData(folder).size() == 3u; })) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("Status:   Stopped")) << s.screen().Text();
    // While the player is still open its prepared files are expected in Temp. The same count must
    // be 0 once the page has been left, which is checked after the block.
    EXPECT_EQ(CountFiles(folder + "/Temp", ""), 3) << "the three samples are prepared in Temp";
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("4.  Play all EMAX-I Samples")) << s.screen().Text();
  }
  // The opens that heard something are the three samples, in order.
  const std::vector<std::string> heard = HeardWavData(folder);
  // The three recordings are indexed below, so the test has to stop here when there are fewer.
  ASSERT_EQ(heard.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    const std::string written = WavData(folder + "/Wav/PIANO_S" + std::to_string(n) + ".WAV");
    EXPECT_FALSE(written.empty()) << n;
    // Equality is tested inside EXPECT_TRUE to keep the raw sound out of the failure message,
    // which gives the two lengths instead.
    EXPECT_TRUE(heard[static_cast<std::size_t>(n - 1)] == written)
        << "sample " << n << " is heard as ToWav writes it: " << heard[static_cast<std::size_t>(n - 1)].size()
        << " bytes heard, " << written.size() << " written";
  }
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "Temp is as it was";
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVEMAXI2WAVLOG_"), 1) << "the one extraction's report, none for the play";
  qorv::plat::testing::RemoveHostTree(folder);
}

// Two floppy images selected for play: the first image's two samples, then the
// second image's sample, each heard as ToWav writes it; an image whose bank has
// no sample that can be played is passed over.
TEST(EndToEnd, SamplesOfSeveralEmaxIFloppyImagesPlayedOneImageAfterTheOther) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  {
    // Image A holds two samples, image C one; image B's bank has none.
    const struct {
      const char* name;
      // level sets the first sample's loudness as a multiple of 30. Image A gets 30 and 60 and
      // image C gets 90, so the three sounds differ across the images and a wrong order would be
      // noticed.
      int samples, level;
    } images[] = {{"A.IMG", 2, 1}, {"B.IMG", 0, 0}, {"C.IMG", 1, 3}};
    for (const auto& image : images) {
      std::vector<std::uint8_t> bank;
      if (image.samples > 0) {
        bank = TwoPresetEmaxIBank(image.samples);
        for (int n = 0; n < image.samples; ++n)
          for (int i = 0; i < 4000; ++i) {
            std::uint8_t& b = bank[28672 + static_cast<std::size_t>(n * 4000 + i)];
            b = static_cast<std::uint8_t>(128 + (b > 128 ? 1 : -1) * 30 * (n + image.level));
          }
      } else {
        qorv::CallContext ctx{.services = &qorv::ProgramServices()};
        // The bank without samples is just the parameter block, built for the Emax-I so that it
        // suits an Emax-I image.
        bank.assign(28672, 0);
        ASSERT_TRUE(qorv::BuildEmptyBankData(ctx, qorv::kSamplerCodeEmaxI, bank).ok());
      }
      WriteEmaxIFloppyImage(folder + "/Images/" + image.name, bank);
    }
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[wave]\nout0 = null, wav=" << folder << "/heard\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    // Image C is the last in the list and the only one with a single sample, so this text appears
    // when all three lines are there.
    ASSERT_TRUE(OpenEmaxIFloppyImages(s, "#Samp: 1"));
    s.Send("2");
    s.Send("3");
    s.Send("4");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("4.  Play all EMAX-I Samples")) << s.screen().Text();
    // First the samples as ToWav writes them, to compare with what is heard.
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR WAV FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("2 WAV files (file names starting with A)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("4.  Play all EMAX-I Samples")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("SELECT AUDIO DEVICE FOR PLAYING")) << s.screen().Text();
    s.Send("\r");
    // Play all samples and banks are on: A's two samples, then the next bank.
    ASSERT_TRUE(s.WaitFor("PLAYING EMAX-I SAMPLE 2/2 (OF BANK 1/3)")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("Warningcode 1643")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("B.IMG does not contain valid samples.")) << s.screen().Text();
    // The warning waits for a key; the play goes on with the next image only after it. The page
    // that follows still counts image B, as bank 3 of 3 shows.
    s.Send(" ");
    ASSERT_TRUE(s.WaitFor("PLAYING EMAX-I SAMPLE 1/1 (OF BANK 3/3)")) << s.screen().Text();
    ASSERT_TRUE(s.WaitUntil([&] { return HeardWavData(folder).size() == 3u; })) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("Status:   Stopped")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("4.  Play all EMAX-I Samples")) << s.screen().Text();
  }
  // The opens that heard something are A's two samples and then C's, in order.
  const std::vector<std::string> heard = HeardWavData(folder);
  // The order in which the sounds are expected: both samples of A, then the one of C, and nothing
  // for B.
  const char* written[] = {"A_S1.WAV", "A_S2.WAV", "C_S1.WAV"};
  ASSERT_EQ(heard.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    const std::string wav = WavData(folder + "/Wav/" + written[n]);
    EXPECT_FALSE(wav.empty()) << written[n];
    EXPECT_TRUE(heard[static_cast<std::size_t>(n)] == wav) << written[n] << " is heard as ToWav writes it";
  }
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "the play leaves nothing in Temp";
  qorv::plat::testing::RemoveHostTree(folder);
}

// Two of the three samples belong together as left and right. The extraction should join them in
// one file with two channels and leave the third alone, so three samples give two files.
TEST(EndToEnd, SoundFontLinkedPairExtractedAsOneStereoWavFile) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  {
    // A preset whose instrument plays a linked left/right pair and a mono sample.
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::sf2test::BankBuilder b;
    b.bank.header.name = "Pad bank";
    // The last argument is the index of the partner: sample 0 points to 1, and sample 1 back to 0.
    // Bell has no partner.
    b.Sample("Pad_(L)", 4410, 100, 4000, 3, 1);
    b.Sample("Pad_(R)", 4410, 100, 4000, 2, 0);
    b.Sample("Bell", 2205, 100, 2000);
    b.Instrument("Pad");
    // Generator 17 is the position between left and right, from -500 to 500, so the two halves of
    // the pair sit at the outer ends over the same keys.
    b.InstrumentZone({{43, 36, 96}, {17, -500}, {53, 0}});
    b.InstrumentZone({{43, 36, 96}, {17, 500}, {53, 1}});
    // Bell gets the keys 97 to 127, above the pair's range, so that it is in use without sounding
    // together with it.
    b.InstrumentZone({{43, 97, 127}, {53, 2}});
    b.Preset("Pad", 0);
    b.PresetZone({{41, 0}});
    const std::vector<std::uint8_t> image = qorv::sf2test::Image(ctx, b.Finish(ctx));
    ASSERT_FALSE(image.empty());
    std::ofstream out(folder + "/Images/PAD.SF2", std::ios::binary);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("PAD")) << s.screen().Text();
    s.Send("2"); // the file's line
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("3.  Extract all Samples to WAV Files")) << s.screen().Text();
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR WAV FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: SAMPLE CONVERSION TO WAV FILE(S)")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("3 of the 3 selected samples were processed")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("2 WAV files (file names starting with PAD)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("3.  Extract all Samples to WAV Files")) << s.screen().Text();
  }
  // The pair is one file named after both samples, with two channels.
  EXPECT_EQ(CountFiles(folder + "/Wav", "PAD"), 2);
  // Reads the low byte of the channel count at offset 22, where it lies when the format chunk
  // comes first. 0 stands for a file that is missing or too short.
  const auto channels = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() > 23 ? static_cast<unsigned char>(bytes[22]) : 0;
  };
  EXPECT_EQ(channels(folder + "/Wav/PAD_Pad_S0_S1.WAV"), 2);
  // 4410 frames of two channels with 2 bytes each are 17640 bytes.
  EXPECT_EQ(WavData(folder + "/Wav/PAD_Pad_S0_S1.WAV").size(), 4410u * 4);
  EXPECT_EQ(channels(folder + "/Wav/PAD_Bell_S2.WAV"), 1);
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0);
  qorv::plat::testing::RemoveHostTree(folder);
}

// Writes three sample files with recognisable contents into an Akai volume, marks them all and
// extracts them. Each WAV file must hold the sound of its own sample, so a mix-up between the
// files would be seen, and so would a file made twice.
TEST(EndToEnd, AkaiFloppyImageSampleFilesExtractedOnce) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Akais1000").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  {
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::testing::AkaiVolumeBuilder b;
    b.name = "MYDISK";
    b.Start();
    const char* names[] = {"BASS", "DRUM", "HORN"};
    for (std::uint32_t n = 0; n < 3; ++n) {
      qorv::AkaiSample sample;
      sample.status = 1;
      sample.name = names[n];
      sample.length = 1000;
      sample.playEnd = 999;
      sample.rate = 22050;
      sample.nominalRate = 22050;
      // The header takes the first 150 bytes and the sound follows. With 1000 points of 2 bytes a
      // file has 2150 bytes, which fill three blocks of 1024.
      std::vector<std::uint8_t> file(150, 0);
      ASSERT_TRUE(qorv::BuildAkaiSampleHeader(ctx, sample, file).ok());
      for (std::uint32_t i = 0; i < sample.length; ++i) {
        // Each sample starts 1000 higher than the one before and rises by 37, so a single word is
        // enough to tell the three apart.
        const std::uint16_t word = static_cast<std::uint16_t>((i * 37 + n * 1000) & 0xFFFF);
        file.push_back(static_cast<std::uint8_t>(word & 0xFF));
        file.push_back(static_cast<std::uint8_t>(word >> 8));
      }
      // Three blocks for each file, beginning with block 4: files 0, 1 and 2 start at blocks 4, 7
      // and 10 and do not overlap.
      const std::uint32_t first = 4 + 3 * n;
      b.File(n, names[n], 's', static_cast<std::uint32_t>(file.size()), {first, first + 1, first + 2});
      // File receives only the name, the size and the block numbers, so the content is put in
      // place here, at the first block times 1024. It can go in one piece because the three blocks
      // are neighbours.
      std::copy(file.begin(), file.end(), b.bytes.begin() + first * 1024);
    }
    std::ofstream out(folder + "/Akais1000/TEST.IMG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.bytes.data()), static_cast<std::streamsize>(b.bytes.size()));
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("Floppy Disk Images")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("1.  Manage existing")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("TEST")) << s.screen().Text();
    s.Send("2"); // the image's line
    s.Send("S");
    ASSERT_TRUE(s.WaitFor("AKAI S1000 SAMPLE FILE OVERVIEW")) << s.screen().Text();
    // A marks every file of the list, and Enter then opens the menu that applies to the marked
    // ones.
    s.Send("A");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("2.  Create WAV File(s) from selected AKAI S1000 Sample File(s)")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR WAV FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: SAMPLE CONVERSION TO WAV FILE(S)")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("3 of the 3 selected samples were processed")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("AKAI S1000 SAMPLE FILE MENU")) << s.screen().Text();
  }
  // Each sample file becomes its own WAV file, under its own name, once.
  EXPECT_EQ(CountFiles(folder + "/Wav", ""), 3);
  for (std::uint32_t n = 0; n < 3; ++n) {
    const char* names[] = {"BASS", "DRUM", "HORN"};
    const std::string data = WavData(folder + "/Wav/" + names[n] + ".WAV");
    // 1000 points of 2 bytes; the header of the Akai file must not be among them. The check also
    // protects the two indexed reads that follow.
    ASSERT_EQ(data.size(), 2000u) << names[n];
    // This is the second point, at bytes 2 and 3, with the low byte first. It must be 37, 1037 and
    // 2037 for the three samples.
    const std::uint16_t first = static_cast<std::uint8_t>(data[2]) | static_cast<std::uint8_t>(data[3]) << 8;
    EXPECT_EQ(first, (37 + n * 1000) & 0xFFFF) << names[n] << " holds its own sample";
  }
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "the temporary sample files are gone";
  qorv::plat::testing::RemoveHostTree(folder);
}

namespace {

// A mono 16-bit WAV file whose frames follow the step.
std::vector<std::int16_t> WriteMonoWav(const std::string& path, std::uint32_t frames, int step) {
  // The frames are returned as numbers beside being written, so a test can compare what the
  // program made of them.
  std::vector<std::int16_t> pcm;
  std::vector<unsigned char> b;
  auto le = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  le(36 + frames * 2, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  le(16, 4);
  le(1, 2);
  le(1, 2);
  le(44100, 4);
  le(88200, 4);
  le(2, 2);
  le(16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  le(frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    // A rising line from -10000 that falls back each time it has climbed 20000. With step 37 frame
    // 0 is -10000, frame 1 is -9963, and frame 541 falls back to -9983.
    const auto v = static_cast<std::int16_t>(((static_cast<int>(i) * step) % 20000) - 10000);
    pcm.push_back(v);
    // The cast to 16 unsigned bits keeps the bit pattern of negative values; le then writes its
    // two bytes.
    le(static_cast<std::uint16_t>(v), 2);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return pcm;
}

} // namespace

// Generates a bank from two WAV files through the screens and reads it back with the library. The
// files differ in length and step, so each sample can be traced to its own file, and the key areas
// are checked to play both.
TEST(EndToEnd, TwoWavFilesConvertedToAnEmaxIIBankFileInBatch) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Wav").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  const std::vector<std::int16_t> first = WriteMonoWav(folder + "/Wav/BASS.WAV", 3000, 37);
  const std::vector<std::int16_t> second = WriteMonoWav(folder + "/Wav/HORN.WAV", 2000, 91);
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("1.  Manage")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("HORN")) << s.screen().Text();
    s.Send("A");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  Convert selected WAV File(s) to Other Sampler Format")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("2.  Generate to EMAX-II Sampler Format")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Generate to EMAX-II Bank in Bank File(s)")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR EMAX-II BANK FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: WAV FILE SET GENERATION TO EMAX")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("...HAS BEEN GENERATED TO...")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("1.  Convert selected WAV File(s) to Other Sampler Format")) << s.screen().Text();
  }
  // QORV's own reader takes the bank file back.
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream in(folder + "/Images/WAV2EMAX-II.EB2", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The parameter block alone has 28672 bytes, so a larger file has sample data behind it. All
  // offsets below count from there.
  ASSERT_GT(bytes.size(), 28672u);
  qorv::CallContext ctx{.services = &qorv::ProgramServices()};
  qorv::LocationRecord loc = qorv::NewLocation(ctx);
  loc.imageType = qorv::kImageTypeEmaxIIBank;
  // The bytes are handed over directly, and the path only gives the location a name of the right
  // form; the file that was read has another name.
  loc.fullPath = "Z:\\BANK.EB2";
  qorv::BankHeader header;
  // The header is checked first, because the step that reads the parameters needs the record it
  // fills in.
  ASSERT_TRUE(qorv::ValidateBankHeader(ctx, 0, loc, &header, 1, bytes, 1, nullptr).ok());
  qorv::BankRecord bank;
  ASSERT_TRUE(qorv::ValidateBankParameters(ctx, loc, header, &bank, 1, bytes).ok());
  ASSERT_EQ(bank.samples.size(), 2u);
  // Each sample holds its WAV file's frames, as 16-bit words behind a few
  // guard words.
  const std::vector<std::int16_t>* frames[] = {&first, &second};
  for (std::size_t n = 0; n < 2; ++n) {
    const qorv::BankSample& sm = bank.samples[n];
    const std::vector<std::int16_t>& pcm = *frames[n];
    // start and end both belong to the sample, hence the + 1. The sample may be longer than the
    // file because of the guard words.
    ASSERT_GE(sm.end - sm.start + 1, static_cast<std::int32_t>(pcm.size())) << n;
    // Reads word number at of the sample area: 2 bytes each, low byte first, behind the 28672
    // bytes of parameters. Positions beyond the end give 0, so a wrong start or end leads to a
    // failed comparison and not to a read outside the vector.
    const auto word = [&](std::int32_t at) {
      const std::size_t b = 28672 + 2 * static_cast<std::size_t>(at);
      return b + 1 < bytes.size() ? static_cast<std::int16_t>(bytes[b] | bytes[b + 1] << 8) : std::int16_t{0};
    };
    // Searches the first eight words for the file's first frame. That frame is -10000, so a guard
    // word of 0 is not mistaken for it.
    std::int32_t from = sm.start;
    while (from < sm.start + 8 && word(from) != pcm[0]) ++from;
    ASSERT_LT(from, sm.start + 8) << "sample " << n << " does not start with its file's first frame";
    std::size_t same = 0;
    while (same < pcm.size() && word(from + static_cast<std::int32_t>(same)) == pcm[same]) ++same;
    // same stops at the first frame that differs, so on a failure the number printed is the place
    // of the difference.
    EXPECT_EQ(same, pcm.size()) << "sample " << n;
  }
  // One preset whose key areas play the two samples on two keys.
  ASSERT_EQ(bank.presets.size(), 1u);
  const qorv::BankPreset& preset = bank.presets[0];
  std::vector<std::int32_t> played;
  for (const qorv::BankVoiceGroup& g : preset.voiceGroups) {
    // Groups with 255 here are left out. In the others the same value is the number of the voice
    // that the group plays, which the loop below looks up.
    if (g.values[5] == 255) continue;
    EXPECT_EQ(g.values[0], g.values[1]) << "one key per file";
    for (const qorv::BankVoice& v : preset.voices)
      if (v.number == g.values[5]) played.push_back(v.params[45]);
  }
  // params[45] of a voice holds the number of its sample. Comparing whole lists checks the order
  // as well: the first key plays the first file and the next key the second.
  EXPECT_EQ(played, (std::vector<std::int32_t>{bank.samples[0].number, bank.samples[1].number}));
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVWAV2EMAXLOG_"), 1);
  qorv::plat::testing::RemoveHostTree(folder);
}

// Two WAV files generated into an Emulator II bank file in BATCH leave
// nothing behind in Temp, and the bank converted on to the Emulator III
// keeps both samples: each voice plays its whole sample without a loop.
TEST(EndToEnd, TwoWavFilesGeneratedToAnEmulatorIIBankAndConvertedToAnEmulatorIIIBank) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Wav").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/Temp").c_str(), 0755), 0);
  WriteMonoWav(folder + "/Wav/BASS.WAV", 3000, 37);
  WriteMonoWav(folder + "/Wav/HORN.WAV", 2000, 91);
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("3");
    ASSERT_TRUE(s.WaitFor("1.  Manage")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("HORN")) << s.screen().Text();
    s.Send("A");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  Convert selected WAV File(s) to Other Sampler Format")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("4.  Generate to EMULATOR-II Sampler Format")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("1.  Generate to EMULATOR-II Bank in Bank File(s)")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR EMULATOR-II BANK FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: WAV FILE SET GENERATION TO EMUII")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("...HAS BEEN GENERATED TO...")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("1.  Convert selected WAV File(s) to Other Sampler Format")) << s.screen().Text();
    // Looked at while the program is still running and before the second job, so that files left
    // by the generation are not confused with those of the conversion.
    EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "nothing is left in Temp";
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("WAV FILE OVERVIEW")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("WAV FORMAT MENU")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("8.  Receive Samples from EMULATOR-II via RS422")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMULATOR-II BANK FILE OVERVIEW")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("WAV2EMU-II")) << s.screen().Text();
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("Show Bank Details")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("4.  Convert to EMULATOR-III Sampler Format")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("PLEASE SELECT A TARGET EMULATOR-III FILE/DISK TYPE")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    // Enter without a number takes the line that is already marked; the other batch runs here send
    // 01 first.
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO EMULATOR-III BANK(S)")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("EMULATOR-II BANK FILE MENU")) << s.screen().Text();
  }
  std::string report;
  {
    DIR* dir = opendir((folder + "/Logs").c_str());
    ASSERT_NE(dir, nullptr);
    // The conversion's report is found by the start of its name, as the rest is not known
    // beforehand. Were there several, the last one delivered by the folder would be kept.
    while (dirent* e = readdir(dir)) {
      const std::string n = e->d_name;
      if (n.rfind("QORVCOPY2", 0) != 0) continue;
      std::ifstream in(folder + "/Logs/" + n, std::ios::binary);
      report.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    closedir(dir);
  }
  // These three lines read the report instead of the bank: none left out, none marked as unused or
  // invalid, and the second sample listed by name.
  EXPECT_NE(report.find("- 0 samples have NOT been translated"), std::string::npos) << report;
  EXPECT_EQ(report.find("(Unused/Invalid"), std::string::npos) << report;
  EXPECT_NE(report.find("S002 SAMPLE 002"), std::string::npos) << report;
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "nothing is left in Temp";
  qorv::plat::testing::RemoveHostTree(folder);
}

namespace {

// The bank of an Emax floppy disk image: its parameter block and its sample
// data, as one bank file's bytes.
std::vector<std::uint8_t> BankOfEmaxFloppy(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto& layout = qorv::kEmaxFloppyLayout;
  // last is the final byte of an area and belongs to it, so the disk must hold last + 1 bytes. A
  // missing or short image gives an empty result, which the callers check.
  if (disk.size() < layout.bankSamples.last + 1) return {};
  std::vector<std::uint8_t> bank(disk.begin() + layout.bankParameters.first,
                                 disk.begin() + layout.bankParameters.last + 1);
  // The whole sample area is taken, not just the part in use, so the result has the same length
  // for each disk, with the unused rest at its end.
  bank.insert(bank.end(), disk.begin() + layout.bankSamples.first, disk.begin() + layout.bankSamples.last + 1);
  return bank;
}

} // namespace

// Through the screens only: the Emax-I bank of the floppy in drive A becomes
// a SoundFont, and that SoundFont an Emax-I bank on the floppy in drive B,
// both drives image-backed and served by the driver.
TEST(EndToEnd, EmaxFloppyDriveToASoundFontAndBackOntoAnotherDrive) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Images").c_str(), 0755), 0);
  const std::vector<std::uint8_t> bank = TwoPresetEmaxIBank();
  {
    std::vector<std::uint8_t> disk(819200, 0);
    const auto& layout = qorv::kEmaxFloppyLayout;
    std::copy(bank.begin(), bank.begin() + 28672, disk.begin() + layout.bankParameters.first);
    std::copy(bank.begin() + 28672, bank.end(), disk.begin() + layout.bankSamples.first);
    std::ofstream a(folder + "/a.img", std::ios::binary);
    a.write(reinterpret_cast<const char*>(disk.data()), static_cast<std::streamsize>(disk.size()));
    std::ofstream b(folder + "/b.img", std::ios::binary);
    const std::vector<char> blank(819200, 0);
    b.write(blank.data(), static_cast<std::streamsize>(blank.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\nB = floppy:" << folder
        << "/b.img, driver\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("8.  Manage other EMAX-I Files and Disks")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("2.  Manage EMAX-I/EMAX-II Floppy Disks")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("PLEASE SELECT AN EMAX FLOPPY DISK DRIVE")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("1.  Manage Banks on Floppy Disk")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMAX-I FLOPPY DISK BANK OVERVIEW")) << s.screen().Text();
    // C converts from the bank list. No line is chosen before it, as the bank is the only one on
    // the disk.
    s.Send("c");
    ASSERT_TRUE(s.WaitFor("7.  Convert to SOUNDFONT2 Sampler Format")) << s.screen().Text();
    s.Send("7");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER FOR SOUNDFONT2 BANK FILES")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO SOUNDFONT2 BANK(S)")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("...HAS BEEN CONVERTED TO...")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("disk in drive A")) << s.screen().Text();
  }
  const std::string soundFont = folder + "/Images/GRAND.SF2";
  ASSERT_GT(FileSize(soundFont), 0);
  {
    // The SoundFont keeps the two presets and the sample's loop, inside it.
    std::ifstream in(soundFont, std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::Sf2Bank read;
    ASSERT_TRUE(qorv::sf2test::ReadBack(ctx, image, read).ok());
    int presets = 0;
    for (const qorv::Sf2Preset& p : read.presets)
      if (p.name != "EOP") ++presets;
    EXPECT_EQ(presets, 2);
    int looped = 0;
    for (const qorv::Sf2Sample& sample : read.samples) {
      // The closing record has no sound and no loop, so it is passed over before the loop checks.
      if (sample.name == "EOS") continue;
      EXPECT_LT(sample.loopStart, sample.loopEnd) << sample.name;
      // The end of the loop is compared with the length of the sample, as loop points count from
      // the sample's start and not from the start of the sound data.
      EXPECT_LE(sample.loopEnd, static_cast<std::int32_t>(sample.end - sample.start)) << sample.name;
      if (sample.loopEnd - sample.loopStart == 2000) ++looped;
    }
    EXPECT_EQ(looped, 1) << "the loop of 2000 points";
  }
#ifdef QORV_HAVE_FLUIDSYNTH
  {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = new_fluid_synth(settings);
    EXPECT_NE(fluid_synth_sfload(synth, soundFont.c_str(), 0), FLUID_FAILED) << "FluidSynth refused " << soundFont;
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
  }
#else
  ADD_FAILURE() << "FluidSynth (libfluidsynth-dev) is not installed: the SoundFont check cannot run";
#endif
  {
    // A second program run, started after the first session has been destroyed, so it finds the
    // SoundFont only through the file on disk.
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("#Pres: 2")) << s.screen().Text();
    s.Send("2"); // the file's line, below the change-folder line
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("2.  Convert to Other Sampler Format")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Convert to EMAX-I Sampler Format")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("8.  Convert to EMAX-I Bank on Floppy Disk(s)")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("-- LEAVE OS BLANK")) << s.screen().Text();
    EXPECT_FALSE(s.screen().Shows("#Pres:")) << "only operating systems are offered";
    s.Send("\r"); // the blank entry is preselected
    ASSERT_TRUE(s.WaitFor("SELECT TARGET EMAX-I FLOPPY DISK DRIVE")) << s.screen().Text();
    // Two drives are listed, and the second is B:. Enter alone would leave the choice to the line
    // that is already marked.
    s.Send("2"); // drive B
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO EMAX-I FLOPPY DISK(S)")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("...HAS BEEN CONVERTED TO...")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("disk in drive B")) << s.screen().Text();
  }
  // Drive B's disk holds the bank again: its presets, its sample and loop.
  const std::vector<std::uint8_t> written = BankOfEmaxFloppy(folder + "/b.img");
  ASSERT_FALSE(written.empty());
  qorv::BankRecord back;
  const qorv::ResultRecord r = qorv::testing::LoadBankFromBytes(written, qorv::kImageTypeEmaxIBank, &back);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(back.presets.size(), 2u);
  // Only the beginning of each name is compared, so filling characters behind it do not matter.
  EXPECT_EQ(back.presets[0].name.substr(0, 5), "GRAND");
  EXPECT_EQ(back.presets[1].name.substr(0, 6), "BRIGHT");
  ASSERT_EQ(back.samples.size(), 1u);
  const qorv::BankSample& sample = back.samples[0];
  // The way through the SoundFont may change the length a little: 4000 points are expected with up
  // to 64 more or fewer, and the loop of 2000 with up to 8.
  EXPECT_NEAR(sample.end - sample.start + 1, 4000, 64);
  EXPECT_EQ(sample.sustainLoop, 1);
  EXPECT_NEAR(sample.loopLength, 2000, 8);
  // The square wave of the source: 20 points high, 20 low.
  const std::size_t first = 28672 + static_cast<std::size_t>(sample.start) + 100;
  ASSERT_LT(first + 40, written.size());
  int high = 0, low = 0;
  // 40 points are one full period, so wherever the count begins about 20 lie above 128 and 20
  // below. Asking for 18 leaves room for points on the edges.
  for (std::size_t i = first; i < first + 40; ++i) (written[i] > 128 ? high : low)++;
  EXPECT_GE(high, 18);
  EXPECT_GE(low, 18);
  EXPECT_EQ(CountFiles(folder + "/Images", "GRAND"), 1) << "the SoundFont stays alone";
  qorv::plat::testing::RemoveHostTree(folder);
}

// A construction with a WAV file on a key, generated through the screens
// onto the floppy in drive A: the drive's disk holds the bank afterwards.
TEST(EndToEnd, AConstructionGeneratedOntoAFloppyDrive) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(mkdir((folder + "/Wav").c_str(), 0755), 0);
  const std::vector<std::int16_t> pcm = WriteMonoWav(folder + "/Wav/PIANO_C3.WAV", 2000, 37);
  {
    std::ofstream a(folder + "/a.img", std::ios::binary);
    // The disk is blank, without a system or a bank. Whatever BankOfEmaxFloppy finds on it later
    // was written by the generation.
    const std::vector<char> blank(819200, 0);
    a.write(blank.data(), static_cast<std::streamsize>(blank.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << folder << "/a.img, driver\n";
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("5");
    ASSERT_TRUE(s.WaitFor("8.  Manage existing")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("(NEW PRESET)")) << s.screen().Text();
    s.Send("K");
    ASSERT_TRUE(s.WaitFor("A new empty preset P00 named PRESET 0 has")) << s.screen().Text();
    s.Send("x");
    ASSERT_TRUE(s.WaitFor("KEY SELECTION FOR KEY AREA CONSTRUCTION")) << s.screen().Text();
    s.Send("05");
    s.Send("P");
    ASSERT_TRUE(s.WaitFor("PIANO_C3")) << s.screen().Text();
    const std::string chooser = s.screen().Text();
    const std::size_t at = chooser.find("PIANO_C3");
    // The file's line number is taken from the page itself: the last dot before the name, then the
    // digits in front of it.
    const std::size_t dot = chooser.rfind('.', at);
    ASSERT_NE(dot, std::string::npos) << chooser;
    std::size_t digits = dot;
    while (digits > 0 && chooser[digits - 1] >= '0' && chooser[digits - 1] <= '9') --digits;
    s.Send(chooser.substr(digits, dot - digits) + "\r");
    ASSERT_TRUE(s.WaitFor("KEY SELECTION FOR KEY AREA CONSTRUCTION")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("P000 PRESET 0")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("9.  Generate Bank in Target Sampler Format")) << s.screen().Text();
    s.Send("9");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("Generate to EMAX-II Bank on Floppy Disk(s)")) << s.screen().Text();
    s.Send("7");
    ASSERT_TRUE(s.WaitFor("-- LEAVE OS BLANK")) << s.screen().Text();
    s.Send("\r"); // the blank entry is preselected
    ASSERT_TRUE(s.WaitFor("FLOPPY DISK DRIVE")) << s.screen().Text();
    s.Send("\r"); // drive A
    ASSERT_TRUE(s.WaitFor("REPORT: QORV CONSTRUCTION GENERATION TO EMAX")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("1 selected bank has been processed")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("disk in drive A")) << s.screen().Text();
  }
  const std::vector<std::uint8_t> bytes = BankOfEmaxFloppy(folder + "/a.img");
  // BankOfEmaxFloppy returns nothing for a short or missing image and otherwise the parameter
  // block with the full sample area, so this line catches the first case before the bytes are
  // interpreted.
  ASSERT_GT(bytes.size(), 28672u);
  qorv::CallContext ctx{.services = &qorv::ProgramServices()};
  qorv::LocationRecord loc = qorv::NewLocation(ctx);
  loc.imageType = qorv::kImageTypeEmaxIIBank;
  loc.fullPath = "Z:\\BANK.EB2";
  qorv::BankHeader header;
  ASSERT_TRUE(qorv::ValidateBankHeader(ctx, 0, loc, &header, 1, bytes, 1, nullptr).ok());
  qorv::BankRecord bank;
  ASSERT_TRUE(qorv::ValidateBankParameters(ctx, loc, header, &bank, 1, bytes).ok());
  ASSERT_EQ(bank.presets.size(), 1u);
  EXPECT_EQ(bank.presets[0].name.substr(0, 8), "PRESET 0");
  ASSERT_EQ(bank.samples.size(), 1u);
  // The sample holds the WAV file's frames behind a few guard words.
  const qorv::BankSample& sm = bank.samples[0];
  // An Emax II bank keeps its sound in 16-bit words, so word i lies 2 * i bytes behind the
  // parameter block; beyond the end the answer is 0.
  const auto word = [&](std::int32_t i) {
    const std::size_t b = 28672 + 2 * static_cast<std::size_t>(i);
    return b + 1 < bytes.size() ? static_cast<std::int16_t>(bytes[b] | bytes[b + 1] << 8) : std::int16_t{0};
  };
  std::int32_t from = sm.start;
  while (from < sm.start + 8 && word(from) != pcm[0]) ++from;
  // from has run to its limit when the first frame was not among the eight words searched; a
  // comparison from there would say nothing.
  ASSERT_LT(from, sm.start + 8) << "the sample does not start with the file's first frame";
  std::size_t same = 0;
  while (same < pcm.size() && word(from + static_cast<std::int32_t>(same)) == pcm[same]) ++same;
  EXPECT_EQ(same, pcm.size());
  qorv::plat::testing::RemoveHostTree(folder);
}

// The README's first steps, key by key as it gives them, on a terminal of
// 80 x 25: a blank floppy image in drive A: formatted, the drum kit it names
// put on it as an Emax II bank, that bank converted to one SoundFont in BATCH, the run
// ended with ESC at the next-floppy request, and the program left.
TEST(EndToEnd, TheFirstStepsOfTheReadmeFormatAFloppyAndConvertItsBank) {
  const std::string binary = std::string(QORV_BINARY_DIR) + "/qorv";
  ASSERT_EQ(access(binary.c_str(), X_OK), 0) << "the program is not built: " << binary;
  char pattern[] = "/tmp/qorv-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string image = folder + "/a.img";
  {
    std::ofstream out(image, std::ios::binary);
    const std::vector<char> zeros(819200, 0);
    out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    std::ofstream cfg(folder + "/qorv.cfg");
    cfg << "[drives]\nZ = folder:/\nA = floppy:" << image << ", driver\n";
  }
  // Takes a fresh session to the menu of the disk in drive A:. An ASSERT inside a lambda leaves
  // only the lambda, so the caller waits for a text of that menu next and stops there if the way
  // did not work out.
  const auto toFloppyMenu = [](Session& s) {
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("1");
    ASSERT_TRUE(s.WaitFor("EMU SAMPLER MENU")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("1.  Manage EMAX-II Bank Files")) << s.screen().Text();
    s.Send("8");
    ASSERT_TRUE(s.WaitFor("A:")) << s.screen().Text();
    s.Send("1");
    s.Send("\r");
  };
  const auto leave = [](Session& s) {
    // Step 5: ESC back to the main menu, ESC once more.
    for (const char* title : {"PLEASE SELECT AN EMAX FLOPPY DISK DRIVE", "EMAX-II SAMPLER MENU", "EMU SAMPLER MENU",
                              "QORV V3.11.05 MENU"}) {
      // Each ESC must bring up the next title in the list, from the drive list to the main menu.
      // The ESC after the loop is the one that raises the question whether to leave.
      s.Send("\x1b");
      ASSERT_TRUE(s.WaitFor(title)) << s.screen().Text();
    }
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("Are you sure you want to leave QORV ?")) << s.screen().Text();
    s.Send("y");
    ASSERT_TRUE(s.WaitFor("Press a key...")) << s.screen().Text();
    s.Send("x");
    EXPECT_EQ(s.WaitForExit(), 0);
  };
  {
    // Step 3: format the blank image.
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    toFloppyMenu(s);
    ASSERT_TRUE(s.WaitFor("2.  Format EMAX Floppy Disk")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("PLEASE INSERT A TARGET DISK IN DRIVE A")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT THE OPERATING SYSTEM THAT SHOULD BE ADDED")) << s.screen().Text();
    // No system file was put into the Os folder, so Enter takes the entry that is marked from the
    // start.
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("Are you sure you want to continue ?")) << s.screen().Text();
    s.Send("y");
    ASSERT_TRUE(s.WaitFor("has been formatted in drive A")) << s.screen().Text();
    s.Send("n");
    leave(s);
  }
  // Formatting must neither cut nor extend the image, as the next two runs use it as the same
  // disk.
  ASSERT_EQ(FileSize(image), 819200);
  {
    // Step 4: the drum kit the README names, copied into run/Images/, becomes
    // the floppy's bank, through the main menu's file overview.
    std::ifstream in(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/drum_kit.sf2", std::ios::binary);
    ASSERT_TRUE(in) << "the fixture is missing";
    // The Images folder exists already, created by the first run. The copy is complete at the end
    // of this block, before the second program starts.
    std::ofstream out(folder + "/Images/drum_kit.sf2", std::ios::binary);
    out << in.rdbuf();
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    ASSERT_TRUE(s.WaitFor("6.  Preferences")) << s.screen().Text();
    s.Send("4");
    ASSERT_TRUE(s.WaitFor("SOUNDFONT2 FILE OVERVIEW")) << s.screen().Text();
    ASSERT_TRUE(s.WaitFor("2. drum_kit")) << s.screen().Text();
    s.Send("2");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("2.  Convert to Other Sampler Format")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("2.  Convert to EMAX-II Sampler Format")) << s.screen().Text();
    s.Send("2");
    ASSERT_TRUE(s.WaitFor("7.  Convert to EMAX-II Bank on Floppy Disk(s)")) << s.screen().Text();
    s.Send("7");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT OS TO BE USED IF NO OS ON FLOPPY DISK YET")) << s.screen().Text();
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET EMAX-II FLOPPY DISK DRIVE")) << s.screen().Text();
    s.Send("1");
    s.Send("\r");
    // Formatting left the empty bank "Untitled" on the disk.
    ASSERT_TRUE(s.WaitFor("Disk in drive A holds bank Untitled. Replace it?")) << s.screen().Text();
    s.Send("y");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO EMAX-II FLOPPY DISK(S)")) << s.screen().Text();
    s.Send("\x1b");
    // Here the title is awaited first and ESC sent after it, the other way round than in leave.
    // The last ESC goes to the main menu and brings up the question.
    for (const char* title : {"SOUNDFONT2 FILE MENU", "SOUNDFONT2 FILE OVERVIEW", "QORV V3.11.05 MENU"}) {
      ASSERT_TRUE(s.WaitFor(title)) << s.screen().Text();
      s.Send("\x1b");
    }
    ASSERT_TRUE(s.WaitFor("Are you sure you want to leave QORV ?")) << s.screen().Text();
    s.Send("y");
    ASSERT_TRUE(s.WaitFor("Press a key...")) << s.screen().Text();
    s.Send("x");
    EXPECT_EQ(s.WaitForExit(), 0);
  }
  {
    Session s;
    ASSERT_TRUE(s.Start(binary, folder));
    toFloppyMenu(s);
    ASSERT_TRUE(s.WaitFor("6.  Convert Banks of Floppy Disk(s) to Other Sampler Format")) << s.screen().Text();
    s.Send("6");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET SAMPLER FORMAT")) << s.screen().Text();
    s.Send("7");
    ASSERT_TRUE(s.WaitFor("(BATCH)")) << s.screen().Text();
    s.Send("01");
    s.Send("\r");
    ASSERT_TRUE(s.WaitFor("SELECT TARGET FOLDER")) << s.screen().Text();
    s.Send("u");
    ASSERT_TRUE(s.WaitFor("PLEASE INSERT THE NEXT")) << s.screen().Text();
    EXPECT_TRUE(s.screen().Shows("OR PRESS ESCAPE")) << s.screen().Text();
    // There is no second floppy; ESC ends the run and the report covers the one disk converted.
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("REPORT: COPY/CONVERSION TO SOUNDFONT2 BANK(S)")) << s.screen().Text();
    EXPECT_TRUE(s.WaitFor("...HAS BEEN CONVERTED TO...")) << s.screen().Text();
    s.Send("\x1b");
    ASSERT_TRUE(s.WaitFor("6.  Convert Banks of Floppy Disk(s) to Other Sampler Format")) << s.screen().Text();
    leave(s);
  }
  int soundFonts = 0;
  std::string written;
  // The empty name stands for the run's folder itself, so a file written beside the subfolders
  // would be found as well. A folder that does not exist is passed over.
  for (const char* sub : {"Images", "Temp", "Wav", "Os", "Akais1000", ""}) {
    DIR* dir = opendir((folder + "/" + sub).c_str());
    if (dir == nullptr) continue;
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      // The comparison minds upper and lower case: the kit copied in as drum_kit.sf2 does not
      // count, and the converted file with its ending in capitals does. That is why exactly one is
      // expected although Images holds two SoundFonts.
      if (name.size() > 4 && name.substr(name.size() - 4) == ".SF2") {
        ++soundFonts;
        written = folder + "/" + sub + "/" + name;
      }
    }
    closedir(dir);
  }
  ASSERT_EQ(soundFonts, 1);
  {
    // The kit's preset, and its five samples.
    std::ifstream in(written, std::ios::binary);
    const std::vector<std::uint8_t> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qorv::CallContext ctx{.services = &qorv::ProgramServices()};
    qorv::Sf2Bank read;
    ASSERT_TRUE(qorv::sf2test::ReadBack(ctx, font, read).ok());
    // The counts leave out the closing records EOP and EOS. One preset and five samples have then
    // made the whole way from the kit to the floppy and back into a SoundFont.
    int presets = 0;
    for (const qorv::Sf2Preset& p : read.presets)
      if (p.name != "EOP") ++presets;
    EXPECT_EQ(presets, 1);
    int samples = 0;
    for (const qorv::Sf2Sample& sample : read.samples)
      if (sample.name != "EOS") ++samples;
    EXPECT_EQ(samples, 5);
  }
  EXPECT_EQ(CountFiles(folder + "/Logs", "QORVCOPY2SF2LOG_"), 1);
  EXPECT_EQ(CountFiles(folder + "/Temp", ""), 0) << "nothing is left in Temp";
  qorv::plat::testing::RemoveHostTree(folder);
}
