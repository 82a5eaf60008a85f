# The picture renderer.
target_sources(velmor_core PRIVATE
  common/gfx_stub.cpp
)
