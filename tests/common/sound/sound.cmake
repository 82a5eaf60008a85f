# Tests of common/sound/.
target_sources(common-tests PRIVATE
  tests/common/sound/apu_test.cpp
  tests/common/sound/brrmix_test.cpp
  tests/common/sound/echo_test.cpp
  tests/common/sound/envelope_test.cpp
  tests/common/sound/mix_golden_test.cpp
  tests/common/sound/sound_fixture_test.cpp
  tests/common/sound/sounddsp_test.cpp
  tests/common/sound/spc700_test.cpp
  tests/common/sound/spcfile_test.cpp
)
velmor_add_fixture_rom(sound_echo)
velmor_add_fixture_rom(sound_timers)
velmor_add_fixture_rom(sound_voice)
velmor_add_fixture_rom(bench_sound)
