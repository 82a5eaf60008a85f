; Timer IRQs switched on in the middle of the line they are due on.
;   phase 1: on line 100 the program writes VTIME = 100 and turns the
;            V-timer on ($4200 = $20): the IRQ is due at once.
;   phase 2: on line 150 the program sets HTIME = 250 with the H and V timer
;            on line 10 ($4200 = $30), then keeps only the H-timer
;            ($4200 = $10) well before dot 250: the IRQ is due at dot 250 of
;            line 150 itself.
; The IRQ handler latches the counters ($2137) first thing, acknowledges
; through $4211, counts the IRQs of the phase and keeps the counters of its
; first one; in phase 2 it switches the timers off.
; Expected after 2 frames (16-bit values, low byte first):
;   $7E:0030+2p   IRQ count of phase p (1-2): 1, 1
;   $7E:0040+4p   V counter, H counter at the first IRQ of phase p:
;                 V 100; V 150 with H a little past 250
;   $7E:0012      $A5 once both phases have run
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
    stz $4200           ; no NMI, no timer, no auto-read

    ; Phase 1: the V-timer on its own line.
    ldx #100
    jsr WaitForLine
    ldx #100
    stx $4209
    lda #1
    sta $10
    cli
    lda #$20
    sta $4200
    nop
    nop
    nop
    nop
    sei
    stz $4200

    ; Phase 2: from H and V timer to the H-timer alone, early in the line.
    ldx #150
    jsr WaitForLine
    ldx #250
    stx $4207
    ldx #10
    stx $4209
    lda #$30
    sta $4200
    lda #2
    sta $10
    cli
    lda #$10
    sta $4200
    lda #$A5
    sta $12
Wait:
    wai
    bra Wait

; Returns at the start of line X (polled through the V counter latch).
WaitForLine:
    stx $14
@poll:
    lda $2137
    lda $213F           ; resets the counter flip-flops
    lda $213D
    cmp $14
    bne @poll
    lda $213D
    and #$01
    cmp $15
    bne @poll
    rts

; Stores the latched V and H counters (two bytes each) at (X).
StoreCounters:
    lda $213F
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
    lda $10
    cmp #2
    bne @count
    stz $4200           ; phase 2 counts one IRQ
@count:
    rep #$20
    .a16
    lda $10
    and #$00FF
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

Nmi:
    rti

CARTRIDGE_HEADER "VELMOR IO TIMER ON"
CARTRIDGE_VECTORS Reset, Nmi, Irq
