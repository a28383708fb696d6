// The rows of one Julia or Mandelbrot picture as the drawing loop takes
// them: from the thread pool, or computed in the drawing thread itself.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "draw/fractal.h"
#include "draw/rowpool.h"

class FractalRows {
public:
  // rows: count of rows in drawing order, width: columns per row. The
  // parallel kernel runs on the pool; the plain one in the drawing thread.
  FractalRows(int rows, int width, RowKernel parallel, RowKernel plain) : plain_(std::move(plain)) {
    if (Parallel(rows)) {
      try {
        stream_ = std::make_unique<RowStream>(rows, width, std::move(parallel));
      } catch (const std::bad_alloc &) {
        stream_.reset(); // not enough memory for the whole picture: row by row
      }
    }
    if (!stream_)
      buffer_.resize(static_cast<std::size_t>(width));
  }
  // The same with a parallel kernel that takes rowsPerClaim rows at a time.
  FractalRows(int rows, int width, RowBlockKernel parallel, int rowsPerClaim, RowKernel plain)
      : plain_(std::move(plain)) {
    if (Parallel(rows)) {
      try {
        stream_ = std::make_unique<RowStream>(rows, width, std::move(parallel), rowsPerClaim);
      } catch (const std::bad_alloc &) {
        stream_.reset();
      }
    }
    if (!stream_)
      buffer_.resize(static_cast<std::size_t>(width));
  }

  // The escape indices of row k; faultAt: -1, or the first column whose
  // computation raised a floating-point fault.
  const int32_t *Row(int k, int *faultAt) {
    if (stream_)
      return stream_->Row(k, faultAt);
    *faultAt = plain_(k, buffer_.data());
    return buffer_.data();
  }

private:
  static bool Parallel(int rows) {
    return CurrentFractalEngine() == FractalEngine::Parallel && rows > 0;
  }

  RowKernel plain_;
  std::unique_ptr<RowStream> stream_;
  std::vector<int32_t> buffer_;
};

// After a row: a waiting key is read; true for ESC. The scan code of an
// extended key is read with it, so it never counts as ESC.
bool FractalEscapePressed();
