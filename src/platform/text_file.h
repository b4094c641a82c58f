// Text-mode files (the log, reports): every LF is written as CR LF.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base.h"

namespace qorv::plat {

class TextFile {
public:
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens a file by its Windows path for writing, emptying it unless `append`.
  // nullptr on failure with the last error set.
  static std::unique_ptr<TextFile> Open(const std::string& windowsPath, bool append);
  // A text file that keeps what is written in memory (tests read it back).
  static std::unique_ptr<TextFile> InMemory();

  bool Write(const std::string& text);
  // One line of the log: its control bytes shown (a name may hold a line
  // end or an ESC), then the line end.
  bool WriteLine(std::string_view text);
  bool Printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  bool Flush();
  bool Close();

  // What was written to an in-memory file, with CR LF line ends.
  const std::string& memory() const { return memory_; }

private:
  explicit TextFile(std::FILE* file) : file_(file) {}
  std::FILE* file_ = nullptr; // nullptr for an in-memory file
  std::string memory_;
  bool closed_ = false;
};

} // namespace qorv::plat
