/*
 * Searches forward from the start, since only the preceding bytes tell a trail byte apart.
 */
#include "archive/sjis.h"

namespace
{

bool IsLeadByte(unsigned char b)
{
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(unsigned char b)
{
  return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

} // namespace

const char* FindLastCharSjis(const char* text, char c)
{
  const char* found = nullptr;
  if (!text)
    return nullptr;
  for (const char* p = text; *p; p++)
  {
    // A lead byte right before the terminator counts as single, so the scan stops there.
    if (IsLeadByte(static_cast<unsigned char>(p[0])) && IsTrailByte(static_cast<unsigned char>(p[1])))
    {
      p++;
      continue;
    }
    if (*p == c)
      found = p;
  }
  return found;
}
