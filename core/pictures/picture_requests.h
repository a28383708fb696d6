// Pictures asked for from outside the program, and drawings told to it: the
// browser page's back and forward buttons hand in the parameters of a
// picture drawn before, which the main menu loads and draws as -d does; each
// drawing tells a listener (the page's history) that it starts.
#pragma once

#include <cstdint>
#include <vector>

// Thrown at a wait or keyboard check while a request is pending inside a
// RequestScope; the main menu catches it and draws the request.
struct PictureRequest {};

// Hands in the bytes of a parameter file (Par, Pal, Sets) to draw.
void RequestPicture(const std::vector<uint8_t> &image);

// While one lives, a pending request leaves whatever the program is doing at
// its next wait or keyboard check (the main menu holds one around each of
// its lives, so the fault message and start-up are never cut short).
class RequestScope {
public:
  RequestScope();
  ~RequestScope();
  RequestScope(const RequestScope &) = delete;
  RequestScope &operator=(const RequestScope &) = delete;
};

// Loads a pending request into Par, Pal and Sets as -f loads a file (the
// block counts as changed, fixed point as the processor allows) and clears
// it; false when none is pending.
bool TakePictureRequest();

// The listener told at the start of each drawing (not when the last picture
// is only shown again), with whether it draws a request just taken;
// nullptr: none.
void SetDrawingListener(void (*listener)(bool requested));
// Called by the dispatcher when a drawing starts.
void TellDrawing();

// The parameters as a link carries them: the file image of Par, Pal and
// Sets as a load gives them back, with Changed cleared as after a drawing.
std::vector<uint8_t> LinkImage();
