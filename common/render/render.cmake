# The picture renderer and the pixel formats.
target_sources(velmor_core PRIVATE
  common/render/bglayers.cpp
  common/render/clipwin.cpp
  common/render/compose.cpp
  common/render/gfx.cpp
  common/render/mathpass.cpp
  common/render/mode7.cpp
  common/render/mode7_plane.cpp
  common/render/pixform.cpp
  common/render/pseudohires.cpp
  common/render/render.cpp
  common/render/screentext.cpp
  common/render/sprites.cpp
  common/render/tile.cpp
  common/render/tilerast.cpp
  common/render/tilerast_math.cpp
)
