target_sources(common-tests PRIVATE
  tests/common/bus_test.cpp
  tests/common/cpuexec_test.cpp
  tests/common/memmap_test.cpp
  tests/common/reset_test.cpp
)
velmor_add_fixture_rom(smoke)
