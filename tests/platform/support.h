#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small helpers of the platform and front-end tests: a fresh folder per
// test, whole text files.
std::string TempFolder();
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
