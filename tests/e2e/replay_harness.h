// Runs a replay binary on a script in a scratch directory of its own and
// reads what it leaves there: exit status, terminal output, snapshots.
#pragma once

#include <png.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace replay_e2e {

struct RunResult {
  int status = -1; // exit status; -1 when killed by a signal
  std::string out; // standard output
  std::string err; // standard error
};

// A decoded PNG snapshot: size, whether it has a colour table, RGB pixels.
struct Image {
  bool ok = false;
  unsigned width = 0, height = 0;
  bool indexed = false;
  std::vector<uint8_t> rgb; // 3 bytes a pixel, rows top to bottom
  uint32_t at(unsigned x, unsigned y) const {
    const uint8_t *p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
};

class Scratch {
public:
  Scratch() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quirnel-replay-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a scratch directory");
    dir_ = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;

  const std::filesystem::path &path() const { return dir_; }

  void write(const std::string &name, const std::string &bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string &name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> lines(const std::string &name) const {
    std::vector<std::string> result;
    std::ifstream in(dir_ / name, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      result.push_back(line);
    return result;
  }
  bool exists(const std::string &name) const { return std::filesystem::exists(dir_ / name); }

  Image png(const std::string &name) const {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::string path = (dir_ / name).string();
    if (!png_image_begin_read_from_file(&png, path.c_str()))
      return image;
    image.width = png.width;
    image.height = png.height;
    image.indexed = png.format & PNG_FORMAT_FLAG_COLORMAP;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    image.ok = png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr);
    return image;
  }

  // Runs `binary replay_args script.txt [-- program_args]` here. The
  // caller checks the exit status (3: the script ended with the program
  // still running).
  [[nodiscard]] RunResult run(const std::string &binary, const std::string &script,
                              const std::vector<std::string> &replay_args = {},
                              const std::vector<std::string> &program_args = {}) const {
    write("script.txt", script);
    std::vector<std::string> args = replay_args;
    args.push_back("script.txt");
    if (!program_args.empty()) {
      args.push_back("--");
      args.insert(args.end(), program_args.begin(), program_args.end());
    }
    return run_args(binary, args);
  }

  // Runs `binary args...` here; every argument goes in single quotes, so
  // none may hold one.
  [[nodiscard]] RunResult run_args(const std::string &binary,
                                   const std::vector<std::string> &args) const {
    std::string command = "cd '" + dir_.string() + "' && '" + binary + "'";
    for (const std::string &arg : args)
      command += " '" + arg + "'";
    command += " > stdout.log 2> stderr.log < /dev/null";
    int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read("stdout.log");
    result.err = read("stderr.log");
#ifdef QUIRNEL_REPLAY
    // The program itself must never check the keyboard in a loop without
    // waiting: the replay backend reports such a loop on stderr.
    if (binary == QUIRNEL_REPLAY && result.err.find("without a wait") != std::string::npos)
      ADD_FAILURE() << "a loop spins without waiting:\n" << result.err;
#endif
    return result;
  }

private:
  std::filesystem::path dir_;
};

} // namespace replay_e2e
