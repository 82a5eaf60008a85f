# Tests of common/states/.
target_sources(common-tests PRIVATE
  tests/common/states/cheats_test.cpp
  tests/common/states/freeze_blocks_test.cpp
  tests/common/states/freeze_files.cpp
  tests/common/states/freeze_test.cpp
  tests/common/states/freezefile_test.cpp
  tests/common/states/movie_test.cpp
  tests/common/states/roundtrip_test.cpp
)
velmor_add_fixture_rom(cheat_targets)
velmor_add_fixture_rom(movie_pads)
