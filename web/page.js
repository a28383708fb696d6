// The page around the program: the canvas, keyboard and mouse, the speaker,
// the files panel, and window.quirnel for automated checks. index.html has
// begun to load the program and to read the saved files (window.Module,
// window.quirnelBuild); the program starts once this has filled in the rest.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const lang = window.quirnelLang; // web/lang.js: the page's language and labels
  const say = lang.text;
  const args = [...lang.args(), ...(window.quirnelLessons?.lessonArgs(params) ??
    (params.get('args') || '').split(/\s+/).filter((a) => a.length > 0))
    .concat(window.quirnelApp ? window.quirnelApp.startArgs() : [])]; // a link: its picture at once
  const build = window.quirnelBuild;
  const Module = window.Module;
  const WORK_DIR = build.workDir;
  const threaded = build.threaded;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const frame = document.createElement('canvas');
  const frameContext = frame.getContext('2d');
  const noticeLine = document.getElementById('notice');
  const fileList = document.getElementById('file-list');
  const log = document.getElementById('log');

  const quirnel = {
    inputs: 0,
    waiting: false,
    exitCode: null,
    threaded: threaded,
    lang: lang.code,
    firstFrameMs: null, // from the start of the navigation to the program's first frame on the canvas
    screen() {
      if (!quirnel.ready) return null;
      const dims = Module._malloc(8);
      try {
        const at = Module._quirnel_web_screen(dims);
        const width = Module.HEAP32[dims >> 2];
        const height = Module.HEAP32[(dims >> 2) + 1];
        return { width, height, rgba: Module.HEAPU8.slice(at, at + width * height * 4) };
      } finally {
        Module._free(dims);
      }
    },
    readFile(name) {
      try {
        return Module.FS.readFile(path(name));
      } catch (e) {
        return null;
      }
    },
    writeFile(name, bytes) {
      Module.FS.writeFile(path(name), bytes);
      filesChanged();
    },
    listFiles() {
      if (!quirnel.ready) return [];
      const FS = Module.FS;
      return FS.readdir(WORK_DIR)
        .filter((n) => n !== '.' && n !== '..' && FS.isFile(FS.stat(WORK_DIR + '/' + n).mode))
        .sort();
    },
    ready: false,
    saving: false, // the working directory is being written to IndexedDB
    controls: false, // the controls of touch.js and picture.js are there
  };
  window.quirnel = quirnel;

  // The key bar, touch, wheel, help and scaling (touch.js) and the picture
  // dialog (picture.js) are built once the program's first frame is on the
  // screen: the frame comes first, they follow at once. Until then they wait
  // here (their scripts come after this one).
  const laterControls = [];
  window.quirnelControls = (build) => (quirnel.controls ? build() : laterControls.push(build));
  function buildControls() {
    if (quirnel.controls) return;
    quirnel.controls = true;
    for (const build of laterControls.splice(0)) build();
  }
  // After the frame now drawn has been painted (or soon, in a hidden tab,
  // which paints nothing).
  function buildControlsAfterPaint() {
    requestAnimationFrame(() => setTimeout(buildControls, 0));
    setTimeout(buildControls, 500);
  }
  // A program that never draws (it could not load or start) still gets them.
  window.addEventListener('load', () => setTimeout(buildControls, 3000));

  function path(name) {
    return String(name).startsWith('/') ? String(name) : WORK_DIR + '/' + name;
  }

  function showNotice(text) {
    noticeLine.textContent = text;
  }

  // ------------------------------------------------------------ screen --
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (page.wake) page.wake(); // the program draws the picture again at the new size
    }
  }

  // ----------------------------------------------------------- speaker --
  let audio = null, oscillator = null, gain = null, toneHz = 0;
  function startAudio() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start();
    setTone(toneHz);
  }
  function setTone(hz) {
    toneHz = hz;
    if (!audio) return;
    const now = audio.currentTime;
    if (hz > 0) oscillator.frequency.setValueAtTime(Math.min(hz, 20000), now);
    gain.gain.setValueAtTime(hz > 0 ? 0.08 : 0, now);
  }

  // --------------------------------------------------------- the files --
  // Every tab of the site shares one store (IndexedDB). IDBFS's own save
  // makes the store a copy of this tab's directory, which would delete or
  // overwrite what other tabs saved meanwhile; the save here merges instead.
  // `known` holds, per file, the time stamp of the version this tab last had
  // in common with the store: a file missing here but known was deleted
  // here; a stored version of another time came from another tab. When both
  // tabs wrote a name, the store's file keeps it and this tab's moves to the
  // first free name. Other tabs hear of each save and take the new files
  // into their directories (and panels), so that names are chosen against
  // the store.
  const known = new Map();
  const otherTabs = typeof BroadcastChannel === 'function' ? new BroadcastChannel('quirnel-files') : null;
  if (otherTabs) otherTabs.onmessage = () => saveFiles();

  function settled(fn, ...args) {
    return new Promise((resolve, reject) => fn(...args, (error, value) => (error ? reject(error) : resolve(value))));
  }
  function transactionDone(transaction) {
    return new Promise((resolve, reject) => {
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error);
    });
  }
  function rememberStore() {
    const IDBFS = Module.FS.filesystems.IDBFS;
    IDBFS.getLocalSet(Module.FS.lookupPath(WORK_DIR).node.mount, (error, local) => {
      if (error) return;
      known.clear();
      for (const [p, e] of Object.entries(local.entries)) known.set(p, e.timestamp.getTime());
    });
  }
  // A name free here and in the store: quirnel-0001.png counts on, others
  // get ~2, ~3, ... before the extension.
  function freeName(p, taken) {
    const numbered = /^(.*\/quirnel-)(\d{4})(\.png)$/.exec(p);
    for (let n = 2; ; ++n) {
      const q = numbered ? numbered[1] + String(Number(numbered[2]) + n - 1).padStart(4, '0') + numbered[3]
                         : p.replace(/(\.[^./]*)?$/, (ext) => '~' + n + ext);
      if (!taken.has(q)) return q;
    }
  }
  async function mergeWithStore() {
    const FS = Module.FS, IDBFS = FS.filesystems.IDBFS;
    const mount = FS.lookupPath(WORK_DIR).node.mount;
    const local = (await settled(IDBFS.getLocalSet, mount)).entries;
    const remoteSet = await settled(IDBFS.getRemoteSet, mount);
    const remote = remoteSet.entries, db = remoteSet.db;
    const time = (e) => (e ? e.timestamp.getTime() : undefined);
    const taken = new Set([...Object.keys(local), ...Object.keys(remote)]);
    const pull = [], push = [], drop = [], moved = [];
    for (const p of Object.keys(remote)) {
      const r = time(remote[p]), l = time(local[p]), k = known.get(p);
      if (r === l) known.set(p, r);
      if (l === undefined) {
        if (k === r) drop.push(p); // deleted here
        else pull.push(p); // new from another tab
      } else if (r !== l && r !== k) {
        if (l !== k) {
          // Written here and in another tab: this tab's file moves aside.
          const q = freeName(p, taken);
          taken.add(q);
          FS.rename(p, q);
          moved.push([p, q]);
          push.push(q);
        }
        pull.push(p);
      }
    }
    for (const p of Object.keys(local)) {
      const r = time(remote[p]), l = time(local[p]);
      if (r === undefined || (r !== l && r === known.get(p))) push.push(p);
    }
    if (pull.length) {
      const reading = db.transaction([IDBFS.DB_STORE_NAME], 'readonly');
      const store = reading.objectStore(IDBFS.DB_STORE_NAME);
      const entries = new Map();
      for (const p of pull) IDBFS.loadRemoteEntry(store, p, (error, entry) => { if (!error) entries.set(p, entry); });
      await transactionDone(reading);
      for (const [p, entry] of entries) {
        await settled(IDBFS.storeLocalEntry, p, entry);
        known.set(p, time(entry));
      }
    }
    if (push.length || drop.length) {
      const writing = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      const store = writing.objectStore(IDBFS.DB_STORE_NAME);
      const stored = new Map();
      for (const p of push)
        IDBFS.loadLocalEntry(p, (error, entry) => {
          if (error) return;
          stored.set(p, time(entry));
          IDBFS.storeRemoteEntry(store, p, entry, () => {});
        });
      for (const p of drop) IDBFS.removeRemoteEntry(store, p, () => {});
      await transactionDone(writing);
      for (const [p, t] of stored) known.set(p, t);
      for (const p of drop) known.delete(p);
    }
    for (const [p, q] of moved)
      showNotice(say('otherTab', p.slice(WORK_DIR.length + 1), q.slice(WORK_DIR.length + 1)));
    if (pull.length || moved.length) showFiles();
    if (otherTabs && (push.length || drop.length)) otherTabs.postMessage('saved');
  }

  let syncing = false, syncAgain = false;
  function saveFiles() {
    if (!quirnel.ready) return;
    quirnel.saving = true;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    mergeWithStore().then(() => null, (error) => error || say('unknownError')).then((error) => {
      syncing = false;
      if (error) showNotice(say('saveFailed') + error);
      if (syncAgain) {
        syncAgain = false;
        saveFiles();
      } else {
        quirnel.saving = false;
        for (const done of saved.splice(0)) done();
      }
    });
  }
  // Calls done once the directory is in the store (merged as every save is).
  const saved = [];
  function saveThen(done) {
    if (!quirnel.ready) return done();
    saved.push(done);
    saveFiles();
  }
  // A page that goes (reload, tab closed) while a save is under way would
  // lose the files not yet in the store: they are kept in localStorage, which
  // writes at once, and the next start takes them into the directory, where
  // the first save merges them with the store as any file written here (a
  // name another tab wrote meanwhile keeps that tab's file; this one moves).
  const UNSAVED = 'quirnel-unsaved';
  function keepUnsaved() {
    if (!quirnel.ready) return;
    const FS = Module.FS, IDBFS = FS.filesystems.IDBFS;
    let local;
    IDBFS.getLocalSet(FS.lookupPath(WORK_DIR).node.mount, (error, set) => { local = error ? {} : set.entries; });
    const kept = [];
    for (const [p, e] of Object.entries(local)) {
      const time = e.timestamp.getTime();
      if (time === known.get(p) || !FS.isFile(FS.stat(p).mode)) continue;
      let data = '';
      const bytes = FS.readFile(p);
      for (let at = 0; at < bytes.length; at += 0x8000)
        data += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
      kept.push({ path: p, time, base: known.get(p) ?? null, data });
    }
    if (kept.length === 0) return;
    try {
      const earlier = JSON.parse(localStorage.getItem(UNSAVED) || '[]').filter((e) => !kept.some((k) => k.path === e.path));
      localStorage.setItem(UNSAVED, JSON.stringify([...earlier, ...kept]));
      keptHere = kept;
    } catch (e) {
      console.log('Quirnel: files not kept: ' + e);
    }
  }
  let keptHere = [];
  window.addEventListener('pagehide', keepUnsaved);
  // Back from the browser's cache: this page saves its files itself again.
  window.addEventListener('pageshow', (event) => {
    if (!event.persisted || keptHere.length === 0) return;
    try {
      const mine = (e) => keptHere.some((k) => k.path === e.path && k.time === e.time);
      const left = JSON.parse(localStorage.getItem(UNSAVED) || '[]').filter((e) => !mine(e));
      if (left.length) localStorage.setItem(UNSAVED, JSON.stringify(left));
      else localStorage.removeItem(UNSAVED);
    } catch (e) {
      // kept until the next start, which finds them stored
    }
    keptHere = [];
    saveFiles();
  });
  // At the start, once the store's files are in the directory.
  function takeUnsaved() {
    let kept;
    try {
      kept = JSON.parse(localStorage.getItem(UNSAVED) || '[]');
      localStorage.removeItem(UNSAVED);
    } catch (e) {
      return;
    }
    const FS = Module.FS;
    const taken = new Set(FS.readdir(WORK_DIR).map((n) => WORK_DIR + '/' + n));
    for (const e of kept) {
      let stored = null;
      try {
        stored = FS.stat(e.path).mtime.getTime();
      } catch (error) {
        // not in the store
      }
      if (stored === e.time) continue; // the save got there after all
      let p = e.path;
      if (stored !== null && stored !== e.base) {
        p = freeName(p, taken);
        print(say('otherTab', e.path.slice(WORK_DIR.length + 1), p.slice(WORK_DIR.length + 1)));
      }
      taken.add(p);
      FS.writeFile(p, Uint8Array.from(e.data, (c) => c.charCodeAt(0)));
      FS.utime(p, e.time, e.time);
    }
  }
  function showFiles() {
    const names = quirnel.listFiles();
    const shown = Array.from(fileList.children).map((li) => li.dataset.name);
    if (names.join('/') === shown.join('/')) return;
    fileList.replaceChildren(
      ...names.map((name) => {
        const li = document.createElement('li');
        li.dataset.name = name;
        const link = document.createElement('a');
        link.href = '#';
        link.textContent = name;
        link.title = say('download');
        link.addEventListener('click', (event) => {
          event.preventDefault();
          download(name);
          canvas.focus();
        });
        li.appendChild(link);
        return li;
      })
    );
  }
  function download(name) {
    const bytes = quirnel.readFile(name);
    if (!bytes) return;
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }
  // The NL | EN switch restarts the page once the files are saved.
  lang.start(saveThen);

  function filesChanged() {
    showFiles();
    saveFiles();
    // F12 snapshots are written uncompressed: compressed here (png_pack.js).
    if (self.QuirnelPng) QuirnelPng.packSnapshots(quirnel, Module.FS, WORK_DIR);
  }
  // Calls the program's function fn with these arguments, texts as C
  // strings, numbers as they are, and gives its result. (Module.ccall gives
  // a promise instead while the program waits, and the promise never
  // settles.) For touch.js and picture.js too, as quirnel.callWithTexts.
  function callWithTexts(fn, ...args) {
    const texts = [];
    try {
      return fn(...args.map((arg) => {
        if (typeof arg !== 'string') return arg;
        const bytes = new TextEncoder().encode(arg + '\0');
        const p = Module._malloc(bytes.length);
        Module.HEAPU8.set(bytes, p);
        texts.push(p);
        return p;
      }));
    } finally {
      for (const p of texts) Module._free(p);
    }
  }
  quirnel.callWithTexts = callWithTexts;
  document.getElementById('upload').addEventListener('change', async (event) => {
    for (const file of event.target.files) {
      // DOS file names are upper case; the program's file menus look for them so.
      const name = file.name.toUpperCase();
      quirnel.writeFile(name, new Uint8Array(await file.arrayBuffer()));
      if (name.endsWith('.PNG')) {
        // A Quirnel picture carries its parameter file: put that beside it.
        const prm = name.slice(0, -4) + '.PRM';
        const made = callWithTexts(Module._quirnel_web_prm_of_png, name, prm);
        showNotice(made ? say('uploadedWithParameters', name, prm) : say('uploadedWithoutParameters', name));
        filesChanged();
      } else {
        showNotice(say('uploaded', name));
      }
    }
    event.target.value = '';
    canvas.focus();
  });

  // -------------------------------------------------- keyboard, mouse --
  function toggleFullscreen() {
    const monitor = document.getElementById('monitor');
    if (document.fullscreenElement) document.exitFullscreen();
    else if (monitor.requestFullscreen) monitor.requestFullscreen();
    canvas.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.addEventListener('fullscreenchange', () => setTimeout(fitCanvas, 0));

  function deliver(handled) {
    if (handled && page.wake) page.wake();
    return handled;
  }
  window.addEventListener('keydown', (event) => {
    startAudio();
    if (!quirnel.ready || event.isComposing) return;
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    const alt = event.altKey && !event.getModifierState('AltGraph');
    const typed = [...event.key].length === 1 && !event.ctrlKey && !alt;
    const taken = callWithTexts(Module._quirnel_web_key, event.key, typed ? 1 : 0, event.shiftKey ? 1 : 0,
      event.ctrlKey ? 1 : 0, alt ? 1 : 0);
    if (deliver(taken !== 0) || event.key === 'Tab' || event.key === 'Backspace' || /^F\d+$/.test(event.key))
      event.preventDefault();
  });

  function canvasPoint(event) {
    const rect = canvas.getBoundingClientRect();
    return [Math.floor(((event.clientX - rect.left) * canvas.width) / rect.width),
            Math.floor(((event.clientY - rect.top) * canvas.height) / rect.height)];
  }
  canvas.addEventListener('mousemove', (event) => {
    if (!quirnel.ready) return;
    const [x, y] = canvasPoint(event);
    Module._quirnel_web_mouse_move(x, y);
    deliver(true);
  });
  const buttonOf = [0, 2, 1]; // DOM: left, middle, right
  function mouseButton(event, down) {
    startAudio();
    if (!quirnel.ready || event.button > 2) return;
    Module._quirnel_web_mouse_button(buttonOf[event.button], down ? 1 : 0);
    deliver(true);
    event.preventDefault();
    canvas.focus();
  }
  canvas.addEventListener('mousedown', (event) => mouseButton(event, true));
  canvas.addEventListener('mouseup', (event) => mouseButton(event, false));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---------------------------------------- the backend's side (web_library.js) --
  const channel = new MessageChannel();
  const yields = [];
  channel.port1.onmessage = () => yields.shift()();
  // Pixels from the heap for ImageData: read in place from the
  // single-threaded build's heap; a heap shared between threads needs a copy
  // of its own.
  const pixelsOf = threaded ? (rgba) => new Uint8ClampedArray(rgba)
    : (rgba) => new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length);
  const shownAt = { x: 0, y: 0, w: 0, h: 0 }; // where the frame was drawn last
  quirnel.view = shownAt; // in canvas pixels, for the tests' pointer positions
  const page = {
    canvas,
    wake: null,
    present(rgba, width, height, x, y, w, h) {
      if (frame.width !== width || frame.height !== height) {
        frame.width = width;
        frame.height = height;
      }
      frameContext.putImageData(new ImageData(pixelsOf(rgba), width, height), 0, 0);
      context.imageSmoothingEnabled = false;
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(frame, 0, 0, width, height, x, y, w, h);
      Object.assign(shownAt, { x, y, w, h });
      if (quirnel.firstFrameMs === null) {
        quirnel.firstFrameMs = performance.now();
        noticeLine.textContent = '';
        buildControlsAfterPaint();
        window.quirnelApp?.firstFrame();
      }
    },
    // A block of the frame shown last (a box of changed pixels, the text
    // cursor's cell at a blink): only the block is copied into the frame, which
    // is then scaled whole as present() does. A clip around the block would
    // let the browser sample the scaled frame differently: a canvas pixel that
    // falls exactly between two frame pixels could take the other one.
    presentBlock(rgba, x, y, w, h) {
      frameContext.putImageData(new ImageData(pixelsOf(rgba), w, h), x, y);
      context.imageSmoothingEnabled = false;
      context.drawImage(frame, 0, 0, frame.width, frame.height, shownAt.x, shownAt.y, shownAt.w, shownAt.h);
    },
    yieldThen(resume) {
      yields.push(resume);
      channel.port2.postMessage(0);
    },
    tone: setTone,
    state(inputs, waiting) {
      const wasWaiting = quirnel.waiting;
      quirnel.inputs = inputs;
      quirnel.waiting = waiting;
      if (waiting && !wasWaiting) filesChanged(); // the program may have written a file
    },
    notice(text) {
      showNotice(text);
      filesChanged(); // a snapshot has been saved
    },
    exited(code) {
      quirnel.exitCode = code;
      quirnel.waiting = false;
      buildControls();
      filesChanged();
      showNotice(say('exited', code));
    },
  };

  // ------------------------------------------------------- start-up --
  function print(text) {
    log.textContent += text + '\n';
    console.log(text);
  }
  Object.assign(Module, {
    quirnelPage: page,
    quirnelPrint: print,
    onRuntimeInitialized() {
      quirnel.ready = true;
      fitCanvas();
      new ResizeObserver(fitCanvas).observe(canvas);
      canvas.focus();
      showFiles();
      window.quirnelLessons?.show(Module.FS, quirnel);
      Module.callMain(args);
    },
  });
  // Beside the runtime's own (the embedded lessons), once the saved files are read.
  (Module.preRun ??= []).push(
    () => {
      if (build.filesError) print(say('readFailed') + build.filesError);
      Module.FS.chdir(WORK_DIR);
      rememberStore();
      takeUnsaved();
    },
    () => window.quirnelApp && window.quirnelApp.preRun(Module));
  if (build.pageAwaited) Module.removeRunDependency('quirnel-page');
})();
