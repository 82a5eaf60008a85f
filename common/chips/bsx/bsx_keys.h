#pragma once

// Header keys of the Satellaview titles that both the title support and the
// ROM patches look for (Shift-JIS bytes; a key matches a header title that
// begins with it).

// clang-format off
inline constexpr const char* BSX_KEY_ZELDA_PART_1 = "BS ZELDA PART1";
inline constexpr const char* BSX_KEY_ZELDA_PART_3 = "BS ZELDA\x91\xE6\x82R\x98" "b";                      // BS ZELDA第３話
inline constexpr const char* BSX_KEY_ZELDA_LEGEND_2 = "BS\xBE\xDE\xD9\xC0\xDE\x82\xCC\x93`\x90\xE0\x82Q"; // BSｾﾞﾙﾀﾞの伝説２
inline constexpr const char* BSX_KEY_ZELDA_1 = "BS ZELDA1      ";
inline constexpr const char* BSX_KEY_DETECTIVE = "\x8D\xC4" "BS\x92T\x92\xE3\x8B\xE4\x8Ay\x95\x94";       // 再BS探偵倶楽部
inline constexpr const char* BSX_KEY_ONIGASHIMA = "\x82" "a\x82r\x90V\x81" "E\x8BS\x83\x96\x93\x87";     // ＢＳ新・鬼ヶ島
inline constexpr const char* BSX_KEY_TREASURE = "\xC4\xDA\xBC\xDE\xAC\xB0\xA5\xBA\xDD\xCC\xD8\xB8\xBD";  // ﾄﾚｼﾞｬｰ･ｺﾝﾌﾘｸｽ
inline constexpr const char* BSX_KEY_SOUND_JOURNAL = "\xBB\xB3\xDD\xC4\xDE\xBC\xDE\xAC\xB0\xC5\xD9 #4";  // ｻｳﾝﾄﾞｼﾞｬｰﾅﾙ #4
inline constexpr const char* BSX_KEY_SJ_LOVERS = "SJ Lovers Vol.2";
inline constexpr const char* BSX_KEY_NICHIBUTSU = "\xC6\xC1\xCC\xDE\xC2\xCF\xB0\xBC\xDE\xAC\xDD";       // ﾆﾁﾌﾞﾂﾏｰｼﾞｬﾝ
// clang-format on
