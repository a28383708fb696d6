#include "files/files.h"

int16_t Directory(std::string &result, const std::string &) {
  result.clear();
  return -1;
}

std::string Getdir() { return "./"; }
