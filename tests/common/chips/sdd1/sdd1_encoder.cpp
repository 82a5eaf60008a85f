#include "tests/common/chips/sdd1/sdd1_encoder.h"

#include <cstddef>

namespace
{

// The evolution of a context's state, column by column: the code number
// (which bit generator codes its bits), the state after a run ending in its
// most probable symbol, and after one ending in the least probable.
constexpr uint8_t STATE_CODE[33] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                    4, 4, 5, 5, 6, 6, 7, 7, 0, 1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t AFTER_MPS[33] = {25, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                   18, 19, 20, 21, 22, 23, 24, 24, 26, 27, 28, 29, 30, 31, 32, 24};
constexpr uint8_t AFTER_LPS[33] = {25, 1,  1,  2,  3,  4,  5,  6,  7, 8, 9, 10, 11, 12, 13, 14, 15,
                                   16, 17, 18, 19, 20, 21, 22, 23, 1, 2, 4, 8,  12, 16, 18, 22};

uint32_t Reverse(uint32_t value, uint32_t bits)
{
  uint32_t result = 0;
  for (uint32_t i = 0; i < bits; i++)
    result |= ((value >> i) & 1) << (bits - 1 - i);
  return result;
}

class Encoder
{
public:
  Encoder(int context_kind, Sdd1EncodeReport* report) : report_(report)
  {
    // Which history bits choose the context: two or three "far" bits
    // (moved down by five) and one or two of the latest.
    switch (context_kind)
    {
      case 0: far_ = 0x1C0, near_ = 0x01; break;
      case 1: far_ = 0x180, near_ = 0x01; break;
      case 2: far_ = 0x0C0, near_ = 0x01; break;
      default: far_ = 0x180, near_ = 0x03; break;
    }
    for (int n = 0; n < 8; n++)
      open_[n] = -1;
  }

  void Code(uint32_t plane, uint32_t bit)
  {
    uint32_t& h = history_[plane];
    const uint32_t context = ((plane & 1) << 4) | ((h & far_) >> 5) | (h & near_);
    const uint8_t s = state_[context];
    const uint32_t n = STATE_CODE[s];
    if (report_)
    {
      report_->ContextsUsed |= 1u << context;
      report_->CodesUsed |= 1u << n;
      if (s < 32)
        report_->StatesVisited |= 1u << s;
      else
        report_->LastStateVisited = true;
    }
    // The decoder reads a run's code word when the run starts: its place in
    // the stream is kept, and filled when the run is over.
    if (open_[n] < 0)
    {
      open_[n] = static_cast<int>(words_.size());
      words_.push_back({0, 0});
      run_[n] = 0;
    }
    Word& word = words_[static_cast<size_t>(open_[n])];
    if (bit == mps_[context])
    {
      if (++run_[n] == (1u << n))
      {
        word = {0, 1}; // a whole run of 2^n
        open_[n] = -1;
        state_[context] = AFTER_MPS[s];
      }
    }
    else
    {
      // A run of v = run + 1 bits ended by this one; the code word is 1 and
      // the n bits k with 2^n - v = k reversed.
      const uint32_t v = run_[n] + 1;
      word = {(1u << n) | Reverse((1u << n) - v, n), n + 1};
      open_[n] = -1;
      state_[context] = AFTER_LPS[s];
      if (s < 2)
        mps_[context] ^= 1;
    }
    h = (h << 1) | bit;
  }

  std::vector<uint8_t> Finish(uint8_t header)
  {
    // Runs still open end as whole runs of MPS; the decoder never takes the
    // bits it does not need.
    for (int n = 0; n < 8; n++)
    {
      if (open_[n] >= 0)
        words_[static_cast<size_t>(open_[n])] = {0, 1};
    }
    std::vector<uint8_t> out;
    uint32_t accumulator = header >> 4;
    uint32_t pending = 4;
    auto put = [&](uint32_t bits, uint32_t count)
    {
      for (uint32_t i = count; i-- > 0;)
      {
        accumulator = (accumulator << 1) | ((bits >> i) & 1);
        if (++pending == 8)
        {
          out.push_back(static_cast<uint8_t>(accumulator));
          accumulator = 0;
          pending = 0;
        }
      }
    };
    for (const Word& w : words_)
      put(w.bits, w.count);
    if (pending)
      out.push_back(static_cast<uint8_t>(accumulator << (8 - pending)));
    return out;
  }

private:
  struct Word
  {
    uint32_t bits;
    uint32_t count;
  };
  Sdd1EncodeReport* report_;
  uint32_t far_ = 0, near_ = 0;
  uint8_t state_[32] = {};
  uint8_t mps_[32] = {};
  uint32_t history_[8] = {};
  int open_[8];
  uint32_t run_[8] = {};
  std::vector<Word> words_;
};

} // namespace

std::vector<uint8_t> EncodeSdd1(const std::vector<uint8_t>& data, int plane_type, int context_kind,
                                Sdd1EncodeReport* report)
{
  Encoder encoder(context_kind, report);
  if (plane_type == 3)
  {
    for (uint8_t byte : data)
    {
      for (uint32_t plane = 0; plane < 8; plane++)
        encoder.Code(plane, (byte >> plane) & 1);
    }
  }
  else
  {
    // Bytes in pairs, a tile row each: plane q in the first, q + 1 in the
    // second, pixel by pixel from the left; after 8 rows the planes move on
    // (types 2 and 1).
    uint32_t q = 0;
    for (size_t pair = 0; 2 * pair < data.size(); pair++)
    {
      const uint8_t low = data[2 * pair];
      const uint8_t high = 2 * pair + 1 < data.size() ? data[2 * pair + 1] : 0;
      for (int x = 7; x >= 0; x--)
      {
        encoder.Code(q, (low >> x) & 1);
        encoder.Code(q + 1, (high >> x) & 1);
      }
      if (pair % 8 == 7)
        q = plane_type == 2 ? q ^ 2 : plane_type == 1 ? (q + 2) % 8 : q;
    }
  }
  return encoder.Finish(static_cast<uint8_t>((plane_type << 6) | (context_kind << 4)));
}
