; The Super FX half of superfx_sweep.s: one pass over the 4-colour,
; 128-line screen at SCBR 0, every pixel (x, y) in colour
; (x + T[y] + R3) AND 3, colour 0 transparent (the pixel keeps the colour of
; an earlier pass).  R3 is the pass count the main CPU writes before each
; start; T is the 128-byte table below, T[y] = (53 y + 17) AND $FF, read
; with GETB from the ROM buffer at R14 = T + y.  After the pass, the 16-bit
; word at Super FX RAM $3000 counts the passes.  About 230000 instructions
; a pass.
    .org $C000
    ibt r2, #0
rows:
    iwt r14, #table
    with r14
    add r2                  ; R14 = T + y: the ROM buffer follows
    getb                    ; R0 = T[y]
    add r3
    move r4, r0             ; the row's colour at x = 0
    ibt r1, #0
    iwt r12, #256
columns:
    from r1
    add r4
    color
    plot                    ; (R1, R2), and R1 moves on
    dec r12
    bne columns             ; a branch: where a slice may end
    nop
    inc r2
    iwt r0, #128
    from r2
    cmp r0
    bne rows
    nop
    iwt r5, #$3000
    ldw (r5)
    inc r0
    stw (r5)
    stop
    nop
table:
    .byte $11, $46, $7B, $B0, $E5, $1A, $4F, $84, $B9, $EE, $23, $58, $8D, $C2, $F7, $2C
    .byte $61, $96, $CB, $00, $35, $6A, $9F, $D4, $09, $3E, $73, $A8, $DD, $12, $47, $7C
    .byte $B1, $E6, $1B, $50, $85, $BA, $EF, $24, $59, $8E, $C3, $F8, $2D, $62, $97, $CC
    .byte $01, $36, $6B, $A0, $D5, $0A, $3F, $74, $A9, $DE, $13, $48, $7D, $B2, $E7, $1C
    .byte $51, $86, $BB, $F0, $25, $5A, $8F, $C4, $F9, $2E, $63, $98, $CD, $02, $37, $6C
    .byte $A1, $D6, $0B, $40, $75, $AA, $DF, $14, $49, $7E, $B3, $E8, $1D, $52, $87, $BC
    .byte $F1, $26, $5B, $90, $C5, $FA, $2F, $64, $99, $CE, $03, $38, $6D, $A2, $D7, $0C
    .byte $41, $76, $AB, $E0, $15, $4A, $7F, $B4, $E9, $1E, $53, $88, $BD, $F2, $27, $5C
