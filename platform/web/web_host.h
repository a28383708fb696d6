// What the web backend asks of the page (platform/web/web_library.js).
#pragma once

#include <cstdint>

extern "C" {
// Draws a width x height RGBA frame into the canvas at (x, y, w, h) of its
// out_w x out_h pixels.
void quirnel_web_present(const uint8_t *rgba, int width, int height, int x, int y, int w, int h);
// Replaces the w x h RGBA block at (x, y) of the frame presented last and
// shows that frame again in the same place.
void quirnel_web_present_block(const uint8_t *rgba, int x, int y, int w, int h);
// The canvas's size in device pixels.
void quirnel_web_canvas_size(int *width, int *height);
// Gives the page control until input arrives or timeout_ms have passed.
void quirnel_web_idle(int timeout_ms);
// Gives the page control for a moment (events, painting) and carries on.
void quirnel_web_yield(void);
// Sleeps ms milliseconds while the page goes on.
void quirnel_web_sleep(int ms);
// The speaker on at hz (0: off).
void quirnel_web_tone(unsigned hz);
// Input taken and whether the program waits with nothing left to take.
void quirnel_web_state(double inputs, int waiting);
// A short message beside the screen.
void quirnel_web_notice(const char *text);
// The program ended with this code.
void quirnel_web_exited(int code);
}
