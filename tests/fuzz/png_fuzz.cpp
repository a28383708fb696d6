// libFuzzer target: a file of arbitrary bytes read as a picture with
// parameters, as -f and quirnel-render read a .png. The reader refuses or
// returns text chunks that the file holds; the run's single-allocation limit
// (ctest passes -malloc_limit_mb) catches any allocation the file's size
// does not justify.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base64.h"
#include "platform/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::string path = "png_fuzz." + std::to_string(getpid()) + ".png";
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file)
    return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  std::vector<pc::PngText> texts;
  std::string error;
  const bool read = pc::read_png_texts(path, texts, error);
  std::remove(path.c_str());
  if (!read) {
    if (error.empty())
      std::abort(); // a refusal always says why
    return 0;
  }
  // Every byte of the texts comes from a chunk of the file.
  size_t held = 0;
  for (const pc::PngText &text : texts) {
    held += text.keyword.size() + 1 + text.text.size();
    (void)pc::base64_decode(text.text);
  }
  if (held > size)
    std::abort();
  return 0;
}
