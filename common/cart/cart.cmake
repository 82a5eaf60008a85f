# The cartridge: memory object and map layouts, loading, ROM set-up, save RAM, per-title fixes, the zip loader.
target_sources(velmor_core PRIVATE
  common/cart/loader.cpp
  common/cart/loadzip.cpp
  common/cart/memmap.cpp
  common/cart/memmaps.cpp
  common/cart/romsetup.cpp
  common/cart/sram.cpp
  common/cart/titlefix.cpp
)
