/*
 * Reads and edits INI files as lists of lines, so that whatever an edit leaves alone goes back out
 * as it came in. A lookup loads the lines with ReadLines, finds the place with Locate and cleans
 * the value in FindValue. A write takes the same first two steps, changes the list in memory and
 * hands it to CommitFile. The batch behind B() is the shared state: while its depth is above zero,
 * writes leave their lists there and reads look there first. Nothing locks it, so calls must not
 * overlap on two threads.
 */
#include "platform/profile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace plat
{
namespace
{

enum class Ending : uint8_t
{
  NONE, // the last line, without a line break
  LF,
  CRLF,
  CR_ONLY,
};

// One line of the file and the ending it had.
struct Line
{
  std::string text;
  Ending ending = Ending::NONE;
};

// NONE gives an empty string, so a file that ended without a line break is written back without
// one.
const char* EndingText(Ending e)
{
  switch (e)
  {
    case Ending::LF: return "\n";
    case Ending::CRLF: return "\r\n";
    case Ending::CR_ONLY: return "\r";
    default: return "";
  }
}

// The files a batch has written so far, by name: their lines as they will
// be written at the batch's end.
struct Batch
{
  int depth = 0;
  // Keyed by the path as the caller spelled it, so one file needs the same spelling throughout a
  // batch.
  std::map<std::string, std::vector<Line>> files;
};

Batch& B()
{
  static Batch batch;
  return batch;
}

bool ReadFileLines(const char* file, std::vector<Line>* lines);

// Fails only when no batch holds the file and it cannot be opened.
bool ReadLines(const char* file, std::vector<Line>* lines)
{
  if (B().depth > 0)
  {
    auto it = B().files.find(file);
    if (it != B().files.end())
    {
      *lines = it->second;
      return true;
    }
  }
  return ReadFileLines(file, lines);
}

// Splits at "\n" only and leaves a "\r" inside a line in its text. "a=1\r\nb=2" becomes "a=1" with
// CRLF and "b=2" with NONE; an empty file succeeds with no lines. Binary mode keeps the line
// breaks untranslated.
bool ReadFileLines(const char* file, std::vector<Line>* lines)
{
  std::FILE* f = std::fopen(file, "rb");
  if (!f)
    return false;
  std::string data;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
    data.append(chunk, n);
  std::fclose(f);
  size_t pos = 0;
  while (pos < data.size())
  {
    size_t end = data.find('\n', pos);
    Line line;
    if (end == std::string::npos)
    {
      line.text = data.substr(pos);
      pos = data.size();
    }
    else
    {
      line.text = data.substr(pos, end - pos);
      line.ending = Ending::LF;
      pos = end + 1;
    }
    if (!line.text.empty() && line.text.back() == '\r')
    {
      line.text.pop_back();
      line.ending = line.ending == Ending::NONE ? Ending::CR_ONLY : Ending::CRLF;
    }
    lines->push_back(std::move(line));
  }
  return true;
}

std::string_view Trim(std::string_view s)
{
  size_t a = 0;
  while (a < s.size() && (s[a] == ' ' || s[a] == '\t'))
    a++;
  size_t b = s.size();
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
    b--;
  return s.substr(a, b - a);
}

// Folds only A to Z, whatever the locale; other bytes must be equal.
bool SameName(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); i++)
  {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

// The section name of a "[name]" line, or false.
bool SectionOf(const std::string& text, std::string_view* name)
{
  std::string_view t = Trim(text);
  if (t.empty() || t[0] != '[')
    return false;
  // Without a "]" the rest of the line is the name; text after the "]" is ignored, so "[ Video ]
  // x" gives "Video".
  size_t close = t.find(']');
  *name = Trim(close == std::string_view::npos ? t.substr(1) : t.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line, or false (comments and lines without "=").
bool KeyOf(const std::string& text, std::string_view* key, std::string_view* value)
{
  std::string_view t = Trim(text);
  if (t.empty() || t[0] == ';')
    return false;
  // The first "=" splits the line: "a=b=c" has the key "a" and the value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string_view::npos)
    return false;
  *key = Trim(t.substr(0, eq));
  *value = Trim(t.substr(eq + 1));
  return true;
}

struct Location
{
  int section_line = -1; // the "[section]" line
  int last_content = -1; // last non-blank line of the section
  int key_line = -1;
  std::string value;
};

// Searches the first section of that name only: the next header ends it, even one that repeats the
// name. When the key is found the scan stops there, so last_content covers the whole section only
// when key_line stays -1.
Location Locate(const std::vector<Line>& lines, const char* section, const char* key)
{
  Location where;
  bool inside = false;
  for (size_t i = 0; i < lines.size(); i++)
  {
    std::string_view name;
    if (SectionOf(lines[i].text, &name))
    {
      if (inside)
        break;
      if (SameName(name, section))
      {
        inside = true;
        where.section_line = where.last_content = static_cast<int>(i);
      }
      continue;
    }
    if (!inside)
      continue;
    if (!Trim(lines[i].text).empty())
      where.last_content = static_cast<int>(i);
    std::string_view k, v;
    if (key && KeyOf(lines[i].text, &k, &v) && SameName(k, key))
    {
      where.key_line = static_cast<int>(i);
      where.value.assign(v);
      break;
    }
  }
  return where;
}

bool FindValue(const char* section, const char* key, const char* file, std::string* value)
{
  if (!section || !key || !file)
    return false;
  std::vector<Line> lines;
  if (!ReadLines(file, &lines))
    return false;
  Location where = Locate(lines, section, key);
  if (where.key_line < 0)
    return false;
  std::string v = where.value;
  // Blanks outside the quotes are already gone, those inside survive. The length test keeps a
  // value that is a single quote character as it is.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  *value = v;
  return true;
}

bool WriteWhole(const char* path, const std::string& data)
{
  std::FILE* f = std::fopen(path, "wb");
  if (!f)
    return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose writes out what is still buffered, so its failure counts as a failed write too.
  return std::fclose(f) == 0 && ok;
}

} // namespace

UINT GetPrivateProfileIntA(const char* section, const char* key, int fallback, const char* file)
{
  std::string value;
  if (!FindValue(section, key, file, &value) || value.empty())
    return static_cast<UINT>(fallback);
  size_t i = 0;
  // FindValue trims outside the quotes only, so a value such as " 7" in quotes still starts with a
  // blank here.
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
    i++;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+'))
    negative = value[i++] == '-';
  // Unsigned, so that too many digits wrap instead of being undefined; "-1" comes back as
  // 4294967295.
  uint32_t result = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9')
    result = result * 10u + static_cast<uint32_t>(value[i++] - '0');
  return negative ? 0u - result : result;
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback, char* buffer,
                               DWORD size, const char* file)
{
  if (!buffer || size == 0)
    return 0;
  std::string value;
  if (!FindValue(section, key, file, &value))
    value = fallback ? fallback : "";
  // A size of 0 has returned above, so size - 1 cannot wrap. With size 4, "hello" is stored as
  // "hel" and a null, and 3 is returned.
  size_t n = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), n);
  buffer[n] = 0;
  return static_cast<DWORD>(n);
}

namespace
{

// The file's new text, through a new copy beside it that replaces it in one
// step, so an interrupted write never leaves a truncated file behind; a
// folder that takes no new file (while the file itself is writable) gets the
// direct write.  A copy that was created but could not be written whole (a
// full disk) keeps the old file: rewriting it in place would cut it short on
// the same disk.
bool CommitFile(const char* file, const std::vector<Line>& lines)
{
  std::string data;
  for (const Line& line : lines)
  {
    data += line.text;
    data += EndingText(line.ending);
  }
  // A rename needs write permission on the folder, not on the file, so without this test a
  // read-only file would be replaced.
  if (access(file, F_OK) == 0 && access(file, W_OK) != 0)
    return false;
  std::string temporary = std::string(file) + ".new";
  std::FILE* copy = std::fopen(temporary.c_str(), "wb");
  if (!copy)
    return (errno == EACCES || errno == EPERM) && WriteWhole(file, data);
  bool ok = std::fwrite(data.data(), 1, data.size(), copy) == data.size();
  // On the disk before the rename, so a crash never leaves an empty file.
  ok = std::fflush(copy) == 0 && ok;
  // Needs the flush before it: fsync reaches only data that has left the stdio buffer.
  ok = ::fsync(fileno(copy)) == 0 && ok;
  ok = std::fclose(copy) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), file) == 0)
    return true;
  // The old file has not been touched at this point; only the partial copy goes.
  std::remove(temporary.c_str());
  return false;
}

} // namespace

void BeginProfileBatch()
{
  B().depth++;
}

bool EndProfileBatch()
{
  Batch& b = B();
  // An end without a begin does nothing and reports success; the depth never drops below zero.
  if (b.depth == 0 || --b.depth > 0)
    return true;
  bool ok = true;
  // CommitFile stands before "&& ok" so that one failed file does not keep the others from being
  // written. The lists of failed files are dropped below as well.
  for (const auto& [file, lines] : b.files)
    ok = CommitFile(file.c_str(), lines) && ok;
  b.files.clear();
  return ok;
}

// A null value is refused; it does not delete the key.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* file)
{
  if (!section || !key || !value || !file)
    return FALSE;
  std::vector<Line> lines;
  // A missing file leaves the list empty, and the section and key added below become its whole
  // content.
  ReadLines(file, &lines);
  // New lines take the first line break found in the file, or LF when it has none.
  Ending ending = Ending::LF;
  for (const Line& line : lines)
  {
    if (line.ending != Ending::NONE)
    {
      ending = line.ending;
      break;
    }
  }
  std::string entry = key;
  entry += '=';
  entry += value;
  Location where = Locate(lines, section, key);
  if (where.key_line >= 0)
    lines[where.key_line].text = entry;
  else if (where.section_line >= 0)
  {
    // At least the header's own line, so the index is valid. For "[A]", "x=1", "", "[B]" it is 1
    // and the entry goes in at 2, ahead of the blank line. A last line without a break must gain
    // one first, or the entry would run on from it.
    size_t at = static_cast<size_t>(where.last_content);
    if (lines[at].ending == Ending::NONE)
      lines[at].ending = ending;
    lines.insert(lines.begin() + static_cast<long>(at) + 1, Line{entry, ending});
  }
  else
  {
    if (!lines.empty() && lines.back().ending == Ending::NONE)
      lines.back().ending = ending;
    std::string header = "[";
    header += section;
    header += ']';
    lines.push_back(Line{header, ending});
    lines.push_back(Line{entry, ending});
  }
  if (B().depth > 0)
  {
    // The real write comes at the batch's end, so a read-only file is tested for now, while the
    // caller can still be told.
    if (access(file, F_OK) == 0 && access(file, W_OK) != 0)
      return FALSE;
    B().files[file] = std::move(lines);
    return TRUE;
  }
  return CommitFile(file, lines) ? TRUE : FALSE;
}

} // namespace plat
