#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The headless host: serves every front-end callback without window, display
// or sound device.  Frames are captured as 24-bit pictures, sound as 16-bit
// stereo samples, input comes from a script of pad words, and time is virtual
// (PaceFrame never waits).  The runner, the tests and the benchmarks drive the
// machine through it.

struct CapturedFrame
{
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb; // width * height * 3 bytes, red first
  uint64_t number = 0;      // frames presented so far
};

struct HeadlessOptions
{
  bool sound = true;       // emulate and capture sound
  int sound_rate = 32000;  // Hz of the captured stream
  bool render = true;      // draw every frame (off: draw nothing, as a skipped frame)
  std::string save_folder; // empty: files go beside the ROM
  // The 16-bit screen layout (PixelFormat): RGB555 unless asked otherwise,
  // taken at the first start.
  uint32_t pixel_format = 1;
  // The 512-pixel BG modes 5 and 6, pseudo-hi-res and interlace are drawn at
  // their size (HiResInEffect), as the window draws them with hi-res on.
  bool hires = false;
};

// Allocates the machine once per process; later calls only apply the options.
bool HeadlessStart(const HeadlessOptions& options = {});
void HeadlessShutdown();

// Loads a cartridge as the front end's Open command does (save RAM read after
// the load).  Returns false, leaving the message in HeadlessLastMessage(),
// when the file cannot be used.  An SPC sound file (".spc", ".sp1"-".sp9")
// is loaded into the sound unit instead, and the frames run then play it.
bool HeadlessLoadCartridge(const char* path);
bool HeadlessLoadCartridgeImage(const uint8_t* data, size_t size, const char* name);

void HeadlessRunFrames(int frames);
uint64_t HeadlessFramesRun();

// Pad 1's script: one word of joypad bits per frame (bit 15 B ... bit 4 R);
// frames past the end press nothing.
void HeadlessSetPadScript(std::vector<uint16_t> words);
// The game-code keys pressed before each frame runs, in order (the key
// numbers of PressGameCodeKey), as the window takes them between frames.
void HeadlessSetGameCodeKeyScript(std::vector<std::vector<uint8_t>> presses);
// The host pointer as the controller ports see it: mouse 0's accumulated
// position and buttons (bit 0 left, bit 1 right; reported only once set),
// the light-gun aim (0-256 across, 0-ScreenHeight down) and buttons (bit 0
// fire, 1 cursor, 2 turbo, 3 pause), and the Justifier's off-screen bit.
void HeadlessSetMouse(int32_t x, int32_t y, uint32_t buttons);
void HeadlessSetLightGun(int32_t x, int32_t y, uint32_t buttons);
void HeadlessSetJustifierButtons(uint32_t buttons);
// Parses one line of button names ("B Y Start Right"); false on a bad name.
bool ParsePadLine(const std::string& line, uint16_t* word);
// The same, where the line may also name the game-code keys VmxKey1 (next
// code), VmxKey2 (apply or release) and VmxKey3 (previous code); their
// numbers go to `keys` in the order named.
bool ParseInputLine(const std::string& line, uint16_t* word, std::vector<uint8_t>* keys);

// The buffers the renderer draws the next frames into, in place of the
// host's own (16-bit rendering; screens of 478 rows of 1024 bytes, depth
// buffers of 478 rows of 512 bytes); null for all four gives the host's back.
void HeadlessPlaceScreens(uint8_t* main, uint8_t* sub, uint8_t* main_depth, uint8_t* sub_depth);

const CapturedFrame& HeadlessLastFrame();
// The last presented picture as the renderer left it: rows of width pixels,
// 16-bit in the screen's layout (or 8-bit palette indices), back to back.
const std::vector<uint8_t>& HeadlessPresentedPixels();
// A 16-bit pixel of the screen's layout widened to 8-bit red, green, blue.
void ExpandScreenPixel(uint16_t pixel, uint8_t* rgb);
std::vector<int16_t>& HeadlessAudio(); // interleaved stereo at sound_rate
int HeadlessAudioRate();
const std::string& HeadlessLastMessage();
const std::vector<std::string>& HeadlessMessages();
// The status texts the window would show in its title bar (the movie keys').
const std::vector<std::string>& HeadlessStatusTexts();

// The movie keys act on these files: the movie is `path`, its start and
// resume states and resume movie lie beside it, named by its name without
// extension and their suffix (".m0s", ".r0s", ".r0t" in slot 0).  Empty (the
// default): the game's per-game files of the movie slot.
void HeadlessSetMovieFile(const std::string& path);

// The wall clock the core reads (status line, speed meter): fixed at the
// given time until HeadlessUseRealClock; the real local time by default.
void HeadlessSetLocalClock(int hours, int minutes, int seconds);
void HeadlessUseRealClock();
// The host time the cartridges' clock chips follow (seconds since 1970,
// UTC): fixed at the given value until set again or HeadlessUseRealHostTime;
// the real time by default.
void HeadlessSetHostTime(int64_t seconds);
void HeadlessUseRealHostTime();

bool WritePpmFile(const char* path, const CapturedFrame& frame);
bool WriteWavFile(const char* path, const std::vector<int16_t>& stereo, int rate);
bool WriteBinaryFile(const char* path, const void* data, size_t size);
