// The page's pictures: F12 snapshots compressed to the size of the
// window's; the "Afbeelding..." button draws the current parameters at
// 1920 x 1080 in a worker and downloads a PNG whose parameters load back
// with -f.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, openPage, readPng, runInPage, runReplay, startServer } from './support.mjs';

let browser, server, url;
before(async () => {
  ({ server, url } = await startServer(false));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The Mandelbrot set from the menus, as the snapshot key's own tests draw it.
const drawMandelbrot = 'key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\n' +
  'key ENTER\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';
// The current parameters saved as DEFAULT.PRM from the main menu.
const saveDefaultPrm = 'key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n' +
  'key UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\nkey ENTER\n';

// The tEXt chunks of a PNG, keyword and text.
function textsOf(png) {
  const bytes = Buffer.from(png), texts = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'tEXt') texts.push(bytes.toString('latin1', at + 8, at + 8 + length));
    at += 12 + length;
  }
  return texts;
}

// The first deflate block of a PNG's image data is stored (type 0).
function stored(png) {
  const at = Buffer.from(png).indexOf('IDAT') + 4;
  return ((png[at + 2] >> 1) & 3) === 0;
}

function tempPng(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quirnel-picture-'));
  const file = path.join(dir, 'picture.png');
  fs.writeFileSync(file, bytes);
  return { file, done: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

test('F12 snapshots are compressed, at most 1.1 times the window\'s size', async () => {
  const window = await runReplay(drawMandelbrot + 'key F12\n');
  const windowPng = window.files['quirnel-0001.png'];
  assert.ok(windowPng && !stored(windowPng));
  const { page, context } = await openPage(browser, url);
  try {
    await runInPage(page, drawMandelbrot);
    await page.keyboard.press('F12');
    await page.waitForFunction(() => {
      const png = window.quirnel.readFile('quirnel-0001.png');
      if (!png) return false;
      const at = new TextDecoder('latin1').decode(png).indexOf('IDAT') + 4;
      return ((png[at + 2] >> 1) & 3) !== 0;
    }, { timeout: 20000 });
    const pagePng = Uint8Array.from(await page.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0001.png'))));
    console.log(`snapshot: page ${pagePng.length} bytes, window ${windowPng.length} bytes`);
    assert.ok(pagePng.length <= 1.1 * windowPng.length, `${pagePng.length} against ${windowPng.length}`);
    // The same picture and the same parameters.
    const a = tempPng(pagePng), b = tempPng(windowPng);
    try {
      assert.deepEqual(readPng(a.file), readPng(b.file));
      assert.equal(textsOf(pagePng).length, 2);
      assert.deepEqual(textsOf(pagePng), textsOf(windowPng));
    } finally {
      a.done();
      b.done();
    }
  } finally {
    await context.close();
  }
});

test('the picture button draws 1920 x 1080 and downloads it with the parameters inside', async () => {
  const { page, context, errors } = await openPage(browser, url);
  try {
    await runInPage(page, drawMandelbrot);
    await page.keyboard.press('F12');
    await page.waitForFunction(() => window.quirnel.listFiles().includes('quirnel-0001.png'));
    const snapshot = Uint8Array.from(await page.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0001.png'))));
    // Downloads are caught where the page clicks its link.
    await page.evaluate(() => {
      window.pictureDownloads = [];
      HTMLAnchorElement.prototype.click = function () {
        window.pictureDownloads.push({ name: this.download, href: this.href });
      };
    });
    assert.equal(await page.$eval('#picture-button', (b) => b.textContent), 'Afbeelding…');
    await page.click('#picture-button');
    assert.equal(await page.$eval('#picture-size', (s) => s.value), '1920x1080');
    await page.click('#picture-make');
    await page.waitForFunction(() => !document.getElementById('picture-progress').hidden);
    await page.waitForFunction(() => window.pictureDownloads.length > 0, { timeout: 120000 });
    const { name, bytes } = await page.evaluate(async () => {
      const { name, href } = window.pictureDownloads[0];
      return { name, bytes: Array.from(new Uint8Array(await (await fetch(href)).arrayBuffer())) };
    });
    assert.equal(name, 'quirnel-1920x1080.png');
    const png = Uint8Array.from(bytes);
    assert.ok(!stored(png), 'compressed');
    const t = tempPng(png);
    try {
      const image = readPng(t.file);
      assert.equal(image.width, 1920);
      assert.equal(image.height, 1080);
    } finally {
      t.done();
    }
    assert.match(await page.$eval('#picture-message', (m) => m.textContent), /quirnel-1920x1080\.png/);
    // -f of the picture gives the parameters the page had.
    // The parameters an F12 snapshot carries (as loaded: a value the loader
    // corrects is written corrected) and its description; they load back
    // with -f as the snapshot's do.
    assert.equal(textsOf(png).length, 2);
    assert.equal(textsOf(png)[1], textsOf(snapshot)[1]);
    const fromPicture = await runReplay(saveDefaultPrm, { args: ['-fPIC.PNG'], files: { 'PIC.PNG': png } });
    const fromSnapshot = await runReplay(saveDefaultPrm, { args: ['-fSNAP.PNG'], files: { 'SNAP.PNG': snapshot } });
    assert.equal(fromPicture.files['DEFAULT.PRM']?.length, 1057);
    assert.deepEqual(fromPicture.files['DEFAULT.PRM'], fromSnapshot.files['DEFAULT.PRM']);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The parameters go to the worker through a file; where it cannot be
// written (here a directory is in its place) the dialog says so and starts
// no worker.
test('the picture dialog says so when the parameters cannot be written', async () => {
  const { page, context, errors } = await openPage(browser, url);
  try {
    await page.evaluate(() => {
      window.Module.FS.mkdir('/tmp/picture.PRM');
      window.workersStarted = 0;
      const PageWorker = window.Worker;
      window.Worker = function (...args) {
        ++window.workersStarted;
        return new PageWorker(...args);
      };
    });
    await page.click('#picture-button');
    await page.click('#picture-make');
    await page.waitForFunction(() => document.getElementById('picture-message').textContent !== '',
      { timeout: 5000 });
    const dialog = await page.evaluate(() => ({
      message: document.getElementById('picture-message').textContent,
      progressHidden: document.getElementById('picture-progress').hidden,
      make: document.getElementById('picture-make').textContent,
      sizeDisabled: document.getElementById('picture-size').disabled,
      workersStarted: window.workersStarted,
    }));
    assert.deepEqual(dialog, {
      message: 'De afbeelding kon niet worden gemaakt: de parameters konden niet worden weggeschreven',
      progressHidden: true, make: 'Maken', sizeDisabled: false, workersStarted: 0,
    });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the picture worker reports what quirnel-render refuses', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    const answer = await page.evaluate(() => new Promise((resolve) => {
      const worker = new Worker('picture_worker.js');
      worker.onmessage = (event) => {
        if (event.data.progress === undefined) resolve(event.data);
      };
      worker.postMessage({ prm: new Uint8Array(10), width: 1280, height: 960 });
    }));
    assert.equal(answer.png, undefined);
    assert.match(answer.error, /no parameter file/);
  } finally {
    await context.close();
  }
});
