# Tests of the cpu unit.
target_sources(common-tests PRIVATE
  tests/common/cpu_test.cpp
)
velmor_add_fixture_rom(cpu_compute)
velmor_add_fixture_rom(cpu_idle)
