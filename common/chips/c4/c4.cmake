# The C4.
target_sources(velmor_core PRIVATE
  common/chips/c4/c4.cpp
  common/chips/c4/c4_graphics.cpp
)
