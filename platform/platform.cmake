# The platform layer: the Win32 model the front end is written against, with
# a GTK 3 + SDL2 host for the desktop and a headless host for the tests.
add_library(velmor_platform STATIC
  platform/app.cpp
  platform/audio_stream.cpp
  platform/dialog.cpp
  platform/directinput.cpp
  platform/filedlg.cpp
  platform/fs.cpp
  platform/gtk_dialog.cpp
  platform/gtk_host.cpp
  platform/gtk_window.cpp
  platform/headless.cpp
  platform/input.cpp
  platform/joystick.cpp
  platform/locale.cpp
  platform/mci.cpp
  platform/menu.cpp
  platform/msgloop.cpp
  platform/present.cpp
  platform/profile.cpp
  platform/property_sheet.cpp
  platform/resources.cpp
  platform/sdl_devices.cpp
  platform/surface.cpp
  platform/sync.cpp
  platform/timer.cpp
  platform/window.cpp
  platform/window_input.cpp
)
target_include_directories(velmor_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmor_platform PUBLIC PkgConfig::GTK3 PkgConfig::SDL2 Threads::Threads)
