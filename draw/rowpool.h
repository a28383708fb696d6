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
// Computes rows row .. row + count - 1 together into out (count rows of
// `width` entries one after the other), with each row's result as RowKernel's
// in faultAt[0 .. count - 1].
using RowBlockKernel = std::function<void(int row, int count, int32_t *out, int *faultAt)>;

class RowJob;

// The rows of one picture being computed. Destroying it stops the workers'
// work on rows not yet begun.
class RowStream {
public:
  RowStream(int rows, int width, RowKernel kernel);
  // A worker takes rowsPerClaim rows at a time (fewer at the end).
  RowStream(int rows, int width, RowBlockKernel kernel, int rowsPerClaim);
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
