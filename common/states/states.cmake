# Saved states, cheats and movies.
target_sources(velmor_core PRIVATE
  common/states/cheats.cpp
  common/states/states_stubs.cpp
)
