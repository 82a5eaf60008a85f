#include "win/callbacks.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "common/cart/memmap.h"
#include "common/host.h"
#include "common/render/gfx.h"
#include "common/states/freeze.h"
#include "platform/fs.h"
#include "win/frontend.h"
#include "win/settings/paths.h"

using namespace plat;

namespace
{

uint32_t g_spc_dump_number;
uint32_t g_screenshot_number;
char g_screenshot_extension[256] = ".bmp";

struct SplitPath
{
  std::string folder; // with its trailing "/", or empty
  std::string base;
  std::string extension; // from the last "." of the file name
};

SplitPath Split(const char* path)
{
  SplitPath parts;
  const char* base = GetPathBaseName(path);
  parts.folder.assign(path, static_cast<size_t>(base - path));
  std::string name = base;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos)
  {
    parts.extension = name.substr(dot);
    name.erase(dot);
  }
  parts.base = name;
  return parts;
}

// Room for a folder and a game name of up to 259 characters each and the
// extension: a per-game name is never cut.
constexpr size_t NAME_BUFFER_SIZE = 1024;

// A name that does not fit becomes the empty name, which no open accepts:
// a cut name could be another game's file, another slot's or the game itself.
bool CopyOut(char* buffer, size_t size, const std::string& text)
{
  if (text.size() >= size)
  {
    buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

// The first free "<base>_NNN<ext>" of 000-999 in `folder` (or the game's
// folder); when all exist, number 999 again, or null when `keep_all` (a
// screenshot never replaces an earlier one).
const char* BuildNumberedName(const char* folder, const char* extension, uint32_t* number, char* buffer,
                              size_t size, bool keep_all = false)
{
  SplitPath game = Split(g_Memory.RomFileName);
  std::string prefix = (folder && folder[0]) ? std::string(folder) + "/" : game.folder;
  char digits[8];
  for (uint32_t n = 0;; n++)
  {
    std::snprintf(digits, sizeof(digits), "%03u", n);
    *number = n;
    if (!CopyOut(buffer, size, prefix + game.base + "_" + digits + extension) ||
        GetFileAttributesA(buffer) == INVALID_FILE_ATTRIBUTES)
      return buffer;
    if (n == 999)
      return keep_all ? nullptr : buffer;
  }
}

} // namespace

void ResetCallbacks()
{
  g_spc_dump_number = 0;
  g_screenshot_number = 0;
  std::snprintf(g_screenshot_extension, sizeof(g_screenshot_extension), ".bmp");
}

const char* BuildPerRomFileName(const char* extension)
{
  static char buffer[NAME_BUFFER_SIZE];
  SplitPath game = Split(g_Memory.RomFileName);
  std::string ext = extension ? extension : "";
  if (g_FrontEnd.SnapShotDirectory[0] == 0)
    CopyOut(buffer, sizeof(buffer), game.folder + game.base + ext);
  else
    CopyOut(buffer, sizeof(buffer), std::string(g_FrontEnd.SnapShotDirectory) + "/" + game.base + ext);
  return buffer;
}

const char* BuildNextSpcDumpName()
{
  static char buffer[NAME_BUFFER_SIZE];
  return BuildNumberedName(g_Options.SPCDumpDirectory, ".spc", &g_spc_dump_number, buffer, sizeof(buffer));
}

const char* GetLastSpcDumpSuffix()
{
  static char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "_%03u.spc", g_spc_dump_number);
  return buffer;
}

const char* BuildNextScreenshotName(const char* extension)
{
  static char buffer[NAME_BUFFER_SIZE];
  std::snprintf(g_screenshot_extension, sizeof(g_screenshot_extension), "%s", extension ? extension : "");
  for (char* c = g_screenshot_extension; *c; c++)
  {
    if (*c >= 'A' && *c <= 'Z')
      *c = static_cast<char>(*c - 'A' + 'a');
  }
  return BuildNumberedName(g_Options.ScreenShotDirectory, g_screenshot_extension, &g_screenshot_number,
                           buffer, sizeof(buffer), true);
}

const char* GetLastScreenshotSuffix()
{
  static char buffer[300];
  std::snprintf(buffer, sizeof(buffer), "_%03u%s", g_screenshot_number, g_screenshot_extension);
  return buffer;
}

bool OpenFreezeFile(const char* path, bool reading, gzFile* file)
{
  if (!path || !file)
    return false;
  std::string name = path;
  if (Split(path).extension.empty())
    name += ".000";
  return OpenFreezeFileStream(name.c_str(), reading, file);
}

bool CloseFreezeFile(gzFile file, bool keep)
{
  return CloseFreezeFileStream(file, keep);
}

namespace
{

// The renderer keeps the pointer: the text lives in a buffer of our own.
char g_core_message[640];
uint32_t g_core_messages_shown;

} // namespace

void ShowCoreMessage(int, int, const char* text)
{
  std::snprintf(g_core_message, sizeof(g_core_message), "%s", text ? text : "");
  g_core_messages_shown++;
  ShowInfoMessage(g_core_message);
}

uint32_t CoreMessagesShown()
{
  return g_core_messages_shown;
}

const char* LastCoreMessage()
{
  return g_core_message;
}

void SaveSramFile()
{
  g_Memory.WriteSaveRamFile(BuildPerRomFileName(".srm"));
}

void GetLocalClock(int* hours, int* minutes, int* seconds)
{
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *hours = local.tm_hour;
  *minutes = local.tm_min;
  *seconds = local.tm_sec;
}

int64_t GetHostTime()
{
  return static_cast<int64_t>(std::time(nullptr));
}
