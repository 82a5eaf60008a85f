# The machine's backbone: settings, cartridge memory and its map, the bus,
# the CPU loop and scheduler, and the resets.
target_sources(velmor_core PRIVATE
  common/bus.cpp
  common/cpuexec.cpp
  common/memmap.cpp
  common/pixform.cpp
  common/reset.cpp
  common/settings.cpp
)
