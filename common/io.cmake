# The PPU and CPU register ports, DMA, HDMA and the controller ports.
target_sources(velmor_core PRIVATE
  common/controls.cpp
  common/cpuio.cpp
  common/dma.cpp
  common/hdma.cpp
  common/ppu.cpp
)
