// The browser checks of the data folder in the browser's storage (web/data_store.js): entries that
// are not what the game wrote, the store of earlier builds carried over, no IndexedDB at all,
// what the game writes before its host starts, and appends that store only what they add.
'use strict';
const assert = require('assert/strict');
const { GamePage, object, kQuiet, menuShown, sleep } = require('./driver.js');

// Fills the site's IndexedDB as the next page of `page` opens, before any of its scripts (the
// game opens its store seconds later, once its files came, and IndexedDB runs the two in turn).
// `fixture`: { database, version, stores: { name: [[key, value], ...] } }; a value { bytes: text } is
// that text as a Uint8Array, { date: ms } a Date, { raw: v } v itself, at any depth of a value;
// anything else as it is. Keys [name, n] stay arrays. Returns a function that stops it.
async function seed(page, fixture) {
  const { identifier } = await page.evaluateOnNewDocument((s) => {
    const value = (v) => {
      if (!v || typeof v !== 'object' || Array.isArray(v)) return v;
      if ('bytes' in v) return new TextEncoder().encode(v.bytes);
      if ('date' in v) return new Date(v.date);
      if ('raw' in v) return v.raw;
      return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, value(x)]));
    };
    const open = indexedDB.open(s.database, s.version);
    open.onupgradeneeded = () => {
      for (const name of Object.keys(s.stores))
        if (!open.result.objectStoreNames.contains(name)) open.result.createObjectStore(name);
    };
    open.onsuccess = () => {
      const db = open.result;
      const t = db.transaction(Object.keys(s.stores), 'readwrite');
      window.slopewoodSeeding = true;  // these writes are not the game's
      for (const [name, entries] of Object.entries(s.stores)) for (const [key, v] of entries) t.objectStore(name).put(value(v), key);
      window.slopewoodSeeding = false;
      t.oncomplete = () => db.close();
    };
  }, fixture);
  return () => page.removeScriptToEvaluateOnNewDocument(identifier);
}

// Opens the game with its storage seeded by `fixture` on that first visit only.
async function openSeeded(game, fixture) {
  const stop = await seed(game.page, fixture);
  await game.open(kQuiet);
  await stop();
}

// The game's own store, as web/data_store.js writes it: files as { name: text }, and entries
// written as they are.
function gameStore({ files = {}, heads = [], parts = [], carried = true }) {
  const kPart = 65536;
  const stores = { files: [...heads], parts: [...parts], meta: carried ? [['carried-over', { at: 1 }]] : [] };
  for (const [name, text] of Object.entries(files)) {
    const count = Math.ceil(text.length / kPart);
    stores.files.push([name, { size: text.length, parts: count, modified: Date.now() - 60000, writer: 'seed' }]);
    for (let i = 0; i < count; ++i) stores.parts.push([[name, i], { bytes: text.slice(i * kPart, (i + 1) * kPart) }]);
  }
  return { database: 'slopewood', version: 1, stores };
}

// The store of the builds before this one, as IDBFS kept the data folder.
const oldStore = (entries) => ({ database: '/data', version: 21, stores: { FILE_DATA: entries } });

const kPrefs = '{\n  "best": 812.5,\n  "mudu": 1\n}\n';
const prefsOf = async (game) => JSON.parse((await game.readDataFile('prefs.json')) || 'null');
const folder = (game) => game.page.evaluate(() => Module.FS.readdir('/data').filter((f) => !f.startsWith('.')).sort());
const said = async (game, pattern) => (await game.log()).filter((l) => pattern.test(l));

// A fresh profile of the browser (storage of its own) with a game page in it.
async function freshGame(browser, base) {
  const context = await browser.createBrowserContext();
  return { context, game: new GamePage(await context.newPage(), base) };
}

// The assets are the game's whatever the store holds: the menu scene is the real one.
const menuIsReal = async (game) =>
  JSON.parse(await game.page.evaluate(() => Module.FS.readFile('/assets/scenes/menu.json', { encoding: 'utf8' }))).name === 'menu';

const checks = {
  // Each entry of the store is checked as it is read: a bad one is dropped (and deleted) with a
  // line on the log, the rest kept, and nothing lands outside the data folder. The store of the
  // builds before is carried over once, checked the same way, so no player loses a best.
  async stored_entries(game, shots, browser, base) {
    const part = (name, i, text) => [[name, i], { bytes: text }];
    const head = (name, v) => [name, v];
    const good = (size) => ({ size, parts: 1, modified: 5, writer: 'seed' });
    const bad = [
      { name: 'gone.json', head: good(10), parts: [], why: 'its part 0 is missing' },
      { name: 'cut.json', head: good(10), parts: [part('cut.json', 0, '{}')], why: 'its part 0 is not whole' },
      { name: 'null.json', head: null, parts: [], why: 'its entry is not a file' },
      { name: 'when.json', head: { ...good(2), modified: 'yesterday' }, parts: [part('when.json', 0, '{}')], why: 'its time is not one' },
      { name: '../assets/scenes/menu.json', head: good(2), parts: [part('../assets/scenes/menu.json', 0, '{}')], why: 'its name is not that of a file of the folder' },
      { name: 'sub/prefs.json', head: good(2), parts: [part('sub/prefs.json', 0, '{}')], why: 'its name is not that of a file of the folder' },
    ];
    const analytics = '{"t": 1.000, "name": "SimpleMode", "params": {}}\n'.repeat(1500);  // two parts
    await openSeeded(
      game,
      gameStore({
        files: { 'prefs.json': kPrefs, 'analytics.jsonl': analytics },
        heads: bad.map((b) => head(b.name, b.head)),
        parts: [...bad.flatMap((b) => b.parts), part('ghost', 0, 'boo')],
      })
    );
    await menuShown(game);
    for (const b of bad) {
      const lines = await said(game, new RegExp(`Dropped ${JSON.stringify(b.name).replace(/[./]/g, '\\$&')} from the browser storage: ${b.why}`));
      assert.equal(lines.length, 1, `${b.name}: ${b.why}`);
    }
    assert.equal((await said(game, /belong to no file there/)).length, 1, 'the stray part');
    assert.deepEqual(await folder(game), ['analytics.jsonl', 'prefs.json'], 'the good files, only they');
    assert.equal(await game.readDataFile('analytics.jsonl'), analytics);
    assert.equal((await prefsOf(game)).best, 812.5);
    assert.ok(await menuIsReal(game), 'the assets are the game\'s');
    // Dropped for good: the next visit has nothing to say.
    await game.reload();
    await menuShown(game);
    assert.deepEqual(await said(game, /Dropped/), [], 'said once');
    assert.equal(await game.storedFile('gone.json'), null);

    // The old store, a case a fresh profile each.
    const mode = { file: 0o100666, fifo: 0o10644, folder: 0o40777 };
    const cases = [
      {
        what: 'a good prefs.json, a FIFO, an asset and another app\'s file',
        entries: [
          ['/data', { timestamp: { date: 1 }, mode: mode.folder }],
          ['/data/prefs.json', { timestamp: { date: 1 }, mode: mode.file, contents: { bytes: kPrefs } }],
          ['/data/analytics.jsonl', { timestamp: { date: 1 }, mode: mode.fifo, contents: { bytes: 'x' } }],
          ['/assets/scenes/menu.json', { timestamp: { date: 1 }, mode: mode.file, contents: { bytes: '{' } }],
          ['/data/save.bin', { timestamp: { date: 1 }, mode: mode.file, contents: { bytes: 'theirs' } }],
        ],
        carried: ['prefs.json'],
        notes: [/Not carried over analytics\.jsonl from the old browser storage: it is not a regular file \(mode 010644\)/, /Left 2 entries of the old browser storage/],
      },
      {
        what: 'no mode, no contents',
        entries: [
          ['/data/prefs.json', { timestamp: { date: 1 }, contents: { bytes: kPrefs } }],
          ['/data/analytics.jsonl', { timestamp: { date: 1 }, mode: mode.file, contents: null }],
        ],
        carried: [],
        notes: [/prefs\.json .*: it has no mode/, /analytics\.jsonl .*: it has no contents/],
      },
      {
        what: 'a time that is not a date',
        entries: [
          ['/data/prefs.json', { timestamp: 'now', mode: mode.file, contents: { bytes: kPrefs } }],
          ['/data/analytics.jsonl', { timestamp: { date: 1 }, mode: mode.file, contents: { bytes: analytics } }],
        ],
        carried: ['analytics.jsonl'],
        notes: [/prefs\.json .*: its time is not a date/],
      },
    ];
    for (const c of cases) {
      const { context, game: g } = await freshGame(browser, base);
      try {
        await openSeeded(g, oldStore(c.entries));
        await menuShown(g);
        assert.deepEqual(await folder(g), c.carried.sort(), c.what);
        for (const n of c.notes) assert.equal((await said(g, n)).length, 1, `${c.what}: ${n}`);
        assert.ok(await menuIsReal(g), `${c.what}: the assets are the game's`);
        if (c.carried.includes('prefs.json')) {
          assert.equal((await prefsOf(g)).best, 812.5, 'the best carried over');
          await g.storedAs('prefs.json', kPrefs);
          // Once: the old store is not read again, whatever it holds by then.
          await openSeeded(g, oldStore([['/data/prefs.json', { timestamp: { date: 2 }, mode: mode.file, contents: { bytes: '{"best": 1.5}' } }]]));
          await menuShown(g);
          assert.equal((await prefsOf(g)).best, 812.5, 'carried over once');
          assert.deepEqual(await said(g, /Carried over/), [], 'not again');
        }
        assert.deepEqual(g.problems, [], c.what);
      } finally {
        await context.close();
      }
    }
    return `${bad.length} bad entries and a stray part dropped, the rest kept; the old store carried over in ${cases.length} cases`;
  },

  // Without IndexedDB the game plays on in memory and says so; what the game writes before its
  // host starts (a too-large prefs.json moved aside) is kept, so the move happens once; an event
  // added to a long analytics.jsonl stores its last part only.
  async stored_writes(game, shots, browser, base) {
    const seen = [];
    {
      const { context, game: g } = await freshGame(browser, base);
      try {
        await g.page.evaluateOnNewDocument(() => Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }));
        await g.open(kQuiet);
        await menuShown(g);
        assert.equal(await g.page.evaluate(() => slopewood.storage), 'memory');
        assert.equal((await said(g, /keeps no data for this page \(this browser has no IndexedDB\)/)).length, 1);
        assert.deepEqual(g.problems, [], 'no error besides');
        seen.push('no IndexedDB: in memory, said once');
      } finally {
        await context.close();
      }
    }

    const huge = `{"filler": "${'x'.repeat(1100000)}"}`;
    game.expectedErrors.push(/Preferences file prefs\.json is corrupt/);
    await openSeeded(game, gameStore({ files: { 'prefs.json': huge } }));
    await menuShown(game);
    assert.equal((await said(game, /prefs\.json is corrupt/)).length, 1);
    await game.storedAs('prefs.json.corrupt', huge, 15000);
    assert.equal(await game.storedFile('prefs.json'), null, 'moved, not copied');
    await game.reload();
    await menuShown(game);
    assert.deepEqual(await said(game, /is corrupt/), [], 'moved aside once');
    assert.deepEqual(await folder(game), ['prefs.json.corrupt']);
    seen.push('a too-large prefs.json moved aside once');

    // 200 KB of events: four parts, of which the new event changes the last.
    const { context, game: g } = await freshGame(browser, base);
    try {
      const line = '{"t": 1.000, "name": "VrMode", "params": {}}\n';
      const events = line.repeat(Math.ceil(200000 / line.length));
      await g.page.evaluateOnNewDocument(() => {
        window.storedParts = [];
        const put = IDBObjectStore.prototype.put;
        IDBObjectStore.prototype.put = function (value, key) {
          if (this.name === 'parts' && !window.slopewoodSeeding) window.storedParts.push(key);
          return put.call(this, value, key);
        };
      });
      await openSeeded(g, gameStore({ files: { 'analytics.jsonl': events } }));
      await menuShown(g);
      await g.tapElement('Canvas/MenuPopUp/PlayBtn');
      await g.until('the mode panel', (s) => object(s, 'Canvas/ModePopUp').active_in_hierarchy);
      await g.tapElement('Canvas/ModePopUp/SimpleModeBtn');
      const end = Date.now() + 15000;
      let stored = '';
      while (!/"SimpleMode"/.test(stored.slice(events.length)) && Date.now() < end) {
        stored = (await g.storedFile('analytics.jsonl')) || '';
        await sleep(200);
      }
      assert.equal(stored.slice(0, events.length), events, 'the events before kept');
      assert.match(stored.slice(events.length), /^\{"t": [\d.]+, "name": "SimpleMode", "params": \{\}\}\n$/);
      const last = Math.floor(events.length / 65536);
      const written = await g.page.evaluate(() => window.storedParts.filter((k) => k[0] === 'analytics.jsonl').map((k) => k[1]));
      assert.deepEqual([...new Set(written)], [last], `only the last part stored: ${written}`);
      seen.push(`an event after ${events.length} bytes stored part ${last} alone`);
    } finally {
      await context.close();
    }
    return seen.join('; ');
  },
};

module.exports = { checks };
