#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "resources/control_ids.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"
#include "tests/win/settings/sheet_driver.h"
#include "win/frontend.h"
#include "win/settings/displaypage.h"
#include "win/soundstream.h"

// The Settings page: the combo entries of the held values, the filter group
// as the SNES Emulation page's 16-bit choice offers it, Apply enabled only
// by a real change, and which parts of the apply step a change reaches.

using namespace plat;

namespace
{

constexpr int PAGE = 0;
// The filter buttons in the order of the kinds 1 to 10.
constexpr int FILTERS[10] = {IDC_FILTER_HARDWARE_X2, IDC_FILTER_SOFTWARE_X2, IDC_FILTER_SCANLINES,
                             IDC_FILTER_SUPER_EAGLE, IDC_FILTER_2XSAI,       IDC_FILTER_SUPER_2XSAI,
                             IDC_FILTER_SCALE_2XSAI, IDC_FILTER_TV_MODE,     IDC_FILTER_HQ2X,
                             IDC_FILTER_LQ2X};

TEST(DisplayPageTest, HeldValuesShowAsTheirComboEntries)
{
  struct Blocks
  {
    uint32_t blocks;
    int entry;
  } blocks[] = {{1, 0}, {2, 1}, {4, 2}, {8, 3}, {16, 4}, {32, 5}, {64, 6}, {3, 6}, {0, 6}, {128, 6}};
  for (const Blocks& b : blocks)
    EXPECT_EQ(BufferEntryOfBlocks(b.blocks), b.entry) << b.blocks;
  struct Class
  {
    uint32_t value;
    int entry;
  } classes[] = {{IDLE_PRIORITY_CLASS, 0},
                 {NORMAL_PRIORITY_CLASS, 1},
                 {HIGH_PRIORITY_CLASS, 2},
                 {REALTIME_PRIORITY_CLASS, 3},
                 {0, 1},
                 {0x4000, 1}};
  for (const Class& c : classes)
    EXPECT_EQ(EntryOfPriorityClass(c.value), c.entry) << c.value;
  struct Thread
  {
    int32_t value;
    int entry;
  } threads[] = {{-2, 0}, {-1, 1}, {0, 2}, {1, 3}, {2, 4}, {-15, 5}, {15, 6}, {3, 2}, {-3, 2}};
  for (const Thread& t : threads)
    EXPECT_EQ(EntryOfThreadPriority(t.value), t.entry) << t.value;
}

class DisplaySheetTest : public FrontEndTest
{
protected:
  void RunSheet(const std::string& ini, std::function<void()> inside)
  {
    WriteText(Ini(), ini + "[option]\nRevID=69\n");
    std::vector<std::function<bool()>> steps = {WaitMs(10)};
    auto sheet = WithSheet(std::move(inside));
    steps.insert(steps.end(), sheet.begin(), sheet.end());
    Run({}, steps);
  }
};

// With 8-bit rendering chosen on the SNES Emulation page only HardwareX2,
// SoftwareX2 and Scanlines are offered, and they set the 8-bit kind.
TEST_F(DisplaySheetTest, EightBitRenderingOffersThreeFiltersForTheEightBitKind)
{
  std::vector<bool> enabled_16, enabled_8;
  RunSheet("[graphics]\nDoubleRenderingModes16=5\n",
           [&]
           {
             for (int id : FILTERS)
               enabled_16.push_back(ItemEnabled(PAGE, id));
             EXPECT_TRUE(ItemChecked(PAGE, IDC_FILTER_2XSAI)) << "2xSaI, the 16-bit kind";
             ClickItem(1, IDC_SIXTEEN_BIT); // off
             for (int id : FILTERS)
               enabled_8.push_back(ItemEnabled(PAGE, id));
             EXPECT_TRUE(ItemChecked(PAGE, IDC_FILTER_SOFTWARE_X2)) << "SoftwareX2, the 8-bit kind";
             EXPECT_FALSE(ItemChecked(PAGE, IDC_FILTER_2XSAI));
             ClickItem(PAGE, IDC_FILTER_SCANLINES);
             EXPECT_EQ(g_DisplaySoundCopy.Filter8, 3);
             EXPECT_EQ(g_DisplaySoundCopy.Filter16, 5);
             PressSheetButton(IDOK);
           });
  EXPECT_EQ(enabled_16, std::vector<bool>(10, true));
  EXPECT_EQ(enabled_8,
            (std::vector<bool>{true, true, true, false, false, false, false, false, false, false}));
  EXPECT_EQ(g_FrontEnd.DoubleRenderingModes8, 3);
  EXPECT_EQ(g_FrontEnd.DoubleRenderingModes16, 5);
  EXPECT_EQ(g_Settings.RenderSixteenBit, 0);
}

// A filter click keeps only its own button marked; HardwareX2 disables
// "Disable HardwareScale"; Apply becomes enabled only when a kind differs
// from the live one.
TEST_F(DisplaySheetTest, FilterClicksMarkOneButtonAndEnableApplyOnlyForAChange)
{
  RunSheet("",
           []
           {
             EXPECT_TRUE(ItemChecked(PAGE, IDC_FILTER_SOFTWARE_X2));
             ClickItem(PAGE, IDC_FILTER_SOFTWARE_X2); // the live one
             EXPECT_FALSE(SheetButtonEnabled(ID_APPLY_NOW));
             ClickItem(PAGE, IDC_FILTER_HARDWARE_X2);
             EXPECT_FALSE(ItemEnabled(PAGE, IDC_NO_HARDWARE_SCALE));
             EXPECT_TRUE(SheetButtonEnabled(ID_APPLY_NOW));
             std::vector<bool> marked;
             for (int id : FILTERS)
               marked.push_back(ItemChecked(PAGE, id));
             EXPECT_EQ(marked, (std::vector<bool>{true, false, false, false, false, false, false, false,
                                                  false, false}));
             ClickItem(PAGE, IDC_FILTER_HQ2X);
             EXPECT_TRUE(ItemEnabled(PAGE, IDC_NO_HARDWARE_SCALE));
             PressSheetButton(IDCANCEL);
           });
  EXPECT_EQ(g_FrontEnd.DoubleRenderingModes16, 2) << "Cancel applied nothing";
}

// What one change reaches when applied: the display is set up again only
// for a filter, hi-res, 16-bit or video-memory change (the filter in effect
// then follows double rendering), the sound format is asked for again for
// any sound change, and the priorities or double buffering are only stored.
TEST_F(DisplaySheetTest, EachChangeReachesItsPartOfTheApplyStep)
{
  constexpr int32_t UNTOUCHED = 77;
  struct Case
  {
    const char* name;
    const char* ini;
    std::function<void()> change;
    int32_t filter_in_effect; // UNTOUCHED: the display was not set up again
    bool sound_asked;
    std::function<bool()> stored;
  } cases[] = {
      {"a filter, doubling off", "", [] { ClickItem(PAGE, IDC_FILTER_HQ2X); }, 0, false,
       [] { return g_FrontEnd.DoubleRenderingModes16 == 9; }},
      {"a filter, doubling on", "[graphics]\nDoubleRendering=1\n", [] { ClickItem(PAGE, IDC_FILTER_HQ2X); },
       9, false, [] { return g_FrontEnd.DoubleRenderingModes16 == 9; }},
      {"80 ms of buffer", "", [] { PickEntry(PAGE, IDC_BUFFER_LENGTH, 3); }, UNTOUCHED, true,
       [] { return g_Settings.SoundBufferLength == 8 && g_FrontEnd.SoundModeIndex == 21; }},
      {"a sound mode", "", [] { PickEntry(PAGE, IDC_SOUND_MODE, 4); }, UNTOUCHED, true,
       [] { return g_SoundStream.RequestedRate == 44100 && g_SoundStream.RequestedSixteenBit == 0; }},
      {"the process priority", "", [] { PickEntry(PAGE, IDC_PRIORITY_CLASS, 2); }, UNTOUCHED, false,
       [] { return g_FrontEnd.PriorityClass == HIGH_PRIORITY_CLASS; }},
      {"double buffering", "", [] { ClickItem(PAGE, IDC_DOUBLE_BUFFERING); }, UNTOUCHED, false,
       [] { return g_FrontEnd.DoubleBuffering == 1; }},
      {"hi-res on the other page", "", [] { ClickItem(1, IDC_HIRES); }, 0, false,
       [] { return g_FrontEnd.hires == 0; }},
  };
  for (const Case& c : cases)
  {
    int32_t filter = -1;
    bool asked = false, stored = false;
    RunSheet(c.ini,
             [&]
             {
               ShowSheetPage(PAGE);
               c.change();
               g_FrontEnd.DisplayFilterKind = UNTOUCHED;
               g_SoundStream.FormatPending = 0;
               PressSheetButton(ID_APPLY_NOW);
               filter = g_FrontEnd.DisplayFilterKind;
               asked = g_SoundStream.FormatPending != 0;
               stored = c.stored();
               PressSheetButton(IDCANCEL);
             });
    EXPECT_EQ(filter, c.filter_in_effect) << c.name;
    EXPECT_EQ(asked, c.sound_asked) << c.name;
    EXPECT_TRUE(stored) << c.name;
  }
}

} // namespace
