; The plot fixture in 16 colours: superfx_plot.fx draws into a
; 4-bit screen, shown as BG1 in mode 1 (superfx_plot.inc).  The test
; compares the frame with a model of the drawing, pixel by pixel.
.include "superfx_plot.inc"
SUPERFX_PLOT_FIXTURE "VELMOR SUPERFX PLOT 4", 1, 1, 16384
