# The machine as a whole: settings, the resets and the frame end.
target_sources(velmor_core PRIVATE
  common/fileio.cpp
  common/frame.cpp
  common/reset.cpp
  common/settings.cpp
)
