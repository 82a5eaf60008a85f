target_sources(tools-tests PRIVATE
  tests/tools/velmor_run_test.cpp
)
