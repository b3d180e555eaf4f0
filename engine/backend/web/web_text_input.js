// Text entry in a browser: a text box kept out of sight over the canvas takes the keyboard's
// focus while a field of the game wants text (a phone then opens its keyboard). What is typed
// into it goes to the engine and the box is emptied again; Enter and Backspace are keys.
// Phones open the keyboard only for a focus given inside a touch, so while text is wanted
// every lift of a finger on the page gives the box the focus again.
mergeInto(LibraryManager.library, {
  $engineTextInput: {
    box: null,
    wanted: false,

    send: function (fn, text) {
      var size = lengthBytesUTF8(text) + 1;
      var bytes = _malloc(size);
      stringToUTF8(text, bytes, size);
      fn(bytes);
      _free(bytes);
    },
    make: function () {
      if (engineTextInput.box) {
        return engineTextInput.box;
      }
      var box = document.createElement('input');
      box.type = 'text';
      box.setAttribute('autocomplete', 'off');
      box.setAttribute('autocorrect', 'off');
      box.setAttribute('autocapitalize', 'off');
      box.setAttribute('spellcheck', 'false');
      box.setAttribute('aria-hidden', 'true');
      // 16 px keeps a phone from zooming the page to the box; nearly transparent, not hidden,
      // because a hidden box cannot take the focus.
      box.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0.01;' +
          'font-size:16px;border:0;padding:0;margin:0;background:transparent;color:transparent;';
      box.addEventListener('input', function () {
        var text = box.value;
        box.value = '';
        if (text) {
          engineTextInput.send(_engine_web_text_typed, text);
        }
      });
      box.addEventListener('keydown', function (event) {
        var key = event.key === 'Enter' ? 'Return'
            : (event.key === 'Backspace' ? 'Backspace' : (event.key === 'Escape' ? 'Escape' : null));
        if (key) {
          event.preventDefault();
          engineTextInput.send(_engine_web_key_pressed, key);
        }
      });
      document.addEventListener('pointerup', function () {
        if (engineTextInput.wanted && document.activeElement !== box) {
          box.focus({preventScroll: true});
        }
      }, true);
      document.body.appendChild(box);
      engineTextInput.box = box;
      return box;
    },
  },

  engine_web_text_input_start__deps: ['$engineTextInput', 'malloc', 'free', 'engine_web_text_typed',
                                      'engine_web_key_pressed'],
  engine_web_text_input_start: function () {
    var box = engineTextInput.make();
    engineTextInput.wanted = true;
    box.value = '';
    box.focus({preventScroll: true});
  },

  engine_web_text_input_stop__deps: ['$engineTextInput'],
  engine_web_text_input_stop: function () {
    engineTextInput.wanted = false;
    if (engineTextInput.box) {
      engineTextInput.box.blur();
    }
  },

  engine_web_clipboard_write: function (text) {
    var value = UTF8ToString(text);
    if (typeof navigator !== 'undefined' && navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(value).catch(function (error) {
        console.error('The clipboard refused the text: ' + error);
      });
      return 1;
    }
    // Pages served over plain http have no navigator.clipboard: the old copy command.
    var area = document.createElement('textarea');
    area.value = value;
    area.style.cssText = 'position:fixed;left:0;top:0;opacity:0;';
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try {
      copied = document.execCommand('copy');
    } catch (error) {
      copied = false;
    }
    document.body.removeChild(area);
    return copied ? 1 : 0;
  },
});
