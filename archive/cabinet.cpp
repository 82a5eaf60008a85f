// The Cabinet reader.
//
// Header (36 bytes at the header position H):
//   0 "MSCF", 4 reserved, 8 cabinet size, 12 reserved, 16 first-file offset,
//   20 reserved, 24 minor and 25 major version, 26 folder count, 28 file
//   count, 30 flags (bit 0 previous cabinet, bit 1 next, bit 2 reserve
//   fields), 32 set id, 34 cabinet index;
// then, by the flags: reserve sizes (2 bytes header, 1 folder, 1 data block)
// and the header reserve; previous cabinet and disk names; next cabinet and
// disk names (each NUL-terminated).
// Folder entry (8 bytes + folder reserve): 0 first data block offset from H,
//   4 data block count, 6 compression type.
// File entry (16 bytes + NUL-terminated name): 0 size, 4 offset in the
//   folder's data, 8 folder index, 10 date, 12 time, 14 attributes.
// Data block: 0 checksum (0 = none), 4 compressed size, 6 decoded size (0 =
//   the block continues in the next cabinet), data-block reserve, data.
#include "archive/cabinet.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/lzx.h"
#include "archive/mszip.h"
#include "archive/sjis.h"
#include "common/byteorder.h"
#include "common/fileio.h"

// Turns a cabinet, or a chain of them, into linked records and decodes files from them into
// memory. A caller opens the set, links its split files, extracts from the linked list and frees
// the set, in that order, because extraction needs the folder pointers that linking fills in. A
// folder is one continuous decoded stream, read block by block through the two buffers below, and
// g_CabExtract remembers how far it has got. As that state is global, only one folder can be in
// progress at a time.
CabExtractState g_CabExtract = {};
// Two bytes longer than the largest block because ReadNextBlock puts two zero bytes behind the
// data: after 38912 bytes they go to indexes 38912 and 38913.
uint8_t g_CabInput[CAB_INPUT_MAX + 2];
uint8_t g_CabOutput[CAB_BLOCK_MAX + 2];

namespace
{

constexpr uint32_t HEADER_SIZE = 36;
constexpr uint32_t FOLDER_ENTRY_SIZE = 8;
constexpr uint32_t FILE_ENTRY_SIZE = 16;
constexpr uint32_t BLOCK_HEADER_SIZE = 8;
constexpr uint32_t SEARCH_WINDOW = 512;
// Bytes kept from one search step to the next. A header is judged by its signature and the fields
// at 8 and 16, so 20 bytes must be in the window; at the last position tried, 492, they end at
// 511.
constexpr uint32_t SEARCH_CARRY = SEARCH_WINDOW - CAB_SEARCH_CHUNK; // 20 bytes
constexpr uint32_t STRING_STEP = 256;
constexpr uint32_t STRING_LIMIT = 64 * 1024; // no name of a real cabinet comes near

// Reset when a cabinet is opened and written when an extraction fails; an extraction that succeeds
// leaves it as it was.
CabResult s_Result = CAB_OK;

void ReportFileError(const CabinetRecord* cab)
{
  // Saved first, since later library calls may change errno.
  int saved = errno;
  std::fprintf(stderr, "%s: %s\n", cab->FileName, std::strerror(saved));
}

bool CabOpenFile(CabinetRecord* cab)
{
  // Every cabinet of a set is looked at before it opens: a FIFO would hold
  // the open until a writer came.
  if (const char* kind = DescribeSpecialFile(cab->FileName))
  {
    std::fprintf(stderr, "%s: %s\n", cab->FileName, kind);
    return false;
  }
  cab->File = std::fopen(cab->FileName, "rb");
  if (!cab->File)
  {
    ReportFileError(cab);
    return false;
  }
  long length = -1;
  if (std::fseek(cab->File, 0, SEEK_END) == 0)
    length = std::ftell(cab->File);
  if (length < 0 || std::fseek(cab->File, 0, SEEK_SET) != 0)
  {
    ReportFileError(cab);
    std::fclose(cab->File);
    cab->File = nullptr;
    return false;
  }
  // Capped so that an offset accepted by CabSeek also fits a 32-bit long.
  cab->FileLength = length > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<uint32_t>(length);
  return true;
}

void CabCloseFile(CabinetRecord* cab)
{
  if (cab && cab->File)
  {
    std::fclose(cab->File);
    cab->File = nullptr;
  }
}

uint32_t CabTell(CabinetRecord* cab)
{
  long at = std::ftell(cab->File);
  return at < 0 ? 0 : static_cast<uint32_t>(at);
}

bool CabSeek(CabinetRecord* cab, uint64_t offset)
{
  // fseek may accept a position past the end, so the length is tested first. A position exactly at
  // the end is allowed.
  return offset <= cab->FileLength && std::fseek(cab->File, static_cast<long>(offset), SEEK_SET) == 0;
}

bool CabSkip(CabinetRecord* cab, uint32_t count)
{
  // Added in 64 bits, so the sum cannot wrap to a small offset that CabSeek would accept.
  return CabSeek(cab, uint64_t{CabTell(cab)} + count);
}

// Reads count bytes; a request past the end of the file is shortened (and
// then fails: fewer bytes than asked arrived).
bool CabRead(CabinetRecord* cab, void* buffer, uint32_t count)
{
  uint32_t at = CabTell(cab);
  uint32_t left = at < cab->FileLength ? cab->FileLength - at : 0;
  uint32_t n = count < left ? count : left;
  if (n > 0 && std::fread(buffer, 1, n, cab->File) != n)
  {
    ReportFileError(cab);
    return false;
  }
  return n == count;
}

// One NUL-terminated string from the current position.  The file is read
// forward in steps, each byte once, and the search stops at a limit far above
// any real name.
char* CabReadString(CabinetRecord* cab)
{
  uint32_t start = CabTell(cab);
  uint32_t left = start < cab->FileLength ? cab->FileLength - start : 0;
  // The rest of the file bounds the search too, so CabRead is not asked for more than is there.
  // Without a NUL inside the limit the result is null, while an empty name gives an allocated
  // empty string.
  uint32_t limit = left < STRING_LIMIT ? left : STRING_LIMIT;
  std::string text;
  char piece[STRING_STEP];
  while (text.size() < limit)
  {
    uint32_t want = limit - static_cast<uint32_t>(text.size());
    want = want < STRING_STEP ? want : STRING_STEP;
    if (!CabRead(cab, piece, want))
      return nullptr;
    const void* nul = std::memchr(piece, '\0', want);
    if (nul)
    {
      text.append(piece, static_cast<const char*>(nul) - piece);
      // The piece usually runs past the NUL, so the position goes back to the byte after it: a
      // name of 8 characters starting at 100 leaves the file at 109.
      if (!CabSeek(cab, uint64_t{start} + text.size() + 1))
        return nullptr;
      // The caller owns this copy and releases it with std::free.
      char* result = static_cast<char*>(std::malloc(text.size() + 1));
      if (result)
        std::memcpy(result, text.c_str(), text.size() + 1);
      return result;
    }
    text.append(piece, want);
  }
  return nullptr;
}

bool CabLocateHeader(CabinetRecord* cab)
{
  uint8_t window[SEARCH_WINDOW] = {};
  // A signature at the very start is accepted without the size tests made below.
  if (CabRead(cab, window, 4) && std::memcmp(window, "MSCF", 4) == 0)
    return CabSeek(cab, 0);
  if (!CabSeek(cab, 0))
    return false;
  // In the first step the leading 20 bytes stand for positions before the file, so the bytes just
  // read must not remain there.
  std::memset(window, 0, sizeof(window));
  uint32_t t = 0;
  while (t < cab->FileLength)
  {
    uint32_t n = cab->FileLength - t < CAB_SEARCH_CHUNK ? cab->FileLength - t : CAB_SEARCH_CHUNK;
    if (!CabSeek(cab, t) || !CabRead(cab, window + SEARCH_CARRY, n))
      return false;
    // Stopping at n keeps the 20 bytes examined within what has been read, even when the last step
    // is short and older bytes lie behind it.
    for (uint32_t p = 0; p <= n; p++)
    {
      if (std::memcmp(window + p, "MSCF", 4) != 0)
        continue;
      // The window begins 20 bytes before t: with t = 984, a signature at p = 36 lies at file
      // position 1000.
      int64_t at = int64_t{t} - SEARCH_CARRY + p;
      int32_t size = static_cast<int32_t>(Load32Le(window + p + 8));
      int32_t first_file = static_cast<int32_t>(Load32Le(window + p + 16));
      // A cabinet may end with the file (a stub and the cabinet, as
      // self-extractors are laid out).
      if (at >= 0 && int64_t{size} + at <= int64_t{cab->FileLength} && first_file < size)
        return CabSeek(cab, static_cast<uint64_t>(at));
    }
    // Keeps the last 20 bytes, so a header that lies across two steps is seen whole in the next
    // one.
    std::memmove(window, window + CAB_SEARCH_CHUNK, SEARCH_CARRY);
    t += n;
  }
  return false;
}

// Expects the file to stand at the header. Each record is linked to the cabinet before anything
// more is read into it, so after a failure halfway FreeCabinet can release all that was made.
bool CabReadDirectory(CabinetRecord* cab)
{
  uint32_t h = CabTell(cab);
  uint8_t header[HEADER_SIZE];
  if (!CabRead(cab, header, HEADER_SIZE))
    return false;
  uint16_t folder_count = Load16Le(header + 26);
  uint16_t file_count = Load16Le(header + 28);
  if (folder_count == 0 || file_count == 0)
    return false;
  cab->Flags = header[30];
  uint8_t folder_reserve = 0;
  if (cab->Flags & CAB_FLAG_RESERVE)
  {
    uint8_t sizes[4];
    if (!CabRead(cab, sizes, 4))
      return false;
    // The folder reserve is skipped after each folder entry below; the data reserve is kept in the
    // record, because ReadNextBlock has to step over it in each block.
    folder_reserve = sizes[2];
    cab->DataReserve = sizes[3];
    if (!CabSkip(cab, Load16Le(sizes)))
      return false;
  }
  if (cab->Flags & CAB_FLAG_PREVIOUS)
  {
    cab->PreviousName = CabReadString(cab);
    // The disk name is read only to move past it. If either string is missing, the place where the
    // folder entries begin is unknown and the read ends.
    char* disk = cab->PreviousName ? CabReadString(cab) : nullptr;
    if (!disk)
      return false;
    std::free(disk);
  }
  if (cab->Flags & CAB_FLAG_NEXT)
  {
    cab->NextName = CabReadString(cab);
    char* disk = cab->NextName ? CabReadString(cab) : nullptr;
    if (!disk)
      return false;
    std::free(disk);
  }
  // Appending at the tail keeps directory order, on which the folder indexes of the file entries
  // depend.
  CabFolderRecord** folder_tail = &cab->Folders;
  for (uint32_t i = 0; i < folder_count; i++)
  {
    uint8_t entry[FOLDER_ENTRY_SIZE];
    if (!CabRead(cab, entry, FOLDER_ENTRY_SIZE) || !CabSkip(cab, folder_reserve))
      return false;
    auto* folder = static_cast<CabFolderRecord*>(std::calloc(1, sizeof(CabFolderRecord)));
    if (!folder)
      return false;
    folder->Parts[0].Cabinet = cab;
    // The entry counts from the header, so h turns it into a file offset. For a cabinet embedded
    // at 1000, an entry of 200 gives 1200.
    folder->Parts[0].Offset = h + Load32Le(entry);
    folder->BlockCount = Load16Le(entry + 4);
    folder->Compression = Load16Le(entry + 6);
    *folder_tail = folder;
    folder_tail = &folder->Next;
  }
  CabFileRecord** file_tail = &cab->Files;
  for (uint32_t i = 0; i < file_count; i++)
  {
    uint8_t entry[FILE_ENTRY_SIZE];
    if (!CabRead(cab, entry, FILE_ENTRY_SIZE))
      return false;
    auto* file = static_cast<CabFileRecord*>(std::calloc(1, sizeof(CabFileRecord)));
    if (!file)
      return false;
    *file_tail = file;
    file_tail = &file->Next;
    file->Size = Load32Le(entry);
    file->Offset = Load32Le(entry + 4);
    file->FolderIndex = Load16Le(entry + 8);
    file->Date = Load16Le(entry + 10);
    file->Time = Load16Le(entry + 12);
    file->Attributes = Load16Le(entry + 14);
    file->Name = CabReadString(cab);
    if (!file->Name)
      return false;
  }
  return true;
}

// Releases one cabinet's own records; folders joined into an earlier
// cabinet's folder stay in their own cabinet's list and are released here.
void FreeCabinet(CabinetRecord* cab)
{
  CabCloseFile(cab);
  // FileName is borrowed and not freed here; in a later cabinet of a set it points to the NextName
  // of the one before.
  std::free(cab->PreviousName);
  std::free(cab->NextName);
  for (CabFolderRecord* f = cab->Folders; f;)
  {
    CabFolderRecord* next = f->Next;
    std::free(f);
    f = next;
  }
  for (CabFileRecord* f = cab->Files; f;)
  {
    CabFileRecord* next = f->Next;
    std::free(f->Name);
    std::free(f);
    f = next;
  }
  std::free(cab);
}

CabResult CabCopyStored(uint32_t input_length, uint32_t output_length)
{
  if (input_length != output_length)
    return CAB_ERR_DATA;
  // The input may hold up to 38912 bytes but the output only 32768, so equal lengths alone do not
  // make the copy fit.
  if (input_length > CAB_BLOCK_MAX)
    return CAB_ERR_FORMAT;
  std::memcpy(g_CabOutput, g_CabInput, input_length);
  return CAB_OK;
}

CabinetRecord* CurrentPartCabinet()
{
  const CabExtractState& x = g_CabExtract;
  return x.Folder ? x.Folder->Parts[x.PartIndex].Cabinet : nullptr;
}

// Reads the next data block (with its continuation pieces) and decodes it.
CabResult ReadNextBlock()
{
  CabExtractState& x = g_CabExtract;
  // Grows over the pieces of one block: 20000 bytes with decoded size 0, followed by 5000 with
  // decoded size 32768, are decoded together as 25000 bytes of input.
  uint32_t input_length = 0;
  for (;;)
  {
    CabinetRecord* cab = CurrentPartCabinet();
    uint8_t header[BLOCK_HEADER_SIZE];
    if (!CabRead(cab, header, BLOCK_HEADER_SIZE) || !CabSkip(cab, cab->DataReserve))
      return CAB_ERR_INPUT;
    uint32_t checksum = Load32Le(header);
    uint32_t compressed = Load16Le(header + 4);
    uint32_t decoded = Load16Le(header + 6);
    // Tested before the read, so that the pieces together cannot overrun g_CabInput.
    if (input_length + compressed > CAB_INPUT_MAX)
      return CAB_ERR_INPUT;
    uint8_t* piece = g_CabInput + input_length;
    if (!CabRead(cab, piece, compressed))
      return CAB_ERR_INPUT;
    input_length += compressed;
    g_CabInput[input_length] = 0;
    g_CabInput[input_length + 1] = 0;
    // The sum over this piece's data is the seed for the sum over its two length fields. Each
    // piece is checked against its own header.
    if (checksum != 0 && CabBlockChecksum(header + 4, 4, CabBlockChecksum(piece, compressed, 0)) != checksum)
      return CAB_ERR_CHECKSUM;
    if (decoded != 0)
    {
      CabResult result = x.Decoder(input_length, decoded);
      if (result != CAB_OK)
        return result;
      x.OutputLeft = static_cast<uint16_t>(decoded);
      x.OutputPosition = 0;
      return CAB_OK;
    }
    // The block goes on in the folder's next part.
    CabCloseFile(cab);
    // PartIndex counts from 0 and ExtraParts leaves out part 0, so when they are equal the last
    // part has been used up.
    if (x.PartIndex >= x.Folder->ExtraParts)
      return CAB_ERR_INPUT;
    x.PartIndex++;
    CabinetRecord* next = CurrentPartCabinet();
    // Only the current part's cabinet is held open. Reading goes on at the first block of the
    // folder's piece in that cabinet.
    if (!CabOpenFile(next) || !CabSeek(next, x.Folder->Parts[x.PartIndex].Offset))
      return CAB_ERR_INPUT;
  }
}

// Decodes `wanted` bytes of the current folder forward; copies them to the
// destination when there is one.
CabResult DecodeForward(uint32_t wanted, uint8_t* destination)
{
  CabExtractState& x = g_CabExtract;
  for (;;)
  {
    // What is left of the last block goes first. With 10000 bytes left and 40000 wanted, those
    // 10000 are taken, a block of 32768 is decoded, 30000 of it are taken and 2768 stay for the
    // next call.
    uint32_t n = wanted < x.OutputLeft ? wanted : x.OutputLeft;
    if (n > 0 && destination)
    {
      // WriteCount carries the destination position from block to block. Skipped bytes do not move
      // it, so the file's first byte lands at index 0.
      std::memcpy(destination + x.WriteCount, g_CabOutput + x.OutputPosition, n);
      x.WriteCount += n;
    }
    x.OutputPosition += n;
    x.OutputLeft = static_cast<uint16_t>(x.OutputLeft - n);
    wanted -= n;
    // Tested before the next read, so a file of size 0 needs no block at all.
    if (wanted == 0)
      return CAB_OK;
    CabResult result = ReadNextBlock();
    if (result != CAB_OK)
      return result;
  }
}

CabResult StartFolder(CabFolderRecord* folder)
{
  CabExtractState& x = g_CabExtract;
  CabBlockDecoder decoder = nullptr;
  switch (folder->Compression & 0x000F)
  {
    case CAB_METHOD_STORED: decoder = CabCopyStored; break;
    case CAB_METHOD_MSZIP: decoder = CabInflateBlock; break;
    case CAB_METHOD_LZX:
    {
      // The window bits come from the type word: 0x1503 means method 3 with 21 bits.
      CabResult result = CabLzxInit((folder->Compression >> 8) & 0x1F);
      if (result != CAB_OK)
        return result;
      decoder = CabDecodeLzxBlock;
      break;
    }
    // CAB_METHOD_QUANTUM ends here too.
    default: return CAB_ERR_FORMAT;
  }
  CabCloseFile(CurrentPartCabinet());
  // Cleared before the opening, so a failure below leaves no folder that seems ready to be read.
  x.Folder = nullptr;
  CabinetRecord* cab = folder->Parts[0].Cabinet;
  if (!CabOpenFile(cab))
    return CAB_ERR_INPUT;
  if (!CabSeek(cab, folder->Parts[0].Offset))
  {
    CabCloseFile(cab);
    return CAB_ERR_INPUT;
  }
  x.Folder = folder;
  x.Decoder = decoder;
  x.OffsetReached = 0;
  // With nothing left over, the first DecodeForward that wants bytes begins by reading a block.
  x.OutputLeft = 0;
  x.OutputPosition = 0;
  x.PartIndex = 0;
  return CAB_OK;
}

void StopFolder()
{
  // Without a current folder this passes null, which CabCloseFile ignores.
  CabCloseFile(CurrentPartCabinet());
  g_CabExtract.Folder = nullptr;
}

bool SameNameIgnoringCase(const char* a, const char* b)
{
  for (; *a && *b; a++, b++)
  {
    char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
    char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
    if (x != y)
      return false;
  }
  // True only when both strings end together, so a name that is just the beginning of the other
  // does not match.
  return *a == *b;
}

// The part of a path after its last folder separator (either slash; the
// backslash found Shift-JIS aware).
const char* BareName(const char* path)
{
  const char* back = FindLastCharSjis(path, '\\');
  const char* slash = std::strrchr(path, '/');
  const char* cut = back > slash ? back : slash;
  // The result points into path itself; CabOpenCabinetSet subtracts the two to get the length of
  // the folder part.
  return cut ? cut + 1 : path;
}

void* CabAlloc(size_t size)
{
  return std::malloc(size);
}

} // namespace

// XORs little-endian words, then the one to three bytes left over in big-endian order. The bytes
// 01 02 03 04 05 06 with seed 0 give 0x04030201 ^ 0x0506 = 0x04030707. The seed lets one sum go on
// from another.
uint32_t CabBlockChecksum(const uint8_t* bytes, uint32_t count, uint32_t seed)
{
  uint32_t sum = seed;
  uint32_t words = count / 4;
  for (uint32_t i = 0; i < words; i++, bytes += 4)
    sum ^= Load32Le(bytes);
  uint32_t tail = 0;
  switch (count % 4)
  {
    case 3: tail = Load24Be(bytes); break;
    case 2: tail = Load16Be(bytes); break;
    case 1: tail = bytes[0]; break;
    default: break;
  }
  return sum ^ tail;
}

CabinetRecord* CabOpenCabinet(const char* path)
{
  s_Result = CAB_OK;
  auto* cab = static_cast<CabinetRecord*>(std::calloc(1, sizeof(CabinetRecord)));
  if (!cab)
  {
    s_Result = CAB_ERR_OPEN_MEMORY;
    return nullptr;
  }
  // The path is not copied, so it must outlive the record; decoding opens the file again by this
  // name.
  cab->FileName = path;
  if (!CabOpenFile(cab))
  {
    s_Result = CAB_ERR_OPEN;
    std::free(cab);
    return nullptr;
  }
  bool ok = CabLocateHeader(cab);
  if (!ok)
    s_Result = CAB_ERR_NO_CABINET;
  else if (!(ok = CabReadDirectory(cab)))
    s_Result = CAB_ERR_DIRECTORY;
  CabCloseFile(cab);
  if (!ok)
  {
    FreeCabinet(cab);
    return nullptr;
  }
  return cab;
}

bool IsBareCabinetName(const char* name)
{
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
    return false;
  for (const char* p = name; *p; p++)
  {
    // Unsigned, so that bytes from 0x80 up, as in Shift-JIS names, do not count as control
    // characters.
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == '/' || c == ':')
      return false;
  }
  // Finds a backslash, which the loop above leaves to this search because the same byte can be the
  // second half of a Shift-JIS character.
  if (BareName(name) != name)
    return false;
  // Device names, with or without an extension.
  std::string stem(name, std::strcspn(name, "."));
  for (char& c : stem)
    c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  // "nul .cab" gives the stem "NUL " and is recognised only once the space is gone.
  while (!stem.empty() && stem.back() == ' ')
    stem.pop_back();
  static const char* const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "CONIN$", "CONOUT$"};
  for (const char* d : DEVICES)
    if (stem == d)
      return false;
  // "COM1.cab" is refused, while "COM10.cab" has a stem of five characters and passes.
  if (stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
      stem[3] >= '0' && stem[3] <= '9')
    return false;
  return true;
}

CabinetRecord* CabOpenCabinetSet(const char* path)
{
  CabinetRecord* first = CabOpenCabinet(path);
  if (!first)
    return nullptr;
  if (first->Flags & CAB_FLAG_PREVIOUS)
  {
    CabFreeCabinetList(first);
    s_Result = CAB_ERR_NOT_FIRST;
    return nullptr;
  }
  const char* bare = BareName(path);
  size_t folder_length = static_cast<size_t>(bare - path);
  uint32_t count = 1;
  // The body sets cab->Next before the loop steps to it. count includes the first cabinet, so an
  // eleventh is refused before it is opened.
  for (CabinetRecord* cab = first; cab->Flags & CAB_FLAG_NEXT; cab = cab->Next)
  {
    CabResult reason = CAB_OK;
    if (!IsBareCabinetName(cab->NextName))
      reason = CAB_ERR_NEXT_NAME;
    else if (count >= CAB_MAX_PARTS)
      reason = CAB_ERR_TOO_MANY_PARTS;
    // A chain that leads back to a cabinet already opened would otherwise run on to the part
    // limit. Bare names are compared because FileName may carry the folder.
    for (CabinetRecord* seen = first; reason == CAB_OK && seen; seen = seen->Next)
      if (SameNameIgnoringCase(BareName(seen->FileName), cab->NextName))
        reason = CAB_ERR_REPEATED_CABINET;
    if (reason != CAB_OK)
    {
      CabFreeCabinetList(first);
      s_Result = reason;
      return nullptr;
    }
    size_t name_length = std::strlen(cab->NextName);
    char* full = static_cast<char*>(CabAlloc(folder_length + name_length + 1));
    if (full)
    {
      // For "disks/one.cab" the folder length is 6, so the next name "two.cab" becomes
      // "disks/two.cab".
      std::memcpy(full, path, folder_length);
      std::memcpy(full + folder_length, cab->NextName, name_length + 1);
      std::free(cab->NextName);
      // The next record borrows this string as its FileName, so it has to stay until the set is
      // freed.
      cab->NextName = full;
    }
    CabinetRecord* next = CabOpenCabinet(cab->NextName);
    if (!next)
    {
      CabFreeCabinetList(first);
      // Replaces the reason left by CabOpenCabinet, so that the text speaks of the next cabinet
      // and not of the one the user chose.
      s_Result = CAB_ERR_NEXT_UNREADABLE;
      return nullptr;
    }
    cab->Next = next;
    next->Previous = cab;
    count++;
  }
  return first;
}

// Finds each file's folder and lists the files that have one. A split file is passed over where it
// begins and in cabinets it runs right through; it is listed from the cabinet where it ends, if
// its folders could be joined. The list is made of the set's own records, so it is not freed
// separately.
CabFileRecord* CabLinkSplitFiles(CabinetRecord* first)
{
  CabFileRecord* list = nullptr;
  CabFileRecord** tail = &list;
  CabFolderRecord* last_previous = nullptr; // the last folder of the previous cabinet
  for (CabinetRecord* cab = first; cab; cab = cab->Next)
  {
    // A joined folder stands in for the cabinet's first folder; the folder
    // lists themselves are never rewired, so each record is freed once.
    CabFolderRecord* first_folder = cab->Folders;
    CabFolderRecord* last_folder = first_folder;
    while (last_folder && last_folder->Next)
      last_folder = last_folder->Next;
    bool joining = true;
    bool joined = false; // the first folder is the previous cabinet's last, joined
    for (CabFileRecord* file = cab->Files; file; file = file->Next)
    {
      file->Folder = nullptr;
      file->SetNext = nullptr;
      uint16_t index = file->FolderIndex;
      if (index < CAB_FILE_CONTINUED_FROM_PREVIOUS)
      {
        // Index 0 goes through first_folder, which may by now be the joined folder; other indexes
        // count along the cabinet's own list. An index past its end leaves the file without a
        // folder.
        CabFolderRecord* f = index == 0 ? first_folder : cab->Folders;
        for (uint32_t i = 0; f && i < index; i++)
          f = f->Next;
        file->Folder = f;
      }
      // Has to come before the join: for a file continued both ways, the join copies ContinuedFile
      // from this cabinet's folder into the joined one. Only the first such file is kept, as the
      // one the next cabinet must match.
      if ((index == CAB_FILE_CONTINUED_TO_NEXT || index == CAB_FILE_CONTINUED_BOTH) && cab->Next &&
          last_folder && !last_folder->ContinuedFile)
        last_folder->ContinuedFile = file;
      if (index == CAB_FILE_CONTINUED_FROM_PREVIOUS || index == CAB_FILE_CONTINUED_BOTH)
      {
        if (index == CAB_FILE_CONTINUED_BOTH)
          joining = false;
        // The first continued file joins the folders; every later one lies in
        // the joined folder too.
        CabFileRecord* j = last_previous ? last_previous->ContinuedFile : nullptr;
        // Both cabinets must describe the same file in the same compression, and Parts needs a
        // free slot: ExtraParts can reach 9, the last of ten indexes.
        bool match = !joined && j && first_folder && first_folder == cab->Folders &&
                     j->Offset == file->Offset && j->Size == file->Size &&
                     std::strcmp(j->Name, file->Name) == 0 &&
                     first_folder->Compression == last_previous->Compression &&
                     last_previous->ExtraParts + 1u < CAB_MAX_PARTS;
        if (match)
        {
          CabFolderRecord* l = last_previous;
          l->ExtraParts++;
          l->Parts[l->ExtraParts] = first_folder->Parts[0];
          l->ContinuedFile = first_folder->ContinuedFile;
          // When the cabinet has a single folder, the joined folder also becomes its last, so the
          // next cabinet can add to it. Three cabinets sharing one folder this way end with
          // ExtraParts 2 in the first cabinet's record.
          if (last_folder == first_folder)
            last_folder = l;
          first_folder = l;
          last_previous = nullptr;
          joined = true;
        }
        else if (!joined)
          joining = false;
        // Once a match has failed, joining stays false, so this file and later continued ones in
        // the cabinet get no folder: the start of their data cannot be reached.
        if (joining)
          file->Folder = first_folder;
      }
      if (file->Folder)
      {
        *tail = file;
        tail = &file->SetNext;
      }
    }
    last_previous = last_folder;
  }
  return list;
}

// Decoding only runs forward. With 80000 bytes reached, a file at 90000 needs 10000 bytes decoded
// and dropped, but one at 50000 restarts the folder and drops 50000. Taking files in offset order
// spares that work in stored and MSZIP folders.
bool CabExtractFileToMemory(CabFileRecord* file, uint8_t* destination)
{
  CabExtractState& x = g_CabExtract;
  x.WriteCount = 0;
  CabResult result = CAB_OK;
  if (!file || !file->Folder)
    result = CAB_ERR_INPUT;
  else if (x.Folder != file->Folder || file->Offset < x.OffsetReached)
    result = StartFolder(file->Folder);
  if (result == CAB_OK && x.OffsetReached < file->Offset)
  {
    result = DecodeForward(file->Offset - x.OffsetReached, nullptr);
    if (result == CAB_OK)
      x.OffsetReached = file->Offset;
  }
  if (result == CAB_OK)
    result = DecodeForward(file->Size, destination);
  if (result == CAB_OK)
    x.OffsetReached += file->Size;
  else
  {
    // Decoding may have gone further than OffsetReached says, so the folder is given up and the
    // next extraction starts it afresh.
    StopFolder();
    s_Result = result;
  }
  // The LZX window is given back after every extraction, so an LZX folder
  // starts again from its first block next time.
  if (CabLzxWindowAllocated())
  {
    CabLzxReleaseWindow();
    if (x.Folder && (x.Folder->Compression & 0x000F) == CAB_METHOD_LZX)
      StopFolder();
  }
  return result == CAB_OK;
}

void CabFreeCabinetList(CabinetRecord* first)
{
  // Done before any record is freed, because StopFolder reads the folder and its cabinet to close
  // the open file.
  if (first && g_CabExtract.Folder)
  {
    // The current folder belongs to this set: its open part goes too.
    for (CabinetRecord* cab = first; cab; cab = cab->Next)
      for (CabFolderRecord* f = cab->Folders; f; f = f->Next)
        if (f == g_CabExtract.Folder)
          StopFolder();
  }
  while (first)
  {
    CabinetRecord* next = first->Next;
    // Also frees the string that the next cabinet's FileName points to, which is harmless because
    // FreeCabinet does not read that field.
    FreeCabinet(first);
    first = next;
  }
}

CabResult CabLastResult()
{
  return s_Result;
}

const char* CabResultText(CabResult result)
{
  switch (result)
  {
    case CAB_OK: return "";
    case CAB_ERR_FORMAT: return "its data is in a format the reader does not support";
    case CAB_ERR_DATA: return "its compressed data is damaged";
    case CAB_ERR_MEMORY: return "there is not enough memory to decode it";
    case CAB_ERR_CHECKSUM: return "a data block fails its checksum";
    case CAB_ERR_INPUT: return "its data is cut short or a cabinet of the set cannot be read";
    case CAB_ERR_OPEN_MEMORY: return "there is not enough memory to read it";
    case CAB_ERR_OPEN: return "it cannot be opened";
    case CAB_ERR_NO_CABINET: return "it holds no cabinet";
    case CAB_ERR_DIRECTORY: return "its cabinet directory is damaged or empty";
    case CAB_ERR_NOT_FIRST: return "it is not the first cabinet of its set";
    case CAB_ERR_NEXT_NAME: return "the next cabinet of its set is not named by a plain file name";
    case CAB_ERR_TOO_MANY_PARTS: return "its set runs through more cabinets than the reader follows";
    case CAB_ERR_REPEATED_CABINET: return "its set names one cabinet twice";
    case CAB_ERR_NEXT_UNREADABLE: return "the next cabinet of its set cannot be read";
  }
  // Reached only by a value outside the enumeration.
  return "";
}
