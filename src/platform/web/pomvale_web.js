// The browser services the html5 API of emscripten does not cover: the page's
// size, placing the canvas, localStorage, drawing SVG art, Web Audio and the
// video element. Linked with --js-library.
mergeInto(LibraryManager.library, {
  $pomvaleNewString__deps: ['malloc'],
  $pomvaleNewString: function(text) {
    var size = lengthBytesUTF8(text) + 1;
    var ptr = _malloc(size);
    if (ptr) stringToUTF8(text, ptr, size);
    return ptr;
  },

  // The page's layout viewport in CSS pixels, and the device pixel ratio.
  pomvale_viewport__sig: 'viii',
  pomvale_viewport: function(widthPtr, heightPtr, ratioPtr) {
    HEAPF64[widthPtr >> 3] = document.documentElement.clientWidth || window.innerWidth;
    HEAPF64[heightPtr >> 3] = document.documentElement.clientHeight || window.innerHeight;
    HEAPF64[ratioPtr >> 3] = window.devicePixelRatio || 1;
  },

  // A phone or tablet (touch only, no mouse) held upright: the game is played
  // turned, so the window it starts with is the one it gets once turned.
  pomvale_upright_touch_screen: function() {
    var media = window.matchMedia;
    if (!media) return 0;
    return media('(orientation: portrait)').matches && media('(pointer: coarse)').matches &&
        !media('(any-pointer: fine)').matches ? 1 : 0;
  },

  // Puts the canvas at (x, y) with a CSS size, over a drawing buffer of
  // pixelWidth x pixelHeight. False when the page has no such canvas.
  pomvale_place_canvas__sig: 'iidddddii',
  pomvale_place_canvas: function(selectorPtr, x, y, width, height, pixelWidth, pixelHeight) {
    var canvas = document.querySelector(UTF8ToString(selectorPtr));
    if (!canvas) return 0;
    var style = canvas.style;
    style.position = 'absolute';
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    canvas.width = pixelWidth;
    canvas.height = pixelHeight;
    return 1;
  },

  // The saved text under a key (a new C string the caller frees), or null.
  pomvale_storage_get__deps: ['$pomvaleNewString'],
  pomvale_storage_get__sig: 'ii',
  pomvale_storage_get: function(keyPtr) {
    try {
      var text = window.localStorage.getItem(UTF8ToString(keyPtr));
      return text === null ? 0 : pomvaleNewString(text);
    } catch (e) {
      console.error('pomvale: localStorage cannot be read: ' + e);
      return 0;
    }
  },

  // One setItem is all or nothing, which is what makes a flush atomic. False
  // (with the browser's reason on the console) when the item was not written.
  pomvale_storage_set__sig: 'iii',
  pomvale_storage_set: function(keyPtr, valuePtr) {
    var key = UTF8ToString(keyPtr);
    try {
      window.localStorage.setItem(key, UTF8ToString(valuePtr));
      return 1;
    } catch (e) {
      console.error("pomvale: localStorage refused to keep '" + key + "': " + e);
      return 0;
    }
  },

  pomvale_storage_remove__sig: 'vi',
  pomvale_storage_remove: function(keyPtr) {
    try {
      window.localStorage.removeItem(UTF8ToString(keyPtr));
    } catch (e) {
      console.error('pomvale: localStorage cannot remove an item: ' + e);
    }
  },

  // --- art: SVG documents drawn by the browser, read back as pixels ---

  // Finished drawings wait in their queue (one per rasteriser) until the game
  // takes them on its next frame. A closed queue's drawings are dropped.
  $pomvaleArt: {queues: {}, next: 1, scratch: null},

  // One canvas to draw into and read back from at once, for art and video.
  $pomvaleScratch__deps: ['$pomvaleArt'],
  $pomvaleScratch: function(width, height) {
    var canvas = pomvaleArt.scratch;
    if (!canvas) {
      canvas = pomvaleArt.scratch = document.createElement('canvas');
      // Read back at every drawing: a canvas kept in memory, not on the GPU.
      canvas.context = canvas.getContext('2d', {willReadFrequently: true});
    }
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    } else {
      canvas.context.clearRect(0, 0, width, height);
    }
    return canvas.context;
  },

  // RGBA bytes as the engine's straight 0xAARRGGBB words, into the heap.
  $pomvaleToArgb: function(rgba, ptr) {
    var words = new Uint32Array(rgba.buffer, rgba.byteOffset, rgba.byteLength >> 2);
    var heap = HEAPU32;
    var at = ptr >> 2;
    for (var i = 0; i < words.length; ++i) {
      var p = words[i];
      heap[at + i] = (p & 0xff00ff00) | ((p & 0xff) << 16) | ((p >>> 16) & 0xff);
    }
  },

  pomvale_art_open__deps: ['$pomvaleArt'],
  pomvale_art_open: function() {
    var id = pomvaleArt.next++;
    pomvaleArt.queues[id] = {done: []};
    return id;
  },

  pomvale_art_close__deps: ['$pomvaleArt'],
  pomvale_art_close: function(queue) {
    delete pomvaleArt.queues[queue];
  },

  pomvale_art_submit__deps: ['$pomvaleArt', '$pomvaleScratch'],
  pomvale_art_submit: function(queue, job, svgPtr, width, height) {
    var owner = pomvaleArt.queues[queue];
    if (!owner) return;
    var url = URL.createObjectURL(new Blob([UTF8ToString(svgPtr)], {type: 'image/svg+xml'}));
    var image = new Image();
    var finish = function(pixels) {
      URL.revokeObjectURL(url);
      if (pomvaleArt.queues[queue] === owner) {
        owner.done.push({job: job, width: width, height: height, pixels: pixels});
      }
    };
    image.onload = function() {
      try {
        var context = pomvaleScratch(width, height);
        context.drawImage(image, 0, 0, width, height);
        finish(context.getImageData(0, 0, width, height).data);
      } catch (e) {
        console.warn('pomvale: a piece of art cannot be drawn: ' + e);
        finish(null);
      }
    };
    image.onerror = function() {
      console.warn('pomvale: the browser cannot read a piece of art');
      finish(null);
    };
    image.src = url;
  },

  // The next finished drawing of a queue: its job (0: none) and its size
  // (0 x 0 when it could not be drawn). pomvale_art_take hands it over.
  pomvale_art_next__deps: ['$pomvaleArt'],
  pomvale_art_next: function(queue, widthPtr, heightPtr) {
    var owner = pomvaleArt.queues[queue];
    if (!owner || !owner.done.length) return 0;
    var first = owner.done[0];
    HEAP32[widthPtr >> 2] = first.pixels ? first.width : 0;
    HEAP32[heightPtr >> 2] = first.pixels ? first.height : 0;
    return first.job;
  },

  pomvale_art_take__deps: ['$pomvaleArt', '$pomvaleToArgb'],
  pomvale_art_take: function(queue, job, argbPtr) {
    var owner = pomvaleArt.queues[queue];
    if (!owner || !owner.done.length || owner.done[0].job !== job) return;
    var first = owner.done.shift();
    if (argbPtr && first.pixels) pomvaleToArgb(first.pixels, argbPtr);
  },

  // --- sound: Web Audio ---

  // One audio context for the page, made with the first sound. Browsers keep
  // it silent until the player's first gesture: a press or a key anywhere in
  // the page lets it start, and plays from then on are heard.
  $pomvaleAudio: {context: null, tried: false, unlocked: false, buffers: {}, voices: {}},

  $pomvaleAudioContext__deps: ['$pomvaleAudio'],
  $pomvaleAudioContext: function() {
    if (pomvaleAudio.tried) return pomvaleAudio.context;
    pomvaleAudio.tried = true;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      pomvaleAudio.context = new Context();
    } catch (e) {
      console.warn('pomvale: no sound in this browser: ' + e);
      return null;
    }
    var gestures = ['pointerdown', 'mousedown', 'touchend', 'keydown'];
    var unlock = function() {
      pomvaleAudio.unlocked = true;
      pomvaleAudio.context.resume().catch(function() {});
      gestures.forEach(function(type) { window.removeEventListener(type, unlock, true); });
    };
    // Captured on the window, so the context is awake before the game hears
    // the same press and plays its click.
    gestures.forEach(function(type) { window.addEventListener(type, unlock, true); });
    pomvaleWatchHiding();
    return pomvaleAudio.context;
  },

  // A hidden tab stops the game's clock (no animation frames); the sound and
  // the film stop with it, and go on from the same place when it shows again.
  $pomvaleWatchHiding__deps: ['$pomvaleAudio', '$pomvaleVideo'],
  $pomvaleWatchHiding: function() {
    if (pomvaleAudio.watchingHiding) return;
    pomvaleAudio.watchingHiding = true;
    document.addEventListener('visibilitychange', function() {
      var hidden = document.visibilityState === 'hidden';
      var context = pomvaleAudio.context;
      if (context && pomvaleAudio.unlocked) {
        (hidden ? context.suspend() : context.resume()).catch(function() {});
      }
      Object.keys(pomvaleVideo.elements).forEach(function(id) {
        var entry = pomvaleVideo.elements[id];
        if (hidden && !entry.video.paused) {
          entry.video.pause();
          entry.pausedByHiding = true;
        } else if (!hidden && entry.pausedByHiding) {
          entry.pausedByHiding = false;
          entry.video.play().catch(function() {});
        }
      });
    });
  },

  // Decodes a sound file of the page's files once, for every later play.
  pomvale_audio_load__deps: ['$pomvaleAudio', '$pomvaleAudioContext', '$FS'],
  pomvale_audio_load: function(symbolPtr, pathPtr) {
    var context = pomvaleAudioContext();
    var symbol = UTF8ToString(symbolPtr);
    if (!context || pomvaleAudio.buffers[symbol]) return;
    var bytes;
    try {
      bytes = FS.readFile(UTF8ToString(pathPtr));
    } catch (e) {
      console.warn('pomvale: the sound ' + symbol + ' cannot be read');
      return;
    }
    pomvaleAudio.buffers[symbol] = 'decoding';
    context.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
      .then(function(buffer) { pomvaleAudio.buffers[symbol] = buffer; },
            function(e) {
              delete pomvaleAudio.buffers[symbol];
              console.warn('pomvale: the sound ' + symbol + ' cannot be decoded: ' + e);
            });
  },

  // Whether the audio context is playing now (not waiting for a gesture, not
  // suspended for a hidden tab).
  pomvale_audio_running__deps: ['$pomvaleAudio'],
  pomvale_audio_running: function() {
    return pomvaleAudio.context && pomvaleAudio.context.state === 'running' ? 1 : 0;
  },

  pomvale_audio_audible__deps: ['$pomvaleAudio'],
  pomvale_audio_audible: function() {
    return pomvaleAudio.context && pomvaleAudio.unlocked ? 1 : 0;
  },

  // A play from startMs at a volume, `loops` more times from the same start
  // (-1: until stopped). Silent before the first gesture or while the sound
  // is still being decoded; the game's timing does not depend on it.
  pomvale_audio_play__deps: ['$pomvaleAudio'],
  pomvale_audio_play: function(voice, symbolPtr, startMs, volume, loops) {
    var context = pomvaleAudio.context;
    var buffer = pomvaleAudio.buffers[UTF8ToString(symbolPtr)];
    if (!context || !pomvaleAudio.unlocked || !buffer || buffer === 'decoding') return;
    var source = context.createBufferSource();
    source.buffer = buffer;
    var gain = context.createGain();
    gain.gain.value = volume;
    source.connect(gain);
    gain.connect(context.destination);
    var offset = Math.min(startMs / 1000, buffer.duration);
    if (loops !== 0) {
      source.loop = true;
      source.loopStart = offset;
      source.loopEnd = buffer.duration;
    }
    source.start(0, offset);
    if (loops > 0) source.stop(context.currentTime + (buffer.duration - offset) * (loops + 1));
    pomvaleAudio.voices[voice] = {source: source, gain: gain};
    source.onended = function() { delete pomvaleAudio.voices[voice]; };
  },

  pomvale_audio_stop__deps: ['$pomvaleAudio'],
  pomvale_audio_stop: function(voice) {
    var playing = pomvaleAudio.voices[voice];
    if (!playing) return;
    delete pomvaleAudio.voices[voice];
    try {
      playing.source.stop();
    } catch (e) {}
    playing.source.disconnect();
  },

  pomvale_audio_volume__deps: ['$pomvaleAudio'],
  pomvale_audio_volume: function(voice, volume) {
    var playing = pomvaleAudio.voices[voice];
    if (playing) playing.gain.gain.value = volume;
  },

  // --- video: an HTML video element, its pictures copied for the renderer ---

  $pomvaleVideo: {elements: {}, next: 1},

  // A video element playing a file of the page's files; 0 when it cannot be read.
  pomvale_video_open__deps: ['$pomvaleVideo', '$pomvaleWatchHiding', '$FS'],
  pomvale_video_open: function(pathPtr) {
    pomvaleWatchHiding();
    var bytes;
    try {
      bytes = FS.readFile(UTF8ToString(pathPtr));
    } catch (e) {
      return 0;
    }
    var url = URL.createObjectURL(new Blob([bytes], {type: 'video/mp4'}));
    var video = document.createElement('video');
    video.playsInline = true;
    video.preload = 'auto';
    video.src = url;
    var id = pomvaleVideo.next++;
    var entry = {video: video, url: url, started: false, shown: -1, pausedByHiding: false};
    video.onerror = function() {
      console.warn('pomvale: the browser cannot play the video');
    };
    pomvaleVideo.elements[id] = entry;
    return id;
  },

  pomvale_video_close__deps: ['$pomvaleVideo'],
  pomvale_video_close: function(id) {
    var entry = pomvaleVideo.elements[id];
    if (!entry) return;
    delete pomvaleVideo.elements[id];
    entry.video.pause();
    entry.video.removeAttribute('src');
    entry.video.load();
    URL.revokeObjectURL(entry.url);
  },

  // Keeps the element playing in step with the game's time into the video
  // (ms). Without argbPtr: whether it shows a picture not copied yet; with
  // it: copies that picture (width x height) and says whether it did.
  pomvale_video_present__deps: ['$pomvaleVideo', '$pomvaleScratch', '$pomvaleToArgb'],
  pomvale_video_present: function(id, ms, argbPtr, width, height) {
    var entry = pomvaleVideo.elements[id];
    if (!entry) return 0;
    var video = entry.video;
    var duration = isFinite(video.duration) ? video.duration * 1000 : Infinity;
    if (!entry.started) {
      entry.started = true;
      var playing = video.play();
      // A page that may not make sound yet still shows the pictures.
      if (playing) playing.catch(function() {
        video.muted = true;
        video.play().catch(function() {});
      });
    }
    if (ms >= duration) {
      video.pause();
    } else if (video.readyState >= 1 && !video.seeking && Math.abs(video.currentTime * 1000 - ms) > 500) {
      // Behind or ahead of the game (a hidden tab, a slow start): catch up.
      video.currentTime = ms / 1000;
    }
    if (video.readyState < 2 || video.currentTime === entry.shown) return 0;
    if (!argbPtr) return 1;
    var context = pomvaleScratch(width, height);
    try {
      context.drawImage(video, 0, 0, width, height);
      pomvaleToArgb(context.getImageData(0, 0, width, height).data, argbPtr);
    } catch (e) {
      return 0;
    }
    entry.shown = video.currentTime;
    return 1;
  },

  pomvale_video_rewind__deps: ['$pomvaleVideo'],
  pomvale_video_rewind: function(id) {
    var entry = pomvaleVideo.elements[id];
    if (!entry) return;
    entry.video.pause();
    entry.video.currentTime = 0;
    entry.started = false;
    entry.shown = -1;
  },

  // --- text entry: a real input element over the game's focused field ---

  // On-screen keyboards, input methods and paste only ever type into the
  // page's own inputs. While a field of the game has the focus, an invisible
  // input lies over it holding the same text and caret; what the player does
  // to it (keys, composition, paste) is handed to the game, which keeps the
  // last word (its length limit, its caret) and writes it back.
  $pomvaleEntry: {input: null, composing: false, notify: null},

  // Code points of the game to UTF-16 units of the input, and back.
  $pomvaleEntryUnits: function(text, codePoints) {
    var units = 0;
    for (var i = 0; i < codePoints && units < text.length; ++i) {
      var c = text.charCodeAt(units);
      units += c >= 0xd800 && c < 0xdc00 ? 2 : 1;
    }
    return units;
  },

  pomvale_entry_open__deps: ['$pomvaleEntry'],
  pomvale_entry_open: function(callback, user) {
    if (pomvaleEntry.input) return;
    var input = document.createElement('input');
    input.id = 'pomvale-text-entry';
    input.type = 'text';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocorrect', 'off');
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('enterkeyhint', 'done');
    input.setAttribute('aria-hidden', 'true');
    input.tabIndex = -1;
    // Seen by the browser, not by the player: the game draws the field. 16px
    // keeps phones from zooming in on it; presses go through to the canvas.
    input.style.cssText = 'position:absolute;left:0;top:0;width:1px;height:1px;margin:0;' +
        'padding:0;border:0;outline:none;background:transparent;color:transparent;' +
        'caret-color:transparent;font-size:16px;opacity:0;pointer-events:none;display:none;' +
        'z-index:1';
    document.body.appendChild(input);
    var changed = function() {
      if (!pomvaleEntry.composing) {{{ makeDynCall('vi', 'callback') }}}(user);
    };
    input.addEventListener('compositionstart', function() { pomvaleEntry.composing = true; });
    input.addEventListener('compositionend', function() {
      pomvaleEntry.composing = false;
      changed();
    });
    input.addEventListener('input', function(e) {
      if (!e.isComposing) changed();
    });
    pomvaleEntry.input = input;
  },

  pomvale_entry_close__deps: ['$pomvaleEntry'],
  pomvale_entry_close: function() {
    var input = pomvaleEntry.input;
    if (!input) return;
    pomvaleEntry.input = null;
    pomvaleEntry.composing = false;
    input.blur();
    input.remove();
  },

  // Puts the input over the field (page CSS pixels) with the game's text and
  // selection (code points), and gives it the keyboard focus.
  pomvale_entry_show__deps: ['$pomvaleEntry', '$pomvaleEntryUnits'],
  pomvale_entry_show: function(x, y, width, height, textPtr, begin, end) {
    var input = pomvaleEntry.input;
    if (!input) return;
    var style = input.style;
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = Math.max(1, width) + 'px';
    style.height = Math.max(1, height) + 'px';
    style.display = 'block';
    // Never under an input method's feet: it owns the text until it is done.
    if (!pomvaleEntry.composing) {
      var text = UTF8ToString(textPtr);
      if (input.value !== text) input.value = text;
      var from = pomvaleEntryUnits(text, begin), to = pomvaleEntryUnits(text, end);
      if (input.selectionStart !== from || input.selectionEnd !== to) {
        try {
          input.setSelectionRange(from, to);
        } catch (e) {}
      }
    }
    if (document.activeElement !== input) input.focus({preventScroll: true});
  },

  // The keyboard goes away with the focus.
  pomvale_entry_hide__deps: ['$pomvaleEntry'],
  pomvale_entry_hide: function() {
    var input = pomvaleEntry.input;
    if (!input || input.style.display === 'none') return;
    pomvaleEntry.composing = false;
    input.blur();
    input.style.display = 'none';
  },

  pomvale_entry_shown__deps: ['$pomvaleEntry'],
  pomvale_entry_shown: function() {
    var input = pomvaleEntry.input;
    return input && input.style.display !== 'none' && document.activeElement === input ? 1 : 0;
  },

  pomvale_entry_composing__deps: ['$pomvaleEntry'],
  pomvale_entry_composing: function() {
    return pomvaleEntry.composing ? 1 : 0;
  },

  // The input's text as the player left it (a new C string the caller frees).
  pomvale_entry_value__deps: ['$pomvaleEntry', '$pomvaleNewString'],
  pomvale_entry_value: function() {
    return pomvaleNewString(pomvaleEntry.input ? pomvaleEntry.input.value : '');
  },
});
