// Helpers of the browser tests: replay scripts run in quirnel-replay and in
// the page (driven through DOM events), PNG snapshots read back, and the
// page's server and browser.
import { execFile } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../../scripts/serve-web.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const replayBinary = process.env.QUIRNEL_REPLAY || path.join(root, 'build', 'bin', 'quirnel-replay');
export const siteDir = process.env.QUIRNEL_SITE || path.join(root, 'build-web', 'site');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// ------------------------------------------------------------- scripts --

// The actions of a replay script (the subset the browser tests use: key,
// type, mouse, down, up, click, wheel, snap .png).
export function parseScript(text) {
  const actions = [];
  const words = [];
  for (const line of text.split('\n')) {
    const m = line.trim().match(/^(\S+)(?:\s+(.*))?$/);
    if (!m || m[1].startsWith('#')) continue;
    words.push([m[1], m[2] ?? '']);
  }
  for (const [verb, rest] of words) {
    if (verb === 'key') actions.push({ kind: 'key', name: rest });
    else if (verb === 'type') actions.push({ kind: 'type', text: JSON.parse(rest) });
    else if (verb === 'mouse') {
      const [x, y] = rest.split(/\s+/).map(Number);
      actions.push({ kind: 'mouse', x, y });
    } else if (verb === 'down' || verb === 'up' || verb === 'click') actions.push({ kind: verb, button: rest });
    else if (verb === 'wheel') {
      const [direction, count] = rest.split(/\s+/);
      actions.push({ kind: 'wheel', notches: (direction === 'up' ? 1 : -1) * Number(count) });
    }
    else if (verb === 'snap') actions.push({ kind: 'snap', name: rest });
    else throw new Error(`unknown script action ${verb}`);
  }
  return actions;
}

// Script key names as the browser names the keys.
const browserKeys = {
  ENTER: 'Enter', ESC: 'Escape', BS: 'Backspace', TAB: 'Tab', SPACE: 'Space', DEL: 'Delete',
  INS: 'Insert', HOME: 'Home', END: 'End', PGUP: 'PageUp', PGDN: 'PageDown', UP: 'ArrowUp',
  DOWN: 'ArrowDown', LEFT: 'ArrowLeft', RIGHT: 'ArrowRight',
};
function browserKey(name) {
  const upper = name.toUpperCase();
  if (browserKeys[upper]) return browserKeys[upper];
  if (/^F([1-9]|10)$/.test(upper)) return upper;
  if (name.length === 1) return name;
  throw new Error(`unknown key ${name}`);
}

// ----------------------------------------------------------------- PNG --

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// An 8-bit palette or RGB(A) PNG as {width, height, rgba}.
export function readPng(file) {
  const data = fs.readFileSync(file);
  let at = 8, width = 0, height = 0, colorType = 0, palette = null;
  const idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at);
    const type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8) throw new Error(`${file}: bit depth ${body[8]}`);
      colorType = body[9];
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const bpp = { 3: 1, 2: 3, 6: 4 }[colorType];
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * bpp;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? pixels[y * stride + x - bpp] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? pixels[(y - 1) * stride + x - bpp] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 255;
    }
  }
  const rgba = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    const rgb = colorType === 3 ? palette.subarray(pixels[i] * 3, pixels[i] * 3 + 3) : pixels.subarray(i * bpp, i * bpp + 3);
    rgba.set([rgb[0], rgb[1], rgb[2], 255], i * 4);
  }
  return { width, height, rgba };
}

// The number of pixels in which two screens differ (Infinity for other sizes).
export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Infinity;
  let count = 0;
  for (let i = 0; i < a.width * a.height; ++i)
    if (a.rgba[4 * i] !== b.rgba[4 * i] || a.rgba[4 * i + 1] !== b.rgba[4 * i + 1] || a.rgba[4 * i + 2] !== b.rgba[4 * i + 2])
      ++count;
  return count;
}

// -------------------------------------------------------------- replay --

// Runs the script in quirnel-replay in a fresh directory holding `files`;
// returns the snapshots (by name) and the files the directory holds then.
export async function runReplay(script, { args = [], files = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quirnel-web-'));
  try {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    fs.writeFileSync(path.join(dir, 'script.txt'), script);
    const status = await new Promise((resolve) => {
      execFile(replayBinary, ['--timeout', '120', 'script.txt', '--', ...args], { cwd: dir },
        (error) => resolve(error ? error.code : 0));
    });
    const snaps = {}, written = {};
    const snapNames = new Set(parseScript(script).filter((a) => a.kind === 'snap').map((a) => a.name));
    for (const name of fs.readdirSync(dir)) {
      if (name === 'script.txt') continue;
      if (snapNames.has(name)) snaps[name] = readPng(path.join(dir, name));
      else written[name] = new Uint8Array(fs.readFileSync(path.join(dir, name)));
    }
    return { status, snaps, files: written };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// ------------------------------------------------------------- browser --

export async function startServer(isolated) {
  const server = await serve({ root: siteDir, port: 0, isolated });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

export async function launchBrowser() {
  // A Dutch browser: the page follows the browser's language when the
  // address has no ?lang=.
  const args = ['--autoplay-policy=no-user-gesture-required', '--accept-lang=nl-NL,nl'];
  // Chromium's sandbox does not run as root (CI).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args });
}

// The processor time (in clock ticks) the browser's processes have used so
// far, or null where /proc cannot tell.
function browserTicks(browser) {
  const root = browser.process()?.pid;
  if (!root || !fs.existsSync('/proc/self/stat')) return null;
  const parent = new Map(), ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      // After the command's closing parenthesis: state, ppid, ..., utime (14), stime (15).
      const fields = fs.readFileSync(`/proc/${name}/stat`, 'latin1').replace(/^.*\) /s, '').split(' ');
      parent.set(Number(name), Number(fields[1]));
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
    } catch {
      // the process has ended meanwhile
    }
  }
  let sum = 0;
  for (const [pid, used] of ticks) {
    for (let p = pid; p > 1; p = parent.get(p) ?? 0)
      if (p === root) {
        sum += used;
        break;
      }
  }
  return sum;
}

// Resolves once the browser's processes have been (nearly) idle for 200 ms,
// or after `most` ms. A new browser context starts the browser's own pages
// (the address bar's suggestions) in a process of their own, which would
// otherwise load while the page does.
export async function browserQuiet(browser, most = 3000) {
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = Date.now() + most;
  let last = browserTicks(browser);
  if (last === null) return sleep(1000);
  let quiet = 0;
  while (quiet < 2 && Date.now() < until) {
    await sleep(100);
    const now = browserTicks(browser);
    // Under 2 ticks (20 ms of a processor) in 100 ms counts as idle.
    quiet = now - last < 2 ? quiet + 1 : 0;
    last = now;
  }
}

// Opens the page in a context of its own (its own IndexedDB) with the
// program's options and `files` put into its working directory (through
// the files panel's upload when `upload`), and the page's choice of build
// overridden by `threads` ('0' or '1') when given; resolves when the
// program first waits for the user. The browser's language is Dutch unless
// browserLanguage names another (the page follows it when the address has no
// ?lang=); `lang` puts ?lang= into the address. With `settle` the page is
// opened only once the browser is idle again after making the context, as
// when a student opens the site in a browser that has been running a while.
export async function openPage(browser, url, { args = [], files = {}, upload = false, threads, lang = null,
  browserLanguage = 'nl-NL', settle = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (settle) await browserQuiet(browser);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport({ width: 1000, height: 560 });
  await page.evaluateOnNewDocument((language) => {
    Object.defineProperty(navigator, 'language', { get: () => language });
    Object.defineProperty(navigator, 'languages', { get: () => [language] });
  }, browserLanguage);
  const query = [args.length ? 'args=' + args.map(encodeURIComponent).join('+') : '',
    threads !== undefined ? 'threads=' + threads : '', lang ? 'lang=' + lang : ''].filter((p) => p).join('&');
  await page.goto(url + (query ? '?' + query : ''));
  await page.waitForFunction(() => window.quirnel && window.quirnel.ready, { timeout: 30000 });
  if (upload) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quirnel-upload-'));
    const paths = Object.entries(files).map(([name, bytes]) => {
      fs.writeFileSync(path.join(dir, name), bytes);
      return path.join(dir, name);
    });
    const input = await page.$('#upload');
    await input.uploadFile(...paths);
    await page.waitForFunction((n) => n.every((name) => window.quirnel.listFiles().includes(name)),
      { timeout: 10000 }, Object.keys(files));
    fs.rmSync(dir, { recursive: true, force: true });
  } else {
    for (const [name, bytes] of Object.entries(files))
      await page.evaluate((n, b) => window.quirnel.writeFile(n, new Uint8Array(b)), name, [...bytes]);
  }
  await page.waitForFunction(() => window.quirnel.waiting, { timeout: 30000 });
  await controlsShown(page);
  return { page, context, errors };
}

// Waits for the page's controls (the key bar, help, scaling, the picture
// dialog), which follow the program's first frame, as a user would.
export async function controlsShown(page) {
  await page.waitForFunction(() => window.quirnel.controls, { timeout: 30000 });
}

export async function screenOf(page) {
  const shot = await page.evaluate(() => {
    const s = window.quirnel.screen();
    return { width: s.width, height: s.height, rgba: Array.from(s.rgba) };
  });
  return { width: shot.width, height: shot.height, rgba: Uint8Array.from(shot.rgba) };
}

// Where the centre of screen pixel (x, y) is on the page: where the page
// drew the last frame (quirnel.view, in canvas pixels).
export async function pagePoint(page, x, y) {
  return page.evaluate((x, y) => {
    const canvas = document.getElementById('screen');
    const s = window.quirnel.screen();
    const mouseHeight = s.height === 400 ? 200 : s.height; // text mode: the driver's 8x8 cells
    const v = window.quirnel.view;
    const rect = canvas.getBoundingClientRect();
    // Browsers give mouse events whole CSS pixels: a whole one inside the
    // screen pixel where there is one, else its centre.
    const inside = (from, to) => (Math.ceil(from + 1e-3) < to - 1e-3 ? Math.ceil(from + 1e-3) : (from + to) / 2);
    const px = (k) => rect.left + ((v.x + (k * v.w) / 640) * rect.width) / canvas.width;
    const py = (k) => rect.top + ((v.y + (k * v.h) / mouseHeight) * rect.height) / canvas.height;
    return [inside(px(x), px(x + 1)), inside(py(y), py(y + 1))];
  }, x, y);
}

// Delivers one input through DOM events and waits until the program has
// taken it and waits for the user again.
export async function deliver(page, send) {
  const before = await page.evaluate(() => window.quirnel.inputs);
  await send();
  await page.waitForFunction((n) => window.quirnel.inputs > n && window.quirnel.waiting,
    { timeout: 120000, polling: 10 }, before);
}

// Runs the script's actions in the page; returns the snapshots by name.
export async function runInPage(page, script) {
  const snaps = {};
  for (const action of parseScript(script)) {
    switch (action.kind) {
      case 'key':
        await deliver(page, () => page.keyboard.press(browserKey(action.name)));
        break;
      case 'type':
        for (const ch of action.text) await deliver(page, () => page.keyboard.press(ch === ' ' ? 'Space' : ch));
        break;
      case 'mouse': {
        const [x, y] = await pagePoint(page, action.x, action.y);
        await deliver(page, () => page.mouse.move(x, y));
        break;
      }
      case 'down':
      case 'up':
        await deliver(page, () => page.mouse[action.kind]({ button: action.button }));
        break;
      case 'click':
        await deliver(page, async () => {
          await page.mouse.down({ button: action.button });
          await page.mouse.up({ button: action.button });
        });
        break;
      case 'wheel':
        // One notch is 100 pixels of scrolling; up (forward) scrolls up.
        await deliver(page, () => page.mouse.wheel({ deltaY: -100 * action.notches }));
        break;
      case 'snap':
        snaps[action.name] = await screenOf(page);
        break;
    }
  }
  return snaps;
}

export async function pageFiles(page) {
  const files = await page.evaluate(() =>
    window.quirnel.listFiles().map((name) => [name, Array.from(window.quirnel.readFile(name))]));
  return Object.fromEntries(files.map(([name, bytes]) => [name, Uint8Array.from(bytes)]));
}
