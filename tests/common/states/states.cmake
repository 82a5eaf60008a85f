# Tests of common/states/.
target_sources(common-tests PRIVATE
  tests/common/states/cheats_test.cpp
  tests/common/states/freeze_blocks_test.cpp
  tests/common/states/freeze_files.cpp
  tests/common/states/freeze_test.cpp
  tests/common/states/freezefile_chips_test.cpp
  tests/common/states/freezefile_test.cpp
  tests/common/states/roundtrip_test.cpp
)
velmor_add_fixture_rom(cheat_targets)
velmor_add_fixture_rom(sa1_work)
velmor_add_fixture_rom(superfx_sweep CONFIG superfx.cfg FX superfx_sweep.fx)
