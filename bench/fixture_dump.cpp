// fixture-dump: runs one fixture ROM headless in one picture configuration
// and writes what a speed change must leave as it was: a digest of every
// presented frame, the last frame's pixels as the renderer left them, the
// whole sound stream, and video, work and save RAM.  bench/compare-dumps
// builds it against two trees and compares the files.
//
// Usage: fixture-dump ROM OUTDIR FRAMES FORMAT HIRES INTERPOLATE [IDLESKIP]
//   FORMAT 0-5 a 16-bit layout (PixelFormat), 8 the 8-bit indexed screen;
//   HIRES and INTERPOLATE 0 or 1 (hi-res drawing, Mode 7 smoothing);
//   IDLESKIP 0 runs every idle loop instruction by instruction (default 1).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cart/memmap.h"
#include "common/host.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "tools/headless_host.h"

namespace
{

uint64_t Digest(const std::vector<uint8_t>& bytes)
{
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t byte : bytes)
    hash = (hash ^ byte) * 0x100000001B3ull;
  return hash;
}

bool Write(const std::string& path, const void* data, size_t size)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 7 && argc != 8)
  {
    std::fprintf(stderr, "usage: fixture-dump ROM OUTDIR FRAMES FORMAT HIRES INTERPOLATE [IDLESKIP]\n");
    return 2;
  }
  const char* rom = argv[1];
  const std::string out = argv[2];
  const int frames = std::atoi(argv[3]);
  const int format = std::atoi(argv[4]);
  HeadlessOptions options;
  options.hires = std::atoi(argv[5]) != 0;
  options.pixel_format = format == PIXEL_FORMAT_RGB565 ? PIXEL_FORMAT_RGB565 : PIXEL_FORMAT_RGB555;
  if (!HeadlessStart(options))
    return 1;
  // The host starts in RGB555 or RGB565; the other layouts and the 8-bit
  // screen are set up as the window's display settings would.
  if (format == 8)
  {
    g_Settings.RenderSixteenBit = 0;
    g_Settings.TransparencyInEffect = 0;
  }
  else if (!SelectPixelFormat(static_cast<uint32_t>(format)))
    return 2;
  SelectRenderTarget();
  if (!InitPictureRenderer())
    return 1;
  g_Settings.Mode7Interpolate = std::atoi(argv[6]) != 0;
  // The cartridge set-up takes the idle-loop skip from this setting.
  if (argc == 8 && std::atoi(argv[7]) == 0)
    g_Settings.IdleLoopSkipSetting = 0;
  HeadlessSetHostTime(1000000000);
  HeadlessSetLocalClock(12, 0, 0);
  if (!HeadlessLoadCartridge(rom))
  {
    std::fprintf(stderr, "fixture-dump: cannot load %s: %s\n", rom, HeadlessLastMessage().c_str());
    return 1;
  }
  std::vector<uint64_t> digests;
  for (int n = 0; n < frames; n++)
  {
    HeadlessRunFrames(1);
    digests.push_back(Digest(HeadlessPresentedPixels()));
  }
  const std::vector<uint8_t>& last = HeadlessPresentedPixels();
  const std::vector<int16_t>& audio = HeadlessAudio();
  const size_t sram_size = g_Memory.SaveRamMask ? static_cast<size_t>(g_Memory.SaveRamMask) + 1 : 0;
  const bool ok = Write(out + "/frames", digests.data(), digests.size() * sizeof(uint64_t)) &&
                  Write(out + "/frame", last.data(), last.size()) &&
                  Write(out + "/audio", audio.data(), audio.size() * sizeof(int16_t)) &&
                  Write(out + "/vram", g_Memory.VideoRam, VIDEO_RAM_SIZE) &&
                  Write(out + "/wram", g_Memory.WorkRam, WORK_RAM_SIZE) &&
                  Write(out + "/sram", g_Memory.SaveRam, sram_size);
  HeadlessShutdown();
  return ok ? 0 : 1;
}
