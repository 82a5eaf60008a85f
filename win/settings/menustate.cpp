// The check marks and greyed states of the menus.  The save-slot labels
// (with their files' times) and the recent-games pop-up are not rebuilt
// here yet: the slot items keep their resource labels, and a load item is
// greyed while its slot has no file.
#include "win/settings/menustate.h"

#include <cstdio>
#include <cstring>

#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/settings.h"
#include "platform/fs.h"
#include "platform/menu.h"
#include "win/commands.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/runstate.h"
#include "win/settings/paths.h"

using namespace plat;

namespace
{

constexpr UINT GREYED = MF_GRAYED | MF_DISABLED;

void Mark(HMENU menu, UINT id, bool on)
{
  CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// Takes true to grey the item, the opposite sense of the Enable helper used by the dialog pages.
void Grey(HMENU menu, UINT id, bool grey)
{
  EnableMenuItem(menu, id, MF_BYCOMMAND | (grey ? GREYED : MF_ENABLED));
}

// The radio item of a controller option (0 multi-player adapter, 1 joypad,
// 2 and 3 the mouse, 4 Super Scope, 5 Justifier).
UINT DeviceItem(int32_t option)
{
  // The table is indexed by the option, and the two mouse items run backwards: option 2 gives
  // CMD_DEVICE_MOUSE_1 and option 3 gives CMD_DEVICE_MOUSE_0. Options outside 0 to 5 give 0.
  static const UINT ITEMS[6] = {CMD_DEVICE_MULTIPLAYER5, CMD_DEVICE_JOYPAD,     CMD_DEVICE_MOUSE_1,
                                CMD_DEVICE_MOUSE_0,      CMD_DEVICE_SUPERSCOPE, CMD_DEVICE_JUSTIFIER};
  return option >= 0 && option < 6 ? ITEMS[option] : 0;
}

// Tells whether the settings allow a controller option. The joypad is always allowed, and both
// mouse options depend on the one SnesMouse flag.
bool DeviceExists(int32_t option)
{
  switch (option)
  {
    case SnesMultiPlayer5: return g_Settings.SnesMultiPlayer5;
    case SnesJoypad: return true;
    case SnesMouseSwapped:
    case SnesMouse: return g_Settings.SnesMouse;
    case SnesSuperScope: return g_Settings.SnesSuperScope;
    case SnesJustifier: return g_Settings.SnesJustifier;
    default: return false;
  }
}

void MarkVolume(HMENU menu)
{
  // A level outside 1 to 5 is shown as level 1. The five command ids must be consecutive: level 3
  // checks CMD_VOLUME_LEVEL_1 + 2.
  int level = g_Settings.VolumeLevel >= 1 && g_Settings.VolumeLevel <= 5 ? g_Settings.VolumeLevel : 1;
  CheckMenuRadioItem(menu, CMD_VOLUME_LEVEL_1, CMD_VOLUME_LEVEL_1 + 4, CMD_VOLUME_LEVEL_1 + level - 1,
                     MF_BYCOMMAND);
}

constexpr int RECENT_ENTRIES = 10;

// A reference to the live list, so changes made through it are changes to the settings. Entries 0
// to 9 hold games; index 10 is the empty spare that RemoveRecentEntry copies from.
char (&Recent())[11][260]
{
  return g_Options.RecentRomList;
}

// Entry `index` goes; the ones after it move up and the always-empty
// eleventh entry fills the last place.
void RemoveRecentEntry(int index)
{
  for (int i = index; i < RECENT_ENTRIES; i++)
    std::memcpy(Recent()[i], Recent()[i + 1], sizeof(Recent()[i]));
  Recent()[RECENT_ENTRIES][0] = 0;
}

bool RecentEntryGoes(int index)
{
  const char* entry = Recent()[index];
  // The empty test comes first, so no blank path reaches the file system. A game whose file cannot
  // be found, for instance on a drive that is not connected, is dropped from the list.
  return !entry[0] || IsRecentEntryRepeated(index) || GetFileAttributesA(entry) == INVALID_FILE_ATTRIBUTES;
}

void RemoveRecentPopup(HMENU file_menu)
{
  // The handle check matters: without a pop-up, position 1 holds some other item of the file menu,
  // and DeleteMenu would remove that instead.
  if (!g_FrontEnd.RecentGamesMenu)
    return;
  // Deleting the item destroys the pop-up with it.
  if (!DeleteMenu(file_menu, 1, MF_BYPOSITION))
    DestroyMenu(g_FrontEnd.RecentGamesMenu);
  g_FrontEnd.RecentGamesMenu = nullptr;
}

bool Japanese()
{
  return g_FrontEnd.UiLanguage != 0;
}

} // namespace

void PutGameFirstInRecentList(const char* path)
{
  if (!path || !path[0])
    return;
  // A private copy, so the shift below cannot overwrite the name even if path points into the list
  // itself.
  char game[260];
  std::snprintf(game, sizeof(game), "%s", path);
  int from = RECENT_ENTRIES - 1; // no entry holds it: the tenth drops out
  for (int k = 0; k < RECENT_ENTRIES; k++)
  {
    if (std::strcmp(Recent()[k], game) == 0)
    {
      if (k == 0)
        return;
      from = k;
      break;
    }
  }
  // Only the entries ahead of the old place move down. A game found at index 3 pushes 0 to 2 into
  // 1 to 3, and 4 onwards stay put.
  for (int i = from; i > 0; i--)
    std::memcpy(Recent()[i], Recent()[i - 1], sizeof(Recent()[i]));
  std::memcpy(Recent()[0], game, sizeof(game));
}

// Looks only at later entries, so of two equal ones the earlier counts as the repeat: in A, B, A
// it is index 0. The last place has nothing after it and is never a repeat.
bool IsRecentEntryRepeated(int index)
{
  if (index < 0 || index >= RECENT_ENTRIES - 1 || !Recent()[index][0])
    return false;
  for (int later = index + 1; later < RECENT_ENTRIES; later++)
  {
    if (std::strcmp(Recent()[later], Recent()[index]) == 0)
      return true;
  }
  return false;
}

void CleanRecentList()
{
  // The limit on tries ends the inner loop on an empty tail, where RecentEntryGoes stays true
  // however often an entry is removed. At index 8, for example, at most two removals can matter.
  for (int i = 0; i < RECENT_ENTRIES; i++)
  {
    // Each removal moves a new entry into this place; it is looked at again.
    for (int tries = 0; tries < RECENT_ENTRIES - i && RecentEntryGoes(i); tries++)
      RemoveRecentEntry(i);
  }
}

void UpdateRecentGamesMenu()
{
  PutGameFirstInRecentList(g_Options.LastROMFileName);
  CleanRecentList();
  HMENU file_menu = GetSubMenu(g_FrontEnd.MainMenu, 0);
  // Done before the early return, so a list that has become empty also loses its old pop-up.
  RemoveRecentPopup(file_menu);
  if (!Recent()[0][0] || !file_menu)
    return;
  HMENU popup = CreatePopupMenu();
  UINT state = g_FrontEnd.RunState.Paused ? MF_GRAYED : 0;
  for (int n = 1; n <= RECENT_ENTRIES; n++)
  {
    const char* entry = Recent()[n - 1];
    if (!entry[0])
      continue;
    char label[300];
    // %X keeps the access key to one character, with the tenth entry shown as "A". The command id
    // carries the list position, so it must stay in step with n.
    std::snprintf(label, sizeof(label), "&%X. %.255s", n, GetPathBaseName(entry));
    AppendMenuA(popup, MF_STRING | state, CMD_RECENT_GAME_1 + n - 1, label);
  }
  // Position 1 is where RemoveRecentPopup deletes, so the two must agree. Once inserted, the
  // pop-up belongs to the file menu and is destroyed with its item.
  InsertMenuA(file_menu, 1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(popup),
              Japanese() ? "最近読み込んだロム(&G)" : "Recent &Games");
  g_FrontEnd.RecentGamesMenu = popup;
}

// The time is returned in a static buffer that the next call overwrites, so callers must use or
// copy it at once. found may be null. A missing file or a failed time conversion gives the "Empty"
// text and sets found to false.
const char* GetSlotTimeStamp(const char* path, bool* found)
{
  static char text[40];
  WIN32_FIND_DATAA data;
  FILETIME local;
  SYSTEMTIME time;
  HANDLE find = FindFirstFileA(path, &data);
  // File times are kept in UTC, so the time is made local before it is split into fields. The
  // search handle is closed below whether or not the conversions worked.
  bool ok = find != INVALID_HANDLE_VALUE && FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) &&
            FileTimeToSystemTime(&local, &time);
  if (find != INVALID_HANDLE_VALUE)
    FindClose(find);
  if (found)
    *found = ok;
  if (!ok)
    return Japanese() ? "空き" : "Empty";
  std::snprintf(text, sizeof(text), "%04d/%02d/%02d %02d:%02d:%02d", time.wYear, time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond);
  return text;
}

void RebuildSlotMenus()
{
  HMENU menu = g_FrontEnd.MainMenu;
  bool no_game = g_FrontEnd.RunState.Stopped || g_SpcPlayerActive;
  for (int n = 1; n <= 9; n++)
  {
    char middle[64] = "";
    bool load_enabled = false;
    if (!no_game)
    {
      const char* path = BuildPerRomFileName(SlotFileExtension(n));
      if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        std::snprintf(middle, sizeof(middle), "  %s", Japanese() ? "空き" : "Empty");
      else
      {
        // This call also sets load_enabled, which stays false if the file's time could not be
        // read.
        std::snprintf(middle, sizeof(middle), "  %s", GetSlotTimeStamp(path, &load_enabled));
      }
    }
    char save[96], load[96];
    // The part after the tab is the shortcut column. An empty slot 3 reads "Slot #&3  Empty" with
    // Shift+F3 for saving and F3 for loading; without a game the middle part is left out.
    std::snprintf(save, sizeof(save), "Slot #&%d%s\tShift+F%d", n, middle, n);
    std::snprintf(load, sizeof(load), "Slot #&%d%s\tF%d", n, middle, n);
    UINT save_id = CMD_SAVE_SLOT_1 + n - 1, load_id = CMD_LOAD_SLOT_1 + n - 1;
    // ModifyMenuA replaces the item's state along with its text, and these flags leave it enabled.
    // Greying therefore has to come afterwards, here for load items and in UpdateMenuChecks for
    // the rest.
    ModifyMenuA(menu, save_id, MF_BYCOMMAND | MF_STRING, save_id, save);
    ModifyMenuA(menu, load_id, MF_BYCOMMAND | MF_STRING, load_id, load);
    if (!no_game)
      Grey(menu, load_id, !load_enabled);
  }
}

void UpdateMenuChecks(HMENU main_menu, HMENU volume_menu)
{
  const RunStateFlags& run = g_FrontEnd.RunState;
  bool no_game = run.Stopped || g_SpcPlayerActive;
  // In an 8-bit window the full-screen item is shown both checked and greyed, whatever the
  // Fullscreen flag says.
  bool eight_bit_window = g_DirectX.Windowed && g_DirectX.Depth == 8;
  Grey(main_menu, CMD_OPEN_ROM, run.Paused);
  UpdateRecentGamesMenu();
  Mark(main_menu, CMD_SRAM_NOT_SAVED, g_Settings.DisableOutputSram);
  Mark(main_menu, CMD_FULLSCREEN, g_FrontEnd.Fullscreen || eight_bit_window);
  Grey(main_menu, CMD_FULLSCREEN, g_SpcPlayerActive || eight_bit_window);
  Mark(main_menu, CMD_STRETCH_IMAGE, g_FrontEnd.stretch);
  Grey(main_menu, CMD_CONFIGURATION, run.Paused);
  Mark(main_menu, CMD_HDMA_EMULATION, !g_Settings.DisableHDMA);
  Mark(main_menu, CMD_JOYPAD_SWAPPING, g_Settings.JoypadSwap);
  Mark(main_menu, CMD_BG_LAYERING_HACK, g_Settings.BGLayering);
  Mark(main_menu, CMD_TRANSPARENCY, g_FrontEnd.Transparency);
  Grey(main_menu, CMD_TRANSPARENCY, !g_Settings.RenderSixteenBit);
  Mark(main_menu, CMD_CLIP_WINDOWS, !g_Settings.DisableGraphicWindows);
  Mark(main_menu, CMD_PAUSE, run.Paused);
  Mark(main_menu, CMD_APPLY_CHEATS, g_Settings.ApplyCheats);
  Mark(main_menu, CMD_TURBO_MODE, g_Settings.Turbo);
  MarkVolume(main_menu);
  Mark(main_menu, CMD_MUTE_SOUND, g_Settings.MuteSound);
  Mark(main_menu, CMD_SHOW_FPS, g_Settings.ShowFPS);
  if (g_Options.JapaneseSystem)
    Mark(main_menu, CMD_UI_LANGUAGE, true);
  MarkVolume(volume_menu);

  // Snapshots, screenshots and SPC dumps need a game (and no pause in full
  // screen); a load item needs its slot's file, as the relabelling found.
  RebuildSlotMenus();
  bool no_files = no_game || (run.Paused && g_FrontEnd.Fullscreen);
  // Runs after RebuildSlotMenus, which has just enabled the items again. Load items are only ever
  // greyed here, so with a game available the result of the slot's file check stands.
  for (int slot = 1; slot <= 9; slot++)
  {
    Grey(main_menu, CMD_SAVE_SLOT_1 + slot - 1, no_files);
    if (no_files)
      Grey(main_menu, CMD_LOAD_SLOT_1 + slot - 1, true);
  }
  Grey(main_menu, CMD_SAVE_SCREENSHOT, no_files);
  Grey(main_menu, CMD_SPC_DUMP, no_files);

  bool frozen_game = no_game || run.Paused;
  Grey(main_menu, CMD_RESET_GAME, frozen_game);
  Grey(main_menu, CMD_SOFT_RESET_GAME, frozen_game);
  for (int bit = 0; bit < 5; bit++)
  {
    UINT id = bit < 4 ? CMD_BG0 + bit : CMD_SPRITES;
    // A set bit in LayerOffMask means the layer is hidden. Bits 0 to 3 are the backgrounds and bit
    // 4 the sprites, so a mask of 0x12 unchecks the second background and the sprites. Without a
    // running game all five show as checked and greyed.
    Mark(main_menu, id, frozen_game || !((g_Ppu.LayerOffMask >> bit) & 1));
    Grey(main_menu, id, frozen_game);
  }
  if (frozen_game)
  {
    // With no running game the mark shows the default device from the settings, provided its flag
    // still allows it. The loop below needs the device ids from joypad to Justifier to be
    // consecutive.
    int32_t device = static_cast<int32_t>(g_Settings.DefaultPlugedInputDevice);
    CheckMenuRadioItem(main_menu, CMD_DEVICE_JOYPAD, CMD_DEVICE_JUSTIFIER,
                       DeviceExists(device) ? DeviceItem(device) : 0, MF_BYCOMMAND);
    for (UINT id = CMD_DEVICE_JOYPAD; id <= CMD_DEVICE_JUSTIFIER; id++)
      Grey(main_menu, id, true);
    return;
  }
  CheckMenuRadioItem(main_menu, CMD_DEVICE_JOYPAD, CMD_DEVICE_JUSTIFIER,
                     DeviceItem(CurrentControllerOption()), MF_BYCOMMAND);
  // The joypad is enabled explicitly because an earlier call without a running game may have
  // greyed it.
  Grey(main_menu, CMD_DEVICE_JOYPAD, false);
  Grey(main_menu, CMD_DEVICE_MOUSE_1, !g_Settings.SnesMouse);
  Grey(main_menu, CMD_DEVICE_MOUSE_0, !g_Settings.SnesMouse);
  Grey(main_menu, CMD_DEVICE_SUPERSCOPE, !g_Settings.SnesSuperScope);
  Grey(main_menu, CMD_DEVICE_JUSTIFIER, !g_Settings.SnesJustifier);
  Grey(main_menu, CMD_DEVICE_MULTIPLAYER5, !g_Settings.SnesMultiPlayer5);
}
