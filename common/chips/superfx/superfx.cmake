# The Super FX.
target_sources(velmor_core PRIVATE
  common/chips/superfx/superfx.cpp
)
