// The rows of one Julia or Mandelbrot picture as the drawing loop takes
// them: from the thread pool, or computed in the drawing thread itself.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "draw/fractal.h"
#include "draw/rowpool.h"

class FractalRows {
public:
  // rows: count of rows in drawing order, width: columns per row. The
  // parallel kernel runs on the pool; the plain one in the drawing thread.
  FractalRows(int rows, int width, RowKernel parallel, RowKernel plain)
      : FractalRows(Started{}, rows, width, std::move(plain),
                    [&] { return std::make_unique<RowStream>(rows, width, std::move(parallel)); }) {
  }
  // The same with a parallel kernel that takes rowsPerClaim rows at a time.
  FractalRows(int rows, int width, RowBlockKernel parallel, int rowsPerClaim, RowKernel plain)
      : FractalRows(Started{}, rows, width, std::move(plain), [&] {
          return std::make_unique<RowStream>(rows, width, std::move(parallel), rowsPerClaim);
        }) {}

  // The escape indices of row k; faultAt: -1, or the first column whose
  // computation raised a floating-point fault.
  const int32_t *Row(int k, int *faultAt) {
    if (stream_)
      return stream_->Row(k, faultAt);
    *faultAt = plain_(k, buffer_.data());
    return buffer_.data();
  }

private:
  // The stream from startStream() where the engine is the parallel one and
  // memory allows, else the rows one by one in the drawing thread.
  struct Started {};
  template <class StartStream>
  FractalRows(Started, int rows, int width, RowKernel plain, StartStream startStream)
      : plain_(std::move(plain)) {
    if (CurrentFractalEngine() == FractalEngine::Parallel && rows > 0) {
      try {
        stream_ = startStream();
      } catch (const std::bad_alloc &) {
        stream_.reset(); // not enough memory for the whole picture: row by row
      }
    }
    if (!stream_)
      buffer_.resize(static_cast<std::size_t>(width));
  }

  RowKernel plain_;
  std::unique_ptr<RowStream> stream_;
  std::vector<int32_t> buffer_;
};

// Rows a worker takes at a time where a kernel takes them together: a few,
// so that a row's last long orbits share the lanes with the next rows', but
// at least eight claims per worker, so that all keep busy.
inline int FractalRowsPerClaim(int rows) {
  constexpr int kRowsPerClaim = 4;
  const int threads = std::max(RowPoolThreads(), 1);
  return std::clamp(rows / (8 * threads), 1, kRowsPerClaim);
}

// After a row: a waiting key is read; true for ESC. The scan code of an
// extended key is read with it, so it never counts as ESC.
bool FractalEscapePressed();
