// The SPC7110's clock is not emulated yet: its file is neither read nor
// written.
#include "common/chips/spc7110/spc7110_rtc.h"

void LoadSpc7110Rtc()
{
}

void SaveSpc7110Rtc()
{
}
