# The cartridge co-processors and the add-on support, one pair per chip.
target_sources(velmor_core PRIVATE
  common/chips/coproc_stubs.cpp
)
