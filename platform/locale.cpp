/*
 * Decides which language and code page are in force and turns text of uncertain encoding into
 * UTF-8 for display. An override, when nonzero, wins over the environment and the locale. The
 * lead-byte test and UiText both ask ActiveCodePage on each call, so a changed override takes
 * effect at once.
 */
#include "platform/locale.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace plat
{
namespace
{

WORD g_lang_override = 0;
UINT g_code_page_override = 0;

bool LocaleIsShiftJis()
{
  // The answer follows the locale set with setlocale; before such a call it describes the "C"
  // locale.
  const char* set = nl_langinfo(CODESET);
  if (!set)
    return false;
  const char* names[] = {"SHIFT_JIS", "SJIS", "CP932", "WINDOWS-31J"};
  for (const char* name : names)
  {
    if (strcasecmp(set, name) == 0)
      return true;
  }
  return false;
}

// Length of the valid UTF-8 sequence at s, or 0.
size_t Utf8Sequence(const unsigned char* s, size_t left)
{
  unsigned char c = s[0];
  // The high bits of the first byte give the length: 0xE3 >> 4 is 14, so three bytes. A
  // continuation byte such as 0x80 matches no case and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they are refused.
  if (n == 0 || n > left || (n == 2 && c < 0xC2))
    return 0;
  for (size_t i = 1; i < n; i++)
  {
    if ((s[i] & 0xC0) != 0x80)
      return 0;
  }
  return n;
}

} // namespace

WORD GetSystemDefaultLangID()
{
  if (g_lang_override)
    return g_lang_override;
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* name : names)
  {
    const char* value = std::getenv(name);
    if (value && value[0])
      return std::strncmp(value, "ja", 2) == 0 ? LANG_ID_JAPANESE : 1033;
  }
  return 1033;
}

UINT ActiveCodePage()
{
  if (g_code_page_override)
    return g_code_page_override;
  return (GetSystemDefaultLangID() == LANG_ID_JAPANESE && LocaleIsShiftJis()) ? 932 : 65001;
}

BOOL IsDBCSLeadByte(uint8_t byte)
{
  if (ActiveCodePage() != 932)
    return FALSE;
  return ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) ? TRUE : FALSE;
}

void OverrideSystemLanguage(WORD lang_id)
{
  g_lang_override = lang_id;
}

void OverrideCodePage(UINT code_page)
{
  g_code_page_override = code_page;
}

std::string UiText(const char* text)
{
  std::string out;
  if (!text)
    return out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  size_t left = std::strlen(text);
  bool cp932 = ActiveCodePage() == 932;
  while (left > 0)
  {
    // UTF-8 is tried first even under code page 932, so bytes valid in both encodings are kept as
    // UTF-8.
    size_t n = Utf8Sequence(s, left);
    if (n)
    {
      out.append(reinterpret_cast<const char*>(s), n);
      s += n;
      left -= n;
      continue;
    }
    // A lead byte that ends the string has no partner and is taken alone, which keeps the read
    // inside the text.
    size_t take = (cp932 && left >= 2 && IsDBCSLeadByte(s[0])) ? 2 : 1;
    bool decoded = false;
    if (cp932)
    {
      iconv_t cd = iconv_open("UTF-8", "CP932");
      if (cd != reinterpret_cast<iconv_t>(-1))
      {
        char in_bytes[2] = {static_cast<char>(s[0]), take == 2 ? static_cast<char>(s[1]) : '\0'};
        char out_bytes[8];
        char* in_ptr = in_bytes;
        char* out_ptr = out_bytes;
        size_t in_left = take, out_left = sizeof(out_bytes);
        if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) != static_cast<size_t>(-1))
        {
          out.append(out_bytes, sizeof(out_bytes) - out_left);
          decoded = true;
        }
        iconv_close(cd);
      }
    }
    // A failed pair is skipped whole and leaves one U+FFFD, not two.
    if (!decoded)
      out += "\xEF\xBF\xBD";
    s += take;
    left -= take;
  }
  return out;
}

} // namespace plat
