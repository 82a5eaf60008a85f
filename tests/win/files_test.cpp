/*
 * Checks how the front end names per-game files, takes paths apart, stores freeze files and
 * carries INI values into its settings and back. The name and path cases call the helpers
 * directly, after putting the game name and folders into the globals the helpers read. Those
 * globals outlive a test, so a case sets or clears what it depends on. Most configuration cases
 * write an INI, start the program with Run, look at the settings in a scripted step while it runs,
 * and read the file again after the exit.
 */
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/host.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "extras/cdaudio.h"
#include "platform/app.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/callbacks.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/opengame.h"
#include "win/settings/config.h"
#include "win/settings/paths.h"

using namespace plat;

namespace
{

using ConfigTest = FrontEndTest;

TEST(FileNameTest, PerGameFilesGoToTheSaveFolderOrBesideTheGame)
{
  std::snprintf(g_Memory.RomFileName, sizeof(g_Memory.RomFileName), "/games/snes/Mario World.smc");
  // An empty save folder means "beside the game": the folder of the ROM name is kept and only the
  // extension is exchanged.
  g_FrontEnd.SnapShotDirectory[0] = 0;
  EXPECT_STREQ(BuildPerRomFileName(".srm"), "/games/snes/Mario World.srm");
  std::snprintf(g_FrontEnd.SnapShotDirectory, 260, "/saves");
  EXPECT_STREQ(BuildPerRomFileName(".000"), "/saves/Mario World.000");
  // A name with neither folder nor extension: there is nothing to cut off, so the extension is
  // simply appended. The save folder set above still applies.
  std::snprintf(g_Memory.RomFileName, sizeof(g_Memory.RomFileName), "noext");
  EXPECT_STREQ(BuildPerRomFileName(".cht"), "/saves/noext.cht");
}

// A save folder and a game name that together pass 259 characters still
// give every per-game file its own whole name: cut names would make the save
// RAM, the nine freeze slots and the cheats one file (or the game itself).
TEST(FileNameTest, LongNamesKeepTheirWholeExtension)
{
  // 7 + 180 characters of folder, a slash, 90 of game name and 4 of extension make 282, well past
  // 259, although the folder alone still fits its 260-byte field.
  std::string save_folder = "/saves/" + std::string(180, 'f');
  std::string game = std::string(90, 'g');
  std::snprintf(g_FrontEnd.SnapShotDirectory, 260, "%s", save_folder.c_str());
  std::snprintf(g_Memory.RomFileName, sizeof(g_Memory.RomFileName), "/games/%s.sfc", game.c_str());
  for (const char* extension : {".srm", ".000", ".001", ".008", ".cht", ".zst"})
    EXPECT_EQ(std::string(BuildPerRomFileName(extension)), save_folder + "/" + game + extension);
  // The numbered names are longer still: 207 characters of folder, a slash, 90 of game name and
  // the 8 of "_000.spc" make 306.
  std::string numbered_folder = "/dumps/" + std::string(200, 'd');
  std::snprintf(g_Options.SPCDumpDirectory, 260, "%s", numbered_folder.c_str());
  EXPECT_EQ(std::string(BuildNextSpcDumpName()), numbered_folder + "/" + game + "_000.spc");
  // Both folders are globals, so they are emptied again; otherwise later tests would build their
  // names inside these made-up folders.
  g_FrontEnd.SnapShotDirectory[0] = 0;
  g_Options.SPCDumpDirectory[0] = 0;
}

TEST(FileNameTest, NumberedDumpsTakeTheFirstFreeNumber)
{
  std::string folder = TempFolder();
  std::snprintf(g_Memory.RomFileName, sizeof(g_Memory.RomFileName), "%s/game.sfc", folder.c_str());
  g_Options.SPCDumpDirectory[0] = 0;
  // Numbers 000 to 004 are taken, which makes 005 the first free one. The three-digit padding has
  // to match the builder's own, or the files would not count as taken.
  for (int i = 0; i < 5; i++)
  {
    char name[300];
    std::snprintf(name, sizeof(name), "%s/game_%03d.spc", folder.c_str(), i);
    WriteText(name, "x");
  }
  EXPECT_EQ(std::string(BuildNextSpcDumpName()), folder + "/game_005.spc");
  // The suffix belongs to the name built last, so this check has to follow the
  // BuildNextSpcDumpName call above.
  EXPECT_STREQ(GetLastSpcDumpSuffix(), "_005.spc");
  std::snprintf(g_Options.ScreenShotDirectory, 260, "%s", folder.c_str());
  // Screenshots are numbered by their own extension: the five .spc files do not count and the
  // number starts at 000. The extension passed in capitals comes out in lower case.
  EXPECT_EQ(std::string(BuildNextScreenshotName(".PNG")), folder + "/game_000.png");
  EXPECT_STREQ(GetLastScreenshotSuffix(), "_000.png");
  // Occupies every number from 000 to 999. The builder then stays at 999, the name of a file that
  // exists, and does not go on to a fourth digit.
  for (int i = 0; i < 1000; i++)
  {
    char name[300];
    std::snprintf(name, sizeof(name), "%s/game_%03d.spc", folder.c_str(), i);
    WriteText(name, "x");
  }
  EXPECT_EQ(std::string(BuildNextSpcDumpName()), folder + "/game_999.spc");
}

// The second argument of OpenFreezeFile is true for reading and false for writing; the second
// argument of CloseFreezeFile says whether a written file is to be kept.
TEST(FileNameTest, FreezeFilesAreGzipWithADefaultExtension)
{
  std::string folder = TempFolder();
  gzFile file = nullptr;
  auto read_back = [&]
  {
    // The buffer starts zeroed, so a failed read gives an empty string and the comparison fails
    // cleanly. The file is closed with false because a read has nothing to keep.
    char text[16] = {};
    EXPECT_TRUE(OpenFreezeFile((folder + "/slot").c_str(), true, &file));
    gzgets(file, text, sizeof(text));
    CloseFreezeFile(file, false);
    return std::string(text);
  };
  ASSERT_TRUE(OpenFreezeFile((folder + "/slot").c_str(), false, &file));
  gzputs(file, "#!velmor");
  EXPECT_TRUE(CloseFreezeFile(file, true));
  // The name was passed without an extension, and the data must be found under "slot.000".
  EXPECT_GT(FileSize(folder + "/slot.000"), 0u);
  EXPECT_EQ(read_back(), "#!velmor");
  // A write that is not kept leaves the old file and no temporary one.
  ASSERT_TRUE(OpenFreezeFile((folder + "/slot").c_str(), false, &file));
  gzputs(file, "another");
  // The return value tells whether the file was kept, so false is the expected answer here and not
  // a failed close.
  EXPECT_FALSE(CloseFreezeFile(file, false));
  EXPECT_EQ(read_back(), "#!velmor");
  EXPECT_EQ(access((folder + "/slot.000.tmp").c_str(), F_OK), -1);
  // The folder "none" does not exist, so the file cannot be created. Besides returning false, the
  // call has to leave a message for the player in g_Gfx.infoMessage.
  EXPECT_FALSE(OpenFreezeFile((folder + "/none/slot.001").c_str(), false, &file));
  ASSERT_NE(g_Gfx.infoMessage, nullptr);
  EXPECT_NE(std::string(g_Gfx.infoMessage).find("Cannot create freeze file"), std::string::npos);
  EXPECT_FALSE(OpenFreezeFile((folder + "/missing.005").c_str(), true, &file));
}

TEST(PathTest, HelpersOnNativePaths)
{
  struct Case
  {
    const char* path;
    const char* stripped;
    const char* base;
  } cases[] = {
      {"/games/rom.smc", "/games", "rom.smc"},
      {"/rom.smc", "/", "rom.smc"},
      {"rom.smc", "rom.smc", "rom.smc"},
      {"a/b/", "a/b", ""},
  };
  // The table's edge cases: a file directly under the root keeps the "/", a name without a
  // separator is left whole, and a path that ends in a separator loses only that separator and has
  // an empty base name.
  for (const Case& c : cases)
  {
    char buffer[64];
    // StripFileName shortens the string in place, so it works on a copy; GetPathBaseName below
    // gets the untouched path.
    std::snprintf(buffer, sizeof(buffer), "%s", c.path);
    StripFileName(buffer);
    EXPECT_STREQ(buffer, c.stripped) << c.path;
    EXPECT_STREQ(GetPathBaseName(c.path), c.base) << c.path;
  }
  char folder[16] = "/games/";
  NormalizeFolderPath(folder);
  EXPECT_STREQ(folder, "/games");
  // The root consists of nothing but its trailing separator. Removing it would leave an empty
  // string, which names no folder.
  char root[4] = "/";
  NormalizeFolderPath(root);
  EXPECT_STREQ(root, "/");
  // A Shift-JIS pair whose second byte is 0x5C.
  EXPECT_TRUE(IsShiftJisLeadByte("\x95\x5C"));
  // The second byte is 0x5C again, but "a" does not open a double-byte pair, so this backslash
  // counts as a character of its own.
  EXPECT_FALSE(IsShiftJisLeadByte("a\x5C"));
  // The result includes the dot. No dot at all gives null, while a dot at the very end gives just
  // ".", so callers have to tell the two apart.
  EXPECT_EQ(GetLowerCaseExtension("GAME.SP3"), std::string(".sp3"));
  EXPECT_EQ(GetLowerCaseExtension("noext"), nullptr);
  EXPECT_EQ(GetLowerCaseExtension("dot."), std::string("."));
}

TEST(PathTest, LongPathsAndCentring)
{
  std::string folder = TempFolder();
  std::string file = folder + "/x.sfc";
  WriteText(file, "x");
  // ExpandLongPathName returns 1 when the whole path was found and fitted, and 0 otherwise. The
  // size it takes includes the terminating zero.
  char out[300];
  EXPECT_EQ(ExpandLongPathName(file.c_str(), out, sizeof(out)), 1);
  EXPECT_EQ(std::string(out), file);
  EXPECT_EQ(ExpandLongPathName((folder + "/missing").c_str(), out, sizeof(out)), 0);
  EXPECT_EQ(ExpandLongPathName(file.c_str(), out, file.size()), 0); // exactly as long: no room

  // A relative path keeps its first folder as written; a bare name expands
  // to itself.
  ASSERT_EQ(chdir(folder.c_str()), 0);
  // From here on names are resolved against the working directory, which was just changed to the
  // temporary folder.
  mkdir("sub", 0777);
  WriteText("sub/y.sfc", "y");
  EXPECT_EQ(ExpandLongPathName("sub/y.sfc", out, sizeof(out)), 1);
  EXPECT_STREQ(out, "sub/y.sfc");
  EXPECT_EQ(ExpandLongPathName("x.sfc", out, sizeof(out)), 1);
  EXPECT_STREQ(out, "x.sfc");

  // A path far longer than the buffer is refused without writing past it.
  std::string deep = folder;
  // mkdir creates one level at a time, so each longer prefix is made in turn. A step adds 19
  // characters, and the loop stops once the folder has 600 or more, twice the small buffer below.
  while (deep.size() < 600)
  {
    deep += "/a_long_folder_name";
    mkdir(deep.c_str(), 0777);
  }
  std::string deep_file = deep + "/z.sfc";
  WriteText(deep_file, "z");
  // One byte more than the size given to the call. The '#' at index 300 is a guard: if it changes,
  // the function wrote past its buffer.
  std::vector<char> small(301, '#');
  EXPECT_EQ(ExpandLongPathName(deep_file.c_str(), small.data(), 300), 0);
  EXPECT_EQ(small[300], '#');
  // The path's length plus one for the terminator is the smallest size that works, the counterpart
  // of the refusal at exactly file.size() above.
  std::vector<char> big(deep_file.size() + 1);
  EXPECT_EQ(ExpandLongPathName(deep_file.c_str(), big.data(), big.size()), 1);
  EXPECT_EQ(std::string(big.data()), deep_file);
  // The working directory belongs to the whole process, so it is moved out of the temporary folder
  // before other tests run.
  ASSERT_EQ(chdir("/"), 0);
}

// The literal in the test is split before the "c" because "c" is a hex digit: written together, it
// would become part of the \x5C escape. The text has a real backslash at index 1 and the byte 0x5C
// at index 4.
TEST(PathTest, TheLastCharacterSearchSkipsDoubleByteCharactersOfTheCodePage)
{
  // "\x95\x5C" is one Shift-JIS character whose second byte is a backslash.
  const char* text = "a\\b\x95\x5C"
                     "c";
  plat::OverrideCodePage(932);
  EXPECT_EQ(FindLastCharDbcs(text, '\\'), text + 1);
  // In UTF-8 (65001) the byte 0x95 does not pair up with the next one, so the 0x5C at index 4 now
  // counts as the last backslash.
  plat::OverrideCodePage(65001);
  EXPECT_EQ(FindLastCharDbcs(text, '\\'), text + 4);
  plat::OverrideCodePage(0);
  EXPECT_EQ(FindLastCharDbcs("abc", '/'), nullptr);
}

// Each row: the INI text and what the settings hold after start-up.
struct IniCase
{
  const char* text;
  // Runs as a scripted step inside the program, after the INI was read and before the exit writes
  // it again.
  std::function<void()> check;
};

// Many keys are stored in another form than the setting. SkipFrames=3 is held as 4, while empty,
// 12 and -1 all give 200; SoundBufferLength 5 and 7 become 16 and 64; SoundMixInterval 15 becomes
// 150; Shutdown=1 becomes a 0.
TEST_F(ConfigTest, IniValuesAreReadByTheirRules)
{
  const IniCase cases[] = {
      {"[timer]\nSkipFrames=\n", [] { EXPECT_EQ(g_Settings.SkipFrames, 200u); }},
      {"[timer]\nSkipFrames=3\n", [] { EXPECT_EQ(g_Settings.SkipFrames, 4u); }},
      {"[timer]\nSkipFrames=12\n", [] { EXPECT_EQ(g_Settings.SkipFrames, 200u); }},
      {"[timer]\nSkipFrames=-1\n", [] { EXPECT_EQ(g_Settings.SkipFrames, 200u); }},
      {"[sound]\nOther=1\n", [] { EXPECT_EQ(g_Settings.SoundBufferLength, 1u); }},
      {"[sound]\nSoundBufferLength=5\n", [] { EXPECT_EQ(g_Settings.SoundBufferLength, 16u); }},
      {"[sound]\nSoundBufferLength=7\n", [] { EXPECT_EQ(g_Settings.SoundBufferLength, 64u); }},
      {"[sound]\nSoundMixInterval=15\n", [] { EXPECT_EQ(g_Settings.SoundMixInterval, 150u); }},
      {"[sound]\nSoundMixInterval=0\n", [] { EXPECT_EQ(g_Settings.SoundMixInterval, 10u); }},
      {"[sound]\nShutdown=1\n", [] { EXPECT_EQ(g_Settings.IdleLoopSkipSetting, 0); }},
      {"[sound]\nSoundMode=24\n", [] { EXPECT_EQ(g_FrontEnd.SoundModeIndex, 21); }},
      {"[ControllerOption]\nSnesSuperScope=0\nDefaultPlugedInputDevice=4\n",
       [] { EXPECT_EQ(g_Settings.DefaultPlugedInputDevice, 1u); }},
      {"[ControllerOption]\nDefaultPlugedInputDevice=9\n",
       [] { EXPECT_EQ(g_Settings.DefaultPlugedInputDevice, 1u); }},
      {"[ControllerOption]\nDefaultPlugedInputDevice=5\n",
       [] { EXPECT_EQ(g_Settings.DefaultPlugedInputDevice, 5u); }},
      {"[ControllerOption]\nJoyReadRate=3\n", [] { EXPECT_EQ(g_Options.JoyReadRate, 0u); }},
      {"[ControllerOption]\nJoyReadRate=8\n", [] { EXPECT_EQ(g_Options.JoyReadRate, 7u); }},
      {"[ControllerOption]\nJoyKeyMappedFunctionCode3=1179719\n",
       []
       {
         // Key and function share one number, function in the high word: 18 * 65536 + 71 =
         // 1179719.
         EXPECT_EQ(g_FunctionKeys[3].Key, 71);
         EXPECT_EQ(g_FunctionKeys[3].Function, 18);
       }},
      {"[graphics]\nFullscreenDisplayModeIndexDouble16=5\n",
       [] { EXPECT_EQ(g_Options.FullscreenDisplayModeIndexDouble16, 17); }},
      {"[graphics]\nRenderSixteenBit=0\nTransparency=1\n",
       [] { EXPECT_EQ(g_Settings.TransparencyInEffect, 0); }},
      {"[graphics]\nDirectScreenRendering=1\nForceWindowedDirectDrawClipper=1\n",
       [] { EXPECT_EQ(g_DirectX.ClipForced, 0); }},
      // Frame times of 1-999 ms: 0 would run unthrottled, a huge one freeze.
      {"[timer]\nNTSCtiming=0\nPALtiming=0\n",
       []
       {
         EXPECT_EQ(g_Settings.NTSCtiming, 16u);
         EXPECT_EQ(g_Settings.PALtiming, 20u);
       }},
      {"[timer]\nNTSCtiming=1000\nPALtiming=-20\n",
       []
       {
         // 1000 is the first value above the range and -20 lies below it; both fall back to the
         // defaults and are not clamped to the nearest end.
         EXPECT_EQ(g_Settings.NTSCtiming, 16u);
         EXPECT_EQ(g_Settings.PALtiming, 20u);
       }},
      {"[timer]\nNTSCtiming=999\nPALtiming=1\n",
       []
       {
         EXPECT_EQ(g_Settings.NTSCtiming, 999u);
         EXPECT_EQ(g_Settings.PALtiming, 1u);
       }},
      {"[option]\nAutoSaveDelay=-1\n", [] { EXPECT_EQ(g_Settings.AutoSaveDelay, 0u); }},
      {"[option]\nAutoSaveDelay=10000000\n", [] { EXPECT_EQ(g_Settings.AutoSaveDelay, 0u); }},
      {"[option]\nAutoSaveDelay=9999999\n", [] { EXPECT_EQ(g_Settings.AutoSaveDelay, 9999999u); }},
      {"[option]\nCDDrv=26\n", [] { EXPECT_EQ(g_CdAudio.Drive, 0); }},
      {"[option]\nCDDrv=25\n", [] { EXPECT_EQ(g_CdAudio.Drive, 25); }},
      {"[windows]\nPriorityClass=2\nThreadPriority=6\n",
       []
       {
         // The INI holds small numbers that are translated into Win32 values: 2 selects
         // HIGH_PRIORITY_CLASS, and 6 selects 15, which is THREAD_PRIORITY_TIME_CRITICAL.
         EXPECT_EQ(g_FrontEnd.PriorityClass, HIGH_PRIORITY_CLASS);
         EXPECT_EQ(g_FrontEnd.ThreadPriority, 15);
       }},
      {"[joypad2]\nEnable=0\nLeft=65535\n",
       []
       {
         EXPECT_EQ(g_Joypads[1].Enabled, 0u);
         // 65535 must survive as an unsigned 16-bit code even though the pad itself is disabled.
         EXPECT_EQ(g_Joypads[1].Keys[KEY_LEFT], 0xFFFF);
       }},
  };
  for (const IniCase& c : cases)
  {
    // The revision line makes the file count as current. For rows that already begin with [option]
    // it lands in a second section of the same name. Rewriting the file for each row also removes
    // what the previous run left at its exit.
    WriteText(Ini(), std::string(c.text) + "[option]\nRevID=69\n");
    SCOPED_TRACE(c.text);
    Run({}, {Do(c.check)});
  }
}

TEST_F(ConfigTest, ValuesComeBackAsTheyWereWritten)
{
  // These values are held in a converted form (SkipFrames=3 as 4, SoundBufferLength=5 as 16), so
  // the writer has to undo each conversion to give the same text back.
  WriteText(Ini(), "; my own comment\n[timer]\nSkipFrames=3\n[ControllerOption]\nJoyReadRate=8\n"
                   "[sound]\nShutdown=1\nSoundBufferLength=5\n[option]\nRevID=69\n");
  Run({});
  std::string ini = ReadText(Ini());
  EXPECT_EQ(ini.rfind("; my own comment\n", 0), 0u); // a current file is not replaced
  // ReduceTheColorTo256 is not in the file above: the exit adds keys that were missing. The
  // newline before each name keeps a longer key with the same ending from matching.
  for (const char* line : {"\nSkipFrames=3\n", "\nJoyReadRate=8\n", "\nShutdown=1\n",
                           "\nSoundBufferLength=5\n", "\nReduceTheColorTo256=0\n", "\nRevID=69\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line;
}

// The keys of an INI text by "section/key", with their values.
std::map<std::string, std::string> IniValues(const std::string& text)
{
  // A key that appears twice keeps its last value, so the size of the map counts distinct keys and
  // not lines.
  std::map<std::string, std::string> values;
  std::istringstream lines(text);
  std::string line, section;
  while (std::getline(lines, line))
  {
    if (line.empty() || line[0] == ';')
      continue;
    // The name is what stands between the brackets: in "[gui]" the "]" is at index 4, which gives
    // 3 characters from index 1. Key lines are split at the first "=", so a value may contain more
    // of them.
    if (line[0] == '[')
      section = line.substr(1, line.find(']') - 1);
    else if (line.find('=') != std::string::npos)
      values[section + "/" + line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  }
  return values;
}

// A value the key takes that is not its factory default (keys of no plain
// default get one of their own, so that no two pad codes are alike).
std::string ValueOtherThanDefault(const ConfigKeyInfo& key, int serial, const std::string& folder)
{
  if (key.Form == CONFIG_TEXT)
  {
    // The recent-games menu drops entries whose game is gone.
    const std::string game = folder + "/" + key.Key + ".sfc";
    WriteText(game, "");
    return game;
  }
  if (key.Form == CONFIG_FOLDER)
  {
    const std::string path = folder + "/" + key.Key;
    mkdir(path.c_str(), 0755);
    return path;
  }
  // Only one value is allowed here, so it is used even where it equals the default.
  if (key.Low == key.High)
    return std::to_string(key.Low);
  // Keys without a lower limit get 1000 plus their place in the table, which is different for each
  // key; the others get the second value of their range.
  if (key.Default == CONFIG_NO_DEFAULT)
    return std::to_string(key.Low == INT32_MIN ? 1000 + serial : key.Low + 1);
  // One above the default, or one below when the default is already the highest value: a switch of
  // 0 to 1 with default 1 gets 0.
  return std::to_string(key.Default + 1 <= key.High ? key.Default + 1 : key.Default - 1);
}

// Every key of the table is read into its setting and written back from it:
// the file is removed while the program runs, so what the exit writes comes
// from the settings alone.
TEST_F(ConfigTest, EveryKeyComesBackFromItsSettingAsItWasRead)
{
  const std::vector<ConfigKeyInfo> keys = ListConfigKeys();
  // Values that only come back together with others.
  const std::map<std::string, std::string> chosen = {
      {"ControllerOption/SnesMouse", "1"},
      {"ControllerOption/DefaultPlugedInputDevice", "3"},
      {"gui/Language", "1"},
      {"gui/WindowRectLeft", "100"},
      {"gui/WindowRectRight", "900"},
      {"gui/WindowRectTop", "50"},
      {"gui/WindowRectBottom", "700"},
      {"option/RevID", "69"},
  };
  std::map<std::string, std::string> expected;
  for (size_t i = 0; i < keys.size(); i++)
  {
    const std::string name = keys[i].Section + "/" + keys[i].Key;
    // The map would silently merge a key listed twice, and the count comparison at the end depends
    // on one entry per key.
    ASSERT_EQ(expected.count(name), 0u) << name << " is listed twice";
    auto c = chosen.find(name);
    expected[name] =
        c != chosen.end() ? c->second : ValueOtherThanDefault(keys[i], static_cast<int>(i), folder);
  }
  // The menu puts the last game first in the recent list.
  expected["gui/LastROMFileName"] = expected["gui/RecentROMFileName1"];
  std::string text, section;
  for (const ConfigKeyInfo& key : keys)
  {
    // A heading is written whenever the section changes from one key to the next, so the text
    // follows the order of the table.
    if (key.Section != section)
      text += "[" + (section = key.Section) + "]\n";
    text += key.Key + "=" + expected[key.Section + "/" + key.Key] + "\n";
  }
  WriteText(Ini(), text);
  plat::OverrideSystemLanguage(plat::LANG_ID_JAPANESE);
  Run({}, {Do([&] { std::remove(Ini().c_str()); })});
  const std::map<std::string, std::string> written = IniValues(ReadText(Ini()));
  for (const auto& [name, value] : expected)
  {
    auto w = written.find(name);
    ASSERT_NE(w, written.end()) << name << " was not written";
    EXPECT_EQ(w->second, value) << name;
  }
  // Every expected key was found above, so equal counts mean that the two sets of keys are the
  // same.
  EXPECT_EQ(written.size(), expected.size()) << "the writer wrote keys the table does not list";
}

// The template names every key once (but the last two function-key slots,
// which the writer adds), and a fresh start writes each key's factory
// default, the value the template's comments give.
TEST_F(ConfigTest, AFreshStartWritesTheTemplateAndThenEveryFactoryDefault)
{
  // No INI was written beforehand, so the program starts from the template and the exit fills in
  // the values.
  Run({});
  const std::map<std::string, std::string> written = IniValues(ReadText(Ini()));
  const std::map<std::string, std::string> listed = IniValues(ConfigTemplate());
  size_t keys_checked = 0;
  for (const ConfigKeyInfo& key : ListConfigKeys())
  {
    const std::string name = key.Section + "/" + key.Key;
    const bool added_by_writer = name == "ControllerOption/JoyKeyMappedFunctionCode10" ||
                                 name == "ControllerOption/JoyKeyMappedFunctionCode11";
    EXPECT_EQ(listed.count(name), added_by_writer ? 0u : 1u) << name;
    if (key.Default == CONFIG_NO_DEFAULT)
      continue;
    // Has to be an ASSERT: at() on the next line throws when the key is absent.
    ASSERT_EQ(written.count(name), 1u) << name;
    EXPECT_EQ(written.at(name), std::to_string(key.Default)) << name;
    keys_checked++;
  }
  EXPECT_EQ(listed.size(), ListConfigKeys().size() - 2);
  // Guards against a table in which nearly every key has no default: the loop would then skip them
  // and pass without checking much.
  EXPECT_GT(keys_checked, 50u);
}

TEST_F(ConfigTest, AnOlderRevisionIsReplacedByTheTemplateAtTheExitAndItsValuesLiveOn)
{
  const std::string old = "; old\n[sound]\nSoundMode=10\n[option]\nRevID=68\n";
  WriteText(Ini(), old);
  std::string during;
  Run({}, {Do([&] { during = ReadText(Ini()); })});
  // Until the exit the old file stays untouched: a crash loses nothing.
  EXPECT_EQ(during, old);
  // The vanished comment shows that the file was rebuilt from the template, while SoundMode=10
  // shows that the old value was carried over through the settings.
  std::string after = ReadText(Ini());
  EXPECT_EQ(after.find("; old"), std::string::npos);
  EXPECT_NE(after.find("\nSoundMode=10\n"), std::string::npos);
  EXPECT_NE(after.find("\nRevID=69\n"), std::string::npos);
}

TEST_F(ConfigTest, TheWindowKeysNeedAllFourAndAtLeastTheSmallestWindow)
{
  WriteText(Ini(), "[gui]\nWindowRectLeft=100\nWindowRectRight=200\nWindowRectTop=50\nWindowRectBottom=60\n"
                   "[option]\nRevID=69\n");
  RECT saved{};
  Run({}, {Do([&] { saved = g_Options.SavedWindowRect; })});
  // The saved window is 100 wide and 10 high, below the minimum. Left and top stay, and right and
  // bottom move out to 356 and 311.
  EXPECT_EQ(saved.left, 100);
  EXPECT_EQ(saved.top, 50);
  EXPECT_EQ(saved.right, 100 + 256);
  EXPECT_EQ(saved.bottom, 50 + 239 + 22);
  WriteText(Ini(), "[gui]\nWindowRectLeft=100\nWindowRectRight=200\nWindowRectTop=50\n[option]\nRevID=69\n");
  // WindowRectBottom is missing this time. The expected left edge is (1920 - 256) / 2 = 832, so
  // neither the 100 from the file nor the -1 can pass for it.
  bool none = false;
  // All four read back as -1; the window is then centred and that placement saved.
  Run({}, {Do([&] { none = g_Options.SavedWindowRect.left == (1920 - 256) / 2; })});
  EXPECT_TRUE(none);
}

// A hand-edited rectangle at the ends of the integer range cannot be widened
// to the smallest window inside that range: it counts as no saved placement.
TEST_F(ConfigTest, WindowKeysThatCannotBeWidenedInRangeAreNoPlacement)
{
  Run({}); // the window-size presets the reader widens to
  struct Case
  {
    const char* keys;
    RECT expected;
  } cases[] = {
      {"WindowRectLeft=2147483600\nWindowRectRight=0\nWindowRectTop=50\nWindowRectBottom=60\n",
       {-1, -1, -1, -1}},
      {"WindowRectLeft=100\nWindowRectRight=0\nWindowRectTop=2147483600\nWindowRectBottom=5\n",
       {-1, -1, -1, -1}},
      {"WindowRectLeft=2147483000\nWindowRectRight=2147483300\nWindowRectTop=50\nWindowRectBottom=400\n",
       {2147483000, 50, 2147483300, 400}},
  };
  // In the first row 2147483600 + 256 passes the largest integer, 2147483647; the second row does
  // the same with its height. The third lies just as far out but is already 300 wide and 350 high,
  // needs no widening and is kept as it is.
  for (const Case& c : cases)
  {
    WriteText(Ini(), std::string("[gui]\n") + c.keys + "[option]\nRevID=69\n");
    // The reader is called directly because a full start would replace the -1 values with a
    // centred placement before they could be checked.
    ReadConfigFile();
    const RECT& saved = g_Options.SavedWindowRect;
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(saved.left, c.expected.left);
    EXPECT_EQ(saved.top, c.expected.top);
    EXPECT_EQ(saved.right, c.expected.right);
    EXPECT_EQ(saved.bottom, c.expected.bottom);
  }
}

TEST_F(ConfigTest, AProgramPathLongerThan259CharactersUsesNoFile)
{
  StartHeadless();
  // The file name alone has more than 259 characters, so the limit is passed however short the
  // temporary folder is.
  std::string long_path = folder + "/" + std::string(260, 'x') + ".exe";
  SetProgramArguments({long_path});
  AddScriptStep(Do([] {}));
  WinMain(GetModuleHandleA(nullptr), nullptr, "", 1);
  EXPECT_TRUE(ConfigFileUnusable());
  // Without a usable program path, no snapshot folder may appear beside the program either.
  EXPECT_EQ(GetFileAttributesA((folder + "/snesnaps").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
