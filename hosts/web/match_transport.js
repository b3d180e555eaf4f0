// The match server of the page's own origin: fetch for the calls, one WebSocket for the
// updates, setTimeout for the pauses. Every answer goes back to WebMatchTransport.
mergeInto(LibraryManager.library, {
  $reversiNet: {
    socket: null,
    withString: function (text, use) {
      var size = lengthBytesUTF8(text) + 1;
      var bytes = _malloc(size);
      stringToUTF8(text, bytes, size);
      try {
        use(bytes);
      } finally {
        _free(bytes);
      }
    },
  },

  reversi_net_origin__deps: ['malloc'],
  reversi_net_origin: function (out) {
    var origin = String(window.location.origin);
    var size = lengthBytesUTF8(origin) + 1;
    var bytes = _malloc(size);
    stringToUTF8(origin, bytes, size);
    HEAPU32[out >> 2] = bytes;
  },

  reversi_net_fetch__deps: ['$reversiNet', 'reversi_net_answer', 'malloc', 'free'],
  reversi_net_fetch: function (call, method, path, body, token) {
    var init = {method: UTF8ToString(method), headers: {}, credentials: 'omit', cache: 'no-store'};
    var text = UTF8ToString(body);
    var secret = UTF8ToString(token);
    if (text.length > 0) {
      init.body = text;
      init.headers['Content-Type'] = 'application/json';
    }
    if (secret.length > 0) {
      init.headers['Authorization'] = 'Bearer ' + secret;
    }
    var answer = function (status, reply) {
      reversiNet.withString(reply, function (bytes) { _reversi_net_answer(call, status, bytes); });
    };
    fetch(UTF8ToString(path), init).then(function (response) {
      return response.text().then(function (reply) { answer(response.status, reply); });
    }).catch(function () { answer(0, ''); });
  },

  reversi_net_socket_open__deps: ['$reversiNet', 'reversi_net_socket_opened',
                                  'reversi_net_socket_message', 'reversi_net_socket_closed',
                                  'malloc', 'free'],
  reversi_net_socket_open: function (generation, path) {
    if (reversiNet.socket) {
      var old = reversiNet.socket;
      reversiNet.socket = null;
      old.onclose = old.onmessage = old.onopen = old.onerror = null;
      old.close();
    }
    var scheme = window.location.protocol === 'https:' ? 'wss://' : 'ws://';
    var socket = new WebSocket(scheme + window.location.host + UTF8ToString(path));
    reversiNet.socket = socket;
    socket.onopen = function () { _reversi_net_socket_opened(generation); };
    socket.onmessage = function (event) {
      if (typeof event.data === 'string') {
        reversiNet.withString(event.data, function (bytes) {
          _reversi_net_socket_message(generation, bytes);
        });
      }
    };
    socket.onclose = function () {
      if (reversiNet.socket === socket) {
        reversiNet.socket = null;
      }
      _reversi_net_socket_closed(generation);
    };
  },

  reversi_net_socket_send__deps: ['$reversiNet'],
  reversi_net_socket_send: function (text) {
    var socket = reversiNet.socket;
    if (socket && socket.readyState === 1) {
      socket.send(UTF8ToString(text));
    }
  },

  reversi_net_socket_close__deps: ['$reversiNet'],
  reversi_net_socket_close: function () {
    var socket = reversiNet.socket;
    if (socket) {
      reversiNet.socket = null;
      socket.onclose = socket.onmessage = socket.onopen = socket.onerror = null;
      socket.close();
    }
  },

  reversi_net_after__deps: ['reversi_net_timer'],
  reversi_net_after: function (timer, milliseconds) {
    setTimeout(function () { _reversi_net_timer(timer); }, milliseconds);
  },
});
