// The game's side of the page: the canvas's pointer events as the engine's one finger, the
// page's visibility as background and foreground, the browser's language, new tabs for web
// pages, and window.reversi for tests.
mergeInto(LibraryManager.library, {
  $reversiPage: {
    canvas: function () {
      return Module['canvas'] || document.getElementById('game');
    },
    copyOut: function (text, out) {
      var size = lengthBytesUTF8(text) + 1;
      var bytes = _malloc(size);
      stringToUTF8(text, bytes, size);
      HEAPU32[out >> 2] = bytes;
    },
  },

  reversi_page_language__deps: ['$reversiPage', 'malloc'],
  reversi_page_language: function (out) {
    var language = (typeof navigator !== 'undefined' && navigator.language) || 'en';
    reversiPage.copyOut(String(language), out);
  },

  // The invitation code of a page opened from an invitation link ("/?invite=CODE"), or "".
  reversi_page_invitation__deps: ['$reversiPage', 'malloc'],
  reversi_page_invitation: function (out) {
    var code = '';
    try {
      code = new URLSearchParams(window.location.search).get('invite') || '';
    } catch (error) {
      code = '';
    }
    reversiPage.copyOut(String(code), out);
  },

  // The system's share sheet for a link, where the browser has one (phones mostly).
  reversi_page_can_share: function () {
    return typeof navigator !== 'undefined' && typeof navigator.share === 'function' ? 1 : 0;
  },
  reversi_page_share: function (title, url) {
    if (typeof navigator === 'undefined' || typeof navigator.share !== 'function') {
      return;
    }
    navigator.share({title: UTF8ToString(title), url: UTF8ToString(url)}).catch(function () {
      // The player closed the sheet.
    });
  },

  reversi_page_open: function (url) {
    // No opener: the new page cannot reach back into the game's page.
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
  },

  // A picture the game is about to read: one the page fetches after the start is there now.
  reversi_page_ensure_file: function (path) {
    if (Module['reversiEnsureFile']) {
      Module['reversiEnsureFile'](UTF8ToString(path));
    }
  },

  // The picture set the game chose for this screen ("" for 1x, "2x", "3x"): its pictures are
  // fetched now, those of the stored theme first.
  reversi_page_fetch_pictures: function (set, classic) {
    if (Module['reversiFetchPictures']) {
      Module['reversiFetchPictures'](UTF8ToString(set), classic !== 0);
    }
  },

  // How many of the pictures the first screens need have not arrived yet.
  reversi_page_pictures_waiting: function () {
    return Module['reversiPicturesWaiting'] ? Module['reversiPicturesWaiting']() : 0;
  },

  reversi_page_console_error: function (line) {
    console.error(UTF8ToString(line));
  },

  // Pointer events (touch, pen and mouse alike) on the canvas: the first pointer down is the
  // finger until it is lifted or cancelled; other pointers are ignored. Points are in the
  // canvas's own pixels (CSS pixels times the ratio of its pixel size to its CSS size, which
  // the page keeps at devicePixelRatio).
  reversi_page_listen__deps: ['$reversiPage', 'reversi_web_pointer', 'reversi_web_visibility'],
  reversi_page_listen: function () {
    var canvas = reversiPage.canvas();
    var DOWN = 0, MOVE = 1, UP = 2, CANCEL = 3;
    var finger = null;
    canvas.style.touchAction = 'none';
    var send = function (kind, event) {
      var box = canvas.getBoundingClientRect();
      var scaleX = box.width > 0 ? canvas.width / box.width : 1;
      var scaleY = box.height > 0 ? canvas.height / box.height : 1;
      _reversi_web_pointer(kind, (event.clientX - box.left) * scaleX,
                           (event.clientY - box.top) * scaleY);
    };
    var cancel = function () {
      if (finger !== null) {
        finger = null;
        _reversi_web_pointer(CANCEL, 0, 0);
      }
    };
    canvas.addEventListener('pointerdown', function (event) {
      if (finger !== null || (event.pointerType === 'mouse' && event.button !== 0)) {
        return;
      }
      finger = event.pointerId;
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch (error) {
        // A pointer that is gone already; its up or cancel follows.
      }
      event.preventDefault();
      send(DOWN, event);
    });
    canvas.addEventListener('pointermove', function (event) {
      if (event.pointerId === finger) {
        event.preventDefault();
        send(MOVE, event);
      }
    });
    canvas.addEventListener('pointerup', function (event) {
      if (event.pointerId === finger) {
        finger = null;
        event.preventDefault();
        send(UP, event);
      }
    });
    canvas.addEventListener('pointercancel', function (event) {
      if (event.pointerId === finger) {
        cancel();
      }
    });
    canvas.addEventListener('contextmenu', function (event) {
      event.preventDefault();
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') {
        cancel();
      }
      _reversi_web_visibility(document.visibilityState === 'hidden' ? 0 : 1);
    });
  },

  // The first frame is on the canvas: the automation object, the mark and the event.
  reversi_page_ready__deps: ['malloc', 'free', 'reversi_web_state', 'reversi_web_run', 'reversi_web_run_output',
                             'reversi_web_frames_drawn'],
  reversi_page_ready: function () {
    window['reversi'] = {
      // The same JSON text as the headless `state` command.
      'state': function () {
        return UTF8ToString(_reversi_web_state());
      },
      // Runs one script line; its output text, or an Error with the script's message.
      'run': function (line) {
        var text = String(line);
        var size = lengthBytesUTF8(text) + 1;
        var bytes = _malloc(size);
        stringToUTF8(text, bytes, size);
        var ok = _reversi_web_run(bytes);
        _free(bytes);
        var output = UTF8ToString(_reversi_web_run_output());
        if (!ok) {
          throw new Error(output);
        }
        return output;
      },
      'framesDrawn': function () {
        return _reversi_web_frames_drawn();
      },
    };
    if (typeof performance !== 'undefined' && performance.mark) {
      performance.mark('reversi-first-frame');
    }
    window.dispatchEvent(new Event('reversi-ready'));
  },
});
