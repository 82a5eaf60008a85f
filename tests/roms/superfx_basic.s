; A Super FX cartridge whose main CPU starts the Super FX program of
; superfx_basic.fx at $00:C000 by writing R15 ($301E/$301F), waits for GO to
; clear in the status register ($3030), and copies the first $20 bytes of
; Super FX RAM ($70:0000) to work RAM $7E:2000.  It then stores $5A5A at
; $7E:2020 and waits.  The test compares the work-RAM dump with the values
; listed in superfx_basic.fx.
.p816
.include "header.inc"

SUPERFX_HEADER "VELMOR SUPERFX BASIC"
CARTRIDGE_VECTORS Reset, Nmi, Nmi

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    sep #$20
    .a8
    lda #$18            ; SCMR: the Super FX owns the ROM and RAM buses
    sta $303A
    stz $3034           ; PBR: bank 0
    stz $303C           ; RAMBR 0
    rep #$20
    .a16
    lda #$C000          ; R15: the low byte, then the high byte starts it
    sta $301E
    sep #$20
    .a8
Wait:
    lda $3030
    and #$20            ; GO
    bne Wait
    stz $303A           ; the bus back to the main CPU
    rep #$20
    .a16
    ldx #$0000
Copy:
    lda f:$700000,x
    sta f:$7E2000,x
    inx
    inx
    cpx #$0020
    bne Copy
    lda #$5A5A
    sta f:$7E2020
Done:
    bra Done

Nmi:
    rti

.segment "FXCODE"
    .incbin "superfx_basic.bin"
