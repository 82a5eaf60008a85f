; A DSP-1 cartridge (LoROM, cartridge type $03) that talks to the chip through
; its ports in bank $30 (data at $8000, status at $C000): it sends a few
; commands, stores what it reads back in work RAM ($7E:0000), then waits.
; The test runs it for a few frames and expects:
;   $00       status port: $80
;   $01       data port with no result pending: $FF
;   $02-03    $00 multiply $4000 x $4000: $2000; $04 the read after it: $FF
;   $06-07    $20 multiply plus one $4000 x $4000: $2001
;   $08-0B    $10 reciprocal of ($4000, 0): $7FFF, 1
;   $0C-0F    $08 radius ($4000, 0, 0): $0000, $2000 (2 x 2^28 as 32 bits)
;   $10-13    $04 angle $4000, radius $4000: sine $3FFF, cosine 0
;   $14-15    $45 (no command) absorbed, then $27: $0100
;   $16-19    $1F dump, bytes 96-99 (words 48 and 49): $4000, $7FFF
;   $1A-1F    $01 matrix A (scale $7FFE, first angle $4000), then $09
;             ($1000, $2000, $3000): -4096, 2047, 6142
;   $20-25    $03 with the same vector (the transposed matrix): 4095, -2048, 6142
;   $FF       $A5 once every command has run
.p816
.include "header.inc"

DSP_DATA   = $308000
DSP_STATUS = $30C000

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8

    lda f:DSP_STATUS
    sta $00
    lda f:DSP_DATA
    sta $01

    lda #$00            ; multiply
    jsr SendByte
    ldx #$4000
    jsr SendWord
    jsr SendWord
    ldy #$0002
    ldx #3              ; the two result bytes, then one read too many
    jsr ReadBytes

    lda #$20            ; multiply plus one
    jsr SendByte
    ldx #$4000
    jsr SendWord
    jsr SendWord
    ldy #$0006
    ldx #2
    jsr ReadBytes

    lda #$10            ; reciprocal
    jsr SendByte
    ldx #$4000
    jsr SendWord
    ldx #$0000
    jsr SendWord
    ldy #$0008
    ldx #4
    jsr ReadBytes

    lda #$08            ; radius
    jsr SendByte
    ldx #$4000
    jsr SendWord
    ldx #$0000
    jsr SendWord
    jsr SendWord
    ldy #$000C
    ldx #4
    jsr ReadBytes

    lda #$04            ; angle and radius
    jsr SendByte
    ldx #$4000
    jsr SendWord
    jsr SendWord
    ldy #$0010
    ldx #4
    jsr ReadBytes

    lda #$45            ; no command
    jsr SendByte
    lda #$27
    jsr SendByte
    ldx #$0000
    jsr SendWord
    ldy #$0014
    ldx #2
    jsr ReadBytes

    lda #$1F            ; the constant table: skip 96 bytes, keep 4
    jsr SendByte
    ldx #$0000
    jsr SendWord
    ldx #96
@skip:
    lda f:DSP_DATA
    dex
    bne @skip
    ldy #$0016
    ldx #4
    jsr ReadBytes

    lda #$01            ; matrix A: scale, then three angles
    jsr SendByte
    ldx #$7FFE
    jsr SendWord
    ldx #$4000
    jsr SendWord
    ldx #$0000
    jsr SendWord
    jsr SendWord
    lda #$09            ; the vector times matrix A
    jsr SendVector
    ldy #$001A
    ldx #6
    jsr ReadBytes
    lda #$03            ; times its transpose
    jsr SendVector
    ldy #$0020
    ldx #6
    jsr ReadBytes

    lda #$A5
    sta $FF
Done:
    bra Done

; Sends A (8-bit) to the data port.
SendByte:
    sta f:DSP_DATA
    rts

; Sends X as a word, low byte first.
SendWord:
    rep #$20
    .a16
    txa
    sep #$20
    .a8
    sta f:DSP_DATA
    xba
    sta f:DSP_DATA
    rts

; Sends command A with the vector ($1000, $2000, $3000).
SendVector:
    jsr SendByte
    ldx #$1000
    jsr SendWord
    ldx #$2000
    jsr SendWord
    ldx #$3000
    jsr SendWord
    rts

; Reads X bytes from the data port into work RAM from Y on.
ReadBytes:
    lda f:DSP_DATA
    sta $0000,y
    iny
    dex
    bne ReadBytes
    rts

Nmi:
Irq:
    rti

CHIP_HEADER "VELMOR DSP-1 TEST", $03
CARTRIDGE_VECTORS Reset, Nmi, Irq
