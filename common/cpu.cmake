# The 65c816 instruction core.
target_sources(velmor_core PRIVATE
  common/cpu_tables_stub.cpp
)
