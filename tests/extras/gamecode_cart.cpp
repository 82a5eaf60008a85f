/*
 * Builds cartridge images in memory, opens them on the emulated machine and compares what the
 * game-code keys do with a table row. RunCodeCase ties the helpers together: it builds and loads
 * an image, sets bytes, presses next to reach a code, applies it and runs one frame, checking the
 * screen message and the machine bytes on the way. The machine, game-code and movie states are
 * globals, so image edits belong before the load and byte writes after it.
 */
#include "tests/extras/gamecode_cart.h"

#include <cstring>
#include <iconv.h>

#include "common/cart/memmap.h"
#include "common/render/gfx.h"
#include "common/states/movie.h"
#include "extras/gamecodes.h"
#include "tests/common/cart/cart_images.h"
#include "tests/support/machine.h"
#include "tools/headless_host.h"

void GameCodeCartTest::SetUp()
{
  StartTestMachine();
  g_GameCode = GameCodeState{};
  g_Movie.Playing = 0;
}

void GameCodeCartTest::TearDown()
{
  // Repeated after the test because a fatal assertion can leave it early, with a lock or a playing
  // movie still set.
  g_GameCode = GameCodeState{};
  g_Movie.Playing = 0;
}

std::string GameCodeCartTest::ShownMessage()
{
  return g_Gfx.infoMessage ? std::string(g_Gfx.infoMessage) : std::string();
}

uint8_t GameCodeCartTest::LastLogged()
{
  const uint8_t* wram = g_Memory.WorkRam;
  uint16_t frame = static_cast<uint16_t>(wram[0x100] | (wram[0x101] << 8));
  // The log is a ring of 256 bytes and the counter is one past the last entry: 0x0100 reads
  // 0x1CFF, and 0 wraps to the same slot.
  return wram[0x1C00 + ((frame - 1) & 0xFF)];
}

std::vector<uint8_t> MakeTitleImage(bool hirom, const std::string& title, uint8_t country, size_t size)
{
  HeaderSpec header;
  header.header = hirom ? 0xFFC0 : 0x7FC0;
  header.title = title;
  header.map_mode = hirom ? 0x21 : 0x20;
  header.region = country;
  uint8_t size_code = 0;
  // Finds the smallest code whose 1024 << code holds the image: 0x20000 gives 7, 0x200000 gives
  // 11.
  while ((size_t{1024} << size_code) < size)
    size_code++;
  header.rom_size = size_code;
  header.extended = false;
  std::vector<uint8_t> image(size, 0);
  uint32_t reset = hirom ? 0x8000 : 0x0000;
  image[reset] = 0x80; // BRA -2: the program waits
  image[reset + 1] = 0xFE;
  WriteHeader(image, header);
  return image;
}

void SealTitleImage(std::vector<uint8_t>& image, bool hirom)
{
  SetCartChecksum(image, hirom ? 0xFFC0 : 0x7FC0);
}

void OpenTitleImage(const std::vector<uint8_t>& image)
{
  ASSERT_TRUE(LoadTestImage(image, "/nonexistent/title.sfc"));
}

void Press(int key)
{
  ShowInfoMessage(nullptr);
  PressGameCodeKey(key);
}

std::string Cp932(const std::string& utf8)
{
  iconv_t converter = iconv_open("CP932", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8, out(utf8.size() * 2 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(converter, &from, &left, &to, &room), static_cast<size_t>(-1)) << utf8;
  iconv_close(converter);
  // iconv lowers room by the bytes it writes. One half-width kana is 3 bytes in UTF-8 and 1 in
  // CP932: of 10 bytes reserved 9 stay free, so 1 is kept.
  out.resize(out.size() - room);
  return out;
}

namespace
{

// Returns a reference so that Set and Check share one lookup.
uint8_t& ByteOf(const MachineByte& b)
{
  switch (b.area)
  {
    case MachineByte::WRAM: return g_Memory.WorkRam[b.offset];
    case MachineByte::SRAM: return g_Memory.SaveRam[b.offset];
    case MachineByte::IO: return IoRegisterImage()[b.offset];
    case MachineByte::ROM: break;
  }
  return g_Memory.RomImage[b.offset];
}

void Set(const std::vector<MachineByte>& bytes)
{
  for (const MachineByte& b : bytes)
    ByteOf(b) = b.value;
}

void Check(const std::vector<MachineByte>& bytes, const std::string& where)
{
  for (const MachineByte& b : bytes)
    EXPECT_EQ(ByteOf(b), b.value) << where << ": area " << b.area << " offset " << std::hex << b.offset;
}

} // namespace

void RunCodeCase(const CodeCase& c)
{
  std::vector<uint8_t> image = MakeTitleImage(c.hirom, c.title, c.country, c.size);
  if (!c.slot_title.empty())
  {
    // The field is 14 bytes, so a slot title may not be longer and the image must reach past
    // 0x10001D; shorter titles keep trailing spaces.
    std::memset(image.data() + 0x100010, ' ', 14);
    std::memcpy(image.data() + 0x100010, c.slot_title.data(), c.slot_title.size());
    SealTitleImage(image, c.hirom);
  }
  OpenTitleImage(image);
  Set(c.before);
  for (int i = 0; i < c.code; i++)
    Press(GAME_CODE_KEY_NEXT);
  EXPECT_EQ(GameCodeCartTest::ShownMessage(), c.selected) << c.name;
  if (!c.confirmation)
    return;
  Press(GAME_CODE_KEY_APPLY);
  EXPECT_EQ(GameCodeCartTest::ShownMessage(), c.confirmation) << c.name;
  Check(c.after, std::string(c.name) + ", after the apply");
  EXPECT_EQ(g_GameCode.Locked, c.locks ? 1 : 0) << c.name;
  // Overwriting the bytes first shows whether the frame end writes them or they merely remain from
  // the apply.
  Set(c.between);
  HeadlessRunFrames(1);
  Check(c.after_frame, std::string(c.name) + ", after the frame end");
}
