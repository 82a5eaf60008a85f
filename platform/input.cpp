#include "platform/input.h"

#include <atomic>

namespace plat
{
namespace
{

// Written on the GUI thread (event handling), read by the emulation on the
// same thread; atomics keep a stray read from another thread well defined.
std::atomic<uint8_t> g_down[256];
std::atomic<uint8_t> g_toggled[256];

// Named keys by evdev code (the hardware code minus 8): layout-independent,
// as Windows' scan-code keys are.
struct CodeEntry
{
  unsigned evdev;
  int vk;
};

// clang-format off
constexpr CodeEntry NAMED_KEYS[] = {
  {1, VK_ESCAPE}, {15, VK_TAB}, {14, VK_BACK}, {28, VK_RETURN}, {57, VK_SPACE},
  {105, VK_LEFT}, {103, VK_UP}, {106, VK_RIGHT}, {108, VK_DOWN},
  {110, VK_INSERT}, {111, VK_DELETE}, {102, VK_HOME}, {107, VK_END}, {104, VK_PRIOR}, {109, VK_NEXT},
  {59, 0x70}, {60, 0x71}, {61, 0x72}, {62, 0x73}, {63, 0x74}, {64, 0x75}, {65, 0x76}, {66, 0x77},
  {67, 0x78}, {68, 0x79}, {87, 0x7A}, {88, 0x7B},
  {119, VK_PAUSE}, {99, VK_SNAPSHOT}, {70, VK_SCROLL}, {69, VK_NUMLOCK}, {58, VK_CAPITAL},
  {42, VK_SHIFT}, {54, VK_SHIFT}, {29, VK_CONTROL}, {97, VK_CONTROL}, {56, VK_MENU}, {100, VK_MENU},
  {125, VK_LWIN}, {126, VK_RWIN}, {127, VK_APPS},
  // Top-row digits whatever the layout.
  {2, '1'}, {3, '2'}, {4, '3'}, {5, '4'}, {6, '5'}, {7, '6'}, {8, '7'}, {9, '8'}, {10, '9'}, {11, '0'},
  // OEM keys at their US positions.
  {39, 186}, {13, 187}, {51, 188}, {12, 189}, {52, 190}, {53, 191}, {41, 192},
  {26, 219}, {43, 220}, {27, 221}, {40, 222}, {86, 226},
  // Japanese keyboards: Ro and Yen.
  {89, 226}, {124, 220},
};

// Keypad and Japanese keys by keysym (NumLock is already applied).
struct SymEntry
{
  unsigned keysym;
  int vk;
};

constexpr SymEntry KEYSYM_KEYS[] = {
  {0xFFB0, 0x60}, {0xFFB1, 0x61}, {0xFFB2, 0x62}, {0xFFB3, 0x63}, {0xFFB4, 0x64},
  {0xFFB5, 0x65}, {0xFFB6, 0x66}, {0xFFB7, 0x67}, {0xFFB8, 0x68}, {0xFFB9, 0x69},
  {0xFFAE, VK_DECIMAL}, {0xFFAA, VK_MULTIPLY}, {0xFFAB, VK_ADD}, {0xFFAC, VK_SEPARATOR},
  {0xFFAD, VK_SUBTRACT}, {0xFFAF, VK_DIVIDE}, {0xFF8D, VK_RETURN},
  {0xFF9E, VK_INSERT}, {0xFF9C, VK_END}, {0xFF99, VK_DOWN}, {0xFF9B, VK_NEXT}, {0xFF96, VK_LEFT},
  {0xFF9D, VK_CLEAR}, {0xFF98, VK_RIGHT}, {0xFF95, VK_HOME}, {0xFF97, VK_UP}, {0xFF9A, VK_PRIOR},
  {0xFF9F, VK_DELETE},
  {0xFF2A, 243}, {0xFF22, 29}, {0xFF23, 28}, {0xFF27, 242},
};
// clang-format on

} // namespace

int16_t GetKeyState(int vk)
{
  if (vk < 0 || vk > 255)
    return 0;
  int16_t toggle = g_toggled[vk].load(std::memory_order_relaxed) ? 1 : 0;
  if (g_down[vk].load(std::memory_order_relaxed))
    return static_cast<int16_t>(static_cast<uint16_t>(0xFF80) | toggle);
  return toggle;
}

void SetKeyDown(int vk, bool down)
{
  if (vk > 0 && vk < 256)
    g_down[vk].store(down ? 1 : 0, std::memory_order_relaxed);
}

bool KeyIsDown(int vk)
{
  return vk > 0 && vk < 256 && g_down[vk].load(std::memory_order_relaxed);
}

void SetKeyToggled(int vk, bool on)
{
  if (vk > 0 && vk < 256)
    g_toggled[vk].store(on ? 1 : 0, std::memory_order_relaxed);
}

void ReleaseAllKeys()
{
  for (auto& key : g_down)
    key.store(0, std::memory_order_relaxed);
}

int VirtualKeyFromHostKey(unsigned keycode, unsigned keyval)
{
  // Letters follow the layout, as Windows letters do.
  if (keyval >= 'a' && keyval <= 'z')
    return static_cast<int>(keyval - 'a' + 'A');
  if (keyval >= 'A' && keyval <= 'Z')
    return static_cast<int>(keyval);
  for (const SymEntry& entry : KEYSYM_KEYS)
  {
    if (entry.keysym == keyval)
      return entry.vk;
  }
  if (keycode >= 8)
  {
    unsigned evdev = keycode - 8;
    for (const CodeEntry& entry : NAMED_KEYS)
    {
      if (entry.evdev == evdev)
        return entry.vk;
    }
  }
  return 0;
}

} // namespace plat
