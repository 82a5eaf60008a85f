# The Satellaview and the Sufami Turbo.
target_sources(velmor_core PRIVATE
  common/chips/bsx/bsx.cpp
  common/chips/bsx/bsx_patch.cpp
  common/chips/bsx/sufami.cpp
)
