# The machine as a whole: settings and the resets.
target_sources(velmor_core PRIVATE
  common/filekind.cpp
  common/reset.cpp
  common/settings.cpp
)
