// Writes the browser build's static site: the compiled game, the page and the assets, every file
// but the site's entry points (index.html, sw.js, the web app manifest and its icons) named by a
// hash of its contents, so that a new build shares the names of the files it did not change. The
// assets go in packs made by a rule (web/asset_packs.json): the menu's first, the ride's behind
// it. index.html carries the build's manifest (each file's name, size and SHA-256, each pack's
// files), which the page checks every download against; sw.js carries the same list for the
// service worker, with index.html's own hash. Beside each file that compresses, a .gz and a .br
// for hosts that serve them. A build written over an older one in the same folder keeps what they
// share and removes the rest.
//   node tools/make_site.js INPUTS.json [--out DIR] [--web DIR] [--stamp FILE]
// INPUTS.json (written by cmake/web_site.cmake): {"game", "web", "icons", "assets", "packs", "out"},
// folders and the rule file; --out and --web stand in for theirs.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { promisify } = require('util');

const kHashLength = 12;  // hex digits of a file's SHA-256 in its name
const kIcons = ['icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
const kPageScripts = ['build_files.js', 'page.js'];  // web/ files that make the page's one script, in order
const kCompressed = new Set(['.html', '.js', '.wasm', '.pack', '.webmanifest', '.json']);
const gzip = promisify(zlib.gzip);
const brotli = promisify(zlib.brotliCompress);
// The compressed siblings, at the strongest settings: they are made once per file contents.
const kSqueezes = {
  '.gz': (bytes) => gzip(bytes, { level: 9 }),
  '.br': (bytes) =>
    brotli(bytes, {
      params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }),
};

class SiteError extends Error {}

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// A pattern of the rule file as a regular expression over paths under assets/: ** any folders,
// * any part of a name.
function pattern(glob) {
  const body = glob
    .split(/(\*\*\/|\*\*|\*)/)
    .map((part) => ({ '**/': '(?:.*/)?', '**': '.*', '*': '[^/]*' })[part] ?? part.replace(/[.+?^${}()|[\]\\]/g, '\\$&'))
    .join('');
  return new RegExp(`^${body}$`);
}

// Every regular file under `root`, as paths relative to it with / between folders.
function listFiles(root, under = '') {
  const out = [];
  for (const entry of fs.readdirSync(path.join(root, under), { withFileTypes: true })) {
    const rel = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) out.push(...listFiles(root, rel));
    else if (entry.isFile()) out.push(rel);
  }
  return out.sort();
}

// Every string anywhere in a JSON value.
function* strings(value) {
  if (typeof value === 'string') yield value;
  else if (Array.isArray(value)) for (const v of value) yield* strings(v);
  else if (value && typeof value === 'object') for (const v of Object.values(value)) yield* strings(v);
}

// The assets in packs, by the rule: [{name, label, files: [path, ...]}] in the rule's order.
function makePacks(assets, rules) {
  const leftOut = (rules.left_out || []).map(pattern);
  const packable = new Set(listFiles(assets).filter((f) => !leftOut.some((p) => p.test(f))));
  const insteadOf = rules.read_instead || {};
  const readJson = (file) => {
    try {
      return JSON.parse(fs.readFileSync(path.join(assets, file), 'utf8'));
    } catch (e) {
      throw new SiteError(`assets/${file}: ${e.message}`);
    }
  };
  const scenes = readJson('scenes/build.json').scenes;
  if (!Array.isArray(scenes)) throw new SiteError('assets/scenes/build.json lists no scenes');
  // The file the game reads for a path a scene names: the path itself, or its packed form.
  const fileFor = (name) => {
    if (packable.has(name)) return name;
    const ext = path.posix.extname(name);
    const other = insteadOf[ext] && name.slice(0, -ext.length) + insteadOf[ext];
    return other && packable.has(other) ? other : null;
  };
  const taken = new Set();
  const packs = (rules.packs || []).map((rule, i, all) => {
    const seeds = [...(rule.scenes || []).map((n) => `scenes/${scenes[n]}.json`), ...(rule.also || [])];
    for (const seed of seeds)
      if (!packable.has(seed)) throw new SiteError(`pack ${rule.name}: assets/${seed} is not there to pack`);
    const files = [];
    const reach = (file) => {
      if (taken.has(file)) return;
      taken.add(file);
      files.push(file);
      if (file.endsWith('.json')) for (const s of strings(readJson(file))) if (fileFor(s)) reach(fileFor(s));
    };
    seeds.forEach(reach);
    if (i === all.length - 1) for (const file of packable) reach(file);
    if (!files.length) throw new SiteError(`pack ${rule.name} would hold no file`);
    return { name: rule.name, label: rule.label || rule.name, files };
  });
  if (!packs.length) throw new SiteError('the rule makes no pack');
  return { packs, scenes };
}

// name.HASH.ext
const hashedName = (name, bytes) => {
  const ext = path.extname(name);
  return `${name.slice(0, -ext.length)}.${sha256(bytes).slice(0, kHashLength)}${ext}`;
};

const entry = (name, bytes) => ({ name, size: bytes.length, sha256: sha256(bytes) });

// Writes `bytes` as `file` whole or not at all (a server may be serving the folder meanwhile).
function writeWhole(file, bytes) {
  const part = `${file}.part`;
  fs.writeFileSync(part, bytes);
  fs.renameSync(part, file);
}

async function main() {
  const args = process.argv.slice(2);
  const options = {};
  for (let i = 1; i < args.length; i += 2) {
    if (!['--out', '--web', '--stamp'].includes(args[i]) || i + 1 >= args.length)
      throw new SiteError(`unknown argument ${args[i]}`);
    options[args[i].slice(2)] = args[i + 1];
  }
  if (!args[0]) throw new SiteError('usage: node tools/make_site.js INPUTS.json [--out DIR] [--web DIR] [--stamp FILE]');
  const inputs = { ...JSON.parse(fs.readFileSync(args[0], 'utf8')), ...options };
  const read = (...parts) => fs.readFileSync(path.join(...parts));

  const { packs, scenes } = makePacks(inputs.assets, JSON.parse(read(inputs.packs)));
  const files = new Map();  // name in the site → bytes
  const add = (name, bytes) => (files.set(name, bytes), entry(name, bytes));
  const hashed = (name, bytes) => add(hashedName(name, bytes), bytes);

  const code = hashed('slopewood.js', read(inputs.game, 'slopewood.js'));
  const wasm = hashed('slopewood.wasm', read(inputs.game, 'slopewood.wasm'));
  const packed = packs.map((p) => {
    const parts = p.files.map((f) => read(inputs.assets, f));
    return {
      ...hashed(`${p.name}.pack`, Buffer.concat(parts)),
      label: p.label,
      files: p.files.map((f, i) => [f, parts[i].length]),
    };
  });
  const page = hashed('page.js', Buffer.concat(kPageScripts.map((f) => Buffer.concat([read(inputs.web, f), Buffer.from('\n')]))));
  const stable = [add('manifest.webmanifest', read(inputs.web, 'manifest.webmanifest'))];
  for (const icon of kIcons) stable.push(add(icon, read(inputs.icons, icon)));

  // The build's name: what it is made of.
  const content = [code, wasm, ...packed, page, ...stable];
  const id = sha256(content.map((f) => `${f.name} ${f.size} ${f.sha256}\n`).join('')).slice(0, 16);
  const manifest = { id, scenes, code, wasm, packs: packed };
  // Inside a <script> element nothing may close it.
  const inline = JSON.stringify(manifest).replace(/</g, '\\u003c');
  const html = read(inputs.web, 'index.html').toString('utf8');
  const fill = {
    '@SLOPEWOOD_BUILD@': inline,
    '@SLOPEWOOD_PAGE@': page.name,
    '@SLOPEWOOD_PAGE_INTEGRITY@': `sha256-${crypto.createHash('sha256').update(files.get(page.name)).digest('base64')}`,
  };
  for (const key of Object.keys(fill)) if (!html.includes(key)) throw new SiteError(`web/index.html has no ${key} to fill in`);
  const index = add('index.html', Buffer.from(html.replace(/@SLOPEWOOD_\w+@/g, (key) => fill[key] ?? key)));
  // The entry point first: the service worker checks it before it fetches anything big.
  const listed = [index, page, ...stable, code, wasm, ...packed].map(({ name, size, sha256 }) => ({ name, size, sha256 }));
  const worker = read(inputs.web, 'sw.js')
    .toString('utf8')
    .replace('@SLOPEWOOD_BUILD@', id)
    .replace('@SLOPEWOOD_FILES@', JSON.stringify(listed, null, 1).replace(/\n\s*/g, ' '));
  add('sw.js', Buffer.from(worker));

  const out = inputs.out;
  fs.mkdirSync(out, { recursive: true });
  const written = new Set();
  // One file with its .gz and .br, the siblings first: a host serving this folder meanwhile
  // never pairs a new file with an old sibling.
  const put = async (name) => {
    const bytes = files.get(name);
    const file = path.join(out, name);
    const same = isHashed(name)
      ? fs.existsSync(file) && fs.statSync(file).size === bytes.length
      : fs.existsSync(file) && read(file).equals(bytes);
    written.add(name);
    if (kCompressed.has(path.extname(name))) {
      await Promise.all(
        Object.entries(kSqueezes).map(async ([ext, squeeze]) => {
          written.add(name + ext);
          if (same && fs.existsSync(file + ext)) return;
          writeWhole(file + ext, await squeeze(bytes));
        })
      );
    }
    if (!same) writeWhole(file, bytes);
  };
  // The hashed files first, then the page's other files, index.html and sw.js last: a browser
  // that sees the new entry points finds every file they name.
  const names = [...files.keys()];
  for (const rank of [0, 1, 2, 3]) await Promise.all(names.filter((n) => rankOf(n) === rank).map(put));
  for (const name of fs.readdirSync(out)) if (!written.has(name)) fs.rmSync(path.join(out, name), { recursive: true, force: true });
  if (inputs.stamp) fs.writeFileSync(inputs.stamp, `${id}\n`);
  const size = (f) => `${f.name} ${(f.size / 1e6).toFixed(2)} MB`;
  console.log(`site ${id}: ${[code, wasm, ...packed].map(size).join(', ')}`);
}

const isHashed = (name) => new RegExp(`\\.[0-9a-f]{${kHashLength}}\\.[^.]+$`).test(name);

// The order of writing: hashed files, the page's other files, index.html, sw.js.
const rankOf = (name) => (name === 'sw.js' ? 3 : name === 'index.html' ? 2 : isHashed(name) ? 0 : 1);

module.exports = { makePacks, pattern };

if (require.main === module) {
  main().catch((e) => {
    console.error(`make_site: ${e instanceof SiteError ? e.message : e.stack}`);
    process.exit(1);
  });
}
