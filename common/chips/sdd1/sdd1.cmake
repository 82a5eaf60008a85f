# The S-DD1.
target_sources(velmor_core PRIVATE
  common/chips/sdd1/sdd1.cpp
  common/chips/sdd1/sdd1_decompress.cpp
  common/chips/sdd1/sdd1_pack.cpp
)
