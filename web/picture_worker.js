// Draws one picture for the page's "Afbeelding..." button: quirnel-render
// (built for the browser) on the parameters it is sent, at the size asked,
// its progress passed on; then the PNG, compressed, sent back.
// Message in: {prm: .PRM bytes, width, height}; out: {progress: 0..100},
// then {png: bytes} or {error: text}.
'use strict';
importScripts('png_pack.js', 'quirnel-render.js');

onmessage = async (event) => {
  const { prm, width, height } = event.data;
  const errors = [];
  try {
    const render = await QuirnelRender({
      noInitialRun: true,
      print: () => {},
      printErr: (line) => {
        const percent = /^(\d+)%$/.exec(line);
        if (percent) postMessage({ progress: Number(percent[1]) });
        else errors.push(line.replace(/^quirnel-render: /, ''));
      },
    });
    render.FS.writeFile('/picture.PRM', prm);
    const status = render.callMain(['--size', `${width}x${height}`, '--progress', '/picture.PRM', '/picture.png']);
    if (status !== 0) throw new Error(errors.join(' ') || `exit code ${status}`);
    const written = render.FS.readFile('/picture.png');
    const png = (await QuirnelPng.pack(written)) || written;
    postMessage({ png }, [png.buffer]);
  } catch (e) {
    postMessage({ error: errors.join(' ') || String(e?.message ?? e) });
  }
};
