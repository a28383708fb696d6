// The page's "Afbeelding..." button: the picture of the current parameters
// (those an F12 snapshot carries) at a size the user picks, drawn by
// quirnel-render built for the browser in a worker (picture_worker.js) with
// a progress bar, and downloaded as a PNG with the parameters inside.
'use strict';
// Built once the program's first frame is on the screen (page.js).
window.quirnelControls(() => {
  // The texts, from the page's table (web/lang.js).
  const say = window.quirnelLang.text;
  const text = {
    button: say('picture'),
    title: say('pictureTitle'),
    size: say('pictureSize'),
    make: say('pictureMake'),
    cancel: say('pictureStop'),
    busy: say('pictureBusy'),
    done: (name) => say('pictureDone', name),
    failed: (why) => say('pictureFailed', why),
    noParameters: say('pictureNoParameters'),
  };
  const SIZES = [[1280, 960], [1920, 1080], [3840, 2160], [4000, 3000]];
  const PARAMETERS = '/tmp/picture.PRM';

  const panel = document.createElement('div');
  panel.id = 'picture';
  const button = document.createElement('button');
  button.type = 'button';
  button.id = 'picture-button';
  button.textContent = text.button;
  button.title = text.title;
  const form = document.createElement('div');
  form.id = 'picture-form';
  form.hidden = true;
  const label = document.createElement('label');
  label.textContent = text.size + ' ';
  const size = document.createElement('select');
  size.id = 'picture-size';
  for (const [w, h] of SIZES) size.add(new Option(`${w} × ${h}`, `${w}x${h}`));
  size.value = '1920x1080';
  label.appendChild(size);
  const make = document.createElement('button');
  make.type = 'button';
  make.id = 'picture-make';
  make.textContent = text.make;
  const progress = document.createElement('progress');
  progress.id = 'picture-progress';
  progress.max = 100;
  progress.hidden = true;
  const message = document.createElement('div');
  message.id = 'picture-message';
  form.append(label, make, progress, message);
  panel.append(button, form);
  document.getElementById('files').insertBefore(panel, document.getElementById('log'));
  // Keys typed here are for the form, not for the program.
  panel.addEventListener('keydown', (event) => event.stopPropagation());

  let worker = null;
  function finish(note) {
    if (worker) worker.terminate();
    worker = null;
    progress.hidden = true;
    make.textContent = text.make;
    size.disabled = false;
    message.textContent = note;
  }
  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  function start() {
    const Module = window.Module;
    if (!window.quirnel?.ready) return;
    if (!window.quirnel.callWithTexts(Module._quirnel_web_picture_parameters, PARAMETERS)) {
      finish(text.failed(text.noParameters));
      return;
    }
    const prm = Module.FS.readFile(PARAMETERS);
    Module.FS.unlink(PARAMETERS);
    const [width, height] = size.value.split('x').map(Number);
    const name = `quirnel-${width}x${height}.png`;
    worker = new Worker('picture_worker.js');
    worker.onmessage = (event) => {
      const { progress: percent, png, error } = event.data;
      if (percent !== undefined) progress.value = percent;
      else if (png) {
        download(png, name);
        finish(text.done(name));
      } else finish(text.failed(error));
    };
    worker.onerror = (event) => finish(text.failed(event.message));
    progress.value = 0;
    progress.hidden = false;
    make.textContent = text.cancel;
    size.disabled = true;
    message.textContent = text.busy;
    worker.postMessage({ prm, width, height }, [prm.buffer]);
  }
  button.addEventListener('click', () => {
    form.hidden = !form.hidden;
  });
  make.addEventListener('click', () => (worker ? finish('') : start()));
});
