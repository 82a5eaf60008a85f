// The scanline pass: colour math of the layers and of the back-drop with
// each operation and partner, inside and outside colour windows, over whole
// frames compared with the pixel-by-pixel model of the picture.
#include <gtest/gtest.h>
#include <vector>

#include "common/cart/memmap.h"
#include "common/io/ppu.h"
#include "common/render/clipwin.h"
#include "common/render/colourops.h"
#include "common/render/gfx.h"
#include "common/render/pixform.h"
#include "common/settings.h"
#include "tests/common/render/render_scene.h"

namespace
{

constexpr int WIDTH = 256;
constexpr int HEIGHT = 224;
// Window 1 covers pixels 37-170: odd edges, so the colour areas start and
// end inside groups of eight and sixteen pixels.
constexpr int WINDOW_LEFT = 37;
constexpr int WINDOW_RIGHT = 170;

enum Operation
{
  ADD,
  ADD_HALF,
  SUB,
  SUB_HALF
};

struct MathCase
{
  uint8_t cgwsel;  // $2130
  uint8_t cgadsub; // $2131
  bool blackBackdrop;
};

// BG1 (a third of its pixels transparent) on the main screen, BG2 on the
// sub screen, in a 555 and a 565 layout; the two layer pictures are sampled
// once.
class ColourMathPassTest : public ::testing::TestWithParam<uint32_t>
{
protected:
  void SetUp() override
  {
    scene::Reset();
    g_Settings.TransparencyInEffect = 1;
    g_Settings.GFXengine2 = 0;
    SelectPixelFormat(GetParam());
    ASSERT_TRUE(InitPictureRenderer());
    scene::FillPalette(31);
    g_Ppu.BgMode = 1;
    scene::FillLayer(0, 4, 0x0000, 0x8000, false, 32);
    scene::FillLayer(1, 4, 0x2000, 0xA000, false, 33);
    scene::SetScroll(0, 11, 0);
    scene::SetScroll(1, 70, 5);
    g_Ppu.FixedColourRed = 6;
    g_Ppu.FixedColourGreen = 20;
    g_Ppu.FixedColourBlue = 9;
    g_Ppu.Window1Left = WINDOW_LEFT;
    g_Ppu.Window1Right = WINDOW_RIGHT;
    g_Ppu.Window1Enable[CLIP_SLOT_COLOUR] = 1;
    g_Ppu.Window1Inside[CLIP_SLOT_COLOUR] = 1;
    main_.resize(WIDTH * HEIGHT);
    sub_.resize(WIDTH * HEIGHT);
    for (int y = 0; y < HEIGHT; y++)
    {
      for (int x = 0; x < WIDTH; x++)
      {
        IoRegisterImage()[0x212C] = 0x01;
        main_[y * WIDTH + x] = Sample(x, y);
        IoRegisterImage()[0x212C] = 0x02;
        sub_[y * WIDTH + x] = Sample(x, y);
      }
    }
  }

  // A layer pixel, or -1 for the back-drop.
  static int32_t Sample(int x, int y)
  {
    const uint16_t pixel = scene::ModelPixel(x, y);
    return pixel == g_PpuInt.screenColours[0] ? -1 : pixel;
  }

  static uint32_t Apply(Operation op, uint32_t a, uint32_t b)
  {
    switch (op)
    {
      case ADD: return ColourAdd(a, b);
      case ADD_HALF: return ColourAddHalf(a, b);
      case SUB: return ColourSub(a, b);
      default: return ColourSubHalf(a, b);
    }
  }

  static Operation Full(Operation op) { return op == ADD_HALF ? ADD : op == SUB_HALF ? SUB : op; }

  // The picture at (x, y), from the console's rules as the renderer keeps
  // them: a halving operation halves with a sub-screen pixel only (layers
  // drawn with the fixed colour as the designated partner excepted), and an
  // added black back-drop shows its partner as it is.
  uint16_t Expected(int x, int y, const MathCase& c) const
  {
    const bool in_window = x >= WINDOW_LEFT && x <= WINDOW_RIGHT;
    // Bits 4-5 = 2: colour math outside the window; bits 6-7 = 2: the main
    // screen shown outside it.
    const bool math_here = (c.cgwsel & 0x30) != 0x20 || !in_window;
    const bool main_windows = (c.cgwsel & 0xC0) != 0;
    const bool main_here = !main_windows || !in_window;
    const bool sub_partner = (c.cgwsel & 0x02) != 0;
    const int32_t main = main_[y * WIDTH + x];
    const int32_t sub_layer = sub_partner ? sub_[y * WIDTH + x] : -1;
    const uint32_t fixed = packPixel(6, 20, 9);
    const uint32_t backdrop = g_PpuInt.screenColours[0];
    // Partner kind: 0 none, 1 the fixed colour, 2 the sub-screen pixel.
    const int kind = !math_here ? 0 : sub_layer >= 0 ? 2 : 1;
    const uint32_t partner = kind == 2 ? static_cast<uint32_t>(sub_layer) : fixed;
    const uint32_t black_or_sub = kind == 2 ? static_cast<uint32_t>(sub_layer) : 0;
    const Operation op = static_cast<Operation>(c.cgadsub >> 6);
    const bool halved = op == ADD_HALF || op == SUB_HALF;
    if (!main_here)
      return static_cast<uint16_t>(black_or_sub);
    if (main >= 0)
    {
      if (!(c.cgadsub & 0x01) || kind == 0)
        return static_cast<uint16_t>(main);
      if (halved && !sub_partner)
        return static_cast<uint16_t>(Apply(op, static_cast<uint32_t>(main), fixed));
      return static_cast<uint16_t>(Apply(kind == 1 ? Full(op) : op, static_cast<uint32_t>(main), partner));
    }
    if (!(c.cgadsub & 0x20) || kind == 0)
      return static_cast<uint16_t>(backdrop);
    if (op == ADD && backdrop == 0)
      return static_cast<uint16_t>(main_windows ? black_or_sub : partner);
    return static_cast<uint16_t>(Apply(kind == 1 ? Full(op) : op, backdrop, partner));
  }

  std::vector<int32_t> main_, sub_;
};

TEST_P(ColourMathPassTest, EveryOperationWithEachPartnerAndColourWindow)
{
  const uint8_t selects[] = {0x21, 0x61, 0xA1, 0xE1, 0x20, 0x01};
  const uint8_t controls[] = {0x02, 0x00, 0x22, 0x82};
  for (const uint8_t cgadsub : selects)
  {
    for (const uint8_t cgwsel : controls)
    {
      for (const bool black : {false, true})
      {
        const MathCase c{cgwsel, cgadsub, black};
        if (black)
          scene::SetColour(0, 0, 0, 0);
        else
          scene::SetColour(0, 3, 12, 25);
        scene::SetRegister(0x212C, 0x01);
        scene::SetRegister(0x212D, 0x02);
        scene::SetRegister(0x2130, cgwsel);
        scene::SetRegister(0x2131, cgadsub);
        scene::DrawFrame();
        int bad = 0;
        for (int y = 0; y < HEIGHT; y++)
        {
          for (int x = 0; x < WIDTH; x++)
          {
            if (scene::Pixel(x, y) != Expected(x, y, c) && bad++ < 4)
              ADD_FAILURE() << "$2130=" << std::hex << int{cgwsel} << " $2131=" << int{cgadsub}
                            << (black ? " black" : "") << std::dec << ": pixel " << x << "," << y << " is "
                            << std::hex << scene::Pixel(x, y) << ", expected " << Expected(x, y, c);
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ColourMathPassTest,
                         ::testing::Values(PIXEL_FORMAT_RGB555, PIXEL_FORMAT_RGB565));

} // namespace
