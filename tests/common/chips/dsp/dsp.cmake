# Tests of common/chips/dsp/.
target_sources(common-tests PRIVATE
  tests/common/chips/dsp/dsp1_test.cpp
  tests/common/chips/dsp/dsp2_test.cpp
  tests/common/chips/dsp/dsp_fixture_test.cpp
  tests/common/chips/dsp/dsp_port.cpp
)
velmor_add_fixture_rom(dsp1_commands)
