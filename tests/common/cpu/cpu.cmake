# Tests of common/cpu/.
target_sources(common-tests PRIVATE
  tests/common/cpu/bus_test.cpp
  tests/common/cpu/cpu_test.cpp
  tests/common/cpu/cpuexec_test.cpp
)
velmor_add_fixture_rom(smoke)
velmor_add_fixture_rom(cpu_compute)
velmor_add_fixture_rom(cpu_idle)
velmor_add_fixture_rom(cpu_wdm)
