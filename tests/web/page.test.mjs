// The page itself: saved files survive a reload, the program's exit code,
// and the files panel.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, runInPage, startServer } from './support.mjs';

let browser, server, url;
before(async () => {
  ({ server, url } = await startServer(false));
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const saveDefaultPrm = 'key SPACE\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey ENTER\n' +
  'key UP\nkey ENTER\nkey ENTER\nkey DOWN\nkey ENTER\nkey ENTER\n';

test('files the program saves survive a reload, and the panel lists them', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    await runInPage(page, saveDefaultPrm);
    const saved = await page.evaluate(() => Array.from(window.quirnel.readFile('DEFAULT.PRM') ?? []));
    assert.equal(saved.length, 1057);
    await page.waitForFunction(() => !window.quirnel.saving);
    await page.reload();
    await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting);
    assert.deepEqual(await page.evaluate(() => window.quirnel.listFiles()), ['DEFAULT.PRM']);
    assert.deepEqual(await page.evaluate(() => Array.from(window.quirnel.readFile('DEFAULT.PRM'))), saved);
    await page.waitForFunction(() => document.querySelector('#file-list a')?.textContent === 'DEFAULT.PRM');
    assert.equal(await page.evaluate(() => window.quirnel.readFile('NOTHERE.PRM')), null);
  } finally {
    await context.close();
  }
});

test('the exit code after the quit question, and start-up options from the address', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    assert.equal(await page.evaluate(() => window.quirnel.exitCode), null);
    await runInPage(page, 'key SPACE\nkey UP\nkey ENTER\n');
    await page.keyboard.press('j');
    await page.waitForFunction(() => window.quirnel.exitCode !== null);
    assert.equal(await page.evaluate(() => window.quirnel.exitCode), 0);
  } finally {
    await context.close();
  }
  // A parameter file that is not there ends start-up with its exit code.
  const second = await browser.createBrowserContext();
  try {
    const page = await second.newPage();
    await page.goto(url + '?args=-fGEEN.PRM');
    await page.waitForFunction(() => window.quirnel?.exitCode !== null, { timeout: 30000 });
    assert.notEqual(await page.evaluate(() => window.quirnel.exitCode), 0);
  } finally {
    await second.close();
  }
});

test('an uploaded picture puts the parameter file it carries beside it', async () => {
  let saved, picture;
  const first = await openPage(browser, url);
  try {
    await runInPage(first.page, saveDefaultPrm);
    saved = await first.page.evaluate(() => Array.from(window.quirnel.readFile('DEFAULT.PRM') ?? []));
    assert.equal(saved.length, 1057);
    await first.page.keyboard.press('F12');
    await first.page.waitForFunction(() => window.quirnel.listFiles().includes('quirnel-0001.png'));
    picture = await first.page.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0001.png')));
  } finally {
    await first.context.close();
  }
  const files = { 'LES.PNG': Uint8Array.from(picture), 'KAPOT.PNG': Uint8Array.from(picture.slice(0, 200)) };
  const { page, context } = await openPage(browser, url, { files, upload: true });
  try {
    await page.waitForFunction(() => window.quirnel.listFiles().includes('LES.PRM'));
    assert.deepEqual(await page.evaluate(() => Array.from(window.quirnel.readFile('LES.PRM'))), saved);
    assert.equal(await page.evaluate(() => window.quirnel.readFile('KAPOT.PRM')), null);
  } finally {
    await context.close();
  }
});
