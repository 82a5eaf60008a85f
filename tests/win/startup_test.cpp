#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/cpu/cpu.h"
#include "common/io/ppu.h"
#include "platform/app.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/menu.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/settings/config.h"

using namespace plat;

namespace
{

using StartUpTest = FrontEndTest;

TEST_F(StartUpTest, WithoutAnIniFileTheDefaultWindowOpensAndNothingRuns)
{
  RECT client{}, outer{};
  std::string title;
  uint8_t stopped = 0;
  uint64_t frames = 99;
  int code = Run({}, {WaitMs(1000), Do(
                                        [&]
                                        {
                                          GetClientRect(MainWindowHandle(), &client);
                                          GetWindowRect(MainWindowHandle(), &outer);
                                          title = GetWindowTitle(MainWindowHandle());
                                          stopped = g_FrontEnd.RunState.Stopped;
                                          frames = FramesEmulated();
                                        })});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(client.right, 256);
  EXPECT_EQ(client.bottom, 239);
  // Outer = client + the 22-pixel menu bar, centred in the 1920x1040 work area.
  EXPECT_EQ(outer.right - outer.left, 256);
  EXPECT_EQ(outer.bottom - outer.top, 261);
  EXPECT_EQ(outer.left, (1920 - 256) / 2);
  EXPECT_EQ(outer.top, (1040 - 261) / 2);
  EXPECT_EQ(title, "Velmorix KO' : Windows");
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(frames, 0u);
  EXPECT_TRUE(ShownMessageBoxes().empty());

  // The template was written at start-up and filled at exit.
  std::string ini = ReadText(Ini());
  EXPECT_EQ(ini.rfind("; Velmorix KO' Windows v2.61k config file.\n", 0), 0u);
  EXPECT_NE(ini.find("\nRevID=69\n"), std::string::npos);
  EXPECT_NE(ini.find("\nSoundMode=21\n"), std::string::npos);
  EXPECT_NE(ini.find("\nWindowRectLeft=832\n"), std::string::npos);
  // Keys the template lacks end up at the end of their section.
  size_t section = ini.find("[ControllerOption]");
  size_t next = ini.find("\n[", section + 1);
  std::string controller = ini.substr(section, next - section);
  size_t eleven = controller.find("JoyKeyMappedFunctionCode11=1638400");
  EXPECT_NE(eleven, std::string::npos);
  EXPECT_GT(eleven, controller.find("JoyKeyMappedFunctionCode9="));
  EXPECT_GT(eleven, controller.find("DirectInput="));
  // The save folder exists; no save RAM or cheat file without a game.
  EXPECT_EQ(GetFileAttributesA((folder + "/snesnaps").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(FileSize(folder + "/snesnaps/a.srm"), 0u);
}

TEST_F(StartUpTest, ACommandLineGameOpensAtTheFirstPaintOnlyOnce)
{
  uint8_t stopped_at_first_step = 2;
  uint16_t nmis_before = 0, nmis_after = 0;
  uint8_t first_byte = 0;
  uint64_t frames_between = 0;
  auto nmis = [] { return static_cast<uint16_t>(g_Memory.WorkRam[2] | (g_Memory.WorkRam[3] << 8)); };
  Run({FixturePath("smoke.sfc")},
      {Do([&] { stopped_at_first_step = g_FrontEnd.RunState.Stopped; }), WaitFrames(30),
       Do(
           [&]
           {
             nmis_before = nmis();
             frames_between = FramesEmulated();
             // Later paints must not open the game again.
             InvalidateRect(MainWindowHandle(), nullptr, TRUE);
           }),
       WaitFrames(30),
       Do(
           [&]
           {
             nmis_after = nmis();
             first_byte = g_Memory.WorkRam[0];
             frames_between = FramesEmulated() - frames_between;
           })});
  EXPECT_EQ(stopped_at_first_step, 0);
  EXPECT_EQ(EmulationStep, RunCpuFrame);
  EXPECT_GE(nmis_before, 25);
  EXPECT_GE(nmis_after, nmis_before + frames_between - 2);
  EXPECT_EQ(first_byte, 0x34);
  EXPECT_STREQ(g_Memory.RomFileName, FixturePath("smoke.sfc").c_str());
}

TEST_F(StartUpTest, TheSaveRamIsWrittenAtCloseToTheSaveFolder)
{
  std::string rom = folder + "/battery.sfc";
  WriteBytes(rom, MakeLoopRom(1));
  Run({rom}, {WaitFrames(5)});
  EXPECT_EQ(FileSize(folder + "/snesnaps/battery.srm"), 2048u);
}

// A game without an extension whose path fills the 259 characters lies in
// the save folder: the name of its save RAM is longer than the game's own,
// and writing the save RAM at close must not cut it back to the game's.
TEST_F(StartUpTest, TheSaveRamOfALongNamedGameNeverReplacesTheGame)
{
  std::string saves = folder + "/snesnaps";
  ASSERT_EQ(CreateDirectoryA(saves.c_str(), nullptr), TRUE);
  std::string rom = saves + "/" + std::string(259 - saves.size() - 1, 'r');
  ASSERT_EQ(rom.size(), 259u);
  WriteBytes(rom, MakeLoopRom(1));
  Run({rom}, {WaitFrames(5)});
  EXPECT_EQ(FileSize(rom), 0x8000u);
  EXPECT_EQ(FileSize(rom + ".srm"), 2048u);
}

// Opening another game first writes the running game's save RAM, also when
// the new file then fails to load: what the player saved is not lost.  The
// failed file says why in the title bar, and the old game runs on: nothing
// of it was changed by the failed load.
TEST_F(StartUpTest, OpeningAnotherGameWritesTheRunningGamesSaveRamFirst)
{
  std::string counter = folder + "/counter.sfc", bad = folder + "/bad.sfc";
  WriteBytes(counter, ReadBytes(FixturePath("sram_counter.sfc")));
  WriteBytes(bad, std::vector<uint8_t>(16, 0x42));
  std::vector<uint8_t> saved;
  uint8_t stopped = 1;
  std::string title;
  uint64_t frames_at_drop = 0, frames_later = 0;
  auto look = [&]
  {
    saved = ReadBytes(folder + "/snesnaps/counter.srm");
    stopped = g_FrontEnd.RunState.Stopped;
    title = MainTitle();
  };
  Run({counter}, {WaitFrames(5),
                  Do(
                      [&]
                      {
                        HostDropped({bad});
                        frames_at_drop = FramesEmulated();
                      }),
                  WaitMs(100), Do(look), WaitFrames(10), Do([&] { frames_later = FramesEmulated(); })});
  ASSERT_EQ(saved.size(), 0x2000u);
  EXPECT_EQ(saved[0], 0xAA + 1);
  EXPECT_EQ(saved[0x1FFF], 0xA5);
  EXPECT_EQ(stopped, 0);
  EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{"Velmor - Open ROM: ROM file " + bad +
                                                          " is too small to be a cartridge image"});
  EXPECT_EQ(title, "Velmorix KO' : Windows"); // the box took the focus, and the title came back
  EXPECT_GE(frames_later, frames_at_drop + 10);
  EXPECT_STREQ(g_Memory.RomFileName, counter.c_str());
  std::string ini = ReadText(Ini());
  EXPECT_NE(ini.find("\nLastROMFileName=" + counter + "\n"), std::string::npos) << ini;
}

// A dropped file that is not there says it cannot be opened, in a message
// box with the whole reason (a title bar cuts a long one short).
TEST_F(StartUpTest, AMissingDroppedFileSaysItCannotBeOpened)
{
  std::string missing = folder + "/gone/" + std::string(120, 'n') + ".sfc";
  uint8_t stopped = 0;
  Run({}, {WaitMs(50), Do([&] { HostDropped({missing}); }), WaitMs(100),
           Do([&] { stopped = g_FrontEnd.RunState.Stopped; })});
  EXPECT_EQ(ShownMessageBoxes(),
            std::vector<std::string>{"Velmor - Open ROM: Cannot open ROM file " + missing});
  EXPECT_EQ(stopped, 1);
}

// A game named on the command line that cannot be opened says why in the
// title bar and on standard error, is not kept as the last game, and the
// program ends with status 1.  Special files are refused before they are
// opened (a FIFO would block the start).
TEST_F(StartUpTest, ACommandLineGameThatCannotBeOpenedSaysWhy)
{
  std::string tiny = folder + "/tiny.sfc", pipe = folder + "/pipe.sfc";
  WriteBytes(tiny, std::vector<uint8_t>(100, 0xEA));
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Row
  {
    std::string path;
    std::string says;
  } rows[] = {
      {tiny, "ROM file " + tiny + " is too small to be a cartridge image"},
      {folder + "/missing.sfc", "Cannot open ROM file " + folder + "/missing.sfc"},
      {pipe, "ROM file " + pipe + " is a FIFO (named pipe), not a cartridge image"},
      {folder, "ROM file " + folder + " is a directory, not a cartridge image"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.path);
    std::remove(Ini().c_str());
    std::string title;
    uint8_t stopped = 0;
    testing::internal::CaptureStderr();
    int code = Run({row.path}, {WaitMs(200), Do(
                                                 [&]
                                                 {
                                                   title = MainTitle();
                                                   stopped = g_FrontEnd.RunState.Stopped;
                                                 })});
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(title, row.says);
    EXPECT_TRUE(ShownMessageBoxes().empty()); // nobody waits at a box for a scripted start
    EXPECT_EQ(stopped, 1);
    EXPECT_NE(err.find("velmor: " + row.says), std::string::npos) << err;
    std::string ini = ReadText(Ini());
    EXPECT_EQ(ini.find("\nLastROMFileName=" + row.path + "\n"), std::string::npos) << ini;
  }
}

// A word that starts with "--" and is no option of the program is never
// taken as a game: the usage is printed and the program ends with status 2
// before any window opens.
TEST_F(StartUpTest, AnUnknownOptionPrintsTheUsage)
{
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                        {FixturePath("smoke.sfc"), "--fast"},
                                        {FixturePath("smoke.sfc"), "--quit-after-frames"}})
  {
    SCOPED_TRACE(args.back());
    testing::internal::CaptureStderr();
    int code = Run(args);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("usage: velmor [GAME] [options]"), std::string::npos) << err;
    EXPECT_NE(err.find("--quit-after-frames N"), std::string::npos) << err;
    EXPECT_NE(err.find("\"" + args.back() + "\""), std::string::npos) << err;
    EXPECT_FALSE(HeadlessWindowExists());
    EXPECT_EQ(FramesEmulated(), 0u);
  }
}

// With AutoSaveDelay set, save RAM written while the game runs reaches the
// ".srm" file through the auto-save, without closing the program, also when
// the map reaches it as plain memory (here a Super FX cartridge, whose save
// RAM banks no handler watches).  Save RAM the game never wrote is not saved.
TEST_F(StartUpTest, TheAutoSaveWritesSaveRamThatTheGameChanged)
{
  std::string rom = folder + "/superfx.sfc", saves = folder + "/snesnaps";
  WriteBytes(rom, ReadBytes(FixturePath("sram_superfx.sfc")));
  WriteText(Ini(), "[option]\nRevID=69\nAutoSaveDelay=1\n");
  std::vector<uint8_t> before_write, after_write;
  Run({rom}, {WaitFrames(25), Do([&] { before_write = ReadBytes(saves + "/superfx.srm"); }), WaitFrames(100),
              Do([&] { after_write = ReadBytes(saves + "/superfx.srm"); })});
  EXPECT_TRUE(before_write.empty()) << "saved before the game wrote its save RAM";
  ASSERT_GE(after_write.size(), 0x1235u);
  EXPECT_EQ(after_write[0], 0x5A);
  EXPECT_EQ(after_write[0x1234], 0xC3);
  EXPECT_EQ(after_write[1], 0xAA) << "the fill byte where the game wrote nothing";

  // A save that has been written is not written again while nothing
  // changes, whichever way the game wrote it (here through the LoROM save-RAM
  // handlers, at reset).
  std::string counter = folder + "/counter.sfc";
  WriteBytes(counter, ReadBytes(FixturePath("sram_counter.sfc")));
  size_t first = 0;
  bool again = true;
  Run({counter}, {WaitFrames(100),
                  Do(
                      [&]
                      {
                        first = FileSize(saves + "/counter.srm");
                        std::remove((saves + "/counter.srm").c_str());
                      }),
                  WaitFrames(150), Do([&] { again = FileSize(saves + "/counter.srm") != 0; })});
  EXPECT_EQ(first, 0x2000u);
  EXPECT_FALSE(again) << "the unchanged save RAM was saved a second time";
}

// The cheat file of the save folder is read when the game opens (its cheats
// act from the first frame) and written when the program closes, with the
// bytes kept at the first application.  The record: flags, byte, address
// (low, middle, bank), saved byte, marker, name.
TEST_F(StartUpTest, TheGamesCheatFileIsReadAtLoadAndWrittenAtClose)
{
  std::string rom = folder + "/cheating.sfc", saves = folder + "/snesnaps";
  WriteBytes(rom, ReadBytes(FixturePath("cheat_targets.sfc")));
  ASSERT_EQ(CreateDirectoryA(saves.c_str(), nullptr), TRUE);
  std::vector<uint8_t> record(28, 0);
  record[1] = 0x5A; // $00:8000, the first ROM byte
  record[3] = 0x80;
  WriteBytes(saves + "/cheating.cht", record);
  WriteText(Ini(), "[option]\nRevID=69\nApplyCheats=1\n");
  uint8_t read_from_rom = 0;
  Run({rom}, {WaitFrames(5), Do([&] { read_from_rom = g_Memory.WorkRam[0x200]; })});
  EXPECT_EQ(read_from_rom, 0x5A);
  std::vector<uint8_t> written = ReadBytes(saves + "/cheating.cht");
  ASSERT_EQ(written.size(), 28u);
  EXPECT_EQ(written[0], 0x08) << "the saved byte is valid";
  EXPECT_EQ(written[5], 0x11) << "the ROM byte before the cheat";
  EXPECT_EQ(written[6], 0xFE);
  EXPECT_EQ(written[7], 0xFC);
}

// Opening another game writes the running game's cheats; when that write
// fails, the old file stays and the title bar says so.
TEST_F(StartUpTest, AFailedCheatWriteKeepsTheOldFileAndSaysSo)
{
  std::string rom = folder + "/cheating.sfc", other = folder + "/other.sfc", saves = folder + "/snesnaps";
  WriteBytes(rom, ReadBytes(FixturePath("cheat_targets.sfc")));
  WriteBytes(other, MakeLoopRom());
  ASSERT_EQ(CreateDirectoryA(saves.c_str(), nullptr), TRUE);
  std::vector<uint8_t> record(28, 0);
  record[1] = 0x5A;
  record[3] = 0x80;
  WriteBytes(saves + "/cheating.cht", record);
  // The temporary file cannot be created where a folder of its name is.
  ASSERT_EQ(CreateDirectoryA((saves + "/cheating.cht.tmp").c_str(), nullptr), TRUE);
  WriteText(Ini(), "[option]\nRevID=69\nApplyCheats=1\n");
  std::string title;
  Run({rom},
      {WaitFrames(5), Do([&] { HostDropped({other}); }), WaitMs(100), Do([&] { title = MainTitle(); })});
  EXPECT_EQ(title, "Cannot write the cheat file");
  EXPECT_EQ(ReadBytes(saves + "/cheating.cht"), record);
}

TEST_F(StartUpTest, DroppedFilesOpenOnlyTheFirstOne)
{
  std::vector<std::string> roms;
  for (const char* name : {"first.sfc", "second.sfc", "third.sfc"})
  {
    roms.push_back(folder + "/" + name);
    WriteBytes(roms.back(), MakeLoopRom());
  }
  std::string opened;
  Run({}, {WaitMs(50), Do([&] { HostDropped(roms); }), WaitFrames(5),
           Do([&] { opened = g_Memory.RomFileName; })});
  EXPECT_EQ(opened, roms[0]);
}

// A dropped file whose path does not fit the 259-character game path is not
// opened from a cut path: the running game goes on, and the title bar says
// why nothing opened.
TEST_F(StartUpTest, ADroppedFileWithATooLongPathLeavesTheGameRunning)
{
  std::string playing = folder + "/playing.sfc";
  WriteBytes(playing, MakeLoopRom());
  std::string deep = folder + "/" + std::string(200, 'd');
  ASSERT_EQ(CreateDirectoryA(deep.c_str(), nullptr), TRUE);
  std::string dropped = deep + "/" + std::string(80, 'n') + ".sfc";
  WriteBytes(dropped, MakeLoopRom());
  std::string opened, title;
  uint8_t stopped = 1;
  uint64_t frames_before = 0, frames_after = 0;
  Run({playing}, {WaitFrames(5),
                  Do(
                      [&]
                      {
                        frames_before = FramesEmulated();
                        HostDropped({dropped});
                      }),
                  WaitMs(100),
                  Do(
                      [&]
                      {
                        opened = g_Memory.RomFileName;
                        stopped = g_FrontEnd.RunState.Stopped;
                        title = MainTitle();
                      }),
                  WaitFrames(5), Do([&] { frames_after = FramesEmulated(); })});
  EXPECT_EQ(opened, playing);
  EXPECT_EQ(stopped, 0);
  EXPECT_GT(frames_after, frames_before);
  EXPECT_EQ(title, "File path too long to open");
}

TEST_F(StartUpTest, AnOpenMenuHoldsTheGameUntilTwoHundredMillisecondsAfterItCloses)
{
  uint64_t frames_at_open = 0, frames_while_open = 0, frames_soon_after = 0, frames_later = 0;
  uint8_t frozen = 0;
  Run({FixturePath("smoke.sfc")},
      {WaitFrames(5),
       Do(
           [&]
           {
             HostMenuLoop(true);
             frames_at_open = FramesEmulated();
             frozen = g_FrontEnd.RunState.Frozen;
           }),
       WaitMs(500),
       Do(
           [&]
           {
             frames_while_open = FramesEmulated() - frames_at_open;
             HostMenuLoop(false);
           }),
       WaitMs(100), Do([&] { frames_soon_after = FramesEmulated() - frames_at_open; }), WaitMs(300),
       Do([&] { frames_later = FramesEmulated() - frames_at_open; })});
  EXPECT_EQ(frozen, 1);
  EXPECT_EQ(frames_while_open, 0u);
  EXPECT_EQ(frames_soon_after, 0u);
  EXPECT_GT(frames_later, 5u);
}

TEST_F(StartUpTest, TheGameWaitsWhileAnotherWindowHasTheFocus)
{
  uint64_t at_loss = 0, while_away = 0, back = 0;
  Run({FixturePath("smoke.sfc")}, {WaitFrames(5),
                                   Do(
                                       [&]
                                       {
                                         SetHeadlessActive(false);
                                         HostActivated(false);
                                       }),
                                   WaitMs(20), Do([&] { at_loss = FramesEmulated(); }), WaitMs(500),
                                   Do(
                                       [&]
                                       {
                                         while_away = FramesEmulated() - at_loss;
                                         SetHeadlessActive(true);
                                         HostActivated(true);
                                       }),
                                   WaitMs(500), Do([&] { back = FramesEmulated() - at_loss; })});
  EXPECT_EQ(while_away, 0u);
  EXPECT_GT(back, 20u);
}

TEST_F(StartUpTest, AFileThatCannotBeLoadedLeavesTheProgramIdle)
{
  std::string bad = folder + "/tiny.sfc";
  WriteBytes(bad, std::vector<uint8_t>(100, 0xFF));
  uint8_t stopped = 0;
  Run({bad}, {WaitMs(200), Do([&] { stopped = g_FrontEnd.RunState.Stopped; })});
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(FramesEmulated(), 0u);
}

TEST_F(StartUpTest, MissingDevicesTakeTheirFailurePaths)
{
  HeadlessConfig no_display;
  no_display.display = false;
  EXPECT_EQ(Run({FixturePath("smoke.sfc")}, {}, no_display), 0);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0], "Velmor - DirectX: DirectX failed to initialize!");

  // No audio device: silent and running, nothing reported.
  HeadlessConfig no_audio;
  no_audio.audio = false;
  uint64_t frames = 0;
  Run({FixturePath("smoke.sfc")}, {WaitFrames(20), Do([&] { frames = FramesEmulated(); })}, no_audio);
  EXPECT_GE(frames, 20u);
  EXPECT_EQ(g_DirectX.StreamBuffer, nullptr);
  EXPECT_TRUE(ShownMessageBoxes().empty());
}

TEST_F(StartUpTest, WithoutAFrameTimerTheProgramWarnsAndRunsUnpaced)
{
  uint32_t start = 0, elapsed = 1;
  auto steps =
      std::vector<std::function<bool()>>{WaitFrames(1), Do([&] { start = timeGetTime(); }), WaitFrames(60),
                                         Do([&] { elapsed = timeGetTime() - start; })};
  StartHeadless();
  std::vector<std::string> argv{folder + "/velmor.exe", FixturePath("smoke.sfc")};
  SetProgramArguments(argv);
  for (auto& step : steps)
    AddScriptStep(step);
  FailNextTimerStart();
  WinMain(GetModuleHandleA(nullptr), nullptr, "", 1);
  ASSERT_FALSE(ShownMessageBoxes().empty());
  EXPECT_EQ(ShownMessageBoxes()[0].rfind("Velmor - Frame Timer: The frame timer failed to initialize", 0),
            0u);
  EXPECT_EQ(elapsed, 0u); // no waiting at all on the virtual clock
}

TEST_F(StartUpTest, TheJapaneseInterfaceNeedsAJapaneseSystem)
{
  struct Case
  {
    WORD system;
    const char* language_key;
    uint8_t ui;
    bool item_101;
  } cases[] = {
      {LANG_ID_JAPANESE, nullptr, 1, true},
      {LANG_ID_JAPANESE, "0", 0, true},
      {1033, nullptr, 0, false},
      {1033, "1", 0, false},
  };
  for (const Case& c : cases)
  {
    OverrideSystemLanguage(c.system);
    std::remove(Ini().c_str());
    if (c.language_key)
      WriteText(Ini(), std::string("[gui]\nLanguage=") + c.language_key + "\n[option]\nRevID=69\n");
    uint8_t ui = 9;
    bool has_101 = false;
    std::string label;
    Run({}, {Do(
                [&]
                {
                  ui = g_FrontEnd.UiLanguage;
                  HMENU option = GetSubMenu(g_FrontEnd.MainMenu, 1);
                  const MenuItem* item = FindMenuItem(option, 101);
                  has_101 = item && MenuObjectOf(option)->items[5].id == 101;
                  label = item ? item->label : "";
                })});
    EXPECT_EQ(ui, c.ui) << c.system;
    EXPECT_EQ(has_101, c.item_101) << c.system;
    if (c.item_101)
    {
      EXPECT_EQ(label, c.ui ? "日本語 UI(&U)\tCtrl+U" : "English &UI\tCtrl+U");
    }
  }
}

TEST_F(StartUpTest, SavedWindowRectanglesThatDoNotFitAreCentred)
{
  struct Case
  {
    int left, top, right, bottom;
    RECT expected;
  } cases[] = {
      {100, 50, 612, 550, {100, 50, 612, 550}},     // kept as saved
      {-600, 50, 40, 550, {640, 270, 1280, 770}},   // right edge below 50: centred, saved size
      {100, -10, 612, 490, {704, 270, 1216, 770}},  // above the work area
      {100, 50, 200, 60, {100, 50, 356, 311}},      // too small: widened to preset 0 by the reader
      {1900, 50, 2412, 550, {704, 270, 1216, 770}}, // left beyond the work area's right - 50
      {-2000000000, 0, 2000000000, 500, {832, 389, 1088, 650}}, // no window system makes that: preset 0
  };
  for (const Case& c : cases)
  {
    WriteText(Ini(), "[gui]\nWindowRectLeft=" + std::to_string(c.left) + "\nWindowRectRight=" +
                         std::to_string(c.right) + "\nWindowRectTop=" + std::to_string(c.top) +
                         "\nWindowRectBottom=" + std::to_string(c.bottom) + "\n[option]\nRevID=69\n");
    RECT outer{};
    Run({}, {Do([&] { GetWindowRect(MainWindowHandle(), &outer); })});
    EXPECT_EQ(outer.left, c.expected.left) << c.left;
    EXPECT_EQ(outer.top, c.expected.top) << c.left;
    EXPECT_EQ(outer.right, c.expected.right) << c.left;
    EXPECT_EQ(outer.bottom, c.expected.bottom) << c.left;
  }
}

} // namespace

namespace
{

// The saved rectangle is judged against the work area where it lies, also
// when that area does not start at x = 0 (a panel on the left, or a primary
// monitor to the right of another): a window whose right edge stays left of
// the work area is never shown, so it is centred.
TEST_F(StartUpTest, ASavedWindowLeftOfTheWorkAreaIsCentredInIt)
{
  struct Case
  {
    RECT work;
    RECT saved;
    RECT expected;
  } cases[] = {
      // A panel 64 pixels wide on the left: the window lies wholly behind it.
      {{64, 0, 1920, 1040},
       {-200, 100, 60, 400},
       {64 + (1856 - 260) / 2, 370, 64 + (1856 - 260) / 2 + 260, 670}},
      // Work area on the right monitor; the window on a left one that is gone.
      {{1920, 0, 3840, 1040}, {100, 50, 612, 550}, {1920 + 704, 270, 1920 + 704 + 512, 770}},
      // Enough of the window inside the work area: kept as saved.
      {{1920, 0, 3840, 1040}, {1900, 50, 2412, 550}, {1900, 50, 2412, 550}},
      {{64, 0, 1920, 1040}, {-200, 100, 114, 400}, {-200, 100, 114, 400}},
  };
  for (const Case& c : cases)
  {
    HeadlessConfig config;
    config.work_area = c.work;
    config.screen = {0, 0, 3840, 1080};
    WriteText(Ini(), "[gui]\nWindowRectLeft=" + std::to_string(c.saved.left) + "\nWindowRectRight=" +
                         std::to_string(c.saved.right) + "\nWindowRectTop=" + std::to_string(c.saved.top) +
                         "\nWindowRectBottom=" + std::to_string(c.saved.bottom) + "\n[option]\nRevID=69\n");
    RECT outer{};
    Run({}, {Do([&] { GetWindowRect(MainWindowHandle(), &outer); })}, config);
    SCOPED_TRACE("saved left " + std::to_string(c.saved.left) + ", work area left " +
                 std::to_string(c.work.left));
    EXPECT_EQ(outer.left, c.expected.left);
    EXPECT_EQ(outer.top, c.expected.top);
    EXPECT_EQ(outer.right, c.expected.right);
    EXPECT_EQ(outer.bottom, c.expected.bottom);
  }
}

} // namespace
