// The browser side of the web host (src/engine/host/web_host.cpp): the data folder in the
// browser's persistent storage, the game's files as the page streams them, links in a new tab,
// the phone's device motion and touches, the page hidden and shown, the screen kept on, and what
// the host tells the page and the page the host (page.js).
mergeInto(LibraryManager.library, {
  // A touch screen, known before the first finger: the game hints at touch steering, not keys.
  sw_web_has_touch_screen: function () {
    return navigator.maxTouchPoints > 0 ? 1 : 0;
  },

  sw_web_storage_persistent: function () {
    return Module['swStorage'] && Module['swStorage'].persistent ? 1 : 0;
  },

  sw_web_storage_problem__deps: ['$SwText'],
  sw_web_storage_problem: function () {
    return SwText((Module['swStorage'] && Module['swStorage'].problem) || '');
  },

  // What the store dropped or carried over when it read the folder, a line each.
  sw_web_storage_notes__deps: ['$SwText'],
  sw_web_storage_notes: function () {
    return SwText(((Module['swStorage'] && Module['swStorage'].notes) || []).join('\n'));
  },

  // A copy of a text in the wasm heap, which the caller frees.
  $SwText: function (text) {
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
  },

  // The data folder's changes to the browser's storage (web/data_store.js); a failure is told once.
  sw_web_sync_data: function () {
    SwDataStore.save(function (text) {
      Module['printErr']('0 0.000 error ' + text);
    });
  },

  // Whether the files of a scene (a path under assets/) are in the game's file system; the page
  // streams the later packs behind the first (web/build_files.js). Without a page, they are.
  sw_web_assets_ready: function (path) {
    var ready = Module['swAssetsReady'];
    return !ready || ready(UTF8ToString(path)) ? 1 : 0;
  },

  // The screen's safe-area insets (notches, rounded corners, the home bar) in CSS pixels, left,
  // top, right, bottom: a hidden probe padded by env(safe-area-inset-*) measures them.
  $SwInsets: { probe: null },
  sw_web_safe_insets__deps: ['$SwInsets'],
  sw_web_safe_insets: function (out) {
    var s = SwInsets;
    if (!s.probe) {
      s.probe = document.createElement('div');
      s.probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
      document.body.appendChild(s.probe);
    }
    var style = getComputedStyle(s.probe);
    var sides = ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'];
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = parseFloat(style[sides[i]]) || 0;
  },

  // The page's own address without its query and fragment: a shared ride's link opens it.
  sw_web_page_address: function () {
    var page = location.origin + location.pathname;
    var size = lengthBytesUTF8(page) + 1;
    var text = _malloc(size);
    stringToUTF8(page, text, size);
    return text;
  },

  // A shared ride's link: on the clipboard, and in the phone's share sheet where there is one. The
  // player's tap on SHARE is moments old, which the browser asks for both.
  sw_web_share: function (title, link) {
    var t = UTF8ToString(title), url = UTF8ToString(link);
    if (Module['onShare']) Module['onShare'](url);
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(url).catch(function () {});
    if (navigator.share) navigator.share({ title: t, url: url }).catch(function () {});
  },

  // A hit's buzz, where the device has a vibration motor and the page may use it.
  sw_web_vibrate: function (milliseconds) {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
  },

  sw_web_open_url: function (url) {
    // noopener: the store's page gets no handle on the game's page.
    window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
    return 1;
  },

  // SDL's Web Audio output calls these from its inline JavaScript, which cannot name them itself;
  // autoResumeAudioContext lets the sound start once the player touches the page.
  sw_web_page_event__deps: ['$autoResumeAudioContext', '$dynCall'],
  sw_web_page_event: function (kind, text) {
    var hook = Module['onHostEvent'];
    if (hook) hook(UTF8ToString(kind), text ? UTF8ToString(text) : '');
  },

  // dump(context) returns the state dump as JSON text; a null dump withdraws it.
  sw_web_expose_state: function (dump, context) {
    var hook = Module['onStateDump'];
    if (!hook) return;
    if (!dump) return hook(null);
    hook(function () {
      return UTF8ToString({{{ makeDynCall('ii', 'dump') }}}(context));
    });
  },

  // The latest device motion, which the host reads once per frame. The listener starts with the
  // game, after the page asked for the sensors (iOS asks the player).
  $SwMotion: { listening: false, gravity: null, rate: null },

  // Fills reading with the acceleration including gravity (m/s², the phone's axes), the rotation
  // rate (degrees per second about its x, y and z) and the screen's angle; returns 1 | 2 for
  // which of the two the device gave. A device without the sensor gives nulls, or zeros: a real
  // accelerometer always feels gravity.
  sw_web_device_motion__deps: ['$SwMotion'],
  sw_web_device_motion: function (reading) {
    var m = SwMotion;
    if (!m.listening) {
      m.listening = true;
      window.addEventListener('devicemotion', function (e) {
        var g = e.accelerationIncludingGravity, r = e.rotationRate;
        if (g && g.x != null && g.y != null && g.z != null && (g.x || g.y || g.z)) {
          if (!m.gravity && Module['onHostEvent']) Module['onHostEvent']('sensors', 'motion');
          m.gravity = [g.x, g.y, g.z];
        }
        // Chrome and Safari give the rates about the phone's x, y and z as alpha, beta and gamma.
        if (r && r.alpha != null && r.beta != null && r.gamma != null) m.rate = [r.alpha, r.beta, r.gamma];
      });
    }
    var o = screen.orientation;
    var angle = o && typeof o.angle === 'number' ? o.angle : Number(window.orientation) || 0;
    var g = m.gravity || [0, 0, 0], r = m.rate || [0, 0, 0];
    var at = reading >> 3;
    for (var i = 0; i < 3; ++i) {
      HEAPF64[at + i] = g[i];
      HEAPF64[at + 3 + i] = r[i];
    }
    HEAPF64[at + 6] = angle;
    return (m.gravity ? 1 : 0) | (m.rate ? 2 : 0);
  },

  // The touches on the canvas with their events' own times, which the host takes once per frame.
  // SDL listens to the same events and keeps the browser from scrolling or zooming for them.
  $SwTouches: { listening: false, queue: [] },
  sw_web_listen_touches__deps: ['$SwTouches'],
  sw_web_listen_touches: function () {
    var t = SwTouches;
    if (t.listening) return;
    t.listening = true;
    var canvas = Module['canvas'];
    var changes = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 2 };
    Object.keys(changes).forEach(function (type) {
      canvas.addEventListener(
        type,
        function (e) {
          var rect = canvas.getBoundingClientRect();
          if (!(rect.width > 0 && rect.height > 0)) return;  // a canvas not shown has no place
          for (var i = 0; i < e.changedTouches.length; ++i) {
            var c = e.changedTouches[i];
            // Whole CSS pixels from the canvas's corner over its size, as SDL places a finger.
            var x = ((c.clientX - rect.left) | 0) / rect.width, y = ((c.clientY - rect.top) | 0) / rect.height;
            t.queue.push([changes[type], c.identifier, x, y, e.timeStamp]);
          }
        },
        { passive: true }
      );
    });
  },

  // Moves up to max touches into out, five numbers each: the change (0 down, 1 moved, 2 up), the
  // touch's id, x and y (0..1 of the canvas from its top left) and the event's time (ms).
  sw_web_take_touches__deps: ['$SwTouches'],
  sw_web_take_touches: function (out, max) {
    var q = SwTouches.queue;
    var n = Math.min(max, q.length);
    var at = out >> 3;
    for (var i = 0; i < n; ++i) for (var j = 0; j < 5; ++j) HEAPF64[at + i * 5 + j] = q[i][j];
    q.splice(0, n);
    return n;
  },

  // control(context, what, value): what 0 is the back key, 1 the portrait cover (value 1 up,
  // 0 down), 2 the WebGL context (1 lost, 0 back), 3 the page (1 hidden, 0 shown). The page gets
  // { back(), cover(on), graphics(lost) }, or null when the game has ended; the page's
  // visibility goes to the host from here, at once (a hidden page's frames stop).
  $SwControls: { send: null, listening: false },
  sw_web_expose_controls__deps: ['$SwControls'],
  sw_web_expose_controls: function (control, context) {
    var c = SwControls;
    var hook = Module['onHostControls'];
    c.send = control
      ? function (what, value) {
          {{{ makeDynCall('viii', 'control') }}}(context, what, value);
        }
      : null;
    if (!c.listening) {
      c.listening = true;
      document.addEventListener('visibilitychange', function () {
        if (c.send) c.send(3, document.hidden ? 1 : 0);
      });
    }
    if (!hook) return;
    if (!control) return hook(null);
    var send = c.send;
    hook({
      back: function () {
        send(0, 0);
      },
      cover: function (on) {
        send(1, on ? 1 : 0);
      },
      graphics: function (lost) {
        send(2, lost ? 1 : 0);
      },
    });
  },

  // The screen stays on while the host asks, while a ride runs (one steered by tilt alone has no
  // touches). The browser lets the lock go whenever the page is hidden; it is taken again on its
  // return if still asked for. One request at a time.
  $SwWakeLock: { wanted: false, lock: null, asking: false, listening: false },
  sw_web_keep_screen_on__deps: ['$SwWakeLock'],
  sw_web_keep_screen_on: function (on) {
    var w = SwWakeLock;
    w.wanted = !!on;
    if (!navigator.wakeLock) return;
    var take = function () {
      if (!w.wanted || w.lock || w.asking || document.hidden) return;
      w.asking = true;
      navigator.wakeLock.request('screen').then(
        function (lock) {
          w.asking = false;
          if (!w.wanted) return lock.release().catch(function () {});
          w.lock = lock;
          lock.addEventListener('release', function () {
            if (w.lock === lock) w.lock = null;
          });
        },
        function () {
          w.asking = false;  // refused (a policy, a battery saver): the screen may dim
        }
      );
    };
    if (!w.listening) {
      w.listening = true;
      document.addEventListener('visibilitychange', take);
    }
    if (w.wanted) return take();
    var held = w.lock;
    w.lock = null;
    if (held) held.release().catch(function () {});
  },
});
