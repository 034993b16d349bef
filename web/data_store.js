// The game's data folder (prefs.json, analytics.jsonl) in the browser's IndexedDB, in a database of
// the game's own ("slopewood"): one entry per file, its contents in parts of 64 KiB, so a write that
// adds to the end of a file (an analytics event) stores only its last part, not the whole file.
// Every entry is checked when it is read back: one that is not a file of the folder (a damaged
// entry, a name with a folder in it) is dropped with a note on the game's log, and the rest kept;
// the files only ever go into the data folder, never over the game's assets. The folder that
// builds before this one kept through IDBFS (a database named "/data") is carried over once,
// checked the same way. Without IndexedDB, or when the browser refuses it, the folder stays in
// memory. A save writes every changed file in one transaction: a closed tab leaves the old files or
// the new ones, never a mix; of two tabs, each file is the last one's whole.
//   SwDataStore.load(folder, done(persistent, problem, notes))   before the game starts
//   SwDataStore.save(onError(text))                              after a frame that changed the folder
var SwDataStore = (function () {
  'use strict';
  var kName = 'slopewood';
  var kVersion = 1;
  var kFiles = 'files';  // name → { size, parts, modified (ms), writer }
  var kParts = 'parts';  // [name, index] → Uint8Array of kPart bytes (the last one fewer)
  var kMeta = 'meta';  // 'carried-over' once the old store was looked at
  var kPart = 65536;
  var kMaxFile = 32 << 20;  // far more than any file of the folder grows to
  var kAnswerMs = 5000;  // a browser that has not opened the store by then is taken as refusing
  // The store of builds before this one, as IDBFS kept it, and the files of the game in it.
  var kOld = {
    name: '/data',
    store: 'FILE_DATA',
    folder: '/data/',
    files: ['prefs.json', 'records.json', 'analytics.jsonl', 'analytics.jsonl.1'],
  };
  var kRegular = 0x8000;  // S_IFREG of a mode
  var kTypeBits = 0xf000;

  var folder = '';
  var db = null;
  var kept = {};  // name → what the store holds of it: { node, size, time, parts: [Uint8Array], writer }
  var writer = Math.random().toString(36).slice(2) + '.' + Date.now().toString(36);  // this page's name as a writer
  var writes = 0;
  var lookedAt = 0;  // Date.now() of the last save's look at the folder
  var saving = false;
  var again = false;
  var failed = false;
  var tooLarge = [];  // files said to be too large to keep, once each

  function plainName(name) {
    return typeof name === 'string' && name.length > 0 && name.length <= 255 && !/[\/\0]/.test(name) && name !== '.' && name !== '..';
  }

  function bytesOf(value) {
    if (value instanceof Uint8Array) return value;
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    return null;
  }

  // The parts of `bytes`, each a copy.
  function split(bytes) {
    var parts = [];
    for (var at = 0; at < bytes.length; at += kPart) parts.push(bytes.slice(at, at + kPart));
    return parts;
  }

  function same(a, b) {
    if (!a || a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Why a stored file cannot be read back, or '' when it can: its entry and its parts.
  function problemOf(head, parts) {
    if (!head || typeof head !== 'object') return 'its entry is not a file';
    if (!Number.isInteger(head.size) || head.size < 0 || head.size > kMaxFile) return 'its size is not one';
    if (head.parts !== Math.ceil(head.size / kPart)) return 'its parts do not add up to its size';
    if (typeof head.modified !== 'number' || !isFinite(head.modified)) return 'its time is not one';
    for (var i = 0; i < head.parts; ++i) {
      var part = bytesOf(parts[i]);
      var wanted = i < head.parts - 1 ? kPart : head.size - kPart * (head.parts - 1);
      if (!part) return 'its part ' + i + ' is missing';
      if (part.length !== wanted) return 'its part ' + i + ' is not whole';
    }
    return '';
  }

  function join(parts, size) {
    var bytes = new Uint8Array(size);
    for (var i = 0, at = 0; i < parts.length; at += parts[i].length, ++i) bytes.set(bytesOf(parts[i]), at);
    return bytes;
  }

  // Every entry of the store, read in one transaction: done(files, notes, drop) with the files that
  // read back ({ name: { bytes, modified, writer } }), a note for each entry dropped and what to
  // delete of it.
  function readAll(done, fail) {
    var heads = {};
    var parts = {};
    var strays = [];
    var carried = false;
    var t = db.transaction([kFiles, kParts, kMeta], 'readonly');
    t.objectStore(kFiles).openCursor().onsuccess = function (e) {
      var c = e.target.result;
      if (!c) return;
      heads[c.key] = c.value;
      c.continue();
    };
    t.objectStore(kParts).openCursor().onsuccess = function (e) {
      var c = e.target.result;
      if (!c) return;
      var key = c.key;
      if (Array.isArray(key) && key.length === 2 && typeof key[0] === 'string' && Number.isInteger(key[1])) {
        (parts[key[0]] = parts[key[0]] || [])[key[1]] = c.value;
      } else {
        strays.push(key);
      }
      c.continue();
    };
    t.objectStore(kMeta).get('carried-over').onsuccess = function (e) {
      carried = !!e.target.result;
    };
    t.onerror = function () {
      fail(t.error);
    };
    t.oncomplete = function () {
      var files = {};
      var notes = [];
      var drop = { heads: [], parts: strays };
      Object.keys(heads).forEach(function (name) {
        var head = heads[name];
        var why = plainName(name) ? problemOf(head, parts[name] || []) : 'its name is not that of a file of the folder';
        var had = parts[name] || [];
        if (why) {
          notes.push('Dropped ' + JSON.stringify(name) + ' from the browser storage: ' + why + '; the other files are kept');
          drop.heads.push(name);
        } else {
          files[name] = { bytes: join(had.slice(0, head.parts), head.size), modified: head.modified, writer: String(head.writer) };
        }
        // Parts past the file's end belong to nothing.
        for (var i = why ? 0 : head.parts; i < had.length; ++i) if (had[i] !== undefined) drop.parts.push([name, i]);
        delete parts[name];
      });
      Object.keys(parts).forEach(function (name) {
        parts[name].forEach(function (part, i) {
          drop.parts.push([name, i]);
        });
      });
      if (strays.length || Object.keys(parts).length)
        notes.push('Dropped parts of files from the browser storage that belong to no file there');
      done(files, notes, drop, carried);
    };
  }

  // The game's files of the old store, checked as on load: done(files, notes). Opening it never
  // makes it: when it is not there the opening is called off.
  function readOld(done) {
    var request;
    try {
      request = indexedDB.open(kOld.name);
    } catch (e) {
      return done({}, []);
    }
    request.onupgradeneeded = function (e) {
      e.target.transaction.abort();
    };
    request.onerror = function (e) {
      e.preventDefault();
      done({}, []);
    };
    request.onsuccess = function () {
      var old = request.result;
      var files = {};
      var notes = [];
      var others = 0;
      if (!old.objectStoreNames.contains(kOld.store)) {
        old.close();
        return done(files, notes);
      }
      var t = old.transaction([kOld.store], 'readonly');
      t.objectStore(kOld.store).openCursor().onsuccess = function (e) {
        var c = e.target.result;
        if (!c) return;
        var key = c.key;
        var entry = c.value;
        var name = typeof key === 'string' && key.indexOf(kOld.folder) === 0 ? key.slice(kOld.folder.length) : null;
        var isFolder = entry && typeof entry.mode === 'number' && (entry.mode & kTypeBits) === 0x4000;
        if (key === kOld.folder.slice(0, -1) && isFolder) {
          // the folder itself
        } else if (!plainName(name) || kOld.files.indexOf(name) < 0) {
          others += 1;
        } else {
          var why = '';
          var bytes = entry && bytesOf(entry.contents);
          if (!entry || typeof entry.mode !== 'number') why = 'it has no mode';
          else if ((entry.mode & kTypeBits) !== kRegular) why = 'it is not a regular file (mode 0' + entry.mode.toString(8) + ')';
          else if (!bytes) why = 'it has no contents';
          else if (bytes.length > kMaxFile) why = 'it is too large';
          else if (!(entry.timestamp instanceof Date) || !isFinite(entry.timestamp.getTime())) why = 'its time is not a date';
          if (why) notes.push('Not carried over ' + name + ' from the old browser storage: ' + why);
          else files[name] = { bytes: bytes.slice(), modified: entry.timestamp.getTime() };
        }
        c.continue();
      };
      t.oncomplete = function () {
        old.close();
        if (others) notes.push('Left ' + others + ' entries of the old browser storage that are not files of the game');
        done(files, notes);
      };
      t.onerror = function (e) {
        e.preventDefault();
        old.close();
        done({}, ['The old browser storage could not be read: ' + (t.error && t.error.message)]);
      };
    };
  }

  // Writes into the store in one transaction: `files` whole ({ name: { bytes, modified } }), and
  // the dropped entries deleted.
  function tidyUp(files, drop, markCarried, done) {
    if (!drop.heads.length && !drop.parts.length && !Object.keys(files).length && !markCarried) return done(null);
    var t = db.transaction([kFiles, kParts, kMeta], 'readwrite');
    var fileStore = t.objectStore(kFiles);
    var partStore = t.objectStore(kParts);
    drop.heads.forEach(function (name) {
      fileStore.delete(name);
    });
    drop.parts.forEach(function (key) {
      partStore.delete(key);
    });
    Object.keys(files).forEach(function (name) {
      putWhole(fileStore, partStore, name, files[name].bytes, files[name].modified);
    });
    if (markCarried) t.objectStore(kMeta).put({ at: Date.now() }, 'carried-over');
    t.oncomplete = function () {
      done(null);
    };
    t.onerror = t.onabort = function () {
      done(t.error || new Error('the browser storage refused the write'));
    };
  }

  function putWhole(fileStore, partStore, name, bytes, modified) {
    var parts = split(bytes);
    var head = { size: bytes.length, parts: parts.length, modified: modified, writer: writer + ':' + ++writes };
    fileStore.put(head, name);
    parts.forEach(function (part, i) {
      partStore.put(part, [name, i]);
    });
    partStore.delete(IDBKeyRange.bound([name, parts.length], [name, Infinity]));
    return head;
  }

  // The file's node in the folder, with what tells a changed file: node, size and time.
  function look(name) {
    var path = folder + '/' + name;
    var node = FS.lookupPath(path).node;
    var st = FS.stat(path);
    return { path: path, node: node.id, size: st.size, time: st.mtime.getTime(), file: FS.isFile(st.mode) };
  }

  function load(dir, done) {
    folder = dir;
    var settled = false;
    var notes = [];
    var finish = function (persistent, problem) {
      if (settled) return;
      settled = true;
      if (!persistent && db) {
        db.close();
        db = null;
      }
      done(persistent, problem || '', notes);
    };
    setTimeout(function () {
      finish(false, 'the browser storage did not answer');
    }, kAnswerMs);
    if (typeof indexedDB === 'undefined' || !indexedDB) return finish(false, 'this browser has no IndexedDB');
    var request;
    try {
      request = indexedDB.open(kName, kVersion);
    } catch (e) {
      return finish(false, String(e.message || e));
    }
    request.onupgradeneeded = function () {
      var made = request.result;
      [kFiles, kParts, kMeta].forEach(function (name) {
        if (!made.objectStoreNames.contains(name)) made.createObjectStore(name);
      });
    };
    request.onerror = function (e) {
      e.preventDefault();
      finish(false, String((request.error && request.error.message) || 'the browser storage cannot be opened'));
    };
    request.onsuccess = function () {
      if (settled) return request.result.close();
      db = request.result;
      // A newer build in another tab needs the store changed: this one lets go of it.
      db.onversionchange = function () {
        db.close();
        db = null;
      };
      if (![kFiles, kParts, kMeta].every(function (n) { return db.objectStoreNames.contains(n); }))
        return finish(false, 'the browser storage named ' + kName + ' is not the game\'s');
      readAll(
        function (files, dropped, drop, carried) {
          notes = notes.concat(dropped);
          var whenOld = carried ? function (f) { f({}, []); } : readOld;
          whenOld(function (old, oldNotes) {
            notes = notes.concat(oldNotes);
            var carry = {};
            Object.keys(old).forEach(function (name) {
              if (!files[name]) carry[name] = files[name] = old[name];
            });
            if (Object.keys(carry).length)
              notes.push('Carried over ' + Object.keys(carry).join(' and ') + ' from the old browser storage');
            tidyUp(carry, drop, !carried, function (err) {
              if (settled) return;
              if (err) notes.push('The browser storage could not be tidied: ' + (err.message || err));
              Object.keys(files).forEach(function (name) {
                var path = folder + '/' + name;
                FS.writeFile(path, files[name].bytes);
                FS.utime(path, files[name].modified, files[name].modified);
                var seen = look(name);
                kept[name] = { node: seen.node, size: seen.size, time: seen.time, parts: split(files[name].bytes), writer: files[name].writer };
              });
              lookedAt = Date.now();
              finish(true);
            });
          });
        },
        function (err) {
          finish(false, String((err && err.message) || err));
        }
      );
    };
  }

  // The folder's regular files (its own level only: screenshots stay in memory) that changed since
  // the store last had them, and the ones gone.
  function changes(onError) {
    var now = {};
    var skipped = {};
    FS.readdir(folder).forEach(function (name) {
      if (name === '.' || name === '..' || !plainName(name)) return;
      var seen = look(name);
      if (!seen.file) return;
      if (seen.size <= kMaxFile) {
        now[name] = seen;
        return;
      }
      skipped[name] = true;  // what the store has of it stays
      if (tooLarge.indexOf(name) >= 0) return;
      tooLarge.push(name);
      onError('Cannot keep ' + name + ' in the browser storage: it is ' + seen.size + ' bytes, more than the ' + kMaxFile + ' a file may be');
    });
    var since = lookedAt;
    lookedAt = Date.now();
    var changed = [];
    Object.keys(now).forEach(function (name) {
      var seen = now[name];
      var had = kept[name];
      // Unchanged by every sign, and written before the last look (a write in the same
      // millisecond as the look could have come after it).
      if (had && had.node === seen.node && had.size === seen.size && had.time === seen.time && seen.time < since) return;
      var bytes = FS.readFile(seen.path);
      var parts = split(bytes);
      var differ = parts
        .map(function (part, i) {
          return had && same(had.parts[i], part) ? -1 : i;
        })
        .filter(function (i) {
          return i >= 0;
        });
      if (had && !differ.length && had.parts.length === parts.length) {
        had.node = seen.node;
        had.time = seen.time;
        return;
      }
      changed.push({ name: name, seen: seen, bytes: bytes, parts: parts, differ: differ });
    });
    var gone = Object.keys(kept).filter(function (name) {
      return !now[name] && !skipped[name];
    });
    return { changed: changed, gone: gone };
  }

  function save(onError) {
    if (!db) return;
    if (saving) {
      again = true;
      return;
    }
    var found;
    try {
      found = changes(onError);
    } catch (e) {
      return onError('Cannot keep the data folder in the browser storage: ' + (e.message || e));
    }
    if (!found.changed.length && !found.gone.length) return;
    saving = true;
    var heads = {};
    var t;
    try {
      t = db.transaction([kFiles, kParts], 'readwrite');
    } catch (e) {
      saving = false;
      return onError('Cannot keep the data folder in the browser storage: ' + (e.message || e));
    }
    var fileStore = t.objectStore(kFiles);
    var partStore = t.objectStore(kParts);
    found.changed.forEach(function (c) {
      // Only the parts that changed, unless another tab wrote the file since this one last did:
      // then all of it, so the file is one tab's whole.
      fileStore.get(c.name).onsuccess = function (e) {
        var stored = e.target.result;
        var had = kept[c.name];
        if (!stored || !had || stored.writer !== had.writer) {
          heads[c.name] = putWhole(fileStore, partStore, c.name, c.bytes, c.seen.time);
          return;
        }
        c.differ.forEach(function (i) {
          partStore.put(c.parts[i], [c.name, i]);
        });
        if (c.parts.length < had.parts.length) partStore.delete(IDBKeyRange.bound([c.name, c.parts.length], [c.name, Infinity]));
        heads[c.name] = { size: c.bytes.length, parts: c.parts.length, modified: c.seen.time, writer: writer + ':' + ++writes };
        fileStore.put(heads[c.name], c.name);
      };
    });
    found.gone.forEach(function (name) {
      fileStore.delete(name);
      partStore.delete(IDBKeyRange.bound([name, 0], [name, Infinity]));
    });
    t.oncomplete = function () {
      found.changed.forEach(function (c) {
        kept[c.name] = { node: c.seen.node, size: c.seen.size, time: c.seen.time, parts: c.parts, writer: heads[c.name].writer };
      });
      found.gone.forEach(function (name) {
        delete kept[name];
      });
      failed = false;
      done();
    };
    t.onerror = t.onabort = function (e) {
      if (e && e.preventDefault) e.preventDefault();
      // Reported once until a save works again; the next change tries again with all of it.
      if (!failed) onError('Cannot keep the data folder in the browser storage: ' + ((t.error && t.error.message) || 'the write was refused'));
      failed = true;
      done();
    };
    function done() {
      if (!saving) return;
      saving = false;
      if (again) {
        again = false;
        save(onError);
      }
    }
  }

  return { load: load, save: save };
})();
