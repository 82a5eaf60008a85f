#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/io/controls.h"
#include "common/render/gfx.h"
#include "common/render/screentext.h"
#include "common/settings.h"
#include "common/states/freezefile.h"
#include "common/states/movie.h"
#include "extras/gamecodes.h"
#include "tests/common/states/freeze_files.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

// The movie recorder and player on the in-process machine, driven through
// the movie keys as the window presses them: a played movie gives the game
// the input it had while recording (in both input modes, across resume
// points and with the game-code commands it recorded), the movie file is
// the whole 8 MB buffer with its trailer, and files, states and resume
// blocks that cannot be used are refused without touching the game.  Then
// the same round trip through the runner in two processes.

namespace
{

constexpr uint32_t TRAILER_SYNC_MODE = 0x7FFFF1;
constexpr uint32_t TRAILER_PAD_MODE = 0x7FFFF2;
constexpr uint32_t TRAILER_END_FRAME = 0x7FFFF4;
constexpr uint32_t TRAILER_STEP_COUNT = 0x7FFFF8;
constexpr uint32_t TRAILER_DATA_LENGTH = 0x7FFFFD;

uint32_t GetLittleEndian(const std::vector<uint8_t>& bytes, size_t at, int width)
{
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; i--)
    value = (value << 8) | bytes[at + i];
  return value;
}

void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width)
{
  for (int i = 0; i < width; i++)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int width)
{
  for (int i = 0; i < width; i++)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// The input of every step a movie's records hold, in order: a closed record
// stands for its count + 1 steps, the last one (at the data length) for its
// count.
std::vector<std::vector<uint8_t>> DecodeSteps(const std::vector<uint8_t>& movie)
{
  std::vector<std::vector<uint8_t>> steps;
  const uint32_t last = GetLittleEndian(movie, TRAILER_DATA_LENGTH, 3);
  for (uint32_t at = 0; at <= last; at += 16)
  {
    const uint32_t count = GetLittleEndian(movie, at + 12, 4);
    const uint32_t covered = at == last ? count : count + 1;
    steps.insert(steps.end(), covered, std::vector<uint8_t>(movie.begin() + at, movie.begin() + at + 12));
  }
  return steps;
}

// Pad words that change every few frames: the B, Y, Select, Start and
// direction buttons in turn, and nothing now and then.
std::vector<uint16_t> PadPattern(int frames, int seed)
{
  static const uint16_t BUTTONS[] = {0x8000, 0x4000, 0x0000, 0x0800, 0x0100, 0x8080, 0x0000, 0x0210, 0x1000};
  std::vector<uint16_t> words;
  for (int frame = 0; frame < frames; frame++)
    words.push_back(BUTTONS[(frame / (3 + seed) + seed) % std::size(BUTTONS)]);
  return words;
}

class MovieTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    StartTestMachine();
    folder = MakeTempFolder();
    movie = folder + "/pads.m0t";
    HeadlessSetMovieFile(movie);
    Load("movie_pads.sfc");
  }
  void TearDown() override
  {
    StopMovie();
    HeadlessSetMovieFile("");
    HeadlessSetPadScript({});
    g_Settings.DefaultPlugedInputDevice = SnesJoypad;
    g_Settings.SnesMultiPlayer5 = 0;
    g_Settings.NormalSnapInEffect = 0;
    g_Movie.Slot = 0;
    g_GameCode = GameCodeState{};
  }
  void Load(const char* fixture) { ASSERT_TRUE(HeadlessLoadCartridge(FixturePath(fixture).c_str())); }
  // Pad 1 presses `words` from the next frame on (the script counts every
  // frame the process has run).
  void SetPadInput(const std::vector<uint16_t>& words)
  {
    std::vector<uint16_t> script(HeadlessFramesRun(), 0);
    script.insert(script.end(), words.begin(), words.end());
    HeadlessSetPadScript(script);
  }
  // Presses the key and gives the status texts it showed.
  std::vector<std::string> Press(MovieKey key)
  {
    const size_t before = HeadlessStatusTexts().size();
    messages = HeadlessMessages().size();
    PressMovieKey(key);
    return std::vector<std::string>(HeadlessStatusTexts().begin() + static_cast<long>(before),
                                    HeadlessStatusTexts().end());
  }
  // A core message shown since the last Press that contains `text`.
  bool Said(const std::string& text) const
  {
    for (size_t n = messages; n < HeadlessMessages().size(); n++)
    {
      if (HeadlessMessages()[n].find(text) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<uint8_t> WorkRam() const { return {g_Memory.WorkRam, g_Memory.WorkRam + WORK_RAM_SIZE}; }
  std::vector<uint8_t> Buffer() const { return {g_Movie.Buffer, g_Movie.Buffer + MOVIE_BUFFER_SIZE}; }
  // Records `frames` frames of the pattern; gives the work RAM at the stop.
  std::vector<uint8_t> Record(int frames, int seed)
  {
    SetPadInput(PadPattern(frames, seed));
    Press(MOVIE_KEY_RECORD);
    EXPECT_EQ(g_Movie.Recording, 1);
    HeadlessRunFrames(frames);
    std::vector<uint8_t> wram = WorkRam();
    Press(MOVIE_KEY_RECORD);
    EXPECT_FALSE(MovieActive());
    return wram;
  }
  std::string Path(const char* suffix) const { return folder + "/pads" + suffix; }
  // The movie's status line after its first field (the emulation speed).
  static std::string StatusLineAfterSpeed()
  {
    char text[256];
    const std::string line(text, static_cast<size_t>(FormatStatusLine(text, sizeof(text))));
    return line.substr(line.find("%]") + 2);
  }

  std::string folder;
  std::string movie;
  size_t messages = 0;
};

TEST_F(MovieTest, PlaybackGivesTheGameTheInputItWasRecordedWith)
{
  struct Case
  {
    const char* name;
    uint32_t device; // the controller plugged in at every reset
    bool pad_words;
    size_t steps_per_frame; // the game reads the four pads' eight auto-read bytes
  } cases[] = {
      {"joypad: the auto-read registers", SnesJoypad, false, 8},
      {"multi-player adapter: the pad words", SnesMultiPlayer5, true, 1},
  };
  constexpr int FRAMES = 150;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    g_Settings.SnesMultiPlayer5 = 1;
    g_Settings.DefaultPlugedInputDevice = c.device;
    Load("movie_pads.sfc");
    HeadlessRunFrames(5);
    const std::vector<uint16_t> input = PadPattern(FRAMES, 1);
    SetPadInput(input);
    EXPECT_EQ(Press(MOVIE_KEY_RECORD), (std::vector<std::string>{"Movie Rec Start", "Movie Rec Start"}));
    ASSERT_EQ(g_Movie.Recording, 1);
    EXPECT_EQ(g_Movie.PadWordMode, c.pad_words ? 1 : 0);
    HeadlessRunFrames(FRAMES);
    const std::vector<uint8_t> recorded = WorkRam();
    const uint32_t steps = g_Movie.StepCount;
    EXPECT_EQ(StatusLineAfterSpeed(), " (  0:00:02) [EMPTY-SIZE 100%]  ");
    EXPECT_EQ(Press(MOVIE_KEY_RECORD), std::vector<std::string>{"Movie Rec Stop"});

    // The file is the whole buffer, its trailer and records as the game
    // read its pads, step by step.
    const std::vector<uint8_t> file = DecompressWithGzip(movie);
    ASSERT_EQ(file.size(), MOVIE_BUFFER_SIZE);
    EXPECT_EQ(file[TRAILER_SYNC_MODE], 1);
    EXPECT_EQ(file[TRAILER_PAD_MODE], c.pad_words ? 0xFF : 0x00);
    EXPECT_EQ(GetLittleEndian(file, TRAILER_END_FRAME, 4), static_cast<uint32_t>(FRAMES));
    EXPECT_EQ(GetLittleEndian(file, TRAILER_STEP_COUNT, 4), steps);
    const std::vector<std::vector<uint8_t>> taken = DecodeSteps(file);
    ASSERT_EQ(taken.size(), FRAMES * c.steps_per_frame);
    EXPECT_EQ(steps, taken.size() + 1); // and the starting step
    // Pad 1 and pad 2 (never pressed); in register mode the last four
    // bytes are zero, the two pads behind them follow the I/O port.
    for (size_t step = 0; step < taken.size(); step++)
    {
      const uint16_t word = input[step / c.steps_per_frame];
      const std::vector<uint8_t>& got = taken[step];
      ASSERT_EQ(got[0] | (got[1] << 8), word) << "step " << step;
      ASSERT_EQ(got[2] | (got[3] << 8), 0) << "step " << step;
      for (size_t n = c.pad_words ? 4 : 8; n < 12; n++)
        ASSERT_EQ(got[n], 0) << "step " << step << " byte " << n;
    }

    // Played with other buttons held and another device plugged in at the
    // reset, the game sees what it saw: the same work RAM, frame for frame.
    SetPadInput(PadPattern(FRAMES + 10, 2));
    g_Settings.DefaultPlugedInputDevice = SnesJoypad;
    EXPECT_EQ(Press(MOVIE_KEY_PLAY), std::vector<std::string>{"Movie Play Start"});
    ASSERT_EQ(g_Movie.Playing, 1);
    EXPECT_EQ(g_Controls.Option, c.pad_words ? SnesMultiPlayer5 : SnesJoypad);
    HeadlessRunFrames(FRAMES);
    EXPECT_TRUE(WorkRam() == recorded);
    EXPECT_EQ(g_Movie.Playing, 1);
    EXPECT_EQ(StatusLineAfterSpeed(), " [100%] (  0:00:02/  0:00:02)  ");
    // The frame after the last one recorded ends the movie.
    HeadlessRunFrames(1);
    EXPECT_FALSE(MovieActive());
    ASSERT_NE(g_Gfx.infoMessage, nullptr);
    EXPECT_STREQ(g_Gfx.infoMessage, "Movie Play Finished");
    EXPECT_EQ(g_Gfx.infoMessageFrames, MOVIE_MESSAGE_FRAMES);
  }
}

TEST_F(MovieTest, StoppingAtOnceGivesOneRecordOfOneStep)
{
  HeadlessRunFrames(3);
  Press(MOVIE_KEY_RECORD);
  Press(MOVIE_KEY_RECORD);
  const std::vector<uint8_t> file = DecompressWithGzip(movie);
  ASSERT_EQ(file.size(), MOVIE_BUFFER_SIZE);
  EXPECT_EQ(GetLittleEndian(file, 12, 4), 1u);
  EXPECT_EQ(GetLittleEndian(file, TRAILER_END_FRAME, 4), 0u);
  EXPECT_EQ(GetLittleEndian(file, TRAILER_DATA_LENGTH, 3), 0u);
  // It plays to the end of its first frame.
  Press(MOVIE_KEY_PLAY);
  ASSERT_EQ(g_Movie.Playing, 1);
  HeadlessRunFrames(1);
  EXPECT_FALSE(MovieActive());
}

// Resume save, more input, resume load: the recording goes on from the
// resume point, and its movie plays back as the game ran from there.
TEST_F(MovieTest, AResumePointTakesTheRecordingBackToIt)
{
  HeadlessRunFrames(5);
  // 100 frames, then 60 that the resume load takes back, then 80 more.
  std::vector<uint16_t> input = PadPattern(100, 1);
  const std::vector<uint16_t> dropped = PadPattern(60, 3);
  const std::vector<uint16_t> kept = PadPattern(80, 2);
  input.insert(input.end(), dropped.begin(), dropped.end());
  input.insert(input.end(), kept.begin(), kept.end());
  SetPadInput(input);
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(100);
  const std::vector<uint8_t> at_resume_point = WorkRam();
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_SAVE), std::vector<std::string>{"Movie Rec Resume Save"});
  EXPECT_EQ(g_Movie.Recording, 1);
  const std::vector<uint8_t> resume_movie = DecompressWithGzip(Path(".r0t"));
  ASSERT_EQ(resume_movie.size(), MOVIE_BUFFER_SIZE);
  EXPECT_EQ(resume_movie[0x7FFFE0], 1); // the recording flag of the resume block
  EXPECT_EQ(resume_movie[0x7FFFDF], 0);
  // The block is cleared in the buffer again.
  EXPECT_EQ(std::memcmp(g_Movie.Buffer + 0x7FFF92, std::vector<uint8_t>(79, 0).data(), 79), 0);

  HeadlessRunFrames(60);
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_LOAD), std::vector<std::string>{"Movie Rec Resume Load"});
  // The movie file holds the whole recording so far; the machine and the
  // recorder are back at the resume point.
  const std::vector<uint8_t> so_far = DecompressWithGzip(movie);
  ASSERT_EQ(so_far.size(), MOVIE_BUFFER_SIZE);
  EXPECT_EQ(GetLittleEndian(so_far, TRAILER_END_FRAME, 4), 160u);
  EXPECT_EQ(g_Movie.Recording, 1);
  EXPECT_EQ(g_Movie.FrameCount, 100u);
  EXPECT_TRUE(WorkRam() == at_resume_point);

  // The 80 frames after the 60 taken back.
  SetPadInput(kept);
  HeadlessRunFrames(80);
  const std::vector<uint8_t> recorded = WorkRam();
  Press(MOVIE_KEY_RECORD);
  const std::vector<uint8_t> file = DecompressWithGzip(movie);
  EXPECT_EQ(GetLittleEndian(file, TRAILER_END_FRAME, 4), 180u);

  SetPadInput({});
  Press(MOVIE_KEY_PLAY);
  HeadlessRunFrames(180);
  EXPECT_EQ(g_Movie.Playing, 1);
  EXPECT_TRUE(WorkRam() == recorded);
}

// The resume keys without a movie: resume save loads the slot's resume
// point, resume load steps the slot (9 to 0).
TEST_F(MovieTest, WithoutAMovieTheResumeKeysLoadAndChangeTheSlot)
{
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(30);
  Press(MOVIE_KEY_RESUME_SAVE);
  const std::vector<uint8_t> at_resume_point = WorkRam();
  HeadlessRunFrames(20);
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(10);
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_SAVE), std::vector<std::string>{"Movie Rec Resume Load"});
  EXPECT_EQ(g_Movie.Recording, 1);
  EXPECT_EQ(g_Movie.FrameCount, 30u);
  EXPECT_TRUE(WorkRam() == at_resume_point);
  StopMovie();

  g_Movie.Slot = 8;
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_LOAD), std::vector<std::string>{"Change Movie Slot #9 "});
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_LOAD), std::vector<std::string>{"Change Movie Slot #0 "});
  EXPECT_STREQ(MovieFileSuffix(MOVIE_RESUME_DATA), ".r0t");
  g_Movie.Slot = 3;
  EXPECT_STREQ(MovieFileSuffix(MOVIE_START_STATE), ".m3s");
  EXPECT_STREQ(MovieFileSuffix(MOVIE_DATA), ".m3t");
  EXPECT_STREQ(MovieFileSuffix(MOVIE_RESUME_STATE), ".r3s");
}

// The game-code keys issue commands between frames; a movie replays each at
// its place, several in one frame and those of the first frames included,
// also through a resume point of the playback.
TEST_F(MovieTest, GameCodeCommandsAreReplayedWhereTheyWereIssued)
{
  Load("gamecodes_smw_jp.sfc");
  HeadlessRunFrames(3);
  // Frame count before each group of presses, and the presses.
  struct Presses
  {
    int frames_before;
    std::vector<int> keys;
  } script[] = {
      {0, {GAME_CODE_KEY_NEXT}}, // Player 99, before the first frame
      {1, {GAME_CODE_KEY_APPLY}},
      {9, {GAME_CODE_KEY_NEXT, GAME_CODE_KEY_NEXT, GAME_CODE_KEY_NEXT, GAME_CODE_KEY_APPLY}}, // lock
      {25, {GAME_CODE_KEY_APPLY}},                                                            // release
      {5, {GAME_CODE_KEY_PREVIOUS, GAME_CODE_KEY_APPLY}},                          // [R] Stage Clear
      {12, {GAME_CODE_KEY_PREVIOUS, GAME_CODE_KEY_PREVIOUS, GAME_CODE_KEY_APPLY}}, // Player 99
      {20, {}},
  };
  Press(MOVIE_KEY_RECORD);
  int frames = 0;
  for (const Presses& p : script)
  {
    HeadlessRunFrames(p.frames_before);
    frames += p.frames_before;
    for (int key : p.keys)
      PressGameCodeKey(key);
  }
  const std::vector<uint8_t> recorded = WorkRam();
  const GameCodeState code = g_GameCode;
  Press(MOVIE_KEY_RECORD);
  // The four presses of one frame are four events of one frame.
  const std::vector<uint8_t> file = DecompressWithGzip(movie);
  ASSERT_EQ(file.size(), MOVIE_BUFFER_SIZE);
  for (uint32_t event = 2; event < 6; event++)
    EXPECT_EQ(GetLittleEndian(file, 0x778000 + 16 * event, 4), 10u) << event;
  EXPECT_EQ(GetLittleEndian(file, 0x778000, 4), 0u);
  EXPECT_EQ(file[0x778000 + 4], GAME_CODE_CMD_SELECT);

  g_GameCode = GameCodeState{};
  Press(MOVIE_KEY_PLAY);
  HeadlessRunFrames(frames);
  EXPECT_TRUE(WorkRam() == recorded);
  EXPECT_EQ(std::memcmp(&g_GameCode, &code, sizeof(code)), 0);

  // Again, with a resume point taken and loaded on the way.
  g_GameCode = GameCodeState{};
  StopMovie();
  Press(MOVIE_KEY_PLAY);
  HeadlessRunFrames(30);
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_SAVE), std::vector<std::string>{"Movie Play Resume Save"});
  HeadlessRunFrames(15);
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_LOAD), std::vector<std::string>{"Movie Play Resume Load"});
  EXPECT_EQ(g_Movie.FrameCount, 30u);
  HeadlessRunFrames(frames - 30);
  EXPECT_EQ(g_Movie.Playing, 1);
  EXPECT_TRUE(WorkRam() == recorded);
  EXPECT_EQ(std::memcmp(&g_GameCode, &code, sizeof(code)), 0);
}

TEST_F(MovieTest, MovieFilesThatCannotBeUsedAreRefused)
{
  Record(40, 1);
  const std::vector<uint8_t> stream = DecompressWithGzip(movie);
  const std::vector<uint8_t> packed = ReadFileBytes(movie);
  ASSERT_EQ(stream.size(), MOVIE_BUFFER_SIZE);
  auto with = [&](uint32_t at, uint32_t value, int width)
  {
    std::vector<uint8_t> crafted = stream;
    PutLittleEndian(crafted, at, value, width);
    return crafted;
  };
  std::vector<uint8_t> flipped = packed;
  flipped[packed.size() / 2] ^= 0x10;
  struct Case
  {
    const char* what;
    std::vector<uint8_t> bytes; // empty: no file
    const char* says;
  } cases[] = {
      {"no file", {}, "cannot be opened"},
      {"gzip cut in half", std::vector<uint8_t>(packed.begin(), packed.begin() + packed.size() / 2),
       "damaged"},
      {"gzip without its checksum", std::vector<uint8_t>(packed.begin(), packed.end() - 4), "damaged"},
      {"gzip bit flipped", flipped, "damaged"},
      {"one byte short", std::vector<uint8_t>(stream.begin(), stream.end() - 1), "damaged"},
      {"shorter than its trailer", std::vector<uint8_t>(stream.begin(), stream.begin() + 0x10000), "damaged"},
      {"one byte more",
       [&]
       {
         auto s = stream;
         s.push_back(0);
         return s;
       }(),
       "damaged"},
      {"sync mode 2", with(TRAILER_SYNC_MODE, 2, 1), "damaged"},
      {"pad mode 0x80", with(TRAILER_PAD_MODE, 0x80, 1), "damaged"},
      {"data length between records", with(TRAILER_DATA_LENGTH, 0x18, 3), "damaged"},
      {"data length past the input area", with(TRAILER_DATA_LENGTH, 0x770020, 3), "damaged"},
  };
  // Another movie in the buffer, that none of them may replay.
  HeadlessRunFrames(5);
  Press(MOVIE_KEY_PLAY);
  HeadlessRunFrames(10);
  StopMovie();
  const std::vector<uint8_t> buffer = Buffer();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    if (c.bytes.empty())
      std::remove(movie.c_str());
    else
      WriteFileBytes(movie, c.bytes);
    const MachineSnapshot before = TakeMachineSnapshot();
    EXPECT_EQ(Press(MOVIE_KEY_PLAY), std::vector<std::string>{"Error!"});
    EXPECT_FALSE(MovieActive());
    EXPECT_TRUE(Said(c.says));
    ExpectSameMachine(before, TakeMachineSnapshot(), c.what);
    EXPECT_TRUE(Buffer() == buffer);
  }
  // The stream stored without compression plays.
  WriteFileBytes(movie, stream);
  Press(MOVIE_KEY_PLAY);
  EXPECT_EQ(g_Movie.Playing, 1);
}

TEST_F(MovieTest, AFailedMovieWriteKeepsTheOldFile)
{
  Record(30, 1);
  const std::vector<uint8_t> old = ReadFileBytes(movie);
  ASSERT_FALSE(old.empty());
  SetPadInput(PadPattern(30, 2));
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(30);
  // The compressed buffer is several kilobytes.
  messages = HeadlessMessages().size();
  const bool written = WriteWithFileSizeLimit(1024, [] { return StopMovie(); });
  EXPECT_FALSE(written);
  EXPECT_FALSE(MovieActive());
  EXPECT_TRUE(Said("Cannot write movie file \"pads.m0t\"; the old file is kept"));
  EXPECT_EQ(ReadFileBytes(movie), old);
  struct stat info;
  EXPECT_NE(stat((movie + ".tmp").c_str(), &info), 0);
}

// The old movie kept after a failed write still plays from its own start
// state: the new recording's start state replaces it only with the movie.
TEST_F(MovieTest, AFailedMovieWriteKeepsTheOldMovieWithItsStartState)
{
  const std::vector<uint8_t> recorded = Record(30, 1);
  HeadlessRunFrames(17);
  SetPadInput(PadPattern(30, 2));
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(30);
  EXPECT_FALSE(WriteWithFileSizeLimit(1024, [] { return StopMovie(); }));
  struct stat info;
  EXPECT_NE(stat((Path(".m0s") + ".new").c_str(), &info), 0);

  SetPadInput({});
  EXPECT_EQ(Press(MOVIE_KEY_PLAY), std::vector<std::string>{"Movie Play Start"});
  HeadlessRunFrames(30);
  EXPECT_EQ(g_Movie.Playing, 1);
  EXPECT_TRUE(WorkRam() == recorded);
}

// A state file that cannot be written never lets an older one stand in for
// it: the record key starts nothing, a resume save leaves the movie running.
TEST_F(MovieTest, StateFilesThatFailLeaveTheGameAsItWas)
{
  Record(20, 1); // an older start state stays beside the movie
  HeadlessRunFrames(15);
  auto with_tiny_files = [](const std::function<void()>& body)
  {
    WriteWithFileSizeLimit(512,
                           [&]
                           {
                             body();
                             return true;
                           });
  };
  MachineSnapshot before = TakeMachineSnapshot();
  std::vector<std::string> shown;
  with_tiny_files([&] { shown = Press(MOVIE_KEY_RECORD); });
  EXPECT_EQ(shown, std::vector<std::string>{"Error!"});
  EXPECT_FALSE(MovieActive());
  ExpectSameMachine(before, TakeMachineSnapshot(), "failed start state");

  SetPadInput(PadPattern(40, 2));
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(20);
  with_tiny_files([&] { shown = Press(MOVIE_KEY_RESUME_SAVE); });
  EXPECT_EQ(shown, std::vector<std::string>{"Error!"});
  EXPECT_EQ(g_Movie.Recording, 1);
  HeadlessRunFrames(20);
  const std::vector<uint8_t> recorded = WorkRam();
  Press(MOVIE_KEY_RECORD);
  Press(MOVIE_KEY_PLAY);
  HeadlessRunFrames(40);
  EXPECT_TRUE(WorkRam() == recorded);

  // A resume load whose resume state is missing runs no movie.
  std::remove(Path(".r0s").c_str());
  WriteFileBytes(Path(".r0t"), DecompressWithGzip(movie));
  StopMovie();
  EXPECT_EQ(Press(MOVIE_KEY_RESUME_SAVE), std::vector<std::string>{"Error!"});
  EXPECT_FALSE(MovieActive());
}

// A resume point is its state and its movie together: a resume save whose
// movie cannot be written keeps the resume point saved before it whole.
TEST_F(MovieTest, AResumeSaveThatFailsKeepsTheEarlierResumePointWhole)
{
  SetPadInput(PadPattern(60, 1));
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(20);
  Press(MOVIE_KEY_RESUME_SAVE);
  const std::vector<uint8_t> at_resume_point = WorkRam();
  HeadlessRunFrames(20);
  // The packed state (under 2 KB) fits under the limit, the movie (over 8 KB)
  // does not.
  std::vector<std::string> shown;
  WriteWithFileSizeLimit(4096,
                         [&]
                         {
                           shown = Press(MOVIE_KEY_RESUME_SAVE);
                           return true;
                         });
  EXPECT_EQ(shown, std::vector<std::string>{"Error!"});
  EXPECT_TRUE(Said("Cannot write movie file \"pads.r0t\"; the old file is kept"));
  EXPECT_EQ(g_Movie.Recording, 1);
  struct stat info;
  EXPECT_NE(stat((Path(".r0s") + ".new").c_str(), &info), 0);
  StopMovie();

  EXPECT_EQ(Press(MOVIE_KEY_RESUME_SAVE), std::vector<std::string>{"Movie Rec Resume Load"});
  EXPECT_EQ(g_Movie.FrameCount, 20u);
  EXPECT_TRUE(WorkRam() == at_resume_point);
}

// What an "Error!" left in the counters never reaches the next movie.
TEST_F(MovieTest, AMovieAfterAnErrorStartsFromItsBeginning)
{
  const std::vector<uint8_t> recorded = Record(60, 1);
  const std::vector<uint8_t> clean = DecompressWithGzip(movie);
  auto leave_counters = []
  {
    g_Movie.StepCount = 777;
    g_Movie.InputPosition = 0x1230;
    g_Movie.RepeatCount = 5;
    g_Movie.FrameCount = 99;
  };
  leave_counters();
  Press(MOVIE_KEY_PLAY);
  HeadlessRunFrames(60);
  EXPECT_TRUE(WorkRam() == recorded);
  StopMovie();

  // The same recording again, from the same start.
  ASSERT_EQ(LoadFreezeFile(Path(".m0s").c_str()), true);
  SetPadInput(PadPattern(60, 1));
  leave_counters();
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(60);
  Press(MOVIE_KEY_RECORD);
  EXPECT_TRUE(DecompressWithGzip(movie) == clean);
}

TEST_F(MovieTest, ResumeBlocksWithImpossibleValuesAreRefused)
{
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(20);
  Press(MOVIE_KEY_RESUME_SAVE);
  StopMovie();
  const std::vector<uint8_t> block = DecompressWithGzip(Path(".r0t"));
  ASSERT_EQ(block.size(), MOVIE_BUFFER_SIZE);
  struct Case
  {
    const char* what;
    uint32_t at; // big-endian field of the block
    int width;
    uint32_t value;
    bool resumes;
  } cases[] = {
      {"recording past the input area", 0x7FFFDB, 3, 0x770010, false},
      {"input position between records", 0x7FFFDB, 3, 0x000008, false},
      {"sync position past its area", 0x7FFFA5, 4, 0x7FF004, false},
      {"sync position below its area", 0x7FFFA5, 4, 0x77FFFC, false},
      {"sync position between words", 0x7FFFA5, 4, 0x780002, false},
      {"event position below its area", 0x7FFFA1, 4, 0x777FF0, false},
      {"event position past its area", 0x7FFFA1, 4, 0x780010, false},
      {"recording and playing", 0x7FFFDF, 1, 1, false},
      {"a recording flag of 2", 0x7FFFE0, 1, 2, false},
      {"pad-word mode 2", 0x7FFFDE, 1, 2, false},
      // The next step would start the movie again from the resume point's game.
      {"a step count of 0 (before the starting step)", 0x7FFFD7, 4, 0, false},
      {"the last record a recording reaches", 0x7FFFDB, 3, 0x770000, true},
      {"the sync area full", 0x7FFFA5, 4, 0x7FF000, true},
      {"the event area full", 0x7FFFA1, 4, 0x780000, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> crafted = block;
    PutBigEndian(crafted, c.at, c.value, c.width);
    WriteFileBytes(Path(".r0t"), crafted);
    // The game has run on from the resume point: a refused resume point
    // leaves it where it is.
    HeadlessRunFrames(3);
    const MachineSnapshot machine = TakeMachineSnapshot();
    const MovieState before = g_Movie;
    const std::vector<std::string> shown = Press(MOVIE_KEY_RESUME_SAVE);
    if (c.resumes)
    {
      EXPECT_EQ(shown, std::vector<std::string>{"Movie Rec Resume Load"});
      EXPECT_EQ(g_Movie.Recording, 1);
      StopMovie();
      continue;
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(Said("holds a damaged resume point"));
    EXPECT_FALSE(MovieActive());
    EXPECT_EQ(g_Movie.InputPosition, before.InputPosition);
    EXPECT_EQ(g_Movie.SyncPosition, before.SyncPosition);
    EXPECT_EQ(g_Movie.EventPosition, before.EventPosition);
    EXPECT_EQ(g_Movie.StepCount, before.StepCount);
    ExpectSameMachine(machine, TakeMachineSnapshot(), c.what);
  }

  // So does a resume movie cut short; one that is missing lets the resume
  // state load alone.
  const std::vector<uint8_t> packed = ReadFileBytes(movie);
  WriteFileBytes(Path(".r0t"), std::vector<uint8_t>(packed.begin(), packed.begin() + packed.size() / 2));
  HeadlessRunFrames(3);
  const MachineSnapshot machine = TakeMachineSnapshot();
  EXPECT_TRUE(Press(MOVIE_KEY_RESUME_SAVE).empty());
  EXPECT_TRUE(Said("damaged or incomplete"));
  EXPECT_FALSE(MovieActive());
  ExpectSameMachine(machine, TakeMachineSnapshot(), "a resume movie cut short");
  std::remove(Path(".r0t").c_str());
  EXPECT_TRUE(Press(MOVIE_KEY_RESUME_SAVE).empty());
  EXPECT_TRUE(Said("cannot be opened"));
  EXPECT_FALSE(MovieActive());
  EXPECT_EQ(g_Movie.FrameCount, 0u);
}

// A recording that fills the input area ends at once, its last record at
// 0x770010 and the event area untouched.
TEST_F(MovieTest, ARecordingThatFillsTheInputAreaEndsItself)
{
  Press(MOVIE_KEY_RECORD);
  HeadlessRunFrames(10);
  Press(MOVIE_KEY_RESUME_SAVE);
  StopMovie();
  // The resume point, moved to the input area's last records.
  std::vector<uint8_t> crafted = DecompressWithGzip(Path(".r0t"));
  ASSERT_EQ(crafted.size(), MOVIE_BUFFER_SIZE);
  PutBigEndian(crafted, 0x7FFFDB, 0x76FFF0, 3);
  WriteFileBytes(Path(".r0t"), crafted);
  Press(MOVIE_KEY_RESUME_SAVE);
  ASSERT_EQ(g_Movie.Recording, 1);
  SetPadInput(PadPattern(40, 0));
  HeadlessRunFrames(40);
  EXPECT_FALSE(MovieActive());
  const std::vector<uint8_t> file = DecompressWithGzip(movie);
  ASSERT_EQ(file.size(), MOVIE_BUFFER_SIZE);
  EXPECT_EQ(GetLittleEndian(file, TRAILER_DATA_LENGTH, 3), 0x770010u);
  EXPECT_TRUE(std::vector<uint8_t>(file.begin() + 0x770020, file.begin() + 0x780000) ==
              std::vector<uint8_t>(0x780000 - 0x770020, 0));
}

TEST(MovieTimeTest, TheStatusLineTimeSplitsIntoHoursMinutesAndSeconds)
{
  struct Case
  {
    uint32_t seconds;
    uint8_t hours, minutes, rest;
  } cases[] = {
      {3725, 1, 2, 5},          {59, 0, 0, 59},
      {3600, 1, 0, 0},          {921600, 0, 0, 0}, // 256 hours: the hours wrap in their byte
      {921600 + 3725, 1, 2, 5}, {0xFFFFFFFF, 86, 28, 15},
  };
  for (const Case& c : cases)
  {
    SplitMovieTime(c.seconds);
    EXPECT_EQ(g_Movie.Hours, c.hours) << c.seconds;
    EXPECT_EQ(g_Movie.Minutes, c.minutes) << c.seconds;
    EXPECT_EQ(g_Movie.Seconds, c.rest) << c.seconds;
  }
}

// Recorded in one runner process, played in another: the same work RAM at
// the end, and the movie's end shows when the playback runs past it.
TEST(MovieRunnerTest, AMovieRecordedInOneProcessPlaysInAnother)
{
  const std::string folder = MakeTempFolder();
  const std::string rom = FixturePath("movie_pads.sfc");
  const std::string movie = folder + "/run.m0t";
  constexpr int FRAMES = 200;
  std::string script;
  for (uint16_t word : PadPattern(FRAMES, 1))
  {
    static const char* const NAMES[16] = {"",      "",     "",     "",   "R",     "L",      "X", "A",
                                          "Right", "Left", "Down", "Up", "Start", "Select", "Y", "B"};
    std::string line;
    for (int bit = 4; bit < 16; bit++)
    {
      if (word & (1u << bit))
        line += std::string(line.empty() ? "" : " ") + NAMES[bit];
    }
    script += line + "\n";
  }
  WriteFileBytes(folder + "/input.txt", std::vector<uint8_t>(script.begin(), script.end()));

  // 20 frames in before the recording starts.
  ProcessResult warm = RunVelmorRun({rom, "--frames", "20", "--save-state", folder + "/warm.000"});
  ASSERT_EQ(warm.status, 0) << warm.err;
  ProcessResult recorded =
      RunVelmorRun({rom, "--load-state", folder + "/warm.000", "--frames", std::to_string(FRAMES), "--input",
                    folder + "/input.txt", "--record-movie", movie, "--wram", folder + "/recorded.wram"});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_NE(recorded.out.find("velmor-run: Movie Rec Start"), std::string::npos) << recorded.out;
  const std::vector<uint8_t> file = DecompressWithGzip(movie);
  ASSERT_EQ(file.size(), 8388608u);
  EXPECT_EQ(file[TRAILER_SYNC_MODE], 1);
  EXPECT_EQ(file[TRAILER_PAD_MODE], 0);
  EXPECT_EQ(GetLittleEndian(file, TRAILER_END_FRAME, 4), static_cast<uint32_t>(FRAMES));
  EXPECT_EQ(DecodeSteps(file).size(), FRAMES * 8u);
  struct stat info;
  EXPECT_EQ(stat((folder + "/run.m0s").c_str(), &info), 0);

  ProcessResult played = RunVelmorRun(
      {rom, "--frames", std::to_string(FRAMES), "--play-movie", movie, "--wram", folder + "/played.wram"});
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.out.find("Movie Play Finished"), std::string::npos) << played.out;
  const std::vector<uint8_t> recorded_wram = ReadFileBytes(folder + "/recorded.wram");
  ASSERT_EQ(recorded_wram.size(), WORK_RAM_SIZE);
  EXPECT_TRUE(ReadFileBytes(folder + "/played.wram") == recorded_wram);

  // Without its start state the movie does not play, and the runner says why.
  std::rename((folder + "/run.m0s").c_str(), (folder + "/kept.m0s").c_str());
  ProcessResult no_start = RunVelmorRun({rom, "--frames", "1", "--play-movie", movie});
  EXPECT_EQ(no_start.status, 1);
  EXPECT_NE(no_start.err.find("its start state \"" + folder + "/run.m0s\" cannot be loaded"),
            std::string::npos)
      << no_start.err;
  std::rename((folder + "/kept.m0s").c_str(), (folder + "/run.m0s").c_str());

  ProcessResult past_the_end =
      RunVelmorRun({rom, "--frames", std::to_string(FRAMES + 10), "--play-movie", movie});
  ASSERT_EQ(past_the_end.status, 0) << past_the_end.err;
  EXPECT_NE(past_the_end.out.find("velmor-run: Movie Play Finished\n"), std::string::npos)
      << past_the_end.out;
}

} // namespace
