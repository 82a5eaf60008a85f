; A C4 cartridge (LoROM, cartridge type $F3, a title beginning "MEGAMAN X"):
; the program runs a few arithmetic commands and a block transfer through
; the C4 window at $6000-$7FFF, then draws a wireframe (command $01) and
; copies the 96 x 96 wireframe buffer ($6300-$6BFF) to work RAM.  The test
; runs it for a few frames and expects in work RAM ($7E:xxxx):
;   $0000-02  $89 identification: $36 $43 $05
;   $0004-07  $25 $FFFFFF x 2: $01FFFFFE
;   $0008-09  $1F angle of (0, 5): $0080
;   $000A-0B  $15 length of (3, 4): 5
;   $0010-1F  the 16 bytes of Table, moved by the block transfer to $6100
;   $2000-28FF the wireframe buffer: the lines of Lines drawn unrotated at
;             half scale ($7F90 = $80) around the centre (48, 48)
;   $00FF     $A5 once everything has run
;   $3000-38FF the wireframe buffer again, copied from C4 RAM over and over
;             while the program waits (after a freeze load it shows what the
;             load left in C4 RAM)
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8

    lda #$89
    sta $7F4F
    lda $7F80
    sta $00
    lda $7F81
    sta $01
    lda $7F82
    sta $02

    rep #$20
    .a16
    lda #$FFFF          ; A = $FFFFFF at $7F80, B = 2 at $7F83
    sta $7F80
    lda #$02FF
    sta $7F82
    lda #$0000
    sta $7F84
    sep #$20
    .a8
    lda #$25
    sta $7F4F
    rep #$20
    .a16
    lda $7F80
    sta $04
    lda $7F82
    sta $06

    stz $7F80           ; (0, 5)
    lda #5
    sta $7F83
    sep #$20
    .a8
    lda #$1F
    sta $7F4F
    rep #$20
    .a16
    lda $7F86
    sta $08

    lda #3              ; (3, 4)
    sta $7F80
    lda #4
    sta $7F83
    sep #$20
    .a8
    lda #$15
    sta $7F4F
    rep #$20
    .a16
    lda $7F80
    sta $0A

    lda #.loword(Table) ; block transfer: 16 bytes from ROM to $6100
    sta $7F40
    lda #$0010
    sta $7F43
    lda #$0100
    sta $7F45
    sep #$20
    .a8
    lda #^Table
    sta $7F42
    sta $7F47
    rep #$20
    .a16
    ldx #$6100
    ldy #$0010
    lda #15
    mvn #$00, #$00

    lda #.loword(Lines) ; the wireframe
    sta $7F80
    stz $7F86           ; no rotation
    sep #$20
    .a8
    lda #^Lines
    sta $7F82
    stz $7F88
    lda #(LinesEnd - Lines) / 5
    sta $6295
    lda #$80
    sta $7F90
    lda #$01
    sta $7F4F
    rep #$20
    .a16
    ldx #$6300
    ldy #$2000
    lda #$08FF
    mvn #$00, #$7E

    sep #$20
    .a8
    lda #$A5
    sta $FF
    rep #$20
    .a16
Wait:
    ldx #$6300
    ldy #$3000
    lda #$08FF
    mvn #$00, #$7E
    bra Wait

Nmi:
Irq:
    rti

.segment "RODATA"
Table:
    .byte $10, $32, $54, $76, $98, $BA, $DC, $FE, $01, $23, $45, $67, $89, $AB, $CD, $EF

; Vertices: X, Y, Z, high byte first.  At half scale and around the centre
; they land at the points in the comments.
V0: .dbyt -32 & $FFFF, -32 & $FFFF, 0    ; (32, 32)
V1: .dbyt 32, -32 & $FFFF, 0             ; (64, 32)
V2: .dbyt 32, 32, 0                      ; (64, 64)
V3: .dbyt -32 & $FFFF, 32, 0             ; (32, 64)
V4: .dbyt 200, 0, 0                      ; (148, 48), right of the buffer
V5: .dbyt 0, 0, 0                        ; (48, 48)
V6: .dbyt 200, 100, 0                    ; (148, 98), right of and below the buffer

; Lines: first vertex, second vertex (high byte first), colour; a first
; vertex of $FFFF continues from the line before.
Lines:
    .dbyt V0, V1
    .byte 1
    .dbyt $FFFF, V2
    .byte 2
    .dbyt $FFFF, V3
    .byte 3
    .dbyt V0, V2
    .byte 1
    .dbyt V5, V4
    .byte 2
    .dbyt V4, V6
    .byte 3
LinesEnd:

CHIP_HEADER "MEGAMAN X VELMOR C4", $F3
CARTRIDGE_VECTORS Reset, Nmi, Irq
