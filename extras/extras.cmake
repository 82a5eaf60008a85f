# Per-title extras: the game-code catalogue and CD-audio auto-play.
target_sources(velmor_core PRIVATE
  extras/cdaudio.cpp
  extras/gamecodes.cpp
  extras/gamecodes_japan.cpp
  extras/gamecodes_north_america.cpp
)
