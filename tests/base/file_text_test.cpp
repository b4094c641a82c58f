#include "base/file_text.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(FileText, ControlBytesBecomeTheMarkAndEveryOtherByteStays) {
  // Each control byte one mark, at its place; the text keeps its length.
  EXPECT_EQ(PrintableInFile(std::string_view("A\0B\tC\nD\rE\x1b[2JF\aG\x7fH", 18)), "A_B_C_D_E_[2JF_G_H");
  EXPECT_EQ(PrintableInFile("\x1f \x7e"), "_ ~");
  // The high bytes are the file's character set (a code page's letters, a
  // host name's UTF-8) and stay as they are.
  const std::string high = "\x80\x9b\xa0\xc3\xbc\xff";
  EXPECT_EQ(PrintableInFile(high), high);
  EXPECT_EQ(PrintableInFile(""), "");
}

} // namespace
} // namespace qorv
