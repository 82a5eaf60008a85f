# The screenshot writers: the capture and bitmap unit, BMP, PCX, GIF and PNG.
target_sources(velmor_core PRIVATE
  imagefile/bmp.cpp
  imagefile/gif.cpp
  imagefile/pcx.cpp
  imagefile/png.cpp
  imagefile/screenshot.cpp
)
target_link_libraries(velmor_core PUBLIC PNG::PNG)
