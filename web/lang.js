// The page's language: ?lang=en or ?lang=nl, else the choice remembered from
// the NL | EN switch, else the browser's first language (nl* Dutch, anything
// else English). The page's own labels come from the table below, one entry
// a line with both languages; an element with data-text="key" shows that
// entry, data-title="key" takes it as its tooltip. The program gets -len for
// English. The switch remembers the choice and restarts the program in the
// other language; the files stay (they live in IndexedDB).
'use strict';
(function () {
  const TEXTS = {
    loading: { nl: 'Quirnel wordt geladen...', en: 'Quirnel is loading...' },
    fullscreen: { nl: 'Volledig scherm', en: 'Full screen' },
    fullscreenTitle: { nl: 'Volledig scherm (Alt+Enter)', en: 'Full screen (Alt+Enter)' },
    files: { nl: 'Bestanden', en: 'Files' },
    upload: { nl: 'Uploaden (.PRM, .PAL, .PNG)', en: 'Upload (.PRM, .PAL, .PNG)' },
    download: { nl: 'Downloaden', en: 'Download' },
    lessons: { nl: 'Lessen', en: 'Lessons' },
    lessonTitle: { nl: 'Openen en tekenen', en: 'Open and draw' },
    linkTitle: { nl: 'Adres van deze grafiek kopiëren', en: 'Copy the address of this picture' },
    linkCopied: { nl: 'Het adres van deze grafiek is gekopieerd.', en: 'The address of this picture has been copied.' },
    linkShown: { nl: 'Adres van deze grafiek: {0}', en: 'Address of this picture: {0}' },
    // web/touch.js: the key bar, the device's keyboard, the help, the scaling option
    keyboard: { nl: 'Toetsenbord', en: 'Keyboard' },
    keySpace: { nl: 'Spatie', en: 'Space' },
    keyboardTitle: { nl: 'Het toetsenbord van het apparaat, om getallen en formules te typen',
      en: "The device's keyboard, for typing numbers and formulas" },
    keys: { nl: 'Toetsen', en: 'Keys' },
    keysTitle: { nl: 'Toetsen op het scherm tonen of verbergen', en: 'Show or hide the keys on the screen' },
    help: { nl: '?', en: '?' },
    helpTitle: { nl: 'Hulp: de toetsen van elk scherm', en: 'Help: the keys of every screen' },
    helpHeading: { nl: 'Toetsen en muis', en: 'Keys and mouse' },
    helpMissing: { nl: 'De tabel van toetsen is niet te laden.', en: 'The table of keys cannot be loaded.' },
    close: { nl: 'Sluiten', en: 'Close' },
    whole: { nl: 'Hele factoren', en: 'Whole factors' },
    wholeTitle: { nl: 'Het scherm alleen met een geheel getal vergroten', en: 'Scale the screen by whole numbers only' },
    picture: { nl: 'Afbeelding…', en: 'Picture…' },
    pictureTitle: { nl: 'De huidige grafiek als PNG-afbeelding in een groter formaat',
      en: 'The current picture as a PNG image at a larger size' },
    pictureSize: { nl: 'Formaat', en: 'Size' },
    pictureMake: { nl: 'Maken', en: 'Make' },
    pictureStop: { nl: 'Stoppen', en: 'Stop' },
    pictureBusy: { nl: 'Afbeelding wordt gemaakt…', en: 'Making the picture…' },
    pictureDone: { nl: '{0} is gedownload', en: '{0} downloaded' },
    pictureFailed: { nl: 'De afbeelding kon niet worden gemaakt: {0}', en: 'The picture could not be made: {0}' },
    pictureNoParameters: { nl: 'de parameters konden niet worden weggeschreven',
      en: 'the parameters could not be written' },
    language: { nl: 'Taal', en: 'Language' },
    saveFailed: { nl: 'De bestanden konden niet worden bewaard: ', en: 'The files could not be saved: ' },
    readFailed: { nl: 'De opgeslagen bestanden zijn niet te lezen: ', en: 'The saved files cannot be read: ' },
    uploaded: { nl: '{0} geüpload', en: '{0} uploaded' },
    uploadedWithParameters: { nl: '{0} geüpload, de parameters staan in {1}',
      en: '{0} uploaded, its parameters are in {1}' },
    uploadedWithoutParameters: { nl: '{0} geüpload; er staan geen parameters van Quirnel in',
      en: '{0} uploaded; it holds no Quirnel parameters' },
    otherTab: { nl: '{0} kwam ook uit een ander tabblad; dit bestand heet nu {1}',
      en: '{0} came from another tab too; this file is now called {1}' },
    unknownError: { nl: 'onbekende fout', en: 'unknown error' },
    exited: { nl: 'Quirnel is beëindigd (code {0}). Herlaad de pagina om opnieuw te beginnen.',
      en: 'Quirnel has ended (code {0}). Reload the page to start again.' },
  };
  const LANGUAGES = ['nl', 'en'];
  const STORAGE_KEY = 'quirnel-lang';

  function remembered() {
    try {
      return localStorage.getItem(STORAGE_KEY);
    } catch {
      return null; // storage may be off
    }
  }

  function chosen() {
    const asked = new URLSearchParams(location.search).get('lang');
    if (LANGUAGES.includes(asked)) return asked;
    const kept = remembered();
    if (LANGUAGES.includes(kept)) return kept;
    const browser = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return browser.toLowerCase().startsWith('nl') ? 'nl' : 'en';
  }

  const code = chosen();
  document.documentElement.lang = code;

  // The entry in the page's language, with {0}, {1}, ... filled in.
  function text(key, ...values) {
    const entry = TEXTS[key];
    if (!entry) return key;
    return entry[code].replace(/\{(\d+)\}/g, (_, i) => String(values[Number(i)]));
  }

  function apply(root) {
    document.documentElement.lang = code;
    for (const element of root.querySelectorAll('[data-text]')) {
      // The label's first text node only: a label may hold an input.
      const node = Array.from(element.childNodes).find((n) => n.nodeType === Node.TEXT_NODE);
      if (node) node.textContent = text(element.dataset.text) + (element.children.length ? '\n' : '');
      else element.textContent = text(element.dataset.text);
    }
    for (const element of root.querySelectorAll('[data-title]'))
      element.title = text(element.dataset.title);
    for (const button of root.querySelectorAll('#language button')) {
      button.setAttribute('aria-pressed', String(button.dataset.lang === code));
      button.disabled = button.dataset.lang === code;
    }
  }

  // Restarts the program in the other language: the files are written to
  // IndexedDB first, then the page loads again with ?lang= of the choice.
  function switchTo(language, saveFiles) {
    try {
      localStorage.setItem(STORAGE_KEY, language);
    } catch {
      // without storage, the address still carries the choice
    }
    const restart = () => {
      const params = new URLSearchParams(location.search);
      params.set('lang', language);
      location.search = params.toString();
    };
    if (saveFiles) saveFiles(restart);
    else restart();
  }

  window.quirnelLang = {
    code,
    text,
    // The program's options for this language.
    args: () => (code === 'en' ? ['-len'] : []),
    // Shows the labels and connects the switch; saveFiles(done) is the
    // page's way of writing the files out before a restart.
    start(saveFiles) {
      apply(document);
      for (const button of document.querySelectorAll('#language button'))
        button.addEventListener('click', () => {
          if (button.dataset.lang !== code) switchTo(button.dataset.lang, saveFiles);
        });
    },
  };
})();
