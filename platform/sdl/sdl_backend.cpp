// quirnel in a window: the emulated screen shown through SDL2, keyboard and
// mouse fed into the emulated PC, the speaker on the audio device.
#include "platform/sdl/sdl_backend.h"

#include "platform/backend.h"
#include "platform/backend_support.h"
#include "platform/pc.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/view.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

namespace pc {

namespace {

constexpr Uint32 kFrameMs = 16;        // at most ~60 pictures a second while busy
constexpr Uint32 kEventPumpMs = 4;     // how often a busy program's checks read the events
constexpr Uint32 kBlinkMs = 267;       // half a period of the cursor's blink
constexpr Uint32 kIdleTimeoutMs = 250; // longest sleep in one wait
constexpr Uint32 kNoticeMs = 4000;     // how long a notice stays in the title bar

// The mouse pointer as the driver draws it: X outline, . fill.
constexpr std::string_view kArrow[] = {
    "X           ", "XX          ", "X.X         ", "X..X        ", "X...X       ",
    "X....X      ", "X.....X     ", "X......X    ", "X.......X   ", "X........X  ",
    "X.....XXXXX ", "X..X..X     ", "X.X X..X    ", "XX  X..X    ", "X    X..X   ",
    "     X..X   ", "      X..X  ", "      X..X  ", "       XX   ",
};
constexpr int kArrowW = 12;
constexpr int kArrowH = static_cast<int>(std::size(kArrow));

// No display to open a window on: the run ends with exit status 1.
struct NoWindow {};

class SdlBackend : public Backend {
public:
  ~SdlBackend() override {
    if (arrow_)
      SDL_DestroyTexture(arrow_);
    if (texture_)
      SDL_DestroyTexture(texture_);
    if (renderer_)
      SDL_DestroyRenderer(renderer_);
    if (window_)
      SDL_DestroyWindow(window_);
    if (video_)
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void wait() override {
    open_window();
    bool handled = pump_events();
    sync_pointer();
    present_if_needed();
    expire_notice();
    if (handled)
      return;
    Uint32 now = SDL_GetTicks();
    Uint32 timeout = kIdleTimeoutMs;
    if (frame_.text && blink_effect() != BlinkEffect::None)
      timeout = std::min(timeout, kBlinkMs - now % kBlinkMs + 1);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(timeout))) {
      handle(event);
      pump_events();
    }
    sync_pointer();
    present_if_needed();
  }

  void poll() override {
    open_window();
    Uint32 now = SDL_GetTicks();
    if (now - last_pump_ >= kEventPumpMs) {
      last_pump_ = now;
      pump_events();
      sync_pointer();
    }
    if (now - last_present_ >= kFrameMs) {
      present_if_needed();
      expire_notice();
    }
  }

  void tone(unsigned hz) override { speaker_.tone(hz); }

  void sleep_ms(unsigned ms) override {
    if (!window_) {
      SDL_Delay(ms);
      return;
    }
    const Uint32 end = SDL_GetTicks() + ms;
    present_if_needed();
    while (true) {
      auto left = static_cast<int32_t>(end - SDL_GetTicks());
      if (left <= 0)
        break;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, std::min<int32_t>(left, kIdleTimeoutMs)))
        handle(event);
      pump_events();
      present_if_needed();
    }
  }

  uint32_t now_ms() override {
    auto elapsed = std::chrono::steady_clock::now() - started_;
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  bool has_mouse() override { return true; }
  bool has_window() override { return window_ != nullptr; }

  // Shown in the title bar for a few seconds.
  void notice(const std::string &text) override {
    if (!window_)
      return;
    SDL_SetWindowTitle(window_, ("Quirnel - " + text).c_str());
    notice_until_ = SDL_GetTicks() + kNoticeMs;
  }

private:
  void expire_notice() {
    if (notice_until_ != 0 && static_cast<int32_t>(SDL_GetTicks() - notice_until_) >= 0) {
      notice_until_ = 0;
      SDL_SetWindowTitle(window_, "Quirnel");
    }
  }

  void open_window() {
    if (window_)
      return;
    if (!video_) {
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
      SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        no_window();
      video_ = true;
      // Without a display SDL falls back to drivers that show nothing; a
      // window nobody sees would wait for keys forever.
      std::string_view driver = SDL_GetCurrentVideoDriver();
      const char *chosen = SDL_getenv("SDL_VIDEODRIVER");
      if ((driver == "offscreen" || driver == "dummy") && !(chosen && driver == chosen)) {
        SDL_SetError("no display (DISPLAY or WAYLAND_DISPLAY is not set)");
        no_window();
      }
    }
    // Twice the 640x480 monitor when the desktop has room for it.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      scale = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
    scale = std::min(scale, 2);
    window_ =
        SDL_CreateWindow("Quirnel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                         480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_)
      no_window();
    SDL_SetWindowMinimumSize(window_, 320, 240);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_)
      no_window();
    SDL_ShowCursor(SDL_DISABLE); // the program's pointer is drawn instead, when it shows one
    SDL_StartTextInput();
    make_arrow();
    last_pointer_x_ = last_pointer_y_ = -1;
    dirty_ = true;
  }

  [[noreturn]] static void no_window() {
    std::fprintf(stderr,
                 "quirnel: cannot open a window: %s\n"
                 "quirnel needs a graphical desktop (X11 or Wayland); without one, run it "
                 "through quirnel-replay.\n",
                 SDL_GetError());
    throw NoWindow{};
  }

  void make_arrow() {
    std::vector<Uint32> pixels(kArrowW * kArrowH, 0);
    for (int y = 0; y < kArrowH; ++y)
      for (int x = 0; x < kArrowW; ++x)
        pixels[y * kArrowW + x] = kArrow[y][x] == 'X'   ? 0xFF000000u
                                  : kArrow[y][x] == '.' ? 0xFFFFFFFFu
                                                        : 0;
    arrow_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                               kArrowW, kArrowH);
    if (!arrow_)
      return;
    SDL_UpdateTexture(arrow_, nullptr, pixels.data(), kArrowW * 4);
    SDL_SetTextureBlendMode(arrow_, SDL_BLENDMODE_BLEND);
  }

  // Reads every pending event; true when one of them was input.
  bool pump_events() {
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
      input |= handle(event);
    return input;
  }

  // Applies one event; true for keyboard and mouse input.
  bool handle(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT:
      throw ProgramExit{0};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        throw ProgramExit{0};
      dirty_ = true; // exposed, resized, shown: draw the picture again
      return false;
    case SDL_KEYDOWN: {
      const SDL_Keysym &key = event.key.keysym;
      if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) {
        if (!event.key.repeat)
          toggle_fullscreen();
        return false;
      }
      if (auto dos = sdl::dos_key_for(key.sym, key.mod)) {
        push_key(dos->ch, dos->scan);
        return true;
      }
      return false;
    }
    case SDL_TEXTINPUT: {
      if (SDL_GetModState() & (KMOD_LALT | KMOD_CTRL))
        return false; // Alt and Ctrl combinations arrive as key presses
      std::string_view text = event.text.text;
      bool typed = false;
      for (std::size_t at = 0; at < text.size();) {
        uint8_t ch = cp437_from_unicode(next_utf8(text, at));
        if (ch >= 32 && ch != 127) {
          push_key(ch, scan_code_for_char(ch));
          typed = true;
        }
      }
      return typed;
    }
    case SDL_MOUSEMOTION:
      pointer_moved(event.motion.x, event.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      pointer_moved(event.button.x, event.button.y);
      int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                   : event.button.button == SDL_BUTTON_RIGHT  ? 1
                   : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                              : -1;
      if (button >= 0)
        mouse_button(button, event.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      int notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
      if (notches == 0)
        return false;
      mouse_wheel(notches);
      return true;
    }
    default:
      return false;
    }
  }

  void toggle_fullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dirty_ = true;
  }

  // Window coordinates (of mouse events) and output pixels (of the renderer)
  // differ on high-resolution displays.
  void output_scale(double *sx, double *sy) {
    int win_w, win_h, out_w, out_h;
    SDL_GetWindowSize(window_, &win_w, &win_h);
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    *sx = win_w > 0 ? static_cast<double>(out_w) / win_w : 1;
    *sy = win_h > 0 ? static_cast<double>(out_h) / win_h : 1;
  }

  ViewRect view() {
    int out_w, out_h;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    return view_rect(out_w, out_h);
  }

  // The mouse driver counts in pixels in graphics, and in a 640x200 grid
  // (8x8 per character cell) in text mode.
  int pointer_height() const { return frame_.text ? 200 : frame_.height; }

  void pointer_moved(int window_x, int window_y) {
    double sx, sy;
    output_scale(&sx, &sy);
    int x, y;
    output_to_screen(view(), window_x * sx, window_y * sy, frame_.width, pointer_height(), &x, &y);
    mouse_moved_to(x, y);
    mouse_position(&last_pointer_x_, &last_pointer_y_);
  }

  // The program moved the pointer itself: bring the real pointer there. The
  // motion event this causes lands on the same pixel and so counts no motion.
  void sync_pointer() {
    int x, y;
    mouse_position(&x, &y);
    if (x == last_pointer_x_ && y == last_pointer_y_)
      return;
    bool first = last_pointer_x_ < 0;
    last_pointer_x_ = x;
    last_pointer_y_ = y;
    if (first || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS))
      return;
    double sx, sy, out_x, out_y;
    output_scale(&sx, &sy);
    screen_to_output(view(), x, y, frame_.width, pointer_height(), &out_x, &out_y);
    SDL_WarpMouseInWindow(window_, static_cast<int>(out_x / sx), static_cast<int>(out_y / sy));
  }

  bool blink_phase() const { return (SDL_GetTicks() / kBlinkMs) % 2 == 0; }

  // Presents when something visible changed since the last picture: the
  // screen, the pointer, or the blink phase where it shows. A blink that
  // only changes the cursor renders and uploads just the cursor's cell.
  void present_if_needed() {
    const PresentedState::Now now = PresentedState::sample(blink_phase());
    switch (presented_.change(now, frame_.text, dirty_)) {
    case PresentedState::Change::None:
      return;
    case PresentedState::Change::Blink:
      switch (blink_effect()) {
      case BlinkEffect::None:
        presented_.blink_shown(now.blink); // the phase shows nowhere
        return;
      case BlinkEffect::CursorCell: {
        int x, y;
        if (texture_ && render_cursor_cell(frame_, now.blink, &x, &y)) {
          presented_.blink_shown(now.blink);
          upload(SDL_Rect{x, y, 8, 16});
          show(now.pointerShown, now.pointerX, now.pointerY);
          return;
        }
        break;
      }
      case BlinkEffect::Screen:
        break;
      }
      break;
    case PresentedState::Change::All:
      break;
    }
    presented_.all_shown(now);
    dirty_ = false;
    const bool shown = now.pointerShown;
    const int mx = now.pointerX, my = now.pointerY;
    render(frame_, now.blink);
    if (!texture_ || texture_w_ != frame_.width || texture_h_ != frame_.height) {
      if (texture_)
        SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   frame_.width, frame_.height);
      texture_w_ = frame_.width;
      texture_h_ = frame_.height;
    }
    argb_.resize(static_cast<std::size_t>(frame_.width) * frame_.height);
    upload(SDL_Rect{0, 0, frame_.width, frame_.height});
    show(shown, mx, my);
  }

  // Converts a rectangle of the frame to colours and puts it into the texture.
  void upload(const SDL_Rect &r) {
    if (static_cast<int>(frame_.pixels.size()) < frame_.width * frame_.height ||
        argb_.size() < frame_.pixels.size())
      return;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * frame_.width + x;
        argb_[i] = 0xFF000000u | frame_.rgb[frame_.pixels[i] & 15];
      }
    const Uint32 *first = argb_.data() + static_cast<std::size_t>(r.y) * frame_.width + r.x;
    SDL_UpdateTexture(texture_, &r, first, frame_.width * 4);
  }

  // The texture scaled into the window, the pointer over it.
  void show(bool pointer_shown, int mx, int my) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    ViewRect v = view();
    SDL_Rect dest{v.x, v.y, v.w, v.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    if (pointer_shown && arrow_) {
      // The hot spot is the arrow's tip, at the pixel's top left corner; the
      // arrow keeps its shape in every mode (a pixel is as wide as in 640x480).
      int size = std::max(1, v.w / 640);
      SDL_Rect arrow{v.x + mx * v.w / frame_.width, v.y + my * v.h / pointer_height(),
                     kArrowW * size, kArrowH * size};
      SDL_RenderSetClipRect(renderer_, &dest);
      SDL_RenderCopy(renderer_, arrow_, nullptr, &arrow);
      SDL_RenderSetClipRect(renderer_, nullptr);
    }
    SDL_RenderPresent(renderer_);
    last_present_ = SDL_GetTicks();
  }

  bool video_ = false;
  SDL_Window *window_ = nullptr;
  SDL_Renderer *renderer_ = nullptr;
  SDL_Texture *texture_ = nullptr;
  SDL_Texture *arrow_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  Frame frame_;
  std::vector<Uint32> argb_;
  sdl::Speaker speaker_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();

  bool dirty_ = true;
  PresentedState presented_;
  Uint32 last_present_ = 0;
  Uint32 last_pump_ = 0;
  Uint32 notice_until_ = 0; // when the title bar's notice goes (0: none)
  int last_pointer_x_ = -1, last_pointer_y_ = -1;
};

} // namespace

int run_sdl(int argc, char **argv, int (*program)(int, char **)) {
  int status;
  {
    SdlBackend backend;
    reset_machine();
    set_backend(&backend);
    try {
      status = program(argc, argv);
    } catch (ProgramExit &exit) {
      status = exit.code;
    } catch (NoWindow &) {
      status = 1;
    }
    set_backend(nullptr);
  }
  SDL_Quit();
  return status;
}

} // namespace pc
