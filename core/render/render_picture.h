// quirnel-render: the picture a parameter file (or a picture carrying
// parameters) describes, drawn by the program's own routines on a headless
// screen of any size and written as a PNG image with the parameters inside.
#pragma once

int quirnel_render_main(int argc, char **argv);
