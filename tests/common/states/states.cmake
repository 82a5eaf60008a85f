# Tests of common/states/.
target_sources(common-tests PRIVATE
  tests/common/states/cheats_test.cpp
)
velmor_add_fixture_rom(cheat_targets)
