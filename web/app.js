// The page as an app: the service worker (offline use, threads on any static
// host), links that carry the picture, and the browser's history of the
// pictures drawn. Loaded before page.js, which calls window.quirnelApp.
//
// A link's fragment: q = the 1057 bytes of the parameter file, compressed
// (deflate) and base64url-encoded; l = the language; a = the arithmetic
// (fixed or float). Opening one draws its picture at once (-d); every
// drawing pushes an entry with its link, and going back or forward draws
// that entry's picture again in the running program.
'use strict';
(function () {
  const LINK_FILE = '/link/LINK.PRM';
  let registerWorker = () => {}; // the service worker's registration, once the program has drawn

  // ------------------------------------------------- service worker --
  // A page that starts while a newer build waits switches to it (the worker
  // agrees only when no other page of the old build is open) and loads again.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    const container = navigator.serviceWorker;
    let switching = false;
    container.addEventListener('controllerchange', () => {
      if (switching) location.reload();
    });
    const update = (registration) => {
      if (registration && registration.waiting && container.controller) {
        switching = true;
        registration.waiting.postMessage('quirnel-update');
      }
    };
    container.getRegistration().then(update, () => {});
    // Registered once the program has drawn its first frame and the page is
    // idle (or a while after the page has loaded, if the program draws
    // nothing): on the first visit the worker fetches the whole site for its
    // cache, which would slow the program's start.
    let registered = false;
    const register = () => {
      if (registered) return;
      registered = true;
      container.register('sw.js').then(update, (error) => console.log('Quirnel: no service worker: ' + error));
    };
    const whenIdle = () =>
      self.requestIdleCallback ? requestIdleCallback(register, { timeout: 2000 }) : setTimeout(register, 200);
    registerWorker = whenIdle;
    window.addEventListener('load', () => setTimeout(whenIdle, 10000));
  }

  // ---------------------------------------------------------- links --
  function toBase64url(bytes) {
    let text = '';
    for (const b of bytes) text += String.fromCharCode(b);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromBase64url(text) {
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(plain, (c) => c.charCodeAt(0));
  }
  async function through(stream, bytes) {
    const out = new Response(new Blob([bytes]).stream().pipeThrough(stream));
    return new Uint8Array(await out.arrayBuffer());
  }

  function language() {
    const query = new URLSearchParams(location.search).get('lang');
    return (window.quirnelLang && window.quirnelLang.code) || query || document.documentElement.lang || 'nl';
  }

  // The fragment of a link to the parameters.
  async function fragmentOf(image, fixed) {
    const packed = await through(new CompressionStream('deflate'), image);
    return `q=${toBase64url(packed)}&l=${encodeURIComponent(language())}&a=${fixed ? 'fixed' : 'float'}`;
  }

  // The parameters of a fragment: {image, language, fixed}, or null when it
  // holds none (or they are damaged).
  async function linkOf(fragment) {
    const fields = new URLSearchParams(fragment.replace(/^#/, ''));
    if (!fields.get('q')) return null;
    try {
      const image = await through(new DecompressionStream('deflate'), fromBase64url(fields.get('q')));
      return { image, language: fields.get('l'), fixed: fields.get('a') !== 'float' };
    } catch (error) {
      return null;
    }
  }

  // The current parameters from the program: {image, fixed}.
  function currentParameters() {
    const Module = window.Module;
    const out = Module._malloc(8);
    try {
      const at = Module._quirnel_web_parameters(out, out + 4);
      const size = Module.HEAP32[out >> 2];
      return { image: Module.HEAPU8.slice(at, at + size), fixed: Module.HEAP32[(out >> 2) + 1] !== 0 };
    } finally {
      Module._free(out);
    }
  }

  function sameBytes(a, b) {
    return a.length === b.length && a.every((byte, i) => byte === b[i]);
  }

  function addressOf(fragment) {
    return location.href.replace(/#.*$/, '') + '#' + fragment;
  }

  // -------------------------------------------------------- start-up --
  // The link the page was opened with: its language goes into the query
  // (where the page looks for it) before page.js reads it.
  const opened = new URLSearchParams(location.hash.replace(/^#/, ''));
  const openedWithLink = !!opened.get('q');
  if (openedWithLink && opened.get('l') && !new URLSearchParams(location.search).get('lang')) {
    const url = new URL(location.href);
    url.searchParams.set('lang', opened.get('l'));
    history.replaceState(history.state, '', url.href);
  }

  // Drawings and history entries one after the other: the fragments are
  // made asynchronously.
  let queue = Promise.resolve();
  function later(work) {
    queue = queue.then(work).catch((error) => console.log('Quirnel: ' + error));
  }

  // Hands a parameter image to the running program, which leaves what it
  // is doing and draws it.
  function open(image) {
    const Module = window.Module;
    const at = Module._malloc(image.length);
    Module.HEAPU8.set(image, at);
    Module._quirnel_web_open_parameters(at, image.length);
    Module._free(at);
    const page = Module.quirnelPage;
    if (page && page.wake) page.wake();
  }

  // The parameters of the entries this page made, by fragment: a step back
  // or forward to one of them reaches the program at once, even while it is
  // busy drawing (it lets the page run only now and then).
  const drawnImages = new Map();

  window.addEventListener('popstate', () => {
    const running = () => window.quirnel && window.quirnel.ready && window.quirnel.exitCode === null;
    const known = drawnImages.get(location.hash.replace(/^#/, ''));
    if (known) {
      if (running()) open(known);
      return;
    }
    later(async () => {
      const link = await linkOf(location.hash);
      if (link && running()) open(link.image);
    });
  });

  const app = {
    // The program has drawn its first frame.
    firstFrame() {
      registerWorker();
    },
    // Options for the program: a link draws its picture at once.
    startArgs() {
      if (!openedWithLink) return [];
      return ['-f' + LINK_FILE, ...(opened.get('a') === 'float' ? ['-2'] : []), '-d'];
    },
    // Before the program starts: the link's parameter file.
    preRun(Module) {
      if (!openedWithLink) return;
      Module.addRunDependency('quirnel-link');
      linkOf(location.hash).then((link) => {
        Module.FS.mkdirTree('/link');
        // A damaged link leaves no file: the program says it cannot open it.
        if (link) Module.FS.writeFile(LINK_FILE, link.image);
        Module.removeRunDependency('quirnel-link');
      });
    },
    // The program starts a drawing of these parameters: a history entry
    // with their link, unless it draws an entry the browser stepped to
    // (requested) or the current entry holds them already (a link opened).
    drawn(image, fixed, requested) {
      later(async () => {
        const fragment = await fragmentOf(image, fixed);
        drawnImages.set(fragment, image);
        if (requested) return;
        // By the parameters themselves: another browser may compress them
        // into other bytes.
        const current = location.hash.replace(/^#/, '');
        const shown = drawnImages.get(current) || (await linkOf(current) || {}).image;
        if (!shown || !sameBytes(shown, image)) history.pushState(null, '', addressOf(fragment));
      });
    },
    // Resolves when the history entries of the drawings so far are made.
    settled() {
      return queue;
    },
    // The address of the current parameters: the page and the fragment,
    // which carries everything (not this page's ?args= or ?lesson=).
    async link() {
      const { image, fixed } = currentParameters();
      return location.origin + location.pathname + '#' + (await fragmentOf(image, fixed));
    },
  };
  window.quirnelApp = app;

  // The "Link" button copies the address; where the clipboard is closed to
  // the page the address is shown to copy by hand.
  document.getElementById('link').addEventListener('click', async () => {
    // After the program has ended there are no parameters to ask for.
    if (!window.quirnel || !window.quirnel.ready || window.quirnel.exitCode !== null) return;
    const address = await app.link();
    window.quirnel.lastLink = address;
    const notice = document.getElementById('notice');
    try {
      await navigator.clipboard.writeText(address);
      notice.textContent = window.quirnelLang.text('linkCopied');
    } catch (error) {
      notice.textContent = window.quirnelLang.text('linkShown', address);
    }
    document.getElementById('screen').focus();
  });
})();
