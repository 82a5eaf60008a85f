# The Super FX: its entries for the machine (superfx.cpp), the state and
# register window, execution, tables and one file per instruction family.
target_sources(velmor_core PRIVATE
  common/chips/superfx/superfx.cpp
  common/chips/superfx/superfx_exec.cpp
  common/chips/superfx/superfx_ops_alu.cpp
  common/chips/superfx/superfx_ops_branch.cpp
  common/chips/superfx/superfx_ops_loadstore.cpp
  common/chips/superfx/superfx_ops_plot.cpp
  common/chips/superfx/superfx_ops_prefix.cpp
  common/chips/superfx/superfx_state.cpp
  common/chips/superfx/superfx_tables.cpp
)
