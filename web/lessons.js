// The lesson library on the page: the lessons ship inside the program in
// /lessons (read-only, beside the working directory), the files panel lists
// them under a heading of their own, and one click opens the page anew with
// ?lesson=NAME, which starts the program with that lesson drawn.
'use strict';
(function () {
  const LESSON_DIR = '/lessons';
  // The page's texts for the lessons, Dutch and English side by side.
  const TEXTS = {
    nl: { heading: 'Lessen', title: 'Openen en tekenen' },
    en: { heading: 'Lessons', title: 'Open and draw' },
  };
  const texts = TEXTS[document.documentElement.lang] || TEXTS.nl;

  // The program's options for ?lesson=NAME: the lesson, drawn at once.
  function lessonArgs(params) {
    const name = params.get('lesson');
    return name ? ['-f' + name, '-d'] : null;
  }

  function names(FS) {
    try {
      return FS.readdir(LESSON_DIR).filter((n) => n.toUpperCase().endsWith('.PRM')).sort();
    } catch (e) {
      return [];
    }
  }

  // Read-only: the program's save menus cannot change the shipped lessons.
  function protect(FS) {
    for (const name of FS.readdir(LESSON_DIR))
      if (name !== '.' && name !== '..') FS.chmod(LESSON_DIR + '/' + name, 0o444);
    FS.chmod(LESSON_DIR, 0o555);
  }

  function show(FS, quirnel) {
    const list = names(FS);
    if (!list.length) return;
    protect(FS);
    const heading = document.createElement('h2');
    heading.textContent = texts.heading;
    const ul = document.createElement('ul');
    ul.id = 'lesson-list';
    for (const name of list) {
      const li = document.createElement('li');
      const link = document.createElement('a');
      link.href = '?lesson=' + encodeURIComponent(name);
      link.textContent = name;
      link.title = texts.title;
      // The working directory goes to IndexedDB first, so nothing is lost.
      link.addEventListener('click', (event) => {
        event.preventDefault();
        const go = () => (quirnel.saving ? setTimeout(go, 20) : location.assign(link.href));
        go();
      });
      li.appendChild(link);
      ul.appendChild(li);
    }
    // After the working directory's files and the upload button.
    document.getElementById('upload-label').after(heading, ul);
  }

  window.quirnelLessons = { lessonArgs, show };
})();
