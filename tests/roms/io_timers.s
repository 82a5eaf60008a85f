; Timer IRQs and the V-blank NMI on the whole machine.  The NMI handler
; counts frames and sets up the IRQ of the next frame by its number:
;   frame 1: V-timer at line 100 ($4200 = $A1)
;   frame 2: H and V timer at line 50, dot 200 ($4200 = $B1)
;   frame 3: H-timer at dot 100 on every line ($4200 = $91)
;   frame 4 on: no timer ($4200 = $81)
; Both handlers latch the H and V counters ($2137) first thing.  The IRQ
; handler acknowledges through $4211, counts the IRQs of the current phase
; and keeps the counters of its first IRQ; the NMI handler keeps the
; counters of its entry and the $4210 flag it reads.
; Expected after N >= 5 frames (16-bit values, low byte first):
;   $7E:0020      frame number (NMIs so far) = N
;   $7E:0030+2p   IRQ count of phase p (1-3): 1, 1, 261
;   $7E:0040+4p   V counter, H counter at the first IRQ of phase p:
;                 V 100 with H a little past 0, V 50 with H a little past
;                 200, V 226 with H a little past 100 (the NMI handler
;                 enables the H-timer after dot 100 of line 225)
;   $7E:0060      V, H counters at the last NMI entry: V 225, H a little past 0
;   $7E:0064      $4210 as the last NMI read it: bit 7 set
.p816
.include "header.inc"

.segment "CODE"
Reset:
    ENTER_NATIVE_MODE
    ldx #$0000
@clear:
    stz $00,x
    inx
    inx
    cpx #$0080
    bne @clear
    sep #$20
    .a8
    lda #$81
    sta $4200           ; NMI and auto-read on, no timer yet
    cli
Wait:
    wai
    bra Wait

; Stores the latched V and H counters (two bytes each) at (X).
StoreCounters:
    lda $213F           ; resets the counter flip-flops
    lda $213D
    sta $00,x
    lda $213D
    and #$01
    sta $01,x
    lda $213C
    sta $02,x
    lda $213C
    and #$01
    sta $03,x
    rts

Nmi:
    bit $2137           ; (interrupted code runs with 8-bit A)
    rep #$30
    .a16
    .i16
    pha
    phx
    sep #$20
    .a8
    ldx #$0060
    jsr StoreCounters
    lda $4210
    sta $64
    rep #$20
    .a16
    inc $20
    lda $20
    sep #$20
    .a8
    cmp #1
    bne @not1
    ldx #100
    stx $4209
    lda #$A1
    bra @set
@not1:
    cmp #2
    bne @not2
    ldx #50
    stx $4209
    ldx #200
    stx $4207
    lda #$B1
    bra @set
@not2:
    cmp #3
    bne @off
    ldx #100
    stx $4207
    lda #$91
    bra @set
@off:
    lda #$81
@set:
    sta $4200
    rep #$30
    .a16
    .i16
    plx
    pla
    rti

Irq:
    bit $2137
    rep #$30
    .a16
    .i16
    pha
    phx
    sep #$20
    .a8
    lda $4211           ; acknowledge
    rep #$20
    .a16
    lda $20             ; phase = frame number
    asl a
    tax
    inc $30,x
    lda $30,x
    cmp #1
    bne @done
    txa
    asl a
    clc
    adc #$0040
    tax
    sep #$20
    .a8
    jsr StoreCounters
@done:
    rep #$30
    .a16
    .i16
    plx
    pla
    rti

CARTRIDGE_HEADER "VELMOR IO TIMERS"
CARTRIDGE_VECTORS Reset, Nmi, Irq
