/*
 * Feeds a program its queued keys, one each time it waits for input, and turns the numbers of
 * waits and keyboard checks into a progress display. wait() pushes into the same buffer that
 * read_key empties, so the program reads these keys like typed ones. run_headless holds the
 * backend for one run and turns a ProgramExit, thrown by dos_exit or by wait() itself, into the
 * returned status.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/pc.h"

namespace pc {

namespace {
HeadlessBackend *current = nullptr;
// A drawing that keeps waiting after its keys are used up gets ESC; this
// many in a row end the run (exit code 3, as a replay whose script ended).
constexpr long kMaxEmptyWaits = 1000;
constexpr int kBarWidth = 40;
} // namespace

void HeadlessBackend::queue_keys(uint8_t ch, uint8_t scan, long count) {
  if (count > 0)
    keys_.push_back({ch, scan, count});
}

void HeadlessBackend::expect(long waits, long checks) {
  expected_waits_ = waits;
  expected_checks_ = checks;
  waits_ = checks_ = 0;
  started_ = std::chrono::steady_clock::now();
}

void HeadlessBackend::wait() {
  ++waits_;
  update_progress();
  // Up to 1000 waits in a row get ESC and the next one throws; delivering a queued key restarts
  // the count.
  if (keys_.empty()) {
    if (++empty_waits_ > kMaxEmptyWaits)
      throw ProgramExit{3};
    push_key(27, 1);
    return;
  }
  empty_waits_ = 0;
  Keys &k = keys_.front();
  push_key(k.ch, k.scan);
  if (--k.count == 0)
    keys_.pop_front();
}

void HeadlessBackend::poll() {
  ++checks_;
  // Checks can come in tight loops, so only every 16th one looks at the progress.
  if ((checks_ & 15) == 0)
    update_progress();
}

void HeadlessBackend::update_progress() {
  if (!progress_ && !progressLines_)
    return;
  if (!progressLines_ && !shown_ &&
      std::chrono::steady_clock::now() - started_ < std::chrono::seconds(1))
    return;
  double share = 0;
  if (expected_waits_ > 0)
    share = std::max(share, static_cast<double>(waits_) / static_cast<double>(expected_waits_));
  if (expected_checks_ > 0)
    share = std::max(share, static_cast<double>(checks_) / static_cast<double>(expected_checks_));
  // Stops at 99, as the expected counts may be too low; finish_progress() draws the 100.
  const int percent = static_cast<int>(std::clamp(share, 0.0, 0.99) * 100);
  if (percent != last_percent_)
    draw_bar(percent);
}

void HeadlessBackend::draw_bar(int percent) {
  shown_ = true;
  last_percent_ = percent;
  if (progressLines_) {
    std::fprintf(stderr, "%d%%\n", percent);
    std::fflush(stderr);
    return;
  }
  // 50 percent gives 20 signs and 20 blanks; the carriage return lets each bar overwrite the last.
  const int filled = percent * kBarWidth / 100;
  std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled,
               "========================================", kBarWidth - filled, "", percent);
  std::fflush(stderr);
}

void HeadlessBackend::finish_progress() {
  if (!shown_)
    return;
  draw_bar(100);
  if (!progressLines_)
    std::fputc('\n', stderr);
  shown_ = false;
}

HeadlessBackend *headless_backend() {
  return current;
}

int run_headless(int argc, char **argv, int (*program)(int, char **)) {
  HeadlessBackend backend;
  reset_machine();
  set_backend(&backend);
  current = &backend;
  int status;
  try {
    status = program(argc, argv);
  } catch (ProgramExit &exit) {
    status = exit.code;
  }
  current = nullptr;
  set_backend(nullptr);
  std::fflush(stdout);
  return status;
}

} // namespace pc
