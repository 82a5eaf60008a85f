// SPC700 loads, stores and register transfers: MOV in all its forms, MOVW,
// PUSH and POP.  Stores write without reading the destination first.
#include "common/sound/spc700.h"
#include "common/sound/spc700_ops.h"

namespace
{

template <SpcOperand O> inline void LoadA()
{
  uint8_t value = ReadSpcOperand<O>();
  SetSpcA(value);
  // Loads set Z and N from the loaded byte and leave C, V and H alone.
  g_SoundCtx.ZeroNegative = value;
}

template <SpcOperand O> inline void LoadX()
{
  g_SpcReg.X = ReadSpcOperand<O>();
  g_SoundCtx.ZeroNegative = g_SpcReg.X;
}

template <SpcOperand O> inline void LoadY()
{
  uint8_t value = ReadSpcOperand<O>();
  SetSpcY(value);
  g_SoundCtx.ZeroNegative = value;
}

// Stores change no flags. The value is passed in, so one template serves A, X and Y.
template <SpcOperand O> inline void Store(uint8_t value)
{
  WriteSpcAt<O>(LocateSpcOperand<O>(), value);
}

// Takes a reference and therefore suits registers with storage of their own, such as X. Moves into
// A or Y use the setters instead.
inline void Transfer(uint8_t& dest, uint8_t value)
{
  dest = value;
  g_SoundCtx.ZeroNegative = value;
}

} // namespace

// clang-format off
void SpcOpMovADp()     { LoadA<SpcOperand::Dp>(); }
void SpcOpMovAAbs()    { LoadA<SpcOperand::Abs>(); }
void SpcOpMovAIndX()   { LoadA<SpcOperand::IndX>(); }
void SpcOpMovADpXInd() { LoadA<SpcOperand::DpXInd>(); }
void SpcOpMovAImm()    { LoadA<SpcOperand::Imm>(); }
void SpcOpMovADpX()    { LoadA<SpcOperand::DpX>(); }
void SpcOpMovAAbsX()   { LoadA<SpcOperand::AbsX>(); }
void SpcOpMovAAbsY()   { LoadA<SpcOperand::AbsY>(); }
void SpcOpMovADpIndY() { LoadA<SpcOperand::DpIndY>(); }
void SpcOpMovXImm()    { LoadX<SpcOperand::Imm>(); }
void SpcOpMovXAbs()    { LoadX<SpcOperand::Abs>(); }
void SpcOpMovXDp()     { LoadX<SpcOperand::Dp>(); }
void SpcOpMovXDpY()    { LoadX<SpcOperand::DpY>(); }
void SpcOpMovYImm()    { LoadY<SpcOperand::Imm>(); }
void SpcOpMovYDp()     { LoadY<SpcOperand::Dp>(); }
void SpcOpMovYAbs()    { LoadY<SpcOperand::Abs>(); }
void SpcOpMovYDpX()    { LoadY<SpcOperand::DpX>(); }

void SpcOpMovDpA()     { Store<SpcOperand::Dp>(SpcA()); }
void SpcOpMovAbsA()    { Store<SpcOperand::Abs>(SpcA()); }
void SpcOpMovIndXA()   { Store<SpcOperand::IndX>(SpcA()); }
void SpcOpMovDpXIndA() { Store<SpcOperand::DpXInd>(SpcA()); }
void SpcOpMovDpXA()    { Store<SpcOperand::DpX>(SpcA()); }
void SpcOpMovAbsXA()   { Store<SpcOperand::AbsX>(SpcA()); }
void SpcOpMovAbsYA()   { Store<SpcOperand::AbsY>(SpcA()); }
void SpcOpMovDpIndYA() { Store<SpcOperand::DpIndY>(SpcA()); }
// Despite the similar names, this stores X at an absolute address; SpcOpMovAbsXA is the one that
// stores A at an address indexed by X.
void SpcOpMovAbsX()    { Store<SpcOperand::Abs>(g_SpcReg.X); }
void SpcOpMovDpX()     { Store<SpcOperand::Dp>(g_SpcReg.X); }
void SpcOpMovDpYX()    { Store<SpcOperand::DpY>(g_SpcReg.X); }
void SpcOpMovDpY()     { Store<SpcOperand::Dp>(SpcY()); }
void SpcOpMovAbsY()    { Store<SpcOperand::Abs>(SpcY()); }
void SpcOpMovDpXY()    { Store<SpcOperand::DpX>(SpcY()); }
// clang-format on

void SpcOpMovXA()
{
  Transfer(g_SpcReg.X, SpcA());
}

void SpcOpMovAX()
{
  SetSpcA(g_SpcReg.X);
  g_SoundCtx.ZeroNegative = g_SpcReg.X;
}

void SpcOpMovAY()
{
  uint8_t y = SpcY();
  SetSpcA(y);
  g_SoundCtx.ZeroNegative = y;
}

void SpcOpMovYA()
{
  uint8_t a = SpcA();
  SetSpcY(a);
  g_SoundCtx.ZeroNegative = a;
}

void SpcOpMovXSp()
{
  Transfer(g_SpcReg.X, g_SpcReg.S);
}

void SpcOpMovSpX()
{
  // Unlike MOV X,SP, this transfer sets no flags.
  g_SpcReg.S = g_SpcReg.X;
}

void SpcOpMovAIndXInc()
{
  uint8_t value = ReadSoundDirectPage(g_SpcReg.X);
  // X steps after the read and wraps from $FF to $00. Z and N describe the loaded byte, not the
  // new X.
  g_SpcReg.X++;
  SetSpcA(value);
  g_SoundCtx.ZeroNegative = value;
}

void SpcOpMovIndXIncA()
{
  // Writes at the old X, then steps it; no flags change.
  WriteSoundDirectPage(g_SpcReg.X, SpcA());
  g_SpcReg.X++;
}

void SpcOpMovDpDp()
{
  // The source offset comes first in the instruction. Finishing this read in its own statement
  // fixes the order of the two fetches.
  uint8_t value = ReadSoundDirectPage(FetchSpcByte());
  WriteSoundDirectPage(FetchSpcByte(), value);
}

void SpcOpMovDpImm()
{
  // The immediate precedes the destination offset, as in the arithmetic d,#i forms.
  uint8_t value = FetchSpcByte();
  WriteSoundDirectPage(FetchSpcByte(), value);
}

void SpcOpMovwYaDp()
{
  uint8_t offset = FetchSpcByte();
  uint8_t low = ReadSoundDirectPage(offset);
  // The offset wraps within the page, so a word at $FF has its high byte at $00.
  uint8_t high = ReadSoundDirectPage(static_cast<uint8_t>(offset + 1));
  g_SpcReg.YA = static_cast<uint16_t>(low | (high << 8));
  g_SoundCtx.ZeroNegative = SpcWordZeroNegative(g_SpcReg.YA);
}

void SpcOpMovwDpYa()
{
  uint8_t offset = FetchSpcByte();
  // A is the low byte and goes to the lower offset. MOVW to memory sets no flags, while MOVW to YA
  // does.
  WriteSoundDirectPage(offset, SpcA());
  WriteSoundDirectPage(static_cast<uint8_t>(offset + 1), SpcY());
}

void SpcOpPushPsw()
{
  // P alone may be out of date for the flags held in g_SoundCtx, so it is rebuilt before the push.
  g_SpcReg.P = PackSpcStatus();
  PushSpcByte(g_SpcReg.P);
}

void SpcOpPushA()
{
  PushSpcByte(SpcA());
}

void SpcOpPushX()
{
  PushSpcByte(g_SpcReg.X);
}

void SpcOpPushY()
{
  PushSpcByte(SpcY());
}

void SpcOpPopPsw()
{
  // The byte is unpacked and not just stored in P, because later instructions read C, V, Z and N
  // from g_SoundCtx.
  UnpackSpcStatus(PopSpcByte());
}

void SpcOpPopA()
{
  // POP leaves Z and N alone, unlike a MOV into the same register.
  SetSpcA(PopSpcByte());
}

void SpcOpPopX()
{
  g_SpcReg.X = PopSpcByte();
}

void SpcOpPopY()
{
  SetSpcY(PopSpcByte());
}
