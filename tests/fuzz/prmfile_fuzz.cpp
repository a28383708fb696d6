// libFuzzer target: a parameter file of arbitrary bytes is loaded as -f
// loads it and its diagram drawn once on the headless screen, with the
// counts cut small so that one input takes little time. The bytes past the
// file's records, which the loader never reads, are the user's actions at
// the first waits; after them every wait and every 500th keyboard check
// gets ESC. A drawing that has not returned after 200 ESCs ignores ESC, and
// so does one that goes more than a second without looking at the keyboard.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/model/globals.h"
#include "core/model/history.h"
#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/pictures/dispatcher.h"
#include "eval/fpfault.h"
#include "platform/backend.h"
#include "platform/backend_support.h"
#include "platform/pc.h"
#include "ui/bgiext.h"

namespace {

constexpr int kEscsAllowed = 200;
constexpr size_t kMaxActions = 32;

class FuzzBackend : public pc::Backend {
public:
  const uint8_t *actions = nullptr;
  size_t actionCount = 0;
  size_t next = 0;
  int escs = 0;
  unsigned polls = 0;
  bool mouse = true;

  void wait() override {
    looked();
    if (next < actionCount) {
      act(actions[next++]);
      return;
    }
    if (++escs > kEscsAllowed) {
      std::fprintf(stderr, "prmfile_fuzz: the drawing ignores ESC\n");
      std::abort();
    }
    pc::push_key(27, pc::scan_code_for_char(27));
  }
  void poll() override {
    looked();
    if (++polls % 500 == 0)
      pc::push_key(27, pc::scan_code_for_char(27));
  }
  void tone(unsigned) override {}
  void sleep_ms(unsigned) override {}
  uint32_t now_ms() override { return polls; }
  bool has_mouse() override { return mouse; }
  bool has_window() override { return false; }

  // A look at the keyboard: the time since the one before may not pass a
  // second (ESC would go unanswered that long).
  void looked() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastLook > std::chrono::seconds(1)) {
      std::fprintf(stderr, "prmfile_fuzz: %.1f s without a look at the keyboard\n",
                   std::chrono::duration<double>(now - lastLook).count());
      std::abort();
    }
    lastLook = now;
  }
  std::chrono::steady_clock::time_point lastLook = std::chrono::steady_clock::now();

private:
  // One action of the user: a key the pictures answer to, a pointer move
  // or a button.
  void act(uint8_t b) {
    // Characters first (scan code from the shared keyboard table), then the
    // extended keys.
    static const char kChars[] = "\r \t\b\x1b+-csStTjJniwx0123456789";
    static const uint8_t kScans[] = {SCAN_UP,   SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_PGUP,
                                     SCAN_PGDN, SCAN_HOME, SCAN_END,  SCAN_DEL,   SCAN_INS,
                                     SCAN_F1,   SCAN_F2,   SCAN_F3,   SCAN_F10};
    constexpr unsigned kCharCount = sizeof kChars - 1, kScanCount = sizeof kScans;
    if (b < 160) {
      const unsigned k = b % (kCharCount + kScanCount);
      if (k < kCharCount)
        pc::push_key(static_cast<uint8_t>(kChars[k]),
                     pc::scan_code_for_char(static_cast<unsigned char>(kChars[k])));
      else
        pc::push_key(0, kScans[k - kCharCount]);
    } else if (b < 224) {
      pc::mouse_moved_to((b - 160) * 10, (b * 37) % 480);
    } else {
      pc::mouse_button(b & 1, (b & 2) != 0);
    }
  }
};

FuzzBackend backend;
std::vector<uint8_t> screenCopy;

void CutCounts() {
  for (ParamRecord &r : Par.Rec) {
    r.Iterations = std::min<int32_t>(r.Iterations, 60);
    r.Skipped = std::min<int32_t>(r.Skipped, 60);
    r.StepsPerIter = std::min<int32_t>(r.StepsPerIter, 30);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = "prmfile_fuzz." + std::to_string(getpid()) + ".prm";
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file)
    return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  pc::reset_machine();
  pc::set_backend(&backend);
  backend = FuzzBackend{};
  const size_t tail = size > kPrmFileBytes ? size - kPrmFileBytes : 0;
  backend.actions = data + kPrmFileBytes;
  backend.actionCount = std::min(tail, kMaxActions);
  backend.mouse = size % 5 != 0;

  Crt = GetGraphMode();
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  screenCopy.assign(static_cast<size_t>(GetScreenSize()), 0);
  Screen = screenCopy.data();
  PlaneSize = static_cast<uint16_t>(screenCopy.size() / 4);
  ForgetJuliaPicture();

  Init();
  ResetPar(0);
  Hist(1);
  const int16_t loaded = ReadParameterFile(path.c_str(), kSectionAll);
  std::remove(path.c_str());
  if (!loaded)
    return 0;
  CutCounts();
  Par.Changed = 1;
  fp_clear();
  backend.lastLook = std::chrono::steady_clock::now();
  try {
    Tekenen(0, Par.ComplexMode == kComplexMode ? Par.ComplexDiagram : Par.RealDiagram);
  } catch (const FloatFault &) {
    // The main menu catches these; the drawing ended as it should.
  }
  backend.looked();
  fp_clear();
  Screen = nullptr;
  pc::set_backend(nullptr);
  return 0;
}
