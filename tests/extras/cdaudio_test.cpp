#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/settings.h"
#include "extras/cdaudio.h"

// CD audio through a recording device: the MCI command sequences of the
// device control and of the auto-play rules, frame by frame.

namespace
{

// What a drive answers.
struct FakeDrive
{
  uint32_t open_id = 0;  // the id an open gives (0: the open fails)
  bool has_disc = true;  // the track-count query succeeds
  uint32_t ticks = 1000; // GetTickCount, +16 per call
};

FakeDrive g_drive;
std::vector<CdMciCommand> g_log;

uint32_t RecordCommand(CdMciCommand* c)
{
  g_log.push_back(*c);
  switch (c->Command)
  {
    case CD_MCI_OPEN: c->OpenedDevice = g_drive.open_id; return g_drive.open_id ? 0 : 1;
    case CD_MCI_STATUS:
      if (c->Device == 0 || !g_drive.has_disc)
        return 1;
      c->Value = 12;
      return 0;
    default: return c->Device ? 0 : 1;
  }
}

uint32_t Ticks()
{
  return g_drive.ticks += 16;
}

const CdAudioDevice RECORDER = {RecordCommand, Ticks};

// One command as text: "PLAY 5 @7" (the track for plays, the device after @).
std::string Describe(const CdMciCommand& c)
{
  std::string name;
  switch (c.Command)
  {
    case CD_MCI_OPEN: name = std::string("OPEN ") + c.Element + " " + c.Alias; break;
    case CD_MCI_CLOSE: name = "CLOSE"; break;
    case CD_MCI_PLAY: name = "PLAY " + std::to_string(c.From); break;
    case CD_MCI_STOP: name = "STOP"; break;
    case CD_MCI_SET: name = "SET"; break;
    case CD_MCI_STATUS: name = "STATUS"; break;
    default: name = "?"; break;
  }
  return name + " @" + std::to_string(c.Device);
}

std::vector<std::string> Log()
{
  std::vector<std::string> text;
  for (const CdMciCommand& c : g_log)
    text.push_back(Describe(c));
  g_log.clear();
  return text;
}

using Lines = std::vector<std::string>;

class CdAudioTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    saved_ram_ = g_Memory.WorkRam;
    saved_rom_ = g_Memory.RomImage;
    saved_hirom_ = g_Memory.IsHiRom;
    ram_.assign(0x20000, 0);
    rom_.assign(0x10000, ' ');
    g_Memory.WorkRam = ram_.data();
    g_Memory.RomImage = rom_.data();
    g_Memory.IsHiRom = 1;
    g_CdAudio = CdAudioState{};
    g_CdAudio.AutoPlay = 1;
    g_drive = FakeDrive{};
    g_log.clear();
    SetCdAudioDevice(&RECORDER);
    g_Settings.CyclesPerLine = 1368;
  }
  void TearDown() override
  {
    SetCdAudioDevice(nullptr);
    g_Memory.WorkRam = saved_ram_;
    g_Memory.RomImage = saved_rom_;
    g_Memory.IsHiRom = saved_hirom_;
  }
  void Title(const void* bytes, size_t n) { std::memcpy(rom_.data() + 0xFFC0, bytes, n); }
  void Title(const char* text) { Title(text, std::strlen(text)); }
  uint8_t& Ram(uint32_t offset) { return ram_[offset]; }
  // A volume title's game state: music on, scene rules, the scene bytes.
  void Scene(int scene, int version = 0, int disc = 0, int scene_tracks = 1)
  {
    Ram(0x2159) = 1;
    Ram(0x214F) = 0;
    Ram(0x214E) = static_cast<uint8_t>(scene);
    Ram(0x2150) = static_cast<uint8_t>(version);
    Ram(0x2154) = static_cast<uint8_t>(scene_tracks);
    Ram(0x2156) = static_cast<uint8_t>(disc);
  }
  // Runs frames and returns their commands.
  Lines Frames(int n)
  {
    for (int i = 0; i < n; i++)
      CddaAutoPlayFrame();
    return Log();
  }
  std::vector<uint8_t> ram_, rom_;
  uint8_t* saved_ram_ = nullptr;
  uint8_t* saved_rom_ = nullptr;
  uint8_t saved_hirom_ = 0;
};

TEST_F(CdAudioTest, OpeningWithoutADeviceLeavesItClosedAndTriesAgainNextTime)
{
  g_CdAudio.Drive = 0;
  CdAudioRequestOpen();
  EXPECT_EQ(Log(), (Lines{"OPEN A: CD1016: @0", "STATUS @0", "CLOSE @0"}));
  EXPECT_EQ(g_CdAudio.DeviceId, 0u);
  g_CdAudio.Drive = 25;
  CdAudioRequestOpen();
  // Every open carries a new alias.
  EXPECT_EQ(Log(), (Lines{"OPEN Z: CD1032: @0", "STATUS @0", "CLOSE @0"}));
  // Closing with no device open sends nothing.
  CdAudioRequestClose();
  EXPECT_EQ(Log(), Lines{});
}

TEST_F(CdAudioTest, TheOpenFlagsAskForACdAudioDeviceByTypeId)
{
  CdAudioRequestOpen();
  ASSERT_FALSE(g_log.empty());
  const CdMciCommand& open = g_log[0];
  EXPECT_EQ(open.Flags, CD_MCI_OPEN_TYPE | CD_MCI_OPEN_TYPE_ID | CD_MCI_OPEN_ELEMENT | CD_MCI_OPEN_ALIAS |
                            CD_MCI_OPEN_SHAREABLE | CD_MCI_WAIT);
  EXPECT_EQ(open.DeviceType, 516u);
  EXPECT_EQ(g_log[1].Item, CD_MCI_STATUS_NUMBER_OF_TRACKS);
  EXPECT_EQ(g_log[1].Flags, CD_MCI_STATUS_ITEM | CD_MCI_WAIT);
}

TEST_F(CdAudioTest, AnOpenDeviceIsSetToTracksAndOnlyQueriedAgain)
{
  g_drive.open_id = 7;
  CdAudioRequestOpen();
  ASSERT_EQ(g_log.size(), 3u);
  EXPECT_EQ(g_log[1].TimeFormat, CD_MCI_FORMAT_TMSF);
  EXPECT_EQ(g_log[1].Flags, CD_MCI_SET_TIME_FORMAT | CD_MCI_SET_AUDIO | CD_MCI_SET_ON | CD_MCI_WAIT);
  EXPECT_EQ(Log(), (Lines{"OPEN A: CD1016: @0", "SET @7", "STATUS @7"}));
  EXPECT_EQ(g_CdAudio.DeviceId, 7u);
  CdAudioRequestOpen();
  EXPECT_EQ(Log(), (Lines{"STATUS @7"}));
  g_CdAudio.CurrentTrack = 5;
  CdAudioRequestPlay();
  ASSERT_EQ(g_log.size(), 1u);
  EXPECT_EQ(g_log[0].Flags, CD_MCI_FROM | CD_MCI_NOTIFY); // no end: on to the end of the disc
  EXPECT_EQ(Log(), (Lines{"PLAY 5 @7"}));
  CdAudioRequestClose();
  EXPECT_EQ(Log(), (Lines{"STOP @7", "CLOSE @7"}));
  EXPECT_EQ(g_CdAudio.DeviceId, 0u);
}

TEST_F(CdAudioTest, ADriveWithoutADiscIsClosedAgain)
{
  g_drive.open_id = 3;
  g_drive.has_disc = false;
  CdAudioRequestOpen();
  EXPECT_EQ(Log(), (Lines{"OPEN A: CD1016: @0", "SET @3", "STATUS @3", "CLOSE @3"}));
  EXPECT_EQ(g_CdAudio.DeviceId, 0u);
}

TEST_F(CdAudioTest, SceneRulesPickTracksFromTheScenesOfAVolume)
{
  Title("EMIT Vol.1");
  struct Step
  {
    int scene, version, disc, scene_tracks;
    int frames;
    Lines commands;
    int track;
  };
  struct Case
  {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"the first scene of a run plays at once, the next after 110 frames",
       {{0, 0, 0, 1, 1, {"STOP @0", "PLAY 4 @0"}, 4},
        {1, 0, 0, 1, 110, {"STOP @0"}, 5},
        {1, 0, 0, 1, 1, {"PLAY 5 @0"}, 5},
        {11, 0, 0, 1, 1, {"STOP @0", "PLAY 34 @0"}, 34}}},
      {"version 1 takes the second track list",
       {{0, 1, 0, 1, 1, {"STOP @0", "PLAY 15 @0"}, 15}, {10, 1, 0, 1, 111, {"STOP @0", "PLAY 25 @0"}, 25}}},
      {"a rule fires once while its track stays", {{0, 0, 0, 1, 5, {"STOP @0", "PLAY 4 @0"}, 4}}},
      {"disc 1 starts its tracks at 4 again", {{36, 0, 1, 1, 1, {"STOP @0", "PLAY 4 @0"}, 4}}},
      {"scene 32 plays one frame late",
       {{32, 0, 0, 1, 1, {"STOP @0"}, 90}, {32, 0, 0, 1, 1, {"PLAY 90 @0"}, 90}}},
      {"scene 34 of version 1 plays at once", {{34, 1, 0, 1, 1, {"STOP @0", "PLAY 96 @0"}, 96}}},
      {"the title voice", {{74, 5, 7, 9, 1, {"STOP @0", "PLAY 2 @0"}, 2}}},
      {"scenes outside the tables fire nothing",
       {{36, 0, 0, 1, 1, {}, 0}, {0, 2, 0, 1, 1, {}, 0}, {5, 0, 2, 1, 1, {}, 0}, {5, 0, 0, 2, 1, {}, 0}}},
  };
  for (const Case& c : cases)
  {
    g_CdAudio = CdAudioState{};
    g_CdAudio.AutoPlay = 1;
    for (const Step& s : c.steps)
    {
      Scene(s.scene, s.version, s.disc, s.scene_tracks);
      EXPECT_EQ(Frames(s.frames), s.commands) << c.name << ", scene " << s.scene;
      EXPECT_EQ(g_CdAudio.CurrentTrack, s.track) << c.name << ", scene " << s.scene;
    }
  }
}

TEST_F(CdAudioTest, TheOpeningVoiceShortensTheLineForOneFrame)
{
  Title("EMIT Vol.2");
  Scene(0, 0, 0, 0);
  EXPECT_EQ(Frames(1), (Lines{"STOP @0", "PLAY 1 @0"}));
  EXPECT_EQ(g_Settings.CyclesPerLine, CD_VOICE_LINE_CYCLES);
  EXPECT_EQ(Frames(1), Lines{});
  EXPECT_EQ(g_Settings.CyclesPerLine, CD_TITLE_LINE_CYCLES);
}

TEST_F(CdAudioTest, DirectRulesPlayTheIndexPlusOne)
{
  struct Case
  {
    const char* title;
    int disc, value;
    Lines commands;
  } cases[] = {
      {"EMIT Vol.2", 0, 42, {"STOP @0", "PLAY 43 @0"}}, {"EMIT Vol.2", 0, 41, {}},
      {"EMIT Vol.2", 1, 73, {"STOP @0", "PLAY 74 @0"}}, {"EMIT Vol.1", 0, 97, {"STOP @0", "PLAY 98 @0"}},
      {"EMIT Vol.3", 1, 93, {"STOP @0", "PLAY 94 @0"}}, {"EMIT Vol.3", 0, 93, {}},
  };
  for (const Case& c : cases)
  {
    g_CdAudio = CdAudioState{};
    g_CdAudio.AutoPlay = 1;
    Title(c.title);
    Ram(0x2159) = 1;
    Ram(0x214F) = 2;
    Ram(0x2156) = static_cast<uint8_t>(c.disc);
    Ram(0x2157) = static_cast<uint8_t>(c.value);
    EXPECT_EQ(Frames(1), c.commands) << c.title << " " << c.value;
  }
}

TEST_F(CdAudioTest, AStoppedSceneStopsEveryFrameAndFiresAgainAfterwards)
{
  Title("EMIT Vol.1");
  Scene(0);
  Frames(1);
  Ram(0x2159) = 0;
  EXPECT_EQ(Frames(3), (Lines{"STOP @0", "STOP @0", "STOP @0"}));
  EXPECT_EQ(g_CdAudio.CurrentTrack, 0);
  Ram(0x2159) = 1;
  EXPECT_EQ(Frames(1), (Lines{"STOP @0", "PLAY 4 @0"}));
}

TEST_F(CdAudioTest, AStopDropsAPendingPlay)
{
  Title("EMIT Vol.1");
  Scene(0);
  Frames(1);
  Scene(1);
  EXPECT_EQ(Frames(10), (Lines{"STOP @0"}));
  Ram(0x2159) = 2;
  // The stop sends no play for track 0, and none comes later.
  EXPECT_EQ(Frames(1), (Lines{"STOP @0"}));
  EXPECT_EQ(g_CdAudio.PlayPending, 0u);
  Ram(0x2159) = 3; // no action
  EXPECT_EQ(Frames(200), Lines{});
}

TEST_F(CdAudioTest, AfterAStopTheNextDelayedSceneStartsAtOnce)
{
  Title("EMIT Vol.1");
  Scene(0);
  Frames(1);
  Ram(0x2159) = 0;
  Frames(1);
  Scene(3);
  EXPECT_EQ(Frames(1), (Lines{"STOP @0", "PLAY 7 @0"}));
}

TEST_F(CdAudioTest, TheVoiceTitleFollowsItsWantedTrack)
{
  const uint8_t title[21] = {0xB1, 0xDD, 0xBC, 0xDE, 0xAA, 0xD8, 0xB0, 0xB8, 0x20, 0xB3, 0xDE,
                             0xAB, 0xB2, 0xBD, 0xCC, 0xA7, 0xDD, 0xC0, 0xBC, 0xDE, 0xB0};
  Title(title, sizeof(title));
  Ram(0x7C66) = 7;
  Ram(0x7C67) = 1;
  Ram(0x7C68) = 1;
  EXPECT_EQ(Frames(3), Lines{});
  Ram(0x7C67) = 0;
  EXPECT_EQ(Frames(3), (Lines{"STOP @0", "PLAY 7 @0"}));
  Ram(0x7C68) = 2;
  EXPECT_EQ(Frames(1), (Lines{"STOP @0"}));
  EXPECT_EQ(g_CdAudio.CurrentTrack, 0);
}

TEST_F(CdAudioTest, NothingHappensWithAutoPlayOffOrALoRomMap)
{
  Title("EMIT Vol.1");
  Scene(0);
  g_CdAudio.AutoPlay = 0;
  g_Settings.CyclesPerLine = 1000;
  EXPECT_EQ(Frames(3), Lines{});
  EXPECT_EQ(g_Settings.CyclesPerLine, 1000);
  g_CdAudio.AutoPlay = 1;
  g_Memory.IsHiRom = 0;
  EXPECT_EQ(Frames(3), Lines{});
  EXPECT_EQ(g_CdAudio.CurrentTrack, 0);
}

TEST_F(CdAudioTest, ADiscChangeReopensTheDeviceAtTheNextFrameEnd)
{
  Title("EMIT Vol.1");
  Scene(0);
  g_drive.open_id = 4;
  CdAudioRequestOpen();
  Frames(1);
  Log();
  g_CdAudio.DiscChangeRequest = 1;
  EXPECT_EQ(Frames(1), (Lines{"STOP @4", "CLOSE @4", "OPEN A: CD1032: @0", "SET @4", "STATUS @4"}));
  EXPECT_EQ(g_CdAudio.DiscChangeRequest, 0);
  EXPECT_EQ(g_CdAudio.CurrentTrack, 4); // the game picks the next track itself
}

} // namespace
