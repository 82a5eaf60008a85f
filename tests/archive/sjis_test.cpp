#include <gtest/gtest.h>

#include "archive/sjis.h"

namespace
{

TEST(FindLastCharSjis, SkipsDoubleByteCharacters)
{
  // "\x95\x5C" and "\x83\x5C" are double-byte characters whose second byte
  // is the backslash's.
  struct Case
  {
    const char* text;
    int position; // -1: none
  } cases[] = {
      {"C:\\Games\\rom.smc", 8}, {"C:\\\x95\x5C\\\x83\x5C.cab", 5},
      {"C:\\dir\\\x95\x5C", 6},  {"\x95\x5C\x83\x5C", -1},
      {"no separator", -1},      {"", -1},
      {"C:\\tail\x81", 2}, // a lead byte before the terminator is a byte of its own
      {"ab\x81\\c", -1},   // 0x81 then 0x5C: one double-byte character
      {"ab\xA0\\c", 3},    // 0xA0 is no lead byte
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    const char* found = FindLastCharSjis(c.text, '\\');
    EXPECT_EQ(found ? static_cast<int>(found - c.text) : -1, c.position);
  }
  EXPECT_EQ(FindLastCharSjis(nullptr, '\\'), nullptr);
}

} // namespace
