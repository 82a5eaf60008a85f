#pragma once

// The cheat list: read from the game's cheat file at load and applied to
// memory every frame.
bool ReadCheatFile(const char* path);
bool WriteCheatFile(const char* path);
// Points the cheat engine at work RAM, the register image and save RAM.
void InitCheatData();
// Writes every enabled cheat's value when cheats are switched on.
void ApplyAllCheats();
