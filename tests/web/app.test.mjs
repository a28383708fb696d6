// The page as an app: installable (the manifest), offline after one visit
// and cross-origin isolated on a plain static server from the second load
// (the service worker), links that carry the picture, and the browser's
// back and forward buttons stepping through the pictures drawn.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../../scripts/serve-web.mjs';
import {
  differingPixels, launchBrowser, runInPage, runReplay, screenOf, siteDir, startServer,
} from './support.mjs';

const mandelbrot = 'key SPACE\nkey ENTER\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey ENTER\n' +
  'key DOWN\nkey DOWN\nkey ENTER\nkey j\n';
// On the Mandelbrot picture: the key box, "Type diagram wijzigen", escape speed.
const escapeSpeed = 'key ESC\nkey ESC\nkey t\nkey v\n';
const orbitOverC = 'key SPACE\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\n';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
});

// Loads the address in the page and waits until the program waits for the user.
async function load(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
}

// Waits until the service worker of the page is active (its files cached).
async function workerReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
}

// Takes screens until the page shows `expected` (the program draws after a
// history step without an input of its own); the differing pixels of the last.
async function settlesOn(page, expected, ms = 20000) {
  const until = Date.now() + ms;
  let differing;
  do {
    await new Promise((resolve) => setTimeout(resolve, 100));
    differing = differingPixels(await screenOf(page), expected);
  } while (differing !== 0 && Date.now() < until);
  return differing;
}

async function withServer(isolated, work) {
  const { server, url } = await startServer(isolated);
  try {
    return await work(url, server);
  } finally {
    server.closeAllConnections();
    server.close();
  }
}

test('the manifest names the app, its icons and standalone display; Chromium finds it installable', async () => {
  await withServer(false, async (url) => {
    // Chromium installs no app from an incognito context: the browser's own.
    const page = await browser.defaultBrowserContext().newPage();
    try {
      await load(page, url);
      await workerReady(page);
      const client = await page.createCDPSession();
      const manifest = await client.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const data = JSON.parse(manifest.data);
      assert.equal(data.name, 'Quirnel');
      assert.equal(data.display, 'standalone');
      assert.ok(data.theme_color && data.background_color);
      const sizes = data.icons.map((icon) => icon.sizes).sort();
      assert.deepEqual(sizes, ['192x192', '512x512']);
      for (const icon of data.icons) {
        // Each icon is a PNG of its size (the IHDR's width and height).
        const bytes = await page.evaluate(async (src) => Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())),
          icon.src);
        const header = Buffer.from(bytes.slice(0, 24));
        assert.equal(header.toString('latin1', 12, 16), 'IHDR');
        assert.equal(`${header.readUInt32BE(16)}x${header.readUInt32BE(20)}`, icon.sizes);
      }
      const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    } finally {
      await page.close();
    }
  });
});

test('after one visit the page starts and draws with the server stopped', async () => {
  const replay = await runReplay(mandelbrot + 'snap set.png\n');
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const address = await withServer(false, async (url) => {
      await load(page, url);
      await workerReady(page);
      return url;
    });
    await page.setOfflineMode(true);
    await load(page, address);
    const snaps = await runInPage(page, mandelbrot + 'snap set.png\n');
    assert.equal(differingPixels(snaps['set.png'], replay.snaps['set.png']), 0);
    assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
  } finally {
    await context.close();
  }
});

test('on a plain static server the second load is cross-origin isolated and threaded', async () => {
  const replay = await runReplay(mandelbrot + 'snap set.png\n');
  await withServer(false, async (url) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await load(page, url);
      assert.equal(await page.evaluate(() => self.crossOriginIsolated), false);
      assert.equal(await page.evaluate(() => window.quirnel.threaded), false);
      await workerReady(page);
      // ?threads=1: threads whatever the number of processors of the machine.
      await load(page, url + '?threads=1');
      assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
      assert.equal(await page.evaluate(() => window.quirnel.threaded), true);
      const snaps = await runInPage(page, mandelbrot + 'snap set.png\n');
      assert.equal(differingPixels(snaps['set.png'], replay.snaps['set.png']), 0);
    } finally {
      await context.close();
    }
  });
});

test('without service workers the page works on one thread, also on the second load', async () => {
  const replay = await runReplay(mandelbrot + 'snap set.png\n');
  await withServer(false, async (url) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker);
      const errors = [];
      page.on('pageerror', (error) => errors.push(error.message));
      for (const visit of [1, 2]) {
        await load(page, url);
        assert.equal(await page.evaluate(() => 'serviceWorker' in navigator), false);
        assert.equal(await page.evaluate(() => self.crossOriginIsolated), false, `visit ${visit}`);
        assert.equal(await page.evaluate(() => window.quirnel.threaded), false);
      }
      const snaps = await runInPage(page, mandelbrot + 'snap set.png\n');
      assert.equal(differingPixels(snaps['set.png'], replay.snaps['set.png']), 0);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

// Asks the page until FN is true (at most 30 s). A check the page's own reload
// cuts off is asked again in the page that follows.
async function pollPage(page, fn) {
  const end = Date.now() + 30000;
  for (;;) {
    try {
      if (await page.evaluate(fn)) return;
    } catch (error) {
      if (!/context was destroyed|navigat|detached/i.test(error.message)) throw error;
    }
    if (Date.now() > end) throw new Error(`the page never met ${fn}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

test('a new build replaces the cache as a whole once no page of the old one is open', async () => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'quirnel-site-'));
  fs.cpSync(siteDir, site, { recursive: true });
  const server = await serve({ root: site, port: 0, isolated: false });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  try {
    const cached = (page) => page.evaluate(async () => {
      const names = await caches.keys();
      const css = await (await caches.open(names[0])).match('page.css');
      return { names, css: css && (await css.text()) };
    });
    const first = await context.newPage();
    await load(first, url);
    await workerReady(first);
    const old = await cached(first);
    assert.equal(old.names.length, 1);
    // The next build: another style sheet, so another version.
    fs.appendFileSync(path.join(site, 'page.css'), '/* next build */\n');
    const sw = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    fs.writeFileSync(path.join(site, 'sw.js'), sw.replace(/const VERSION = '([^']*)'/, "const VERSION = '$1-next'"));
    // A second page while the first is open: still the old build, whole.
    const second = await context.newPage();
    await load(second, url);
    assert.equal(await second.evaluate(async () => (await (await fetch('page.css')).text()).includes('next build')), false);
    await second.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration())?.waiting,
      { timeout: 30000 });
    await second.close();
    // The only page starts again: it takes the new build, either at once or by
    // loading once more when the waiting worker takes over; the checks are asked
    // again from here, so a reload in the middle of one does not lose it.
    await load(first, url);
    await pollPage(first, async () => (await caches.keys()).length === 1 &&
      (await caches.keys())[0].endsWith('-next'));
    await pollPage(first, () => window.quirnel?.ready && window.quirnel.waiting);
    const now = await cached(first);
    assert.notDeepEqual(now.names, old.names);
    assert.ok(now.css.includes('next build'));
    const sheet = await first.evaluate(async () => (await (await fetch('page.css')).text()));
    assert.ok(sheet.includes('next build'), 'the page is served by the new build');
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
    fs.rmSync(site, { recursive: true, force: true });
  }
});

test('a "Link" address opened in a new page shows the same screen, pixel for pixel', async () => {
  await withServer(false, async (url) => {
    const origin = new URL(url).origin;
    const first = await browser.createBrowserContext();
    let address, shown;
    try {
      await first.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
      const page = await first.newPage();
      await load(page, url + '?args=-t');
      await runInPage(page, 'key SPACE\n' + orbitOverC);
      shown = await screenOf(page);
      await page.click('#link');
      await page.waitForFunction(() => !!window.quirnel.lastLink);
      address = await page.evaluate(() => window.quirnel.lastLink);
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), address);
      assert.match(await page.$eval('#notice', (n) => n.textContent), /gekopieerd/);
    } finally {
      await first.close();
    }
    // The fragment: the parameter file (deflate, base64url), language, arithmetic.
    assert.equal(address.split('#')[0], url, 'the page without its own options');
    const fields = new URLSearchParams(new URL(address).hash.slice(1));
    assert.equal(fields.get('l'), 'nl');
    assert.equal(fields.get('a'), 'fixed');
    assert.match(fields.get('q'), /^[A-Za-z0-9_-]+$/);
    const image = zlib.inflateSync(Buffer.from(fields.get('q'), 'base64url'));
    assert.equal(image.length, 1057);
    assert.ok(address.length < 2000, `a short address: ${address.length} characters`);

    const second = await browser.createBrowserContext();
    try {
      const page = await second.newPage();
      await load(page, address);
      assert.equal(differingPixels(await screenOf(page), shown), 0);
      // Opening the link drew its picture without adding a history entry
      // (the new tab's blank page and the link).
      await page.evaluate(() => window.quirnelApp.settled());
      assert.equal(await page.evaluate(() => history.length), 2);
      assert.equal(new URL(page.url()).hash, new URL(address).hash);
      // A damaged link: the program cannot open it and says so.
      const broken = await second.newPage();
      await broken.goto(address.replace(/q=[^&]*/, 'q=AAAA'));
      await broken.waitForFunction(() => window.quirnel?.exitCode !== null, { timeout: 30000 });
      assert.equal(await broken.evaluate(() => window.quirnel.exitCode), 30);
    } finally {
      await second.close();
    }
  });
});

test('two drawings, then Back shows the first picture again and Forward the second', async () => {
  await withServer(false, async (url) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await load(page, url);
      const before = await page.evaluate(() => history.length);
      const snaps = await runInPage(page, mandelbrot + 'snap filled.png\n' + escapeSpeed + 'snap speed.png\n');
      assert.ok(differingPixels(snaps['filled.png'], snaps['speed.png']) > 1000, 'two different pictures');
      await page.evaluate(() => window.quirnelApp.settled());
      const entries = await page.evaluate(() => history.length);
      assert.equal(entries, before + 2); // one entry for each drawing
      // The browser's own buttons (the history the tab shows).
      await page.goBack();
      assert.equal(await settlesOn(page, snaps['filled.png']), 0);
      await page.goForward();
      assert.equal(await settlesOn(page, snaps['speed.png']), 0);
      // Stepping drew the entries again without adding any; the program goes
      // on as after a drawing (ESC twice: the key box), on the same page.
      assert.equal(await page.evaluate(() => history.length), entries);
      assert.equal(page.url().split('#')[0], url);
      await runInPage(page, 'key ESC\nkey ESC\n');
      assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
    } finally {
      await context.close();
    }
  });
});

test('Back during a long drawing leaves it and draws the entry before (with threads)', async () => {
  await withServer(true, async (url) => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await load(page, url + '?threads=1');
      assert.equal(await page.evaluate(() => window.quirnel.threaded), true);
      const snaps = await runInPage(page, mandelbrot + 'snap set.png\n');
      await page.evaluate(() => window.quirnelApp.settled());
      // An entry of the same set with a million iterations, made by hand
      // (node's deflate): going forward to it starts a drawing of seconds.
      const fields = new URLSearchParams(new URL(page.url()).hash.slice(1));
      const image = zlib.inflateSync(Buffer.from(fields.get('q'), 'base64url'));
      image.writeInt32LE(1000000, 78 * image.readInt16LE(796) + 64); // Iterations of the record in use
      const slow = `q=${zlib.deflateSync(image).toString('base64url')}&l=nl&a=fixed`;
      await page.evaluate((fragment) => {
        history.pushState(null, '', '#' + fragment);
        const stepped = new Promise((resolve) => addEventListener('popstate', resolve, { once: true }));
        history.back();
        return stepped;
      }, slow);
      await page.evaluate(() => history.forward());
      const start = Date.now();
      while (differingPixels(await screenOf(page), snaps['set.png']) === 0 && Date.now() - start < 20000)
        await new Promise((resolve) => setTimeout(resolve, 50));
      await page.evaluate(() => history.back());
      assert.equal(await settlesOn(page, snaps['set.png']), 0);
      await runInPage(page, 'key ESC\nkey ESC\n');
      assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
    } finally {
      await context.close();
    }
  });
});
