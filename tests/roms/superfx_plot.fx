; The Super FX half of the plot fixtures (superfx_plot2.s, superfx_plot4.s,
; superfx_plot8.s, which choose 4, 16 or 256 colours and a 128-line screen at
; the start of Super FX RAM).  The program clears 32 KB of RAM (the largest
; of the three screens) and draws, in this order, with colour 0 transparent:
;   a horizontal line, y 10, x 8-247, colour 1;
;   a vertical line, x 20, y 0-127, colour 2;
;   a diagonal, x = y from 0 to 127, colour 3;
;   a filled rectangle, x 64-191, y 40-103, each pixel in colour (x + y)
;     AND $FF (the pixels whose colour is transparent keep what is there);
;   a dithered rectangle, x 200-239, y 60-119, COLR $31 with POR dither:
;     pixels with even x XOR y in colour $31, the others in the colour's
;     high nibble (bits 4-5 in 4 colours, the swapped nibbles in 256).
; Each colour is cut to the screen's depth.
    .org $C000
    ibt r0, #0              ; clear $0000-$7FFF
    iwt r3, #0
    iwt r12, #$4000
    iwt r13, #clear
clear:
    stw (r3)
    inc r3
    loop
    inc r3

    ibt r0, #0              ; POR 0: colour 0 transparent, no dither
    cmode

    ibt r0, #1
    color
    ibt r1, #8
    ibt r2, #10
    iwt r12, #240
    iwt r13, #hline
hline:
    plot
    loop
    nop

    ibt r0, #2
    color
    ibt r2, #0
    iwt r12, #128
    iwt r13, #vline
vline:
    ibt r1, #20
    plot
    inc r2
    loop
    nop

    ibt r0, #3
    color
    ibt r1, #0
    ibt r2, #0
    iwt r12, #128
    iwt r13, #diagonal
diagonal:
    plot
    inc r2
    loop
    nop

    ibt r2, #40
rows:
    iwt r1, #64
    iwt r12, #128
    iwt r13, #columns
columns:
    from r1
    add r2
    color
    plot
    loop
    nop
    inc r2
    iwt r0, #104
    from r2
    cmp r0
    bne rows
    nop

    ibt r0, #2              ; POR 2: dither
    cmode
    ibt r0, #$31
    color
    ibt r2, #60
dither_rows:
    iwt r1, #200
    ibt r12, #40
    iwt r13, #dither_columns
dither_columns:
    plot
    loop
    nop
    inc r2
    ibt r0, #120
    from r2
    cmp r0
    bne dither_rows
    nop
    stop
    nop
