// The page's pointer and touch helpers: the wheel, fingers on the screen
// (a tap clicks, a long press clicks right, a drag drags, two fingers pinch
// as the wheel turns), the on-screen key bar, the device's own keyboard, the
// help with the table of keys, and the scaling option. Talks to the program
// through the web backend's exported functions, as page.js does.
'use strict';
// Built once the program's first frame is on the screen (page.js).
window.quirnelControls(() => {
  const params = new URLSearchParams(location.search);
  const language = window.quirnelLang.code; // web/lang.js

  // Every text this file shows is in the page's table (web/lang.js).
  const text = (name) => window.quirnelLang.text(name);

  // The key bar: names as replay scripts name the keys, and what the
  // buttons show.
  const KEY_BAR = [
    ['ESC', 'ESC'], ['ENTER', 'ENTER'], ['UP', '\u2191'], ['DOWN', '\u2193'], ['LEFT', '\u2190'],
    ['RIGHT', '\u2192'], ['PGUP', 'PgUp'], ['PGDN', 'PgDn'], ['HOME', 'Home'], ['END', 'End'],
    ['TAB', 'Tab'], ['BS', 'BS'], ['DEL', 'Del'], ['INS', 'Ins'], ['SPACE', text('keySpace')],
    ['F1', 'F1'], ['F2', 'F2'], ['F3', 'F3'], ['F4', 'F4'], ['F5', 'F5'], ['F6', 'F6'],
    ['F7', 'F7'], ['F8', 'F8'], ['F9', 'F9'], ['F10', 'F10'], ['F12', 'F12'],
    ['J', 'J'], ['N', 'N'], ['Y', 'Y'],
  ];

  const canvas = document.getElementById('screen');
  const monitor = document.getElementById('monitor');
  const status = document.getElementById('status');
  const ready = () => window.quirnel && window.quirnel.ready && window.Module;
  const wake = () => {
    const page = window.Module && window.Module.quirnelPage;
    if (page && page.wake) page.wake();
  };

  function canvasPoint(clientX, clientY) {
    const rect = canvas.getBoundingClientRect();
    return [Math.floor(((clientX - rect.left) * canvas.width) / rect.width),
            Math.floor(((clientY - rect.top) * canvas.height) / rect.height)];
  }
  function moveTo(clientX, clientY) {
    const [x, y] = canvasPoint(clientX, clientY);
    Module._quirnel_web_mouse_move(x, y);
  }
  function button(which, down) {
    Module._quirnel_web_mouse_button(which, down ? 1 : 0);
    wake();
  }
  function wheel(notches) {
    if (notches === 0) return;
    Module._quirnel_web_mouse_wheel(notches);
    wake();
  }
  function key(name) {
    if (!ready()) return false;
    const taken = window.quirnel.callWithTexts(Module._quirnel_web_named_key, name) !== 0;
    if (taken) wake();
    return taken;
  }

  // ------------------------------------------------------------ wheel --
  // A notch is 100 pixels, 3 lines or one page of scrolling; touchpads
  // scroll in small steps that add up.
  let wheelRest = 0;
  canvas.addEventListener('wheel', (event) => {
    if (!ready()) return;
    event.preventDefault();
    const perNotch = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
    wheelRest += event.deltaY / perNotch;
    const notches = Math.trunc(wheelRest);
    wheelRest -= notches;
    moveTo(event.clientX, event.clientY);
    wheel(-notches); // scrolling up turns the wheel forward
  }, { passive: false });

  // ---------------------------------------------------------- fingers --
  const LONG_PRESS_MS = 500;
  const DRAG_PIXELS = 10; // a finger that moves less is still a tap
  const PINCH_STEP = Math.SQRT2; // spread (or narrowed) by this much: one notch
  let finger = null; // {x, y, startX, startY, dragging, timer, done}
  let pinch = null;  // {distance}

  function spread(touches) {
    return Math.hypot(touches[0].clientX - touches[1].clientX,
                      touches[0].clientY - touches[1].clientY);
  }
  function endFinger() {
    if (finger && finger.timer) clearTimeout(finger.timer);
    finger = null;
  }

  canvas.addEventListener('touchstart', (event) => {
    if (!ready()) return;
    event.preventDefault();
    canvas.focus();
    showKeyBar(true);
    if (event.touches.length >= 2) {
      // A second finger: a pinch, no click.
      if (finger && finger.dragging) button(0, false);
      endFinger();
      pinch = { distance: spread(event.touches) };
      return;
    }
    const t = event.changedTouches[0];
    finger = { x: t.clientX, y: t.clientY, startX: t.clientX, startY: t.clientY,
               dragging: false, done: false, timer: 0 };
    moveTo(t.clientX, t.clientY);
    wake();
    finger.timer = setTimeout(() => {
      // Held still: a right click.
      if (!finger || finger.dragging) return;
      finger.done = true;
      button(1, true);
      button(1, false);
    }, LONG_PRESS_MS);
  }, { passive: false });

  canvas.addEventListener('touchmove', (event) => {
    if (!ready()) return;
    event.preventDefault();
    if (pinch && event.touches.length >= 2) {
      const distance = spread(event.touches);
      const ratio = Math.log(distance / pinch.distance) / Math.log(PINCH_STEP);
      const steps = Math.trunc(ratio + Math.sign(ratio) * 1e-9); // 2^-k is not exact in logs
      if (steps !== 0) {
        moveTo((event.touches[0].clientX + event.touches[1].clientX) / 2,
               (event.touches[0].clientY + event.touches[1].clientY) / 2);
        wheel(steps); // fingers apart zoom in, as the wheel turned forward
        pinch.distance *= Math.pow(PINCH_STEP, steps);
      }
      return;
    }
    if (!finger || finger.done) return;
    const t = event.changedTouches[0];
    if (!finger.dragging &&
        Math.hypot(t.clientX - finger.startX, t.clientY - finger.startY) >= DRAG_PIXELS) {
      // The press where the finger came down, then the drag.
      finger.dragging = true;
      clearTimeout(finger.timer);
      moveTo(finger.startX, finger.startY);
      button(0, true);
    }
    moveTo(t.clientX, t.clientY);
    wake();
  }, { passive: false });

  function touchEnd(event) {
    if (!ready()) return;
    event.preventDefault();
    if (pinch) {
      if (event.touches.length === 0) pinch = null;
      return;
    }
    if (!finger) return;
    if (finger.dragging) {
      const t = event.changedTouches[0];
      moveTo(t.clientX, t.clientY);
      button(0, false);
    } else if (!finger.done) {
      button(0, true);
      button(0, false);
    }
    endFinger();
  }
  canvas.addEventListener('touchend', touchEnd, { passive: false });
  canvas.addEventListener('touchcancel', touchEnd, { passive: false });

  // --------------------------------------------------------- key bar --
  const bar = document.createElement('div');
  bar.id = 'keybar';
  bar.hidden = true;
  for (const [name, label] of KEY_BAR) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.key = name;
    b.textContent = label;
    bar.appendChild(b);
  }
  // The device's own keyboard comes up for a text field that has the focus.
  const typing = document.createElement('input');
  typing.id = 'typing';
  typing.type = 'text';
  typing.autocomplete = 'off';
  typing.autocapitalize = 'off';
  typing.spellcheck = false;
  typing.setAttribute('aria-label', text('keyboard'));
  const keyboardButton = document.createElement('button');
  keyboardButton.type = 'button';
  keyboardButton.id = 'keyboard';
  keyboardButton.textContent = text('keyboard');
  keyboardButton.title = text('keyboardTitle');
  bar.appendChild(keyboardButton);
  bar.appendChild(typing);
  monitor.insertBefore(bar, status);

  // Buttons act on pointerdown, so a finger's tap is not delayed and the
  // focus (with the device's keyboard) stays where it is.
  bar.addEventListener('pointerdown', (event) => {
    const b = event.target.closest('button');
    if (!b) return;
    event.preventDefault();
    if (b === keyboardButton) {
      typing.focus();
      return;
    }
    key(b.dataset.key);
  });
  bar.addEventListener('click', (event) => {
    // Keyboard users (Enter or Space on a focused button) arrive here only.
    const b = event.target.closest('button');
    if (!b || event.detail !== 0) return;
    if (b === keyboardButton) typing.focus();
    else key(b.dataset.key);
  });

  // Text from the device's keyboard. Keys the page already took on keydown
  // (a hardware keyboard) come here too and are not sent twice.
  let takenByKeydown = false;
  typing.addEventListener('keydown', (event) => {
    // Soft keyboards send 'Unidentified' (code 229) and their text comes as input.
    if (event.key === 'Unidentified' || event.keyCode === 229) return;
    takenByKeydown = true;
    setTimeout(() => { takenByKeydown = false; }, 0);
  });
  typing.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (takenByKeydown || !ready()) return;
    if (event.inputType === 'deleteContentBackward') key('BS');
    else if (event.inputType === 'deleteContentForward') key('DEL');
    else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') key('ENTER');
    else if (event.data) {
      for (const ch of event.data) {
        if (window.quirnel.callWithTexts(Module._quirnel_web_key, ch, 1, 0, 0, 0)) wake();
      }
    }
  });

  const keysToggle = document.createElement('button');
  keysToggle.type = 'button';
  keysToggle.id = 'keys-toggle';
  keysToggle.textContent = text('keys');
  keysToggle.title = text('keysTitle');
  keysToggle.addEventListener('click', () => showKeyBar(bar.hidden));

  function showKeyBar(on) {
    if (bar.hidden === !on) return;
    bar.hidden = !on;
    try { localStorage.setItem('quirnel-keybar', on ? '1' : '0'); } catch (e) { /* private mode */ }
  }
  const touchDevice = (navigator.maxTouchPoints || 0) > 0 ||
    (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  let stored = null;
  try { stored = localStorage.getItem('quirnel-keybar'); } catch (e) { /* private mode */ }
  showKeyBar(params.get('keys') === '1' || (params.get('keys') !== '0' &&
             (stored === '1' || (stored === null && touchDevice))));

  // ---------------------------------------------------------- scaling --
  const wholeLabel = document.createElement('label');
  wholeLabel.id = 'whole-label';
  wholeLabel.title = text('wholeTitle');
  const whole = document.createElement('input');
  whole.type = 'checkbox';
  whole.id = 'whole';
  wholeLabel.append(whole, ' ' + text('whole'));
  try { whole.checked = localStorage.getItem('quirnel-whole') === '1'; } catch (e) { /* private mode */ }
  function applyScaling() {
    if (!ready()) return;
    Module._quirnel_web_whole_factors(whole.checked ? 1 : 0);
    wake();
  }
  whole.addEventListener('change', () => {
    try { localStorage.setItem('quirnel-whole', whole.checked ? '1' : '0'); } catch (e) { /* private mode */ }
    applyScaling();
    canvas.focus();
  });
  const waitReady = setInterval(() => {
    if (!ready()) return;
    clearInterval(waitReady);
    applyScaling();
  }, 50);

  // ------------------------------------------------------------- help --
  const helpButton = document.createElement('button');
  helpButton.type = 'button';
  helpButton.id = 'help-button';
  helpButton.textContent = text('help');
  helpButton.title = text('helpTitle');
  helpButton.setAttribute('aria-label', text('helpTitle'));
  const help = document.createElement('dialog');
  help.id = 'help';
  document.body.appendChild(help);
  helpButton.addEventListener('click', async () => {
    if (!help.dataset.loaded) {
      try {
        const response = await fetch('KEYS.md');
        if (!response.ok) throw new Error(response.status);
        fillHelp(await response.text());
        help.dataset.loaded = '1';
      } catch (e) {
        help.replaceChildren(paragraph(text('helpMissing')), closeButton());
      }
    }
    help.showModal();
  });
  function paragraph(content) {
    const p = document.createElement('p');
    p.textContent = content;
    return p;
  }
  function closeButton() {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text('close');
    b.addEventListener('click', () => { help.close(); canvas.focus(); });
    return b;
  }
  // The keys and the column of the current language from docs/KEYS.md:
  // "## Screen" headings and "| key | Nederlands | English |" rows.
  function fillHelp(markdown) {
    const parts = [closeButton()];
    const h = document.createElement('h2');
    h.textContent = text('helpHeading');
    parts.push(h);
    let table = null;
    let nl = 1, en = 2; // columns of the two languages in the current table
    const plain = (s) => s.replace(/`/g, '').replace(/\\\|/g, '|').trim();
    const half = (s) => {
      // "Dutch / English" in headings and key names: the language's half.
      const halves = s.split(' / ');
      return halves.length === 2 ? halves[language === 'en' ? 1 : 0] : s;
    };
    for (const line of markdown.split('\n')) {
      if (line.startsWith('## ')) {
        const h3 = document.createElement('h3');
        h3.textContent = half(plain(line.slice(3)));
        parts.push(h3);
        table = null;
      } else if (line.startsWith('|') && !/^\|[-| ]+\|$/.test(line)) {
        const cells = line.slice(1, -1).split(/(?<!\\)\|/).map(plain);
        if (cells.includes('Nederlands')) {
          // The heading row: the key is everything before the Dutch column.
          nl = cells.indexOf('Nederlands');
          en = cells.indexOf('English');
          continue;
        }
        if (nl < 1 || en < 0 || cells.length <= Math.max(nl, en)) continue;
        if (!table) {
          table = document.createElement('table');
          parts.push(table);
        }
        const row = table.insertRow();
        row.insertCell().textContent = cells.slice(0, nl).map(half).join(' ');
        row.insertCell().textContent = cells[language === 'en' ? en : nl];
      }
    }
    help.replaceChildren(...parts);
  }

  status.append(keysToggle, wholeLabel, helpButton);
});
