// Quirnel in a browser tab.
#include <emscripten.h>

#include <cstdio>
#include <vector>

#include "core/model/picture_params.h"
#include "core/model/safefile.h"
#include "core/program.h"
#include "platform/web/web_backend.h"

extern "C" {

// The page's upload of a picture: the parameter file a PNG carries,
// written as prm_path beside it, so that the program's file menus can read
// it. 1 when written; 0 when the picture holds no parameters, is damaged,
// or the file could not be written.
EMSCRIPTEN_KEEPALIVE int quirnel_web_prm_of_png(const char *png_path, const char *prm_path) {
  std::vector<uint8_t> image;
  if (!PrmImageOfPng(png_path, image))
    return 0;
  return WriteFileSafely(prm_path,
                         [&](std::FILE *f) {
                           return std::fwrite(image.data(), 1, image.size(), f) == image.size();
                         })
             ? 1
             : 0;
}
}

int main(int argc, char **argv) {
  return pc::run_web(argc, argv, quirnel_main);
}
