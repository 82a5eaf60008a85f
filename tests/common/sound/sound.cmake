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

# The mixer's tests again on the mixer built without its vector paths, so
# that the portable code other processors run is checked here too.
add_executable(sound-portable-tests
  common/sound/brrmix.cpp
  tests/common/sound/brrmix_test.cpp
  tests/common/sound/echo_test.cpp
  tests/common/sound/envelope_test.cpp
  tests/common/sound/mix_golden_test.cpp
)
target_compile_definitions(sound-portable-tests PRIVATE VELMOR_PORTABLE_SOUND)
target_link_libraries(sound-portable-tests PRIVATE velmor_test_support GTest::gtest_main)
gtest_discover_tests(sound-portable-tests TEST_PREFIX portable. DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
