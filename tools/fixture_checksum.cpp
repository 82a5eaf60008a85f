// Writes the header checksum of a fixture image in place: the header at
// 0x7FC0 (LoROM), or at the offset given as the second argument (0xFFC0 for
// HiROM).  The assembler leaves the pair as $FFFF/$0000; the checksum is the
// 16-bit sum of every byte of the image, and with a complement beside it the
// four bytes always sum to $01FE, so the sum can be taken with the
// placeholders in.
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
  if (argc != 2 && argc != 3)
  {
    std::fprintf(stderr, "usage: fixture-checksum IMAGE [HEADER-OFFSET]\n");
    return 2;
  }
  const size_t header = argc == 3 ? std::strtoul(argv[2], nullptr, 0) : 0x7FC0;
  std::FILE* file = std::fopen(argv[1], "r+b");
  if (!file)
  {
    std::fprintf(stderr, "fixture-checksum: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<unsigned char> image;
  int c;
  while ((c = std::fgetc(file)) != EOF)
    image.push_back(static_cast<unsigned char>(c));
  if (image.size() < header + 0x20)
  {
    std::fprintf(stderr, "fixture-checksum: %s is too small for its header\n", argv[1]);
    std::fclose(file);
    return 1;
  }
  unsigned char* pair = image.data() + header + 0x1C;
  pair[0] = pair[1] = 0xFF;
  pair[2] = pair[3] = 0x00;
  unsigned sum = 0;
  for (unsigned char byte : image)
    sum += byte;
  unsigned checksum = sum & 0xFFFF;
  unsigned complement = ~checksum & 0xFFFF;
  unsigned char bytes[4] = {static_cast<unsigned char>(complement),
                            static_cast<unsigned char>(complement >> 8), static_cast<unsigned char>(checksum),
                            static_cast<unsigned char>(checksum >> 8)};
  bool ok = std::fseek(file, static_cast<long>(header + 0x1C), SEEK_SET) == 0 &&
            std::fwrite(bytes, 1, 4, file) == 4;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok)
    std::fprintf(stderr, "fixture-checksum: cannot write %s\n", argv[1]);
  return ok ? 0 : 1;
}
