#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/cart/memmap.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The game-like demo fixture (tests/roms/demo.s) run whole: pad scripts move
// the player, and the work RAM, the picture and the sound are compared with
// what the program's rules give on the console.

namespace
{

// ---------------------------------------------------------------------------
// The program's rules, as its source states them.

constexpr int PLAYER_START_X = 40;
constexpr int PLAYER_START_Y = 100;
constexpr int PLAYER_MAX_X = 240;
constexpr int PLAYER_MAX_Y = 208;
constexpr int NOTE_FRAME = 40;
// The scripts' first frames press nothing, so the start-up (a few frames)
// is over before the pad counts.
constexpr int LEAD_IN = 20;

constexpr size_t FRAME_COUNT = 0x0800;
constexpr size_t JOYPAD = 0x0802;
constexpr size_t READY_FRAME = 0x0804;
constexpr size_t OAM_SHADOW = 0x0A00;

// Pad bits as $4218/$4219 give them.
constexpr uint16_t PAD_RIGHT = 0x0100;
constexpr uint16_t PAD_LEFT = 0x0200;
constexpr uint16_t PAD_DOWN = 0x0400;
constexpr uint16_t PAD_UP = 0x0800;
constexpr uint16_t PAD_A = 0x0080;

struct Rgb
{
  int red, green, blue; // 5 bits each
};

Rgb Sky(int y)
{
  return {y >> 3, 4 + (y >> 3), 31 - (y >> 4)};
}

int GroundPixel(int tile, int c, int r)
{
  return (c + r * tile + tile) & 15;
}

int HillPixel(int tile, int c, int r)
{
  return tile == 9 ? 1 + (((c + r) >> 2) & 3) : 1 + (((c - r + 8) >> 2) & 3);
}

int PlayerPixel(int c, int r)
{
  const bool edge_column = c == 0 || c == 15;
  const bool edge_row = r == 0 || r == 15;
  if (edge_column && edge_row)
    return 0;
  if (edge_column || edge_row)
    return 1;
  if (r >= 4 && r <= 6 && (c == 4 || c == 5 || c == 10 || c == 11))
    return 4;
  if (r >= 10 && r <= 11 && c >= 5 && c <= 12)
    return 3;
  return 2;
}

int StatusPixel(int tile, int c, int r)
{
  if (tile == 11)
    return (r == 3 || r == 4) ? 1 : 0;
  if (r == 0 || r == 7)
    return 0;
  if (c == 7)
    return 3;
  return tile == 12 ? 2 : 0;
}

constexpr Rgb PLAYER_COLOURS[5] = {{0, 0, 0}, {6, 3, 3}, {28, 8, 4}, {31, 31, 31}, {2, 2, 10}};
constexpr Rgb STATUS_COLOURS[4] = {{0, 0, 0}, {31, 31, 31}, {4, 20, 6}, {16, 16, 16}};
// Colour math above the split: BG1 plus the fixed colour, each channel at
// most 31.
constexpr Rgb FIXED_COLOUR = {6, 2, 0};

Rgb PlusFixedColour(Rgb c)
{
  return {std::min(31, c.red + FIXED_COLOUR.red), std::min(31, c.green + FIXED_COLOUR.green),
          std::min(31, c.blue + FIXED_COLOUR.blue)};
}

// Screen pixel (x, y) with the ground scrolled by `scroll` and the player
// at (px, py).  Mode 1 front to back: BG1 tiles with the priority bit (the
// status bar and the grass), the player (priority 2), the other BG1 tiles,
// BG2, the back-drop.  Both layers have vertical offset -1, so screen line
// y shows BG line y.
Rgb ExpectedPixel(int x, int y, int scroll, int px, int py)
{
  const int row = y >> 3;
  if (row < 2)
  {
    // The status bar: not scrolled, one full tile per 8 pixels of X.
    const int tile = row == 0 ? 11 : (x >> 3) < (px >> 3) ? 12 : 13;
    const int index = StatusPixel(tile, x & 7, y & 7);
    if (index)
      return PlusFixedColour(STATUS_COLOURS[index]);
  }
  const int bg1_x = (x + scroll) & 255;
  int ground = 0;
  int palette = 0;
  if (row >= 16 && row <= 27)
  {
    const int column = bg1_x >> 3;
    palette = 2 + ((column >> 3) & 3);
    ground = GroundPixel(1 + ((column + row) & 7), bg1_x & 7, y & 7);
  }
  const Rgb ground_colour = {8 + ground, 4 + 2 * (palette - 2) + ground / 2, 2 * (palette - 2)};
  if (ground && row == 16)
    return ground_colour;
  if (x >= px && x < px + 16 && y >= py && y < py + 16)
  {
    const int index = PlayerPixel(x - px, y - py);
    if (index)
      return PLAYER_COLOURS[index];
  }
  if (ground)
    return ground_colour;
  if (row >= 12 && row <= 19)
  {
    const int hill = HillPixel(9 + ((x >> 3) & 1), x & 7, y & 7);
    return {2, 10 + hill, 4};
  }
  return Sky(y);
}

// A pad script as runs of frames with the same buttons.
struct PadRun
{
  int frames;
  const char* buttons;
  uint16_t bits;
};

std::vector<uint16_t> PadWords(const std::vector<PadRun>& script)
{
  std::vector<uint16_t> words;
  for (const PadRun& run : script)
    words.insert(words.end(), run.frames, run.bits);
  return words;
}

std::string ScriptText(const std::vector<PadRun>& script)
{
  std::string text;
  for (const PadRun& run : script)
    for (int i = 0; i < run.frames; i++)
      text += std::string(run.buttons) + "\n";
  return text;
}

struct Place
{
  int x, y;
};

// Where the player is after the V-blanks of frames 0 .. last: each moves it
// one pixel by the pad of its frame, within the screen.
Place PlayerAfter(const std::vector<uint16_t>& pad, int last)
{
  Place p = {PLAYER_START_X, PLAYER_START_Y};
  for (int k = 0; k <= last && k < static_cast<int>(pad.size()); k++)
  {
    if ((pad[k] & PAD_RIGHT) && p.x < PLAYER_MAX_X)
      p.x++;
    if ((pad[k] & PAD_LEFT) && p.x > 0)
      p.x--;
    if ((pad[k] & PAD_DOWN) && p.y < PLAYER_MAX_Y)
      p.y++;
    if ((pad[k] & PAD_UP) && p.y > 0)
      p.y--;
  }
  return p;
}

uint8_t Widened(int channel)
{
  return static_cast<uint8_t>((channel << 3) | (channel >> 2));
}

// The pixels of the picture that differ from the expected one, up to eight.
std::vector<std::string> PictureMismatches(const PpmImage& picture, int scroll, Place player, int top = 0,
                                           bool five_bits = false)
{
  std::vector<std::string> out;
  for (int y = 0; y < 224 && out.size() < 8; y++)
    for (int x = 0; x < 256 && out.size() < 8; x++)
    {
      const Rgb want = ExpectedPixel(x, y, scroll, player.x, player.y);
      const uint32_t got = picture.Pixel(x, y + top);
      int channels[3] = {static_cast<int>(got >> 16), static_cast<int>((got >> 8) & 0xFF),
                         static_cast<int>(got & 0xFF)};
      const int wanted[3] = {want.red, want.green, want.blue};
      bool same = true;
      for (int c = 0; c < 3; c++)
        same = same && (five_bits ? (channels[c] >> 3) == wanted[c] : channels[c] == Widened(wanted[c]));
      if (!same)
      {
        char text[96];
        std::snprintf(text, sizeof(text), "(%d,%d) is %06X, not %02X%02X%02X", x, y, got, Widened(want.red),
                      Widened(want.green), Widened(want.blue));
        out.push_back(text);
      }
    }
  return out;
}

int Word(const std::vector<uint8_t>& wram, size_t address)
{
  return wram[address] | (wram[address + 1] << 8);
}

// ---------------------------------------------------------------------------

// The ROM-information line the demo shows as it opens names its size class
// (a 32 KB size code reads "Corrupt") and a good checksum.
TEST(DemoTest, ItsHeaderDeclaresTheSizeOfTheImage)
{
  ASSERT_TRUE(HeadlessStart());
  ASSERT_TRUE(HeadlessLoadCartridge(FixturePath("demo.sfc").c_str())) << HeadlessLastMessage();
  std::string line;
  for (const std::string& message : HeadlessMessages())
    if (message.rfind("\"VELMOR DEMO\"", 0) == 0)
      line = message;
  EXPECT_NE(line.find("[checksum ok] LoROM, 1Mbits, Type: ROM only"), std::string::npos) << line;
  EXPECT_EQ(line.find("Corrupt"), std::string::npos) << line;
  EXPECT_EQ(g_Memory.LoadedRomSize, 0x20000u);
}

TEST(DemoTest, ThePadMovesThePlayerAndThePictureFollowsTheGame)
{
  const std::vector<PadRun> walk = {
      {LEAD_IN, "", 0}, {30, "Right", PAD_RIGHT}, {20, "Down A", PAD_DOWN | PAD_A}};
  struct Case
  {
    const char* what;
    std::vector<PadRun> script;
    int frames;
    std::vector<std::string> options;
  } cases[] = {
      // Partly behind the grass row at the end.
      {"right, then down", walk, 150, {}},
      {"right, then down, every wait loop executed", walk, 150, {"--no-idle-skip"}},
      {"right, then down, the sound CPU not emulated", walk, 150, {"--no-sound"}},
      {"up and left into the corner", {{LEAD_IN, "", 0}, {110, "Up Left", PAD_UP | PAD_LEFT}}, 150, {}},
      {"down to the bottom edge", {{LEAD_IN, "", 0}, {120, "Down", PAD_DOWN}}, 150, {}},
      // Past frame 256: the scroll's high bits and the 16-bit frame count.
      {"right to the right edge", {{LEAD_IN, "", 0}, {210, "Right", PAD_RIGHT}}, 300, {}},
      // Still walking: the picture shows the place two V-blanks back.
      {"walking when the run ends", {{130, "", 0}, {40, "Right", PAD_RIGHT}}, 150, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::string folder = MakeTempFolder();
    const std::string script = ScriptText(c.script);
    WriteFileBytes(folder + "/pad.txt", std::vector<uint8_t>(script.begin(), script.end()));
    std::vector<std::string> args = {FixturePath("demo.sfc"), "--frames", std::to_string(c.frames), "--input",
                                     folder + "/pad.txt",     "--wram",   folder + "/wram.bin",     "--frame",
                                     folder + "/frame.ppm"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProcessResult run = RunVelmorRun(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
    ASSERT_EQ(wram.size(), WORK_RAM_SIZE);

    const std::vector<uint16_t> pad = PadWords(c.script);
    EXPECT_EQ(Word(wram, FRAME_COUNT), c.frames);
    EXPECT_LT(Word(wram, READY_FRAME), LEAD_IN) << "the start-up ran into the scripted frames";
    const uint16_t last_pad = c.frames - 1 < static_cast<int>(pad.size()) ? pad[c.frames - 1] : 0;
    EXPECT_EQ(Word(wram, JOYPAD), last_pad);
    const Place now = PlayerAfter(pad, c.frames - 1);
    EXPECT_EQ(wram[OAM_SHADOW], now.x);
    EXPECT_EQ(wram[OAM_SHADOW + 1], now.y);

    // Frame N-1 shows the ground scrolled by N-1 (by the IRQ below the
    // status bar), and the OAM and the status bar the V-blank of frame N-2
    // sent, both built from the place the V-blank of frame N-3 moved to.
    PpmImage picture;
    ASSERT_TRUE(ReadPpm(folder + "/frame.ppm", &picture));
    ASSERT_EQ(picture.width, 256);
    ASSERT_EQ(picture.height, 224);
    const std::vector<std::string> wrong =
        PictureMismatches(picture, c.frames - 1, PlayerAfter(pad, c.frames - 3));
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  }
}

TEST(DemoTest, TheNoteStartsAtItsFrameAndHolds)
{
  constexpr int FRAMES = 90;
  std::vector<int16_t> first;
  for (const char* option : {"", "--no-idle-skip"})
  {
    SCOPED_TRACE(option);
    const std::string folder = MakeTempFolder();
    std::vector<std::string> args = {FixturePath("demo.sfc"), "--frames", std::to_string(FRAMES), "--audio",
                                     folder + "/out.wav",     "--wram",   folder + "/wram.bin"};
    if (*option)
      args.push_back(option);
    const ProcessResult run = RunVelmorRun(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<uint8_t> wram = ReadFileBytes(folder + "/wram.bin");
    ASSERT_EQ(wram.size(), WORK_RAM_SIZE);
    EXPECT_EQ(Word(wram, FRAME_COUNT), FRAMES);
    const std::vector<int16_t> audio = ReadWavSamples(folder + "/out.wav");
    const size_t pairs = audio.size() / 2;
    ASSERT_GT(pairs, static_cast<size_t>(FRAMES) * 500);
    const double per_frame = static_cast<double>(pairs) / FRAMES;

    // Silence up to the V-blank of frame NOTE_FRAME - 1, where the play
    // command goes out.
    const size_t command = static_cast<size_t>((NOTE_FRAME - 1) * per_frame);
    size_t loud_before = 0;
    for (size_t i = 0; i < command; i++)
      loud_before += audio[2 * i] != 0 || audio[2 * i + 1] != 0;
    EXPECT_EQ(loud_before, 0u);

    // From a frame later to the end: the looping square wave, the same on
    // both sides.  16 samples played at pitch $0800 (half the 32000 Hz
    // output rate) repeat every 32 output samples.
    const size_t from = static_cast<size_t>((NOTE_FRAME + 1) * per_frame);
    size_t quiet_windows = 0, sides_differ = 0, rising = 0;
    constexpr size_t WINDOW = 64;
    for (size_t w = from; w + WINDOW <= pairs; w += WINDOW)
    {
      int peak = 0;
      for (size_t i = w; i < w + WINDOW; i++)
        peak = std::max(peak, std::abs(static_cast<int>(audio[2 * i])));
      quiet_windows += peak < 1000;
    }
    for (size_t i = from; i < pairs; i++)
    {
      sides_differ += audio[2 * i] != audio[2 * i + 1];
      rising += i > from && audio[2 * (i - 1)] < 0 && audio[2 * i] >= 0;
    }
    EXPECT_EQ(quiet_windows, 0u);
    EXPECT_EQ(sides_differ, 0u);
    ASSERT_GT(rising, 0u);
    const double period = static_cast<double>(pairs - from) / static_cast<double>(rising);
    EXPECT_NEAR(period, 32.0, 0.2);

    // Executing every instruction of the wait loops changes the speed, not
    // the sound.
    if (first.empty())
      first = audio;
    else
      EXPECT_TRUE(audio == first) << "the sound differs without the idle-loop skip";
  }
}

// The windowed program, where the build has it (a build without the front
// end has no such test).
#ifdef VELMOR_PATH
int Shell(const std::string& command)
{
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoTest, TheWindowedProgramShowsTheRunnersFrame)
{
  ASSERT_EQ(Shell("command -v Xvfb >/dev/null 2>&1"), 0)
      << "Xvfb is missing (Debian package xvfb, installed by tools/install-deps)";
  constexpr int FRAMES = 150;
  const std::string folder = MakeTempFolder();
  // Every frame drawn, however late the window runs, so that the last frame
  // shown is the last frame emulated.
  const std::string ini = "[timer]\nSkipFrames=0\n[option]\nRevID=69\n";
  WriteFileBytes(folder + "/velmor.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
  const std::string rom = FixturePath("demo.sfc");
  const std::string shown = folder + "/shown.ppm", reference = folder + "/reference.ppm";
  const std::string command = "cd " + folder +
                              " && timeout 60 " VELMOR_XVFB_SESSION " env SDL_AUDIODRIVER=dummy"
                              " VELMOR_SETTINGS_FOLDER=" +
                              folder + " " + VELMOR_PATH + " " + rom + " --quit-after-frames " +
                              std::to_string(FRAMES) + " --dump-frame " + shown + " >" + folder +
                              "/out.txt 2>&1";
  ASSERT_EQ(Shell(command), 0);
  const ProcessResult run = RunVelmorRun({rom, "--frames", std::to_string(FRAMES), "--frame", reference});
  ASSERT_EQ(run.status, 0) << run.err;
  PpmImage window, frame;
  ASSERT_TRUE(ReadPpm(shown, &window));
  ASSERT_TRUE(ReadPpm(reference, &frame));
  ASSERT_EQ(window.width, 256);
  ASSERT_EQ(window.height, 239);
  ASSERT_EQ(frame.width, 256);
  ASSERT_EQ(frame.height, 224);
  // The 224-line picture sits centred in the 239-line client area; the two
  // widen 5-bit channels to 8 bits each in their own way.
  const int top = (239 - 224) / 2;
  int mismatches = 0;
  for (int y = 0; y < 224; y++)
    for (int x = 0; x < 256; x++)
    {
      const uint32_t a = window.Pixel(x, y + top), b = frame.Pixel(x, y);
      mismatches += (a & 0xF8F8F8) != (b & 0xF8F8F8);
    }
  EXPECT_EQ(mismatches, 0);
  // Without a pad the player stays where it starts.
  const Place start = {PLAYER_START_X, PLAYER_START_Y};
  const std::vector<std::string> wrong = PictureMismatches(window, FRAMES - 1, start, top, true);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}
#endif

} // namespace
