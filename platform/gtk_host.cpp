// The desktop host's glue: GTK started, the event pump and its waits, the
// SDL devices (sdl_devices.cpp) behind the sound and joystick calls, and the
// helpers both the window (gtk_window.cpp) and the dialogs (gtk_dialog.cpp)
// use; gtk_host.h holds the class all three define.
#include "platform/gtk_host.h"

#include <cstdio>
#include <gtk/gtk.h>

namespace plat
{

DesktopHost::DesktopHost(int* argc, char*** argv)
{
  DisplayOpen = gtk_init_check(argc, argv) == TRUE;
  if (DisplayOpen)
    ProbeMenuBarHeight();
}

void DesktopHost::Pump(int wait_ms)
{
  if (!DisplayOpen)
  {
    if (wait_ms != 0)
      g_usleep(static_cast<gulong>(wait_ms > 0 ? wait_ms : 50) * 1000);
    return;
  }
  if (wait_ms != 0)
  {
    // The time-out source removes itself when it fires; only one that is
    // still pending (an event ended the wait first) is removed here.
    guint source = 0;
    if (wait_ms > 0)
      source = g_timeout_add(static_cast<guint>(wait_ms), OnWaitTimeout, &source);
    g_main_context_iteration(nullptr, TRUE);
    if (source)
      g_source_remove(source);
  }
  for (int n = 0; n < 64 && g_main_context_pending(nullptr); n++)
    g_main_context_iteration(nullptr, FALSE);
}

void DesktopHost::Wake()
{
  g_main_context_wakeup(nullptr);
}

bool DesktopHost::OpenAudio(const AudioFormat& format, AudioPull pull, void* context)
{
  return Sdl.OpenAudio(format, pull, context);
}

void DesktopHost::PauseAudio(bool paused)
{
  Sdl.PauseAudio(paused);
}

void DesktopHost::CloseAudio()
{
  Sdl.CloseAudio();
}

bool DesktopHost::InitJoysticks()
{
  return Sdl.InitJoysticks();
}

int DesktopHost::JoystickCount()
{
  return Sdl.JoystickCount();
}

bool DesktopHost::ReadJoystick(int index, JoystickState* state)
{
  return Sdl.ReadJoystick(index, state);
}

// "x,y": the centre of a widget on the screen.
std::string DesktopHost::ScreenCentre(GtkWidget* widget)
{
  // The allocation is relative to the widget's GdkWindow unless the
  // widget has a window of its own.
  int ox = 0, oy = 0;
  if (GdkWindow* window = gtk_widget_get_window(widget))
    gdk_window_get_origin(window, &ox, &oy);
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  if (!gtk_widget_get_has_window(widget))
  {
    ox += a.x;
    oy += a.y;
  }
  return std::to_string(ox + a.width / 2) + "," + std::to_string(oy + a.height / 2);
}

// A reader never sees the file half written.
void DesktopHost::WriteWhole(const std::string& path, const std::string& text)
{
  if (std::FILE* f = std::fopen((path + ".tmp").c_str(), "w"))
  {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::rename((path + ".tmp").c_str(), path.c_str());
  }
}

// A picture of the program (an icon, a dialog's bitmap) for GTK; null for
// an empty one.
GdkPixbuf* DesktopHost::Pixbuf(const IconImage& icon)
{
  if (icon.width <= 0 || icon.height <= 0)
    return nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height);
  if (!pixbuf)
    return nullptr;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < icon.height; y++)
  {
    for (int x = 0; x < icon.width; x++)
    {
      uint32_t argb = icon.argb[y * icon.width + x];
      guchar* p = pixels + y * stride + x * 4;
      p[0] = static_cast<guchar>(argb >> 16);
      p[1] = static_cast<guchar>(argb >> 8);
      p[2] = static_cast<guchar>(argb);
      p[3] = static_cast<guchar>(argb >> 24);
    }
  }
  return pixbuf;
}

gboolean DesktopHost::OnWaitTimeout(gpointer source)
{
  *static_cast<guint*>(source) = 0;
  return G_SOURCE_REMOVE;
}

Host* CreateDesktopHost(int* argc, char*** argv)
{
  return new DesktopHost(argc, argv);
}

void DestroyDesktopHost(Host* host)
{
  delete host;
}

} // namespace plat
