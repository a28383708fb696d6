// The page itself: saved files survive a reload, the program's exit code,
// the files panel, and the start in any order of arrival.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  differingPixels, launchBrowser, openPage, runInPage, runReplay, screenOf, startServer,
} from './support.mjs';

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

// The bytes of a file the program has just saved: there as soon as the page
// reports the program waiting.
const savedFile = (page, name) => page.evaluate((n) => Array.from(window.quirnel.readFile(n) ?? []), name);

// Another tab's save: a file written straight into the store, as IDBFS keeps
// it (run in the page).
function storeAsOtherTab(name, bytes) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('/quirnel');
    open.onsuccess = () => {
      const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(Date.now() - 5000), mode: 0o100644,
        contents: new Uint8Array(bytes) }, '/quirnel/' + name);
      tx.oncomplete = () => {
        open.result.close();
        resolve();
      };
      tx.onerror = reject;
    };
    open.onerror = reject;
  });
}

test('files the program saves survive a reload, and the panel lists them', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    await runInPage(page, saveDefaultPrm);
    const saved = await savedFile(page, 'DEFAULT.PRM');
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

// While the program waits it still lets the page run for a moment now and
// then (a check of the keyboard and mouse between two idle waits). A key that
// arrives in such a moment is taken by one of those checks; the program must
// look at it before it waits again, else the page says it waits with the
// key unread (here: the name typed, the file not yet saved).
test('a key that arrives while a waiting program lets the page run is read before the page says it waits', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    await runInPage(page, saveDefaultPrm.replace(/key ENTER\n$/, '')); // the file name is asked
    // The program's next moment for the page is held until the key is there.
    await page.evaluate(() => {
      const side = window.Module.quirnelPage, yieldThen = side.yieldThen;
      side.yieldThen = (resume) => {
        side.yieldThen = yieldThen;
        window.releaseProgram = () => yieldThen(resume);
      };
    });
    await page.waitForFunction(() => window.releaseProgram !== undefined);
    const before = await page.evaluate(() => window.quirnel.inputs);
    await page.keyboard.press('Enter');
    await page.evaluate(() => window.releaseProgram());
    await page.waitForFunction((n) => window.quirnel.inputs > n && window.quirnel.waiting, {}, before);
    assert.equal((await savedFile(page, 'DEFAULT.PRM')).length, 1057);
  } finally {
    await context.close();
  }
});

// Keys the program has no DOS key for (modifiers alone, the browser's zoom
// keys) stay the browser's; the keys it takes are the page's alone. The
// program waits all the while, as it does whenever the page has a key.
test('a key the program refuses is left to the browser, a key it takes is not', async () => {
  const { page, context, errors } = await openPage(browser, url);
  try {
    // Added after the page's own: sees what the page did with each key.
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (event) =>
        window.keysSeen.push([event.key, event.ctrlKey, event.defaultPrevented]));
    });
    const before = await page.evaluate(() => window.quirnel.inputs);
    const refused = [['Shift'], ['Control'], ['Meta'], ['Control', '-'], ['Control', '='], ['Control', '0']];
    for (const [first, second] of refused) {
      await page.keyboard.down(first);
      if (second) await page.keyboard.press(second);
      await page.keyboard.up(first);
    }
    assert.deepEqual(await page.evaluate(() => window.keysSeen),
      [['Shift', false, false], ['Control', true, false], ['Meta', false, false], ['Control', true, false],
        ['-', true, false], ['Control', true, false], ['=', true, false], ['Control', true, false], ['0', true, false]]);
    assert.equal(await page.evaluate(() => window.quirnel.inputs), before);
    // Space leaves the logo: taken, and kept from the browser as before.
    await runInPage(page, 'key SPACE\n');
    assert.deepEqual((await page.evaluate(() => window.keysSeen)).at(-1), [' ', false, true]);
    const [shown] = Object.values(await runInPage(page, 'snap menu.png\n'));
    const replay = await runReplay('key SPACE\nsnap menu.png\n');
    assert.equal(differingPixels(shown, replay.snaps['menu.png']), 0);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A reload (or a closed tab) right after a save: the page writes the files to
// IndexedDB a moment later, after reading what other tabs stored. Here that
// reading never ends, so nothing reaches the store before the page goes;
// meanwhile another tab may store a file of the same name, which stays.
test('a file saved just before the page goes is there when it comes back', async () => {
  const otherTabs = [null, [9, 9, 9]];
  for (const other of otherTabs) {
    const { page, context } = await openPage(browser, url);
    try {
      await page.evaluate(() => window.quirnel.writeFile('OUD.PRM', new Uint8Array([1, 2, 3])));
      await page.waitForFunction(() => !window.quirnel.saving);
      await runInPage(page, saveDefaultPrm.replace(/key ENTER\n$/, ''));
      await page.evaluate(() => {
        window.Module.FS.filesystems.IDBFS.getRemoteSet = () => {};
      });
      await runInPage(page, 'key ENTER\n');
      const saved = await savedFile(page, 'DEFAULT.PRM');
      assert.equal(saved.length, 1057);
      assert.equal(await page.evaluate(() => window.quirnel.saving), true);
      if (other) await page.evaluate(storeAsOtherTab, 'DEFAULT.PRM', other);
      await page.reload();
      await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
      const expected = other ? { 'DEFAULT.PRM': other, 'DEFAULT~2.PRM': saved } : { 'DEFAULT.PRM': saved };
      const files = async () => Object.fromEntries(await page.evaluate(() => window.quirnel.listFiles()
        .filter((n) => n !== 'OUD.PRM').map((n) => [n, Array.from(window.quirnel.readFile(n))])));
      assert.deepEqual(await files(), expected);
      await page.waitForFunction(() => !window.quirnel.saving);
      // Stored now: the next start has them without the page's help.
      assert.equal(await page.evaluate(() => localStorage.getItem('quirnel-unsaved')), null);
      await page.reload();
      await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
      assert.deepEqual(await files(), expected);
      assert.ok((await page.evaluate(() => window.quirnel.listFiles())).includes('OUD.PRM'));
    } finally {
      await context.close();
    }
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
    saved = await savedFile(first.page, 'DEFAULT.PRM');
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
    // The last upload's notice: the damaged picture holds no parameters.
    assert.equal(await page.evaluate(() => document.getElementById('notice').textContent),
      'KAPOT.PNG geüpload; er staan geen parameters van Quirnel in');
  } finally {
    await context.close();
  }
});

test('two tabs in one profile each press F12: both pictures are there after a reload', async () => {
  const context = await browser.createBrowserContext();
  try {
    const open = async () => {
      const page = await context.newPage();
      await page.setViewport({ width: 1000, height: 560 });
      await page.goto(url);
      await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
      return page;
    };
    // Both tabs start before either has saved anything.
    const a = await open(), b = await open();
    const snapshot = async (page) => {
      const before = await page.evaluate(() => window.quirnel.listFiles());
      await page.bringToFront();
      await page.keyboard.press('F12');
      await page.waitForFunction((n) => window.quirnel.listFiles().filter((f) => f.startsWith('quirnel-')).length > n,
        {}, before.filter((f) => f.startsWith('quirnel-')).length);
      await page.waitForFunction(() => !window.quirnel.saving);
    };
    await snapshot(a);
    const pictureOfA = await a.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0001.png')));
    // B's picture differs: its logo has gone on to the main menu.
    await b.bringToFront();
    await b.keyboard.press('Space');
    await b.waitForFunction(() => window.quirnel.waiting);
    await snapshot(b);
    // A, in the background, hears of B's file (polled: a background tab
    // draws no animation frames).
    await a.waitForFunction(() => window.quirnel.listFiles().includes('quirnel-0002.png'),
      { polling: 100, timeout: 10000 });
    await a.bringToFront();
    await b.waitForFunction(() => !window.quirnel.saving);
    await a.reload();
    await a.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
    assert.deepEqual(await a.evaluate(() => window.quirnel.listFiles()), ['quirnel-0001.png', 'quirnel-0002.png']);
    assert.deepEqual(await a.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0001.png'))), pictureOfA);
    const pictureOfB = await a.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0002.png')));
    assert.notDeepEqual(pictureOfB, pictureOfA);
    await a.waitForFunction(() => document.querySelectorAll('#file-list a').length === 2);
  } finally {
    await context.close();
  }
});

// The snapshot is compressed (png_pack.js) while the save merges: also with
// a compression that ends only after the merge has moved the file aside.
test('a tab that never heard of another tab\'s file moves its own aside', async () => {
  for (const slowCompression of [false, true]) {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.goto(url);
      await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
      if (slowCompression) {
        await page.evaluate(() => {
          const Real = CompressionStream;
          window.CompressionStream = class {
            constructor(format) {
              const real = new Real(format);
              this.writable = real.writable;
              this.readable = real.readable.pipeThrough(new TransformStream({
                async transform(chunk, out) {
                  await new Promise((resolve) => setTimeout(resolve, 500));
                  out.enqueue(chunk);
                },
              }));
            }
          };
        });
      }
      // Another tab's save that this one has not heard of.
      await page.evaluate(storeAsOtherTab, 'quirnel-0001.png', [1, 2, 3]);
      await page.keyboard.press('F12'); // chooses quirnel-0001.png: this tab's directory has none
      await page.waitForFunction(() => window.quirnel.listFiles().includes('quirnel-0002.png'), { timeout: 10000 });
      await page.waitForFunction(() => !window.quirnel.saving);
      if (slowCompression) await new Promise((resolve) => setTimeout(resolve, 1500)); // the compression has ended
      await page.waitForFunction(() => !window.quirnel.saving);
      const name = `slow compression ${slowCompression}`;
      assert.deepEqual(await page.evaluate(() => Array.from(window.quirnel.readFile('quirnel-0001.png'))), [1, 2, 3],
        name);
      assert.equal((await page.evaluate(() => window.quirnel.readFile('quirnel-0002.png').length)) > 100, true, name);
      assert.match(await page.evaluate(() => document.getElementById('notice').textContent), /quirnel-0002\.png/, name);
      // The store keeps the other tab's file too.
      assert.deepEqual(await page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/quirnel');
        open.onsuccess = () => {
          const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA').get('/quirnel/quirnel-0001.png');
          get.onsuccess = () => resolve(Array.from(get.result.contents));
          get.onerror = reject;
        };
        open.onerror = reject;
      })), [1, 2, 3], name);
    } finally {
      await context.close();
    }
  }
});

test('the language switch keeps a file another tab saved that this tab has not heard of', async () => {
  const { page, context } = await openPage(browser, url);
  try {
    await page.evaluate(() => window.quirnel.writeFile('HIER.PRM', new Uint8Array([1, 2, 3])));
    await page.waitForFunction(() => !window.quirnel.saving);
    await page.evaluate(storeAsOtherTab, 'ANDER.PRM', [4, 5, 6]);
    await Promise.all([page.waitForNavigation(), page.click('#language button[data-lang="en"]')]);
    await page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
    assert.deepEqual(await page.evaluate(() => window.quirnel.listFiles()), ['ANDER.PRM', 'HIER.PRM']);
    assert.deepEqual(await savedFile(page, 'ANDER.PRM'), [4, 5, 6]);
  } finally {
    await context.close();
  }
});

// index.html starts the program's code and runtime at once, page.js fills in
// the rest: the program waits for both, whichever comes last, and for the
// saved files; a server that sends the code untyped still gets it running.
test('the program starts with its files whichever arrives last: the page\'s scripts, its runtime or its code', async () => {
  const replay = await runReplay('snap logo.png\n');
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    // Every load from the server: no service worker answers from its cache.
    await page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker);
    let late = null, untyped = false;
    await page.setRequestInterception(true);
    page.on('request', async (request) => {
      const name = new URL(request.url()).pathname.slice(1);
      if (name === late) await new Promise((resolve) => setTimeout(resolve, 700));
      if (untyped && name === late) {
        const body = Buffer.from(await (await fetch(request.url())).arrayBuffer());
        await request.respond({ status: 200, contentType: 'application/octet-stream', body });
      } else {
        await request.continue();
      }
    });
    const started = () => page.waitForFunction(() => window.quirnel?.ready && window.quirnel.waiting, { timeout: 30000 });
    await page.goto(url + '?threads=0');
    await started();
    await page.evaluate(() => window.quirnel.writeFile('KEPT.PRM', new Uint8Array([1, 2, 3])));
    await page.waitForFunction(() => !window.quirnel.saving);
    for (const [file, withoutType] of [['quirnel-page.js', false], ['quirnel.js', false], ['quirnel.wasm', true]]) {
      late = file;
      untyped = withoutType;
      await page.reload();
      await started();
      assert.deepEqual(await page.evaluate(() => window.quirnel.listFiles()), ['KEPT.PRM'], file);
      assert.equal(differingPixels(await screenOf(page), replay.snaps['logo.png']), 0, file);
      assert.ok(await page.evaluate(() => window.quirnel.firstFrameMs > 0), file);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// While a picture grows, each frame draws only the box around the pixels
// that changed: the canvas must end as a frame drawn whole shows it.
test('a picture drawn frame by frame in boxes looks as one drawn whole', async () => {
  const { page, context } = await openPage(browser, url, { args: ['-2'], threads: '0' });
  // The orbit diagram of x*x + c over c at N = 20000.
  await runInPage(page, 'key SPACE\nkey DOWN\nkey ENTER\nkey DOWN\nkey DOWN\nkey ENTER\nkey DOWN\nkey ENTER\n' +
    'key DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DOWN\nkey DEL\nkey DEL\nkey DEL\ntype "20000"\nkey ENTER\nkey ESC\nkey ENTER\n');
  await page.evaluate(() => {
    const p = window.Module.quirnelPage, block = p.presentBlock;
    window.boxes = 0;
    p.presentBlock = (...args) => {
      ++window.boxes;
      block(...args);
    };
  });
  await runInPage(page, 'key j\n');
  const canvas = () => page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
  const inBoxes = await canvas();
  const boxes = await page.evaluate(() => window.boxes);
  // The same scaling again: the next frame is drawn whole.
  await page.evaluate(() => {
    window.Module._quirnel_web_whole_factors(0);
    window.Module.quirnelPage.wake?.();
  });
  await page.waitForFunction(() => window.boxes !== undefined && new Promise((r) => setTimeout(() => r(true), 300)));
  const whole = await canvas();
  await context.close();
  assert.ok(boxes > 2, `the picture grew in boxes (${boxes})`);
  assert.ok(inBoxes.some((v, i) => i % 4 !== 3 && v !== 0), 'something is drawn');
  let differing = 0;
  for (let i = 0; i < whole.length; ++i) differing += inBoxes[i] !== whole[i];
  assert.equal(differing, 0);
});
