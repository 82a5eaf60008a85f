# Tests of common/chips/c4/.
target_sources(common-tests PRIVATE
  tests/common/chips/c4/c4_cart.cpp
  tests/common/chips/c4/c4_fixture_test.cpp
  tests/common/chips/c4/c4_graphics_test.cpp
  tests/common/chips/c4/c4_test.cpp
)
velmor_add_fixture_rom(c4_wireframe)
velmor_add_fixture_rom(bench_c4)
