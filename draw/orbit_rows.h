// The row of an orbit point: (B + 1) (YHigh - y) / (YHigh - YLow)
// truncated toward zero, rows 0 .. B. RowMap computes it as written; the
// tables give the same row with less work per point, for the loops that
// plot millions of points, and take a point outside the window to the
// extra entry after the last row (the "spill" slot).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/coordrecord.h"
#include "eval/bit_cast.h"
#include "eval/fixed.h"

// One of the two slots of a bucket, without a branch: the points of an
// orbit fall on either side of an edge unpredictably.
inline int Pick(uint32_t both, bool above) {
  return static_cast<int>((both >> (static_cast<unsigned>(above) * 16)) & 0xFFFF);
}
inline uint32_t Both(uint16_t below, uint16_t above) {
  return below | static_cast<uint32_t>(above) << 16;
}

class RowMap {
public:
  explicit RowMap(const CoordRecord &w)
      : rows_(w.PixBottom + 1), yHigh_(w.YHigh), height_(w.YHigh - w.YLow),
        flat_(!std::isfinite(height_) || height_ == 0), inverse_(1 / height_),
        fast_(!flat_ && std::isnormal(inverse_)) {}

  // No row at all: every value lies on the window's one line.
  bool Flat() const { return flat_; }

  // The position before truncation, from the distance d = YHigh - y.
  double Position(double d) const { return rows_ * d / height_; }

  // With the division, as the formula says; -1 outside rows 0 .. B.
  int Exact(double y) const {
    const double t = Position(yHigh_ - y);
    // Truncation toward zero: anything in (-1, B + 1) lands on a row.
    if (!(std::isgreater(t, -1.0) && std::isless(t, rows_)))
      return -1;
    return static_cast<int>(t);
  }

  // The same row with a multiplication: it differs from the quotient by a
  // few units in the last place, so only a value that lands that close to
  // a row's edge needs the division to decide.
  int Fast(double y) const {
    if (!fast_)
      return Exact(y);
    const double t = rows_ * (yHigh_ - y) * inverse_;
    if (!(t > -1.5 && t < rows_ + 0.5))
      return -1; // far outside, or not a number
    const int r = static_cast<int>(t);
    const double d = std::fabs(t - r);
    if (d > 1 - kNearEdge || (d < kNearEdge && r != 0))
      return Exact(y);
    return r >= 0 && r < rows_ ? r : -1;
  }

  // Whether Fast multiplies (a normal inverse of the height), and what it
  // multiplies with, for vector loops that compute it as Fast does.
  bool Multiplies() const { return fast_; }
  double Inverse() const { return inverse_; }
  static constexpr double kNearEdge = 1e-9;

  int Rows() const { return static_cast<int>(rows_); }
  double YHigh() const { return yHigh_; }
  double Height() const { return height_; }

private:
  double rows_, yHigh_, height_;
  bool flat_;
  double inverse_;
  bool fast_;
};

// The row of a double, by a product and a table: the product puts y into a
// bucket half a row wide, which holds at most one edge between rows, and
// the edge, compared as the bits of a double, settles the row. Values so
// far out that the formula could overflow take the formula (with the same
// floating-point flags).
class DoubleRows {
  struct Bucket {
    int64_t edge;  // the ordered bits of the edge's first value
    uint32_t both; // the slot before the edge, and from it on (high half)
  };

public:
  // Usable() is false when the window is too extreme for the table.
  explicit DoubleRows(const RowMap &map);
  bool Usable() const { return usable_; }

  // The bits of a double as an integer in the doubles' order.
  static int64_t Ordered(uint64_t bits) {
    const auto s = static_cast<int64_t>(bits);
    return s ^ static_cast<int64_t>(static_cast<uint64_t>(s >> 63) >> 1);
  }

  // A copy of what a point's row needs, to keep in registers in a loop
  // that also stores.
  class Lookup {
  public:
    // Doubles up to SafeBits() in magnitude (as bits) take the table,
    // where the row formula cannot overflow.
    uint64_t SafeBits() const { return safe_; }

    // The row of y, or the spill slot (the row count).
    int Slot(double y) const {
      const auto bits = BitCast<uint64_t>(y);
      if ((bits & ~kSign) > safe_)
        return owner_->Far(y);
      const Bucket &bucket = buckets_[BucketOf(y, base_, scale_, top_)];
      return Pick(bucket.both, Ordered(bits) >= bucket.edge);
    }

  private:
    friend class DoubleRows;
    const DoubleRows *owner_;
    uint64_t safe_;
    double base_, scale_;
    int64_t top_;
    const Bucket *buckets_;
  };
  Lookup Rows() const {
    Lookup l;
    l.owner_ = this;
    l.safe_ = safe_;
    l.base_ = base_;
    l.scale_ = scale_;
    l.top_ = top_;
    l.buckets_ = buckets_.data();
    return l;
  }

private:
  static constexpr uint64_t kSign = uint64_t{1} << 63;
  // (y - base) * scale lies within +-2^62 for values up to safe_, so that
  // the bucket is clamped in integers, without a branch.
  static int BucketOf(double y, double base, double scale, int64_t top) {
    const auto q = static_cast<int64_t>((y - base) * scale);
    return static_cast<int>(std::min(std::max(q, int64_t{0}), top));
  }
  int Far(double y) const;

  RowMap map_;
  bool usable_ = false;
  // Doubles up to safe_ in magnitude (as bits) take the table.
  uint64_t safe_ = 0;
  double base_ = 0, scale_ = 0;
  int64_t top_ = 0;
  std::vector<Bucket> buckets_;
};

// The row of a 16.16 fixed-point value, by integer arithmetic alone: the
// values that land on a row form a run, and the window's runs are cut into
// buckets of 2^shift values narrower than any run, so that a bucket holds
// at most one edge between rows (only the outermost two runs, cut by the
// window's edges or the fixed-point range, may be narrower: their outer
// edges are the window's ends, which the offset alone decides).
class FixedRows {
  struct Bucket {
    uint32_t edge; // the edge's offset from the base (0: none in the bucket)
    uint32_t both; // the slot before the edge, and from it on (high half)
  };

public:
  // Usable() is false when the formula would raise a floating-point flag
  // for some fixed-point value (a window of extreme size).
  explicit FixedRows(const RowMap &map);
  bool Usable() const { return usable_; }

  class Lookup {
  public:
    int Slot(Fixed x) const {
      const uint32_t offset = static_cast<uint32_t>(x) - base_;
      const uint32_t b = offset <= span_ ? offset >> shift_ : last_;
      const Bucket &bucket = buckets_[b];
      return Pick(bucket.both, offset >= bucket.edge);
    }

  private:
    friend class FixedRows;
    uint32_t base_, span_, shift_, last_;
    const Bucket *buckets_;
  };
  Lookup Rows() const {
    Lookup l;
    l.base_ = base_;
    l.span_ = span_;
    l.shift_ = shift_;
    l.last_ = last_;
    l.buckets_ = buckets_.data();
    return l;
  }

private:
  bool usable_ = false;
  // Offsets from base_ up to span_ lie in the window; bucket last_ spills.
  uint32_t base_ = 0, span_ = 0, shift_ = 0, last_ = 0;
  std::vector<Bucket> buckets_;
};

// The tables of one picture's window.
class OrbitRowTables {
public:
  explicit OrbitRowTables(const CoordRecord &w);
  const RowMap map;
  const DoubleRows doubles;
  const FixedRows fixed;
};
// Builds them; the floating-point flags are left as they were.
std::shared_ptr<const OrbitRowTables> MakeOrbitRowTables(const CoordRecord &w);
