#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

// The host interface: the few things only a real back end can do (a window
// on a display, an audio device, joysticks, a wait for events).  The layer's
// model (window.cpp, menu.cpp, surface.cpp, audio_stream.cpp, ...) codes the
// Win32 rules once and calls the host through this interface; two hosts
// implement it: GTK 3 + SDL2 (gtk_host.cpp, sdl_devices.cpp) and the headless
// test host (headless.cpp).
namespace plat
{

struct MenuObject;
struct IconImage;
struct ControlView;
struct SheetView;
struct FileChooserRequest;

// The format of an output stream: unsigned 8-bit or signed 16-bit
// little-endian samples, interleaved channels.
struct AudioFormat
{
  int rate = 0;
  int bits = 16;
  int channels = 2;
  int chunk_frames = 256; // frames the device takes per pull
};

// Called by the device (on its own thread) for `bytes` bytes of output.
using AudioPull = void (*)(void* context, uint8_t* out, int bytes);

// One joystick as the winmm and DirectInput emulations read it.
struct JoystickState
{
  int axis_count = 0;
  int32_t axes[8] = {}; // -32768..32767
  int hat_count = 0;
  int hats[4] = {}; // bit 0 up, 1 right, 2 down, 3 left
  int button_count = 0;
  uint32_t buttons = 0; // bit n = button n
  // What the device calls itself (DirectInput reports both names).
  char product_name[64] = {};
  char instance_name[64] = {};
};

class Host
{
public:
  virtual ~Host() = default;

  // Display and main window.  Geometry is the model's: the host is told the
  // outer rectangle (menu bar + picture area) in screen coordinates.
  virtual bool HasDisplay() = 0;
  virtual int MenuBarHeight() = 0;
  virtual RECT WorkArea() = 0;
  // The bounding box of the monitors, which the windowed primary surface covers.
  virtual RECT ScreenBounds() = 0;
  virtual bool CreateMainWindow(const char* title, const RECT& outer) = 0;
  virtual void DestroyMainWindow() = 0;
  virtual void SetTitle(const char* title) = 0;
  virtual void SetGeometry(const RECT& outer) = 0;
  // Mirrors the model's menu (null hides the bar); called again after any
  // structural change of the attached tree.
  virtual void SetMenuBar(MenuObject* menu) = 0;
  // A check, enable or label change of an item of the attached tree.
  virtual void MenuItemChanged(MenuObject* menu, int position) = 0;
  // The menu bar as shown, in the form of DescribeMenuModel (platform/menu.h).
  virtual std::string DescribeMenuBar() { return ""; }
  virtual void SetFullscreen(bool on) = 0;
  virtual void SetDecorated(bool on) = 0;
  virtual void SetCursorHidden(bool hidden) = 0;
  virtual void WarpPointer(POINT screen) = 0;
  // The picture changed: repaint from the model's present image.
  virtual void QueueDraw() = 0;
  virtual void AcceptDrops(bool on) = 0;
  virtual bool IsActive() = 0;
  // Keyboard access to the menu bar (F10, or Alt pressed and released alone).
  virtual void ActivateMenuBar() {}
  virtual void Present() {}
  // The main window's icon (the class icon of its window class).
  virtual void SetIcon(const IconImage&) {}
  // A modal message box; returns IDOK or IDCANCEL.
  virtual int MessageBox(const char* text, const char* caption, UINT flags) = 0;

  // Dialogs (platform/dialog.h): the host mirrors the model.  A sheet opens
  // with its frame and buttons, a page is built the first time it shows, a
  // control changed (text, check, entries, selection, enabling, colour) or
  // got the focus from the program.
  virtual void SheetOpened(SheetView*) {}
  virtual void SheetPageBuilt(SheetView*, int) {}
  virtual void SheetPageShown(SheetView*, int) {}
  virtual void SheetClosed(SheetView*) {}
  virtual void ControlChanged(ControlView*) {}
  virtual void ControlFocused(ControlView*) {}
  // Modal choosers: true with the chosen path.
  virtual bool ChooseFile(const FileChooserRequest&, std::string*) { return false; }
  virtual bool ChooseFolder(HWND, const std::string&, const std::string&, std::string*) { return false; }

  // Handles pending host events.  wait_ms: 0 = do not wait, -1 = wait for an
  // event or a Wake, else at most that long.
  virtual void Pump(int wait_ms) = 0;
  // Thread-safe: ends a waiting Pump.
  virtual void Wake() = 0;

  // Sound output: opened paused.
  virtual bool OpenAudio(const AudioFormat& format, AudioPull pull, void* context) = 0;
  virtual void PauseAudio(bool paused) = 0;
  virtual void CloseAudio() = 0;

  // Joysticks, numbered 0.. in connection order.
  virtual bool InitJoysticks() = 0;
  virtual int JoystickCount() = 0;
  virtual bool ReadJoystick(int index, JoystickState* state) = 0;
};

Host* CurrentHost();
void SetHost(Host* host);

} // namespace plat
