#include "win/opengame.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/cgram_port.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/cheats.h"
#include "common/states/movie.h"
#include "extras/gamecodes.h"
#include "platform/fs.h"
#include "platform/window.h"
#include "win/callbacks.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/runstate.h"
#include "win/seams.h"
#include "win/settings/paths.h"

using namespace plat;

char g_CurrentGamePath[260];
const char* g_CurrentGameBaseName = g_CurrentGamePath;
bool g_OpenQuietly;

namespace
{

// A failure to open stays in the title bar longer than a command's
// feedback: it is the only thing the window shows for it.
constexpr uint32_t OPEN_FAILURE_TEXT_MS = 5000;

// The path of the game (cartridge or SPC file) that runs now.
char g_running_game_path[260];

const char* const SPC_EXTENSIONS[] = {".spc", ".sp1", ".sp2", ".sp3", ".sp4",
                                      ".sp5", ".sp6", ".sp7", ".sp8", ".sp9"};

void ClearForcedLoadOptions()
{
  g_Settings.ForceLoROM = g_Settings.ForceHiROM = g_Settings.ForceNotInterleaved = 0;
  g_Settings.ForceInterleaved2 = g_Settings.ForceInterleaved = 0;
  g_Settings.ForceNTSC = g_Settings.ForcePAL = 0;
  g_Settings.ForceNoHeader = g_Settings.ForceHeader = 0;
}

bool CartridgeRuns()
{
  return !g_FrontEnd.RunState.Stopped && EmulationStep == RunCpuFrame;
}

// A file that could not be opened: the reason the loader gave (or a plain
// one) goes to the title bar, or on screen in full screen, and to standard
// error.  What ran before goes on: the loaders change nothing of the
// running game when they fail, so the path of the game that still runs is
// put back.
void ReportOpenFailure(uint32_t messages_before, const char* running_path)
{
  char text[700];
  if (CoreMessagesShown() != messages_before && LastCoreMessage()[0])
    std::snprintf(text, sizeof(text), "%s", LastCoreMessage());
  else
    std::snprintf(text, sizeof(text), "Cannot open %s", g_CurrentGamePath);
  std::fprintf(stderr, "velmor: %s\n", text);
  // The title bar cuts a long reason short and drops it after a while: a
  // game the user chose says why in a box of its own (first: the box takes
  // the focus, and losing it clears the title).  The game of the command
  // line does not wait for one (its failure ends the program).
  if (!g_OpenQuietly && g_FrontEnd.MainWindow)
    MessageBoxA(g_FrontEnd.MainWindow, text, "Velmor - Open ROM", MB_ICONERROR);
  ShowStatusText(text, nullptr, OPEN_FAILURE_TEXT_MS);
  std::snprintf(g_CurrentGamePath, sizeof(g_CurrentGamePath), "%s", running_path);
  g_CurrentGameBaseName = GetPathBaseName(g_CurrentGamePath);
  UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
  g_DirectX.ClipDuringLoad = 0;
}

// A game named relative to the current folder (from the command line) is
// kept by its whole path: the Open ROM dialog starts in its folder with it
// chosen, and the recent-games list finds it from a run started elsewhere.
void MakeGamePathWhole()
{
  const char* path = g_CurrentGamePath;
  if (!path[0] || path[0] == '/')
    return;
  char folder[sizeof(g_CurrentGamePath)];
  const DWORD length = GetCurrentDirectoryA(sizeof(folder), folder);
  if (length == 0 || length >= sizeof(folder))
    return;
  while (path[0] == '.' && path[1] == '/')
    path += 2;
  char whole[sizeof(g_CurrentGamePath)];
  const int written =
      std::snprintf(whole, sizeof(whole), "%s%s%s", folder, folder[length - 1] == '/' ? "" : "/", path);
  if (written > 0 && static_cast<size_t>(written) < sizeof(whole))
    std::memcpy(g_CurrentGamePath, whole, static_cast<size_t>(written) + 1);
}

// The game opened becomes the last one (the Open ROM dialog starts in its
// folder, the recent-games list takes it first).
void RecordOpenedGame()
{
  std::snprintf(g_running_game_path, sizeof(g_running_game_path), "%s", g_CurrentGamePath);
  std::snprintf(g_Options.LastROMFileName, sizeof(g_Options.LastROMFileName), "%s", g_CurrentGamePath);
  std::snprintf(g_Options.RomFolder, sizeof(g_Options.RomFolder), "%s", g_CurrentGamePath);
  StripFileName(g_Options.RomFolder);
}

} // namespace

void ResetOpenGame()
{
  g_OpenQuietly = false;
  g_CurrentGamePath[0] = 0;
  g_running_game_path[0] = 0;
  g_CurrentGameBaseName = g_CurrentGamePath;
}

const char* GetLowerCaseExtension(const char* name)
{
  static char extension[256];
  if (!name)
    return nullptr;
  const char* dot = std::strrchr(name, '.');
  if (!dot || std::strlen(dot) > 255)
    return nullptr;
  size_t n = std::strlen(dot);
  for (size_t i = 0; i <= n; i++)
    extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[i])));
  return extension;
}

void PrepareFirstFrameAfterLoad()
{
  for (int i = 0; i < 256; i++)
    g_PpuInt.screenColours[i] = static_cast<uint16_t>(i);
  BuildBrightnessTable();
  g_PpuInt.coloursChanged = true;
  g_PpuInt.renderThisFrame = false;
}

void WriteRunningGameCheats()
{
  const char* path = BuildPerRomFileName(".cht");
  if (WriteCheatFile(path))
    return;
  std::fprintf(stderr, "velmor: cannot write the cheat file \"%s\"\n", path);
  ShowStatusText("Cannot write the cheat file", "チートファイルを書き込めません");
}

bool OpenGameFile(const char* path)
{
  if (!path)
    return false;
  // Callers may have filled the path buffer with the new path already
  // (drops, the command line): the running game's is kept apart.
  const char* running_path = g_FrontEnd.RunState.Stopped ? "" : g_running_game_path;
  if (path != g_CurrentGamePath)
    std::snprintf(g_CurrentGamePath, sizeof(g_CurrentGamePath), "%s", path);
  MakeGamePathWhole();
  g_CurrentGameBaseName = GetPathBaseName(g_CurrentGamePath);
  uint32_t messages_before = CoreMessagesShown();

  if (CartridgeRuns())
  {
    g_Memory.WriteSaveRamFile(BuildPerRomFileName(".srm"));
    WriteRunningGameCheats();
    if (g_CdAudio.AutoPlay)
      CdAudioRequestClose();
    StopMovie();
  }

  const char* extension = GetLowerCaseExtension(g_CurrentGamePath);
  bool spc = false;
  for (const char* candidate : SPC_EXTENSIONS)
    spc = spc || (extension && std::strcmp(extension, candidate) == 0);
  if (spc)
  {
    ClearForcedLoadOptions();
    if (LoadSpcFile(g_CurrentGamePath) != 0)
    {
      ReportOpenFailure(messages_before, running_path);
      return false;
    }
    g_FrontEnd.RunState.Stopped = 0;
    EmulationStep = RunSpcPlayerFrame;
    g_SpcPlayerActive = 1;
    g_SpcJustLoaded = 1;
    RecordOpenedGame();
    g_FrontEnd.Fullscreen = 0;
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    g_DirectX.ClipDuringLoad = 1;
    DisplayChangeHook();
    PaintWindowFromFrame(g_FrontEnd.MainWindow);
    return true;
  }

  bool loaded = g_Memory.LoadCartridgeFile(g_CurrentGamePath);
  ClearForcedLoadOptions();
  if (!loaded)
  {
    ReportOpenFailure(messages_before, running_path);
    return false;
  }
  g_FrontEnd.RunState.Stopped = 0;
  RecordOpenedGame();
  g_Memory.ReadSaveRamFile(BuildPerRomFileName(".srm"));
  if (g_CdAudio.AutoPlay)
  {
    CdAudioRequestOpen();
    CdAudioRequestStop();
  }
  if (g_BsxBroadcast.BsxTitleActive)
  {
    ResetSpecialCartridgeState();
    BsxSetupAtLoad();
  }
  GameCodeCommand(GAME_CODE_CMD_RESET);
  EmulationStep = RunCpuFrame;
  g_SpcPlayerActive = 0;
  // A cartridge is never shown in a 256-colour window.
  if (g_DirectX.Windowed && g_DirectX.Depth == 8)
    g_FrontEnd.Fullscreen = 1;
  ClearAllFrameBuffers();
  if (g_FrontEnd.Fullscreen && g_DirectX.Windowed)
  {
    if (!SwitchWindowFullscreen(false))
    {
      g_DirectX.ClipDuringLoad = 0;
      return false;
    }
  }
  else if (!g_FrontEnd.RunState.Stopped && !g_SpcPlayerActive)
    PrepareFirstFrameAfterLoad();
  UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
  g_DirectX.ClipDuringLoad = 0;
  return true;
}

void OpenGameFromCaller(const char* path, bool hide_cursor)
{
  FreezeEmulation(true);
  OpenGameFile(path);
  if (!g_FrontEnd.RunState.Stopped)
    SetProcessPriority(g_FrontEnd.PriorityClass, g_FrontEnd.ThreadPriority);
  else
    SetProcessPriority(NORMAL_PRIORITY_CLASS, THREAD_PRIORITY_NORMAL);
  FreezeEmulation(false);
  int32_t option = CurrentControllerOption();
  const RunStateFlags& run = g_FrontEnd.RunState;
  if (hide_cursor && option != SnesSuperScope && option != SnesJustifier && !run.Stopped && !run.Paused &&
      !g_SpcPlayerActive)
    StartTimedEvent("EraseMouseCursor", 1000);
}

void RedrawCurrentFrame()
{
  if (g_FrontEnd.RunState.Stopped || g_SpcPlayerActive)
    return;
  int width = g_Presentation.HiResFrame ? 512 : 256;
  int height = g_Presentation.OverscanFrame ? 239 : 224;
  if (g_Presentation.InterlacedFrame)
    height *= 2;
  PresentFrame(width, height, g_Settings.RenderSixteenBit);
}

void PaintWindowFromFrame(HWND window)
{
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  EndPaint(window, &paint);
  const PresentationState& p = g_Presentation;
  int kind = g_FrontEnd.DisplayFilterKind;
  bool no_scale = g_DirectX.DisableHardwareScale != 0;
  int h = p.OverscanFrame ? 239 : 224;
  int source_h = (p.InterlacedFrame || (kind > 1 && (!p.HiResFrame || no_scale))) ? 2 * h : h;
  int source_w = (p.HiResFrame || (kind > 1 && (!p.InterlacedFrame || no_scale))) ? 512 : 256;
  RECT source{0, 0, source_w, source_h};
  if (!p.DirectRendering)
    source = {(512 - source_w) / 2, (478 - source_h) / 2, (512 - source_w) / 2 + source_w,
              (478 - source_h) / 2 + source_h};
  RECT client{};
  GetClientRect(window, &client);
  RECT dest;
  if (g_FrontEnd.stretch)
  {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    dest = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  }
  else
  {
    int w = kind > 0 ? 512 : 256;
    int dh = kind > 0 ? 2 * h : h;
    POINT corner{(client.right - w) / 2, (client.bottom - dh) / 2};
    ClientToScreen(window, &corner);
    dest = {corner.x, corner.y, corner.x + w, corner.y + dh};
  }
  DirectDrawSurface* primary = Primary();
  if (!primary || !Offscreen())
    return;
  if (g_DirectX.wait_for_vsync && g_DirectX.DirectDrawObject)
    g_DirectX.DirectDrawObject->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  primary->Blt(&dest, Offscreen(), &source, DDBLT_WAIT, nullptr);
}
