// The browser's localStorage for the settings store (BrowserStorage outcomes: 0 ok, 1 absent,
// 2 full, 3 blocked, 4 failed). Reaching window.localStorage itself throws where the browser
// does not let the page keep data, so every call reaches it inside its own try.
mergeInto(LibraryManager.library, {
  $reversiStorage: {
    lastError: '',
    outcomeOf: function (error) {
      var name = error && error.name ? String(error.name) : 'Error';
      reversiStorage.lastError = name + (error && error.message ? ': ' + error.message : '');
      // Old engines name the full storage only by its code (22; 1014 in Firefox).
      if (name === 'QuotaExceededError' || name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
          (error && (error.code === 22 || error.code === 1014))) {
        return 2;
      }
      if (name === 'SecurityError' || (error && error.code === 18)) {
        return 3;
      }
      return 4;
    },
    storage: function () {
      var storage = window.localStorage;
      if (!storage) {
        var missing = new Error('this browser has no localStorage');
        missing.name = 'SecurityError';
        throw missing;
      }
      return storage;
    },
    copyOut: function (text, out) {
      var size = lengthBytesUTF8(text) + 1;
      var bytes = _malloc(size);
      stringToUTF8(text, bytes, size);
      HEAPU32[out >> 2] = bytes;
    },
  },

  reversi_storage_read__deps: ['$reversiStorage', 'malloc'],
  reversi_storage_read: function (key, out) {
    try {
      var text = reversiStorage.storage().getItem(UTF8ToString(key));
      if (text === null) {
        return 1;
      }
      reversiStorage.copyOut(text, out);
      return 0;
    } catch (error) {
      return reversiStorage.outcomeOf(error);
    }
  },

  reversi_storage_write__deps: ['$reversiStorage'],
  reversi_storage_write: function (key, text) {
    try {
      reversiStorage.storage().setItem(UTF8ToString(key), UTF8ToString(text));
      return 0;
    } catch (error) {
      return reversiStorage.outcomeOf(error);
    }
  },

  reversi_storage_remove__deps: ['$reversiStorage'],
  reversi_storage_remove: function (key) {
    try {
      reversiStorage.storage().removeItem(UTF8ToString(key));
      return 0;
    } catch (error) {
      return reversiStorage.outcomeOf(error);
    }
  },

  reversi_storage_last_error__deps: ['$reversiStorage', 'malloc'],
  reversi_storage_last_error: function (out) {
    reversiStorage.copyOut(reversiStorage.lastError, out);
  },
});
