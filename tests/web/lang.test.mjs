// The page's language: ?lang=, the browser's language, the NL | EN switch
// that restarts the program in the other language and keeps the files.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { differingPixels, launchBrowser, openPage, runInPage, runReplay, screenOf, startServer } from './support.mjs';

let browser, server, url;
before(async () => {
  ({ server, url } = await startServer(false));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const toMenu = 'key SPACE\nsnap menu.png\n';
const labels = (page) => page.evaluate(() => ({
  lang: window.quirnel.lang,
  html: document.documentElement.lang,
  files: document.querySelector('#files h2').textContent,
  fullscreen: document.getElementById('fullscreen').textContent,
}));

test('?lang=en shows the English main menu and English labels', async () => {
  const replay = await runReplay(toMenu, { args: ['-len'] });
  const { page, context, errors } = await openPage(browser, url, { lang: 'en' });
  try {
    const snaps = await runInPage(page, toMenu);
    assert.equal(differingPixels(snaps['menu.png'], replay.snaps['menu.png']), 0);
    const dutch = await runReplay(toMenu);
    assert.ok(differingPixels(snaps['menu.png'], dutch.snaps['menu.png']) > 0, 'not the Dutch menu');
    assert.deepEqual(await labels(page), { lang: 'en', html: 'en', files: 'Files', fullscreen: 'Full screen' });
    assert.equal(await page.evaluate(() => document.getElementById('lesson-list')?.previousElementSibling?.textContent),
      'Lessons');
    assert.equal(await page.evaluate(() => document.getElementById('picture-button')?.textContent), 'Picture…');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('without ?lang= the browser\'s language decides; ?lang=nl wins over it', async () => {
  for (const [browserLanguage, lang, expected] of [
    ['en-GB', null, 'en'], ['nl-BE', null, 'nl'], ['de-DE', null, 'en'], ['en-US', 'nl', 'nl'], ['nl', 'en', 'en'],
  ]) {
    const { page, context } = await openPage(browser, url, { browserLanguage, lang });
    try {
      assert.equal((await labels(page)).lang, expected, `${browserLanguage} ${lang}`);
    } finally {
      await context.close();
    }
  }
});

const saveDefaultPrm = 'key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n' +
  'key UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\nkey ENTER\n';

test('the NL | EN switch restarts the program in English, keeps the files and the choice', async () => {
  const { page, context, errors } = await openPage(browser, url);
  try {
    assert.equal((await labels(page)).lang, 'nl');
    await runInPage(page, saveDefaultPrm);
    const saved = await page.evaluate(() => Array.from(window.quirnel.readFile('DEFAULT.PRM') ?? []));
    assert.equal(saved.length, 1057);
    await Promise.all([page.waitForNavigation(), page.click('#language button[data-lang="en"]')]);
    await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
    assert.deepEqual(await labels(page), { lang: 'en', html: 'en', files: 'Files', fullscreen: 'Full screen' });
    assert.deepEqual(await page.evaluate(() => Array.from(window.quirnel.readFile('DEFAULT.PRM') ?? [])), saved);
    const replay = await runReplay(toMenu, { args: ['-len'] });
    const snaps = await runInPage(page, toMenu);
    assert.equal(differingPixels(snaps['menu.png'], replay.snaps['menu.png']), 0);
    // The choice is remembered: the plain address opens in English too.
    await page.goto(url);
    await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
    assert.equal((await labels(page)).lang, 'en');
    // And back to Dutch.
    await Promise.all([page.waitForNavigation(), page.click('#language button[data-lang="nl"]')]);
    await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
    assert.deepEqual(await labels(page), { lang: 'nl', html: 'nl', files: 'Bestanden', fullscreen: 'Volledig scherm' });
    assert.ok((await screenOf(page)).width > 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
