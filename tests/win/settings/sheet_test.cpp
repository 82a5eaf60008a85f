#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/settings.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "tests/win/settings/sheet_driver.h"
#include "win/settings/sheet.h"

// The settings sheet as a whole, on the headless host: whatever the user does
// with it (pages shown or not, OK, Apply, Cancel, Load default), a setting
// changes only when it was changed, and the settings file written at exit
// keeps every value it was started with.

using namespace plat;

namespace
{

// A settings file whose every value the sheet shows differs from the
// factory one.
std::string RichSettings(const std::string& folder)
{
  for (const char* sub : {"/saves", "/shots", "/spc", "/roms"})
    mkdir((folder + sub).c_str(), 0755);
  return "[windows]\nPriorityClass=2\nThreadPriority=3\n"
         "[graphics]\nDoubleRendering=1\nDoubleRenderingModes16=5\nDoubleRenderingModes8=3\n"
         "DirectScreenRendering=1\nDisableHardwareScale=1\nDoubleBuffering=1\n"
         "ForceWindowedDirectDrawClipper=1\nOffScreenVRAM=1\nBackBufferVRAM=1\nGFXengine2=0\n"
         "Transparency=0\nBGLayering=1\nDisableGraphicWindows=1\nDisableHDMA=1\nhires=0\n"
         "Mode7Interpolate=1\nwait_for_vsync=1\n"
         "[sound]\nAPUEnabled=0\nSoundMode=10\nInterpolatedSound=0\nSoundBufferLength=5\n"
         "SoundMixInterval=4\nSoundEnvelopeHeightReading=0\nDisableMasterVolume=1\nShutdown=1\n"
         "SoundSkipMethod=2\nSoundSync=0\nReverseStereo=1\n"
         "[cpu]\nCyclesPercentage=120\n"
         "[timer]\nSkipFrames=3\nAutoMaxSkipFrames=7\nNTSCtiming=17\nPALtiming=21\n"
         "[ControllerOption]\nSnesMultiPlayer5=0\nDefaultPlugedInputDevice=3\nJoyReadRate=4\nDirectInput=1\n"
         "JoyKeyMappedFunctionCode3=1245265\n"
         "[joypad1]\nAButton=81\nBButton=87\nAButton_Turbo=1\n"
         "[joypad3]\nEnable=1\nLeft=74\n"
         "[gui]\nLastROMFileName=" +
         folder + "/roms/a.smc\nSnapShotDirectory=" + folder + "/saves\nScreenShotDirectory=" + folder +
         "/shots\nSPCDumpDirectory=" + folder +
         "/spc\n"
         "[screenshot]\nSaveImagefileFormat=3\nReduceTheColorTo256IfWithin=0\nImagefileHiresStretch=0\n"
         "RLEcompression256bitmap=1\n"
         "[debug]\nDisplayScreenBufferAll=1\n"
         "[option]\nAutoSaveDelay=30\nNormalSnap=1\nSDD1Pack=0\nDisableIRQCycleCount=0\nUseCDDA=1\nCDDrv=4\n"
         "RevID=69\n";
}

class SheetTest : public FrontEndTest
{
protected:
  // The settings file after a run from the rich file with `steps`.
  std::map<std::string, std::string> SettingsAfter(std::vector<std::function<bool()>> steps)
  {
    WriteText(Ini(), RichSettings(folder));
    EXPECT_EQ(Run({}, std::move(steps)), 0);
    return IniValues(ReadText(Ini()));
  }

  // The keys whose values differ between two files.
  static std::map<std::string, std::string> Changed(const std::map<std::string, std::string>& before,
                                                    const std::map<std::string, std::string>& after)
  {
    std::map<std::string, std::string> changed;
    for (const auto& [key, value] : after)
    {
      auto it = before.find(key);
      if (it == before.end() || it->second != value)
        changed[key] = value;
    }
    return changed;
  }
};

void ShowEveryPage()
{
  for (int page : {1, 2, 3, 4, 0})
    ShowSheetPage(page);
}

TEST_F(SheetTest, WhatTheUserDidNotChangeIsNeverLostOrWrittenEmpty)
{
  std::map<std::string, std::string> untouched = SettingsAfter({WaitMs(10)});
  ASSERT_EQ(untouched["timer/SkipFrames"], "3");
  ASSERT_EQ(untouched["option/AutoSaveDelay"], "30");
  struct Case
  {
    const char* name;
    std::function<void()> inside;
  } cases[] = {
      {"OK on the first page, the others never shown", [] { PressSheetButton(IDOK); }},
      {"OK on the SNES Emulation page",
       []
       {
         ShowSheetPage(1);
         PressSheetButton(IDOK);
       }},
      {"every page shown, OK",
       []
       {
         ShowEveryPage();
         PressSheetButton(IDOK);
       }},
      {"every page shown, Apply, OK",
       []
       {
         ShowEveryPage();
         PressSheetButton(ID_APPLY_NOW);
         PressSheetButton(IDOK);
       }},
      {"every page shown, Cancel",
       []
       {
         ShowEveryPage();
         PressSheetButton(IDCANCEL);
       }},
      {"Load default, Cancel",
       []
       {
         ShowSheetPage(1);
         PressSheetButton(IDHELP);
         ShowEveryPage();
         PressSheetButton(IDCANCEL);
       }},
      {"Enter on the Controller page",
       []
       {
         ShowSheetPage(2);
         PressDialogKey(VK_RETURN);
       }},
  };
  for (const Case& c : cases)
  {
    auto steps = WithSheet(c.inside);
    // A second sheet after the first, closed at once.
    auto again = WithSheet([] { PressSheetButton(IDCANCEL); });
    steps.insert(steps.end(), again.begin(), again.end());
    EXPECT_EQ(Changed(untouched, SettingsAfter(steps)), (std::map<std::string, std::string>{})) << c.name;
  }
}

// OK and Apply write the settings file at once (a crash afterwards loses
// nothing the user confirmed); Cancel writes nothing.  The file is read while
// the program still runs, before its exit writes it again.
TEST_F(SheetTest, OkAndApplyWriteTheSettingsFileAtOnce)
{
  struct Case
  {
    const char* name;
    int button; // pressed after the change
    const char* written;
  } cases[] = {{"OK", IDOK, "1"}, {"Apply", ID_APPLY_NOW, "1"}, {"Cancel", IDCANCEL, "0"}};
  for (const Case& c : cases)
  {
    WriteText(Ini(), "[graphics]\nBGLayering=0\n[option]\nRevID=69\n");
    std::string during;
    auto steps = WithSheet(
        [&]
        {
          ClickItem(1, 1026); // BGLayering
          PressSheetButton(c.button);
          during = IniValues(ReadText(Ini()))["graphics/BGLayering"];
          if (c.button == ID_APPLY_NOW)
            PressSheetButton(IDCANCEL);
        });
    EXPECT_EQ(Run({}, steps), 0);
    EXPECT_EQ(during, c.written) << c.name;
  }
}

// Load default puts the factory values into the Settings, SNES Emulation and
// Other pages and the joystick polling choice, and nothing else: the key
// mappings, function slots and folders stay.  It changes no live setting
// until OK.
TEST_F(SheetTest, LoadDefaultResetsThreePagesAndThePollingChoiceOnly)
{
  std::map<std::string, std::string> untouched = SettingsAfter({WaitMs(10)});
  uint32_t live_skip = 0;
  std::map<std::string, std::string> after = SettingsAfter(WithSheet(
      [&]
      {
        PressSheetButton(IDHELP);
        EXPECT_TRUE(SheetButtonEnabled(ID_APPLY_NOW));
        live_skip = g_Settings.SkipFrames;
        ShowEveryPage();
        PressSheetButton(IDOK);
      }));
  EXPECT_EQ(live_skip, 4u) << "Load default changed a live setting before OK";
  std::map<std::string, std::string> factory = {
      {"windows/PriorityClass", "1"},
      {"windows/ThreadPriority", "2"},
      {"graphics/DoubleRenderingModes16", "2"},
      {"graphics/DoubleRenderingModes8", "2"},
      {"graphics/DirectScreenRendering", "0"},
      {"graphics/DisableHardwareScale", "0"},
      {"graphics/DoubleBuffering", "0"},
      {"graphics/ForceWindowedDirectDrawClipper", "0"},
      {"graphics/OffScreenVRAM", "0"},
      {"graphics/BackBufferVRAM", "0"},
      {"graphics/GFXengine2", "1"},
      {"graphics/Transparency", "1"},
      {"graphics/BGLayering", "0"},
      {"graphics/DisableGraphicWindows", "0"},
      {"graphics/DisableHDMA", "0"},
      {"graphics/hires", "1"},
      {"graphics/Mode7Interpolate", "0"},
      {"graphics/wait_for_vsync", "0"},
      {"sound/APUEnabled", "1"},
      {"sound/SoundMode", "21"},
      {"sound/InterpolatedSound", "1"},
      {"sound/SoundBufferLength", "3"},
      {"sound/SoundMixInterval", "1"},
      {"sound/SoundEnvelopeHeightReading", "1"},
      {"sound/DisableMasterVolume", "0"},
      {"sound/Shutdown", "0"},
      {"sound/SoundSkipMethod", "0"},
      {"sound/SoundSync", "1"},
      {"sound/ReverseStereo", "0"},
      {"cpu/CyclesPercentage", "100"},
      {"timer/SkipFrames", ""},
      {"timer/AutoMaxSkipFrames", "10"},
      {"timer/NTSCtiming", "16"},
      {"timer/PALtiming", "20"},
      {"ControllerOption/SnesMultiPlayer5", "1"},
      {"ControllerOption/DefaultPlugedInputDevice", "1"},
      {"ControllerOption/JoyReadRate", "1"},
      {"ControllerOption/DirectInput", "0"},
      {"screenshot/SaveImagefileFormat", "0"},
      {"screenshot/ReduceTheColorTo256IfWithin", "1"},
      {"screenshot/ImagefileHiresStretch", "1"},
      {"screenshot/RLEcompression256bitmap", "0"},
      {"debug/DisplayScreenBufferAll", "0"},
      {"option/AutoSaveDelay", "0"},
      {"option/NormalSnap", "0"},
      {"option/SDD1Pack", "1"},
      {"option/DisableIRQCycleCount", "1"},
      {"option/UseCDDA", "0"},
      {"option/CDDrv", "0"},
  };
  EXPECT_EQ(Changed(untouched, after), factory);
}

// The sheet opens on the page shown last, also after Cancel, until the
// program ends.
TEST_F(SheetTest, TheNextSheetOpensOnThePageShownLast)
{
  int first = -1, second = -1;
  std::vector<std::function<bool()>> steps = WithSheet(
      [&]
      {
        first = SheetViewOf(OpenSheet())->Current;
        ShowSheetPage(2);
        PressSheetButton(IDCANCEL);
      });
  auto again = WithSheet(
      [&]
      {
        second = SheetViewOf(OpenSheet())->Current;
        PressSheetButton(IDCANCEL);
      });
  steps.insert(steps.end(), again.begin(), again.end());
  WriteText(Ini(), "[option]\nRevID=69\n");
  Run({}, steps);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 2);
  // The page lasts for the run only.
  int next_run = -1;
  Run({}, WithSheet(
              [&]
              {
                next_run = SheetViewOf(OpenSheet())->Current;
                PressSheetButton(IDCANCEL);
              }));
  EXPECT_EQ(next_run, 0);
}

} // namespace
