; The Super FX half of superfx_basic.s: immediates, a LOOP, a branch loop
; with work in its delay slot, RAM loads and stores, and prefixes.  Every
; result goes to a word of Super FX RAM from $0000 on (the main CPU copies
; them to work RAM $7E:2000):
;   $00 IWT R0, #$1234 -> $1234        $02 IBT R1, #-2 -> $FFFE
;   $04 sum 1..10 by LOOP -> $0037     $06 delay-slot count of a BNE loop -> 5
;   $08 STW then LDW (R5) -> $BEEF     $0A LDB of a byte stored by STB -> $005A
;   $0C LMS of a word stored by SMS -> $CAFE
;   $0E TO R15 with ADD #0 jumps over an IWT of $3333: $1111
;   $10 MOVES, SBK and LINK/JMP round trip -> $0042
;   $12 $A5A5 written last, the sign that the program ran to its STOP
    .org $C000
    iwt r0, #$1234
    sm ($0000), r0
    ibt r1, #-2
    sm ($0002), r1

    ibt r12, #10        ; LOOP: R2 = 10 + 9 + ... + 1
    iwt r13, #sum
    ibt r2, #0
sum:
    with r2
    add r12
    loop
    nop
    sm ($0004), r2

    ibt r3, #5          ; BNE with INC R4 in its delay slot, five times
    ibt r4, #0
count:
    dec r3
    bne count
    inc r4
    sm ($0006), r4

    iwt r5, #$0100      ; STW and LDW through R5
    iwt r0, #$BEEF
    stw (r5)
    to r6
    ldw (r5)
    sm ($0008), r6

    iwt r5, #$0103      ; STB and LDB through R5
    ibt r0, #$5A
    stb (r5)
    to r7
    ldb (r5)
    sm ($000A), r7

    iwt r8, #$CAFE      ; SMS and LMS
    sms ($01F0), r8
    lms r9, ($01F0)
    sm ($000C), r9

    iwt r10, #$1111     ; TO R15: ADD #0 of the target jumps after one delay slot
    iwt r0, #jumped
    to r15
    add #0
    nop                 ; the delay slot
    iwt r10, #$3333     ; skipped
jumped:
    sm ($000E), r10

    iwt r0, #$0042      ; MOVES R1, R0 sets flags and R1; SBK stores it back
    moves r1, r0
    lm r2, ($0010)
    from r1
    sbk
    link #4
    iwt r15, #return    ; a subroutine call: JMP R11 comes back after the IWT
    nop
    bra finish
    nop
return:
    jmp r11
    nop
finish:
    iwt r0, #$A5A5
    sm ($0012), r0
    stop
    nop
