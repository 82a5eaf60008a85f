// Super FX prefixes: ALT1-ALT3, TO, WITH and FROM, and the MOVE and MOVES
// forms that TO and FROM take after WITH.
#include "common/chips/superfx/superfx_ops.h"

namespace
{

// "Bring R15 up to date": the slot gets the offset of the next byte to fetch.
inline void UpdateR15Slot(const SuperFxSlice& s)
{
  g_SuperFx.R[15] = s.Pc;
}

// Dreg = Rn for TO Rn, with the undo steps its register needs.
template <int N> inline void SelectDestination(SuperFxSlice& s)
{
  if constexpr (N == 15)
  {
    s.Dreg = &s.R15Shadow;
    s.R15Shadow = R15_NOT_WRITTEN;
    s.Undo |= UNDO_DREG | UNDO_R15;
  }
  else
  {
    s.Dreg = &g_SuperFx.R[N];
    s.Undo |= N == 14 ? UNDO_DREG | UNDO_R14 : UNDO_DREG;
  }
}

// ---- The main group.

// ALT1-ALT3 OR their bits into the ALT mode and clear B.  The instruction
// they wrap runs in the group they ran in, so after WITH a TO or FROM there is
// still MOVE or MOVES although B is now 0.  After an R15 prefix they bring R15
// up to date again; ALT1 keeps that group, ALT2 and ALT3 return to the main
// one.
template <uint32_t K, uint32_t GROUP> void Alt(SuperFxSlice& s)
{
  Prefetch(s);
  g_SuperFx.BFlag = 0;
  s.Alt |= K;
  if constexpr (GROUP == GROUP_AFTER_R15)
  {
    UpdateR15Slot(s);
    s.NextGroup = K == 1 ? GROUP_AFTER_R15 : GROUP_MAIN;
  }
  else
    s.NextGroup = GROUP;
  s.Undo |= UNDO_ALT;
}

template <int N> void To(SuperFxSlice& s)
{
  Prefetch(s);
  SelectDestination<N>(s);
  s.NextGroup = GROUP_MAIN;
}

template <int N> void With(SuperFxSlice& s)
{
  Prefetch(s);
  g_SuperFx.BFlag = 1;
  if constexpr (N == 15)
  {
    UpdateR15Slot(s);
    s.Sreg = &g_SuperFx.R[15];
    s.Dreg = &s.R15Shadow;
    s.R15Shadow = R15_NOT_WRITTEN;
    s.NextGroup = GROUP_AFTER_R15;
    s.Undo |= UNDO_SREG | UNDO_DREG | UNDO_B | UNDO_R15;
  }
  else
  {
    s.Sreg = s.Dreg = &g_SuperFx.R[N];
    s.NextGroup = GROUP_AFTER_WITH;
    s.Undo |= N == 14 ? UNDO_SREG | UNDO_DREG | UNDO_B | UNDO_R14 : UNDO_SREG | UNDO_DREG | UNDO_B;
  }
}

template <int N> void From(SuperFxSlice& s)
{
  Prefetch(s);
  s.Sreg = &g_SuperFx.R[N];
  if constexpr (N == 15)
  {
    UpdateR15Slot(s);
    s.NextGroup = GROUP_AFTER_R15;
  }
  else
    s.NextGroup = GROUP_MAIN;
  s.Undo |= UNDO_SREG;
}

// ---- After WITH (and after WITH R15 for TO and FROM).

// MOVE Rn, Rs: TO after WITH.  No flags.
template <int N> void Move(SuperFxSlice& s)
{
  uint32_t value = *s.Sreg & 0xFFFF;
  if constexpr (N == 15)
  {
    // The opcode after the MOVE runs next, then fetching goes on at Rs.
    s.Pipe = s.Code[s.Pc];
    s.Pc = value;
    g_SuperFx.R[15] = value;
  }
  else
  {
    Prefetch(s);
    g_SuperFx.R[N] = value;
    if constexpr (N == 14)
      FollowR14();
  }
}

// MOVES Rs, Rn: FROM after WITH.  Z and S from the value, OV its bit 7, CY
// unchanged.
template <int N> void Moves(SuperFxSlice& s)
{
  uint32_t value = ReadRegister<N>(s);
  Prefetch(s);
  *s.Dreg = value;
  g_SuperFx.ResultWord = value;
  g_SuperFx.OverflowFlag = (value >> 7) & 1;
}

// ---- After FROM R15 (B = 0) or WITH R15 (B = 1).

template <int N> void ToAfterR15(SuperFxSlice& s)
{
  if (g_SuperFx.BFlag)
  {
    Move<N>(s);
    return;
  }
  Prefetch(s);
  SelectDestination<N>(s);
  UpdateR15Slot(s);
  s.NextGroup = GROUP_AFTER_R15;
}

template <int N> void FromAfterR15(SuperFxSlice& s)
{
  if (g_SuperFx.BFlag)
    Moves<N>(s);
  else
    From<N>(s);
}

} // namespace

void FillSuperFxPrefixHandlers(SuperFxRows& rows, uint32_t group)
{
  switch (group)
  {
    case GROUP_MAIN:
      PutRun(rows, ALL_ROWS, 0x10, {SUPERFX_REGISTERS(To)});
      PutRun(rows, ALL_ROWS, 0x20, {SUPERFX_REGISTERS(With)});
      PutRun(rows, ALL_ROWS, 0xB0, {SUPERFX_REGISTERS(From)});
      PutRun(rows, ALL_ROWS, 0x3D, {Alt<1, GROUP_MAIN>, Alt<2, GROUP_MAIN>, Alt<3, GROUP_MAIN>});
      break;
    case GROUP_AFTER_WITH:
      PutRun(rows, ALL_ROWS, 0x10, {SUPERFX_REGISTERS(Move)});
      PutRun(rows, ALL_ROWS, 0xB0, {SUPERFX_REGISTERS(Moves)});
      PutRun(rows, ALL_ROWS, 0x3D,
             {Alt<1, GROUP_AFTER_WITH>, Alt<2, GROUP_AFTER_WITH>, Alt<3, GROUP_AFTER_WITH>});
      break;
    default:
      PutRun(rows, ALL_ROWS, 0x10, {SUPERFX_REGISTERS(ToAfterR15)});
      PutRun(rows, ALL_ROWS, 0xB0, {SUPERFX_REGISTERS(FromAfterR15)});
      PutRun(rows, ALL_ROWS, 0x3D,
             {Alt<1, GROUP_AFTER_R15>, Alt<2, GROUP_AFTER_R15>, Alt<3, GROUP_AFTER_R15>});
      break;
  }
}
