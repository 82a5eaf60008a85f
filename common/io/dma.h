#pragma once

#include <cstdint>

// General DMA and H-blank DMA over the eight channels.

// One channel's registers as decoded.  Stored whole: the "DMA" freeze block
// holds the eight records one after another, fields in this order.
struct DmaChannel
{
  uint8_t ReverseTransfer;    // $43x0 bit 7: B bus to A bus
  uint8_t AAddressFixed;      // $43x0 bit 3
  uint8_t AAddressDecrement;  // $43x0 bit 4
  uint8_t TransferMode;       // $43x0 bits 0-2
  uint8_t ABank;              // $43x4
  uint16_t AAddress;          // $43x2/$43x3
  uint16_t HdmaTableAddress;  // $43x8/$43x9
  uint8_t BAddress;           // $43x1 (port $2100 + value)
  uint16_t TransferBytes;     // $43x5/$43x6; 0 means 65536
  uint8_t HdmaIndirect;       // $43x0 bit 6
  uint16_t IndirectAddress;   // $43x5/$43x6 as HDMA data address
  uint8_t IndirectBank;       // $43x7
  uint8_t HdmaSingleTransfer; // $43xA bit 7 clear: the run sends data on its first line only
  uint8_t LineCount;          // lines left in the HDMA run
  uint8_t HdmaFirstLine;      // the run's first line is still to come
};

extern DmaChannel g_Dma[8];

// HDMA bytes per line by transfer mode.
constexpr uint8_t HDMA_TRANSFER_SIZES[8] = {1, 2, 2, 4, 4, 4, 2, 4};
// Master cycles HDMA takes at the start of a frame and of every line that has
// an active channel.
constexpr int32_t HDMA_START_CYCLES = 18;

void ResetDma();
// The $420B write: the requested channels' general DMA, lowest channel first.
// A channel that HDMA reaches before its turn does not run.
void RunGeneralDma(uint8_t channels);
// One channel's general DMA.  HDMA reaching the channel while it runs (the
// frame's set-up or a line's transfer) ends it there: the channel's address
// and count registers then show where it stopped.
void RunDmaChannel(int channel);
// Channels of the $420B write in progress whose general DMA has not run or
// not finished.  HDMA clears the bit of every channel it reaches, since on the
// console HDMA on a channel ends that channel's general DMA.
extern uint8_t g_GeneralDmaPending;
void StartHdmaFrame();
// Runs one line's HDMA transfers; returns the mask without the channels that
// ended in this line.
uint8_t RunHdmaLine(uint8_t mask);
// Forgets channel n's resolved HDMA data address (its $43x4-$43x9 registers
// were written): the next line resolves it again.
void DropHdmaDataPointer(int channel);

// Resolves the 4 KB block holding a DMA or HDMA source address: returns a
// base such that base[address & 0xFFFF] is the byte for every address of that
// block, or null when the block maps to nothing a transfer can read.  The
// base never reaches outside the buffer the block lies in.
const uint8_t* ResolveTransferSource(uint32_t address, bool hdma);

// Bisection comparator of the sorted S-DD1 pack index: the order of the
// key and the entry's key (unsigned).
int CompareSdd1PackEntry(const void* key, const void* entry);
