/*
 * Lets a program run the emulated machine frame by frame and collect what it produces.
 * HeadlessStart sets the machine up, a load call chooses a cartridge or an SPC file, and
 * HeadlessRunFrames then runs frames while the callbacks further down deliver pictures, sound and
 * input. PresentFrame copies the picture into a shared state object, the sound captures append to
 * a growing stream there, and PaceFrame advances the counter that indexes the input scripts.
 * Pictures are widened to 24-bit only when asked for, and queued sound is flushed at the end of a
 * frame and before the stream is read.
 */
#include "tools/headless_host.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "common/cart/memmap.h"
#include "common/chips/bsx/bsx.h"
#include "common/cpu/cpu.h"
#include "common/host.h"
#include "common/io/ppu.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "common/sound/apu.h"
#include "common/states/freeze.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "common/units.h"
#include "extras/gamecodes.h"

namespace
{

// The state behind the callbacks, which are free functions without a context argument and so have
// to share one object.
struct HeadlessHost
{
  bool started = false;
  HeadlessOptions options;
  std::vector<uint8_t> screen; // main and sub screen, 478 rows of 1024 bytes each
  std::vector<uint8_t> depth;  // main and sub depth, 478 rows of 512 bytes each
  // Buffers a test placed in the host's stead (null: the host's own).
  uint8_t* placed_main = nullptr;
  uint8_t* placed_sub = nullptr;
  uint8_t* placed_main_depth = nullptr;
  uint8_t* placed_sub_depth = nullptr;
  CapturedFrame frame;
  // The last presented picture as the renderer left it; converted to 24-bit
  // only when someone asks for it, so presenting costs one copy per row.
  std::vector<uint8_t> presented;
  bool presented_sixteen_bit = false;
  // Set by PresentFrame and cleared by HeadlessLastFrame: while true, frame.rgb does not yet match
  // the presented pixels.
  bool frame_stale = false;
  // Copied along with an 8-bit picture, because the conversion may run after the core has changed
  // its palette.
  uint16_t presented_palette[256];
  std::vector<int16_t> audio;
  bool spc_playing = false;         // an SPC file plays instead of a cartridge
  uint32_t spc_frame_remainder = 0; // output frames owed to the player, in 1/1000
  std::vector<uint16_t> pad_script;
  std::vector<std::vector<uint8_t>> key_script;
  bool mouse_set = false;
  int32_t mouse_x = 0, mouse_y = 0;
  uint32_t mouse_buttons = 0;
  int32_t gun_x = 0, gun_y = 0;
  uint32_t gun_buttons = 0;
  uint32_t justifier_buttons = 0;
  // Counted in PaceFrame and used as the index into both scripts. Neither a load nor a new script
  // resets it, so script entry 0 belongs to the first frame of the process.
  uint64_t frames_run = 0;
  std::string last_message;
  std::vector<std::string> messages;
  std::vector<std::string> status_texts;
  bool cartridge_loaded = false; // a cartridge runs (not an SPC file)
  std::string movie_file;        // empty: the movie files are the game's per-game files
  // The file name callbacks return pointers into these buffers, so a name holds only until the
  // same buffer is filled again; copy it to keep it.
  char name_buffer[260];
  char movie_name_buffer[4096];
  char spc_name_buffer[260];
  bool fixed_host_time = false;
  int64_t host_time = 0;
  bool fixed_clock = false;
  int clock_hours = 0;
  int clock_minutes = 0;
  int clock_seconds = 0;
};

HeadlessHost host;

constexpr uint32_t SCREEN_PITCH = 1024;
constexpr uint32_t DEPTH_PITCH = 512;
constexpr size_t SCREEN_BYTES = SCREEN_BUFFER_ROWS * SCREEN_PITCH;
constexpr size_t DEPTH_BYTES = SCREEN_BUFFER_ROWS * DEPTH_PITCH;

// Placed buffers win over the host's own one by one. The vectors must have their full size before
// this runs, since g_Gfx keeps raw pointers into them.
void PointRendererAtBuffers()
{
  g_Gfx.mainScreen = host.placed_main ? host.placed_main : host.screen.data();
  g_Gfx.subScreen = host.placed_sub ? host.placed_sub : host.screen.data() + SCREEN_BYTES;
  g_Gfx.linePitch = SCREEN_PITCH;
  g_Gfx.rowPitch = SCREEN_PITCH;
  // The distance is in 16-bit pixels, hence the halving. For the host's own buffers of 478 rows it
  // is 478 * 1024 / 2 = 244736.
  g_Gfx.subScreenOffset = (g_Gfx.subScreen - g_Gfx.mainScreen) / 2;
}

// Returns a pointer into `path` just past the last slash or backslash, whichever comes later, so
// it lives as long as `path`. The folder keeps its separator and is empty when there is none.
const char* SplitBaseName(const char* path, std::string* folder)
{
  const char* slash = std::strrchr(path, '/');
  const char* back = std::strrchr(path, '\\');
  if (back && (!slash || back > slash))
    slash = back;
  const char* base = slash ? slash + 1 : path;
  if (folder)
    folder->assign(path, static_cast<size_t>(base - path));
  return base;
}

std::string BaseNameWithoutExtension(const char* path)
{
  std::string base = SplitBaseName(path, nullptr);
  size_t dot = base.rfind('.');
  // A dot in first place starts the name rather than an extension, so a name such as ".srm" is
  // kept whole.
  if (dot != std::string::npos && dot != 0)
    base.erase(dot);
  return base;
}

bool FileExists(const std::string& path)
{
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// ".spc" and ".sp1" to ".sp9", in any case.
bool IsSpcFileName(const char* path)
{
  const char* dot = std::strrchr(SplitBaseName(path, nullptr), '.');
  if (!dot || std::strlen(dot) != 4)
    return false;
  char s = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[1])));
  char p = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[2])));
  char last = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[3])));
  return s == 's' && p == 'p' && (last == 'c' || (last >= '1' && last <= '9'));
}

// Appends the next output frames of the mixer to the captured stream:
// 16-bit stereo at the capture rate, in one mixing chunk per call.  Per-line
// frames (owed) are only noted by the sound unit and mixed later, at the
// latest by FlushSoundBlocks; the stream is not moved while they are owed.
void CaptureSoundFrames(uint32_t frames, bool owed = false)
{
  if (!host.options.sound)
    return;
  while (frames > 0)
  {
    // A piece counts stereo frames and a chunk counts single values, so half a chunk of frames
    // fills one chunk.
    uint32_t piece = frames < SOUND_MIX_CHUNK / 2 ? frames : SOUND_MIX_CHUNK / 2;
    size_t start = host.audio.size();
    // Queued blocks hold pointers into the stream. Growing past the capacity would move the
    // storage and leave them pointing at freed memory, so they are mixed first.
    if (start + 2 * piece > host.audio.capacity())
      FlushSoundBlocks();
    host.audio.resize(start + 2 * piece);
    if (owed)
      QueueSoundBlock(host.audio.data() + start, static_cast<int>(2 * piece), 0);
    else
      MixSoundBlock(host.audio.data() + start, static_cast<int>(2 * piece), 0);
    frames -= piece;
  }
}

// The per-line step of the front end's mixing: LineSampleStep (16.16 output
// frames per line) accumulates, and whole frames are mixed as they fall due.
void CaptureSoundLines(uint32_t lines)
{
  for (uint32_t i = 0; i < lines; i++)
  {
    // With a step of 0x20800, for example, a line is worth 2 1/32 frames: 31 lines yield 2 frames
    // each and the 32nd yields 3, as the kept fraction has then grown to a whole frame.
    g_SoundOut.LineSampleAccumulator += g_SoundOut.LineSampleStep;
    if (g_SoundOut.LineSampleAccumulator > 0xFFFF)
    {
      CaptureSoundFrames(g_SoundOut.LineSampleAccumulator >> 16, true);
      g_SoundOut.LineSampleAccumulator &= 0xFFFF;
    }
  }
}

// After a load the front end's dialog ends and the output is unmuted; the
// loaded program may mute it again through the DSP.
void StartSoundOutput()
{
  SetSoundMuted(false);
}

// A Satellaview title opened as the front end opens it: the BIOS and the
// memory pack laid out, the machine reset and the counter defaults written.
void SetUpSatellaviewTitle()
{
  if (!g_BsxBroadcast.BsxTitleActive)
    return;
  ResetSpecialCartridgeState();
  BsxSetupAtLoad();
}

} // namespace

bool HeadlessStart(const HeadlessOptions& options)
{
  // Compared before host.options is overwritten below, which would make the two rates equal.
  bool rate_changed = options.sound_rate != host.options.sound_rate;
  // Once started, the first layout stays in force whatever a later call asks for, since the
  // renderer was set up for it.
  const uint32_t layout = host.started ? host.options.pixel_format : options.pixel_format;
  host.options = options;
  // A value other than RGB565 falls back to RGB555, so the rest of the code has just two layouts
  // to tell apart.
  host.options.pixel_format = layout == PIXEL_FORMAT_RGB565 ? PIXEL_FORMAT_RGB565 : PIXEL_FORMAT_RGB555;
  if (host.started)
  {
    // On a running machine only these settings and the rate are passed on. The render flag is read
    // from host.options by the load calls and by PaceFrame.
    g_Settings.HiResInEffect = options.hires ? 1 : 0;
    g_Settings.APUEnabled = options.sound ? 1 : 0;
    if (rate_changed)
      SetSoundPlaybackRate(options.sound_rate);
    return true;
  }
  SetCoreSettingDefaults();
  // Colour math is drawn, as the window draws it with its factory setting
  // Transparency = 1 (colour math needs the 16-bit screen).
  g_Settings.TransparencyInEffect = g_Settings.RenderSixteenBit;
  g_Settings.HiResInEffect = options.hires ? 1 : 0;
  g_Settings.APUEnabled = options.sound ? 1 : 0;
  g_Settings.SoundPlaybackRate = static_cast<uint32_t>(options.sound_rate);
  g_Settings.SoundStereo = 1;
  g_Settings.SoundSixteenBit = 1;
  if (!g_Memory.AllocateMemory())
    return false;
  host.screen.assign(2 * SCREEN_BYTES, 0);
  host.depth.assign(2 * DEPTH_BYTES, 0);
  PointRendererAtBuffers();
  SelectPixelFormat(host.options.pixel_format);
  if (!InitPictureRenderer())
    return false;
  SelectRenderTarget();
  if (!AllocateSoundMemory())
    return false;
  InitSoundOutput(7, true, 0);
  g_SoundOut.Stereo = 1;
  g_SoundOut.SixteenBit = 1;
  g_SoundOut.BlockSize = 0;
  SetSoundPlaybackRate(options.sound_rate);
  BuildMovieFileSuffixes();
  // Set last, after the allocations have succeeded, so true means that the machine is complete and
  // later calls may take the short path above.
  host.started = true;
  return true;
}

void HeadlessShutdown()
{
  if (!host.started)
    return;
  FreePictureRenderer();
  g_Memory.FreeMemory();
  FreeSoundMemory();
  host.started = false;
}

// The forced load options of the Open dialog act on one load only.
static void ClearForcedLoadOptions()
{
  EmulatorSettings& s = g_Settings;
  s.ForceLoROM = s.ForceHiROM = s.ForceNotInterleaved = s.ForceInterleaved2 = s.ForceInterleaved = 0;
  s.ForceNTSC = s.ForcePAL = s.ForceNoHeader = s.ForceHeader = 0;
}

bool HeadlessLoadCartridge(const char* path)
{
  host.last_message.clear();
  if (IsSpcFileName(path))
  {
    // LoadSpcFile reports success as 0, unlike the cartridge loaders, which return true.
    if (LoadSpcFile(path) != 0)
    {
      // A message the core showed during the load has arrived through ShowCoreMessage and says
      // more than the general text, so it is kept.
      if (host.last_message.empty())
        host.last_message = "cannot load the SPC file";
      return false;
    }
    host.spc_playing = true;
    host.cartridge_loaded = false;
    host.spc_frame_remainder = 0;
    g_PpuInt.renderThisFrame = host.options.render;
    StartSoundOutput();
    return true;
  }
  bool loaded = g_Memory.LoadCartridgeFile(path);
  // Cleared before the result is looked at, so that a failed load uses the options up as well.
  ClearForcedLoadOptions();
  if (!loaded)
  {
    if (host.last_message.empty())
      host.last_message = "cannot load the cartridge image";
    return false;
  }
  // Has to follow the load, because the file name is built from g_Memory.RomFileName.
  g_Memory.ReadSaveRamFile(BuildPerRomFileName(".srm"));
  SetUpSatellaviewTitle();
  GameCodeCommand(GAME_CODE_CMD_RESET);
  g_PpuInt.renderThisFrame = host.options.render;
  host.spc_playing = false;
  host.cartridge_loaded = true;
  StartSoundOutput();
  return true;
}

// Follows the same steps as HeadlessLoadCartridge, except that the image comes from memory, no
// save RAM file is read and the name is not tested for an SPC extension.
bool HeadlessLoadCartridgeImage(const uint8_t* data, size_t size, const char* name)
{
  host.last_message.clear();
  bool loaded = g_Memory.LoadCartridgeImage(data, size, name);
  ClearForcedLoadOptions();
  if (!loaded)
  {
    if (host.last_message.empty())
      host.last_message = "cannot load the cartridge image";
    return false;
  }
  SetUpSatellaviewTitle();
  GameCodeCommand(GAME_CODE_CMD_RESET);
  g_PpuInt.renderThisFrame = host.options.render;
  host.spc_playing = false;
  host.cartridge_loaded = true;
  StartSoundOutput();
  return true;
}

void HeadlessRunFrames(int frames)
{
  if (host.options.sound && frames > 0)
  {
    // Room for the run's sound up front (a 20 ms frame's values and a margin
    // per frame, up to 64 MB), so the stream is not copied as it grows.
    constexpr size_t MOST_RESERVED = size_t{32} << 20;
    // At 32000 Hz this is 2 * (640 + 64) = 1408 values per frame, so 60 frames reserve 84480
    // values. It is only a forecast: CaptureSoundFrames copes with a stream that outgrows it.
    size_t per_frame = 2 * (static_cast<size_t>(host.options.sound_rate) / 50 + 64);
    size_t wanted = per_frame * static_cast<size_t>(frames);
    host.audio.reserve(host.audio.size() + (wanted < MOST_RESERVED ? wanted : MOST_RESERVED));
  }
  for (int i = 0; i < frames; i++)
  {
    if (host.spc_playing)
      RunSpcPlayerFrame();
    else
    {
      // The keys go in before the CPU frame, so a code switched by them is in effect for that
      // frame. Frames past the script's end press none, and an SPC file ignores the script.
      if (host.frames_run < host.key_script.size())
      {
        for (uint8_t key : host.key_script[host.frames_run])
          PressGameCodeKey(key);
      }
      RunCpuFrame();
    }
  }
}

uint64_t HeadlessFramesRun()
{
  return host.frames_run;
}

void HeadlessSetPadScript(std::vector<uint16_t> words)
{
  host.pad_script = std::move(words);
}

void HeadlessSetGameCodeKeyScript(std::vector<std::vector<uint8_t>> presses)
{
  host.key_script = std::move(presses);
}

void HeadlessSetMouse(int32_t x, int32_t y, uint32_t buttons)
{
  host.mouse_set = true;
  host.mouse_x = x;
  host.mouse_y = y;
  host.mouse_buttons = buttons;
}

void HeadlessSetLightGun(int32_t x, int32_t y, uint32_t buttons)
{
  host.gun_x = x;
  host.gun_y = y;
  host.gun_buttons = buttons;
}

void HeadlessSetJustifierButtons(uint32_t buttons)
{
  host.justifier_buttons = buttons;
}

// A line that names a game-code key is refused here even though ParseInputLine accepts it, as the
// caller would have no way to receive the key.
bool ParsePadLine(const std::string& line, uint16_t* word)
{
  std::vector<uint8_t> keys;
  return ParseInputLine(line, word, &keys) && keys.empty();
}

// Names are split at spaces, tabs, commas and carriage returns and must match in case. "Start,
// Right" gives 0x1000 | 0x0100 = 0x1100; an empty line is valid and gives 0. Naming a button twice
// changes nothing, but a key named twice is pushed twice.
bool ParseInputLine(const std::string& line, uint16_t* word, std::vector<uint8_t>* keys)
{
  static const struct
  {
    const char* name;
    uint8_t key;
  } GAME_CODE_KEYS[] = {
      {"VmxKey1", GAME_CODE_KEY_NEXT},
      {"VmxKey2", GAME_CODE_KEY_APPLY},
      {"VmxKey3", GAME_CODE_KEY_PREVIOUS},
  };
  static const struct
  {
    const char* name;
    uint16_t bit;
  } BUTTONS[] = {
      {"B", 0x8000},  {"Y", 0x4000},    {"Select", 0x2000}, {"Start", 0x1000},
      {"Up", 0x0800}, {"Down", 0x0400}, {"Left", 0x0200},   {"Right", 0x0100},
      {"A", 0x0080},  {"X", 0x0040},    {"L", 0x0020},      {"R", 0x0010},
  };
  *word = 0;
  keys->clear();
  size_t pos = 0;
  while (pos < line.size())
  {
    while (pos < line.size() &&
           (line[pos] == ' ' || line[pos] == '\t' || line[pos] == ',' || line[pos] == '\r'))
      pos++;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',' &&
           line[end] != '\r')
      end++;
    // No name is left, only separators at the end of the line.
    if (end == pos)
      break;
    std::string name = line.substr(pos, end - pos);
    bool found = false;
    for (const auto& button : BUTTONS)
    {
      if (name == button.name)
      {
        *word |= button.bit;
        found = true;
      }
    }
    for (const auto& key : GAME_CODE_KEYS)
    {
      if (name == key.name)
      {
        keys->push_back(key.key);
        found = true;
      }
    }
    // The outputs may already hold the names read before the bad one, so use them only when the
    // result is true.
    if (!found)
      return false;
    pos = end;
  }
  return true;
}

// Converts on the first call after a PresentFrame; later calls return the same picture at once.
// The reference is to the host's own frame, whose size and number change with the next
// PresentFrame while rgb waits for the next call here, so copy it to keep a picture.
const CapturedFrame& HeadlessLastFrame()
{
  CapturedFrame& frame = host.frame;
  if (!host.frame_stale)
    return frame;
  host.frame_stale = false;
  frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
  uint8_t* out = frame.rgb.data();
  // The top bits are repeated at the bottom so that the full range is reached: 31 becomes 248 | 7
  // = 255 and 16 becomes 128 | 4 = 132. A bare shift would leave white at 248.
  auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  for (size_t i = 0, n = static_cast<size_t>(frame.width) * frame.height; i < n; i++, out += 3)
  {
    if (host.presented_sixteen_bit)
    {
      uint16_t pixel;
      std::memcpy(&pixel, host.presented.data() + 2 * i, 2);
      ExpandScreenPixel(pixel, out);
    }
    else
    {
      // Palette entries hold red in the low five bits, the reverse of the 16-bit screen layouts,
      // where blue is lowest.
      uint16_t colour = host.presented_palette[host.presented[i]];
      out[0] = expand(colour & 31);
      out[1] = expand((colour >> 5) & 31);
      out[2] = expand((colour >> 10) & 31);
    }
  }
  return frame;
}

const std::vector<uint8_t>& HeadlessPresentedPixels()
{
  return host.presented;
}

// The layout is taken from host.options, which HeadlessStart holds fixed while the machine runs.
// Full red is 0xF800 in RGB565 and 0x7C00 in RGB555; both give 255, 0, 0.
void ExpandScreenPixel(uint16_t pixel, uint8_t* rgb)
{
  auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
  if (host.options.pixel_format == PIXEL_FORMAT_RGB565)
  {
    // Green has six bits here, so it is shifted by 2 and filled with its top two bits: 63 gives
    // 252 | 3 = 255.
    const uint32_t g = (pixel >> 5) & 63;
    rgb[0] = expand(pixel >> 11);
    rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[2] = expand(pixel & 31);
    return;
  }
  rgb[0] = expand((pixel >> 10) & 31);
  rgb[1] = expand((pixel >> 5) & 31);
  rgb[2] = expand(pixel & 31);
}

// Queued blocks are mixed before the stream is handed out, otherwise its tail could still be
// unwritten. The reference is not const, so a caller can empty the stream between runs.
std::vector<int16_t>& HeadlessAudio()
{
  FlushSoundBlocks();
  return host.audio;
}

int HeadlessAudioRate()
{
  return host.options.sound_rate;
}

const std::string& HeadlessLastMessage()
{
  return host.last_message;
}

const std::vector<std::string>& HeadlessMessages()
{
  return host.messages;
}

bool WriteBinaryFile(const char* path, const void* data, size_t size)
{
  std::FILE* file = std::fopen(path, "wb");
  if (!file)
    return false;
  bool ok = std::fwrite(data, 1, size, file) == size;
  // fclose comes first in the expression so that the file is closed even after a short write. Its
  // result counts too, since buffered bytes may reach the disk only then.
  return (std::fclose(file) == 0) && ok;
}

bool WritePpmFile(const char* path, const CapturedFrame& frame)
{
  std::string data = "P6\n" + std::to_string(frame.width) + " " + std::to_string(frame.height) + "\n255\n";
  data.append(reinterpret_cast<const char*>(frame.rgb.data()), frame.rgb.size());
  return WriteBinaryFile(path, data.data(), data.size());
}

// Builds the 44-byte header and the samples in memory, low byte first on any machine, and writes
// them in one go. `stereo` holds left and right values in turn.
bool WriteWavFile(const char* path, const std::vector<int16_t>& stereo, int rate)
{
  auto put32 = [](std::string& s, uint32_t v)
  {
    for (int i = 0; i < 4; i++)
      s.push_back(static_cast<char>(v >> (8 * i)));
  };
  auto put16 = [](std::string& s, uint16_t v)
  {
    s.push_back(static_cast<char>(v));
    s.push_back(static_cast<char>(v >> 8));
  };
  uint32_t bytes = static_cast<uint32_t>(stereo.size() * 2);
  std::string data = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the samples. 1000 values make
  // 2000 bytes and a size of 2036.
  put32(data, 36 + bytes);
  data += "WAVEfmt ";
  put32(data, 16);
  put16(data, 1); // PCM
  put16(data, 2); // stereo
  put32(data, static_cast<uint32_t>(rate));
  // Bytes per second: two channels of two bytes each, so 32000 Hz gives 128000.
  put32(data, static_cast<uint32_t>(rate) * 4);
  put16(data, 4);
  put16(data, 16);
  data += "data";
  put32(data, bytes);
  for (int16_t sample : stereo)
    put16(data, static_cast<uint16_t>(sample));
  return WriteBinaryFile(path, data.data(), data.size());
}

// ---------------------------------------------------------------------------
// The front-end callbacks.

void PaceFrame()
{
  // Moves both input scripts on to their next entry, for SPC frames as well.
  host.frames_run++;
  if (host.spc_playing)
  {
    // The player's frames last FrameTime ms; their sound is mixed at the end.
    uint64_t owed = uint64_t{static_cast<uint32_t>(host.options.sound_rate)} * g_Settings.FrameTime +
                    host.spc_frame_remainder;
    // The remainder carries the fraction over, so no sound is lost to rounding. At 44100 Hz and a
    // FrameTime of 16, 705600 gives 705 frames and leaves 600; the next frame has 706200 and gives
    // 706.
    host.spc_frame_remainder = static_cast<uint32_t>(owed % 1000);
    CaptureSoundFrames(static_cast<uint32_t>(owed / 1000));
  }
  else if (!g_Settings.SoundSync)
  {
    // Without per-line mixing the frame's sound is mixed at its end.
    CaptureSoundLines(LinesPerFrame());
  }
  // Nothing stays owed past the frame, so that whatever the caller does
  // between frames (settings, the stream) meets the frame's sound mixed.
  FlushSoundBlocks();
  // Virtual time: never wait, draw every frame unless rendering is off.  A
  // movie draws every frame, as the window's pacing does, so its frames are
  // counted.
  g_PpuInt.renderThisFrame = host.options.render || MovieActive();
}

// An SPC file's sound is mixed by PaceFrame instead, so lines add nothing while one plays.
void MixSamplesForScanline()
{
  if (host.options.sound && !host.spc_playing)
    CaptureSoundLines(1);
}

// There is no device to open, so whatever format is asked for is accepted.
bool AcceptSoundDeviceOpen(int, bool, int)
{
  return true;
}

// Points the renderer at its screens and depth buffers. PointRendererAtBuffers writes the 16-bit
// pitches first, and the 8-bit case then overrides them, so the order matters.
bool SelectRenderTarget()
{
  PointRendererAtBuffers();
  g_Gfx.mainDepth = host.placed_main_depth ? host.placed_main_depth : host.depth.data();
  g_Gfx.subDepth = host.placed_sub_depth ? host.placed_sub_depth : host.depth.data() + DEPTH_BYTES;
  if (!g_Settings.RenderSixteenBit)
  {
    // 8-bit rendering: the sub screen lies in the second half of the first buffer.
    g_Gfx.linePitch = g_Gfx.rowPitch = DEPTH_PITCH;
    // 478 rows of 512 bytes take 244736 bytes, exactly half of SCREEN_BYTES, so this starts right
    // behind the main screen in the host's buffer.
    g_Gfx.subScreen = host.screen.data() + SCREEN_BYTES / 2;
  }
  // Copied after the 8-bit case has settled the pitch, so that both fields agree.
  g_Gfx.rowPitchCopy = g_Gfx.rowPitch;
  return true;
}

// Only records the pointers; the renderer sees them at the next SelectRenderTarget. The buffers
// stay the caller's and must outlive their use by the renderer.
void HeadlessPlaceScreens(uint8_t* main, uint8_t* sub, uint8_t* main_depth, uint8_t* sub_depth)
{
  host.placed_main = main;
  host.placed_sub = sub;
  host.placed_main_depth = main_depth;
  host.placed_sub_depth = sub_depth;
}

// Copies the visible part of each row, so the result is packed without the renderer's pitch: a
// 256-pixel 16-bit row takes 512 of its 1024 bytes. The copy is needed because the renderer draws
// the next frame over the same screen.
bool PresentFrame(int width, int height, bool sixteen_bit)
{
  CapturedFrame& frame = host.frame;
  frame.width = width;
  frame.height = height;
  frame.number++;
  host.presented_sixteen_bit = sixteen_bit;
  size_t row_bytes = static_cast<size_t>(width) * (sixteen_bit ? 2 : 1);
  host.presented.resize(row_bytes * height);
  if (RENDERER_BUILT)
  {
    for (int y = 0; y < height; y++)
      std::memcpy(host.presented.data() + y * row_bytes,
                  g_Gfx.mainScreen + static_cast<size_t>(y) * g_Gfx.rowPitch, row_bytes);
    // 8-bit screens hold palette indices.
    if (!sixteen_bit)
      std::memcpy(host.presented_palette, g_Ppu.Palette, sizeof(host.presented_palette));
  }
  else
  {
    // Without a renderer there is nothing to copy, so a blank picture of the asked size is
    // presented and the frame number still advances.
    std::fill(host.presented.begin(), host.presented.end(), 0);
    std::fill(std::begin(host.presented_palette), std::end(host.presented_palette), 0);
  }
  host.frame_stale = true;
  return true;
}

// Nothing to upload: PresentFrame takes the palette along with an 8-bit picture.
void UploadDisplayPalette()
{
}

// With the save folder "out", "roms/game.sfc" and ".srm" give "out/game.srm"; without one the
// result is "roms/game.srm".
const char* BuildPerRomFileName(const char* extension)
{
  std::string folder;
  SplitBaseName(g_Memory.RomFileName, &folder);
  if (!host.options.save_folder.empty())
    folder = host.options.save_folder + "/";
  std::string name = folder + BaseNameWithoutExtension(g_Memory.RomFileName) + extension;
  std::snprintf(host.name_buffer, sizeof(host.name_buffer), "%s", name.c_str());
  return host.name_buffer;
}

// Takes the first free name from _000 to _999 beside the ROM. When all are taken it returns _999,
// so a dump then goes over the last one.
const char* BuildNextSpcDumpName()
{
  std::string folder;
  SplitBaseName(g_Memory.RomFileName, &folder);
  std::string base = folder + BaseNameWithoutExtension(g_Memory.RomFileName) + "_";
  char number[8];
  for (int i = 0; i <= 999; i++)
  {
    std::snprintf(number, sizeof(number), "%03d", i);
    std::string candidate = base + number + ".spc";
    if (!FileExists(candidate) || i == 999)
    {
      std::snprintf(host.spc_name_buffer, sizeof(host.spc_name_buffer), "%s", candidate.c_str());
      break;
    }
  }
  return host.spc_name_buffer;
}

void ShowCoreMessage(int, int, const char* text)
{
  // Load calls clear this first and read it afterwards to learn why a load failed; the full list
  // below keeps growing.
  host.last_message = text;
  host.messages.push_back(text);
  ShowInfoMessage(text);
}

// With "runs/a.smv" set, the movie is that very path and a suffix of ".m0s" gives "runs/a.m0s".
const char* MovieFilePath(int kind)
{
  const char* suffix = MovieFileSuffix(static_cast<MovieFileKind>(kind));
  if (host.movie_file.empty())
    return BuildPerRomFileName(suffix);
  // The movie itself is the file given; the other files lie beside it, its
  // name without extension followed by their suffix.
  std::string name = host.movie_file;
  if (kind != MOVIE_DATA)
  {
    const char* base = SplitBaseName(name.c_str(), nullptr);
    const char* dot = std::strrchr(base, '.');
    // The dot is searched for in the base name alone, so one in a folder name is left in place, as
    // is one that starts the name.
    if (dot && dot != base)
      name.erase(static_cast<size_t>(dot - name.c_str()));
    name += suffix;
  }
  std::snprintf(host.movie_name_buffer, sizeof(host.movie_name_buffer), "%s", name.c_str());
  return host.movie_name_buffer;
}

// An SPC file has no cartridge state to save, so movie states need a loaded cartridge.
bool MovieStatesAllowed()
{
  return host.cartridge_loaded && !host.spc_playing;
}

bool SaveMovieStateFile(const char* path)
{
  return SaveFreezeFile(path);
}

bool LoadMovieStateFile(const char* path)
{
  return LoadFreezeFile(path);
}

// The duration is ignored: texts are collected in order and do not expire.
void StartTimedEvent(const char* text, uint32_t)
{
  host.status_texts.push_back(text);
}

void HeadlessSetMovieFile(const std::string& path)
{
  host.movie_file = path;
}

const std::vector<std::string>& HeadlessStatusTexts()
{
  return host.status_texts;
}

void SaveSramFile()
{
  g_Memory.WriteSaveRamFile(BuildPerRomFileName(".srm"));
}

bool OpenFreezeFile(const char* path, bool reading, gzFile* file)
{
  if (!path || !file)
    return false;
  std::string name = path;
  const char* base = SplitBaseName(path, nullptr);
  // Only the base name is tested, so "v1.2/state" becomes "v1.2/state.000", while a name with an
  // extension is used as it is.
  if (!std::strrchr(base, '.'))
    name += ".000";
  return OpenFreezeFileStream(name.c_str(), reading, file);
}

bool CloseFreezeFile(gzFile file, bool keep)
{
  return CloseFreezeFileStream(file, keep);
}

// Pads 0 to 4 answer with bit 31 set, but only pad 0 follows the script; the others press nothing.
// Another number gives 0.
uint32_t ReadPadWord(int pad)
{
  if (pad < 0 || pad > 4)
    return 0;
  if (pad != 0)
    return 0x80000000u;
  uint16_t word = 0;
  if (host.frames_run < host.pad_script.size())
    word = host.pad_script[host.frames_run];
  return 0x80000000u | word;
}

bool ReadHostMousePosition(int mouse, int32_t* x, int32_t* y, uint32_t* buttons)
{
  // Only mouse 0 exists, and until HeadlessSetMouse has been called the outputs are left
  // untouched.
  if (mouse != 0 || !host.mouse_set)
    return false;
  *x = host.mouse_x;
  *y = host.mouse_y;
  *buttons = host.mouse_buttons;
  return true;
}

// Unlike the mouse, the gun always reports: before HeadlessSetLightGun it aims at 0, 0 with no
// buttons held.
bool ReadLightGunPosition(int32_t* x, int32_t* y, uint32_t* buttons)
{
  *x = host.gun_x;
  *y = host.gun_y;
  *buttons = host.gun_buttons;
  return true;
}

uint32_t ReadJustifierButtons()
{
  return host.justifier_buttons;
}

// Fire and cursor both set bit 0, and turbo sets bit 2. Bits are only added, so what the caller
// already has in the word stays.
void MergeLightGunButtons(uint32_t* gun_word)
{
  if (host.gun_buttons & 3)
    *gun_word |= 1;
  if (host.gun_buttons & 4)
    *gun_word |= 4;
}

// With the clock fixed, the times read do not depend on when a run takes place.
void GetLocalClock(int* hours, int* minutes, int* seconds)
{
  if (host.fixed_clock)
  {
    *hours = host.clock_hours;
    *minutes = host.clock_minutes;
    *seconds = host.clock_seconds;
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  *hours = local.tm_hour;
  *minutes = local.tm_min;
  *seconds = local.tm_sec;
}

void HeadlessSetLocalClock(int hours, int minutes, int seconds)
{
  host.fixed_clock = true;
  host.clock_hours = hours;
  host.clock_minutes = minutes;
  host.clock_seconds = seconds;
}

void HeadlessUseRealClock()
{
  host.fixed_clock = false;
}

// Separate from GetLocalClock: fixing one leaves the other on real time, so a repeatable run that
// uses both has to set both.
int64_t GetHostTime()
{
  return host.fixed_host_time ? host.host_time : static_cast<int64_t>(std::time(nullptr));
}

// The value stands still while frames run; to let time pass, call this again with a later value.
void HeadlessSetHostTime(int64_t seconds)
{
  host.fixed_host_time = true;
  host.host_time = seconds;
}

void HeadlessUseRealHostTime()
{
  host.fixed_host_time = false;
}
