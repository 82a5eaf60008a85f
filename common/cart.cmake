# Cartridge loading, header detection, memory map layouts, save RAM, IPS
# patches and the per-title fixes; and the zip cartridge loader.
target_sources(velmor_core PRIVATE
  common/loader.cpp
  common/loadzip.cpp
  common/memmaps.cpp
  common/romsetup.cpp
  common/sram.cpp
  common/titlefix.cpp
)
