# Cartridge loading, header detection, memory map layouts, save RAM, IPS
# patches and the per-title fixes.
target_sources(velmor_core PRIVATE
  common/cart_stub.cpp
)
