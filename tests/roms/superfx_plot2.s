; The plot fixture in 4 colours: superfx_plot.fx draws into a
; 2-bit screen, shown as BG1 in mode 0 (superfx_plot.inc).  The test
; compares the frame with a model of the drawing, pixel by pixel.
.include "superfx_plot.inc"
SUPERFX_PLOT_FIXTURE "VELMOR SUPERFX PLOT 2", 0, 0, 8192
