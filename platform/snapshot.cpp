/*
 * Saves the rendered screen as a numbered PNG. The program registers two callbacks beforehand, one
 * that supplies text chunks and one that creates files. take_snapshot renders once, collects the
 * texts, then offers the writer one name after another until one is accepted, and reports the
 * outcome through the backend if there is one.
 */
#include "platform/snapshot.h"

#include <cstdio>

#include "platform/machine.h"

namespace pc {

namespace {
SnapshotProvider &provider() {
  static SnapshotProvider p;
  return p;
}
SnapshotFileWriter &file_writer() {
  static SnapshotFileWriter w;
  return w;
}
constexpr int kMaxNumber = 9999;
} // namespace

void set_snapshot_provider(SnapshotProvider p) {
  provider() = std::move(p);
}

void set_snapshot_file_writer(SnapshotFileWriter w) {
  file_writer() = std::move(w);
}

std::string take_snapshot() {
  Frame frame;
  render(frame, true);
  std::vector<PngText> texts;
  if (provider())
    texts = provider()();
  std::string error = "all names up to quirnel-9999.png are taken";
  const auto write = [&](std::FILE *file) {
    std::string why;
    return write_indexed_png(file, frame.width, frame.height, frame.pixels.data(), frame.rgb, texts,
                             why);
  };
  for (int n = 1; n <= kMaxNumber; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "quirnel-%04d.png", n);
    if (!file_writer()) {
      error = "no file writer";
      break;
    }
    if (file_writer()(name, write, error)) {
      if (detail::machine_state.backend)
        detail::machine_state.backend->notice(std::string("saved ") + name);
      return name;
    }
    // Only a taken name moves on to the next number; any other failure ends the search at once.
    if (error != "exists")
      break;
  }
  if (detail::machine_state.backend)
    detail::machine_state.backend->notice("snapshot not saved: " + error);
  return {};
}

} // namespace pc
