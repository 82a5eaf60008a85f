# Tests of common/chips/sa1/.
target_sources(common-tests PRIVATE
  tests/common/chips/sa1/sa1_cart.cpp
  tests/common/chips/sa1/sa1_cpu_test.cpp
  tests/common/chips/sa1/sa1_test.cpp
  tests/common/chips/sa1/sa1_units_test.cpp
)
target_sources(common-tests PRIVATE tests/common/chips/sa1/sa1_fixture_test.cpp)
velmor_add_fixture_rom(sa1_compute)
velmor_add_fixture_rom(sa1_irq)
velmor_add_fixture_rom(sa1_timer_hv)
velmor_add_fixture_rom(sa1_timer_linear)
velmor_add_fixture_rom(bench_sa1)
