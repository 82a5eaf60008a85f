#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/settings.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/locale.h"
#include "resources/control_ids.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "win/commands.h"
#include "win/frontend.h"
#include "win/settings/openrom.h"

// The Open ROM dialog: what each entry of its five combos forces, the
// request the chooser gets (title, folder, proposed file, file types, the
// combos beside it), and the forced options holding for the one load that
// follows: the next dialog starts on "Auto detect" and the next load
// detects again; Cancel clears them.

using namespace plat;

namespace
{

// The nine forced options and the sound-RAM fill value as one text:
// "lo hi ni i1 i2 pal ntsc nh h / fill".
std::string Forced()
{
  const EmulatorSettings& s = g_Settings;
  char text[64];
  std::snprintf(text, sizeof(text), "%d%d %d%d%d %d%d %d%d %02X", s.ForceLoROM, s.ForceHiROM,
                s.ForceNotInterleaved, s.ForceInterleaved, s.ForceInterleaved2, s.ForcePAL, s.ForceNTSC,
                s.ForceNoHeader, s.ForceHeader, s.ApuRamInitialValue);
  return text;
}

void ClearForced()
{
  EmulatorSettings& s = g_Settings;
  s.ForceLoROM = s.ForceHiROM = s.ForceNotInterleaved = s.ForceInterleaved = s.ForceInterleaved2 = 0;
  s.ForcePAL = s.ForceNTSC = s.ForceNoHeader = s.ForceHeader = 0;
  s.ApuRamInitialValue = 0xFF;
}

TEST(OpenRomTest, EachEntryForcesItsOptionsAndAutoDetectClearsThem)
{
  struct Pick
  {
    int combo, entry;
  };
  struct Case
  {
    std::vector<Pick> picks;
    const char* forced;
  } cases[] = {
      {{{IDC_MEMORY_TYPE, 1}}, "10 000 00 00 FF"},
      {{{IDC_MEMORY_TYPE, 2}}, "01 000 00 00 FF"},
      {{{IDC_MEMORY_TYPE, 1}, {IDC_MEMORY_TYPE, 2}}, "01 000 00 00 FF"},
      {{{IDC_MEMORY_TYPE, 2}, {IDC_MEMORY_TYPE, 0}}, "00 000 00 00 FF"},
      {{{IDC_INTERLEAVE, 1}}, "00 100 00 00 FF"},
      {{{IDC_INTERLEAVE, 2}}, "00 010 00 00 FF"},
      {{{IDC_INTERLEAVE, 3}}, "00 001 00 00 FF"},
      {{{IDC_INTERLEAVE, 3}, {IDC_INTERLEAVE, 0}}, "00 000 00 00 FF"},
      {{{IDC_VIDEO, 1}}, "00 000 10 00 FF"},
      {{{IDC_VIDEO, 2}}, "00 000 01 00 FF"},
      {{{IDC_HEADER, 1}}, "00 000 00 10 FF"},
      {{{IDC_HEADER, 2}}, "00 000 00 01 FF"},
      {{{IDC_HEADER, 2}, {IDC_HEADER, 0}}, "00 000 00 00 FF"},
      {{{IDC_APU_RAM, 1}}, "00 000 00 00 00"},
      {{{IDC_APU_RAM, 1}, {IDC_APU_RAM, 0}}, "00 000 00 00 FF"},
      {{{IDC_MEMORY_TYPE, 1}, {IDC_INTERLEAVE, 2}, {IDC_VIDEO, 1}, {IDC_HEADER, 1}, {IDC_APU_RAM, 1}},
       "10 010 10 10 00"},
  };
  for (const Case& c : cases)
  {
    ClearForced();
    std::string picked;
    for (const Pick& p : c.picks)
    {
      ApplyOpenRomChoice(p.combo, p.entry);
      picked += std::to_string(p.combo) + ":" + std::to_string(p.entry) + " ";
    }
    EXPECT_EQ(Forced(), c.forced) << picked;
  }
  ClearForced();
}

class OpenRomDialogTest : public FrontEndTest
{
protected:
  void SetUp() override
  {
    FrontEndTest::SetUp();
    game = folder + "/loop.sfc";
    WriteBytes(game, MakeLoopRom());
  }
  std::string game;
};

// The chooser of Ctrl+O: its title, the folder and the file it proposes,
// the file types and the five combos beside it on "Auto detect".
TEST_F(OpenRomDialogTest, TheChooserShowsTheRequestOfTheDialog)
{
  struct Case
  {
    WORD language;
    const char* title;
    std::vector<std::string> memory_entries;
  } cases[] = {
      {0, "Open ROM", {"Auto detect", "Force LoROM", "Force HiROM"}},
      {LANG_ID_JAPANESE, "ロム読み込み", {"自動認識", "LoROM強制", "HiROM強制"}},
  };
  for (const Case& c : cases)
  {
    OverrideSystemLanguage(c.language);
    WriteText(Ini(), "[gui]\nLastROMFileName=" + game + "\nLanguage=1\n[option]\nRevID=69\n");
    FileChooserRequest seen;
    std::vector<int> selections;
    std::vector<std::string> entries;
    Run({}, {WaitMs(10),
             Do(
                 [&]
                 {
                   ScriptFileChooser(
                       [&](const FileChooserRequest& r)
                       {
                         seen = r;
                         for (int id : {IDC_MEMORY_TYPE, IDC_INTERLEAVE, IDC_VIDEO, IDC_HEADER, IDC_APU_RAM})
                           selections.push_back(ControlViewOf(GetDlgItem(r.Child->Handle, id))->Selection);
                         entries = ControlViewOf(GetDlgItem(r.Child->Handle, IDC_MEMORY_TYPE))->Items;
                         return std::string();
                       });
                   SendCommand(CMD_OPEN_ROM);
                 })});
    EXPECT_EQ(seen.Title, c.title);
    EXPECT_EQ(seen.Folder, folder);
    EXPECT_EQ(seen.Proposed, "loop.sfc");
    EXPECT_TRUE(seen.MustExist);
    ASSERT_EQ(seen.Filters.size(), 2u);
    EXPECT_EQ(seen.Filters[0].first, "All Supported Types");
    EXPECT_EQ(seen.Filters[0].second,
              (std::vector<std::string>{"*.smc", "*.sfc", "*.swc", "*.fig", "*.078", "*.zip", "*.lzh",
                                        "*.rar", "*.cab", "*.1",   "*.spc", "*.sp1", "*.sp2", "*.sp3",
                                        "*.sp4", "*.sp5", "*.sp6", "*.sp7", "*.sp8", "*.sp9"}));
    EXPECT_EQ(seen.Filters[1], (std::pair<std::string, std::vector<std::string>>{"All files(*.*)", {"*.*"}}));
    EXPECT_EQ(selections, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(entries, c.memory_entries);
  }
}

// A game named on the command line relative to the current folder is
// remembered by its whole path: the dialog opens in the game's folder with
// the game proposed, and the recent-games list and the settings file name
// it so that a run started elsewhere finds it.
TEST_F(OpenRomDialogTest, AGameOpenedByARelativePathIsKeptByItsWholePath)
{
  WriteText(Ini(), "[option]\nRevID=69\n");
  FileChooserRequest seen;
  Run({"loop.sfc"}, {WaitMs(10), Do(
                                     [&]
                                     {
                                       ScriptFileChooser(
                                           [&](const FileChooserRequest& r)
                                           {
                                             seen = r;
                                             return std::string();
                                           });
                                       SendCommand(CMD_OPEN_ROM);
                                     })});
  EXPECT_EQ(seen.Folder, folder);
  EXPECT_EQ(seen.Proposed, "loop.sfc");
  EXPECT_EQ(std::string(g_Options.RecentRomList[0]), game);
  EXPECT_NE(ReadText(Ini()).find("\nRecentROMFileName1=" + game + "\n"), std::string::npos);
}

// Forcing HiROM and a 0x00 sound RAM loads the LoROM image with the HiROM
// map and a cleared sound RAM, once: the options are clear after the load,
// the next dialog starts on "Auto detect" and the next load detects again.
// Choosing and cancelling leaves nothing forced and the game running.
TEST_F(OpenRomDialogTest, TheForcedOptionsHoldForOneLoad)
{
  struct Load
  {
    const char* name;
    std::vector<std::pair<int, int>> picks;
    bool open;
    uint8_t hirom, fill;
  } loads[] = {
      {"forced", {{IDC_MEMORY_TYPE, 2}, {IDC_APU_RAM, 1}}, true, 1, 0x00},
      {"next, unforced", {}, true, 0, 0xFF},
      {"chosen, cancelled", {{IDC_MEMORY_TYPE, 2}, {IDC_APU_RAM, 1}}, false, 0, 0xFF},
  };
  std::vector<std::function<bool()>> steps = {WaitMs(10)};
  for (const Load& load : loads)
  {
    steps.push_back(Do(
        [&]
        {
          ScriptFileChooser(
              [&](const FileChooserRequest& r)
              {
                for (int id : {IDC_MEMORY_TYPE, IDC_INTERLEAVE, IDC_VIDEO, IDC_HEADER, IDC_APU_RAM})
                  EXPECT_EQ(ControlViewOf(GetDlgItem(r.Child->Handle, id))->Selection, 0) << load.name;
                for (auto [id, entry] : load.picks)
                  HostComboPicked(GetDlgItem(r.Child->Handle, id), entry);
                return load.open ? game : "";
              });
          SendCommand(CMD_OPEN_ROM);
        }));
    steps.push_back(WaitFrames(3));
    steps.push_back(Do(
        [&]
        {
          EXPECT_EQ(g_FrontEnd.RunState.Stopped, 0) << load.name << ": the game runs";
          EXPECT_EQ(g_Memory.IsHiRom, load.hirom) << load.name;
          EXPECT_EQ(SoundRamFillByte, load.fill) << load.name;
          EXPECT_EQ(Forced(), "00 000 00 00 FF") << load.name;
        }));
  }
  Run({game}, steps);
  EXPECT_EQ(std::string(g_Options.RecentRomList[0]), game);
}

} // namespace
