// quirnel-render: a parameter file drawn at any size into a PNG image.
#include "core/render/render_picture.h"
#include "platform/headless/headless.h"

int main(int argc, char **argv) {
  return pc::run_headless(argc, argv, quirnel_render_main);
}
