// The program in the browser page against the same script in quirnel-replay:
// the screens at every snapshot, pixel for pixel (floating-point pictures
// within a few boundary pixels), and the files it wrote, byte for byte.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  differingPixels, launchBrowser, openPage, pageFiles, parseScript, runInPage, runReplay, startServer,
} from './support.mjs';

// Floating-point pictures are computed in double precision in the browser
// and in extended precision on the desktop: a few boundary pixels may differ.
const kFloatTolerance = 16;

const start = 'key SPACE\n';
const toMenu = 'key ESC\nkey ESC\n';
const mandelbrot = start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey ENTER\nkey j\n';
const orbitOverC = start + 'key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';
const formulaOverC = (formula) => start + 'key DOWN\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n' + `type "${formula}"\nkey ENTER\n` +
  'key UP\nkey UP\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';
const advanced = start + 'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n';
const filesFromMenus = 'key UP\nkey ENTER\n';

// The Mandelbrot set's parameters with the left edge at -1, saved as ZOOM.PRM.
const saveZoom = start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey DEL\nkey DEL\ntype "-1"\nkey ENTER\nkey ESC\nkey DOWN\nkey ENTER\nkey UP\nkey ENTER\n' +
  'key ENTER\nkey DOWN\nkey ENTER\ntype "ZOOM.PRM"\nkey DEL\nkey DEL\nkey DEL\nkey DEL\nkey ENTER\n';
// "Bestanden", "Lezen", the first file of the browser, then "Grafiek tekenen".
const loadFirstAndDraw = advanced + 'key UP\nkey ENTER\nkey UP\nkey ENTER\nsnap browser.png\nkey ENTER\nkey ENTER\nkey j\n';

const cases = [
  { name: 'main menu', script: 'snap logo.png\n' + start + 'snap menu.png\n' },
  { name: 'parameter form edit',
    script: start + 'key DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nsnap form.png\nkey DOWN\ntype "2.5"\nkey ENTER\nsnap edited.png\n' },
  { name: 'default Mandelbrot set, fixed point', script: mandelbrot + 'snap fixed.png\n' + toMenu + 'snap back.png\n' },
  { name: 'default Mandelbrot set, floating point', args: ['-2'], tolerance: kFloatTolerance,
    script: mandelbrot + 'snap float.png\n' + toMenu },
  { name: 'default Julia set, floating point', args: ['-2'], tolerance: kFloatTolerance,
    script: start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\nsnap julia.png\n' },
  { name: 'orbit diagram over c', script: orbitOverC + 'snap orbit.png\n' + toMenu },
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

    test('the page picks its build by cross-origin isolation', async () => {
      const { page, context } = await openPage(browser, url);
      assert.equal(await page.evaluate(() => window.quirnel.threaded), isolated);
      assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
      await context.close();
    });

    for (const c of cases) {
      test(c.name, async (t) => {
        const options = { args: c.args ?? [], files: c.files ? await c.files() : {}, upload: c.upload };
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
            assert.ok(differing <= (c.tolerance ?? 0), `${name}: ${differing} pixels differ`);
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
