// The build's files as the page gets them (page.js uses this). index.html carries the build's
// manifest (tools/make_site.js): each file's name, size and SHA-256, and the packs the assets
// come in. Every download is checked against it before it is used: a proxy that cut a file, or a
// host that serves a file of another build under this one's name, is found here, not later in
// the game. The game's code and the first pack (what the start screen and the menu need) come
// first; the other packs one after another behind them, and the game asks assetsReady before it
// loads a scene whose files may not be there yet (web/host_library.js).
'use strict';
const BuildFiles = (() => {
  const kAssets = '/assets';  // where the game finds its assets in its file system

  // A download that came, but not as this build's file: worth one more try past every cache.
  class Damaged extends Error {}

  const count = (n) => n.toLocaleString('en');
  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');

  // The manifest in the page, or null when it is missing or not one (a damaged index.html).
  function readManifest(element) {
    let build;
    try {
      build = JSON.parse(element.textContent);
    } catch (e) {
      return null;
    }
    const file = (f) => !!f && typeof f.name === 'string' && Number.isInteger(f.size) && typeof f.sha256 === 'string';
    const pack = (p) =>
      file(p) &&
      Array.isArray(p.files) &&
      p.files.every((f) => Array.isArray(f) && typeof f[0] === 'string' && Number.isInteger(f[1])) &&
      p.files.reduce((sum, f) => sum + f[1], 0) === p.size;
    const whole =
      !!build &&
      typeof build.id === 'string' &&
      Array.isArray(build.scenes) &&
      file(build.code) &&
      file(build.wasm) &&
      Array.isArray(build.packs) &&
      build.packs.length > 0 &&
      build.packs.every(pack);
    return whole ? build : null;
  }

  // One try at a file: its bytes, checked. `fresh` goes past the browser's cache, which may hold
  // the damaged copy.
  async function fetchOnce(file, onProgress, fresh) {
    // A file named by its contents is the same wherever it comes from: a kept copy will do.
    const response = await fetch(file.name, { cache: fresh ? 'reload' : 'default' });
    if (!response.ok) throw new Error(`${file.name}: ${response.status} ${response.statusText}`.trim());
    // The size is the build's, not the response's: a host may send it compressed, and a proxy that
    // cut it may have cut its length header too.
    const bytes = new Uint8Array(file.size);
    let got = 0;
    const take = (chunk) => {
      if (got + chunk.length > file.size) throw new Damaged(`${file.name} came longer than this build's ${count(file.size)} bytes`);
      bytes.set(chunk, got);
      got += chunk.length;
      onProgress(got);
    };
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      try {
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          take(value);
        }
      } catch (e) {
        reader.cancel().catch(() => {});
        throw e;
      }
    } else {
      take(new Uint8Array(await response.arrayBuffer()));
    }
    if (got !== file.size) throw new Damaged(`${file.name} came cut short: ${count(got)} of ${count(file.size)} bytes`);
    // The service worker's copy was checked when it kept it (sw.js). A page that is not secure has
    // no digest to check by (and no offline copy): its size has to do.
    const kept = response.headers.get('X-Slopewood-Sha256') === file.sha256;
    if (!kept && crypto.subtle && hex(await crypto.subtle.digest('SHA-256', bytes)) !== file.sha256)
      throw new Damaged(`${file.name} came damaged: its contents are not this build's`);
    return bytes;
  }

  async function fetchChecked(file, onProgress) {
    try {
      return await fetchOnce(file, onProgress, false);
    } catch (e) {
      if (!(e instanceof Damaged)) throw e;
    }
    onProgress(0);
    return fetchOnce(file, onProgress, true);
  }

  class Files {
    constructor(build) {
      this.build = build;
      this.bytes = new Map();  // file name → its checked bytes, until the game has them
      this.written = new Set();  // names of the packs in the game's file system
      this.packOf = new Map();  // a path under assets/ → the index of the pack that holds it
      build.packs.forEach((p, i) => p.files.forEach(([f]) => this.packOf.set(f, i)));
    }

    // The game's code, its wasm and the first pack, together; what came before is kept.
    first(onProgress) {
      return this.fetch([this.build.code, this.build.wasm, this.build.packs[0]], onProgress, true);
    }

    // The other packs, one after another, so that each is whole as soon as it can be.
    rest(onProgress) {
      return this.fetch(this.build.packs.slice(1), onProgress, false);
    }

    // onProgress(bytes come, bytes in all) as they come.
    async fetch(list, onProgress, together) {
      const of = list.reduce((sum, f) => sum + f.size, 0);
      const got = new Map(list.map((f) => [f.name, this.has(f) ? f.size : 0]));
      const tell = () => onProgress([...got.values()].reduce((a, b) => a + b, 0), of);
      const one = async (f) => {
        if (this.has(f)) return;
        this.bytes.set(f.name, await fetchChecked(f, (n) => (got.set(f.name, n), tell())));
      };
      tell();
      if (together) await Promise.all(list.map(one));
      else for (const f of list) await one(f);
    }

    has(file) {
      return this.bytes.has(file.name) || this.written.has(file.name);
    }

    // A file's bytes, handed over: the page keeps no copy.
    take(file) {
      const bytes = this.bytes.get(file.name);
      this.bytes.delete(file.name);
      return bytes;
    }

    // Every pack that came and is not yet in the game's file system goes there. The files keep the
    // pack's memory (no copy).
    writePacks(fs) {
      for (const pack of this.build.packs) {
        const bytes = this.bytes.get(pack.name);
        if (!bytes) continue;
        let at = 0;
        for (const [file, size] of pack.files) {
          const full = `${kAssets}/${file}`;
          fs.mkdirTree(full.slice(0, full.lastIndexOf('/')));
          fs.writeFile(full, bytes.subarray(at, at + size), { canOwn: true });
          at += size;
        }
        this.bytes.delete(pack.name);
        this.written.add(pack.name);
      }
    }

    // The pack that holds a path under assets/, or null.
    packFor(path) {
      const at = this.packOf.get(path);
      return at === undefined ? null : this.build.packs[at];
    }

    // Whether the pack that holds `path`, and every pack before it, is in the file system (a path
    // of no pack is the game's to report as missing).
    ready(path) {
      const at = this.packOf.get(path);
      return at === undefined || this.build.packs.slice(0, at + 1).every((p) => this.written.has(p.name));
    }
  }

  return { readManifest, Files };
})();
