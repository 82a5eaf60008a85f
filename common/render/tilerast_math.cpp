// The colour-math members of the tile rasterisers: drawn as the plain 16-bit
// members, each colour then combined with the pixel's partner.
#include "common/render/colourmath.h"
#include "common/render/tilerast.h"
#include "common/render/tilerast_impl.h"

using tilerast::RasteriseFull;
using tilerast::RasteriseMosaic;
using tilerast::RasterisePart;
using tilerast::SHAPE_NORMAL;

// NAME is used twice, pasted onto the function names and looked up in colourmath, so Add yields
// RasteriseTile16Add built on colourmath::Add. The wrappers give template instances ordinary names
// whose addresses can fill the tables below, so their parameter lists have to match the rasteriser
// pointer types. The body is spliced by backslashes into one logical line; a // comment inside it
// would swallow the rest.
#define VELMOR_DEFINE_MATH_MEMBERS(NAME)                                                                     \
  void RasteriseTile16##NAME(uint32_t tile, int32_t offset, uint32_t row_offset, uint32_t lines)             \
  {                                                                                                          \
    RasteriseFull<uint16_t, colourmath::NAME, SHAPE_NORMAL>(tile, offset, row_offset, lines);                \
  }                                                                                                          \
  void RasteriseTilePart16##NAME(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,              \
                                 uint32_t row_offset, uint32_t lines)                                        \
  {                                                                                                          \
    RasterisePart<uint16_t, colourmath::NAME, SHAPE_NORMAL>(tile, offset, first, count, row_offset, lines);  \
  }                                                                                                          \
  void RasteriseTileRun16##NAME(const uint32_t* words, uint32_t count, int32_t offset, uint32_t row_offset,  \
                                uint32_t lines, const TileRunDepths& depths)                                 \
  {                                                                                                          \
    tilerast::RasteriseRun<colourmath::NAME>(words, count, offset, row_offset, lines, depths);               \
  }

// The tables below refer to the generated functions by name, so an operation added or dropped here
// needs the same change in MATH_MEMBERS, RUN_MEMBERS and, with pixel lanes, LINE_MEMBERS.
VELMOR_DEFINE_MATH_MEMBERS(Add)
VELMOR_DEFINE_MATH_MEMBERS(AddHalf)
VELMOR_DEFINE_MATH_MEMBERS(Sub)
VELMOR_DEFINE_MATH_MEMBERS(SubHalf)
VELMOR_DEFINE_MATH_MEMBERS(FixedAddHalf)
VELMOR_DEFINE_MATH_MEMBERS(FixedSubHalf)
#undef VELMOR_DEFINE_MATH_MEMBERS

#if VELMOR_PIXEL_LANES
#define VELMOR_DEFINE_LINE_MEMBERS(NAME)                                                                     \
  void RasteriseLineTiles16##NAME(const uint32_t* words, const uint8_t* row_offsets, uint32_t count,         \
                                  int32_t offset, const TileRunDepths& depths)                               \
  {                                                                                                          \
    tilerast::RasteriseLineTiles<colourmath::NAME>(words, row_offsets, count, offset, depths);               \
  }                                                                                                          \
  void RasteriseLineSpan16##NAME(uint32_t tile, int32_t offset, uint32_t first, uint32_t count,              \
                                 uint32_t row_offset, int32_t window)                                        \
  {                                                                                                          \
    tilerast::RasteriseLineSpan<colourmath::NAME>(tile, offset, first, count, row_offset, window);           \
  }

VELMOR_DEFINE_LINE_MEMBERS(Add)
VELMOR_DEFINE_LINE_MEMBERS(AddHalf)
VELMOR_DEFINE_LINE_MEMBERS(Sub)
VELMOR_DEFINE_LINE_MEMBERS(SubHalf)
VELMOR_DEFINE_LINE_MEMBERS(FixedAddHalf)
VELMOR_DEFINE_LINE_MEMBERS(FixedSubHalf)
#undef VELMOR_DEFINE_LINE_MEMBERS
#endif

void RasteriseMosaicBlock16Add(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                               uint32_t row_offset, int32_t height)
{
  RasteriseMosaic<uint16_t, colourmath::Add>(tile, offset, column, width, row_offset, height);
}

// Serves both partners: rows 2 and 3 of MATH_MEMBERS differ in their tile and part members but
// share this mosaic member, which uses its own MosaicAddHalf operation instead of AddHalf or
// FixedAddHalf.
void RasteriseMosaicBlock16AddHalf(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                                   uint32_t row_offset, int32_t height)
{
  RasteriseMosaic<uint16_t, colourmath::MosaicAddHalf>(tile, offset, column, width, row_offset, height);
}

void RasteriseMosaicBlock16Sub(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                               uint32_t row_offset, int32_t height)
{
  RasteriseMosaic<uint16_t, colourmath::Sub>(tile, offset, column, width, row_offset, height);
}

// Shared in the same way by rows 6 and 7, fixed colour and sub screen, through MosaicSubHalf.
void RasteriseMosaicBlock16SubHalf(uint32_t tile, int32_t offset, uint32_t column, int32_t width,
                                   uint32_t row_offset, int32_t height)
{
  RasteriseMosaic<uint16_t, colourmath::MosaicSubHalf>(tile, offset, column, width, row_offset, height);
}

namespace
{

// The three members that SelectColourMathRasterisers installs together. A row has to keep to one
// operation, or whole tiles, clipped tiles and mosaic blocks of the same layer would be combined
// differently.
struct MathMembers
{
  FullTileRasteriser tile;
  PartTileRasteriser tilePart;
  MosaicBlockRasteriser mosaicBlock;
};

// Indexed by $2131 bit 7 (subtract), bit 6 (half) and $2130 bit 1 (sub
// screen as partner).
// clang-format off
const MathMembers MATH_MEMBERS[8] = {
  // add, full (either partner)
  {RasteriseTile16Add, RasteriseTilePart16Add, RasteriseMosaicBlock16Add},
  {RasteriseTile16Add, RasteriseTilePart16Add, RasteriseMosaicBlock16Add},
  // add, half: fixed colour / sub screen
  {RasteriseTile16FixedAddHalf, RasteriseTilePart16FixedAddHalf, RasteriseMosaicBlock16AddHalf},
  {RasteriseTile16AddHalf, RasteriseTilePart16AddHalf, RasteriseMosaicBlock16AddHalf},
  // subtract, full
  {RasteriseTile16Sub, RasteriseTilePart16Sub, RasteriseMosaicBlock16Sub},
  {RasteriseTile16Sub, RasteriseTilePart16Sub, RasteriseMosaicBlock16Sub},
  // subtract, half: fixed colour / sub screen
  {RasteriseTile16FixedSubHalf, RasteriseTilePart16FixedSubHalf, RasteriseMosaicBlock16SubHalf},
  {RasteriseTile16SubHalf, RasteriseTilePart16SubHalf, RasteriseMosaicBlock16SubHalf},
};
// clang-format on

struct RunMember
{
  FullTileRasteriser tile;
  TileRunRasteriser run;
};

// Pairs a whole-tile member with the run member of the same operation, the tile pointer being the
// search key of TileRunOf. The first row covers drawing without colour math. Keys must stay
// unique, because the search stops at the first match.
const RunMember RUN_MEMBERS[] = {
    {RasteriseTile16, RasteriseTileRun16},
    {RasteriseTile16Add, RasteriseTileRun16Add},
    {RasteriseTile16AddHalf, RasteriseTileRun16AddHalf},
    {RasteriseTile16Sub, RasteriseTileRun16Sub},
    {RasteriseTile16SubHalf, RasteriseTileRun16SubHalf},
    {RasteriseTile16FixedAddHalf, RasteriseTileRun16FixedAddHalf},
    {RasteriseTile16FixedSubHalf, RasteriseTileRun16FixedSubHalf},
};

#if VELMOR_PIXEL_LANES
// Here the key is the part-tile member, and the value is a pair of line functions handed out
// together by TileLineOf.
struct LineMember
{
  PartTileRasteriser part;
  TileLineMembers line;
};

const LineMember LINE_MEMBERS[] = {
    {RasteriseTilePart16, {RasteriseLineTiles16, RasteriseLineSpan16}},
    {RasteriseTilePart16Add, {RasteriseLineTiles16Add, RasteriseLineSpan16Add}},
    {RasteriseTilePart16AddHalf, {RasteriseLineTiles16AddHalf, RasteriseLineSpan16AddHalf}},
    {RasteriseTilePart16Sub, {RasteriseLineTiles16Sub, RasteriseLineSpan16Sub}},
    {RasteriseTilePart16SubHalf, {RasteriseLineTiles16SubHalf, RasteriseLineSpan16SubHalf}},
    {RasteriseTilePart16FixedAddHalf, {RasteriseLineTiles16FixedAddHalf, RasteriseLineSpan16FixedAddHalf}},
    {RasteriseTilePart16FixedSubHalf, {RasteriseLineTiles16FixedSubHalf, RasteriseLineSpan16FixedSubHalf}},
};
#endif

} // namespace

// Finds the line members that draw with the same operation as the given part-tile member. Both
// pointers come back null when the member has no row, and for every argument in a build without
// pixel lanes, so a caller has to test the result before calling through it.
TileLineMembers TileLineOf(PartTileRasteriser part)
{
#if VELMOR_PIXEL_LANES
  for (const LineMember& member : LINE_MEMBERS)
  {
    // The function address is the identity of the operation; this works because C++ gives distinct
    // functions distinct addresses.
    if (member.part == part)
      return member.line;
  }
#else
  (void)part;
#endif
  return TileLineMembers{nullptr, nullptr};
}

// Derives the run member from the whole-tile member, so the selection itself only has to store the
// latter. For example, RasteriseTile16Sub gives RasteriseTileRun16Sub, while a rasteriser without
// a row gives null.
TileRunRasteriser TileRunOf(FullTileRasteriser tile)
{
  for (const RunMember& member : RUN_MEMBERS)
  {
    if (member.tile == tile)
      return member.run;
  }
  return nullptr;
}

// Writes all three shared pointers on either path, so nothing from an earlier selection remains.
// The choice is a snapshot of the colour-math registers: after they change, this has to run again
// before drawing for the new values to count.
void SelectColourMathRasterisers(bool math)
{
  // With math off the register values are not consulted, and the plain members overwrite the pixel
  // without combining it.
  if (!math)
  {
    TileRasteriserPointers.tile = RasteriseTile16;
    TileRasteriserPointers.tilePart = RasteriseTilePart16;
    TileRasteriserPointers.mosaicBlock = RasteriseMosaicBlock16;
    return;
  }
  // The shift by 5 moves select bits 7 and 6 to index bits 2 and 1, and control bit 1 becomes
  // index bit 0. Select 0xC0 with control 0x02 gives 6 | 1 = 7, the halved subtract from the sub
  // screen; select 0x40 with control 0 gives 2, the halved add of the fixed colour. The masks keep
  // the index within 0-7, so the table needs no bounds check.
  const uint32_t index = ((g_Gfx.colourMathSelect >> 5) & 6) | ((g_Gfx.colourMathControl >> 1) & 1);
  const MathMembers& members = MATH_MEMBERS[index];
  TileRasteriserPointers.tile = members.tile;
  TileRasteriserPointers.tilePart = members.tilePart;
  TileRasteriserPointers.mosaicBlock = members.mosaicBlock;
}
