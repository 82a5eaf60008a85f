#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/settings.h"
#include "extras/cdaudio.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "resources/control_ids.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "tests/win/settings/sheet_driver.h"
#include "win/frontend.h"
#include "win/settings/folderpages.h"

// The File Directory page (the folder browser and what the folders take)
// and the Other page (the screenshot options' enabling, the CD drive and
// CD-DA switch reaching the CD device).

using namespace plat;

namespace
{

constexpr int FOLDERS = 3, OTHER = 4;

class FolderSheetTest : public FrontEndTest
{
protected:
  void RunSheet(const std::string& ini, std::vector<std::function<bool()>> inside)
  {
    WriteText(Ini(), ini + "[option]\nRevID=69\n");
    std::vector<std::function<bool()>> steps = {WaitMs(10), Do([] { SendCommand(40005); })};
    steps.insert(steps.end(), inside.begin(), inside.end());
    Run({}, steps);
  }
};

// The browser opens on the folder the copy holds with the row's caption; a
// folder picked shows in its edit and is taken without its trailing
// separator (the ROM folder as given); Cancel in the browser changes
// nothing; the edits' change enables Apply.
TEST_F(FolderSheetTest, TheBrowserPicksAFolderForEachRow)
{
  std::string picked = folder + "/picked";
  mkdir(picked.c_str(), 0755);
  struct Row
  {
    int edit, button;
    const char* title;
    std::function<std::string()> live;
  } rows[] = {
      {IDC_ROM_FOLDER, IDC_BROWSE_ROM_FOLDER, "Select ROM Folder",
       [] { return std::string(g_Options.RomFolder); }},
      {IDC_SAVE_FOLDER, IDC_BROWSE_SAVE_FOLDER, "Select Save Folder",
       [] { return std::string(g_FrontEnd.SnapShotDirectory); }},
      {IDC_SCREENSHOT_FOLDER, IDC_BROWSE_SCREENSHOT_FOLDER, "Select Screen shot Save Folder",
       [] { return std::string(g_Options.ScreenShotDirectory); }},
      {IDC_SPC_FOLDER, IDC_BROWSE_SPC_FOLDER, "Select SPC Save Folder",
       [] { return std::string(g_Options.SPCDumpDirectory); }},
  };
  for (const Row& row : rows)
  {
    std::string title, initial, shown, cancelled_shown, before;
    bool apply = false;
    RunSheet("",
             {Do(
                 [&]
                 {
                   before = ItemText(FOLDERS, row.edit);
                   ScriptFolderChooser([&](const std::string& t, const std::string& i)
                                       { return title = t, initial = i, ""; });
                   ClickItem(FOLDERS, row.button);
                   cancelled_shown = ItemText(FOLDERS, row.edit);
                   EXPECT_FALSE(SheetButtonEnabled(ID_APPLY_NOW)) << row.title;
                   ScriptFolderChooser([&](const std::string&, const std::string&) { return picked + "/"; });
                   ClickItem(FOLDERS, row.button);
                   shown = ItemText(FOLDERS, row.edit);
                   apply = SheetButtonEnabled(ID_APPLY_NOW);
                   PressSheetButton(IDOK);
                 })});
    EXPECT_EQ(title, row.title);
    EXPECT_EQ(initial, before) << row.title;
    EXPECT_EQ(cancelled_shown, before) << row.title;
    EXPECT_EQ(shown, picked + "/") << row.title;
    EXPECT_TRUE(apply) << row.title;
    EXPECT_EQ(row.live(), row.edit == IDC_ROM_FOLDER ? picked + "/" : picked) << row.title;
    if (row.edit == IDC_ROM_FOLDER)
    {
      EXPECT_EQ(std::string(g_Options.LastROMFileName), picked + "/a.smc") << "Open ROM opens there";
    }
  }
}

// A new ROM folder also points the Open ROM dialog into it, unless it is
// too long to carry a file name.
TEST_F(FolderSheetTest, ALongRomFolderIsNotTaken)
{
  struct Case
  {
    size_t length;
    bool taken;
  } cases[] = {{253, true}, {254, false}};
  for (const Case& c : cases)
  {
    std::string path = folder + "/";
    path += std::string(c.length - path.size(), 'r');
    RunSheet("", {Do(
                     [&]
                     {
                       ScriptFolderChooser([&](const std::string&, const std::string&) { return path; });
                       ClickItem(FOLDERS, IDC_BROWSE_ROM_FOLDER);
                       PressSheetButton(IDOK);
                     })});
    EXPECT_EQ(std::string(g_Options.RomFolder) == path, c.taken) << c.length;
    EXPECT_EQ(std::string(g_Options.LastROMFileName) == path + "/a.smc", c.taken) << c.length;
  }
}

// The format radios enable the colour options their format has; "Reduce the
// color to 256" is never available; "Display Screen buffer all" only with
// double rendering.
TEST_F(FolderSheetTest, TheScreenshotFormatEnablesItsOptions)
{
  struct Case
  {
    int button;
    bool reduce_if_within, rle;
  } cases[] = {{IDC_FORMAT_GIF, false, false},
               {IDC_FORMAT_BMP, true, true},
               {IDC_FORMAT_PNG, true, false},
               {IDC_FORMAT_PCX, true, false}};
  for (bool doubling : {false, true})
  {
    RunSheet(doubling ? "[graphics]\nDoubleRendering=1\n" : "",
             {Do(
                 [&]
                 {
                   EXPECT_EQ(ItemEnabled(OTHER, IDC_DISPLAY_SCREEN_BUFFER_ALL), doubling);
                   for (const Case& c : cases)
                   {
                     ClickItem(OTHER, c.button);
                     EXPECT_EQ(ItemEnabled(OTHER, IDC_REDUCE_TO_256_IF_WITHIN), c.reduce_if_within)
                         << c.button;
                     EXPECT_EQ(ItemEnabled(OTHER, IDC_RLE_COMPRESSION), c.rle) << c.button;
                     EXPECT_FALSE(ItemEnabled(OTHER, IDC_REDUCE_TO_256));
                     int marked = 0;
                     for (int id : {IDC_FORMAT_BMP, IDC_FORMAT_PCX, IDC_FORMAT_GIF, IDC_FORMAT_PNG})
                       marked += ItemChecked(OTHER, id) ? 1 : 0;
                     EXPECT_TRUE(marked == 1 && ItemChecked(OTHER, c.button)) << c.button;
                   }
                   PressSheetButton(IDOK);
                 })});
    EXPECT_EQ(g_Options.SaveImagefileFormat, 1);
  }
}

std::vector<std::string> g_commands;

uint32_t RecordCommand(CdMciCommand* c)
{
  switch (c->Command)
  {
    case CD_MCI_OPEN:
      g_commands.push_back(std::string("open ") + c->Element);
      c->OpenedDevice = 7;
      return 0;
    case CD_MCI_CLOSE: g_commands.push_back("close"); return 0;
    case CD_MCI_STOP: g_commands.push_back("stop"); return 0;
    case CD_MCI_STATUS: c->Value = 10; return 0;
    default: return 0;
  }
}

uint32_t Ticks()
{
  return 1000;
}

const CdAudioDevice RECORDER = {RecordCommand, Ticks};

// Another drive closes the device and opens it on the new drive whether
// CD-DA is on or not; switching CD-DA off closes it, on opens it.
TEST_F(FolderSheetTest, TheDriveAndTheSwitchReachTheCdDevice)
{
  struct Case
  {
    const char* name;
    const char* ini;
    std::function<void()> change;
    std::vector<std::string> commands;
    uint8_t auto_play, drive;
  } cases[] = {
      {"drive E: with CD-DA off", "", [] { PickEntry(OTHER, IDC_CD_DRIVE, 4); }, {"open E:", "stop"}, 0, 4},
      {"drive E: with CD-DA on",
       "[option]\nUseCDDA=1\nCDDrv=2\n",
       []
       {
         g_commands.clear();
         CdAudioRequestOpen();
         g_commands.clear();
         PickEntry(OTHER, IDC_CD_DRIVE, 4);
       },
       {"stop", "close", "open E:", "stop"},
       1,
       4},
      {"CD-DA on", "", [] { ClickItem(OTHER, IDC_USE_CDDA); }, {"open A:", "stop"}, 1, 0},
      {"CD-DA off",
       "[option]\nUseCDDA=1\n",
       []
       {
         CdAudioRequestOpen();
         g_commands.clear();
         ClickItem(OTHER, IDC_USE_CDDA);
       },
       {"stop", "close"},
       0,
       0},
  };
  for (const Case& c : cases)
  {
    RunSheet(c.ini, {Do(
                        [&]
                        {
                          SetCdAudioDevice(&RECORDER);
                          g_commands.clear();
                          c.change();
                          PressSheetButton(IDOK);
                          SetCdAudioDevice(nullptr);
                        })});
    EXPECT_EQ(g_commands, c.commands) << c.name;
    EXPECT_EQ(g_CdAudio.AutoPlay, c.auto_play) << c.name;
    EXPECT_EQ(g_CdAudio.Drive, c.drive) << c.name;
  }
}

} // namespace
