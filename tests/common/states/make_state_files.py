#!/usr/bin/env python3
"""Saved states of the two formats Velmor reads but no tool writes, built
from their byte layouts for the tests.

  make_state_files.py older OUT [--version N] [--no-sound] [--plain]
                      [--name NAME] [--short TAG=BYTES] [--pattern TAG=SEED]
                      [TAG@OFFSET/WIDTH=VALUE ...]
  make_state_files.py foreign OUT [--sound] [--superfx] [--sa1] [--spc7110]
                      [--pattern AREA=SEED] [AREA@OFFSET/WIDTH=VALUE ...]

The older freeze format: a gzip stream (plain bytes with --plain) of the
line "#!tarvex:000N\\n" and the blocks NAM (the ROM file's name and a zero
byte), HiR, CPU, REG, PPU, DMA, VRA, RAM, SRA, FIL and, unless --no-sound,
APU, ARE, ARA and SOU, each framed as "TAG:%06d:" and its data.  Every
block is its full size and zero but for what the arguments set, and for
the defaults below that make a state a machine can run.  --short writes a
block with only its first BYTES bytes.

The foreign format: plain bytes, little-endian, at fixed offsets:
  FILE  0-3090      the 64-byte header ("ZSNES Save State File V0.6"), 8
                    unused bytes and the register area (offsets from the
                    start of the file)
  WRAM, VRAM        131072 and 65536 bytes
  with --sound (header byte 36 set): ARAM (65536), 16 unused, SPC (the
                    304-byte sound CPU block), 1068 unused, DSP (256 bytes)
  with --superfx:   SFXRAM (65536), 65536 unused, SFX (692 bytes)
  with --sa1:       SA1 (the 2741-byte block), BWRAM (65536), 65536 unused
  with --spc7110:   SP7BUF (65536), SP7 (26 values of 4 bytes)

TAG@OFFSET/WIDTH=VALUE stores VALUE (decimal or 0x...) as WIDTH bytes,
little-endian, at OFFSET of the block or area.  --pattern fills a memory
block or area with byte n = (n + SEED) % 251.
"""

import argparse
import gzip
import sys

OLDER_BLOCKS = [("HiR", 65), ("CPU", 72), ("REG", 16), ("PPU", 3124), ("DMA", 192),
                ("VRA", 65536), ("RAM", 131072), ("SRA", 65536), ("FIL", 32768),
                ("APU", 224), ("ARE", 8), ("ARA", 65536), ("SOU", 66864)]
OLDER_SOUND = ("APU", "ARE", "ARA", "SOU")
OLDER_DEFAULTS = [
    "CPU@32/2=8",       # fast-ROM access cycles
    "REG@2/2=0x134",    # P: emulation mode, M, X and I set
    "REG@8/2=0x1FF",    # S
    "REG@14/2=0x8000",  # PC
    "PPU@5/1=1",        # VRAM increment
    "PPU@2464/2=224",   # screen height
    "PPU@3030/1=1",     # mosaic size
]

FOREIGN_SIGNATURE = b"ZSNES Save State File V0.6"
FOREIGN_DEFAULTS = [
    "FILE@53/2=0x134",  # P
    "FILE@45/2=0x1FF",  # S
    "FILE@55/2=0x8000", # PC
    "FILE@78/1=15",     # brightness
    "FILE@89/1=1",      # the small and large sprite sizes:
    "FILE@90/1=4",      # sprite size selection 0
    "FILE@183/2=224",   # screen height
]


def store(area, spec):
    """TAG@OFFSET/WIDTH=VALUE into the bytearray `area`."""
    where, value = spec.split("=", 1)
    offset, width = where.split("@", 1)[1].split("/")
    offset, width, value = int(offset, 0), int(width), int(value, 0)
    area[offset:offset + width] = (value % (1 << (8 * width))).to_bytes(width, "little")


def fill_pattern(area, seed):
    area[:] = bytes((n + seed) % 251 for n in range(len(area)))


def apply(areas, specs, patterns):
    for spec in specs:
        tag = spec.split("@", 1)[0]
        if tag not in areas:
            sys.exit(f"unknown block or area {tag!r} in {spec!r}")
        store(areas[tag], spec)
    for pattern in patterns:
        tag, seed = pattern.split("=")
        fill_pattern(areas[tag], int(seed, 0))


def frame(tag, data):
    return b"%s:%06d:" % (tag.encode(), len(data)) + bytes(data)


def older(args):
    blocks = {tag: bytearray(size) for tag, size in OLDER_BLOCKS}
    apply(blocks, OLDER_DEFAULTS + args.fields, args.pattern)
    short = dict((tag, int(n, 0)) for tag, n in (s.split("=") for s in args.short))
    stream = b"#!tarvex:%04d\n" % args.version + frame("NAM", args.name.encode() + b"\0")
    for tag, _ in OLDER_BLOCKS:
        if args.no_sound and tag in OLDER_SOUND:
            continue
        stream += frame(tag, blocks[tag][:short.get(tag, len(blocks[tag]))])
    return stream if args.plain else gzip.compress(stream)


def foreign(args):
    areas = {"FILE": bytearray(3091), "WRAM": bytearray(131072), "VRAM": bytearray(65536)}
    if args.sound:
        areas.update(ARAM=bytearray(65536), SPC=bytearray(304), DSP=bytearray(256))
    if args.superfx:
        areas.update(SFXRAM=bytearray(65536), SFX=bytearray(692))
    if args.sa1:
        areas.update(SA1=bytearray(2741), BWRAM=bytearray(65536))
    if args.spc7110:
        areas.update(SP7BUF=bytearray(65536), SP7=bytearray(104))
    areas["FILE"][0:len(FOREIGN_SIGNATURE)] = FOREIGN_SIGNATURE
    areas["FILE"][36] = 1 if args.sound else 0
    apply(areas, FOREIGN_DEFAULTS + args.fields, args.pattern)
    out = areas["FILE"] + areas["WRAM"] + areas["VRAM"]
    if args.sound:
        out += areas["ARAM"] + bytes(16) + areas["SPC"] + bytes(1068) + areas["DSP"]
    if args.superfx:
        out += areas["SFXRAM"] + bytes(65536) + areas["SFX"]
    if args.sa1:
        out += areas["SA1"] + areas["BWRAM"] + bytes(65536)
    if args.spc7110:
        out += areas["SP7BUF"] + areas["SP7"]
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("format", choices=["older", "foreign"])
    parser.add_argument("out")
    parser.add_argument("fields", nargs="*", metavar="TAG@OFFSET/WIDTH=VALUE")
    parser.add_argument("--pattern", action="append", default=[])
    parser.add_argument("--version", type=int, default=4)
    parser.add_argument("--no-sound", action="store_true")
    parser.add_argument("--plain", action="store_true")
    parser.add_argument("--name", default="test.sfc")
    parser.add_argument("--short", action="append", default=[])
    parser.add_argument("--sound", action="store_true")
    parser.add_argument("--superfx", action="store_true")
    parser.add_argument("--sa1", action="store_true")
    parser.add_argument("--spc7110", action="store_true")
    args = parser.parse_intermixed_args()
    data = older(args) if args.format == "older" else foreign(args)
    with open(args.out, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
