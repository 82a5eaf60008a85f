#pragma once

#include "platform/types.h"

// Opening a game: the running game's files are written, the SPC player or
// the cartridge loader takes the file, and the front end is set up for it;
// and the two routines that show the last frame again without emulating.

// The path of the game last opened (the command line, the Open ROM dialog
// and drops fill it before the call).
extern char g_CurrentGamePath[260];
extern const char* g_CurrentGameBaseName;
// Set while the game of the command line opens: a failure says why in the
// title bar and on standard error only, without a message box to wait for.
extern bool g_OpenQuietly;

bool OpenGameFile(const char* path);
// Writes the running game's cheat file (".cht" in the save folder); a failed
// write keeps the old file and says so in the title bar.
void WriteRunningGameCheats();
// The text from the last "." on, lower-cased, in a static buffer; null when
// there is no "." or the text is longer than 255 characters.
const char* GetLowerCaseExtension(const char* name);
void RedrawCurrentFrame();
void PaintWindowFromFrame(plat::HWND window);
// What a load and a display switch do before the first frame of a game:
// the identity table, the brightness table, colours to upload, and the
// first frame not drawn.
void PrepareFirstFrameAfterLoad();
// The callers' common frame: freeze, open, priority, resume, cursor hiding.
void OpenGameFromCaller(const char* path, bool hide_cursor);
void ResetOpenGame();
