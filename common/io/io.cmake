# The PPU and CPU register ports, DMA, HDMA and the controller ports.
target_sources(velmor_core PRIVATE
  common/io/controls.cpp
  common/io/cpuio.cpp
  common/io/dma.cpp
  common/io/hdma.cpp
  common/io/ppu.cpp
)
