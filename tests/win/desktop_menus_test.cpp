#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

#include "platform/locale.h"
#include "tests/platform/support.h"
#include "tests/win/harness.h"

// The menus of the real GTK window under a virtual X server (Xvfb): the
// program writes its menu bar as GTK shows it (labels with their mnemonics,
// shortcut columns, check and radio marks, greying) when it closes, in
// English on an English system and with the Japanese labels on a Japanese
// one, and the window shows exactly the menu model the headless tests check.

namespace
{

int Shell(const std::string& command)
{
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using DesktopMenusTest = FrontEndTest;

TEST_F(DesktopMenusTest, TheWindowShowsTheMenusInTheSystemsLanguage)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0)
      << "Xvfb is missing (Debian package xvfb, installed by tools/install-deps)";
  struct Case
  {
    const char* lang;
    plat::WORD system;
    std::vector<std::string> lines; // shown lines, in this order
    std::vector<std::string> absent;
  } cases[] = {
      {"C",
       1033,
       {"_File\n", "  _Open ROM\tCtrl+O\n", "  Recent _Games\n", "    _1. smoke.sfc\n",
        "    Slot #_3  Empty\tShift+F3\n", "    Slot #_3  Empty\tF3 (grey)\n", "  _Reset Game\tCtrl+R\n",
        "  E_xit\n", "_Option\n", "  _Configuration Settings\tCtrl+C\n",
        "  Velmor _Keys of change settings\n", "    _HDMA emulation\t0 [x]\n", "      Snes _Joypad (o)\n",
        "  _Volume Level\n", "    Level _1 (o)\n", "  _Show FPS\tCtrl+F [ ]\n"},
       {"UI(_U)", "English _UI"}},
      {"ja_JP.UTF-8",
       1041,
       {"ファイル(_F)\n", "  ROMを開く(_O)...\tCtrl+O\n", "  最近読み込んだロム(_G)\n",
        "    Slot #_3  空き\tShift+F3\n", "オプション(_O)\n", "  環境設定(_C)...\tCtrl+C\n",
        "  日本語 UI(_U)\tCtrl+U [x]\n", "  Velmor 設定切り替えキー(_K)\n",
        "    HDMA エミュレーション(_H)\t0 [x]\n", "  ボリュームレベル(_V)\n", "    レベル 1(_1) (o)\n"},
       {"English _UI", "_File\n", "_Option\n", "  _Volume Level\n"}},
  };
  std::string rom = FixturePath("smoke.sfc");
  for (const Case& c : cases)
  {
    std::string shown = folder + "/shown-" + c.lang + ".txt", model = folder + "/model-" + c.lang + ".txt";
    std::remove(Ini().c_str());
    std::string run = "cd " + folder +
                      " && timeout 60 " VELMOR_XVFB_SESSION " env -u LC_ALL -u LC_MESSAGES LANG=" + c.lang +
                      " SDL_AUDIODRIVER=dummy VELMOR_SETTINGS_FOLDER=" + folder + " " + VELMOR_PATH + " " +
                      rom + " --quit-after-frames 30 --dump-menus " + shown + " >" + folder + "/out.txt 2>&1";
    ASSERT_EQ(Shell(run), 0) << ReadText(folder + "/out.txt");
    std::string text = ReadText(shown);

    size_t at = 0;
    for (const std::string& line : c.lines)
    {
      size_t found = text.find(line, at);
      EXPECT_NE(found, std::string::npos) << c.lang << ": " << line;
      if (found != std::string::npos)
        at = found + line.size();
    }
    for (const std::string& part : c.absent)
      EXPECT_EQ(text.find(part), std::string::npos) << c.lang << ": " << part;

    // The model behind the headless window, for the same run.
    std::remove(Ini().c_str());
    plat::OverrideSystemLanguage(c.system);
    Run({rom, "--quit-after-frames", "30", "--dump-menus", model});
    plat::OverrideSystemLanguage(0);
    EXPECT_EQ(text, ReadText(model)) << c.lang;
  }
}

} // namespace
