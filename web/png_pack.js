// PNG pictures the program writes in the browser hold their image data in
// stored (uncompressed) deflate blocks: the WebAssembly build has no zlib.
// QuirnelPng.pack compresses them with the browser's CompressionStream
// ("deflate", zlib's own format and default level), every other chunk kept
// as it is; QuirnelPng.packSnapshots does so for the page's new F12
// snapshots. Used by the page and by the picture worker.
'use strict';
(function (scope) {
  const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  const IDAT_BYTES = 1 << 16; // image data per IDAT chunk, as the program writes it

  const crcTable = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      table[n] = c >>> 0;
    }
    return table;
  })();
  function crc32(bytes, crc = 0) {
    crc = ~crc >>> 0;
    for (let i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return ~crc >>> 0;
  }

  // The chunks of a PNG as {type, start, end} (start..end: the whole chunk
  // with length and CRC); null for anything but a PNG.
  function chunksOf(bytes) {
    if (bytes.length < 8 || SIGNATURE.some((b, i) => bytes[i] !== b)) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const chunks = [];
    for (let at = 8; at + 12 <= bytes.length;) {
      const length = view.getUint32(at);
      const type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
      const end = at + 12 + length;
      if (end > bytes.length) return null;
      chunks.push({ type, start: at, end });
      at = end;
      if (type === 'IEND') return chunks;
    }
    return null;
  }

  // The image data of a zlib stream made only of stored blocks; null when
  // a block is compressed (or the stream is damaged).
  function storedData(stream) {
    if (stream.length < 2 || (stream[0] & 0x0f) !== 8) return null;
    const parts = [];
    let total = 0;
    for (let at = 2; ;) {
      if (at + 5 > stream.length) return null;
      const head = stream[at];
      if ((head >> 1) & 3) return null; // a compressed block
      const length = stream[at + 1] | (stream[at + 2] << 8);
      if ((length ^ (stream[at + 3] | (stream[at + 4] << 8))) !== 0xffff) return null;
      at += 5;
      if (at + length > stream.length) return null;
      parts.push(stream.subarray(at, at + length));
      total += length;
      at += length;
      if (head & 1) break;
    }
    const data = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
      data.set(part, at);
      at += part.length;
    }
    return data;
  }

  function chunk(type, body) {
    const out = new Uint8Array(12 + body.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, body.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(body, 8);
    view.setUint32(8 + body.length, crc32(out.subarray(4, 8 + body.length)));
    return out;
  }

  // The picture with its image data compressed; null when it is no PNG or
  // its data is compressed already.
  async function pack(bytes) {
    const chunks = chunksOf(bytes);
    if (!chunks) return null;
    const idat = chunks.filter((c) => c.type === 'IDAT');
    if (idat.length === 0) return null;
    const stream = new Uint8Array(idat.reduce((n, c) => n + c.end - c.start - 12, 0));
    let at = 0;
    for (const c of idat) {
      stream.set(bytes.subarray(c.start + 8, c.end - 4), at);
      at += c.end - c.start - 12;
    }
    const data = storedData(stream);
    if (!data) return null;
    const compressed = new Uint8Array(
      await new Response(new Blob([data]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());
    const parts = [bytes.subarray(0, 8)];
    for (const c of chunks) {
      if (c.type !== 'IDAT') parts.push(bytes.subarray(c.start, c.end));
      else if (c === idat[0])
        for (let from = 0; from < compressed.length; from += IDAT_BYTES)
          parts.push(chunk('IDAT', compressed.subarray(from, from + IDAT_BYTES)));
    }
    const out = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
    at = 0;
    for (const p of parts) {
      out.set(p, at);
      at += p.length;
    }
    return out;
  }

  // The program's snapshots (quirnel-NNNN.png) written or changed since the
  // last look, compressed in place. quirnel: the page's window.quirnel.
  const looked = new Map(); // name -> modification time when last looked at
  function modified(FS, path) {
    try {
      return FS.stat(path).mtime.getTime();
    } catch (e) {
      return null; // gone
    }
  }
  let packing = false, again = false;
  async function packSnapshots(quirnel, FS, dir) {
    if (packing) {
      again = true;
      return;
    }
    packing = true;
    try {
      for (const name of quirnel.listFiles()) {
        if (!/^quirnel-\d{4}\.png$/.test(name)) continue;
        const path = dir + '/' + name;
        const time = FS.stat(path).mtime.getTime();
        if (looked.get(name) === time) continue;
        const packed = await pack(quirnel.readFile(name));
        // Meanwhile the file may have moved aside or been replaced (the save
        // takes in another tab's file of the same name): only the file read
        // is replaced, and the names are looked at again.
        if (modified(FS, path) !== time) {
          again = true;
          continue;
        }
        if (packed) quirnel.writeFile(name, packed);
        looked.set(name, FS.stat(path).mtime.getTime());
      }
    } catch (e) {
      console.log('snapshot not compressed: ' + e);
    } finally {
      packing = false;
    }
    if (again) {
      again = false;
      packSnapshots(quirnel, FS, dir);
    }
  }

  scope.QuirnelPng = { pack, packSnapshots, crc32 };
})(self);
