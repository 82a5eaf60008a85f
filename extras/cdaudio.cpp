/*
 * Once per frame the step reads a few bytes of the game's work RAM, works out which CD track they
 * call for and turns a change into MCI stop and play commands. CddaAutoPlayFrame matches the
 * header title, then the step for that title calls the request functions, which lead through the
 * forward functions to Send and the installed device. The steps share g_CdAudio: CurrentTrack
 * holds the choice and keeps a rule from firing twice, so it must be set before a play. A delayed
 * play waits there in PlayPending and Countdown, counted down by later frames.
 */
#include "extras/cdaudio.h"

#include <cstdio>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/settings.h"

CdAudioState g_CdAudio;

namespace
{

// Any nonzero result counts as an MCI error. OpenedDevice is left at 0, so an open through this
// default ends with DeviceId 0.
uint32_t RefuseCommand(CdMciCommand*)
{
  return 1;
}

uint32_t NoTicks()
{
  return 0;
}

const CdAudioDevice NO_DEVICE = {RefuseCommand, NoTicks};
// Never null, since SetCdAudioDevice puts NO_DEVICE in place of null; Send and the open therefore
// call through it unchecked.
const CdAudioDevice* g_device = &NO_DEVICE;

// Fills in the three common fields and overwrites what the caller put there; the caller sets only
// the fields of its command's kind. An open goes out with Device 0 because it is sent only while
// DeviceId is 0.
uint32_t Send(uint32_t command, uint32_t flags, CdMciCommand* parameters)
{
  parameters->Device = g_CdAudio.DeviceId;
  parameters->Command = command;
  parameters->Flags = flags;
  return g_device->Send(parameters);
}

uint32_t Send(uint32_t command, uint32_t flags)
{
  CdMciCommand parameters{};
  return Send(command, flags, &parameters);
}

// --- Device operations ------------------------------------------------------

void CdAudioOpenDevice()
{
  // With a device already open this part is skipped, and the call only asks again whether a disc
  // can be read.
  if (g_CdAudio.DeviceId == 0)
  {
    CdMciCommand open{};
    open.DeviceType = CD_MCI_DEVTYPE_CD_AUDIO;
    // The remainder keeps the letter within A to Z: drive 3 gives "D:", and 27 would give "B:".
    std::snprintf(open.Element, sizeof(open.Element), "%c:", 'A' + g_CdAudio.Drive % 26);
    std::snprintf(open.Alias, sizeof(open.Alias),
                  "CD%lu:", static_cast<unsigned long>(g_device->TickCount()));
    Send(CD_MCI_OPEN,
         CD_MCI_OPEN_TYPE | CD_MCI_OPEN_TYPE_ID | CD_MCI_OPEN_ELEMENT | CD_MCI_OPEN_ALIAS |
             CD_MCI_OPEN_SHAREABLE | CD_MCI_WAIT,
         &open);
    // The open's result is not looked at. The id starts at 0 in the zeroed command, so a sender
    // that stores none leaves DeviceId at 0 and the set-up below is skipped.
    g_CdAudio.DeviceId = open.OpenedDevice;
    if (g_CdAudio.DeviceId != 0)
    {
      CdMciCommand set{};
      // CdAudioPlayTrack passes a bare track number, which needs this format: 5 means track 5
      // here, but minute 5 in the MSF format.
      set.TimeFormat = CD_MCI_FORMAT_TMSF;
      set.Audio = CD_MCI_SET_AUDIO_ALL;
      Send(CD_MCI_SET, CD_MCI_SET_TIME_FORMAT | CD_MCI_SET_AUDIO | CD_MCI_SET_ON | CD_MCI_WAIT, &set);
    }
  }
  CdMciCommand status{};
  // The query serves as a test for a readable disc: only its success counts, and the number of
  // tracks in Value is not used.
  status.Item = CD_MCI_STATUS_NUMBER_OF_TRACKS;
  if (Send(CD_MCI_STATUS, CD_MCI_STATUS_ITEM | CD_MCI_WAIT, &status) != 0)
  {
    // No drive, no disc or no device: nothing stays open.
    Send(CD_MCI_CLOSE, CD_MCI_WAIT);
    g_CdAudio.DeviceId = 0;
  }
}

// Plays from the start of the current track on to the end of the disc;
// returns at once.
void CdAudioPlayTrack()
{
  CdMciCommand play{};
  // The upper bytes of a TMSF position are minutes, seconds and frames, so the number alone means
  // the very start of the track.
  play.From = g_CdAudio.CurrentTrack;
  Send(CD_MCI_PLAY, CD_MCI_FROM | CD_MCI_NOTIFY, &play);
}

// CurrentTrack stays as it is, so a play request after a stop starts the same track from its
// beginning.
void CdAudioStopDevice()
{
  Send(CD_MCI_STOP, CD_MCI_NOTIFY);
}

void CdAudioCloseDevice()
{
  if (g_CdAudio.DeviceId == 0)
    return;
  CdAudioStopDevice();
  Send(CD_MCI_CLOSE, CD_MCI_WAIT);
  // Cleared last, because Send stamps this id into both the stop and the close.
  g_CdAudio.DeviceId = 0;
}

// The forward steps between the requests and the device: callers never
// reach the device itself.
void CdAudioForwardOpen()
{
  CdAudioOpenDevice();
}
void CdAudioForwardPlay()
{
  CdAudioPlayTrack();
}
void CdAudioForwardStop()
{
  CdAudioStopDevice();
}
void CdAudioForwardClose()
{
  CdAudioCloseDevice();
}

// --- Auto-play rules --------------------------------------------------------

// How a rule that fires starts its track.
enum class Start : uint8_t
{
  NOW,               // play at once, the expedite flag cleared
  NOW_KEEP_EXPEDITE, // play at once, the expedite flag kept
  DELAYED,           // stop now, play after the delay
};

// Consecutive scenes on one disc that use consecutive tracks. The track is the version's first
// track plus the scene's distance from first_scene: in {0, 11, 17, 34, 41}, scene 13 gives track
// 36 for version 0 and 43 for version 1.
struct SceneRun
{
  uint8_t disc;
  uint8_t first_scene;
  uint8_t last_scene;
  uint8_t track_version0; // track of the first scene
  uint8_t track_version1;
};

// A scene whose start differs from its run's pattern.
struct SceneException
{
  uint8_t scene;
  int8_t version; // -1: both
  Start start;
  // Frames to wait; FireRule reads it only for DELAYED.
  uint32_t delay;
};

// An inclusive range of track-index bytes accepted on one disc. The track played is the byte plus
// 1, so {0, 25, 32} covers tracks 26 to 33.
struct ValueRange
{
  uint8_t disc;
  uint8_t first;
  uint8_t last;
};

struct VolumeRules
{
  char title[11]; // the first 10 header-title bytes
  uint8_t title_scene;
  const SceneRun* runs;
  int run_count;
  const SceneException* exceptions;
  int exception_count;
  const ValueRange* direct;
  int direct_count;
};

// clang-format off
const SceneRun VOL1_RUNS[] = {
  {0, 0, 10, 4, 15},   {0, 11, 17, 34, 41}, {0, 18, 31, 53, 67}, {0, 32, 35, 90, 94},
  {1, 36, 46, 4, 15},  {1, 47, 54, 31, 39}, {1, 55, 57, 50, 53}, {1, 58, 61, 58, 62},
  {1, 62, 67, 69, 75}, {1, 68, 73, 84, 90},
};
// Scene 32 opens a run and would start at once; here it waits one frame. Scene 34 lies inside that
// run and would wait 110 frames; in version 1 it starts at once.
const SceneException VOL1_EXCEPTIONS[] = {
  {32, -1, Start::DELAYED, 1},
  {34, 1, Start::NOW_KEEP_EXPEDITE, 0},
};
const ValueRange VOL1_DIRECT[] = {
  {0, 25, 32}, {0, 47, 51}, {0, 80, 88}, {0, 97, 97},
  {1, 25, 29}, {1, 46, 48}, {1, 55, 56}, {1, 65, 67}, {1, 80, 82}, {1, 95, 97},
};

const SceneRun VOL2_RUNS[] = {
  {0, 0, 8, 4, 13},    {0, 9, 17, 25, 34},  {0, 18, 25, 49, 57}, {0, 26, 32, 65, 72}, {0, 33, 37, 84, 89},
  {1, 38, 50, 4, 17},  {1, 51, 56, 36, 42}, {1, 57, 63, 51, 58}, {1, 64, 66, 68, 71}, {1, 67, 69, 75, 78},
  {1, 70, 72, 84, 87}, {1, 73, 76, 90, 94},
};
const SceneException VOL2_EXCEPTIONS[] = {
  {32, 1, Start::NOW_KEEP_EXPEDITE, 0},
};
const ValueRange VOL2_DIRECT[] = {
  {0, 21, 23}, {0, 42, 47}, {0, 78, 82}, {0, 93, 96},
  {1, 29, 34}, {1, 47, 49}, {1, 64, 66}, {1, 73, 73}, {1, 80, 82}, {1, 97, 97},
};

const SceneRun VOL3_RUNS[] = {
  {0, 0, 8, 4, 13},    {0, 9, 16, 25, 33},  {0, 17, 25, 51, 60}, {0, 26, 28, 71, 74}, {0, 29, 31, 78, 81},
  {1, 32, 37, 4, 10},  {1, 38, 44, 20, 27}, {1, 45, 49, 37, 42}, {1, 50, 51, 50, 52}, {1, 52, 56, 54, 59},
  {1, 57, 59, 67, 70}, {1, 60, 63, 73, 77}, {1, 64, 68, 84, 89},
};
const ValueRange VOL3_DIRECT[] = {
  {0, 21, 23}, {0, 40, 49}, {0, 68, 69}, {0, 76, 76}, {0, 83, 84},
  {1, 15, 18}, {1, 33, 35}, {1, 46, 48}, {1, 63, 65}, {1, 80, 82}, {1, 93, 93},
};
// clang-format on

template <typename T, int N> constexpr int Count(const T (&)[N])
{
  return N;
}

// Each title scene is the number just after the last scene of its runs (74 after 73 in the first
// row), so no run covers it.
const VolumeRules VOLUMES[3] = {
    {"EMIT Vol.1", 74, VOL1_RUNS, Count(VOL1_RUNS), VOL1_EXCEPTIONS, Count(VOL1_EXCEPTIONS), VOL1_DIRECT,
     Count(VOL1_DIRECT)},
    {"EMIT Vol.2", 77, VOL2_RUNS, Count(VOL2_RUNS), VOL2_EXCEPTIONS, Count(VOL2_EXCEPTIONS), VOL2_DIRECT,
     Count(VOL2_DIRECT)},
    {"EMIT Vol.3", 69, VOL3_RUNS, Count(VOL3_RUNS), nullptr, 0, VOL3_DIRECT, Count(VOL3_DIRECT)},
};

// The 21 header-title bytes of the voice title, half-width katakana in
// Shift-JIS.
const uint8_t VOICE_TITLE[21] = {0xB1, 0xDD, 0xBC, 0xDE, 0xAA, 0xD8, 0xB0, 0xB8, 0x20, 0xB3, 0xDE,
                                 0xAB, 0xB2, 0xBD, 0xCC, 0xA7, 0xDD, 0xC0, 0xBC, 0xDE, 0xB0};

// Work-RAM bytes of the volume titles and of the voice title.
constexpr uint32_t RAM_SCENE = 0x214E;
// Only the low two bits count: both 0 selects the scene rules, anything else the direct rules.
constexpr uint32_t RAM_RULE_SET = 0x214F;
constexpr uint32_t RAM_VERSION = 0x2150;
constexpr uint32_t RAM_SCENE_TRACKS = 0x2154;
constexpr uint32_t RAM_DISC = 0x2156;
constexpr uint32_t RAM_TRACK_INDEX = 0x2157;
// 0 and 2 stop the music and 1 lets the rules choose; other values leave the current track alone.
constexpr uint32_t RAM_MUSIC = 0x2159;
constexpr uint32_t RAM_VOICE_TRACK = 0x7C66;
constexpr uint32_t RAM_VOICE_BUSY = 0x7C67;
constexpr uint32_t RAM_VOICE_MUSIC = 0x7C68;

constexpr uint32_t HIROM_TITLE = 0xFFC0;

// Needs WorkRam to be allocated, which CddaAutoPlayFrame checks before any step runs.
uint8_t Ram(uint32_t offset)
{
  return g_Memory.WorkRam[offset];
}

// Fires a rule for track `track`; false when that track plays already.
bool FireRule(uint8_t track, Start start, uint32_t delay)
{
  // The rules see the same bytes frame after frame; without this test the track would restart, or
  // its countdown begin anew, on each of them.
  if (g_CdAudio.CurrentTrack == track)
    return false;
  g_CdAudio.CurrentTrack = track;
  // Left set, the flag lets the next delayed start go out without its wait.
  if (start == Start::NOW)
    g_CdAudio.Expedite = 0;
  CdAudioRequestStop();
  if (start == Start::DELAYED)
  {
    g_CdAudio.PlayPending = 1;
    // The countdown in RunVolumeStep already runs in this frame, so a delay of 110 plays 110
    // frames later, unless Expedite is 1: then the play goes out in this same step.
    g_CdAudio.Countdown = delay;
  }
  else
    CdAudioRequestPlay();
  return true;
}

void ChooseSceneTrack(const VolumeRules& rules)
{
  uint8_t scene = Ram(RAM_SCENE);
  uint8_t version = Ram(RAM_VERSION);
  uint8_t scene_tracks = Ram(RAM_SCENE_TRACKS);
  uint8_t disc = Ram(RAM_DISC);
  if ((scene == 0 && scene_tracks == 0) || scene == rules.title_scene)
  {
    // The opening voice (track 1) and the title voice (track 2) run with a
    // shorter line for the frame they start in.
    if (FireRule(scene == rules.title_scene ? 2 : 1, Start::NOW, 0))
      g_Settings.CyclesPerLine = CD_VOICE_LINE_CYCLES;
    return;
  }
  // The track choice below knows just two versions and would take any higher number for version 1.
  if (scene_tracks != 1 || version > 1)
    return;
  for (int i = 0; i < rules.run_count; i++)
  {
    const SceneRun& run = rules.runs[i];
    if (run.disc != disc || scene < run.first_scene || scene > run.last_scene)
      continue;
    uint8_t track =
        static_cast<uint8_t>((version ? run.track_version1 : run.track_version0) + (scene - run.first_scene));
    Start start = scene == run.first_scene ? Start::NOW : Start::DELAYED;
    uint32_t delay = CD_PLAY_DELAY_FRAMES;
    for (int e = 0; e < rules.exception_count; e++)
    {
      // The search goes on after a match, so a later matching row would win over an earlier one.
      const SceneException& x = rules.exceptions[e];
      if (x.scene == scene && (x.version < 0 || x.version == version))
      {
        start = x.start;
        delay = x.delay;
      }
    }
    FireRule(track, start, delay);
    return;
  }
}

void ChooseDirectTrack(const VolumeRules& rules)
{
  uint8_t value = Ram(RAM_TRACK_INDEX);
  uint8_t disc = Ram(RAM_DISC);
  for (int i = 0; i < rules.direct_count; i++)
  {
    const ValueRange& range = rules.direct[i];
    if (range.disc == disc && value >= range.first && value <= range.last)
    {
      FireRule(static_cast<uint8_t>(value + 1), Start::NOW_KEEP_EXPEDITE, 0);
      return;
    }
  }
}

void RunVolumeStep(const VolumeRules& rules)
{
  uint8_t music = Ram(RAM_MUSIC);
  uint8_t rule_set = Ram(RAM_RULE_SET);
  // Set before the rules run, so that a starting voice can shorten the line for this frame; the
  // next frame's step sets it back.
  g_Settings.CyclesPerLine = CD_TITLE_LINE_CYCLES;
  if (music == 0 || music == 2)
  {
    CdAudioRequestStop();
    // With no current track, the same track can fire again once the music returns, and Expedite
    // then spares it the delay.
    g_CdAudio.CurrentTrack = 0;
    g_CdAudio.Expedite = 1;
    // The music stopped: a play still waiting would start the stopped
    // track again (or ask the drive for track 0), so it is dropped.
    g_CdAudio.PlayPending = 0;
  }
  else if (music == 1)
  {
    if ((rule_set & 3) == 0)
      ChooseSceneTrack(rules);
    else
      ChooseDirectTrack(rules);
  }
  // Must follow the rules above, so that a start delayed in this frame is counted, or sent at once
  // under Expedite, in the same frame.
  if (g_CdAudio.PlayPending && (g_CdAudio.Countdown == 0 || g_CdAudio.Expedite == 1))
  {
    CdAudioRequestPlay();
    g_CdAudio.PlayPending = 0;
    g_CdAudio.Expedite = 0;
  }
  else if (g_CdAudio.PlayPending)
    g_CdAudio.Countdown--;
}

// Here the game names the track itself, so no table or delay is needed. A change waits until the
// busy byte is 0.
void RunVoiceTitleStep()
{
  uint8_t wanted = Ram(RAM_VOICE_TRACK);
  uint8_t busy = Ram(RAM_VOICE_BUSY);
  uint8_t music = Ram(RAM_VOICE_MUSIC);
  g_Settings.CyclesPerLine = CD_TITLE_LINE_CYCLES;
  if (music == 0 || music == 2)
  {
    CdAudioRequestStop();
    g_CdAudio.CurrentTrack = 0;
  }
  else if (music == 1 && busy == 0 && wanted != g_CdAudio.CurrentTrack)
  {
    g_CdAudio.CurrentTrack = wanted;
    CdAudioRequestStop();
    CdAudioRequestPlay();
  }
}

} // namespace

// Keeps the pointer and not a copy, so the struct must live as long as it is installed. An open
// DeviceId is not closed or reset here.
void SetCdAudioDevice(const CdAudioDevice* device)
{
  g_device = device ? device : &NO_DEVICE;
}

void CdAudioRequestOpen()
{
  CdAudioForwardOpen();
}
void CdAudioRequestPlay()
{
  CdAudioForwardPlay();
}
void CdAudioRequestStop()
{
  CdAudioForwardStop();
}
void CdAudioRequestClose()
{
  CdAudioForwardClose();
}

// The close has to come first: it zeroes DeviceId, without which the open would only query the old
// device. The request is cleared even when the open fails, so it is not tried again each frame.
void CdAudioDiscChange()
{
  CdAudioRequestClose();
  CdAudioRequestOpen();
  g_CdAudio.DiscChangeRequest = 0;
}

void CddaAutoPlayFrame()
{
  if (!g_CdAudio.AutoPlay)
    return;
  // Served before the title checks, so a disc change works for any cartridge while auto-play is
  // on; with auto-play off the request stays set.
  if (g_CdAudio.DiscChangeRequest)
    CdAudioDiscChange();
  if (!g_Memory.IsHiRom || !g_Memory.RomImage || !g_Memory.WorkRam)
    return;
  const uint8_t* title = g_Memory.RomImage + HIROM_TITLE;
  for (const VolumeRules& rules : VOLUMES)
  {
    // Only the first 10 of the title's bytes are compared. The three keys differ in their last
    // digit, so at most one volume step runs per frame.
    if (std::memcmp(title, rules.title, 10) == 0)
      RunVolumeStep(rules);
  }
  if (std::memcmp(title, VOICE_TITLE, sizeof(VOICE_TITLE)) == 0)
    RunVoiceTitleStep();
}
