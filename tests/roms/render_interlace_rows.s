; Interlaced BG mode 5 rows whose map lines carry their own numbers, and an
; HDMA change of BG1's character base at a known line.  BG1 (4 bits a
; pixel, 32 x 64 entries of 16 x 8 pixels, a 512 x 512 background) is on the
; main and the sub screen; SETINI = $01 (interlace), vertical scroll 3.
;
; Map entry (column j, row t) holds tile 2d with d = t AND 7 in the even
; columns and d = t >> 3 in the odd ones; its left character (2d) shows in
; every pixel of its row r the colour r + 1, its right character (2d + 1)
; the colour d + 1.  A row of the picture thus names the map line it shows:
; r from the left halves, t from the right halves of two neighbouring
; entries.  Colours 0-15 are all different.
;
; Character set A (word $0000) is as above; set B (word $1000) is the same
; but for the left characters, whose row r has the colour (r + 9) AND 15
; (row 7: colour 0, the back-drop).  HDMA channel 0 writes $210B: $00 (set
; A) in line 0, $01 (set B) from line 100 on.
;
; On the console an interlaced row R = 2y + f (line y + 1 of field f) shows
; map line R + 2 + 3; rows 0-199 (lines 0-99) show set A, rows 200 on set B.
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$80
    sta $2100
    LOAD_COLOURS Colours, 32
    lda #$80
    sta $2115
    ldx #$0000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, CharsA, 512
    ldx #$1000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, CharsB, 512
    ldx #$2000
    stx $2116
    DMA_TO_PORT 0, $01, $2118, Map, 4096

    lda #$05
    sta $2105           ; BG mode 5, 8 x 8 characters
    lda #$22
    sta $2107           ; BG1 map at word $2000, 32 x 64
    stz $210B           ; set A
    stz $210D
    stz $210D
    lda #3
    sta $210E           ; vertical scroll 3
    stz $210E
    lda #$01
    sta $212C
    sta $212D
    sta $2133           ; interlace
    stz $2130
    stz $2131

    ; HDMA channel 0: direct, mode 0, to $210B.
    stz $4300
    lda #$0B
    sta $4301
    ldx #BaseTable
    stx $4302
    lda #^BaseTable
    sta $4304
    lda #$01
    sta $420C

    lda #$0F
    sta $2100
    lda #$80
    sta $4200
Wait:
    wai
    bra Wait

Nmi:
    rti

Irq:
    rti

.segment "RODATA"
Colours:
.repeat 16, i
    .word ((i * 2) & 31) | ((31 - 2 * i) << 5) | (((i & 3) * 10) << 10)
.endrep

; One 4-bit character row of colour c in all eight pixels, planes 0-1 and 2-3.
.define PLANES01(c) ((c) & 1) * $FF, (((c) >> 1) & 1) * $FF
.define PLANES23(c) (((c) >> 2) & 1) * $FF, (((c) >> 3) & 1) * $FF

CharsA:
.repeat 8, d
  .repeat 8, r
    .byte PLANES01(r + 1)
  .endrep
  .repeat 8, r
    .byte PLANES23(r + 1)
  .endrep
  .repeat 8
    .byte PLANES01(d + 1)
  .endrep
  .repeat 8
    .byte PLANES23(d + 1)
  .endrep
.endrep

CharsB:
.repeat 8, d
  .repeat 8, r
    .byte PLANES01((r + 9) & 15)
  .endrep
  .repeat 8, r
    .byte PLANES23((r + 9) & 15)
  .endrep
  .repeat 8
    .byte PLANES01(d + 1)
  .endrep
  .repeat 8
    .byte PLANES23(d + 1)
  .endrep
.endrep

Map:
.repeat 64, t
  .repeat 32, j
    .word 2 * ((j & 1) * (t >> 3) + (1 - (j & 1)) * (t & 7))
  .endrep
.endrep

BaseTable:
    .byte 100, $00, 1, $01, $00

CARTRIDGE_HEADER "VELMOR INTERLACE ROWS"
CARTRIDGE_VECTORS Reset, Nmi, Irq
