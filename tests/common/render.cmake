# Tests of the render unit.
target_sources(common-tests PRIVATE
  tests/common/render_scene.cpp
  tests/common/tile_test.cpp
  tests/common/tilerast_test.cpp
  tests/common/bglayers_test.cpp
  tests/common/sprites_test.cpp
  tests/common/gfx_test.cpp
)
