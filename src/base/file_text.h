// Texts as QORV's own text files hold them (reports, listings, the log).
// Names come from users' files and may hold control bytes: a line feed or
// carriage return would break a report's line and hide what it names, an
// ESC sequence would drive the terminal of whoever lists the file. Every
// writer of such a file passes its text through here, line by line.
#pragma once

#include <string>
#include <string_view>

namespace qorv {

// The mark that stands for a control byte: the one the names' own filters
// put in place of what they refuse.
inline constexpr char kFileControlMark = '_';

// Bytes 0..31 and 127: none belongs inside a line of a text file.
constexpr bool IsFileControlByte(unsigned char c) { return c < 32 || c == 127; }

// The text with each control byte as the mark: as long as the text, so that
// columns stay aligned; bytes from 128 up are the file's character set and stay.
std::string PrintableInFile(std::string_view text);

} // namespace qorv
