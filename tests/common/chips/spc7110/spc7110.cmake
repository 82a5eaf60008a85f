# Tests of common/chips/spc7110/.
target_sources(common-tests PRIVATE
  tests/common/chips/spc7110/spc7110_images.cpp
  tests/common/chips/spc7110/spc7110_pack_test.cpp
  tests/common/chips/spc7110/spc7110_test.cpp
)
