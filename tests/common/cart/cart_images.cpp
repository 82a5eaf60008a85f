/*
 * Builds cartridge images in memory and gives the loader tests a fixture to load them through. An
 * image starts as seeded noise, gets its header written over that, and is summed last, because the
 * checksum covers the header bytes too. The fixture keeps an index into the host's message list,
 * moved forward before each load, so that a test sees just the messages since then.
 */
#include "tests/common/cart/cart_images.h"

#include <algorithm>
#include <cstring>

#include "common/cart/memmap.h"
#include "common/settings.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

namespace
{

// A xorshift step: the same state gives the same sequence on each run, and a state of zero would
// stay zero.
uint32_t NextRandom(uint32_t& state)
{
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Sums the half-open range [from, to) and keeps the low 16 bits.
uint16_t SumRange(const std::vector<uint8_t>& image, size_t from, size_t to)
{
  uint32_t sum = 0;
  for (size_t i = from; i < to; i++)
    sum += image[i];
  return static_cast<uint16_t>(sum);
}

} // namespace

void WriteHeader(std::vector<uint8_t>& image, const HeaderSpec& spec)
{
  uint8_t* h = image.data() + spec.header;
  std::memset(h, ' ', 21);
  // A longer title is cut at 21 bytes so that it can't run into the map mode byte at 0x15.
  std::memcpy(h, spec.title.data(), std::min<size_t>(spec.title.size(), 21));
  h[0x15] = spec.map_mode;
  h[0x16] = spec.type;
  h[0x17] = spec.rom_size;
  h[0x18] = spec.sram_code;
  h[0x19] = spec.region;
  h[0x1A] = spec.extended ? 0x33 : 0x01;
  h[0x1B] = 0x00;
  if (spec.extended)
  {
    // The copies have fixed lengths, so maker must hold at least 2 characters and game_code 4.
    std::memcpy(h - 0x10, spec.maker.data(), 2);
    std::memcpy(h - 0x0E, spec.game_code.data(), 4);
  }
  else
    std::memset(h - 0x10, 0, 6);
  // Every vector gets the reset address, low byte first: 0x8000 is stored as 00 80.
  for (int vector = 0x24; vector < 0x40; vector += 2)
  {
    h[vector] = static_cast<uint8_t>(spec.reset);
    h[vector + 1] = static_cast<uint8_t>(spec.reset >> 8);
  }
  if (spec.checksum)
    SetCartChecksum(image, spec.header);
  else
  {
    // Read low byte first these are 0x3412 and 0x7856, which add up to 0xAC68 and not 0xFFFF, so
    // the pair can't pass as checksum and complement.
    h[0x1C] = 0x12;
    h[0x1D] = 0x34;
    h[0x1E] = 0x56;
    h[0x1F] = 0x78;
  }
}

std::vector<uint8_t> MakeCartImage(size_t size, const HeaderSpec& spec, uint32_t seed)
{
  std::vector<uint8_t> image(size);
  // The added 1 keeps seed 0 from giving the zero state.
  uint32_t state = seed * 2654435761u + 1;
  for (uint8_t& byte : image)
    byte = static_cast<uint8_t>(NextRandom(state) >> 24);
  WriteHeader(image, spec);
  return image;
}

// For 3 MB, power is 2 MB and the remainder 1 MB, so the last megabyte is counted twice.
uint16_t CartChecksum(const std::vector<uint8_t>& image)
{
  size_t size = image.size();
  size_t power = 1;
  while (power * 2 <= size)
    power *= 2;
  uint32_t sum = SumRange(image, 0, std::min(power, size));
  size_t remainder = size - power;
  if (remainder > 0)
    sum += static_cast<uint32_t>(power / remainder) * SumRange(image, power, size);
  return static_cast<uint16_t>(sum);
}

void SetCartChecksum(std::vector<uint8_t>& image, uint32_t header)
{
  uint8_t* h = image.data() + header;
  // With checksum + complement = 0xFFFF the four bytes always add up to
  // 0x1FE, so the sum can be taken with that placeholder in place.
  h[0x1C] = 0xFF;
  h[0x1D] = 0xFF;
  h[0x1E] = 0x00;
  h[0x1F] = 0x00;
  uint16_t checksum = CartChecksum(image);
  uint16_t complement = static_cast<uint16_t>(~checksum);
  h[0x1C] = static_cast<uint8_t>(complement);
  h[0x1D] = static_cast<uint8_t>(complement >> 8);
  h[0x1E] = static_cast<uint8_t>(checksum);
  h[0x1F] = static_cast<uint8_t>(checksum >> 8);
}

std::vector<uint8_t> WithCopierHeader(const std::vector<uint8_t>& image)
{
  std::vector<uint8_t> out(0x200 + image.size(), 0);
  // Everything moves up by 0x200: a header at 0x7FC0 is found at 0x81C0 of the result.
  std::copy(image.begin(), image.end(), out.begin() + 0x200);
  return out;
}

void CartTest::SetUp()
{
  StartTestMachine();
  first_message_ = HeadlessMessages().size();
}

void CartTest::TearDown()
{
  // The settings are global and would otherwise carry over into the next test.
  EmulatorSettings& s = g_Settings;
  s.ForceLoROM = s.ForceHiROM = s.ForceNotInterleaved = s.ForceInterleaved2 = s.ForceInterleaved = 0;
  s.ForceNTSC = s.ForcePAL = s.ForceNoHeader = s.ForceHeader = 0;
  s.CyclesPercentage = 100;
  s.DisableOutputSram = 0;
  s.ApuRamInitialValue = 0xFF;
}

bool CartTest::Load(const std::vector<uint8_t>& image, const char* name)
{
  first_message_ = HeadlessMessages().size();
  return LoadTestImage(image, name);
}

bool CartTest::LoadFile(const std::string& path)
{
  first_message_ = HeadlessMessages().size();
  return HeadlessLoadCartridge(path.c_str());
}

std::vector<std::string> CartTest::Messages() const
{
  const auto& all = HeadlessMessages();
  // The clamp keeps the start within the list if it has become shorter than the stored index.
  return std::vector<std::string>(all.begin() + static_cast<long>(std::min(first_message_, all.size())),
                                  all.end());
}

bool CartTest::MessageShown(const std::string& text) const
{
  auto messages = Messages();
  // The whole message must match, including a trailing newline.
  return std::find(messages.begin(), messages.end(), text) != messages.end();
}
