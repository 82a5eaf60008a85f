# The SA-1: its registers and mapping, its 65c816 core, and its arithmetic,
# bit-port, character-conversion and DMA units.
target_sources(velmor_core PRIVATE
  common/chips/sa1/sa1.cpp
  common/chips/sa1/sa1_cpu.cpp
  common/chips/sa1/sa1_units.cpp
)
