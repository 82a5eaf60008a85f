; A Satellaview title (LoROM, the header's 21st title byte 0) that looks at
; what the system laid out around it and at the counter defaults it wrote,
; and copies to work RAM:
;   $7E:0000-$0001  $E0:8000-$8001, the first BIOS piece (BIOS $48000-$48001)
;   $7E:0002-$0003  $C0:0000-$0001, the memory pack's first bytes
;   $7E:0004        $A0:8000, the copy of the title's first megabyte (its
;                   first opcode, $78)
;   $7E:0005        $7F:FFF9, the day counter's companion default (18)
;   $7E:0006        $7F:FFFF, the day counter (0)
;   $7E:0007        $A5 when done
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
    lda f:$E08000
    sta f:$7E0000
    lda f:$E08001
    sta f:$7E0001
    lda f:$C00000
    sta f:$7E0002
    lda f:$C00001
    sta f:$7E0003
    lda f:$A08000
    sta f:$7E0004
    lda f:$7FFFF9
    sta f:$7E0005
    lda f:$7FFFFF
    sta f:$7E0006
    lda #$A5
    sta f:$7E0007
Done:
    bra Done

Irq:
    rti

.segment "HEADER"
    .byte .sprintf("%-20s", "VELMOR BSX FIXTURE")
    .byte $00           ; the 21st title byte: a Satellaview title
    .byte $20           ; map mode: LoROM, slow
    .byte $00           ; cartridge type
    .byte $05           ; ROM size: 32 KB
    .byte $00           ; save RAM (the system gives the title 32 KB)
    .byte $00           ; region: Japan
    .byte $33           ; maker
    .byte $00           ; version
    .word $FFFF         ; checksum complement
    .word $0000         ; checksum

CARTRIDGE_VECTORS Reset, Irq, Irq
