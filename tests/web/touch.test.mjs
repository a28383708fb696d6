// Pointer, touch and layout in the page: clicks of any length in the pointing
// modes, a phone that reaches the Mandelbrot set with taps alone, the pinch,
// the key bar, the help and the layouts.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  controlsShown, deliver, differingPixels, launchBrowser, openPage, pagePoint, runInPage, runReplay, screenOf,
  startServer,
} from './support.mjs';

const start = 'key SPACE\n';
const toMenu = 'key ESC\nkey ESC\n';
const mandelbrot = start + 'key ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey ENTER\nkey j\n';
const orbitOverC = start + 'key DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let browser, server, url;
before(async () => {
  ({ server, url } = await startServer(false));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// A left click held `ms` milliseconds at screen pixel (x, y); resolves when
// the program waits again after taking it.
async function clickHeld(page, x, y, ms) {
  const [px, py] = await pagePoint(page, x, y);
  await deliver(page, () => page.mouse.move(px, py));
  await deliver(page, async () => {
    await page.mouse.down();
    if (ms > 0) await sleep(ms);
    await page.mouse.up();
  });
}

// Each pointing mode: the script up to the click, the click's place, the
// script after it; the page's screen then equals the replay's.
const pointingModes = [
  { name: 'choice of c', before: mandelbrot + toMenu + 'key BS\nkey ENTER\nmouse 250 150\n', at: [260, 200],
    after: 'key o\nsnap end.png\n' },
  { name: 'orbit pointing', before: orbitOverC + toMenu + 'key BS\nmouse 300 200\n', at: [320, 200],
    after: 'snap end.png\n' },
  { name: 'start figure', at: [300, 200],
    before: 'key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\nkey ENTER\nkey ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n' +
      'key ESC\n' + toMenu + 'key t\nkey 1\nkey l\nmouse 280 190\n',
    after: 'mouse 380 240\nmouse 400 260\nclick right\nsnap end.png\n' },
  { name: 'zoom box', before: orbitOverC + toMenu + 'key ENTER\nkey SPACE\nmouse 150 150\n', at: [200, 150],
    after: 'snap end.png\n' },
];

describe('clicks held 0, 50 and 150 ms register in every pointing mode', () => {
  for (const mode of pointingModes) {
    for (const ms of [0, 50, 150]) {
      test(`${mode.name}, ${ms} ms`, async () => {
        const { page, context, errors } = await openPage(browser, url);
        try {
          await runInPage(page, mode.before);
          await clickHeld(page, ...mode.at, ms);
          const shot = (await runInPage(page, mode.after))['end.png'];
          const replay = await runReplay(mode.before + `mouse ${mode.at[0]} ${mode.at[1]}\nclick left\n` + mode.after);
          assert.equal(differingPixels(shot, replay.snaps['end.png']), 0);
          assert.deepEqual(errors, []);
        } finally {
          await context.close();
        }
      });
    }
  }
});

// A phone: 390 x 844, touch, no keyboard.
async function openPhone() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  await page.goto(url);
  await page.waitForFunction(() => window.quirnel && window.quirnel.ready && window.quirnel.waiting,
    { timeout: 30000 });
  await controlsShown(page);
  return { page, context, errors };
}

async function tapScreen(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await deliver(page, () => page.touchscreen.tap(px, py));
}
async function tapKey(page, name) {
  await deliver(page, async () => {
    const button = await page.$(`#keybar button[data-key="${name}"]`);
    const box = await button.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  });
}
// The text cell (column, row), 1-based, in the driver's 640 x 200 grid.
const cell = (column, row) => [(column - 1) * 8 + 4, (row - 1) * 8 + 4];

test('on a phone a student reaches the default Mandelbrot set with taps alone', async () => {
  const { page, context, errors } = await openPhone();
  try {
    assert.equal(await page.evaluate(() => document.getElementById('keybar').hidden), false,
      'the key bar shows on a touch screen');
    const names = await page.$$eval('#keybar button[data-key]', (bs) => bs.map((b) => b.dataset.key));
    for (const name of ['ESC', 'ENTER', 'UP', 'DOWN', 'LEFT', 'RIGHT', 'PGUP', 'PGDN', 'HOME', 'END', 'TAB',
      'BS', 'DEL', 'INS', 'SPACE', 'F1', 'F10', 'F12', 'J', 'N'])
      assert.ok(names.includes(name), name);

    await tapScreen(page, 320, 240); // the logo
    await tapScreen(page, ...cell(30, 10)); // Functietype: now C to C
    await tapScreen(page, ...cell(30, 11)); // Type grafiek
    for (const key of ['DOWN', 'DOWN', 'DOWN', 'ENTER', 'ENTER']) await tapKey(page, key); // Mandelbrot, filled
    await tapScreen(page, ...cell(30, 14)); // Grafiek tekenen
    const [question] = Object.values(await runInPage(page, 'snap question.png\n'));
    await tapScreen(page, ...cell(50, 24)); // the J of "(J/n)?"
    const shown = await screenOf(page);
    const replay = await runReplay(mandelbrot + 'snap m.png\n');
    assert.equal(differingPixels(shown, replay.snaps['m.png']), 0, 'the default Mandelbrot set');
    assert.notEqual(differingPixels(question, shown), 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('two fingers pinching turn the wheel: the menu bar moves as the arrows move it', async () => {
  const { page, context } = await openPhone();
  try {
    await tapScreen(page, 320, 240);
    await tapKey(page, 'DOWN');
    await tapKey(page, 'DOWN');
    const client = await page.createCDPSession();
    const [cx, cy] = await pagePoint(page, 320, 100);
    const fingers = (d) => [{ x: cx - d, y: cy }, { x: cx + d, y: cy }];
    // Narrowed to half the spread: two notches back, the bar two rows down.
    await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(60) });
    await deliver(page, async () => {
      for (const d of [55, 50, 45, 40, 35, 30])
        await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
    });
    await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await sleep(100);
    const [pinched] = Object.values(await runInPage(page, 'snap p.png\n'));
    const replay = await runReplay(start + 'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nsnap p.png\n');
    assert.equal(differingPixels(pinched, replay.snaps['p.png']), 0);
  } finally {
    await context.close();
  }
});

test('two fingers spread apart on a picture zoom as the wheel turned forward', async () => {
  const { page, context, errors } = await openPhone();
  try {
    await runInPage(page, mandelbrot);
    const client = await page.createCDPSession();
    const [cx, cy] = [150, 100]; // CSS pixels, over the picture
    // The screen pixel there, as the page and the backend map it.
    const [x, y] = await page.evaluate((cx, cy) => {
      const canvas = document.getElementById('screen');
      const rect = canvas.getBoundingClientRect();
      const v = window.quirnel.view;
      const ox = Math.floor(((cx - rect.left) * canvas.width) / rect.width);
      const oy = Math.floor(((cy - rect.top) * canvas.height) / rect.height);
      return [Math.floor(((ox - v.x) * 640) / v.w), Math.floor(((oy - v.y) * 480) / v.h)];
    }, cx, cy);
    const fingers = (d) => [{ x: cx - d, y: cy }, { x: cx + d, y: cy }];
    await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
    await deliver(page, async () => {
      for (const d of [25, 30, 35, 40]) // twice the spread: two notches forward
        await client.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
      await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    });
    await page.waitForFunction(() => window.quirnel.waiting);
    const shown = await screenOf(page);
    // Each notch as the fingers pass it: two zooms one after the other.
    const replay = await runReplay(mandelbrot + `mouse ${x} ${y}\nwheel up 1\nwheel up 1\nsnap z.png\n`);
    assert.equal(differingPixels(shown, replay.snaps['z.png']), 0, `zoomed about ${x}, ${y}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a long press is a right click: ESC in a menu', async () => {
  const { page, context } = await openPhone();
  try {
    await tapScreen(page, 320, 240);
    await tapScreen(page, ...cell(30, 11));
    const [px, py] = await pagePoint(page, 320, 100);
    await deliver(page, async () => {
      await page.touchscreen.touchStart(px, py);
      await sleep(700);
      await page.touchscreen.touchEnd();
    });
    const [menu] = Object.values(await runInPage(page, 'snap menu.png\n'));
    const replay = await runReplay(start + 'key DOWN\nkey ENTER\nkey ESC\nsnap menu.png\n');
    assert.equal(differingPixels(menu, replay.snaps['menu.png']), 0);
  } finally {
    await context.close();
  }
});

test('the help shows the table of keys, and the layouts keep everything in view', async () => {
  const { page, context } = await openPhone();
  try {
    const layout = await page.evaluate(() => {
      const rect = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { width: r.width, height: r.height, top: r.top, bottom: r.bottom };
      };
      return { canvas: rect('screen'), files: rect('files'), bar: rect('keybar') };
    });
    assert.ok(layout.canvas.width >= 370, 'the screen fills the phone\'s width');
    assert.ok(Math.abs(layout.canvas.height - (layout.canvas.width * 3) / 4) < 2, 'at 4:3');
    assert.ok(layout.bar.top >= layout.canvas.bottom && layout.files.top >= layout.bar.bottom,
      'the key bar and the files below the screen');
    await page.tap('#help-button');
    await page.waitForFunction(() => document.getElementById('help').open &&
      document.querySelectorAll('#help td').length > 40);
    const texts = await page.$$eval('#help td', (cells) => cells.map((c) => c.textContent));
    assert.ok(texts.includes('Uitvergroten.') || texts.some((t) => t.startsWith('Kiezen')), 'Dutch texts');
    assert.ok(!texts.some((t) => t.startsWith('Choose;')), 'only the current language');
  } finally {
    await context.close();
  }
  // A laptop's screen: filled at any factor; whole factors on request.
  const { page: laptop, context: laptopContext } = await openPage(browser, url);
  try {
    await laptop.setViewport({ width: 1366, height: 768 });
    await laptop.waitForFunction(() => window.quirnel.view.h > 600);
    const filled = await laptop.evaluate(() => ({ ...window.quirnel.view }));
    await laptop.click('#whole');
    await laptop.waitForFunction(() => window.quirnel.view.h === 480);
    assert.ok(filled.h > 480 && filled.h % 480 !== 0, `filled at ${filled.w}x${filled.h}`);
  } finally {
    await laptopContext.close();
  }
});
