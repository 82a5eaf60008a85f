#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// File helpers shared by every test executable.

// A fresh, empty folder for the calling test's files.
std::string MakeTempFolder();
std::vector<uint8_t> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& data);
// Runs `write` while no file can grow past `bytes`, as on a full disk (the
// limit stops root too, which a read-only folder does not), and gives its
// result; fails the calling test when the limit cannot be set.
bool WriteWithFileSizeLimit(size_t bytes, const std::function<bool()>& write);
