#pragma once

// Loads a save state of the foreign format ("ZSNES Save State File V0.6");
// true only when the file was of that format and has been applied.
bool ImportForeignSaveState(const char* path);
