#include "platform/png_image.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include <thread>

#ifdef QUIRNEL_HAVE_ZLIB
#include <zlib.h>
#endif

namespace pc {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Image data goes out in IDAT chunks of at most this many bytes.
constexpr std::size_t kChunkBytes = 1 << 16;
// The largest stored deflate block.
constexpr std::size_t kStoredBlock = 65535;
// A chunk longer than this is taken for damage (the format allows 2^31 - 1,
// but nothing we read or write comes near).
constexpr uint32_t kMaxChunk = 1u << 30;
#ifdef QUIRNEL_HAVE_ZLIB
// The compression level of the single stream (zlib's default), and that of
// the strips with the most memory for matches: one step more, so that the
// joined strips come out smaller than the single stream, and still several
// times faster (bench/bench_png.cpp).
constexpr int kDeflateLevel = 6;
constexpr int kStripLevel = 7, kStripMemLevel = 9;
// Strips of about this many bytes of image data each go to one thread.
constexpr std::size_t kStripBytes = 1 << 20;
// The deflate window: how far back a match may reach.
constexpr std::size_t kWindowBytes = 32768;
#endif

const std::array<uint32_t, 256> &crc_table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

uint32_t get32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

// Writes chunks to a file; remembers the first failure.
class ChunkWriter {
public:
  explicit ChunkWriter(std::FILE *file) : file_(file) {}

  void chunk(const char *type, const uint8_t *data, std::size_t size) {
    std::vector<uint8_t> head;
    put32(head, static_cast<uint32_t>(size));
    head.insert(head.end(), type, type + 4);
    uint32_t crc = png_crc32(head.data() + 4, 4);
    crc = png_crc32(data, size, crc);
    std::vector<uint8_t> tail;
    put32(tail, crc);
    write(head.data(), head.size());
    write(data, size);
    write(tail.data(), tail.size());
  }
  void chunk(const char *type, const std::vector<uint8_t> &data) {
    chunk(type, data.data(), data.size());
  }
  void write(const uint8_t *data, std::size_t size) {
    if (ok_ && size > 0 && std::fwrite(data, 1, size, file_) != size)
      ok_ = false;
  }
  bool ok() const { return ok_; }

private:
  std::FILE *file_;
  bool ok_ = true;
};

// The zlib stream of the image data, cut into IDAT chunks as it grows.
class ImageData {
public:
  ImageData(ChunkWriter &out, PngPacking packing) : out_(out) {
#ifdef QUIRNEL_HAVE_ZLIB
    zlib_ = packing == PngPacking::Zlib;
    if (zlib_) {
      std::memset(&z_, 0, sizeof z_);
      zlib_ = deflateInit(&z_, kDeflateLevel) == Z_OK;
    }
#else
    (void)packing;
#endif
    if (!zlib_) {
      pending_.push_back(0x78); // deflate, 32K window, no preset dictionary
      pending_.push_back(0x01);
    }
  }
  ~ImageData() {
#ifdef QUIRNEL_HAVE_ZLIB
    if (zlib_)
      deflateEnd(&z_);
#endif
  }
  ImageData(const ImageData &) = delete;
  ImageData &operator=(const ImageData &) = delete;

  bool add(const uint8_t *data, std::size_t size) {
#ifdef QUIRNEL_HAVE_ZLIB
    if (zlib_)
      return deflate_some(data, size, Z_NO_FLUSH);
#endif
    while (size > 0) {
      const std::size_t n = std::min(size, kStoredBlock - block_.size());
      block_.insert(block_.end(), data, data + n);
      adler(data, n);
      data += n;
      size -= n;
      if (block_.size() == kStoredBlock)
        stored_block(false);
    }
    return true;
  }

  bool finish() {
#ifdef QUIRNEL_HAVE_ZLIB
    if (zlib_) {
      if (!deflate_some(nullptr, 0, Z_FINISH))
        return false;
      flush_chunks(true);
      return true;
    }
#endif
    stored_block(true);
    put32(pending_, (adlerB_ << 16) | adlerA_);
    flush_chunks(true);
    return true;
  }

private:
  void stored_block(bool last) {
    const auto n = static_cast<uint16_t>(block_.size());
    pending_.push_back(last ? 1 : 0);
    pending_.push_back(static_cast<uint8_t>(n));
    pending_.push_back(static_cast<uint8_t>(n >> 8));
    pending_.push_back(static_cast<uint8_t>(~n));
    pending_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(~n) >> 8));
    pending_.insert(pending_.end(), block_.begin(), block_.end());
    block_.clear();
    flush_chunks(false);
  }

  void adler(const uint8_t *data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      adlerA_ = (adlerA_ + data[i]) % 65521u;
      adlerB_ = (adlerB_ + adlerA_) % 65521u;
    }
  }

#ifdef QUIRNEL_HAVE_ZLIB
  bool deflate_some(const uint8_t *data, std::size_t size, int flush) {
    uint8_t buffer[kChunkBytes];
    z_.next_in = const_cast<Bytef *>(data);
    z_.avail_in = static_cast<uInt>(size);
    for (;;) {
      z_.next_out = buffer;
      z_.avail_out = sizeof buffer;
      const int status = deflate(&z_, flush);
      if (status == Z_STREAM_ERROR)
        return false;
      pending_.insert(pending_.end(), buffer, buffer + (sizeof buffer - z_.avail_out));
      flush_chunks(false);
      if (flush == Z_FINISH ? status == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out != 0)
        return true;
    }
  }
  z_stream z_;
#endif

  // Sends whole chunks of the pending bytes; with all set, the rest too.
  void flush_chunks(bool all) {
    std::size_t sent = 0;
    while (pending_.size() - sent >= kChunkBytes || (all && sent < pending_.size())) {
      const std::size_t n = std::min(kChunkBytes, pending_.size() - sent);
      out_.chunk("IDAT", pending_.data() + sent, n);
      sent += n;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(sent));
  }

  ChunkWriter &out_;
  bool zlib_ = false;
  std::vector<uint8_t> pending_; // compressed bytes not yet in a chunk
  std::vector<uint8_t> block_;   // stored packing: the block being filled
  uint32_t adlerA_ = 1, adlerB_ = 0;
};

// The colour number written for each pixel value: the value itself in a
// table of 16 colours (and its low four bits beyond), else the value where
// the table has it and 0 where not.
using ColourMap = std::array<uint8_t, 256>;

ColourMap colour_map(std::size_t colours) {
  ColourMap map{};
  for (std::size_t v = 0; v < 256; ++v)
    map[v] = static_cast<uint8_t>(colours == 16 ? v & 15 : v < colours ? v : 0);
  return map;
}

#ifdef QUIRNEL_HAVE_ZLIB
// The image rows as the zlib stream carries them: a filter byte (None) and
// the colour numbers of rows first..last-1.
std::vector<uint8_t> filtered_rows(const uint8_t *pixels, int width, int first, int last,
                                   const ColourMap &map) {
  const auto w = static_cast<std::size_t>(width);
  std::vector<uint8_t> rows((w + 1) * static_cast<std::size_t>(last - first));
  uint8_t *out = rows.data();
  for (int y = first; y < last; ++y) {
    const uint8_t *source = pixels + static_cast<std::size_t>(y) * w;
    *out++ = 0;
    for (std::size_t x = 0; x < w; ++x)
      *out++ = map[source[x]];
  }
  return rows;
}

void put_zlib_header(std::vector<uint8_t> &out) {
  out.push_back(0x78); // deflate, 32K window
  out.push_back(0x9C); // default level
}

// The image cut into strips of rows, each deflated on its own thread and
// ended on a byte boundary (a sync flush), so that the strips follow each
// other as one deflate stream. Each strip starts with the last 32 KiB of the
// one before as its dictionary, so that matches reach back across the cut
// as in one stream; the Adler-32 checksums of the strips combine into the
// stream's.
bool zlib_strips_stream(const uint8_t *pixels, int width, int height, const ColourMap &map,
                        std::vector<uint8_t> &out) {
  const auto rowBytes = static_cast<std::size_t>(width) + 1;
  const int rowsPerStrip = static_cast<int>(std::max<std::size_t>(1, kStripBytes / rowBytes));
  const int strips = (height + rowsPerStrip - 1) / rowsPerStrip;
  struct Strip {
    std::vector<uint8_t> data;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
  };
  std::vector<Strip> parts(static_cast<std::size_t>(strips));
  auto pack = [&](int i) {
    Strip &s = parts[static_cast<std::size_t>(i)];
    const int first = i * rowsPerStrip, last = std::min(height, first + rowsPerStrip);
    std::vector<uint8_t> rows = filtered_rows(pixels, width, first, last, map);
    s.length = static_cast<uLong>(rows.size());
    s.adler = adler32(1, rows.data(), static_cast<uInt>(rows.size()));
    z_stream z{};
    if (deflateInit2(&z, kStripLevel, Z_DEFLATED, -15, kStripMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
      return;
    if (first > 0) {
      const int back = static_cast<int>(std::min<std::size_t>(
          static_cast<std::size_t>(first), (kWindowBytes + rowBytes - 1) / rowBytes));
      const std::vector<uint8_t> before = filtered_rows(pixels, width, first - back, first, map);
      const std::size_t n = std::min(before.size(), kWindowBytes);
      if (deflateSetDictionary(&z, before.data() + before.size() - n, static_cast<uInt>(n)) !=
          Z_OK) {
        deflateEnd(&z);
        return;
      }
    }
    s.data.resize(deflateBound(&z, static_cast<uLong>(rows.size())) + 16);
    z.next_in = rows.data();
    z.avail_in = static_cast<uInt>(rows.size());
    z.next_out = s.data.data();
    z.avail_out = static_cast<uInt>(s.data.size());
    const bool lastStrip = i == strips - 1;
    const int status = deflate(&z, lastStrip ? Z_FINISH : Z_SYNC_FLUSH);
    s.ok = lastStrip ? status == Z_STREAM_END : status == Z_OK && z.avail_in == 0;
    s.data.resize(s.data.size() - z.avail_out);
    deflateEnd(&z);
  };
  // The calling thread packs strips too, so that pictures get written where
  // no thread can be started.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i; (i = next++) < strips;)
      pack(i);
  };
  const unsigned helpers = std::min<unsigned>(static_cast<unsigned>(strips),
                                              std::max(1u, std::thread::hardware_concurrency())) -
                           1;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < helpers; ++t) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error &) {
      break;
    }
  }
  work();
  for (std::thread &t : pool)
    t.join();
  out.clear();
  put_zlib_header(out);
  uLong adler = 1;
  for (const Strip &s : parts) {
    if (!s.ok)
      return false;
    out.insert(out.end(), s.data.begin(), s.data.end());
    adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.length));
  }
  put32(out, static_cast<uint32_t>(adler));
  return true;
}
#endif

// The packing a caller gets: zlib on strips (the fastest, measured in
// bench/bench_png.cpp) for Default, stored blocks where zlib is not built in.
PngPacking available(PngPacking packing) {
#ifdef QUIRNEL_HAVE_ZLIB
  return packing == PngPacking::Default ? PngPacking::ZlibStrips : packing;
#else
  (void)packing;
  return PngPacking::Stored;
#endif
}

bool valid_keyword(const std::string &keyword) {
  if (keyword.empty() || keyword.size() > 79 || keyword.front() == ' ' || keyword.back() == ' ')
    return false;
  for (unsigned char c : keyword)
    if (c < 32 || (c > 126 && c < 161))
      return false;
  return true;
}

bool write_all(ChunkWriter &out, int width, int height, const uint8_t *pixels,
               const std::vector<uint32_t> &rgb, const std::vector<PngText> &texts,
               PngPacking packing) {
  out.write(kSignature, sizeof kSignature);
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0}); // 8 bits, colour table, deflate, no filter, plain
  out.chunk("IHDR", header);
  std::vector<uint8_t> table;
  for (uint32_t c : rgb) {
    table.push_back(static_cast<uint8_t>(c >> 16));
    table.push_back(static_cast<uint8_t>(c >> 8));
    table.push_back(static_cast<uint8_t>(c));
  }
  out.chunk("PLTE", table);
  for (const PngText &text : texts) {
    std::vector<uint8_t> body(text.keyword.begin(), text.keyword.end());
    body.push_back(0);
    body.insert(body.end(), text.text.begin(), text.text.end());
    out.chunk("tEXt", body);
  }
  packing = available(packing);
  const ColourMap map = colour_map(rgb.size());
#ifdef QUIRNEL_HAVE_ZLIB
  if (packing == PngPacking::ZlibStrips) {
    std::vector<uint8_t> stream;
    if (!zlib_strips_stream(pixels, width, height, map, stream))
      return false;
    for (std::size_t at = 0; at < stream.size(); at += kChunkBytes)
      out.chunk("IDAT", stream.data() + at, std::min(kChunkBytes, stream.size() - at));
    out.chunk("IEND", nullptr, 0);
    return out.ok();
  }
#endif
  ImageData data(out, packing);
  std::vector<uint8_t> row(static_cast<std::size_t>(width) + 1);
  for (int y = 0; y < height && out.ok(); ++y) {
    row[0] = 0; // filter type None
    const uint8_t *source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x)
      row[static_cast<std::size_t>(x) + 1] = map[source[x]];
    if (!data.add(row.data(), row.size()))
      return false;
  }
  if (!data.finish())
    return false;
  out.chunk("IEND", nullptr, 0);
  return out.ok();
}

} // namespace

uint32_t png_crc32(const uint8_t *data, std::size_t size, uint32_t crc) {
  const auto &table = crc_table();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i)
    crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

namespace {

bool valid_image(int width, int height, const uint8_t *pixels, const std::vector<uint32_t> &rgb,
                 const std::vector<PngText> &texts, std::string &error) {
  if (width <= 0 || height <= 0 || pixels == nullptr) {
    error = "no screen to write";
    return false;
  }
  if (rgb.empty() || rgb.size() > 256) {
    error = "a colour table of 1 to 256 colours is needed";
    return false;
  }
  for (const PngText &text : texts) {
    if (!valid_keyword(text.keyword) || text.text.find('\0') != std::string::npos) {
      error = "bad text chunk " + text.keyword;
      return false;
    }
  }
  return true;
}

} // namespace

bool write_indexed_png(const std::string &path, int width, int height, const uint8_t *pixels,
                       const uint32_t (&rgb)[16], const std::vector<PngText> &texts,
                       std::string &error, bool exclusive, PngPacking packing) {
  return write_indexed_png(path, width, height, pixels, std::vector<uint32_t>(rgb, rgb + 16), texts,
                           error, exclusive, packing);
}

bool write_indexed_png(std::FILE *file, int width, int height, const uint8_t *pixels,
                       const std::vector<uint32_t> &rgb, const std::vector<PngText> &texts,
                       std::string &error, PngPacking packing) {
  if (!valid_image(width, height, pixels, rgb, texts, error))
    return false;
  ChunkWriter out(file);
  if (!write_all(out, width, height, pixels, rgb, texts, packing)) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

bool write_indexed_png(std::FILE *file, int width, int height, const uint8_t *pixels,
                       const uint32_t (&rgb)[16], const std::vector<PngText> &texts,
                       std::string &error, PngPacking packing) {
  return write_indexed_png(file, width, height, pixels, std::vector<uint32_t>(rgb, rgb + 16), texts,
                           error, packing);
}

bool write_indexed_png(const std::string &path, int width, int height, const uint8_t *pixels,
                       const std::vector<uint32_t> &rgb, const std::vector<PngText> &texts,
                       std::string &error, bool exclusive, PngPacking packing) {
  if (!valid_image(width, height, pixels, rgb, texts, error))
    return false;
  std::FILE *raw = std::fopen(path.c_str(), exclusive ? "wbx" : "wb");
  if (raw == nullptr) {
    error = errno == EEXIST ? "exists" : std::strerror(errno);
    return false;
  }
  bool ok;
  {
    std::unique_ptr<std::FILE, FileCloser> file(raw);
    ok = write_indexed_png(raw, width, height, pixels, rgb, texts, error, packing);
    if (ok && std::fflush(raw) != 0) {
      error = std::strerror(errno);
      ok = false;
    }
  }
  if (!ok)
    std::remove(path.c_str());
  return ok;
}

bool read_png_texts(const std::string &path, std::vector<PngText> &texts, std::string &error) {
  texts.clear();
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // What remains of the file bounds every chunk: a length past it is damage,
  // found before anything is allocated for it.
  long remaining = -1;
  if (std::fseek(file.get(), 0, SEEK_END) == 0)
    remaining = std::ftell(file.get());
  if (remaining < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    error = "the file cannot be read";
    return false;
  }
  uint8_t signature[8];
  if (std::fread(signature, 1, 8, file.get()) != 8 || std::memcmp(signature, kSignature, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  remaining -= 8;
  bool first = true;
  for (;;) {
    uint8_t head[8];
    if (std::fread(head, 1, 8, file.get()) != 8) {
      error = "the file ends before its last chunk";
      return false;
    }
    remaining -= 8;
    const uint32_t length = get32(head);
    if (length > kMaxChunk) {
      error = "a damaged chunk length";
      return false;
    }
    if (static_cast<long>(length) + 4 > remaining) {
      error = "the file ends inside a chunk";
      return false;
    }
    remaining -= static_cast<long>(length) + 4;
    const std::string type(reinterpret_cast<const char *>(head + 4), 4);
    // Only text chunks are kept; the others are read in pieces for their CRC.
    const bool keep = type == "tEXt";
    uint32_t crc = png_crc32(head + 4, 4);
    std::string body;
    if (keep)
      body.reserve(length);
    uint8_t piece[4096];
    for (uint32_t done = 0; done < length;) {
      const std::size_t n = std::min<std::size_t>(sizeof piece, length - done);
      if (std::fread(piece, 1, n, file.get()) != n) {
        error = "the file ends inside a chunk";
        return false;
      }
      crc = png_crc32(piece, n, crc);
      if (keep)
        body.append(reinterpret_cast<const char *>(piece), n);
      done += static_cast<uint32_t>(n);
    }
    uint8_t crcBytes[4];
    if (std::fread(crcBytes, 1, 4, file.get()) != 4) {
      error = "the file ends inside a chunk";
      return false;
    }
    if (crc != get32(crcBytes)) {
      error = "a chunk with a wrong checksum";
      return false;
    }
    if (first && (type != "IHDR" || length != 13)) {
      error = "no image header";
      return false;
    }
    first = false;
    if (type == "IEND")
      return true;
    if (type == "tEXt") {
      const std::size_t nul = body.find('\0');
      if (nul == std::string::npos || nul > 79) {
        error = "a text chunk without keyword";
        return false;
      }
      std::string keyword = body.substr(0, nul);
      body.erase(0, nul + 1);
      texts.push_back({std::move(keyword), std::move(body)});
    }
  }
}

} // namespace pc
