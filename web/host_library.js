// The browser side of the web host (src/engine/host/web_host.cpp): the data folder in the
// browser's persistent storage, links in a new tab, and what the host tells the page (page.js).
mergeInto(LibraryManager.library, {
  // One write of the data folder to IndexedDB at a time; a request meanwhile runs after it.
  $SwDataSync: { running: false, again: false, failed: false },

  sw_web_storage_persistent: function () {
    return Module['swStorage'] && Module['swStorage'].persistent ? 1 : 0;
  },

  sw_web_storage_problem: function () {
    var why = (Module['swStorage'] && Module['swStorage'].problem) || '';
    var size = lengthBytesUTF8(why) + 1;
    var text = _malloc(size);
    stringToUTF8(why, text, size);
    return text;
  },

  sw_web_sync_data__deps: ['$SwDataSync', '$FS'],
  sw_web_sync_data: function () {
    var s = SwDataSync;
    if (s.running) {
      s.again = true;
      return;
    }
    s.running = true;
    // IDBFS writes every changed file in one IndexedDB transaction: a closed tab leaves either
    // the old files or the new ones, never part of a file.
    FS.syncfs(false, function (err) {
      s.running = false;
      if (err && !s.failed) {
        s.failed = true;
        err = 'Cannot keep the data folder in the browser storage: ' + (err.message || err);
        Module['printErr']('0 0.000 error ' + err);
      }
      if (s.again) {
        s.again = false;
        _sw_web_sync_data();
      }
    });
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
});
