# The 65c816 core: instruction handlers and tables, the bus, the execution loop and scheduler.
target_sources(velmor_core PRIVATE
  common/cpu/bus.cpp
  common/cpu/cpu_ops_alu.cpp
  common/cpu/cpu_ops_branch.cpp
  common/cpu/cpu_ops_load.cpp
  common/cpu/cpu_ops_stack.cpp
  common/cpu/cpu_tables.cpp
  common/cpu/cpuexec.cpp
)
