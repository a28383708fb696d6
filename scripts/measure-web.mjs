#!/usr/bin/env node
// Measures the site in build-web/site/ in Chromium: page load to the first
// picture, the default Julia and Mandelbrot pictures (fixed and floating
// point, and the Mandelbrot set in floating point at N = 10000), with
// threads (cross-origin isolated) and without. Prints a table in ms.
//   node scripts/measure-web.mjs [--runs N]
import { launchBrowser, openPage, runInPage, startServer } from '../tests/web/support.mjs';

const runs = Number(process.argv[process.argv.indexOf('--runs') + 1]) || 3;
const start = 'key SPACE\n';
const toForm = 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\n';
const mandelbrot = start + toForm + 'key ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n';
const julia = start + toForm + 'key UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\n';
const n10000 = start + toForm + 'key ENTER\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DEL\nkey DEL\ntype "10000"\nkey ENTER\nkey ESC\nkey ENTER\n';
const pictures = [
  ['Mandelbrot, fixed point', mandelbrot, []],
  ['Mandelbrot, floating point', mandelbrot, ['-2']],
  ['Julia, fixed point', julia, []],
  ['Julia, floating point', julia, ['-2']],
  ['Mandelbrot N=10000, floating point', n10000, ['-2']],
];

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

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const browser = await launchBrowser();
const cores = await (await browser.newPage()).evaluate(() => navigator.hardwareConcurrency);
console.log(`Chromium, ${cores} logical processors reported; median of ${runs} runs, ms`);
for (const isolated of [false, true]) {
  const { server, url } = await startServer(isolated);
  const load = [];
  for (let r = 0; r < runs; ++r) {
    const { page, context } = await openPage(browser, url);
    load.push(await page.evaluate(() => window.quirnel.firstFrameMs));
    await context.close();
  }
  console.log(`${isolated ? 'threads    ' : 'one thread '} page load to first frame: ${median(load).toFixed(0)}`);
  for (const [name, script, args] of pictures) {
    const times = [];
    for (let r = 0; r < runs; ++r) {
      const { page, context } = await openPage(browser, url, { args });
      await runInPage(page, script);
      times.push(await drawingTime(page));
      await context.close();
    }
    console.log(`${isolated ? 'threads    ' : 'one thread '} ${name}: ${median(times)}`);
  }
  server.close();
}
await browser.close();
