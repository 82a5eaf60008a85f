# Cartridge co-processors and the add-on support.
target_sources(velmor_core PRIVATE
  common/coproc_stubs.cpp
)
