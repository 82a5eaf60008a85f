# Tests of common/states/.
target_sources(common-tests PRIVATE
  tests/common/states/cheats_test.cpp
  tests/common/states/freeze_blocks_test.cpp
  tests/common/states/freeze_files.cpp
  tests/common/states/freeze_foreign_test.cpp
  tests/common/states/freeze_test.cpp
  tests/common/states/freezefile_chips_test.cpp
  tests/common/states/freeze_older_test.cpp
  tests/common/states/freezefile_test.cpp
  tests/common/states/movie_test.cpp
  tests/common/states/roundtrip_test.cpp
  tests/common/states/special_files_test.cpp
)
# The generator of the older and the foreign saved states.
target_compile_definitions(common-tests PRIVATE VELMOR_PYTHON="${Python3_EXECUTABLE}"
  VELMOR_STATE_FILE_MAKER="${CMAKE_SOURCE_DIR}/tests/common/states/make_state_files.py")
velmor_add_fixture_rom(cheat_targets)
velmor_add_fixture_rom(sa1_work)
velmor_add_fixture_rom(superfx_sweep CONFIG superfx.cfg FX superfx_sweep.fx)
velmor_add_fixture_rom(movie_pads)
