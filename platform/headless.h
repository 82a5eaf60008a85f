#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

// The headless host: no display server, no audio device, a virtual clock.
// Tests script what a user and the window manager would do, answer message
// boxes, plug joysticks, inject faults, and read back what the program
// showed: the window title and geometry, the presented picture and the
// sound the null device played.
namespace plat
{

struct HeadlessConfig
{
  bool display = true;   // false: the window cannot be created
  bool audio = true;     // false: no audio device
  bool joysticks = true; // false: the joystick subsystem fails
  int menu_bar_height = 22;
  RECT work_area{0, 0, 1920, 1040};
  RECT screen{0, 0, 1920, 1080};
  bool active = true; // the window has the focus
  uint32_t clock_start = 100000;
};

struct HeadlessFrame
{
  int width = 0;
  int height = 0;
  std::vector<uint32_t> xrgb;
  uint64_t presents = 0;
};

// Installs a fresh headless host as the current host, switches the virtual
// clock on and resets the layer's model.
void StartHeadless(const HeadlessConfig& config = {});
void StopHeadless();

// A step runs at a pump; returning false keeps it for the next pump.  While
// the program waits for messages and no step is ready, virtual time moves
// on; once the last step is done (or, without a script, when the program
// waits with nothing to do) the user closes the window.
void AddScriptStep(std::function<bool()> step);
// Virtual milliseconds each non-waiting pump (one per emulated frame) costs.
void SetPumpCost(uint32_t ms);
void ScriptMessageBoxAnswers(std::vector<int> answers);
// Answers of the file and folder choosers, one per chooser opened, in order:
// each sees the request (and may pick entries of its child controls) and
// returns the chosen path, or "" for Cancel.  A chooser without an answer is
// cancelled.  A sheet still open when the script has run out is cancelled.
struct FileChooserRequest;
void ScriptFileChooser(std::function<std::string(const FileChooserRequest&)> answer);
void ScriptFolderChooser(
    std::function<std::string(const std::string& title, const std::string& initial)> answer);
void SetHeadlessActive(bool active);
// Off: a present only counts (HeadlessPresentedFrame().presents) and no
// picture is copied, as a desktop host only schedules its draw; for the
// presentation benchmark, which paints through the desktop host's
// composition itself.
void SetHeadlessFrameCapture(bool on);

void PlugJoystick(const JoystickState& state);
void SetJoystick(int index, const JoystickState& state);
void UnplugJoystick(int index);
// The joystick at `index` is attached again.
void ReplugJoystick(int index);

// What the program showed.
const HeadlessFrame& HeadlessPresentedFrame();
std::string HeadlessTitle();
RECT HeadlessRequestedGeometry();
bool HeadlessMenuBarShown();
bool HeadlessFullscreen();
bool HeadlessWindowExists();
bool HeadlessCursorHidden();
bool HeadlessDropsAccepted();
// Times the menu bar was opened from the keyboard.
int HeadlessMenuActivations();
// The sound the null device consumed (raw bytes in the stream's format).
const std::vector<uint8_t>& HeadlessAudioPlayed();
AudioFormat HeadlessAudioFormat();
bool HeadlessAudioPaused();
int HeadlessAudioOpens();

} // namespace plat
