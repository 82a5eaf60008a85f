// MSZIP: the deflate data of each block goes through zlib's raw inflater;
// the previous block's output, still in g_CabOutput, is set as its
// dictionary, so matches may reach back into it.
#include "archive/mszip.h"

#include <zlib.h>

namespace
{

z_stream s_Stream;
bool s_StreamReady = false;

} // namespace

CabResult CabInflateBlock(uint32_t input_length, uint32_t output_length)
{
  if (output_length > CAB_BLOCK_MAX)
    return CAB_ERR_FORMAT;
  if (input_length < 2 || g_CabInput[0] != 'C' || g_CabInput[1] != 'K')
    return CAB_ERR_DATA;
  if (!s_StreamReady)
  {
    if (inflateInit2(&s_Stream, -MAX_WBITS) != Z_OK)
      return CAB_ERR_MEMORY;
    s_StreamReady = true;
  }
  else if (inflateReset(&s_Stream) != Z_OK)
    return CAB_ERR_DATA;
  // The whole buffer is the history: blocks before the last are 32 KB long,
  // and a valid stream reaches no further back than what came before it.
  if (inflateSetDictionary(&s_Stream, g_CabOutput, CAB_BLOCK_MAX) != Z_OK)
    return CAB_ERR_DATA;
  s_Stream.next_in = g_CabInput + 2;
  s_Stream.avail_in = input_length - 2;
  s_Stream.next_out = g_CabOutput;
  s_Stream.avail_out = CAB_BLOCK_MAX;
  int result = inflate(&s_Stream, Z_FINISH);
  uint32_t produced = CAB_BLOCK_MAX - s_Stream.avail_out;
  // A block must end its deflate stream within 32 KB and yield the size its
  // header declares.
  if (result != Z_STREAM_END || produced != output_length)
    return CAB_ERR_DATA;
  return CAB_OK;
}
