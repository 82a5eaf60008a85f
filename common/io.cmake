# The CPU register page, DMA, HDMA and the controller ports.
target_sources(velmor_core PRIVATE
  common/io_stub.cpp
)
