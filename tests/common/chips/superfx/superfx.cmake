# Tests of common/chips/superfx/.
target_sources(common-tests PRIVATE
  tests/common/chips/superfx/superfx_exec_test.cpp
  tests/common/chips/superfx/superfx_fixture_test.cpp
  tests/common/chips/superfx/superfx_harness.cpp
  tests/common/chips/superfx/superfx_ops_alu_test.cpp
  tests/common/chips/superfx/superfx_ops_branch_test.cpp
  tests/common/chips/superfx/superfx_ops_loadstore_test.cpp
  tests/common/chips/superfx/superfx_ops_plot_test.cpp
  tests/common/chips/superfx/superfx_ops_prefix_test.cpp
  tests/common/chips/superfx/superfx_state_test.cpp
)
velmor_add_fixture_rom(superfx_basic CONFIG superfx.cfg FX superfx_basic.fx)
velmor_add_fixture_rom(superfx_ops CONFIG superfx.cfg FX superfx_ops.fx)
foreach(bits 2 4 8)
  velmor_add_fixture_rom(superfx_plot${bits} CONFIG superfx.cfg FX superfx_plot.fx)
endforeach()
velmor_add_fixture_rom(bench_superfx CONFIG superfx.cfg FX bench_superfx.fx)
