#include "draw/orbit_rows.h"

#include <algorithm>
#include <cfenv>
#include <limits>

namespace {

// Doubles in order as integers: -0 and +0 both give 0.
int64_t Key(double v) {
  const auto bits = BitCast<int64_t>(v);
  return bits >= 0 ? bits : -(bits & std::numeric_limits<int64_t>::max());
}
double FromKey(int64_t key) {
  return key >= 0 ? BitCast<double>(key) : -BitCast<double>(-key);
}

} // namespace

DoubleRows::DoubleRows(const RowMap &map) : map_(map) {
  const int rows = map.Rows();
  if (map.Flat() || rows <= 0)
    return;
  const double height = std::fabs(map.Height());
  const double yHigh = map.YHigh(), yLow = yHigh - map.Height();
  // Within the limit neither the product nor the formula can overflow.
  const double limit = 1e300 * std::min(1.0, height) / rows;
  const double width = height / rows;
  if (!std::isnormal(limit) || !std::isnormal(width) || std::fabs(yHigh) > limit / 4 ||
      std::fabs(yLow) > limit / 4)
    return;
  scale_ = 2 / width;
  base_ = std::min(yLow, yHigh) - 2 * width;
  const double buckets = std::ceil((std::max(yLow, yHigh) - base_) * scale_) + 4;
  // Values up to safe in magnitude: the formula cannot overflow, and the
  // bucket's product stays within 2^62.
  const double safe = std::min(limit / 2, 0x1p61 / scale_);
  if (!std::isnormal(scale_) || !(buckets < 1e6) || !(std::fabs(base_) * scale_ < 0x1p60))
    return;
  safe_ = BitCast<uint64_t>(safe);
  top_ = static_cast<int64_t>(buckets);
  const int last = static_cast<int>(buckets);

  // The truncated position as a label, monotonic in y: -1 and rows stand
  // for everything beyond either end of the window.
  const auto label = [&](int64_t key) {
    const double t = map.Position(yHigh - FromKey(key));
    if (!std::isgreater(t, -1.0))
      return -1;
    return std::isless(t, rows) ? static_cast<int>(t) : rows;
  };
  const auto slot = [&](int row) {
    return static_cast<uint16_t>(row >= 0 && row < rows ? row : rows);
  };
  const int64_t lowest = Key(-safe), highest = Key(safe);
  // The least key in [from, to] for which pred holds (pred(to) holds and
  // pred is monotonic).
  const auto least = [](int64_t from, int64_t to, auto pred) {
    if (pred(from))
      return from;
    while (static_cast<uint64_t>(to) - static_cast<uint64_t>(from) > 1) {
      const int64_t mid = from + static_cast<int64_t>(
                                     (static_cast<uint64_t>(to) - static_cast<uint64_t>(from)) / 2);
      (pred(mid) ? to : from) = mid;
    }
    return to;
  };
  buckets_.resize(static_cast<std::size_t>(last) + 1);
  int64_t start = lowest;
  for (int b = 0; b <= last; ++b) {
    int64_t end = highest;
    if (b < last) {
      const auto beyond = [&](int64_t key) {
        return BucketOf(FromKey(key), base_, scale_, top_) > b;
      };
      end = beyond(highest) ? least(start, highest, beyond) - 1 : highest;
    }
    Bucket &bucket = buckets_[static_cast<std::size_t>(b)];
    bucket.edge = std::numeric_limits<int64_t>::min();
    bucket.both = Both(slot(label(end)), slot(label(end)));
    if (start <= end && label(start) != label(end)) {
      const int last_label = label(end);
      const int64_t edge = least(start, end, [&](int64_t key) { return label(key) == last_label; });
      if (label(edge - 1) != label(start))
        return; // two edges in one bucket
      // -0 and +0 share a key; from the edge on, both take the new slot.
      bucket.edge = Ordered(BitCast<uint64_t>(edge == 0 ? -0.0 : FromKey(edge)));
      bucket.both = Both(slot(label(start)), slot(label(end)));
    }
    start = end + 1;
  }
  usable_ = true;
}

int DoubleRows::Far(double y) const {
  const int r = map_.Exact(y);
  return r < 0 ? map_.Rows() : r;
}

FixedRows::FixedRows(const RowMap &map) {
  if (map.Flat() || map.Rows() <= 0)
    return;
  const int rows = map.Rows();
  // The distance to YHigh is largest at one end of the fixed-point range:
  // if the position is finite at both, the formula overflows for no value.
  if (!std::isfinite(map.Position(map.YHigh() - FromFixed(std::numeric_limits<Fixed>::min()))) ||
      !std::isfinite(map.Position(map.YHigh() - FromFixed(std::numeric_limits<Fixed>::max()))))
    return;

  // The runs, by bisection: the truncated position is monotonic in x, and
  // its ends (-1 above or below the window, rows beyond the other) stay.
  const auto label = [&](int64_t x) {
    const double t = map.Position(map.YHigh() - FromFixed(static_cast<Fixed>(x)));
    if (!std::isgreater(t, -1.0))
      return -1;
    return std::isless(t, rows) ? static_cast<int>(t) : rows;
  };
  struct Run {
    int64_t start;
    int label;
  };
  std::vector<Run> runs;
  const int64_t lowest = std::numeric_limits<Fixed>::min(),
                highest = std::numeric_limits<Fixed>::max();
  runs.push_back({lowest, label(lowest)});
  const auto cut = [&](auto &self, int64_t lo, int labelLo, int64_t hi, int labelHi) -> void {
    if (labelLo == labelHi)
      return;
    if (hi - lo == 1) {
      runs.push_back({hi, labelHi});
      return;
    }
    const int64_t mid = lo + (hi - lo) / 2;
    const int labelMid = label(mid);
    self(self, lo, labelLo, mid, labelMid);
    self(self, mid, labelMid, hi, labelHi);
  };
  cut(cut, lowest, runs[0].label, highest, label(highest));
  const auto inside = [&](const Run &run) { return run.label >= 0 && run.label < rows; };
  const auto slot = [&](const Run &run) {
    return static_cast<uint16_t>(inside(run) ? run.label : rows);
  };
  const auto end = [&](std::size_t i) {
    return i + 1 < runs.size() ? runs[i + 1].start : highest + 1;
  };

  std::size_t first = 0;
  while (first < runs.size() && !inside(runs[first]))
    ++first;
  const uint16_t spill = static_cast<uint16_t>(rows);
  if (first == runs.size()) {
    buckets_ = {{0, Both(spill, spill)}, {0, Both(spill, spill)}};
    last_ = 1;
    usable_ = true;
    return;
  }
  std::size_t after = first;
  while (after < runs.size() && inside(runs[after]))
    ++after;
  // Only the edges between the runs of the window need a bucket each: the
  // outermost two runs may be short.
  int64_t narrowest = int64_t{1} << 32;
  for (std::size_t i = first + 1; i + 1 < after; ++i)
    narrowest = std::min(narrowest, end(i) - runs[i].start);
  int shift = 0;
  while (shift < 31 && (int64_t{2} << shift) <= narrowest)
    ++shift;
  const int64_t base = runs[first].start, span = end(after - 1) - 1 - base;
  base_ = static_cast<uint32_t>(base);
  span_ = static_cast<uint32_t>(span);
  shift_ = static_cast<uint32_t>(shift);
  last_ = static_cast<uint32_t>(span >> shift) + 1;
  buckets_.resize(last_ + 1);
  std::size_t run = first;
  for (uint32_t b = 0; b < last_; ++b) {
    const int64_t from = base + (int64_t{b} << shift), to = from + (int64_t{1} << shift);
    while (run + 1 < after && runs[run + 1].start <= from)
      ++run;
    Bucket &bucket = buckets_[b];
    bucket.both = Both(slot(runs[run]), slot(runs[run]));
    bucket.edge = 0;
    if (run + 1 < after && runs[run + 1].start < to) {
      bucket.edge = static_cast<uint32_t>(runs[run + 1].start - base);
      bucket.both = Both(slot(runs[run]), slot(runs[run + 1]));
    }
  }
  buckets_[last_] = {0, Both(spill, spill)};
  usable_ = true;
}

OrbitRowTables::OrbitRowTables(const CoordRecord &w) : map(w), doubles(map), fixed(map) {}

std::shared_ptr<const OrbitRowTables> MakeOrbitRowTables(const CoordRecord &w) {
  std::fexcept_t flags;
  std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
  auto tables = std::make_shared<const OrbitRowTables>(w);
  std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
  return tables;
}
