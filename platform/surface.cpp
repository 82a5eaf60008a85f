/*
 * Implements a DirectDraw-like display in plain memory: blits, locks and flips change byte arrays,
 * and a change to the front primary queues a draw with the host. The present functions then turn
 * the front surface into an XRGB picture, handing out its own memory when the format already
 * matches and otherwise converting row by row. One shared state record ties the objects together:
 * it holds the current primary, the last palette attached, the desktop format, the injected faults
 * and the conversion buffers. Full-screen use depends on order: cooperative level first, then the
 * display mode, then the primary surface, because each step reads what the one before it stored.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/host.h"
#include "platform/window.h"

namespace plat
{
namespace
{

// State shared by the objects and free functions here. The surface and palette pointers are not
// owned; the Release methods clear them before the object is deleted, so presenting never follows
// a dead pointer.
struct DisplayState
{
  int desktop_bits = 32;
  DWORD desktop_masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  DirectDrawSurface* primary = nullptr;
  // Outlives a SetPalette(nullptr) on the surface, so an 8-bit picture keeps its colours after the
  // palette is detached.
  DirectDrawPalette* last_palette = nullptr;
  bool fullscreen = false;
  // Number of coming Lock calls that will fail, on whichever surface they are made; Lock counts it
  // down.
  int lost_locks = 0;
  int still_drawing_locks = 0;
  bool refuse_second = false;
  bool fail_create = false;
  // Backs the picture returned by GetPresentImage when conversion is needed, so that picture is
  // valid only until the next converting call.
  std::vector<uint32_t> staging;
  // XRGB of every pixel value of the last 16-bit format converted, and the
  // format's masks; XRGB of the 256 palette entries of the last 8-bit present.
  std::vector<uint32_t> table16;
  DWORD table16_masks[3] = {0, 0, 0};
  uint32_t table8[256] = {};
  // The full-screen picture scaled to the monitor, with the geometry it was
  // laid out for (its black bars are written once per layout).
  std::vector<uint32_t> scaled;
  // Mode column shown by each area column; values below 0 or at least the mode width mark the side
  // bars.
  std::vector<int32_t> scaled_columns;
  int scaled_layout[4] = {0, 0, 0, 0}; // area width, height, mode width, height
};

// The state is built on first use, so callers do not depend on the order in which static objects
// are initialised.
DisplayState& D()
{
  static DisplayState state;
  return state;
}

// Null masks select the built-in layouts: 5-6-5 for 16 bits and 8-8-8 for other depths. An 8-bit
// format carries no masks, since its pixels are palette indices.
DDPIXELFORMAT FormatFor(int bits, const DWORD* masks)
{
  DDPIXELFORMAT f{};
  f.dwSize = sizeof(DDPIXELFORMAT);
  f.dwRGBBitCount = static_cast<DWORD>(bits);
  if (bits == 8)
  {
    f.dwFlags = DDPF_PALETTEINDEXED8 | DDPF_RGB;
    return f;
  }
  f.dwFlags = DDPF_RGB;
  if (masks)
  {
    f.dwRBitMask = masks[0];
    f.dwGBitMask = masks[1];
    f.dwBBitMask = masks[2];
  }
  else if (bits == 16)
  {
    f.dwRBitMask = 0xF800;
    f.dwGBitMask = 0x07E0;
    f.dwBBitMask = 0x001F;
  }
  else
  {
    f.dwRBitMask = 0x00FF0000;
    f.dwGBitMask = 0x0000FF00;
    f.dwBBitMask = 0x000000FF;
  }
  return f;
}

// Position of the mask's lowest set bit: 0x07E0 gives 5. The test for a zero mask ends the loop,
// which would otherwise never find a set bit; the result is then 0.
int Shift(DWORD mask)
{
  int s = 0;
  while (mask && !(mask & 1))
  {
    mask >>= 1;
    s++;
  }
  return s;
}

// Counts the run of set bits from the lowest one up, so the mask must be contiguous: 0x07E0 gives
// 6, and a zero mask gives 0.
int Width(DWORD mask)
{
  int shift = Shift(mask);
  mask >>= shift;
  int w = 0;
  while (mask & 1)
  {
    mask >>= 1;
    w++;
  }
  return w;
}

// A channel of `w` bits widened to 8 by repeating its bits below it (5 bits:
// v << 3 | v >> 2), so that full intensity is 255 and 0 stays 0.
uint32_t ExpandChannel(uint32_t v, int w)
{
  // Channels wider than 8 bits keep only their top 8.
  if (w >= 8)
    return (v >> (w - 8)) & 0xFF;
  uint32_t wide = 0;
  int bits = 0;
  // For 5 bits the value is written twice, making 10 bits, and the lowest 2 are dropped: 16
  // becomes 528, then 132; 31 becomes 1023, then 255.
  for (; bits < 8; bits += w)
    wide = (wide << w) | v;
  return (wide >> (bits - 8)) & 0xFF;
}

// A zero mask means the format lacks the channel, which reads as 0. This must be caught here
// because ExpandChannel would not advance its loop with a width of 0.
uint32_t Expand(uint32_t pixel, DWORD mask)
{
  int w = Width(mask);
  if (w == 0)
    return 0;
  return ExpandChannel((pixel & mask) >> Shift(mask), w);
}

// Converts the pixels of a front surface to XRGB a row at a time, through a
// table for 8- and 16-bit formats (no arithmetic per pixel) and by shifts
// for 24- and 32-bit ones.  Built once per present.
class RowConverter
{
public:
  // The tables live in the shared state, not in the converter, so building another converter may
  // change what an earlier one reads. The surface's format is captured here and later changes to
  // the palette are not seen.
  RowConverter(const DirectDrawSurface& s, const PALETTEENTRY* palette) : bytes_(s.BytesPerPixel())
  {
    const DDPIXELFORMAT& f = s.Format();
    DisplayState& d = D();
    if (bytes_ == 1)
    {
      // Rebuilt for each converter because palette entries can change without any sign in the
      // surface. With no palette at all the picture is black.
      for (int i = 0; i < 256; i++)
        d.table8[i] = palette ? (uint32_t{palette[i].peRed} << 16) | (uint32_t{palette[i].peGreen} << 8) |
                                    palette[i].peBlue
                              : 0;
      table_ = d.table8;
    }
    else if (bytes_ == 2)
    {
      DWORD masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
      // Filling 65536 entries is costly, so the table is kept until a format with other masks
      // arrives. The emptiness test covers the first use, when the stored masks are still zero and
      // describe no table.
      if (d.table16.empty() || std::memcmp(masks, d.table16_masks, sizeof(masks)) != 0)
      {
        d.table16.resize(65536);
        for (uint32_t p = 0; p < 65536; p++)
          d.table16[p] = (Expand(p, masks[0]) << 16) | (Expand(p, masks[1]) << 8) | Expand(p, masks[2]);
        std::memcpy(d.table16_masks, masks, sizeof(masks));
      }
      table_ = d.table16.data();
    }
    else
    {
      // Pixels already laid out as XRGB can be copied whole, their unused top byte included.
      xrgb_ = bytes_ == 4 && f.dwRBitMask == 0x00FF0000 && f.dwGBitMask == 0x0000FF00 && f.dwBBitMask == 0xFF;
      DWORD masks[3] = {f.dwRBitMask, f.dwGBitMask, f.dwBBitMask};
      for (int c = 0; c < 3; c++)
      {
        shift_[c] = Shift(masks[c]);
        width_[c] = Width(masks[c]);
        mask_[c] = masks[c];
      }
    }
  }

  // out[i] = the XRGB of source pixel columns[i] of `row` (columns null:
  // pixel i).
  void Convert(const uint8_t* row, const int32_t* columns, int count, uint32_t* out) const
  {
    switch (bytes_)
    {
      case 1:
        for (int i = 0; i < count; i++)
          out[i] = table_[row[columns ? columns[i] : i]];
        break;
      case 2:
        if (columns)
          for (int i = 0; i < count; i++)
            out[i] = table_[Load<uint16_t>(row, columns[i])];
        else
          for (int i = 0; i < count; i++)
            out[i] = table_[Load<uint16_t>(row, i)];
        break;
      case 4:
        if (xrgb_)
        {
          // With a column list the pixels are picked one by one; without one the row is contiguous
          // and a single copy does.
          if (columns)
            for (int i = 0; i < count; i++)
              out[i] = Load<uint32_t>(row, columns[i]);
          else
            std::memcpy(out, row, static_cast<size_t>(count) * 4);
          break;
        }
        // 32-bit pixels with other masks share the general path with 24-bit ones.
        [[fallthrough]];
      default:
        for (int i = 0; i < count; i++)
        {
          // Cleared first because a 3-byte pixel fills only the low bytes, and the remaining one
          // must not hold leftovers from the previous pixel.
          uint32_t pixel = 0;
          std::memcpy(&pixel, row + static_cast<size_t>(columns ? columns[i] : i) * bytes_,
                      static_cast<size_t>(bytes_));
          out[i] = (Channel(pixel, 0) << 16) | (Channel(pixel, 1) << 8) | Channel(pixel, 2);
        }
        break;
    }
  }

private:
  // Reads through memcpy so that the byte buffer needs no particular alignment or type.
  template <typename T> static T Load(const uint8_t* row, int i)
  {
    T value;
    std::memcpy(&value, row + static_cast<size_t>(i) * sizeof(T), sizeof(T));
    return value;
  }

  uint32_t Channel(uint32_t pixel, int c) const
  {
    return width_[c] ? ExpandChannel((pixel & mask_[c]) >> shift_[c], width_[c]) : 0;
  }

  int bytes_;
  const uint32_t* table_ = nullptr;
  bool xrgb_ = false;
  int shift_[3] = {0, 0, 0};
  int width_[3] = {0, 0, 0};
  DWORD mask_[3] = {0, 0, 0};
};

// The palette an 8-bit front surface is shown with: the attached one, or the
// last one attached (after FlipToGDISurface).
const PALETTEENTRY* PresentPalette(DirectDrawSurface& front)
{
  DirectDrawPalette* attached = nullptr;
  if (front.GetPalette(&attached) == DD_OK && attached)
    return attached->Entries();
  return D().last_palette ? D().last_palette->Entries() : nullptr;
}

// Rectangles that do not meet give an empty result, not a negative size: spans 0 to 10 and 20 to
// 30 give 20 to 20. Callers can therefore subtract edges and loop without further checks.
RECT Intersect(const RECT& a, const RECT& b)
{
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left)
    r.right = r.left;
  if (r.bottom < r.top)
    r.bottom = r.top;
  return r;
}

// One line of a stretch blit: pixel i of `to` is pixel columns[i] of `from`
// (fixed-size copies compile to single moves).
template <size_t BYTES> void CopyColumns(const uint8_t* from, const std::vector<int>& columns, uint8_t* to)
{
  for (int column : columns)
  {
    std::memcpy(to, from + static_cast<size_t>(column) * BYTES, BYTES);
    to += BYTES;
  }
}

// The main window's client rectangle in the primary's coordinates.
RECT ClientOnPrimary(HWND window)
{
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  return {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

// Only queues a draw, so several changes in a row need not wait for painting. Without a host the
// pixels still change and nothing is shown.
void PresentNow()
{
  if (CurrentHost())
    CurrentHost()->QueueDraw();
}

} // namespace

HRESULT DirectDrawClipper::SetHWnd(DWORD, HWND window)
{
  window_ = window;
  return IsWindow(window) ? DD_OK : DDERR_GENERIC;
}

void DirectDrawClipper::Release()
{
  delete this;
}

// Entries that would run past the table are cut off: first 250 with count 10 stores 6. The test on
// first comes before the subtraction, which would wrap for larger values.
HRESULT DirectDrawPalette::SetEntries(DWORD, DWORD first, DWORD count, const PALETTEENTRY* entries)
{
  if (!entries || first >= 256)
    return DDERR_GENERIC;
  count = std::min<DWORD>(count, 256 - first);
  std::memcpy(entries_ + first, entries, count * sizeof(PALETTEENTRY));
  DisplayState& d = D();
  // In a full-screen 8-bit mode new entries recolour the picture with no pixel touched, so a
  // redraw is queued here, provided this is the primary's palette.
  if (d.primary && d.fullscreen && d.primary->BytesPerPixel() == 1)
  {
    DirectDrawPalette* attached = nullptr;
    d.primary->GetPalette(&attached);
    if (attached == this)
      PresentNow();
  }
  return DD_OK;
}

// Both the remembered palette and the primary's attachment must go before the delete. Detaching
// alone is not enough, since SetPalette(nullptr) leaves the remembered one in place for
// PresentPalette.
void DirectDrawPalette::Release()
{
  if (D().last_palette == this)
    D().last_palette = nullptr;
  if (D().primary)
  {
    DirectDrawPalette* attached = nullptr;
    D().primary->GetPalette(&attached);
    if (attached == this)
      D().primary->SetPalette(nullptr);
  }
  delete this;
}

// A back buffer is also marked primary, but its owner tells it apart; drawing into it therefore
// does not queue a present until Flip.
bool DirectDrawSurface::IsFront() const
{
  return primary_ && owner_ == nullptr;
}

HRESULT DirectDrawSurface::QueryInterface2(DirectDrawSurface** out)
{
  if (!out)
    return DDERR_GENERIC;
  if (D().refuse_second)
  {
    *out = nullptr;
    return DDERR_NOINTERFACE;
  }
  // Both pointers name the same object, so each holder owes one Release.
  references_++;
  *out = this;
  return DD_OK;
}

HRESULT DirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* format)
{
  if (!format)
    return DDERR_GENERIC;
  *format = format_;
  return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(DirectDrawClipper* clipper)
{
  clipper_ = clipper;
  return DD_OK;
}

HRESULT DirectDrawSurface::GetAttachedSurface(DWORD caps, DirectDrawSurface** out)
{
  if (!out || !(caps & DDSCAPS_BACKBUFFER) || !back_)
    return DDERR_GENERIC;
  // The caller gets a reference of its own and must release it; the flip chain keeps the one it
  // was created with.
  back_->references_++;
  *out = back_;
  return DD_OK;
}

// The rectangle and flags are ignored and the whole surface is described. No lock is recorded, so
// Unlock does not check for a matching call.
HRESULT DirectDrawSurface::Lock(const RECT*, DDSURFACEDESC* desc, DWORD, HANDLE)
{
  DisplayState& d = D();
  // Injected faults come before the descriptor check and losses come first: with 2 losses and 1
  // busy result set, the next three calls return lost, lost and still drawing, and the fourth
  // succeeds.
  if (d.lost_locks > 0)
  {
    d.lost_locks--;
    return DDERR_SURFACELOST;
  }
  if (d.still_drawing_locks > 0)
  {
    d.still_drawing_locks--;
    return DDERR_WASSTILLDRAWING;
  }
  if (!desc)
    return DDERR_GENERIC;
  desc->lpSurface = pixels_.data();
  desc->lPitch = Pitch();
  desc->dwWidth = static_cast<DWORD>(width_);
  desc->dwHeight = static_cast<DWORD>(height_);
  desc->ddpfPixelFormat = format_;
  return DD_OK;
}

// Writes made through the locked pointer go straight into the surface, so the end of a lock is the
// point at which the front needs a redraw.
HRESULT DirectDrawSurface::Unlock(const void*)
{
  if (IsFront())
    PresentNow();
  return DD_OK;
}

// Nothing needs rebuilding, because an injected loss leaves the pixels alone. The count of losses
// still to come is also untouched and runs down only through Lock.
HRESULT DirectDrawSurface::Restore()
{
  return DD_OK;
}

HRESULT DirectDrawSurface::Blt(const RECT* dest, DirectDrawSurface* source, const RECT* source_rect, DWORD,
                               void*)
{
  // Only the pixel size is compared. Bytes are copied with no colour conversion, so the two
  // surfaces should share a channel layout.
  if (!source || source->bytes_ != bytes_)
    return DDERR_GENERIC;
  RECT d = dest ? *dest : RECT{0, 0, width_, height_};
  RECT s = source_rect ? *source_rect : RECT{0, 0, source->width_, source->height_};
  // The source is clipped before the scale is taken, so the part that remains fills the whole
  // destination. The destination is clipped afterwards, which leaves the scale unchanged.
  s = Intersect(s, {0, 0, source->width_, source->height_});
  int dw = d.right - d.left, dh = d.bottom - d.top;
  int sw = s.right - s.left, sh = s.bottom - s.top;
  // Empty rectangles count as success. The test also keeps zero out of the divisions below.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
    return DD_OK;
  RECT visible = Intersect(d, {0, 0, width_, height_});
  // The clipper applies only to a surface in screen coordinates; a full-screen surface has no
  // window area to keep to.
  if (clipper_ && clipper_->Window() && !fullscreen_)
    visible = Intersect(visible, ClientOnPrimary(clipper_->Window()));
  std::vector<int> columns;
  // Source columns are worked out once for all rows, measured from the unclipped left edge. With
  // 100 source pixels on 200, starting at -50, the first visible x of 0 takes source column 25.
  // The 64-bit product cannot overflow.
  for (int x = visible.left; x < visible.right; x++)
    columns.push_back(s.left + static_cast<int>(static_cast<int64_t>(x - d.left) * sw / dw));
  size_t row_bytes = columns.size() * static_cast<size_t>(bytes_);
  // No source row is -1, so the first line drawn never copies from the line above it, which would
  // lie outside the drawn area.
  int previous = -1;
  for (int y = visible.top; y < visible.bottom; y++)
  {
    int sy = s.top + static_cast<int>(static_cast<int64_t>(y - d.top) * sh / dh);
    const uint8_t* from = source->pixels_.data() + static_cast<size_t>(sy) * source->Pitch();
    uint8_t* to =
        pixels_.data() + static_cast<size_t>(y) * Pitch() + static_cast<size_t>(visible.left) * bytes_;
    // When stretching downwards, neighbouring lines often share a source row and the line just
    // written can be copied. A surface blitted onto itself rereads its source instead.
    if (sy == previous && source != this)
      std::memcpy(to, to - Pitch(), row_bytes); // a line drawn twice or more
    else if (sw == dw)
      std::memmove(to, from + static_cast<size_t>(columns.empty() ? 0 : columns[0]) * bytes_, row_bytes);
    else if (bytes_ == 2)
      CopyColumns<2>(from, columns, to);
    else if (bytes_ == 4)
      CopyColumns<4>(from, columns, to);
    else
      for (int column : columns)
      {
        std::memcpy(to, from + static_cast<size_t>(column) * bytes_, static_cast<size_t>(bytes_));
        to += bytes_;
      }
    previous = sy;
  }
  if (IsFront())
    PresentNow();
  return DD_OK;
}

// Builds a destination of the source rectangle's size, so Blt does no stretching as long as that
// rectangle lies inside the source.
HRESULT DirectDrawSurface::BltFast(DWORD x, DWORD y, DirectDrawSurface* source, const RECT* source_rect,
                                   DWORD)
{
  if (!source)
    return DDERR_GENERIC;
  RECT s = source_rect ? *source_rect : RECT{0, 0, source->width_, source->height_};
  RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + s.right - s.left,
         static_cast<LONG>(y) + s.bottom - s.top};
  // The clipper is taken off for the call so that only the surface's edges limit the copy, and is
  // put back whatever the result.
  DirectDrawClipper* clipper = clipper_;
  clipper_ = nullptr;
  HRESULT result = Blt(&d, source, &s, 0, nullptr);
  clipper_ = clipper;
  return result;
}

HRESULT DirectDrawSurface::Flip(DirectDrawSurface*, DWORD)
{
  if (!back_)
    return DDERR_GENERIC;
  // Swaps the buffers without copying, which works because both surfaces are created with the same
  // size and format. A pointer obtained from Lock before the flip now belongs to the other
  // surface, and the back buffer holds the former front picture.
  std::swap(pixels_, back_->pixels_);
  PresentNow();
  return DD_OK;
}

HRESULT DirectDrawSurface::GetPalette(DirectDrawPalette** out)
{
  if (!out)
    return DDERR_GENERIC;
  *out = palette_;
  return palette_ ? DD_OK : DDERR_GENERIC;
}

// No reference is taken, so the palette must outlive its use here. Passing null detaches it but
// keeps it as the last palette for display.
HRESULT DirectDrawSurface::SetPalette(DirectDrawPalette* palette)
{
  palette_ = palette;
  if (palette)
    D().last_palette = palette;
  if (IsFront() && fullscreen_ && bytes_ == 1)
    PresentNow();
  return DD_OK;
}

void DirectDrawSurface::Release()
{
  if (--references_ > 0)
    return;
  if (D().primary == this)
    D().primary = nullptr;
  if (back_)
  {
    // The back buffer may still be held through GetAttachedSurface. Its owner link is cleared
    // because the owner is about to vanish, and the primary mark with it, since otherwise it would
    // pass for a front surface.
    back_->owner_ = nullptr;
    back_->primary_ = false;
    back_->Release();
  }
  delete this;
}

HRESULT DirectDraw::CreateClipper(DWORD, DirectDrawClipper** out, void*)
{
  if (!out)
    return DDERR_GENERIC;
  *out = new DirectDrawClipper();
  return DD_OK;
}

// The flags are stored for later: SetDisplayMode needs the full-screen bit, and a flip chain needs
// the exclusive one.
HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags)
{
  if (!IsWindow(window))
    return DDERR_GENERIC;
  level_ = flags;
  return DD_OK;
}

// Accepts 8 or 16 bits and sizes from 1 to 4096 once the full-screen level is set. Surfaces that
// already exist keep their size and format, so the primary has to be created after this call.
HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bits)
{
  if (!(level_ & DDSCL_FULLSCREEN) || (bits != 8 && bits != 16) || width == 0 || height == 0 ||
      width > 4096 || height > 4096)
    return DDERR_INVALIDMODE;
  mode_set_ = true;
  mode_width_ = static_cast<int>(width);
  mode_height_ = static_cast<int>(height);
  mode_bits_ = static_cast<int>(bits);
  D().fullscreen = true;
  SetFullscreenGeometry(true, mode_width_, mode_height_);
  if (CurrentHost())
    CurrentHost()->SetFullscreen(true);
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode()
{
  // Does nothing when no mode is set, which lets Release call it unconditionally.
  if (!mode_set_)
    return DD_OK;
  mode_set_ = false;
  D().fullscreen = false;
  SetFullscreenGeometry(false, 0, 0);
  if (CurrentHost())
    CurrentHost()->SetFullscreen(false);
  return DD_OK;
}

HRESULT DirectDraw::GetDisplayMode(DDSURFACEDESC* desc)
{
  if (!desc)
    return DDERR_GENERIC;
  if (mode_set_)
  {
    desc->dwWidth = static_cast<DWORD>(mode_width_);
    desc->dwHeight = static_cast<DWORD>(mode_height_);
    desc->ddpfPixelFormat = FormatFor(mode_bits_, nullptr);
    return DD_OK;
  }
  RECT screen = CurrentHost() ? CurrentHost()->ScreenBounds() : RECT{0, 0, 1024, 768};
  desc->dwWidth = static_cast<DWORD>(screen.right - screen.left);
  desc->dwHeight = static_cast<DWORD>(screen.bottom - screen.top);
  // A 15-bit desktop is reported as 16 bits per pixel, its pixels taking two bytes; only the masks
  // tell it from 5-6-5.
  desc->ddpfPixelFormat = FormatFor(D().desktop_bits == 15 ? 16 : D().desktop_bits, D().desktop_masks);
  if (D().desktop_bits == 15)
    desc->ddpfPixelFormat.dwRGBBitCount = 16;
  return DD_OK;
}

// The new surface copies the mode or desktop format in force now and is not converted if that
// changes later. Offscreen surfaces use the same depth, which is what lets Blt copy bytes between
// them.
HRESULT DirectDraw::CreateSurface(const DDSURFACEDESC* desc, DirectDrawSurface** out, void*)
{
  if (!desc || !out)
    return DDERR_GENERIC;
  *out = nullptr;
  DisplayState& d = D();
  int bits = mode_set_ ? mode_bits_ : (d.desktop_bits == 15 ? 16 : d.desktop_bits);
  DDPIXELFORMAT format = mode_set_ ? FormatFor(bits, nullptr) : FormatFor(bits, d.desktop_masks);
  if (!mode_set_ && bits != 8)
    format.dwRGBBitCount = static_cast<DWORD>(bits);
  int bytes = bits == 8 ? 1 : bits == 16 ? 2 : bits == 24 ? 3 : 4;
  auto* surface = new DirectDrawSurface();
  surface->format_ = format;
  surface->bytes_ = bytes;
  if (desc->dwCaps & DDSCAPS_PRIMARYSURFACE)
  {
    bool flip =
        (desc->dwCaps & DDSCAPS_FLIP) && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount;
    // A flip chain needs both a mode and the exclusive level. On refusal the half-built surface is
    // freed and the caller's pointer stays null.
    if (flip && !(mode_set_ && (level_ & DDSCL_EXCLUSIVE)))
    {
      delete surface;
      return DDERR_NOFLIPHW;
    }
    if (mode_set_)
    {
      surface->width_ = mode_width_;
      surface->height_ = mode_height_;
      surface->fullscreen_ = true;
    }
    else
    {
      RECT screen = CurrentHost() ? CurrentHost()->ScreenBounds() : RECT{0, 0, 1024, 768};
      // Uses the right and bottom edges, not the differences that GetDisplayMode reports: bounds
      // from 1920 to 3840 give a width of 3840, so screen coordinates index the pixels directly.
      // At least one pixel is kept.
      surface->width_ = std::max<LONG>(screen.right, 1);
      surface->height_ = std::max<LONG>(screen.bottom, 1);
    }
    surface->primary_ = true;
    if (flip)
    {
      auto* back = new DirectDrawSurface();
      back->format_ = format;
      back->bytes_ = bytes;
      back->width_ = surface->width_;
      back->height_ = surface->height_;
      back->fullscreen_ = true;
      back->primary_ = true;
      // This link is what keeps the back buffer from counting as the front.
      back->owner_ = surface;
      back->pixels_.assign(static_cast<size_t>(back->Pitch()) * back->height_, 0);
      surface->back_ = back;
    }
    d.primary = surface;
  }
  else
  {
    surface->width_ = static_cast<int>(desc->dwWidth);
    surface->height_ = static_cast<int>(desc->dwHeight);
    // The sizes arrive unsigned; values too large for an int turn negative in the conversion and
    // are rejected here along with zero.
    if (surface->width_ <= 0 || surface->height_ <= 0 || surface->width_ > 8192 || surface->height_ > 8192)
    {
      delete surface;
      return DDERR_GENERIC;
    }
  }
  surface->pixels_.assign(static_cast<size_t>(surface->Pitch()) * surface->height_, 0);
  *out = surface;
  return DD_OK;
}

HRESULT DirectDraw::CreatePalette(DWORD, const PALETTEENTRY* entries, DirectDrawPalette** out, void*)
{
  if (!out)
    return DDERR_GENERIC;
  *out = new DirectDrawPalette();
  if (entries)
    (*out)->SetEntries(0, 0, 256, entries);
  return DD_OK;
}

HRESULT DirectDraw::FlipToGDISurface()
{
  return DD_OK;
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD, HANDLE)
{
  // Vertical-blank waits are not observable on a composited display; GTK
  // paints once per monitor refresh by itself.
  return DD_OK;
}

// Ends any full-screen mode first. Surfaces, palettes and clippers are not owned by this object
// and need their own Release.
void DirectDraw::Release()
{
  RestoreDisplayMode();
  delete this;
}

// Succeeds only with a host that has a display, and leaves the caller's pointer null otherwise.
HRESULT DirectDrawCreate(void*, DirectDraw** out, void*)
{
  if (!out)
    return DDERR_GENERIC;
  *out = nullptr;
  if (D().fail_create || !CurrentHost() || !CurrentHost()->HasDisplay())
    return DDERR_GENERIC;
  *out = new DirectDraw();
  return DD_OK;
}

namespace
{

// The smaller ratio wins, so the whole picture fits: a 640x480 mode on 1920x1080 gives the lesser
// of 3 and 2.25, a 1440x1080 picture with bars of 240 on either side.
double LetterboxScale(int area_width, int area_height, int mode_width, int mode_height)
{
  return std::min(static_cast<double>(area_width) / mode_width,
                  static_cast<double>(area_height) / mode_height);
}

} // namespace

POINT AreaToFullscreenMode(double x, double y, int area_width, int area_height, int mode_width,
                           int mode_height)
{
  if (mode_width <= 0 || mode_height <= 0 || area_width <= 0 || area_height <= 0)
    return {0, 0};
  double scale = LetterboxScale(area_width, area_height, mode_width, mode_height);
  double left = (area_width - mode_width * scale) / 2, top = (area_height - mode_height * scale) / 2;
  // Positions on the bars are not clamped and fall outside the mode. Rounding down matters there:
  // with a bar of 240 and scale 2.25, x = 239 gives -1, where truncation would give column 0.
  return {static_cast<LONG>(std::floor((x - left) / scale)),
          static_cast<LONG>(std::floor((y - top) / scale))};
}

POINT FullscreenModeToArea(POINT mode, int area_width, int area_height, int mode_width, int mode_height)
{
  if (mode_width <= 0 || mode_height <= 0 || area_width <= 0 || area_height <= 0)
    return {0, 0};
  double scale = LetterboxScale(area_width, area_height, mode_width, mode_height);
  double left = (area_width - mode_width * scale) / 2, top = (area_height - mode_height * scale) / 2;
  // Half a pixel is added to aim at the centre: with a bar of 240 and scale 2.25, mode column 0
  // gives 241, which maps back to 0.
  return {static_cast<LONG>(std::floor(left + (mode.x + 0.5) * scale)),
          static_cast<LONG>(std::floor(top + (mode.y + 0.5) * scale))};
}

bool GetPresentImage(PresentImage* image)
{
  DisplayState& d = D();
  HWND main = MainWindowHandle();
  DirectDrawSurface* front = d.primary;
  if (!image || !front || !main)
    return false;
  RECT area =
      front->IsFullscreenSurface() ? RECT{0, 0, front->Width(), front->Height()} : ClientOnPrimary(main);
  // Nothing beyond the screen's size can be seen.
  area.right = area.left + std::min<LONG>(area.right - area.left, front->Width());
  area.bottom = area.top + std::min<LONG>(area.bottom - area.top, front->Height());
  int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0)
    return false;
  image->width = w;
  image->height = h;
  image->scale_to_fit = front->IsFullscreenSurface();
  RECT inside = Intersect(area, {0, 0, front->Width(), front->Height()});
  // The surface's memory can be shown as it is only if it is XRGB and the area lies wholly inside
  // it, since there is nothing to read beyond its edges.
  bool direct = front->BytesPerPixel() == 4 && front->Format().dwRBitMask == 0x00FF0000 &&
                front->Format().dwBBitMask == 0xFF && inside.left == area.left && inside.top == area.top &&
                inside.right == area.right && inside.bottom == area.bottom;
  if (direct)
  {
    image->pixels =
        reinterpret_cast<const uint32_t*>(front->Pixels() + static_cast<size_t>(area.top) * front->Pitch() +
                                          static_cast<size_t>(area.left) * 4);
    // The step between rows is that of the whole surface, not of the narrower area. The picture
    // aliases live pixels and must not be used after the surface is released.
    image->stride = front->Pitch();
    return true;
  }
  RowConverter converter(*front, PresentPalette(*front));
  // Cleared first so that parts of the window outside the primary stay black. For an area starting
  // at -50, the rows are written from column 50 on.
  d.staging.assign(static_cast<size_t>(w) * h, 0);
  for (int y = inside.top; y < inside.bottom; y++)
  {
    const uint8_t* row = front->Pixels() + static_cast<size_t>(y) * front->Pitch() +
                         static_cast<size_t>(inside.left) * front->BytesPerPixel();
    uint32_t* out = d.staging.data() + static_cast<size_t>(y - area.top) * w + (inside.left - area.left);
    converter.Convert(row, nullptr, inside.right - inside.left, out);
  }
  image->pixels = d.staging.data();
  image->stride = w * 4;
  return true;
}

bool GetScaledPresentImage(int area_width, int area_height, PresentImage* image)
{
  DisplayState& d = D();
  DirectDrawSurface* front = d.primary;
  if (!image || !front || !MainWindowHandle() || !front->IsFullscreenSurface() || area_width <= 0 ||
      area_height <= 0)
    return false;
  int mode_width = front->Width(), mode_height = front->Height();
  if (mode_width <= 0 || mode_height <= 0)
    return false;
  // Pixel (x, y) of the area shows the mode pixel under its centre, as
  // AreaToFullscreenMode maps a pointer there.
  double scale = LetterboxScale(area_width, area_height, mode_width, mode_height);
  double left = (area_width - mode_width * scale) / 2, top = (area_height - mode_height * scale) / 2;
  // With scale 2.25 and a left bar of 240, column 239 gives -1, 240 gives 0, 1679 gives 639 and
  // 1680 gives 640, so the two ends of the mode's range mark the bars exactly.
  auto source_of = [scale](int at, double start)
  { return static_cast<int>(std::floor((at + 0.5 - start) / scale)); };
  int layout[4] = {area_width, area_height, mode_width, mode_height};
  size_t pixels = static_cast<size_t>(area_width) * area_height;
  if (std::memcmp(layout, d.scaled_layout, sizeof(layout)) != 0 || d.scaled.size() != pixels)
  {
    d.scaled.assign(pixels, 0); // the bars stay black
    d.scaled_columns.resize(static_cast<size_t>(area_width));
    for (int x = 0; x < area_width; x++)
      d.scaled_columns[static_cast<size_t>(x)] = source_of(x, left);
    std::memcpy(d.scaled_layout, layout, sizeof(layout));
  }
  // Narrows the columns to those showing the picture. This keeps Convert from reading outside the
  // mode row and leaves the side bars untouched.
  int x0 = 0, x1 = area_width;
  while (x0 < x1 && d.scaled_columns[static_cast<size_t>(x0)] < 0)
    x0++;
  while (x1 > x0 && d.scaled_columns[static_cast<size_t>(x1 - 1)] >= mode_width)
    x1--;
  RowConverter converter(*front, PresentPalette(*front));
  int previous = -1;
  for (int y = 0; y < area_height; y++)
  {
    int sy = source_of(y, top);
    if (sy < 0 || sy >= mode_height)
      continue;
    uint32_t* out = d.scaled.data() + static_cast<size_t>(y) * area_width;
    // Source rows do not decrease down the area, so repeats are adjacent and the finished row
    // above can be copied without converting again.
    if (sy == previous)
      std::memcpy(out + x0, out - area_width + x0, static_cast<size_t>(x1 - x0) * 4);
    else
      converter.Convert(front->Pixels() + static_cast<size_t>(sy) * front->Pitch(),
                        d.scaled_columns.data() + x0, x1 - x0, out + x0);
    previous = sy;
  }
  image->pixels = d.scaled.data();
  image->width = area_width;
  image->height = area_height;
  image->stride = area_width * 4;
  // The picture is already at the area's size, so it must not be scaled a second time.
  image->scale_to_fit = false;
  return true;
}

void FillPrimaryClientRect(HWND window, const RECT& rect, uint32_t xrgb)
{
  DirectDrawSurface* front = D().primary;
  if (!front)
    return;
  RECT area = rect;
  // In a window the rectangle is moved to screen coordinates and held to the client area, so other
  // parts of the desktop surface are not painted. In full screen the client coordinates are used
  // as mode coordinates.
  if (!front->IsFullscreenSurface())
  {
    RECT client = ClientOnPrimary(window);
    area = {client.left + rect.left, client.top + rect.top, client.left + rect.right,
            client.top + rect.bottom};
    area = Intersect(area, client);
  }
  area = Intersect(area, {0, 0, front->Width(), front->Height()});
  int bytes = front->BytesPerPixel();
  for (int y = area.top; y < area.bottom; y++)
  {
    uint8_t* p =
        front->Pixels() + static_cast<size_t>(y) * front->Pitch() + static_cast<size_t>(area.left) * bytes;
    if (xrgb == 0)
      std::memset(p, 0, static_cast<size_t>(area.right - area.left) * bytes);
    else
    {
      for (int x = area.left; x < area.right; x++, p += bytes)
      {
        uint32_t v = xrgb;
        std::memcpy(p, &v, static_cast<size_t>(bytes));
      }
    }
  }
  PresentNow();
}

// Affects later mode queries and surfaces created afterwards; existing surfaces keep the format
// they were created with.
void SetDesktopFormat(int bits, DWORD red_mask, DWORD green_mask, DWORD blue_mask)
{
  D().desktop_bits = bits;
  D().desktop_masks[0] = red_mask;
  D().desktop_masks[1] = green_mask;
  D().desktop_masks[2] = blue_mask;
}

// Replaces whatever count was left, so 0 cancels losses not yet delivered.
void InjectSurfaceLost(int locks)
{
  D().lost_locks = locks;
}

void InjectStillDrawing(int locks)
{
  D().still_drawing_locks = locks;
}

void RefuseSecondSurfaceInterface(bool refuse)
{
  D().refuse_second = refuse;
}

void FailDirectDrawCreate(bool fail)
{
  D().fail_create = fail;
}

} // namespace plat
