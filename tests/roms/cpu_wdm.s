; WDM on the whole machine: the chip runs $42 as a two-byte instruction that
; skips its signature byte.  Programs use it as a marker (`WDM #$00`) or a
; delay; the byte after $42 must never run as an opcode.  The test runs it for
; a few frames and expects in work RAM ($7E:xxxx):
;   $0000     A after LDA #$11, WDM with the signature $1A (INC A): $11
;   $0001     $A5 after `WDM #$00` (a BRK there would end in Irq, which
;             stores $EE)
.p816
.include "header.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce                 ; native mode
    sep #$30
    .a8
    .i8
    lda #$11
    .byte $42, $1A      ; WDM with the signature byte $1A
    sta f:$7E0000
    .byte $42, $00      ; WDM #$00
    lda #$A5
    sta f:$7E0001
Wait:
    bra Wait

Nmi:
    rti

Irq:
    sep #$20
    lda #$EE
    sta f:$7E0001
    bra Irq

CARTRIDGE_HEADER "VELMOR WDM"
CARTRIDGE_VECTORS Reset, Nmi, Irq
