# The 65c816 core: the bus, the execution loop and scheduler, and the main
# CPU's opcode tables (the handlers are templates over the processor, in the
# cpu_ops headers, instantiated by each processor's table file).
target_sources(velmor_core PRIVATE
  common/cpu/bus.cpp
  common/cpu/cpu_tables.cpp
  common/cpu/cpuexec.cpp
)
