#!/usr/bin/env node
// A tiny static server for build-web/site/ on localhost. It sends the
// cross-origin isolation headers (COOP/COEP), so the page runs its threaded
// build; with --plain it does not, as ordinary static hosting.
//   node scripts/serve-web.mjs [--port N] [--plain] [DIR]
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
  '.md': 'text/markdown; charset=utf-8',
};

// Starts serving root; resolves to the server once it listens (port 0: any free port).
export function serve({ root, port = 8080, isolated = true }) {
  const base = path.resolve(root);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.stat(file, (error, stat) => {
      if (error || !stat.isFile()) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      // As static hosts do: a tag of the file's version, so that the browser
      // asks whether its copy is still current and hears "not modified" (the
      // threaded build's workers load the runtime the page has just loaded).
      const tag = `"${stat.size.toString(16)}-${Math.round(stat.mtimeMs).toString(16)}"`;
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        ETag: tag,
      };
      if (isolated) {
        headers['Cross-Origin-Opener-Policy'] = 'same-origin';
        headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
      }
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      fs.readFile(file, (readError, data) => {
        if (readError) response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        else response.writeHead(200, headers).end(data);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 8080, isolated = true, root = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--plain') isolated = false;
    else root = args[i];
  }
  root ??= path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'build-web', 'site');
  const server = await serve({ root, port, isolated });
  const where = `http://localhost:${server.address().port}/`;
  console.log(`Quirnel: ${where}${isolated ? '' : ' (without cross-origin isolation: one thread)'}`);
  console.log('Stop with Ctrl+C.');
}
