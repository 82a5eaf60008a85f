# Tests of the front end: the whole program on the headless host.
target_sources(win-tests PRIVATE
  tests/platform/support.cpp
  tests/win/commands_test.cpp
  tests/win/desktop_filters_test.cpp
  tests/win/desktop_dialogs_test.cpp
  tests/win/desktop_menus_test.cpp
  tests/win/desktop_smoke_test.cpp
  tests/win/desktop_states_test.cpp
  tests/win/dinput_test.cpp
  tests/win/display_test.cpp
  tests/win/files_test.cpp
  tests/win/frames_test.cpp
  tests/win/harness.cpp
  tests/win/input_poll_test.cpp
  tests/win/keys_test.cpp
  tests/win/menustate_test.cpp
  tests/win/pacing_test.cpp
  tests/win/rectconv_test.cpp
  tests/win/resources_test.cpp
  tests/win/runstate_test.cpp
  tests/win/sound_input_test.cpp
  tests/win/startup_test.cpp
)
velmor_add_fixture_rom(backdrop)
velmor_add_fixture_rom(sram_superfx)
