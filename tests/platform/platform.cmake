# Tests of the platform layer, on the headless host.
target_sources(platform-tests PRIVATE
  tests/platform/devices_test.cpp
  tests/platform/input_test.cpp
  tests/platform/profile_test.cpp
  tests/platform/support.cpp
  tests/platform/timer_sync_test.cpp
  tests/platform/window_test.cpp
)
