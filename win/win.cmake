# The front end: program entry and loop, settings, frame pacing, game
# opening, the core's callbacks, sound streaming, the display and input, over
# the platform layer.  The executable is build/velmor.
add_library(velmor_frontend STATIC
  win/callbacks.cpp
  win/cdaudio_device.cpp
  win/commands.cpp
  win/dinput.cpp
  win/directx.cpp
  win/frametimer.cpp
  win/input.cpp
  win/keys.cpp
  win/opengame.cpp
  win/presentation.cpp
  win/rectconv.cpp
  win/renderers.cpp
  win/runstate.cpp
  win/seams.cpp
  win/settings.cpp
  win/settings/config.cpp
  win/settings/config_keys.cpp
  win/settings/controllerpage.cpp
  win/settings/displaypage.cpp
  win/settings/emulationpage.cpp
  win/settings/folderpages.cpp
  win/settings/menustate.cpp
  win/settings/openrom.cpp
  win/settings/paths.cpp
  win/settings/sheet.cpp
  win/soundstream.cpp
  win/winmain.cpp
  win/winmsg.cpp
)
target_link_libraries(velmor_frontend PUBLIC velmor_core velmor_platform velmor_resources)

add_executable(velmor win/main.cpp)
target_link_libraries(velmor PRIVATE velmor_frontend)
