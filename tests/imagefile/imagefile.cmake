# Tests of the screenshot writers, read back with standard decoders.
target_sources(imagefile-tests PRIVATE
  tests/imagefile/bmp_test.cpp
  tests/imagefile/gif_test.cpp
  tests/imagefile/pcx_test.cpp
  tests/imagefile/png_test.cpp
  tests/imagefile/readers.cpp
  tests/imagefile/screenshot_test.cpp
)
