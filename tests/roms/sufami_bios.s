; A synthetic Sufami Turbo BIOS (the adapter's own ROM, 32 KB of the 256 KB
; its file may hold): a LoROM image with the adapter's header title, which
; the system puts in front of the cassette in the first slot.  At reset it
; copies to work RAM:
;   $7E:0000-$000F  $20:8010-$801F, the cassette's title (ROM $100010)
;   $7E:0010-$0022  $00:FFC0-$FFD2, its own title (ROM $7FC0)
;   $7E:0023        $A5 when done
.p816
.include "header.inc"

.segment "CODE"
Reset:
    sei
    clc
    xce
    sep #$30
    .a8
    .i8
    ldx #$00
@slot:
    lda f:$208010,x
    sta f:$7E0000,x
    inx
    cpx #16
    bne @slot
    ldx #$00
@own:
    lda f:$00FFC0,x
    sta f:$7E0010,x
    inx
    cpx #19
    bne @own
    lda #$A5
    sta f:$7E0023
Done:
    bra Done

Irq:
    rti

CARTRIDGE_HEADER "ADD-ON BASE CASSETE", $00
CARTRIDGE_VECTORS Reset, Irq, Irq
