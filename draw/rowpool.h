// A pool of worker threads, started once, that computes the rows of a
// picture ahead of the drawing loop. The drawing loop asks for the rows in
// order and waits for each; it alone draws.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Computes row `row` (0 .. rows-1 in drawing order) into `out` (width
// entries). Returns -1, or the position of the first pixel whose
// computation raised a floating-point fault (the entries before it are
// valid). Runs on a worker thread: it must not throw or draw.
using RowKernel = std::function<int(int row, int32_t *out)>;

class RowJob;

// The rows of one picture being computed. Destroying it stops the workers'
// work on rows not yet begun.
class RowStream {
public:
  RowStream(int rows, int width, RowKernel kernel);
  ~RowStream();
  RowStream(const RowStream &) = delete;
  RowStream &operator=(const RowStream &) = delete;

  // Waits until row `row` is computed. faultAt receives the kernel's result.
  const int32_t *Row(int row, int *faultAt);

private:
  std::shared_ptr<RowJob> job_;
};

// The number of worker threads: the processor's cores, or none where the
// platform has no threads (the drawing thread then computes the rows itself).
int RowPoolThreads();
