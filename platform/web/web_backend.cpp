// The backend of the browser page. The program runs on the page's thread;
// Asyncify lets wait() and poll() hand control to the browser and carry on
// where they were. DOM events arrive through the exported functions below
// while the program is paused there; they are queued and handed to the
// machine one at a time, at a wait or a check, and counted.
#include "platform/web/web_backend.h"

#include "platform/backend.h"
#include "platform/backend_support.h"
#include "platform/keymap.h"
#include "platform/pc.h"
#include "platform/view.h"
#include "platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pc {

namespace {

constexpr double kFrameMs = 16;  // at most ~60 pictures a second while busy
constexpr double kBlinkMs = 267; // half a period of the cursor's blink
constexpr int kIdleTimeoutMs = 1000;

struct Input {
  enum Kind { Key, Move, Button, Wheel } kind;
  // Key: character and scan code; Move: output pixel x, y; Button: button,
  // down; Wheel: notches (positive forward).
  int a = 0, b = 0;
};

class WebBackend : public Backend {
public:
  void wait() override {
    // An input a check took (kbhit, the mouse driver) may have come after the
    // program's own looks at the keyboard and mouse: it looks again first.
    const bool unseen = std::exchange(taken_by_check_, false);
    if (take_input() || unseen)
      return present_if_needed();
    waiting(true);
    present_if_needed();
    int timeout = kIdleTimeoutMs;
    // Wake up for the next blink phase only where it shows.
    if (frame_.text && blink_effect() != BlinkEffect::None) {
      const double now = emscripten_get_now();
      timeout = static_cast<int>(kBlinkMs - std::fmod(now, kBlinkMs)) + 1;
    }
    quirnel_web_idle(timeout);
    if (take_input())
      present_if_needed();
  }

  void poll() override {
    if (take_input())
      taken_by_check_ = true;
    const double now = emscripten_get_now();
    if (now - last_yield_ >= kFrameMs) {
      present_if_needed();
      quirnel_web_yield();
      last_yield_ = emscripten_get_now();
    }
  }

  void tone(unsigned hz) override { quirnel_web_tone(hz); }

  void sleep_ms(unsigned ms) override {
    present_if_needed();
    quirnel_web_sleep(static_cast<int>(ms));
    last_yield_ = emscripten_get_now();
  }

  uint32_t now_ms() override {
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now() - started_));
  }
  bool has_mouse() override { return true; }
  bool has_window() override { return presented_; }
  void notice(const std::string &text) override { quirnel_web_notice(text.c_str()); }

  void queue(Input input) {
    // Moves in a row count once: only the last position matters.
    if (input.kind == Input::Move && !pending_.empty() && pending_.back().kind == Input::Move)
      pending_.back() = input;
    else
      pending_.push_back(input);
    dirty_ = true;
  }

  void set_scaling(Scaling scaling) {
    scaling_ = scaling;
    // Presented again at the next wait or check, as after a resize.
    dirty_ = true;
    out_w_ = out_h_ = 0;
  }

  // The screen as the program drew it, without the pointer.
  const std::vector<uint8_t> &screen_rgba(int *width, int *height) {
    Frame frame;
    render(frame, true);
    to_rgba(frame, screen_);
    *width = frame.width;
    *height = frame.height;
    return screen_;
  }

private:
  // Hands one queued input to the machine; false when there is none.
  bool take_input() {
    if (pending_.empty())
      return false;
    const Input input = pending_.front();
    pending_.pop_front();
    switch (input.kind) {
    case Input::Key:
      push_key(static_cast<uint8_t>(input.a), static_cast<uint8_t>(input.b));
      break;
    case Input::Move: {
      int out_w, out_h, x, y;
      quirnel_web_canvas_size(&out_w, &out_h);
      output_to_screen(view_rect(out_w, out_h, scaling_), input.a, input.b, frame_.width,
                       pointer_height(), &x, &y);
      mouse_moved_to(x, y);
      break;
    }
    case Input::Button:
      mouse_button(input.a, input.b != 0);
      break;
    case Input::Wheel:
      mouse_wheel(input.a);
      break;
    }
    ++inputs_;
    waiting(false);
    return true;
  }

  void waiting(bool now_waiting) {
    if (now_waiting == waiting_ && inputs_ == reported_inputs_)
      return;
    waiting_ = now_waiting;
    reported_inputs_ = inputs_;
    quirnel_web_state(static_cast<double>(inputs_), waiting_ ? 1 : 0);
  }

  // The mouse driver counts in pixels in graphics, and in a 640x200 grid
  // (8x8 per character cell) in text mode.
  int pointer_height() const { return frame_.text ? 200 : frame_.height; }

  static void to_rgba(const Frame &frame, std::vector<uint8_t> &rgba) {
    rgba.resize(frame.pixels.size() * 4);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
      const uint32_t rgb = frame.rgb[frame.pixels[i] & 15];
      rgba[4 * i] = static_cast<uint8_t>(rgb >> 16);
      rgba[4 * i + 1] = static_cast<uint8_t>(rgb >> 8);
      rgba[4 * i + 2] = static_cast<uint8_t>(rgb);
      rgba[4 * i + 3] = 255;
    }
  }

  void present_if_needed() {
    const PresentedState::Now now =
        PresentedState::sample(static_cast<int64_t>(emscripten_get_now() / kBlinkMs) % 2 == 0);
    int out_w, out_h;
    quirnel_web_canvas_size(&out_w, &out_h);
    const bool resized = out_w != out_w_ || out_h != out_h_;
    switch (shown_state_.change(now, frame_.text, dirty_ || resized)) {
    case PresentedState::Change::None:
      return;
    case PresentedState::Change::Blink:
      if (present_blink(now.blink, now.pointerShown, now.pointerX, now.pointerY))
        return;
      break;
    case PresentedState::Change::All:
      break;
    }
    const bool blink = now.blink;
    shown_state_.all_shown(now);
    out_w_ = out_w;
    out_h_ = out_h;
    dirty_ = false;
    render(frame_, blink);
    draw_mouse_pointer(frame_);
    // Where only pixels changed, only the box around them is drawn again: a
    // picture being drawn changes a few columns or rows between frames. A
    // blink phase without a visible cursor or blinking text changes nothing:
    // a page that waits then draws nothing either.
    if (presented_ && !resized && frame_.width == shown_width_ && frame_.height == shown_height_ &&
        frame_.pixels.size() == shown_pixels_.size() &&
        std::equal(std::begin(frame_.rgb), std::end(frame_.rgb), shown_rgb_)) {
      const Box box = changed_box();
      if (box.w == 0)
        return;
      if (2 * box.w * box.h <= frame_.width * frame_.height) {
        present_box(box);
        return;
      }
    }
    shown_width_ = frame_.width;
    shown_height_ = frame_.height;
    shown_pixels_ = frame_.pixels;
    std::copy(std::begin(frame_.rgb), std::end(frame_.rgb), shown_rgb_);
    to_rgba(frame_, rgba_);
    const ViewRect v = view_rect(out_w, out_h, scaling_);
    quirnel_web_present(rgba_.data(), frame_.width, frame_.height, v.x, v.y, v.w, v.h);
    presented_ = true;
  }

  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
  };

  // The smallest box around the pixels of frame_ that differ from the frame
  // shown last (of the same size); w 0 when none does.
  Box changed_box() const {
    const int width = frame_.width;
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < frame_.height; ++y) {
      const uint8_t *now = frame_.pixels.data() + static_cast<std::size_t>(y) * width;
      const uint8_t *was = shown_pixels_.data() + static_cast<std::size_t>(y) * width;
      if (std::memcmp(now, was, static_cast<std::size_t>(width)) == 0)
        continue;
      if (top < 0)
        top = y;
      bottom = y;
      // Only beyond the box found so far.
      for (int x = 0; x < left; ++x)
        if (now[x] != was[x]) {
          left = x;
          break;
        }
      for (int x = width - 1; x > right; --x)
        if (now[x] != was[x]) {
          right = x;
          break;
        }
    }
    if (top < 0)
      return {};
    return {left, top, right - left + 1, bottom - top + 1};
  }

  // Draws the box of frame_ again, and takes it as shown.
  void present_box(const Box &box) {
    block_.resize(static_cast<std::size_t>(box.w) * box.h * 4);
    uint8_t *out = block_.data();
    for (int y = box.y; y < box.y + box.h; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * frame_.width + box.x;
      std::copy_n(frame_.pixels.data() + at, box.w, shown_pixels_.data() + at);
      for (int x = 0; x < box.w; ++x, out += 4) {
        const uint32_t rgb = frame_.rgb[frame_.pixels[at + x] & 15];
        out[0] = static_cast<uint8_t>(rgb >> 16);
        out[1] = static_cast<uint8_t>(rgb >> 8);
        out[2] = static_cast<uint8_t>(rgb);
        out[3] = 255;
      }
    }
    quirnel_web_present_block(block_.data(), box.x, box.y, box.w, box.h);
  }

  // Only the blink phase changed: nothing to draw where nothing blinks,
  // only the cursor's cell where only the cursor blinks. False when the
  // whole frame has to be drawn.
  bool present_blink(bool blink, bool pointer_shown, int mx, int my) {
    switch (blink_effect()) {
    case BlinkEffect::None:
      shown_state_.blink_shown(blink);
      return true;
    case BlinkEffect::CursorCell: {
      int x, y;
      if (!render_cursor_cell(frame_, blink, &x, &y))
        return false;
      // The text pointer inverts its cell (in a 640 x 200 grid): on the
      // cursor's cell the whole frame is drawn again.
      if (pointer_shown && mx / 8 * 8 == x && my / 8 * 16 == y)
        return false;
      shown_state_.blink_shown(blink);
      uint8_t cell[8 * 16 * 4];
      for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 8; ++col) {
          const std::size_t at = static_cast<std::size_t>(y + row) * frame_.width + x + col;
          shown_pixels_[at] = frame_.pixels[at];
          const uint32_t rgb = frame_.rgb[frame_.pixels[at] & 15];
          uint8_t *out = cell + 4 * (row * 8 + col);
          out[0] = static_cast<uint8_t>(rgb >> 16);
          out[1] = static_cast<uint8_t>(rgb >> 8);
          out[2] = static_cast<uint8_t>(rgb);
          out[3] = 255;
        }
      quirnel_web_present_block(cell, x, y, 8, 16);
      return true;
    }
    case BlinkEffect::Screen:
      break;
    }
    return false;
  }

  std::deque<Input> pending_;
  bool taken_by_check_ = false; // by poll() since the last wait()
  uint64_t inputs_ = 0, reported_inputs_ = 0;
  bool waiting_ = false;
  // The page fills the space at any factor unless the user keeps whole ones.
  Scaling scaling_ = Scaling::Fill;
  Frame frame_;
  std::vector<uint8_t> rgba_, screen_, shown_pixels_, block_;
  int shown_width_ = 0, shown_height_ = 0;
  uint32_t shown_rgb_[16] = {};
  bool presented_ = false, dirty_ = true;
  PresentedState shown_state_;
  int out_w_ = 0, out_h_ = 0;
  double started_ = emscripten_get_now();
  double last_yield_ = 0;
};

WebBackend *active = nullptr;

} // namespace

int run_web(int argc, char **argv, int (*program)(int, char **)) {
  WebBackend backend;
  active = &backend;
  reset_machine();
  set_backend(&backend);
  int status;
  try {
    status = program(argc, argv);
  } catch (ProgramExit &exit) {
    status = exit.code;
  }
  set_backend(nullptr);
  active = nullptr;
  quirnel_web_tone(0);
  quirnel_web_exited(status);
  return status;
}

} // namespace pc

// Called by the page's event handlers.
extern "C" {

// A key press: a named key (text == 0) or a typed character (text == 1, the
// name is the character in UTF-8). Returns 1 when the program takes the key.
EMSCRIPTEN_KEEPALIVE int quirnel_web_key(const char *name, int text, int shift, int ctrl, int alt) {
  if (!pc::active)
    return 0;
  std::optional<pc::DosKey> key =
      text ? pc::dos_key_for_text(name)
           : pc::dos_key_for(name, pc::KeyModifiers{shift != 0, ctrl != 0, alt != 0});
  if (!key)
    return 0;
  pc::active->queue(pc::Input{pc::Input::Key, key->ch, key->scan});
  return 1;
}

// A key of the page's key bar, named as replay scripts name it (ENTER, F1,
// PGUP, j, ...). Returns 1 when the program takes the key.
EMSCRIPTEN_KEEPALIVE int quirnel_web_named_key(const char *name) {
  if (!pc::active)
    return 0;
  std::optional<pc::DosKey> key = pc::dos_key_named(name);
  if (!key)
    return 0;
  pc::active->queue(pc::Input{pc::Input::Key, key->ch, key->scan});
  return 1;
}

// 1: the screen scaled by whole numbers only; 0: as large as the canvas allows.
EMSCRIPTEN_KEEPALIVE void quirnel_web_whole_factors(int whole) {
  if (!pc::active)
    return;
  pc::active->set_scaling(whole ? pc::Scaling::WholeFactors : pc::Scaling::Fill);
}

// The pointer at (x, y) in the canvas's device pixels.
EMSCRIPTEN_KEEPALIVE void quirnel_web_mouse_move(int x, int y) {
  if (pc::active)
    pc::active->queue(pc::Input{pc::Input::Move, x, y});
}

// Button 0 left, 1 right, 2 middle.
EMSCRIPTEN_KEEPALIVE void quirnel_web_mouse_button(int button, int down) {
  if (pc::active && button >= 0 && button <= 2)
    pc::active->queue(pc::Input{pc::Input::Button, button, down});
}

// Wheel notches: positive forward (away from the user), negative back.
EMSCRIPTEN_KEEPALIVE void quirnel_web_mouse_wheel(int notches) {
  if (pc::active && notches != 0)
    pc::active->queue(pc::Input{pc::Input::Wheel, notches, 0});
}

// The program's screen without the pointer: RGBA bytes, size in dims[0..1].
EMSCRIPTEN_KEEPALIVE const uint8_t *quirnel_web_screen(int *dims) {
  dims[0] = dims[1] = 0;
  if (!pc::active)
    return nullptr;
  return pc::active->screen_rgba(&dims[0], &dims[1]).data();
}
}
