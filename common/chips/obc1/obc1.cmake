# The OBC1.
target_sources(velmor_core PRIVATE
  common/chips/obc1/obc1.cpp
)
