// The page around the program: the canvas, keyboard and mouse, the speaker,
// the files panel, and window.quirnel for automated checks. Loads the
// threaded build when the page is cross-origin isolated (SharedArrayBuffer
// is available then) and the machine has more than two logical processors
// (on two, the workers cost more than they give), the single-threaded one
// otherwise; ?threads=1 or ?threads=0 decides instead (threads still need
// isolation).
'use strict';
(function () {
  const WORK_DIR = '/quirnel';
  const params = new URLSearchParams(location.search);
  const lang = window.quirnelLang; // web/lang.js: the page's language and labels
  const say = lang.text;
  const args = [...lang.args(), ...(window.quirnelLessons?.lessonArgs(params) ??
    (params.get('args') || '').split(/\s+/).filter((a) => a.length > 0))
    .concat(window.quirnelApp ? window.quirnelApp.startArgs() : [])]; // a link: its picture at once
  const threadsAsked = params.get('threads');
  const threaded = self.crossOriginIsolated === true &&
    (threadsAsked === null ? (navigator.hardwareConcurrency || 1) > 2 : threadsAsked !== '0');

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const frame = document.createElement('canvas');
  const frameContext = frame.getContext('2d');
  const noticeLine = document.getElementById('notice');
  const fileList = document.getElementById('file-list');
  const log = document.getElementById('log');
  const started = performance.now();

  const quirnel = {
    inputs: 0,
    waiting: false,
    exitCode: null,
    threaded: threaded,
    lang: lang.code,
    firstFrameMs: null, // from the start of the page to the first picture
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
  };
  window.quirnel = quirnel;

  function path(name) {
    return String(name).startsWith('/') ? String(name) : WORK_DIR + '/' + name;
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
  let syncing = false, syncAgain = false;
  function saveFiles() {
    if (!quirnel.ready) return;
    quirnel.saving = true;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) page.notice(say('saveFailed') + error);
      if (syncAgain) {
        syncAgain = false;
        saveFiles();
      } else {
        quirnel.saving = false;
      }
    });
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
  // The NL | EN switch restarts the page once the files are written out.
  lang.start((done) => (quirnel.ready ? Module.FS.syncfs(false, () => done()) : done()));

  function filesChanged() {
    showFiles();
    saveFiles();
    // F12 snapshots are written uncompressed: compressed here (png_pack.js).
    if (self.QuirnelPng) QuirnelPng.packSnapshots(quirnel, Module.FS, WORK_DIR);
  }
  document.getElementById('upload').addEventListener('change', async (event) => {
    for (const file of event.target.files) {
      // DOS file names are upper case; the program's file menus look for them so.
      const name = file.name.toUpperCase();
      quirnel.writeFile(name, new Uint8Array(await file.arrayBuffer()));
      if (name.endsWith('.PNG')) {
        // A Quirnel picture carries its parameter file: put that beside it.
        const prm = name.slice(0, -4) + '.PRM';
        const made = Module.ccall('quirnel_web_prm_of_png', 'number', ['string', 'string'], [name, prm]);
        page.notice(made ? say('uploadedWithParameters', name, prm) : say('uploadedWithoutParameters', name));
        filesChanged();
      } else {
        page.notice(say('uploaded', name));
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
    const taken = Module.ccall('quirnel_web_key', 'number',
      ['string', 'number', 'number', 'number', 'number'],
      [event.key, typed ? 1 : 0, event.shiftKey ? 1 : 0, event.ctrlKey ? 1 : 0, alt ? 1 : 0]);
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
      // The heap may be shared between threads; ImageData wants its own copy.
      frameContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
      context.imageSmoothingEnabled = false;
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(frame, 0, 0, width, height, x, y, w, h);
      Object.assign(shownAt, { x, y, w, h });
      if (quirnel.firstFrameMs === null) {
        quirnel.firstFrameMs = performance.now() - started;
        noticeLine.textContent = '';
      }
    },
    // A block of the frame shown last (the text cursor's cell at a blink).
    presentBlock(rgba, x, y, w, h) {
      frameContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), w, h), x, y);
      // Only the block's place on the canvas is drawn again (a clip in whole
      // pixels, so the scaling maps every pixel as in the whole frame).
      const sx = shownAt.w / frame.width, sy = shownAt.h / frame.height;
      const left = Math.floor(shownAt.x + x * sx) - 1, top = Math.floor(shownAt.y + y * sy) - 1;
      const right = Math.ceil(shownAt.x + (x + w) * sx) + 1, bottom = Math.ceil(shownAt.y + (y + h) * sy) + 1;
      context.save();
      context.beginPath();
      context.rect(left, top, right - left, bottom - top);
      context.clip();
      context.drawImage(frame, 0, 0, frame.width, frame.height, shownAt.x, shownAt.y, shownAt.w, shownAt.h);
      context.restore();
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
      noticeLine.textContent = text;
    },
    exited(code) {
      quirnel.exitCode = code;
      quirnel.waiting = false;
      filesChanged();
      page.notice(say('exited', code));
    },
  };

  // ------------------------------------------------------- start-up --
  function print(text) {
    log.textContent += text + '\n';
    console.log(text);
  }
  window.Module = {
    quirnelPage: page,
    noInitialRun: true,
    print,
    printErr: print,
    preRun: [
      () => {
        const FS = Module.FS;
        FS.mkdir(WORK_DIR);
        FS.mount(FS.filesystems.IDBFS, {}, WORK_DIR);
        Module.addRunDependency('quirnel-files');
        FS.syncfs(true, (error) => {
          if (error) print(say('readFailed') + error);
          FS.chdir(WORK_DIR);
          Module.removeRunDependency('quirnel-files');
        });
      },
      () => window.quirnelApp && window.quirnelApp.preRun(Module),
    ],
    onRuntimeInitialized() {
      quirnel.ready = true;
      fitCanvas();
      new ResizeObserver(fitCanvas).observe(canvas);
      canvas.focus();
      showFiles();
      window.quirnelLessons?.show(Module.FS, quirnel);
      Module.callMain(args);
    },
  };
  const script = document.createElement('script');
  script.src = threaded ? 'quirnel-mt.js' : 'quirnel.js';
  document.body.appendChild(script);
})();
