; The plot fixture in 256 colours: superfx_plot.fx draws into a
; 8-bit screen, shown as BG1 in mode 3 (superfx_plot.inc).  The test
; compares the frame with a model of the drawing, pixel by pixel.
.include "superfx_plot.inc"
SUPERFX_PLOT_FIXTURE "VELMOR SUPERFX PLOT 8", 3, 3, 32768
