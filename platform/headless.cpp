/*
 * Stands in for a real desktop: it records what the program asks of its host and plays the user
 * from queues filled by the free functions. StartHeadless must come first, since it creates the
 * single HeadlessHost that the other functions reach through g_host. Control then runs through
 * Pump, which runs script steps, moves the virtual clock and, when nothing is left, asks for the
 * window to close. Clock ticks drive Tick, which pulls sound into a buffer, while QueueDraw copies
 * the picture. The functions at the end read that recorded state back.
 */
#include "platform/headless.h"

#include <deque>
#include <memory>

#include "platform/dialog.h"
#include "platform/directinput.h"
#include "platform/menu.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace plat
{
namespace
{

class HeadlessHost final : public Host
{
public:
  explicit HeadlessHost(const HeadlessConfig& config) : config_(config) {}

  bool HasDisplay() override { return config_.display; }
  int MenuBarHeight() override { return config_.menu_bar_height; }
  RECT WorkArea() override { return config_.work_area; }
  RECT ScreenBounds() override { return config_.screen; }
  bool CreateMainWindow(const char* title, const RECT& outer) override
  {
    window_ = true;
    title_ = title;
    geometry_ = outer;
    return true;
  }
  void DestroyMainWindow() override { window_ = false; }
  void SetTitle(const char* title) override { title_ = title; }
  void SetGeometry(const RECT& outer) override { geometry_ = outer; }
  void SetMenuBar(MenuObject* menu) override { menu_shown_ = menu != nullptr; }
  std::string DescribeMenuBar() override
  {
    // SetMenuBar keeps only whether a menu was given, so the text is built from the main window's
    // current menu. Without a window or a shown menu it is empty.
    HWND main = MainWindowHandle();
    return menu_shown_ && main ? DescribeMenuModel(MenuObjectOf(GetMenu(main))) : "";
  }
  void MenuItemChanged(MenuObject*, int) override {}
  void SetFullscreen(bool on) override { fullscreen_ = on; }
  void SetDecorated(bool) override {}
  void SetCursorHidden(bool hidden) override { cursor_hidden_ = hidden; }
  void WarpPointer(POINT) override {}
  void QueueDraw() override
  {
    // With capture off the picture is never fetched, so width, height and xrgb keep their earlier
    // values while presents still rises.
    if (!capture_)
    {
      frame_.presents++;
      return;
    }
    PresentImage image;
    // A draw with no image to show is not counted, and the last captured frame stays as it was.
    if (!GetPresentImage(&image))
      return;
    frame_.width = image.width;
    frame_.height = image.height;
    frame_.xrgb.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; y++)
    {
      // The stride is in bytes, so the row address is worked out on a byte pointer before it is
      // read as 32-bit pixels; the copy is packed at exactly width pixels per row.
      const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.pixels) +
                                                              static_cast<size_t>(y) * image.stride);
      for (int x = 0; x < image.width; x++)
        frame_.xrgb[static_cast<size_t>(y) * image.width + x] = row[x] & 0xFFFFFF;
    }
    frame_.presents++;
  }
  void AcceptDrops(bool on) override { drops_ = on; }
  void ActivateMenuBar() override { menu_activations_++; }
  bool IsActive() override { return config_.active; }
  int MessageBox(const char*, const char*, UINT) override
  {
    // An unscripted message box is answered with OK, so it never blocks a run.
    if (answers_.empty())
      return IDOK;
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }

  bool ChooseFile(const FileChooserRequest& request, std::string* path) override
  {
    if (file_answers_.empty())
      return false;
    // The answer is copied out and leaves the queue before it is called, so a chooser opened
    // during the call would take the next answer. An empty path counts as Cancel.
    auto answer = file_answers_.front();
    file_answers_.pop_front();
    *path = answer(request);
    return !path->empty();
  }
  bool ChooseFolder(HWND, const std::string& title, const std::string& initial, std::string* path) override
  {
    if (folder_answers_.empty())
      return false;
    auto answer = folder_answers_.front();
    folder_answers_.pop_front();
    *path = answer(title, initial);
    return !path->empty();
  }

  void Pump(int wait_ms) override
  {
    // A waiting pump with no steps left would otherwise end in the closing code below, while the
    // modal dialog still stood open.
    if (wait_ms != 0 && steps_.empty() && ModalDialogOpen())
    {
      // Nothing more for the user to do in the dialog: it is closed.
      CancelModalDialog();
      return;
    }
    if (wait_ms == 0)
    {
      // Time moves before the step runs, so the step already sees the clock of this pump.
      if (pump_cost_)
        AdvanceTime(pump_cost_);
      RunStep();
      // With the script done the user closes the window; a script that never
      // finishes still ends after this many frames.
      if (((scripted_ && steps_.empty()) || ++pumps_ == PUMP_LIMIT) && closes_ == 0 && MainWindowHandle())
      {
        // Counted before the request, so a pump nested inside the close handling does not ask
        // again. The waiting branch shares this counter.
        closes_++;
        HostCloseRequested();
      }
      return;
    }
    if (RunStep())
      return;
    if (!steps_.empty() || wait_ms > 0)
    {
      // A timed wait passes at once in virtual time: 10 moves the clock 10 ms. An endless wait
      // (-1) with a step still pending moves it 1 ms, so that the step is retried soon.
      AdvanceTime(wait_ms > 0 ? static_cast<uint32_t>(wait_ms) : 1u);
      // Counts waiting pumps since the last completed step, not milliseconds: a 10 ms wait adds 1.
      // At the limit, even a step that keeps returning false no longer holds off the close.
      if (++idle_ms_ < IDLE_LIMIT)
        return;
    }
    // Nothing left to do: the user closes the window (twice, then the
    // session ends) so that a run always terminates.
    idle_ms_ = 0;
    // Without a main window there is nothing to close, so the quit message is posted straight
    // away.
    if (closes_++ < 2 && MainWindowHandle())
      HostCloseRequested();
    else
      PostQuitMessage(0);
  }
  // Pump never blocks, so there is no wait to end.
  void Wake() override {}

  bool OpenAudio(const AudioFormat& format, AudioPull pull, void* context) override
  {
    if (!config_.audio)
      return false;
    audio_format_ = format;
    pull_ = pull;
    pull_context_ = context;
    audio_open_ = true;
    audio_paused_ = true;
    audio_opens_++;
    // A reopened stream starts with no leftover credit, but played_ is not cleared and goes on
    // collecting across streams.
    audio_credit_ = 0;
    return true;
  }
  void PauseAudio(bool paused) override { audio_paused_ = paused; }
  void CloseAudio() override
  {
    audio_open_ = false;
    pull_ = nullptr;
  }

  bool InitJoysticks() override { return config_.joysticks; }
  int JoystickCount() override { return static_cast<int>(joysticks_.size()); }
  bool ReadJoystick(int index, JoystickState* state) override
  {
    // An unplugged joystick fails here yet still counts in JoystickCount, so the indexes of the
    // others do not shift.
    if (!config_.joysticks || index < 0 || index >= static_cast<int>(joysticks_.size()) || !plugged_[index])
      return false;
    *state = joysticks_[static_cast<size_t>(index)];
    return true;
  }

  // The null device consumes the stream at its rate, one chunk at a time.
  void Tick()
  {
    // No credit builds up while paused, so resuming does not cause a burst of pulls to catch up.
    if (!audio_open_ || audio_paused_ || !pull_)
      return;
    int frame_bytes = audio_format_.channels * audio_format_.bits / 8;
    int chunk = audio_format_.chunk_frames * frame_bytes;
    // Credit is in thousandths of a byte, taking each tick as one millisecond. At 44100 Hz, 16-bit
    // stereo, a tick adds 176400 and a 256-frame chunk costs 1024000, so the sixth tick pulls 1024
    // bytes and carries 34400 over.
    audio_credit_ += static_cast<uint64_t>(audio_format_.rate) * frame_bytes;
    while (audio_credit_ >= static_cast<uint64_t>(chunk) * 1000)
    {
      audio_credit_ -= static_cast<uint64_t>(chunk) * 1000;
      size_t at = played_.size();
      played_.resize(at + static_cast<size_t>(chunk));
      pull_(pull_context_, played_.data() + at, chunk);
    }
  }

  HeadlessConfig config_;
  std::deque<std::function<bool()>> steps_;
  uint32_t pump_cost_ = 0;
  std::deque<int> answers_;
  std::deque<std::function<std::string(const FileChooserRequest&)>> file_answers_;
  std::deque<std::function<std::string(const std::string&, const std::string&)>> folder_answers_;
  std::vector<JoystickState> joysticks_;
  // Runs parallel to joysticks_: both grow together in PlugJoystick and neither shrinks.
  std::vector<bool> plugged_;
  HeadlessFrame frame_;
  bool capture_ = true;
  std::string title_;
  RECT geometry_{};
  bool window_ = false;
  bool menu_shown_ = false;
  bool fullscreen_ = false;
  bool cursor_hidden_ = false;
  bool drops_ = false;
  int menu_activations_ = 0;
  AudioFormat audio_format_;
  AudioPull pull_ = nullptr;
  void* pull_context_ = nullptr;
  bool audio_open_ = false;
  bool audio_paused_ = true;
  int audio_opens_ = 0;
  uint64_t audio_credit_ = 0;
  std::vector<uint8_t> played_;
  uint32_t idle_ms_ = 0;
  int closes_ = 0;
  uint64_t pumps_ = 0;
  // Stays true once a step has been added, which tells a finished script from a run that never had
  // one.
  bool scripted_ = false;

private:
  static constexpr uint32_t IDLE_LIMIT = 600000;
  static constexpr uint64_t PUMP_LIMIT = 200000;

  bool RunStep()
  {
    if (steps_.empty())
      return false;
    // A step may open a modal dialog whose loop runs the next steps, so it
    // leaves the queue while it runs.
    std::function<bool()> step = std::move(steps_.front());
    steps_.pop_front();
    if (!step())
    {
      // Goes back to the front, ahead of steps it may have added itself, so the script keeps its
      // order.
      steps_.push_front(std::move(step));
      return false;
    }
    idle_ms_ = 0;
    return true;
  }
};

std::unique_ptr<HeadlessHost> g_host;

void ClockTick(uint32_t)
{
  // StopHeadless does not unregister this listener itself, so a tick may come when no host exists.
  if (g_host)
    g_host->Tick();
}

} // namespace

void StartHeadless(const HeadlessConfig& config)
{
  // The host takes its own copy of the config, which SetHeadlessActive changes later.
  g_host = std::make_unique<HeadlessHost>(config);
  SetHost(g_host.get());
  UseVirtualClock(true, config.clock_start);
  SetClockListener(ClockTick);
  ResetWindowModel();
  ResetMenuModel();
  SetDesktopFormat(32, 0x00FF0000, 0x0000FF00, 0x000000FF);
  // These settings live outside the host object, so they are put back here to keep one run's
  // injected faults out of the next.
  InjectSurfaceLost(0);
  InjectStillDrawing(0);
  RefuseSecondSurfaceInterface(false);
  FailDirectDrawCreate(false);
  ResetDirectInputFaults();
}

void SetHeadlessFrameCapture(bool on)
{
  if (g_host)
    g_host->capture_ = on;
}

void StopHeadless()
{
  // The host is detached before it is destroyed, so CurrentHost is not left pointing at a dead
  // object.
  SetHost(nullptr);
  UseVirtualClock(false);
  g_host.reset();
}

void AddScriptStep(std::function<bool()> step)
{
  // This and the functions below use g_host unchecked, so they may be called only between
  // StartHeadless and StopHeadless.
  g_host->steps_.push_back(std::move(step));
  g_host->scripted_ = true;
}

void SetPumpCost(uint32_t ms)
{
  g_host->pump_cost_ = ms;
}

void ScriptMessageBoxAnswers(std::vector<int> answers)
{
  // Replaces any answers still queued, whereas the chooser functions below append theirs.
  g_host->answers_.assign(answers.begin(), answers.end());
}

void ScriptFileChooser(std::function<std::string(const FileChooserRequest&)> answer)
{
  g_host->file_answers_.push_back(std::move(answer));
}

void ScriptFolderChooser(std::function<std::string(const std::string&, const std::string&)> answer)
{
  g_host->folder_answers_.push_back(std::move(answer));
}

void SetHeadlessActive(bool active)
{
  g_host->config_.active = active;
}

void PlugJoystick(const JoystickState& state)
{
  g_host->joysticks_.push_back(state);
  g_host->plugged_.push_back(true);
}

void SetJoystick(int index, const JoystickState& state)
{
  if (index >= 0 && index < static_cast<int>(g_host->joysticks_.size()))
    g_host->joysticks_[static_cast<size_t>(index)] = state;
}

void UnplugJoystick(int index)
{
  if (index >= 0 && index < static_cast<int>(g_host->plugged_.size()))
    g_host->plugged_[static_cast<size_t>(index)] = false;
}

void ReplugJoystick(int index)
{
  if (index >= 0 && index < static_cast<int>(g_host->plugged_.size()))
    g_host->plugged_[static_cast<size_t>(index)] = true;
}

const HeadlessFrame& HeadlessPresentedFrame()
{
  // A reference to the live frame: later draws change it and StopHeadless ends its life, so copy
  // it to compare two pictures.
  return g_host->frame_;
}

std::string HeadlessTitle()
{
  return g_host->title_;
}

RECT HeadlessRequestedGeometry()
{
  // The rectangle last passed to CreateMainWindow or SetGeometry; destroying the window does not
  // clear it.
  return g_host->geometry_;
}

bool HeadlessMenuBarShown()
{
  return g_host->menu_shown_;
}

bool HeadlessFullscreen()
{
  return g_host->fullscreen_;
}

bool HeadlessWindowExists()
{
  return g_host->window_;
}

bool HeadlessCursorHidden()
{
  return g_host->cursor_hidden_;
}

bool HeadlessDropsAccepted()
{
  return g_host->drops_;
}

int HeadlessMenuActivations()
{
  return g_host->menu_activations_;
}

const std::vector<uint8_t>& HeadlessAudioPlayed()
{
  // Also a live reference: further ticks append to it and may move its storage, so do not hold
  // data pointers across a pump.
  return g_host->played_;
}

AudioFormat HeadlessAudioFormat()
{
  return g_host->audio_format_;
}

bool HeadlessAudioPaused()
{
  return g_host->audio_paused_;
}

int HeadlessAudioOpens()
{
  return g_host->audio_opens_;
}

} // namespace plat
