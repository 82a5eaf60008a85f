# Tests of the sound unit.
target_sources(common-tests PRIVATE
  tests/common/apu_test.cpp
  tests/common/brrmix_test.cpp
  tests/common/echo_test.cpp
  tests/common/envelope_test.cpp
  tests/common/sound_fixture_test.cpp
  tests/common/sounddsp_test.cpp
  tests/common/spc700_test.cpp
  tests/common/spcfile_test.cpp
)
velmor_add_fixture_rom(sound_echo)
velmor_add_fixture_rom(sound_timers)
velmor_add_fixture_rom(sound_voice)
