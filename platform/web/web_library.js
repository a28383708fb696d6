// The page's side of the web backend (platform/web/web_host.h). The page
// (web/quirnel.js) sets Module.quirnelPage with the canvas and its callbacks.
mergeInto(LibraryManager.library, {
  quirnel_web_present: function (rgba, width, height, x, y, w, h) {
    var page = Module.quirnelPage;
    page.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, x, y, w, h);
  },

  quirnel_web_present_block: function (rgba, x, y, w, h) {
    Module.quirnelPage.presentBlock(HEAPU8.subarray(rgba, rgba + w * h * 4), x, y, w, h);
  },

  quirnel_web_canvas_size: function (width, height) {
    var canvas = Module.quirnelPage.canvas;
    HEAP32[width >> 2] = canvas.width;
    HEAP32[height >> 2] = canvas.height;
  },

  quirnel_web_idle__deps: ['$Asyncify'],
  quirnel_web_idle: function (timeout) {
    return Asyncify.handleSleep(function (wakeUp) {
      var page = Module.quirnelPage;
      var timer = 0;
      var done = function () {
        if (!timer) return;
        clearTimeout(timer);
        timer = 0;
        page.wake = null;
        wakeUp();
      };
      timer = setTimeout(done, timeout);
      page.wake = done;
    });
  },

  quirnel_web_yield__deps: ['$Asyncify'],
  quirnel_web_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      // A message comes back sooner than a timeout, which browsers clamp.
      Module.quirnelPage.yieldThen(wakeUp);
    });
  },

  quirnel_web_sleep__deps: ['$Asyncify'],
  quirnel_web_sleep: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      setTimeout(wakeUp, ms);
    });
  },

  quirnel_web_tone: function (hz) {
    Module.quirnelPage.tone(hz);
  },

  quirnel_web_state: function (inputs, waiting) {
    Module.quirnelPage.state(inputs, waiting !== 0);
  },

  quirnel_web_notice: function (text) {
    Module.quirnelPage.notice(UTF8ToString(text));
  },

  quirnel_web_exited: function (code) {
    Module.quirnelPage.exited(code);
  },
});
