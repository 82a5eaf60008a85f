# The picture renderer.
target_sources(velmor_core PRIVATE
  common/gfx.cpp
  common/tile.cpp
  common/tilerast.cpp
  common/render.cpp
  common/bglayers.cpp
  common/sprites.cpp
  common/clipwin.cpp
  common/tilerast_math.cpp
  common/mode7.cpp
  common/screentext.cpp
)
