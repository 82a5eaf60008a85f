; The SA-1 at work on the whole machine.  The main CPU gives the SA-1 its
; reset vector and starts it through $2200, waits until the SA-1 has put
; $A5 at I-RAM $07FF, then copies I-RAM ($3000-$37FF) to $7E:2000 and the
; first 1 KB of BW-RAM ($6000-$63FF) to $7E:3000, and puts $A5 at $7E:0000.
;
; The SA-1, in I-RAM (offsets from I-RAM $0000):
;   $0100 + 8 n   the five result bytes of its arithmetic unit for the cases
;                 -3 x 5, 7 / 0, -7 / 2, -6 / 2, the cumulative sum of five
;                 products 32767 x 32767 and the sum -1 x 1
;   $0140 + 2 n   eight 16-bit fields of the bit port over BitData: at bits
;                 0, 4 (width 4), 16 (width 12), then with advance on every
;                 read at 20, 24, 28 (width 4) and 43, 54 (width 11)
;   $0200         the 64-byte planar character that conversion type 2 makes
;                 of the 64 pixel bytes PixelData (8 bits per pixel)
;   $0240         the 64 bytes DmaData, moved from ROM by DMA
; and DMA moves I-RAM $0200-$027F to BW-RAM $0100-$017F.
.p816
.include "header.inc"
.include "sa1.inc"

.macro OPERANDS first, second
    lda #.lobyte(first)
    sta SA1_MA
    lda #.hibyte(first)
    sta SA1_MA + 1
    lda #.lobyte(second)
    sta SA1_MB
    lda #.hibyte(second)
    sta SA1_MB + 1
.endmacro

.macro KEEP_RESULT at
    .repeat 5, i
    lda SA1_MR + i
    sta at + i
    .endrep
.endmacro

.macro KEEP_FIELD at
    lda SA1_VDP
    sta at
    lda SA1_VDP + 1     ; with advance set, the read moves the port on
    sta at + 1
.endmacro

.segment "CODE"
Reset:
    SA1_ENTER_NATIVE_MODE
    SA1_SET_VECTOR SA1_CRV, Sa1Start
    stz SA1_CCNT        ; out of reset: the SA-1 starts at its vector
WaitForSa1:
    lda $37FF
    cmp #$A5
    bne WaitForSa1
    COPY_IRAM_TO_WORK_RAM
    rep #$20
    .a16
    ldx #$0000
CopyBwRam:
    lda $6000,x
    sta $7E3000,x
    inx
    inx
    cpx #$0400
    bne CopyBwRam
    sep #$20
    .a8
    lda #$A5
    sta $7E0000
Done:
    bra Done

; ---- The SA-1's program, from its reset in emulation mode.
Sa1Start:
    SA1_ENTER_NATIVE_MODE

    stz SA1_MCNT        ; multiply
    OPERANDS (-3) & $FFFF, 5
    KEEP_RESULT $0100
    lda #$01            ; divide
    sta SA1_MCNT
    OPERANDS 7, 0
    KEEP_RESULT $0108
    OPERANDS (-7) & $FFFF, 2
    KEEP_RESULT $0110
    OPERANDS (-6) & $FFFF, 2
    KEEP_RESULT $0118
    lda #$02            ; cumulative sum, from 0
    sta SA1_MCNT
    .repeat 5
    OPERANDS 32767, 32767
    .endrep
    KEEP_RESULT $0120
    lda #$02
    sta SA1_MCNT
    OPERANDS $FFFF, 1
    KEEP_RESULT $0128

    lda #<BitData
    sta SA1_VDA
    lda #>BitData
    sta SA1_VDA + 1
    stz SA1_VDA + 2     ; the address is complete: the port shows bit 0
    KEEP_FIELD $0140
    lda #$04
    sta SA1_VBD
    KEEP_FIELD $0142
    lda #$0C
    sta SA1_VBD
    KEEP_FIELD $0144
    lda #$84
    sta SA1_VBD
    KEEP_FIELD $0146
    KEEP_FIELD $0148
    KEEP_FIELD $014A
    lda #$8B
    sta SA1_VBD
    KEEP_FIELD $014C
    KEEP_FIELD $014E

    lda #$A0            ; character conversion type 2
    sta SA1_DCNT
    lda #$80            ; 8 bits per pixel, from the first row
    sta SA1_CDMA
    stz SA1_DDA
    lda #$02
    sta SA1_DDA + 1     ; to I-RAM $0200
    .repeat 64, i
    lda PixelData + i
    sta SA1_BRF + (i .mod 16)
    .endrep

    lda #$80            ; DMA from ROM to I-RAM
    sta SA1_DCNT
    lda #<DmaData
    sta SA1_SDA
    lda #>DmaData
    sta SA1_SDA + 1
    stz SA1_SDA + 2
    lda #$40
    sta SA1_DTC
    stz SA1_DTC + 1
    lda #$40
    sta SA1_DDA
    lda #$02
    sta SA1_DDA + 1     ; to I-RAM $0240: the transfer runs

    lda #$86            ; DMA from I-RAM to BW-RAM
    sta SA1_DCNT
    stz SA1_SDA
    lda #$02
    sta SA1_SDA + 1
    stz SA1_SDA + 2
    lda #$80
    sta SA1_DTC
    stz SA1_DTC + 1
    stz SA1_DDA
    lda #$01
    sta SA1_DDA + 1
    stz SA1_DDA + 2     ; to BW-RAM $000100: the transfer runs

    lda #$A5
    sta $07FF
Sa1Done:
    bra Sa1Done

.segment "RODATA"
BitData:
    .repeat 32, i
    .byte (i * 29 + 7) & $FF
    .endrep
PixelData:
    .repeat 64, i
    .byte (i * 37 + 11) & $FF
    .endrep
DmaData:
    .repeat 64, i
    .byte (i * 13 + 5) & $FF
    .endrep

SA1_CARTRIDGE_HEADER "VELMOR SA-1 COMPUTE"
CARTRIDGE_VECTORS Reset, Reset, Reset
