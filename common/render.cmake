# The PPU register port and the picture renderer.
target_sources(velmor_core PRIVATE
  common/gfx_stub.cpp
  common/ppu_stub.cpp
)
