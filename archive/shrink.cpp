// Zip method 1 (shrink).  Codes 0-255 stand for their byte, 256 is the
// control code (followed by 1: one bit more per code, 2: partial clear), and
// 257-8191 are built as (prefix code, suffix byte) pairs in the order they
// are met.
#include "archive/shrink.h"

#include <cstdint>

#include "archive/ziplegacy.h"

namespace
{

constexpr uint32_t CODE_COUNT = 8192;
constexpr uint32_t CONTROL_CODE = 256;
constexpr uint32_t FIRST_FREE_CODE = 257;
constexpr uint32_t FIRST_CODE_SIZE = 9;
constexpr uint32_t LAST_CODE_SIZE = 13;
constexpr uint32_t CONTROL_GROW = 1;
constexpr uint32_t CONTROL_PARTIAL_CLEAR = 2;
constexpr int16_t FREE = -1;
constexpr uint32_t STACK_SIZE = 8192;

struct ShrinkTables
{
  int16_t Prefix[CODE_COUNT];
  uint8_t Suffix[CODE_COUNT];
  uint8_t Stack[STACK_SIZE];
  bool IsPrefix[CODE_COUNT];
};
ShrinkTables s_Shrink;

bool IsFree(uint32_t code)
{
  return code >= FIRST_FREE_CODE && s_Shrink.Prefix[code] == FREE;
}

// Frees every built code that is no other built code's prefix (the leaves
// of the code tree); the next free code is the lowest free one.
uint32_t ShrinkPartialClear()
{
  ShrinkTables& t = s_Shrink;
  for (uint32_t i = FIRST_FREE_CODE; i < CODE_COUNT; i++)
    t.IsPrefix[i] = false;
  for (uint32_t i = FIRST_FREE_CODE; i < CODE_COUNT; i++)
    if (t.Prefix[i] != FREE && static_cast<uint32_t>(t.Prefix[i]) >= FIRST_FREE_CODE)
      t.IsPrefix[t.Prefix[i]] = true;
  for (uint32_t i = FIRST_FREE_CODE; i < CODE_COUNT; i++)
    if (!t.IsPrefix[i])
      t.Prefix[i] = FREE;
  uint32_t next = FIRST_FREE_CODE;
  while (next < CODE_COUNT && t.Prefix[next] != FREE)
    next++;
  return next;
}

} // namespace

int DecodeShrunkEntry()
{
  ShrinkTables& t = s_Shrink;
  for (uint32_t i = 0; i < CODE_COUNT; i++)
  {
    t.Prefix[i] = i < CONTROL_CODE ? 0 : FREE;
    t.Suffix[i] = static_cast<uint8_t>(i);
  }
  ResetLegacyBitReader();
  uint32_t code_size = FIRST_CODE_SIZE;
  uint32_t next_free = FIRST_FREE_CODE;

  uint32_t old_code;
  if (!ReadLegacyBits(code_size, &old_code) || old_code >= CONTROL_CODE)
    return 0;
  uint8_t final_byte = static_cast<uint8_t>(old_code);
  FlushLegacyWindow(&final_byte, 1);

  while (LegacyOutputRoom() > 0)
  {
    uint32_t code;
    if (!ReadLegacyBits(code_size, &code))
      break;
    if (code == CONTROL_CODE)
    {
      uint32_t control;
      if (!ReadLegacyBits(code_size, &control))
        break;
      if (control == CONTROL_GROW && code_size < LAST_CODE_SIZE)
        code_size++;
      else if (control == CONTROL_PARTIAL_CLEAR)
        next_free = ShrinkPartialClear();
      continue;
    }

    // The string is built from its end backwards on the stack.  A chain that
    // does not end within the stack (a cycle in damaged data) stops the
    // entry.
    uint32_t top = STACK_SIZE;
    uint32_t walk = code;
    bool damaged = false;
    while (walk >= CONTROL_CODE)
    {
      if (top < 2)
      {
        damaged = true;
        break;
      }
      if (walk == CONTROL_CODE)
      {
        damaged = true;
        break;
      }
      if (IsFree(walk))
      {
        // A code not yet built: the old code's string plus its first byte.
        t.Stack[--top] = final_byte;
        walk = old_code;
        continue;
      }
      t.Stack[--top] = t.Suffix[walk];
      walk = static_cast<uint32_t>(t.Prefix[walk]);
    }
    if (damaged)
      break;
    final_byte = static_cast<uint8_t>(walk);
    t.Stack[--top] = final_byte;
    FlushLegacyWindow(t.Stack + top, STACK_SIZE - top);

    if (next_free < CODE_COUNT)
    {
      t.Prefix[next_free] = static_cast<int16_t>(old_code);
      t.Suffix[next_free] = final_byte;
      do
        next_free++;
      while (next_free < CODE_COUNT && t.Prefix[next_free] != FREE);
    }
    old_code = code;
  }
  return 0;
}
