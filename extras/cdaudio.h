#pragma once

#include <cstdint>

// CD audio for the titles that shipped with an audio CD: the device on the
// host drive chosen in the settings, reached through the media control
// interface (MCI), and the rules that pick a track from the game's own
// bytes once per frame.
//
// The unit holds no platform code: every MCI command is handed, as one
// CdMciCommand, to the sender the front end installs (the platform layer's
// mciSendCommandA).  With no sender installed every command fails, which is
// what a host without a CD device answers.

struct CdAudioState
{
  uint8_t AutoPlay;          // UseCDDA: 0 off, 1 on
  uint8_t Drive;             // CDDrv: 0-25 for A: to Z:
  uint8_t CurrentTrack;      // the track the next play starts from; 0 = none
  uint8_t DiscChangeRequest; // set by the Disc Change command
  uint32_t PlayPending;      // a delayed play waits for its countdown
  uint32_t Countdown;        // frames left before the delayed play
  uint32_t Expedite;         // the pending play goes out at the next check
  uint32_t DeviceId;         // MCI device; 0 = none open
};
extern CdAudioState g_CdAudio;

// MCI commands and flags in the numbering of the media control interface.
constexpr uint32_t CD_MCI_OPEN = 0x0803;
constexpr uint32_t CD_MCI_CLOSE = 0x0804;
constexpr uint32_t CD_MCI_PLAY = 0x0806;
constexpr uint32_t CD_MCI_STOP = 0x0808;
constexpr uint32_t CD_MCI_SET = 0x080D;
constexpr uint32_t CD_MCI_STATUS = 0x0814;

constexpr uint32_t CD_MCI_NOTIFY = 0x00000001;
constexpr uint32_t CD_MCI_WAIT = 0x00000002;
constexpr uint32_t CD_MCI_FROM = 0x00000004;
constexpr uint32_t CD_MCI_OPEN_SHAREABLE = 0x00000100;
constexpr uint32_t CD_MCI_OPEN_ELEMENT = 0x00000200;
constexpr uint32_t CD_MCI_OPEN_ALIAS = 0x00000400;
constexpr uint32_t CD_MCI_OPEN_TYPE_ID = 0x00001000;
constexpr uint32_t CD_MCI_OPEN_TYPE = 0x00002000;
constexpr uint32_t CD_MCI_STATUS_ITEM = 0x00000100;
constexpr uint32_t CD_MCI_SET_TIME_FORMAT = 0x00000400;
constexpr uint32_t CD_MCI_SET_AUDIO = 0x00000800;
constexpr uint32_t CD_MCI_SET_ON = 0x00002000;

constexpr uint32_t CD_MCI_DEVTYPE_CD_AUDIO = 516;
constexpr uint32_t CD_MCI_FORMAT_TMSF = 10;
constexpr uint32_t CD_MCI_SET_AUDIO_ALL = 0;
constexpr uint32_t CD_MCI_STATUS_NUMBER_OF_TRACKS = 3;

// One MCI command with the parameters of its kind.
struct CdMciCommand
{
  uint32_t Device;  // the device it goes to (0 for an open)
  uint32_t Command; // CD_MCI_OPEN ... CD_MCI_STATUS
  uint32_t Flags;
  // MCI_OPEN: the device type as an identifier, the element ("D:") and the
  // alias; the sender stores the opened device's id.
  uint32_t DeviceType;
  char Element[8];
  char Alias[24];
  uint32_t OpenedDevice;
  // MCI_SET
  uint32_t TimeFormat;
  uint32_t Audio;
  // MCI_STATUS: the item asked for and the answer.
  uint32_t Item;
  uint32_t Value;
  // MCI_PLAY: the start position in the TMSF format (track in the low byte).
  uint32_t From;
};

// The front end's side: the MCI sender (0 = success, anything else an MCI
// error) and the system tick count in milliseconds (each open's alias
// carries it).
struct CdAudioDevice
{
  uint32_t (*Send)(CdMciCommand* command);
  uint32_t (*TickCount)();
};
// Null restores the device-less default.
void SetCdAudioDevice(const CdAudioDevice* device);

// Requests of the front end, the settings pages and the auto-play rules.
void CdAudioRequestOpen();
void CdAudioRequestPlay();
void CdAudioRequestStop();
void CdAudioRequestClose();

// The Disc Change command served: close, open, clear the request.
void CdAudioDiscChange();

// The line length every frame of a CD-audio title runs with, and the one
// set for the frame in which a volume title starts its voice track 1 or 2.
constexpr int32_t CD_TITLE_LINE_CYCLES = 1368;
constexpr int32_t CD_VOICE_LINE_CYCLES = 1162;
constexpr uint32_t CD_PLAY_DELAY_FRAMES = 110;

// End of frame of a title with the CD-audio flag.
void CddaAutoPlayFrame();
