#include "win/settings/config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/fileio.h"
#include "common/settings.h"
#include "platform/app.h"
#include "platform/fs.h"
#include "platform/profile.h"
#include "win/frontend.h"
#include "win/input.h"
#include "win/settings/config_keys.h"
#include "win/settings/emulationpage.h"
#include "win/settings/paths.h"

using namespace plat;

namespace
{

// Every path buffer the reader fills holds PATH_BUFFER_SIZE characters.
static_assert(sizeof(g_Options.LastROMFileName) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.RecentRomList[0]) == PATH_BUFFER_SIZE &&
              sizeof(g_FrontEnd.SnapShotDirectory) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.ScreenShotDirectory) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.SPCDumpDirectory) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.RomFolder) == PATH_BUFFER_SIZE &&
              sizeof(g_Options.BsxBiosFileName) == PATH_BUFFER_SIZE);
// The current folder is taken with room for "/a.smc" after it (the longer
// default names are cut at the buffer's end).
constexpr DWORD CURRENT_FOLDER_ROOM = 252;

std::string s_path;
bool s_unusable = false;
// The file is of another revision: it is replaced by the template at exit,
// just before the values are written into it.
bool s_template_due = false;
// What the reader found in [option] RevID.
int s_revision_read = 0;

// ---- A setting's value through its SettingRef.

int64_t GetSetting(SettingRef s)
{
  switch (s.Type)
  {
    case SETTING_U8: return *static_cast<const uint8_t*>(s.At);
    case SETTING_I8: return *static_cast<const int8_t*>(s.At);
    case SETTING_U16: return *static_cast<const uint16_t*>(s.At);
    case SETTING_I16: return *static_cast<const int16_t*>(s.At);
    case SETTING_U32: return *static_cast<const uint32_t*>(s.At);
    case SETTING_I32: return *static_cast<const int32_t*>(s.At);
    case SETTING_FUNCTION_SLOT:
    {
      const FunctionKeySlot& slot = *static_cast<const FunctionKeySlot*>(s.At);
      return slot.Key | (static_cast<uint32_t>(slot.Function) << 16);
    }
    default: return 0;
  }
}

// The value cut to the setting's width, as the assignment would cut it.
void SetSetting(SettingRef s, int64_t value)
{
  switch (s.Type)
  {
    case SETTING_U8: *static_cast<uint8_t*>(s.At) = static_cast<uint8_t>(value); break;
    case SETTING_I8: *static_cast<int8_t*>(s.At) = static_cast<int8_t>(value); break;
    case SETTING_U16: *static_cast<uint16_t*>(s.At) = static_cast<uint16_t>(value); break;
    case SETTING_I16: *static_cast<int16_t*>(s.At) = static_cast<int16_t>(value); break;
    case SETTING_U32: *static_cast<uint32_t*>(s.At) = static_cast<uint32_t>(value); break;
    case SETTING_I32: *static_cast<int32_t*>(s.At) = static_cast<int32_t>(value); break;
    case SETTING_FUNCTION_SLOT:
    {
      FunctionKeySlot& slot = *static_cast<FunctionKeySlot*>(s.At);
      slot.Key = static_cast<JoypadKeyCode>(value & 0xFFFF);
      slot.Function = static_cast<uint16_t>((value >> 16) & 0xFFFF);
      break;
    }
    default: break;
  }
}

char* PathSetting(SettingRef s)
{
  return static_cast<char*>(s.At);
}

constexpr int WINDOW_KEY_MISSING = -2147483647;

constexpr int RECENT_GAME_KEYS = 10;
static_assert(std::size(g_Options.RecentRomList) == RECENT_GAME_KEYS + 1); // the last always empty
// The template was laid out for ten slots; the writer adds the last two at
// the end of the section.
constexpr int FUNCTION_KEYS_IN_TEMPLATE = 10;

// ---- The keys spelled out: families and the pad sections expanded.

struct ConfigEntry
{
  const ConfigKey* Row;
  int Pad;   // of a joypad section, else 0
  int Index; // in the row's family, else 0
  std::string Section;
  std::string Key;
};

bool IsPadSection(const ConfigKey& row)
{
  return std::strstr(row.Section, "%d") != nullptr;
}

int FamilySize(const ConfigKey& row, bool in_template)
{
  switch (row.Family)
  {
    case FAMILY_FUNCTION_KEYS: return in_template ? FUNCTION_KEYS_IN_TEMPLATE : FUNCTION_KEY_SLOTS;
    case FAMILY_RECENT_GAMES: return RECENT_GAME_KEYS;
    case FAMILY_PAD_CODES:
    case FAMILY_PAD_TURBOS: return PAD_BUTTON_COUNT;
    default: return 1;
  }
}

std::string KeyName(const ConfigKey& row, int index)
{
  char name[48];
  switch (row.Family)
  {
    case FAMILY_FUNCTION_KEYS: std::snprintf(name, sizeof(name), row.Key, index); break;
    case FAMILY_RECENT_GAMES: std::snprintf(name, sizeof(name), row.Key, index + 1); break;
    case FAMILY_PAD_CODES:
    case FAMILY_PAD_TURBOS: std::snprintf(name, sizeof(name), row.Key, PAD_BUTTONS[index].Name); break;
    default: return row.Key;
  }
  return name;
}

// The key's place in its family, in the template's order.
int TemplateIndex(const ConfigKey& row, int place)
{
  if (row.Family != FAMILY_PAD_CODES && row.Family != FAMILY_PAD_TURBOS)
    return place;
  int order[PAD_BUTTON_COUNT];
  for (int i = 0; i < PAD_BUTTON_COUNT; i++)
    order[i] = i;
  std::stable_sort(order, order + PAD_BUTTON_COUNT,
                   [](int a, int b) { return PAD_BUTTONS[a].TemplateRank < PAD_BUTTONS[b].TemplateRank; });
  return order[place];
}

// Every key in the order of the reader and the writer, or in the template's.
std::vector<ConfigEntry> ListEntries(bool template_order)
{
  std::vector<ConfigEntry> entries;
  const size_t count = CONFIG_KEY_COUNT;
  for (size_t first = 0; first < count;)
  {
    size_t end = first;
    while (end < count && std::strcmp(CONFIG_KEYS[end].Section, CONFIG_KEYS[first].Section) == 0)
      end++;
    std::vector<const ConfigKey*> rows;
    for (size_t r = first; r < end; r++)
      rows.push_back(&CONFIG_KEYS[r]);
    if (template_order)
      std::stable_sort(rows.begin(), rows.end(),
                       [](const ConfigKey* a, const ConfigKey* b)
                       { return a->TemplateRank < b->TemplateRank; });
    const int sections = IsPadSection(CONFIG_KEYS[first]) ? PAD_COUNT : 1;
    for (int pad = 0; pad < sections; pad++)
    {
      char section[32];
      std::snprintf(section, sizeof(section), CONFIG_KEYS[first].Section, pad + 1);
      for (const ConfigKey* row : rows)
      {
        for (int place = 0; place < FamilySize(*row, template_order); place++)
        {
          const int index = template_order ? TemplateIndex(*row, place) : place;
          entries.push_back({row, pad, index, section, KeyName(*row, index)});
        }
      }
    }
    first = end;
  }
  return entries;
}

SettingRef FieldOf(const ConfigEntry& e)
{
  switch (e.Row->Family)
  {
    case FAMILY_FUNCTION_KEYS: return {SETTING_FUNCTION_SLOT, &g_FunctionKeys[e.Index]};
    case FAMILY_RECENT_GAMES: return Setting(g_Options.RecentRomList[e.Index]);
    case FAMILY_PAD_ENABLE: return Setting(&g_Joypads[e.Pad].Enabled);
    case FAMILY_PAD_CODES: return Setting(&g_Joypads[e.Pad].Keys[PAD_BUTTONS[e.Index].Key]);
    case FAMILY_PAD_TURBOS: return Setting(&g_Joypads[e.Pad].Turbo[PAD_BUTTONS[e.Index].Turbo]);
    default: return e.Row->Field;
  }
}

// ---- Reading.

int ReadInt(const ConfigEntry& e, int fallback)
{
  return static_cast<int>(GetPrivateProfileIntA(e.Section.c_str(), e.Key.c_str(), fallback, s_path.c_str()));
}

void ReadText(const ConfigEntry& e, char* text, const char* fallback)
{
  GetPrivateProfileStringA(e.Section.c_str(), e.Key.c_str(), fallback, text, PATH_BUFFER_SIZE,
                           s_path.c_str());
}

bool InRange(const ConfigKey& row, int value)
{
  return value >= row.Low && value <= row.High;
}

// The folder setting takes the value only when it names an existing path;
// otherwise the folder in effect is created when missing.
void ReadFolder(const ConfigEntry& e, char* folder)
{
  char scratch[PATH_BUFFER_SIZE];
  ReadText(e, scratch, folder);
  if (GetFileAttributesA(scratch) != INVALID_FILE_ATTRIBUTES)
    std::snprintf(folder, PATH_BUFFER_SIZE, "%s", scratch);
  else if (GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES)
    CreateDirectoryA(folder, nullptr);
  NormalizeFolderPath(folder);
}

bool DeviceAllowed(int device)
{
  return (device == 0 && g_Settings.SnesMultiPlayer5) ||
         ((device == 2 || device == 3) && g_Settings.SnesMouse) ||
         (device == 4 && g_Settings.SnesSuperScope) || (device == 5 && g_Settings.SnesJustifier);
}

void ReadEntry(const ConfigEntry& e)
{
  const ConfigKey& row = *e.Row;
  const SettingRef field = FieldOf(e);
  const int held = static_cast<int>(GetSetting(field));
  const int fallback = row.MissingIsDefault ? row.Default : held;
  switch (row.Kind)
  {
    case KEY_FLAG: SetSetting(field, ReadInt(e, fallback) != 0 ? 1 : 0); break;
    case KEY_NUMBER:
    {
      const int v = ReadInt(e, fallback);
      if (InRange(row, v))
        SetSetting(field, v);
      break;
    }
    case KEY_CHOICE:
    {
      const int v = ReadInt(e, fallback);
      if (InRange(row, v))
        SetSetting(field, row.Values[v]);
      break;
    }
    case KEY_BLOCK_COUNT:
    {
      const int n = ReadInt(e, 1);
      if (InRange(row, n))
        SetSetting(field, int64_t{1} << (n - 1));
      break;
    }
    case KEY_TENS:
    {
      const int n = ReadInt(e, static_cast<int>(GetSetting(field) / 10));
      if (InRange(row, n))
        SetSetting(field, int64_t{n} * 10);
      break;
    }
    case KEY_INVERTED: SetSetting(field, ReadInt(e, held ? 0 : 1) == 0 ? 1 : 0); break;
    case KEY_FRAME_SKIP:
    {
      const bool automatic = GetSetting(field) == FRAME_SKIP_AUTO;
      const int skip = ReadInt(e, automatic ? static_cast<int>(FRAME_SKIP_AUTO) : held - 1);
      if (InRange(row, skip))
        SetSetting(field, skip + 1);
      break;
    }
    case KEY_INPUT_DEVICE:
    {
      const int device = ReadInt(e, held);
      SetSetting(field, DeviceAllowed(device) ? device : 1);
      break;
    }
    case KEY_READ_RATE:
    {
      const int rate = ReadInt(e, held + 1);
      if (rate == 1 || rate == 2 || rate == 4 || rate == 8)
        SetSetting(field, rate - 1);
      break;
    }
    case KEY_LAST_GAME:
    {
      char last[PATH_BUFFER_SIZE];
      ReadText(e, last, "");
      if (last[0])
        std::snprintf(PathSetting(field), PATH_BUFFER_SIZE, "%s", last);
      std::snprintf(g_Options.RomFolder, PATH_BUFFER_SIZE, "%s", PathSetting(field));
      StripFileName(g_Options.RomFolder);
      break;
    }
    case KEY_TEXT: ReadText(e, PathSetting(field), ""); break;
    case KEY_FOLDER: ReadFolder(e, PathSetting(field)); break;
    case KEY_WINDOW_EDGE: SetSetting(field, ReadInt(e, WINDOW_KEY_MISSING)); break;
    case KEY_ALWAYS_ZERO: break;
    case KEY_REVISION: s_revision_read = ReadInt(e, 0); break;
  }
}

// The saved window needs all four edges, and it is widened to the smallest
// window the presets allow.
void SettleSavedWindow()
{
  RECT& r = g_Options.SavedWindowRect;
  if (r.left == WINDOW_KEY_MISSING || r.right == WINDOW_KEY_MISSING || r.top == WINDOW_KEY_MISSING ||
      r.bottom == WINDOW_KEY_MISSING)
  {
    r = {-1, -1, -1, -1};
    return;
  }
  // The edges are widened in 64 bits: a rectangle whose widened edge leaves
  // the 32-bit range (only a hand-edited file holds one) counts as no saved
  // placement.
  const int64_t min_w = WindowSizePresets[0].OuterWidth, min_h = WindowSizePresets[0].OuterHeight;
  const int64_t wide_right = std::max<int64_t>(r.right, int64_t{r.left} + min_w);
  const int64_t wide_bottom = std::max<int64_t>(r.bottom, int64_t{r.top} + min_h);
  if (wide_right > INT32_MAX || wide_bottom > INT32_MAX)
    r = {-1, -1, -1, -1};
  else
    r = {r.left, r.top, static_cast<LONG>(wide_right), static_cast<LONG>(wide_bottom)};
}

// ---- Writing.

void Write(const ConfigEntry& e, const char* value)
{
  WritePrivateProfileStringA(e.Section.c_str(), e.Key.c_str(), value, s_path.c_str());
}

void WriteInt(const ConfigEntry& e, long long value)
{
  char text[32];
  std::snprintf(text, sizeof(text), "%lld", value);
  Write(e, text);
}

// The index of the held value, or the row's default for one it lacks.
int ChoiceIndex(const ConfigKey& row, int64_t held)
{
  int index = row.Default;
  for (int i = row.Low; i <= row.High; i++)
  {
    if (row.Values[i] == held)
      index = i;
  }
  return index;
}

// 1 plus the base-2 logarithm of the count; 7 for a count that is no power
// of two up to 64.
int BlockCountKey(uint32_t count)
{
  for (uint32_t n = 1, blocks = 1; n <= 7; n++, blocks *= 2)
  {
    if (blocks == count)
      return static_cast<int>(n);
  }
  return 7;
}

void WriteEntry(const ConfigEntry& e)
{
  const ConfigKey& row = *e.Row;
  const SettingRef field = FieldOf(e);
  const int64_t held = GetSetting(field);
  switch (row.Kind)
  {
    case KEY_FLAG: Write(e, held ? "1" : "0"); break;
    case KEY_NUMBER:
    case KEY_WINDOW_EDGE: WriteInt(e, held); break;
    case KEY_CHOICE: WriteInt(e, ChoiceIndex(row, held)); break;
    case KEY_BLOCK_COUNT: WriteInt(e, BlockCountKey(static_cast<uint32_t>(held))); break;
    case KEY_TENS: WriteInt(e, held / 10); break;
    case KEY_INVERTED: WriteInt(e, held ? 0 : 1); break;
    case KEY_FRAME_SKIP:
      if (held == FRAME_SKIP_AUTO)
        Write(e, "");
      else
        WriteInt(e, static_cast<int>(held) - 1);
      break;
    case KEY_INPUT_DEVICE: WriteInt(e, (held == 0 || (held >= 2 && held <= 5)) ? held : 1); break;
    case KEY_READ_RATE: WriteInt(e, static_cast<uint32_t>(held + 1)); break;
    case KEY_LAST_GAME:
    case KEY_TEXT: Write(e, PathSetting(field)); break;
    case KEY_FOLDER:
      AppendRootBackslash(PathSetting(field));
      Write(e, PathSetting(field));
      break;
    case KEY_ALWAYS_ZERO: Write(e, "0"); break;
    case KEY_REVISION: WriteInt(e, CONFIG_REVISION); break;
  }
}

// ---- The template.

// " (default)" after the choice "number ..." of a comment that lists its
// values as "0 no, 1 yes" (a choice ends at the next comma).
std::string MarkDefaultChoice(const std::string& comment, int number)
{
  const std::string choice = std::to_string(number) + " ";
  for (size_t at = comment.find(choice); at != std::string::npos; at = comment.find(choice, at + 1))
  {
    const bool starts =
        at == 2 ||
        (at >= 2 && (comment.compare(at - 2, 2, ": ") == 0 || comment.compare(at - 2, 2, ", ") == 0));
    if (!starts)
      continue;
    const size_t end = std::min(comment.find(',', at), comment.size());
    return comment.substr(0, end) + " (default)" + comment.substr(end);
  }
  return comment;
}

// Each "%d" in turn takes the default of the row and then of the rows after
// it that share its comment.
std::string FillDefaults(const ConfigKey* row, const std::string& comment)
{
  std::string text;
  size_t from = 0;
  for (size_t at = comment.find("%d"); at != std::string::npos; at = comment.find("%d", from), row++)
  {
    text.append(comment, from, at - from);
    text += std::to_string(row->Default);
    from = at + 2;
  }
  text.append(comment, from, std::string::npos);
  return text;
}

std::string TemplateComment(const ConfigKey& row)
{
  switch (row.Shown)
  {
    case DEFAULT_AS_CHOICE: return MarkDefaultChoice(row.Comment, row.Default);
    case DEFAULT_AS_NUMBER: return FillDefaults(&row, row.Comment);
    default: return row.Comment;
  }
}

// The template goes to a temporary file beside the old one and is renamed
// over it, so the old file stays whole until the new one is complete.
bool WriteTemplate()
{
  const std::string text = ConfigTemplate();
  return ReplaceFileWith(s_path.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Whether the existing file can be rewritten later, without touching it.
bool FileWritable()
{
  std::FILE* f = std::fopen(s_path.c_str(), "r+");
  if (!f)
    return false;
  std::fclose(f);
  return true;
}

void DefaultFolders()
{
  char here[PATH_BUFFER_SIZE];
  DWORD n = GetCurrentDirectoryA(CURRENT_FOLDER_ROOM, here);
  if (n == 0 || n >= CURRENT_FOLDER_ROOM)
    here[0] = 0;
  NormalizeFolderPath(here);
  // A root folder has no separator to drop, so the appended names start one.
  const char* join = (std::strcmp(here, "/") == 0) ? "" : "/";
  std::snprintf(g_Options.LastROMFileName, PATH_BUFFER_SIZE, "%s%sa.smc", here, join);
  std::snprintf(g_Options.RomFolder, PATH_BUFFER_SIZE, "%s", here);
  std::snprintf(g_FrontEnd.SnapShotDirectory, PATH_BUFFER_SIZE, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.ScreenShotDirectory, PATH_BUFFER_SIZE, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.SPCDumpDirectory, PATH_BUFFER_SIZE, "%s%ssnesnaps", here, join);
  std::snprintf(g_Options.BsxBiosFileName, PATH_BUFFER_SIZE, "%s%sSatellav.smc", here, join);
}

} // namespace

const std::string& ConfigFilePath()
{
  return s_path;
}

bool ConfigFileUnusable()
{
  return s_unusable;
}

std::string ConfigTemplate()
{
  std::string text = "; Velmorix KO' Windows v2.61k config file.\n\n";
  const std::vector<ConfigEntry> entries = ListEntries(true);
  for (size_t i = 0; i < entries.size(); i++)
  {
    const ConfigEntry& e = entries[i];
    if (i == 0 || e.Section != entries[i - 1].Section)
    {
      if (i > 0)
        text += "\n";
      if (e.Row->SectionComment)
        text.append(";").append(e.Row->SectionComment).append("\n");
      text.append("[").append(e.Section).append("]\n");
    }
    const bool first_of_row = i == 0 || entries[i - 1].Row != e.Row || entries[i - 1].Section != e.Section;
    if (first_of_row && e.Row->Comment)
      text.append(";").append(TemplateComment(*e.Row)).append("\n");
    text.append(e.Key).append("=\n");
  }
  text += "\n";
  return text;
}

std::vector<ConfigKeyInfo> ListConfigKeys()
{
  std::vector<ConfigKeyInfo> keys;
  for (const ConfigEntry& e : ListEntries(false))
  {
    const ConfigKey& row = *e.Row;
    ConfigValueForm form = CONFIG_NUMBER;
    if (row.Kind == KEY_LAST_GAME || row.Kind == KEY_TEXT)
      form = CONFIG_TEXT;
    else if (row.Kind == KEY_FOLDER)
      form = CONFIG_FOLDER;
    const bool flag = row.Kind == KEY_FLAG;
    const int low = flag ? 0 : row.Low, high = flag ? 1 : row.High;
    keys.push_back({e.Section, e.Key, form, row.Default, low, high});
  }
  return keys;
}

void ReadConfigFile()
{
  s_unusable = false;
  s_template_due = false;
  s_path.clear();
  s_revision_read = 0;
  DefaultFolders();
  const std::vector<std::string>& arguments = GetProgramArguments();
  std::string program = arguments.empty() ? std::string() : arguments[0];
  if (program.size() > PATH_BUFFER_SIZE - 1 || program.size() < 4)
  {
    s_unusable = true;
    return;
  }
  s_path = program.substr(0, program.size() - 4) + ".ini";
  if (GetFileAttributesA(s_path.c_str()) == INVALID_FILE_ATTRIBUTES)
  {
    if (GetFileAttributesA(g_FrontEnd.SnapShotDirectory) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryA(g_FrontEnd.SnapShotDirectory, nullptr);
    if (!WriteTemplate())
      s_unusable = true;
    return;
  }
  // Reading never stops early: a bad value affects only its own setting.
  for (const ConfigEntry& e : ListEntries(false))
    ReadEntry(e);
  g_Options.RecentRomList[RECENT_GAME_KEYS][0] = 0;
  SettleSavedWindow();
  // A file of another revision stays as it is for this run (a crash
  // before the exit loses none of it); the exit writes the template and
  // then the values just read.
  if (s_revision_read != CONFIG_REVISION)
  {
    s_template_due = true;
    if (!FileWritable())
      s_unusable = true;
  }
}

void WriteConfigFile()
{
  if (s_unusable || s_path.empty())
    return;
  if (s_template_due)
  {
    if (!WriteTemplate())
      return;
    s_template_due = false;
  }
  for (const ConfigEntry& e : ListEntries(false))
    WriteEntry(e);
}
