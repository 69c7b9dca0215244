// The few browser services the html5 API of emscripten does not cover: the
// page's size, placing the canvas, and localStorage. Linked with --js-library.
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
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr));
      return 1;
    } catch (e) {
      console.error('pomvale: localStorage refused a save: ' + e);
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
});
