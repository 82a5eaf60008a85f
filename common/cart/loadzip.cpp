// The zip reader is not built yet: no zip archive can be read.
#include "common/cart/loadzip.h"

#include "common/units.h"

const bool ZIP_READER_BUILT = false;

int LoadRomImageFromZip(const char*, int32_t* total_size, int32_t* header_count)
{
  *total_size = 0;
  *header_count = 0;
  return 0;
}
