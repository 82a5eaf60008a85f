#pragma once

#include "platform/types.h"

// The keyboard as the program sees it: a table of virtual keys held down,
// read through GetKeyState, and the mapping from the host's key events (X
// keysyms and evdev key codes, as GDK reports them) to virtual-key codes.
namespace plat
{

// Down: bit 15 and bit 7 set (0xFF80 | toggle); up: 0 or the toggle bit 1.
// VK_SHIFT, VK_CONTROL and VK_MENU mean either side.
int16_t GetKeyState(int vk);

void SetKeyDown(int vk, bool down);
bool KeyIsDown(int vk);
void SetKeyToggled(int vk, bool on);
// Every key reads up (the application lost the keyboard).
void ReleaseAllKeys();

// The virtual key for a host key event: `keycode` is the hardware code (evdev
// + 8), `keyval` the X keysym after the layout.  0 when the key has none.
int VirtualKeyFromHostKey(unsigned keycode, unsigned keyval);

} // namespace plat
