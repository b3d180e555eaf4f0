// Sound through Web Audio. Sounds are decoded by the browser's own decoder from the bytes of
// our files (decodeAudioData); until the first touch there is no AudioContext (browsers let a
// page start sound only from a gesture), so the decoding runs on an OfflineAudioContext and
// the buffers play later on the real one. Each play is a source node (its playbackRate is the
// pitch) through a stereo panner and a gain; a channel number names it while it plays.
mergeInto(LibraryManager.library, {
  $reversiAudio: {
    context: null,
    decoder: null,
    paused: false,
    buffers: {},   // sound id -> AudioBuffer once decoded; null while decoding or when it failed
    playing: {},   // channel -> {sound, source}
    nextSound: 1,
    nextChannel: 1,
    music: null,   // {sound, loop, source}

    contextClass: function () {
      return typeof AudioContext !== 'undefined' ? AudioContext
          : (typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null);
    },
    decoderContext: function () {
      if (reversiAudio.context) {
        return reversiAudio.context;
      }
      if (!reversiAudio.decoder) {
        var Offline = typeof OfflineAudioContext !== 'undefined' ? OfflineAudioContext
            : (typeof webkitOfflineAudioContext !== 'undefined' ? webkitOfflineAudioContext : null);
        if (!Offline) {
          return null;
        }
        reversiAudio.decoder = new Offline(2, 1, 44100);
      }
      return reversiAudio.decoder;
    },
    // Called from the first pointer down (inside the gesture, as browsers require) and from
    // every later one: makes the context, or resumes one the browser suspended.
    unlock: function () {
      var Context = reversiAudio.contextClass();
      if (!Context || reversiAudio.paused) {
        return;
      }
      try {
        if (!reversiAudio.context) {
          reversiAudio.context = new Context();
        }
        if (reversiAudio.context.state === 'suspended') {
          reversiAudio.context.resume();
        }
        var music = reversiAudio.music;
        if (music && !music.source && reversiAudio.buffers[music.sound]) {
          music.source = reversiAudio.startSource(reversiAudio.buffers[music.sound], music.loop,
                                                  0, 1, 1, null);
        }
      } catch (error) {
        console.error('Web Audio: cannot start the sound: ' + error);
      }
    },
    startSource: function (buffer, loop, pan, gain, rate, ended) {
      var context = reversiAudio.context;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = !!loop;
      source.playbackRate.value = rate;
      var level = context.createGain();
      level.gain.value = gain;
      var last = level;
      if (context.createStereoPanner) {
        var panner = context.createStereoPanner();
        panner.pan.value = pan;
        level.connect(panner);
        last = panner;
      }
      source.connect(level);
      last.connect(context.destination);
      source.onended = ended;
      source.start();
      return source;
    },
    stopSource: function (source) {
      try {
        source.onended = null;
        source.stop();
      } catch (error) {
        // Stopping a source that has ended already is harmless.
      }
    },
  },

  reversi_audio_available__deps: ['$reversiAudio'],
  reversi_audio_available: function () {
    return reversiAudio.contextClass() !== null ? 1 : 0;
  },

  reversi_audio_unlock__deps: ['$reversiAudio'],
  reversi_audio_unlock: function () {
    reversiAudio.unlock();
  },

  // Starts decoding a copy of the file's bytes; the sound's id, or 0 when nothing can decode.
  reversi_audio_decode__deps: ['$reversiAudio'],
  reversi_audio_decode: function (bytes, length, name) {
    var decoder = reversiAudio.decoderContext();
    if (!decoder) {
      return 0;
    }
    var id = reversiAudio.nextSound++;
    var fileName = UTF8ToString(name);
    var data = HEAPU8.slice(bytes, bytes + length).buffer;
    reversiAudio.buffers[id] = null;
    var done = function (buffer) {
      if (id in reversiAudio.buffers) {
        reversiAudio.buffers[id] = buffer;
        var music = reversiAudio.music;
        if (music && music.sound === id && !music.source && reversiAudio.context) {
          music.source = reversiAudio.startSource(buffer, music.loop, 0, 1, 1, null);
        }
      }
    };
    var failed = function (error) {
      console.error('Web Audio: cannot decode ' + fileName + ': ' + error);
    };
    try {
      var answer = decoder.decodeAudioData(data, done, failed);
      if (answer && answer.catch) {
        answer.catch(function () {});
      }
    } catch (error) {
      failed(error);
    }
    return id;
  },

  // A channel, or -1 when the sound cannot play yet (no touch so far, still decoding).
  reversi_audio_play__deps: ['$reversiAudio'],
  reversi_audio_play: function (sound, loop, pan, gain, rate) {
    var buffer = reversiAudio.buffers[sound];
    if (!buffer || !reversiAudio.context) {
      return -1;
    }
    var channel = reversiAudio.nextChannel++;
    var source = reversiAudio.startSource(buffer, loop, pan, gain, rate, function () {
      delete reversiAudio.playing[channel];
    });
    reversiAudio.playing[channel] = {sound: sound, source: source};
    return channel;
  },

  reversi_audio_is_playing__deps: ['$reversiAudio'],
  reversi_audio_is_playing: function (channel, sound) {
    var play = reversiAudio.playing[channel];
    return play && play.sound === sound ? 1 : 0;
  },

  reversi_audio_stop__deps: ['$reversiAudio'],
  reversi_audio_stop: function (channel) {
    var play = reversiAudio.playing[channel];
    if (play) {
      reversiAudio.stopSource(play.source);
      delete reversiAudio.playing[channel];
    }
  },

  reversi_audio_stop_all__deps: ['$reversiAudio'],
  reversi_audio_stop_all: function () {
    for (var channel in reversiAudio.playing) {
      reversiAudio.stopSource(reversiAudio.playing[channel].source);
    }
    reversiAudio.playing = {};
  },

  reversi_audio_release__deps: ['$reversiAudio'],
  reversi_audio_release: function (sound) {
    for (var channel in reversiAudio.playing) {
      if (reversiAudio.playing[channel].sound === sound) {
        reversiAudio.stopSource(reversiAudio.playing[channel].source);
        delete reversiAudio.playing[channel];
      }
    }
    delete reversiAudio.buffers[sound];
  },

  // Background and foreground: the whole output stops and goes on where it was.
  reversi_audio_pause__deps: ['$reversiAudio'],
  reversi_audio_pause: function (paused) {
    reversiAudio.paused = !!paused;
    var context = reversiAudio.context;
    if (!context) {
      return;
    }
    if (paused) {
      context.suspend();
    } else {
      context.resume();
    }
  },

  reversi_audio_music__deps: ['$reversiAudio'],
  reversi_audio_music: function (sound, loop) {
    var music = reversiAudio.music;
    if (music && music.source) {
      reversiAudio.stopSource(music.source);
    }
    reversiAudio.music = sound ? {sound: sound, loop: !!loop, source: null} : null;
    var buffer = sound ? reversiAudio.buffers[sound] : null;
    if (buffer && reversiAudio.context) {
      reversiAudio.music.source = reversiAudio.startSource(buffer, loop, 0, 1, 1, null);
    }
  },

  reversi_audio_music_playing__deps: ['$reversiAudio'],
  reversi_audio_music_playing: function () {
    return reversiAudio.music ? 1 : 0;
  },

  reversi_audio_music_pause__deps: ['$reversiAudio'],
  reversi_audio_music_pause: function (paused) {
    var music = reversiAudio.music;
    if (music && music.source) {
      music.source.playbackRate.value = paused ? 0 : 1;
    }
  },
});
