// The lessons on the page: shipped read-only beside the working directory,
// listed in the files panel, found by name with ?args=-fNAME on a fresh
// profile, and one click (?lesson=NAME) to open and draw one.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { differingPixels, launchBrowser, openPage, runInPage, runReplay, startServer } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const lessons = fs.readdirSync(path.join(root, 'lessons')).filter((n) => n.endsWith('.PRM')).sort();
// "Grafiek tekenen", J, and the picture as it waits for the user.
const draw = 'key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\nkey j\nsnap drawn.png\n';
// Orbit diagrams in double precision in the browser, extended on the desktop.
const kTolerance = 64;

let browser, server, url;
before(async () => {
  ({ server, url } = await startServer(false));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

test('a fresh profile lists the lessons, read-only, under their own heading', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    const shown = await page.evaluate(() => ({
      heading: document.getElementById('lesson-list')?.previousElementSibling?.textContent,
      names: Array.from(document.querySelectorAll('#lesson-list a')).map((a) => a.textContent),
      links: Array.from(document.querySelectorAll('#lesson-list a')).map((a) => a.getAttribute('href')),
      files: window.quirnel.listFiles(),
    }));
    assert.equal(shown.heading, 'Lessen');
    assert.deepEqual(shown.names, lessons);
    assert.deepEqual(shown.links, lessons.map((n) => '?lesson=' + n));
    assert.deepEqual(shown.files, [], 'the working directory stays empty');
    const write = await page.evaluate(() => {
      try {
        window.Module.FS.writeFile('/lessons/LOGBIF.PRM', new Uint8Array(3));
        return 'written';
      } catch (e) {
        return 'refused';
      }
    });
    assert.equal(write, 'refused');
  } finally {
    await context.close();
  }
});

test('?args=-fLOGBIF.PRM on a fresh profile draws the lesson as the desktop program does', async () => {
  const desktop = await runReplay(draw, { args: ['-fLOGBIF.PRM'] });
  assert.equal(desktop.status, 3);
  const { page, context } = await openPage(browser, url, { args: ['-fLOGBIF.PRM'] });
  try {
    assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
    const snaps = await runInPage(page, draw);
    assert.ok(differingPixels(snaps['drawn.png'], desktop.snaps['drawn.png']) <= kTolerance);
  } finally {
    await context.close();
  }
});

test('one click on a lesson opens the page with it drawn', async (t) => {
  // Drawing at once needs the start-up option -d.
  const probe = await runReplay('snap drawn.png\n', { args: ['-fLOGBIF.PRM', '-d'] });
  if (probe.status === 40) {
    t.skip('this build has no start-up option -d');
    return;
  }
  const { page, context } = await openPage(browser, url);
  try {
    await Promise.all([
      page.waitForNavigation(),
      page.click('#lesson-list a[href="?lesson=LOGBIF.PRM"]'),
    ]);
    assert.match(page.url(), /\?lesson=LOGBIF\.PRM$/);
    await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 60000 });
    const snaps = await runInPage(page, 'snap drawn.png\n');
    assert.ok(differingPixels(snaps['drawn.png'], probe.snaps['drawn.png']) <= kTolerance);
  } finally {
    await context.close();
  }
});
