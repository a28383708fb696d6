// The program in the browser page against the same script in quirnel-replay:
// the screens at every snapshot, pixel for pixel, and the files it wrote,
// byte for byte.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  differingPixels, launchBrowser, openPage, pageFiles, parseScript, runInPage, runReplay, startServer,
} from './support.mjs';

const start = 'key SPACE\n';
const toMenu = 'key ESC\nkey ESC\n';
const mandelbrot = start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey ENTER\nkey j\n';
const orbitOverC = start + 'key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';
// The user's formula from "Functie", "Zelf defini\x89ren"; the menu bar ends on "Parameters".
const withFormula = (formula) => start + 'key DOWN\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n' + `type "${formula}"\nkey ENTER\n`;
const formulaOverC = (formula) => withFormula(formula) +
  'key UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';
// A field of the parameter form `downs` places below the first one set to
// `text` (typed over the old text, the rest of it deleted), the cursor back at
// the first field.
const field = (downs, text) => 'key DOWN\n'.repeat(downs) + `type "${text}"\n` + 'key DEL\n'.repeat(12) +
  'key ENTER\n' + 'key UP\n'.repeat(downs);
// An orbit diagram over c of the formula from 0.3, c from `low` to `high`, y
// from `bottom` to `top`, N = 1000 of which 200 are skipped.
const formulaOrbit = (formula, low, high, bottom, top) => withFormula(formula) +
  'key UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey ENTER\n' + field(0, '0.3') +
  field(2, high) + field(1, low) + field(4, top) + field(3, bottom) + field(6, '1000') + field(7, '200') +
  'key ESC\nkey ENTER\nkey j\n';
// The web diagram of the formula for parameter c from 0.3, `steps` steps a
// key: the graph, then three keys (the orbit up to step 2 * steps).
const formulaWeb = (formula, c, steps) => withFormula(formula) + 'key ENTER\n' + field(0, c) + field(1, '0.3') +
  field(2, '0.3') + field(6, steps) + 'key ESC\nkey ENTER\nkey j\nkey SPACE\nkey ENTER\nkey ENTER\nkey ENTER\n';
// An orbit diagram over c of the function `downs` places down the list at
// N = 100000, in floating point.
const orbitAtN = (downs) => start + 'key DOWN\nkey DOWN\nkey ENTER\n' + 'key DOWN\n'.repeat(downs) + 'key ENTER\n' +
  'key UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey ENTER\n' + field(6, '100000') +
  'key ESC\nkey ENTER\nkey j\n';
const advanced = start + 'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n';
const filesFromMenus = 'key UP\nkey ENTER\n';

// The Mandelbrot set's parameters with the left edge at -1, saved as ZOOM.PRM.
const saveZoom = start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DEL\nkey DEL\ntype "-1"\nkey ENTER\nkey ESC\nkey DOWN\nkey ENTER\nkey UP\nkey ENTER\n' +
  'key ENTER\nkey DOWN\nkey ENTER\ntype "ZOOM.PRM"\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey ENTER\n';
// "Bestanden", "Lezen", the first file of the browser, then "Grafiek tekenen".
const loadFirstAndDraw = advanced + 'key UP\nkey ENTER\nkey UP\nkey ENTER\nsnap browser.png\nkey ENTER\nkey ENTER\nkey j\n';

// ZOOM.PRM with the Mandelbrot set's window `width` wide around a centre
// (the default window's shape; too narrow for the form's fields), N = 250
// and colours by escape speed, so that every pixel's index shows.
async function mandelbrotWindow(centreX, centreY, width) {
  const bytes = Uint8Array.from((await runReplay(saveZoom)).files['ZOOM.PRM']);
  const view = new DataView(bytes.buffer);
  const record = 6 * 78, height = width * 2.875 / 4; // ten records of 78 bytes
  assert.equal(view.getFloat64(record + 24, true), -1, 'the Mandelbrot record');
  [centreX - width / 2, centreX + width / 2, centreY - height / 2, centreY + height / 2]
    .forEach((v, k) => view.setFloat64(record + 24 + 8 * k, v, true));
  view.setInt32(record + 64, 250, true);
  view.setInt16(790, 1, true); // JuliaMethod
  return { 'ZOOM.PRM': bytes };
}
// A point on the edge of the period-3 bulb: every zoom around it shows
// inside and outside.
const edgeX = -0.195014322009738, edgeY = 0.808209198022682;

const cases = [
  { name: 'main menu', script: 'snap logo.png\n' + start + 'snap menu.png\n' },
  { name: 'parameter form edit',
    script: start + 'key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nsnap form.png\nkey DOWN\ntype "2.5"\nkey ENTER\nsnap edited.png\n' },
  { name: 'default Mandelbrot set, fixed point', script: mandelbrot + 'snap fixed.png\n' + toMenu + 'snap back.png\n' },
  // Floating-point pictures: the desktop's x87 indices, computed without it.
  { name: 'default Mandelbrot set, floating point', args: ['-2'],
    script: mandelbrot + 'snap float.png\n' + toMenu },
  { name: 'default Julia set, floating point', args: ['-2'],
    script: start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\nsnap julia.png\n' },
  { name: 'seahorse valley, width 0.01, floating point', args: ['-2'],
    files: () => mandelbrotWindow(-0.75, 0.1, 0.01), script: loadFirstAndDraw + 'snap seahorse.png\n' },
  ...[1e-3, 1e-6, 1e-9].map((width) => ({
    name: `Mandelbrot set at width ${width}, floating point`, args: ['-2'],
    files: () => mandelbrotWindow(edgeX, edgeY, width), script: loadFirstAndDraw + 'snap deep.png\n' })),
  { name: 'orbit diagram of x*x + c over c at N = 100000, floating point', args: ['-2'],
    script: orbitAtN(0) + 'snap square.png\n' },
  { name: 'orbit diagram of c*x*(1 - x) over c at N = 100000, floating point', args: ['-2'],
    script: orbitAtN(3) + 'snap logistic.png\n' },
  { name: 'orbit diagram over c', script: orbitOverC + 'snap orbit.png\n' + toMenu },
  // Formulas without transcendental functions: the desktop's 80-bit values
  // in software. Chaotic orbits show any difference in the last bit.
  ...[['C*X*(1-X)', '2.8', '4', '0', '1'], ['X*X+C', '-2', '0.25', '-2', '2'],
    ['FRAC(C*X+SQR(ABS(X)))', '1.5', '4', '0', '1'], ['C*X-X^3', '1.5', '3', '-2', '2']]
    .map(([formula, ...window]) => ({ name: `orbit diagram of the formula ${formula} over c`, args: ['-2'],
      script: formulaOrbit(formula, ...window) + 'snap formula.png\n' })),
  { name: 'web diagram of the formula FRAC(C*X+SQR(ABS(X))) at c = 3.7, 400 steps', args: ['-2'],
    script: formulaWeb('FRAC(C*X+SQR(ABS(X)))', '3.7', '200') + 'snap web.png\n' },
  { name: 'web diagram of the formula C*X-X^3 at c = 2.9, 400 steps', args: ['-2'],
    script: formulaWeb('C*X-X^3', '2.9', '200') + 'snap web.png\n' },
  // The sine has no exact counterpart: the page computes it in double and
  // the picture may differ.
  { name: 'orbit diagram of the formula C*SIN(X) over c, in double', args: ['-2'], mayDiffer: true,
    script: formulaOrbit('C*SIN(X)', '1', '3.2', '-3.2', '3.2') + 'snap sine.png\n' },
  { name: 'Julia set of a c picked with the mouse',
    script: mandelbrot + toMenu + 'key BS\nkey ENTER\nmouse 250 150\nmouse 260 200\ndown left\nup left\nkey o\nsnap julia.png\n' },
  { name: 'fault message after a formula that divides by zero',
    script: formulaOverC('X/0') + 'snap fault.png\nkey SPACE\nsnap menu.png\n' },
  { name: 'save a .PRM and a PCX', writes: ['ZOOM.PRM', 'ZOOM.PCX'],
    script: saveZoom + 'key ENTER\nkey j\nkey ESC\nkey ESC\nkey ESC\nkey ESC\n' +
      'key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\nkey UP\nkey ENTER\nkey ENTER\nsnap saved.png\n' },
  { name: 'upload a .PRM and draw from it', upload: true, files: async () => (await runReplay(saveZoom)).files,
    script: loadFirstAndDraw + 'snap zoom.png\n' },
];

for (const isolated of [true, false]) {
  describe(isolated ? 'page with threads (cross-origin isolated)' : 'page on a plain static server (one thread)', () => {
    let browser, server, url;
    before(async () => {
      ({ server, url } = await startServer(isolated));
      browser = await launchBrowser();
    });
    after(async () => {
      await browser?.close();
      server?.close();
    });

    test('the page picks its build by cross-origin isolation and the processor count', async () => {
      const { page, context } = await openPage(browser, url);
      const processors = await page.evaluate(() => navigator.hardwareConcurrency);
      assert.equal(await page.evaluate(() => window.quirnel.threaded), isolated && processors > 2);
      assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
      await context.close();
      for (const threads of ['0', '1']) {
        const { page, context } = await openPage(browser, url, { threads });
        assert.equal(await page.evaluate(() => window.quirnel.threaded), isolated && threads === '1');
        await context.close();
      }
    });

    for (const c of cases) {
      test(c.name, async (t) => {
        const options = { args: c.args ?? [], files: c.files ? await c.files() : {}, upload: c.upload,
          threads: isolated ? '1' : '0' };
        const replay = await runReplay(c.script, options);
        assert.equal(replay.status, 3, 'quirnel-replay runs the whole script');
        for (const name of c.writes ?? []) assert.ok(replay.files[name], `quirnel-replay writes ${name}`);
        const { page, context, errors } = await openPage(browser, url, options);
        try {
          const snaps = await runInPage(page, c.script);
          const asked = [...new Set(parseScript(c.script).filter((a) => a.kind === 'snap').map((a) => a.name))].sort();
          assert.deepEqual(Object.keys(replay.snaps).sort(), asked, 'quirnel-replay takes every snapshot asked for');
          assert.deepEqual(Object.keys(snaps).sort(), asked, 'the page takes every snapshot asked for');
          for (const [name, expected] of Object.entries(replay.snaps)) {
            const differing = differingPixels(snaps[name], expected);
            if (differing > 0) t.diagnostic(`${name}: ${differing} pixels differ`);
            if (!c.mayDiffer) assert.equal(differing, 0, `${name}: ${differing} pixels differ`);
          }
          const files = await pageFiles(page);
          assert.deepEqual(Object.keys(files).sort(), Object.keys(replay.files).sort());
          for (const [name, bytes] of Object.entries(replay.files))
            assert.deepEqual(files[name], bytes, `${name} differs`);
          assert.deepEqual(errors, []);
        } finally {
          await context.close();
        }
      });
    }
  });
}
