/*
 * Expands line ends and sends the text to a stdio stream, or to a string when there is no stream.
 * WriteLine and Printf both go through Write, which refuses text once the file is closed.
 */
#include "platform/text_file.h"

#include <cerrno>
#include <cstdarg>

#include "base/file_text.h"
#include "base/format.h"

namespace qorv::plat {

TextFile::~TextFile() { Close(); }

std::unique_ptr<TextFile> TextFile::InMemory() {
  return std::unique_ptr<TextFile>(new TextFile(nullptr));
}

bool TextFile::Write(const std::string& text) {
  if (closed_) return FailWith(ERROR_INVALID_HANDLE) != FALSE;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    // An existing CR is not recognised: "a\r\n" comes out as "a\r\r\n".
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  if (file_ == nullptr) {
    memory_ += out;
    return true;
  }
  if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
    FailWithErrno(errno);
    return false;
  }
  return true;
}

// The line end is added after the conversion, so it stays a real one.
bool TextFile::WriteLine(std::string_view text) { return Write(PrintableInFile(text) + "\n"); }

bool TextFile::Printf(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string text = FormatV(fmt, args);
  va_end(args);
  return Write(text);
}

bool TextFile::Flush() {
  if (closed_) return false;
  if (file_ != nullptr && std::fflush(file_) != 0) {
    FailWithErrno(errno);
    return false;
  }
  return true;
}

bool TextFile::Close() {
  if (closed_) return true;
  // Marked before fclose, because a stream may not be closed twice even when the first close
  // failed.
  closed_ = true;
  if (file_ == nullptr) return true;
  const bool ok = std::fclose(file_) == 0;
  if (!ok) FailWithErrno(errno);
  file_ = nullptr;
  return ok;
}

} // namespace qorv::plat
