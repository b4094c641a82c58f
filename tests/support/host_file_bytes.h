// A host file's bytes read whole, for fixtures a test copies (the General
// MIDI banks among them): read in one piece at the file's size, as the
// test program's unoptimised code would take seconds over a bank of a
// hundred megabytes a character at a time.
#pragma once

#include <fstream>
#include <string>

namespace qorv {

// The bytes of the host file at `path`; empty when it cannot be read.
inline std::string ReadHostFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
  return bytes;
}

} // namespace qorv
