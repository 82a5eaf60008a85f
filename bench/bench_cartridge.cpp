// Cartridge images for the micro-benchmarks.
#include "bench/bench_cartridge.h"

#include <algorithm>
#include <cstring>

#include "tools/headless_host.h"

std::vector<uint8_t> MakeBenchImage(size_t size, uint8_t fill, const BenchHeader& header)
{
  std::vector<uint8_t> image(size, fill);
  // The writes from here on are unchecked, so `size` must be at least 0x8000 bytes.
  uint8_t* h = image.data() + 0x7FC0;
  std::memset(h, ' ', 21);
  // A longer title is cut at 21 characters, because byte 21 (0x15) already holds the map mode; no
  // terminator is copied.
  std::memcpy(h, header.Title, std::min<size_t>(std::strlen(header.Title), 21));
  h[0x15] = header.Map;
  h[0x16] = header.Type;
  h[0x17] = header.RomSize;
  h[0x18] = header.RamSize;
  h[0x19] = 0x01; // North America
  h[0x1C] = 0xFF;
  h[0x1D] = 0xFF;
  h[0x1E] = 0x00;
  h[0x1F] = 0x00;
  image[0x7FFC] = 0x00;
  image[0x7FFD] = 0x80;
  // The operand $FE is -2, counted from the next instruction at $8002, so the branch lands on
  // $8000 again.
  image[0x0000] = 0x80; // $8000: BRA *
  image[0x0001] = 0xFE;
  return image;
}

bool LoadBenchImage(const std::vector<uint8_t>& image, const char* name)
{
  HeadlessOptions options;
  options.sound = false;
  options.render = false;
  HeadlessStart(options);
  return HeadlessLoadCartridgeImage(image.data(), image.size(), name);
}
