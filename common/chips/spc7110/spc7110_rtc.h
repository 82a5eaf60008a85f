#pragma once

// The SPC7110's real-time clock.  It keeps its state in a 24-byte ".rtc" file
// beside the save RAM, read and written with it.
void LoadSpc7110Rtc();
void SaveSpc7110Rtc();
