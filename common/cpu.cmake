# The 65c816 instruction core.
target_sources(velmor_core PRIVATE
  common/cpu_ops_alu.cpp
  common/cpu_ops_branch.cpp
  common/cpu_ops_load.cpp
  common/cpu_ops_stack.cpp
  common/cpu_tables.cpp
)
