#pragma once

#include <string>

#include "platform/types.h"

// The system language and the code page the byte scans follow.  Paths and
// texts are UTF-8, where no byte is a double-byte lead byte; the Shift-JIS
// code page 932 is in force only on a Japanese system whose locale names a
// Shift-JIS character set (or when a test forces it).
namespace plat
{

constexpr WORD LANG_ID_JAPANESE = 0x411;
constexpr WORD LANG_ID_ENGLISH_US = 0x409;

// 1041 when the first non-empty of LC_ALL, LC_MESSAGES and LANG begins with
// "ja", else 1033.
WORD GetSystemDefaultLangID();
UINT ActiveCodePage();
// The lead-byte test of the active code page.
BOOL IsDBCSLeadByte(uint8_t byte);

// Test overrides; 0 clears them.
void OverrideSystemLanguage(WORD lang_id);
void OverrideCodePage(UINT code_page);

// The text as GTK shows it: valid UTF-8 passes; under code page 932 other
// bytes are decoded as CP932, else each becomes U+FFFD.
std::string UiText(const char* text);

} // namespace plat
