# The Seta chips: the DSP port with the ST010 and the ST011, and the ST018.
target_sources(velmor_core PRIVATE
  common/chips/seta/st010.cpp
  common/chips/seta/st011.cpp
  common/chips/seta/st018.cpp
)
