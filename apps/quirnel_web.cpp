// Quirnel in a browser tab.
#include <emscripten.h>

#include <cstdio>
#include <vector>

#include "core/model/picture_params.h"
#include "core/model/prmfile.h"
#include "core/model/records.h"
#include "core/model/safefile.h"
#include "core/pictures/picture_requests.h"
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

// The page's "Afbeelding..." button: the parameters a snapshot would carry
// now (the current block, settings and palette as a .PRM file), written to
// path. 1 when written.
EMSCRIPTEN_KEEPALIVE int quirnel_web_picture_parameters(const char *path) {
  const std::vector<uint8_t> image = PrmImage();
  return WriteFileSafely(path,
                         [&](std::FILE *f) {
                           return std::fwrite(image.data(), 1, image.size(), f) == image.size();
                         })
             ? 1
             : 0;
}
}

namespace {

// The parameters the page's links carry, kept for the page to read.
std::vector<uint8_t> linkImage;

// Each drawing becomes an entry of the browser's history, but for the
// drawing of an entry the browser went back or forward to.
EM_JS(void, quirnel_page_drawn, (const uint8_t *image, int size, int fixed, int requested), {
  if (globalThis.quirnelApp)
    globalThis.quirnelApp.drawn(HEAPU8.slice(image, image + size), fixed != 0, requested != 0);
});

void TellPage(bool requested) {
  linkImage = LinkImage();
  quirnel_page_drawn(linkImage.data(), static_cast<int>(linkImage.size()), Sets.UseInteger,
                     requested ? 1 : 0);
}

} // namespace

extern "C" {

// The current parameters for a link: the file image (its size in *size)
// and whether pictures are drawn in fixed point (*fixed).
EMSCRIPTEN_KEEPALIVE const uint8_t *quirnel_web_parameters(int *size, int *fixed) {
  linkImage = LinkImage();
  *size = static_cast<int>(linkImage.size());
  *fixed = Sets.UseInteger != 0 ? 1 : 0;
  return linkImage.data();
}

// The browser went back or forward to a picture: the program leaves what it
// is doing and draws it.
EMSCRIPTEN_KEEPALIVE void quirnel_web_open_parameters(const uint8_t *bytes, int size) {
  RequestPicture(std::vector<uint8_t>(bytes, bytes + (size > 0 ? size : 0)));
}
}

int main(int argc, char **argv) {
  SetDrawingListener(TellPage);
  return pc::run_web(argc, argv, quirnel_main);
}
