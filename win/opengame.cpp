#include "win/opengame.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/controls.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/cheats.h"
#include "extras/gamecodes.h"
#include "platform/window.h"
#include "win/directx.h"
#include "win/frontend.h"
#include "win/presentation.h"
#include "win/runstate.h"
#include "win/seams.h"
#include "win/settings/paths.h"

using namespace plat;

char g_CurrentGamePath[260];
const char* g_CurrentGameBaseName = g_CurrentGamePath;

namespace
{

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

} // namespace

void ResetOpenGame()
{
  g_CurrentGamePath[0] = 0;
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
  if (path != g_CurrentGamePath)
    std::snprintf(g_CurrentGamePath, sizeof(g_CurrentGamePath), "%s", path);
  std::snprintf(g_Options.LastROMFileName, sizeof(g_Options.LastROMFileName), "%s", g_CurrentGamePath);
  std::snprintf(g_Options.RomFolder, sizeof(g_Options.RomFolder), "%s", g_CurrentGamePath);
  StripFileName(g_Options.RomFolder);
  g_CurrentGameBaseName = GetPathBaseName(g_CurrentGamePath);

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
    g_FrontEnd.RunState.Stopped = LoadSpcFile(g_CurrentGamePath) != 0 ? 1 : 0;
    bool loaded = !g_FrontEnd.RunState.Stopped;
    if (loaded)
    {
      EmulationStep = RunSpcPlayerFrame;
      g_SpcPlayerActive = 1;
      g_SpcJustLoaded = 1;
    }
    g_FrontEnd.Fullscreen = 0;
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    g_DirectX.ClipDuringLoad = 1;
    DisplayChangeHook();
    PaintWindowFromFrame(g_FrontEnd.MainWindow);
    return loaded;
  }

  g_FrontEnd.RunState.Stopped = g_Memory.LoadCartridgeFile(g_CurrentGamePath) ? 0 : 1;
  ClearForcedLoadOptions();
  if (g_FrontEnd.RunState.Stopped)
  {
    UpdateMenuChecks(g_FrontEnd.MainMenu, g_FrontEnd.VolumeMenu);
    g_DirectX.ClipDuringLoad = 0;
    return false;
  }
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
