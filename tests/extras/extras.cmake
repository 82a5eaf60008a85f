# Tests of extras/.
target_sources(common-tests PRIVATE
  tests/extras/cdaudio_test.cpp
)
