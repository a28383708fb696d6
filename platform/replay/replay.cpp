// quirnel-replay: the program without a window, driven by a script.
//
// Delivery: when the program waits for the user (idle wait, blocking key
// read), the script's snapshots up to the next input action are taken and
// that one action is delivered (a typed text gives one key press per wait).
// An action after "now" is delivered at the very next keyboard or mouse check
// instead, even while the program is busy drawing.
#include "platform/replay/replay.h"

#include "platform/backend.h"
#include "platform/backend_support.h"
#include "platform/pc.h"
#include "platform/png_image.h"
#include "platform/replay/script.h"
#include "platform/replay/spin_report.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace pc {

namespace {

constexpr int kBadScript = 2;
constexpr int kScriptEnded = 3;
constexpr int kTimedOut = 124;
constexpr long kSpinLimit = 100000;

const char kUsage[] =
    "usage: quirnel-replay [--no-mouse] [--timeout SECONDS] [--sound-log FILE] SCRIPT "
    "[-- PROGRAM-OPTIONS...]\n";

// Ends the run from inside a wait or check, past the program's own code.
struct ReplayStop {
  int code;
};

struct Options {
  bool mouse = true;
  double timeout_s = 60;
  std::string sound_log;
  std::string script_path;
  std::vector<std::string> program_args{"quirnel"};
};

using Clock = std::chrono::steady_clock;

// Ends a run whose program computes without ever checking the keyboard: the
// waits and checks cannot see the time then.
class Watchdog {
public:
  explicit Watchdog(Clock::time_point deadline)
      : thread_([this, deadline] {
          std::unique_lock lock(mutex_);
          if (!stopped_.wait_until(lock, deadline, [this] { return stop_; })) {
            std::fputs("quirnel-replay: timeout: the program is still running\n", stderr);
            std::_Exit(kTimedOut);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_one();
    thread_.join();
  }

private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::thread thread_; // last, so that it starts after the members it uses
};

class ReplayBackend : public Backend {
public:
  ReplayBackend(const Options &options, std::vector<replay::Action> actions, std::FILE *sound_log)
      : options_(options), actions_(std::move(actions)), sound_log_(sound_log),
        deadline_(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(options.timeout_s))) {}

  Clock::time_point deadline() const { return deadline_; }

  void wait() override {
    window_ = true;
    check_timeout();
    polls_without_change_ = 0;
    deliver_at_wait();
  }

  void poll() override {
    window_ = true;
    if ((++polls_ & 255) == 0)
      check_timeout();
    uint64_t generation = screen_generation();
    if (generation != last_generation_) {
      last_generation_ = generation;
      polls_without_change_ = 0;
    } else if (++polls_without_change_ >= kSpinLimit) {
      polls_without_change_ = 0;
      if (!spin_warned_) {
        spin_warned_ = true;
        std::fprintf(stderr,
                     "quirnel-replay: warning: %ld keyboard/mouse checks in a row without a wait "
                     "and without drawing, in %s; a loop that waits for the user must call "
                     "idle_wait(). Taking the check as a wait.\n",
                     kSpinLimit, replay::describe_caller().c_str());
      }
      deliver_at_wait();
      return;
    }
    if (next_ < actions_.size() && actions_[next_].kind == replay::Action::Now) {
      ++next_;
      polls_without_change_ = 0;
      if (actions_[next_].kind == replay::Action::Snap)
        snap(actions_[next_++]);
      else
        deliver_input();
    }
  }

  void tone(unsigned hz) override {
    if (hz == tone_hz_)
      return;
    end_tone();
    tone_hz_ = hz;
    tone_start_ms_ = virtual_ms_;
  }

  void sleep_ms(unsigned ms) override {
    virtual_ms_ += ms;
    check_timeout();
  }
  uint32_t now_ms() override { return static_cast<uint32_t>(virtual_ms_); }
  long long calendar_seconds() override { return static_cast<long long>(virtual_ms_ / 1000); }
  bool has_mouse() override { return options_.mouse; }
  bool has_window() override { return window_; }

  // The tone still sounding when the program ends is logged too.
  void finish() { end_tone(); }

private:
  void check_timeout() {
    if (Clock::now() >= deadline_) {
      std::fprintf(stderr, "quirnel-replay: timeout after %g s\n", options_.timeout_s);
      throw ReplayStop{kTimedOut};
    }
  }

  void end_tone() {
    if (tone_hz_ != 0 && sound_log_)
      std::fprintf(sound_log_, "sound %u %llu\n", tone_hz_,
                   static_cast<unsigned long long>(virtual_ms_ - tone_start_ms_));
    tone_hz_ = 0;
  }

  // Takes the snapshots up to the next input action and delivers it.
  void deliver_at_wait() {
    while (next_ < actions_.size()) {
      const replay::Action &action = actions_[next_];
      if (action.kind == replay::Action::Now) {
        ++next_;
      } else if (action.kind == replay::Action::Snap) {
        snap(action);
        ++next_;
      } else if (action.kind == replay::Action::Type && action.text.empty()) {
        ++next_;
      } else {
        deliver_input();
        return;
      }
    }
    std::fputs("script ended while the program waits for input\n", stderr);
    throw ReplayStop{kScriptEnded};
  }

  // Delivers one key press, mouse move or button change: the action at
  // next_, or the next character of its typed text.
  void deliver_input() {
    const replay::Action &action = actions_[next_];
    switch (action.kind) {
    case replay::Action::Key:
      push_key(action.ch, action.scan);
      break;
    case replay::Action::Type: {
      if (typed_ < action.text.size()) {
        auto ch = static_cast<uint8_t>(action.text[typed_++]);
        push_key(ch, scan_code_for_char(ch));
      }
      if (typed_ < action.text.size())
        return; // the rest of the text at the following waits
      typed_ = 0;
      break;
    }
    case replay::Action::Mouse:
      mouse_moved_to(action.x, action.y);
      break;
    case replay::Action::Down:
    case replay::Action::Up:
      mouse_button(action.button, action.kind == replay::Action::Down);
      break;
    case replay::Action::Click:
      // Press and release at one check: the quickest click a hand makes.
      mouse_button(action.button, true);
      mouse_button(action.button, false);
      break;
    case replay::Action::Wheel:
      mouse_wheel(action.notches);
      break;
    case replay::Action::Snap:
    case replay::Action::Now:
      break;
    }
    ++next_;
  }

  void snap(const replay::Action &action) {
    Frame frame;
    render(frame, true);
    const std::string &path = action.text;
    bool png = path.size() > 4 && (path.compare(path.size() - 4, 4, ".png") == 0 ||
                                   path.compare(path.size() - 4, 4, ".PNG") == 0);
    std::string error;
    bool written;
    if (png) {
      written = write_indexed_png(path, frame.width, frame.height, frame.pixels, frame.rgb, error);
    } else {
      std::ofstream out(path, std::ios::binary);
      if (frame.text) {
        for (std::string line : text_lines()) {
          while (!line.empty() && line.back() == ' ')
            line.pop_back();
          out << line << '\n';
        }
      } else {
        out << "[graphics " << frame.width << 'x' << frame.height << "]\n";
      }
      out.flush();
      written = static_cast<bool>(out);
      if (!written)
        error = std::strerror(errno);
    }
    if (!written) {
      std::fprintf(stderr, "quirnel-replay: %s, line %d: cannot write snapshot %s: %s\n",
                   options_.script_path.c_str(), action.line, path.c_str(), error.c_str());
      throw ReplayStop{kBadScript};
    }
  }

  const Options &options_;
  std::vector<replay::Action> actions_;
  std::FILE *sound_log_;
  Clock::time_point deadline_;
  std::size_t next_ = 0;  // next script action
  std::size_t typed_ = 0; // characters of a typed text already delivered
  bool window_ = false;
  uint64_t virtual_ms_ = 0;
  unsigned tone_hz_ = 0;
  uint64_t tone_start_ms_ = 0;
  unsigned long polls_ = 0;
  long polls_without_change_ = 0;
  uint64_t last_generation_ = 0;
  bool spin_warned_ = false;
};

// Reads the command line; returns false (with a message printed) when it is
// not usable.
bool parse_options(int argc, char **argv, Options &options) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--no-mouse") {
      options.mouse = false;
    } else if (arg == "--timeout" || arg == "--sound-log") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "quirnel-replay: %s needs a value\n%s", arg.c_str(), kUsage);
        return false;
      }
      std::string value = argv[++i];
      if (arg == "--sound-log") {
        options.sound_log = value;
        continue;
      }
      char *end = nullptr;
      double seconds = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || !(seconds > 0) || seconds > 1e6) {
        std::fprintf(stderr, "quirnel-replay: --timeout needs a number of seconds, not '%s'\n",
                     value.c_str());
        return false;
      }
      options.timeout_s = seconds;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stderr);
      return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "quirnel-replay: unknown option %s\n%s", arg.c_str(), kUsage);
      return false;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "quirnel-replay: no script given\n%s", kUsage);
    return false;
  }
  options.script_path = argv[i++];
  if (i < argc) {
    if (std::strcmp(argv[i], "--") != 0) {
      std::fprintf(stderr,
                   "quirnel-replay: '%s' after the script: the program's options follow '--'\n%s",
                   argv[i], kUsage);
      return false;
    }
    for (++i; i < argc; ++i)
      options.program_args.push_back(argv[i]);
  }
  return true;
}

struct FileCloser {
  void operator()(std::FILE *file) const {
    if (file)
      std::fclose(file);
  }
};

} // namespace

int run_replay(int argc, char **argv, int (*program)(int, char **)) {
  Options options;
  if (!parse_options(argc, argv, options))
    return kBadScript;

  std::ifstream in(options.script_path, std::ios::binary);
  // A directory opens like a file but reads as nothing.
  std::error_code ec;
  const bool directory = std::filesystem::is_directory(options.script_path, ec);
  if (!in || directory) {
    std::fprintf(stderr, "quirnel-replay: cannot read script %s: %s\n", options.script_path.c_str(),
                 std::strerror(directory ? EISDIR : errno));
    return kBadScript;
  }
  std::stringstream text;
  text << in.rdbuf();
  replay::Script script = replay::parse_script(text.str());
  if (script.error) {
    std::fprintf(stderr, "quirnel-replay: %s, line %d: %s\n", options.script_path.c_str(),
                 script.error->line, script.error->message.c_str());
    return kBadScript;
  }

  std::unique_ptr<std::FILE, FileCloser> sound_log;
  if (!options.sound_log.empty()) {
    sound_log.reset(std::fopen(options.sound_log.c_str(), "w"));
    if (!sound_log) {
      std::fprintf(stderr, "quirnel-replay: cannot write sound log %s: %s\n",
                   options.sound_log.c_str(), std::strerror(errno));
      return kBadScript;
    }
  }

  ReplayBackend backend(options, std::move(script.actions), sound_log.get());
  // The watchdog gives the checks a second to notice the time first.
  Watchdog watchdog(backend.deadline() + std::chrono::seconds(1));

  std::vector<char *> args;
  for (std::string &arg : options.program_args)
    args.push_back(arg.data());
  args.push_back(nullptr);

  reset_machine();
  set_backend(&backend);
  int status;
  try {
    status = program(static_cast<int>(args.size()) - 1, args.data());
  } catch (ProgramExit &exit) {
    status = exit.code;
  } catch (ReplayStop &stop) {
    status = stop.code;
  }
  set_backend(nullptr);
  backend.finish();
  std::fflush(stdout);
  return status;
}

} // namespace pc
