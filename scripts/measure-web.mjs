#!/usr/bin/env node
// Measures the site in build-web/site/ (or $QUIRNEL_SITE) in Chromium: page
// load (from the navigation's start; a first visit, and one from the service
// worker's cache) to the program's first frame, the default Julia and Mandelbrot
// pictures (fixed and floating point), the Mandelbrot set in floating point
// at N = 10000 and zoomed to a width of 1e-9, a floating-point orbit
// diagram over c at N = 100000 and one of a formula at N = 10000,
// on the single-threaded build and on the threaded one (cross-origin
// isolated); the floating-point pictures also in quirnel-replay, the
// desktop's program. Prints a table in ms. Pin it to cores to measure a
// smaller machine: taskset -c 0,1 node scripts/measure-web.mjs
//   node scripts/measure-web.mjs [--runs N] [--only TEXT] [--one-thread] [--load]
// (--only: the pictures whose name holds TEXT; --one-thread: that build only;
// --load: the page loads only, no pictures)
// A first visit is a context of its own (no cache, no service worker, no
// saved files) opened once the browser is idle: a new context makes the
// browser load its own pages (the address bar's) in a process of their own
// for a while, which a student's browser did long before.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {
  launchBrowser, openPage, replayBinary, runInPage, runReplay, startServer,
} from '../tests/web/support.mjs';

const option = (name) => (process.argv.includes(name) ? process.argv[process.argv.indexOf(name) + 1] : undefined);
const runs = Number(option('--runs')) || 3;
// Loads are short and vary more with the machine's other work: at least 7.
const loadRuns = Math.max(runs, 7);
const only = option('--only') ?? '';
const start = 'key SPACE\n';
const toForm = 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\n';
const mandelbrot = start + toForm + 'key ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n';
const julia = start + toForm + 'key UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n';
const n10000 = start + toForm + 'key ENTER\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DEL\nkey DEL\ntype "10000"\nkey ENTER\nkey ESC\nkey ENTER\n';
// The orbit diagram of x*x + c over c at N = 100000.
const orbit = start + 'key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DEL\nkey DEL\nkey DEL\ntype "100000"\nkey ENTER\nkey ESC\nkey ENTER\n';
// The orbit diagram of the formula C*X*(1-X) over c from 2.8 to 4 at
// N = 10000, from 0.3 (every column takes all its steps). Each field is typed
// over, the rest of its old text deleted.
const formField = (downs, text) => 'key DOWN\n'.repeat(downs) + `type "${text}"\n` + 'key DEL\n'.repeat(12) +
  'key ENTER\n' + 'key UP\n'.repeat(downs);
const formulaOrbit = start + 'key DOWN\nkey DOWN\nkey ENTER\n' + 'key DOWN\n'.repeat(6) +
  'key ENTER\ntype "C*X*(1-X)"\nkey ENTER\n' + 'key UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  formField(0, '0.3') + formField(2, '4') + formField(1, '2.8') + formField(6, '10000') + 'key ESC\nkey ENTER\n';
// The Mandelbrot set 1e-9 wide around a point of the period-3 bulb's edge at
// N = 1000: ZOOM.PRM (the default set with its left edge at -1) with that
// window, read through "Bestanden", "Lezen".
const saveZoom = start + toForm + 'key ENTER\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DEL\nkey DEL\ntype "-1"\nkey ENTER\nkey ESC\nkey DOWN\nkey ENTER\nkey UP\nkey ENTER\n' +
  'key ENTER\nkey DOWN\nkey ENTER\ntype "ZOOM.PRM"\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey ENTER\n';
const deep = start + 'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n' +
  'key UP\nkey ENTER\nkey UP\nkey ENTER\nkey ENTER\nkey ENTER\n';
async function deepFiles() {
  const bytes = Uint8Array.from((await runReplay(saveZoom)).files['ZOOM.PRM']);
  const view = new DataView(bytes.buffer);
  const record = 6 * 78, x = -0.195014322009738, y = 0.808209198022682, w = 1e-9, h = w * 2.875 / 4;
  [x - w / 2, x + w / 2, y - h / 2, y + h / 2].forEach((v, k) => view.setFloat64(record + 24 + 8 * k, v, true));
  view.setInt32(record + 64, 1000, true);
  return { 'ZOOM.PRM': bytes };
}

const allPictures = [
  ['Mandelbrot, fixed point', mandelbrot, []],
  ['Mandelbrot, floating point', mandelbrot, ['-2']],
  ['Julia, fixed point', julia, []],
  ['Julia, floating point', julia, ['-2']],
  ['Mandelbrot N=10000, floating point', n10000, ['-2']],
  ['Mandelbrot width 1e-9 N=1000, floating point', deep, ['-2'], deepFiles],
  ['orbit diagram x*x+c N=100000, floating point', orbit, ['-2']],
  ['orbit diagram of the formula C*X*(1-X) N=10000', formulaOrbit, ['-2']],
];
const pictures = process.argv.includes('--load') ? [] : allPictures.filter(([name]) => name.includes(only));

// The time from the key that starts the drawing (J in the overview) until
// the picture is done: the program beeps then. Both moments are taken in
// the page.
async function drawingTime(page) {
  await page.evaluate(() => {
    const page = window.Module.quirnelPage, tone = page.tone;
    window.keyAt = null;
    window.beepAt = null;
    window.addEventListener('keydown', (event) => {
      if (event.key === 'j' && window.keyAt === null) window.keyAt = performance.now();
    }, true);
    page.tone = (hz) => {
      if (hz > 0 && window.keyAt !== null && window.beepAt === null) window.beepAt = performance.now();
      tone(hz);
    };
  });
  const before = await page.evaluate(() => window.quirnel.inputs);
  await page.keyboard.press('j');
  await page.waitForFunction((n) => window.quirnel.inputs > n && window.quirnel.waiting,
    { timeout: 300000, polling: 1 }, before);
  return Math.round(await page.evaluate(() => window.beepAt - window.keyAt));
}

// The desktop's time for a picture: quirnel-replay with the drawing, less
// the same script without it.
function replayTime(script, args, files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quirnel-measure-'));
  const once = (text) => {
    for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
    fs.writeFileSync(path.join(dir, 'script.txt'), text);
    const t0 = process.hrtime.bigint();
    try {
      execFileSync(replayBinary, ['--timeout', '300', 'script.txt', '--', ...args], { cwd: dir, stdio: 'ignore' });
    } catch {
      // the script ends while the program waits: exit code 3
    }
    return Number(process.hrtime.bigint() - t0) / 1e6;
  };
  const times = [];
  for (let r = 0; r < runs; ++r) times.push(once(script + 'key j\n') - once(script));
  fs.rmSync(dir, { recursive: true, force: true });
  return Math.round(median(times));
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const browser = await launchBrowser();
const cores = await (await browser.newPage()).evaluate(() => navigator.hardwareConcurrency);
console.log(`Chromium, ${cores} logical processors reported; median of ${runs} runs (loads: ${loadRuns}), ms`);
for (const [name, script, args, files] of pictures) {
  if (args.length) console.log(`desktop     ${name}: ${replayTime(script, args, files ? await files() : {})}`);
}
for (const isolated of process.argv.includes('--one-thread') ? [false] : [false, true]) {
  const { server, url } = await startServer(isolated);
  const threads = isolated ? '1' : '0';
  const label = isolated ? 'threads    ' : 'one thread ';
  const load = [];
  for (let r = 0; r < loadRuns; ++r) {
    const { page, context } = await openPage(browser, url, { threads, settle: true });
    load.push(await page.evaluate(() => window.quirnel.firstFrameMs));
    await context.close();
  }
  console.log(`${label} page load to first frame: ${median(load).toFixed(0)} (${load.map(Math.round).join(' ')})`);
  if (!isolated) {
    // A later visit: everything from the service worker's cache.
    const { page, context } = await openPage(browser, url, { threads });
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const again = [];
    for (let r = 0; r < loadRuns; ++r) {
      await page.reload();
      await page.waitForFunction(() => window.quirnel?.firstFrameMs !== null && window.quirnel.waiting, { timeout: 30000 });
      again.push(await page.evaluate(() => window.quirnel.firstFrameMs));
    }
    await context.close();
    console.log(`${label} page load to first frame, later visit: ${median(again).toFixed(0)} (${again.map(Math.round).join(' ')})`);
  }
  if (isolated) {
    // The page's own choice where it is isolated.
    const { page, context } = await openPage(browser, url);
    const chosen = await page.evaluate(() => window.quirnel.threaded);
    await context.close();
    console.log(`isolated page picks ${chosen ? 'threads' : 'one thread'}`);
  }
  for (const [name, script, args, files] of pictures) {
    const times = [];
    for (let r = 0; r < runs; ++r) {
      const { page, context } = await openPage(browser, url, { args, threads, files: files ? await files() : {} });
      await runInPage(page, script);
      times.push(await drawingTime(page));
      await context.close();
    }
    console.log(`${label} ${name}: ${median(times)}`);
  }
  server.close();
}
await browser.close();
