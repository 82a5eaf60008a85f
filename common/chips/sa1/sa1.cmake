# The SA-1.
target_sources(velmor_core PRIVATE
  common/chips/sa1/sa1.cpp
)
