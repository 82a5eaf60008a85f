#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File helpers shared by every test executable.

// A fresh, empty folder for the calling test's files.
std::string MakeTempFolder();
std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data);
