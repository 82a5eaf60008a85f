; Battery save RAM seen by a running program: a LoROM cartridge with 8 KB of
; save RAM (header type $02, size code 3).  At reset it adds 1 to the byte at
; $70:0000, stores $A5 at $70:1FFF (the last byte), and copies $70:0000 and
; its mirror $70:2000 (offsets are masked to 8 KB) to $7E:0000 and $7E:0001.
; Expected: with a save file whose first byte is n, save RAM byte 0 and both
; work RAM bytes are n + 1 and save RAM byte $1FFF is $A5; without a save
; file the count starts from the fill byte $AA.
.p816

.segment "CODE"
Reset:
    sei
    clc
    xce                 ; native mode
    sep #$30
    .a8
    .i8
    lda f:$700000
    inc a
    sta f:$700000
    lda #$A5
    sta f:$701FFF
    lda f:$700000
    sta f:$7E0000
    lda f:$702000
    sta f:$7E0001
Done:
    bra Done

Irq:
    rti

.segment "HEADER"
    .byte .sprintf("%-21s", "VELMOR SRAM COUNTER")
    .byte $20           ; map mode: LoROM, slow
    .byte $02           ; cartridge type: ROM, RAM and battery
    .byte $05           ; ROM size: 32 KB
    .byte $03           ; save RAM: 8 KB
    .byte $01           ; region: North America
    .byte $33           ; extended header
    .byte $00           ; version
    .word $FFFF         ; checksum complement
    .word $0000         ; checksum

.segment "VECTORS"
    .word 0, 0, Irq, Irq, Irq, Irq, Reset, Irq
    .word 0, 0, Irq, 0, Irq, Irq, Reset, Irq
