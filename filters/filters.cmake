# The 2x display filters on 16-bit pixels: the shared masks and blends, the
# 2xSaI family and its resampler, hq2x and lq2x, and TV mode.
target_sources(velmor_core PRIVATE
  filters/hq2x.cpp
  filters/sai2x.cpp
  filters/sai2x_resample.cpp
  filters/scaler.cpp
  filters/tvmode.cpp
)
