# The PPU register port with its VRAM, OAM and CGRAM ports, the CPU register
# port, DMA, HDMA and the controller ports.
target_sources(velmor_core PRIVATE
  common/io/cgram_port.cpp
  common/io/controls.cpp
  common/io/cpuio.cpp
  common/io/dma.cpp
  common/io/hdma.cpp
  common/io/oam_port.cpp
  common/io/ppu.cpp
  common/io/vram_port.cpp
)
