target_sources(imagefile-tests PRIVATE tests/imagefile/screenshot_test.cpp)
