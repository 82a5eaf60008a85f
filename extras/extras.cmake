# Per-title extras: the game-code catalogue and CD-audio auto-play.
target_sources(velmor_core PRIVATE
  extras/extras_stubs.cpp
)
