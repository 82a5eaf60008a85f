# Micro-benchmarks of the hot paths (Google Benchmark).  bench/run drives the
# whole-machine figures through velmor-run.
add_executable(velmor-bench bench/bench_cartridge.cpp bench/c4_bench.cpp bench/cpu_dispatch_bench.cpp
  bench/dma_bench.cpp bench/filters_bench.cpp bench/render_bench.cpp bench/sa1_bench.cpp bench/sound_bench.cpp
  bench/superfx_bench.cpp)
target_link_libraries(velmor-bench PRIVATE velmor_headless benchmark::benchmark)

# The presentation path of the platform layer (headless surfaces, the desktop
# host's composition through cairo).
if(VELMOR_BUILD_FRONTEND)
  add_executable(velmor-present-bench bench/present_bench.cpp)
  target_link_libraries(velmor-present-bench PRIVATE velmor_platform benchmark::benchmark benchmark::benchmark_main)
endif()
