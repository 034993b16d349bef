// What the game's assets weigh in the browser build's packs, by kind: each pack's files as the
// packing rule (web/asset_packs.json, tools/make_site.js) takes them, gzipped one by one, so the
// figures compare with the same files of an older tree (whose rule is read the same way).
//   node bench/asset_bytes.js [ROOT]    ROOT: the source tree (default: this one)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = process.argv[2] || path.join(__dirname, '..');
const { makePacks } = require(path.join(root, 'tools', 'make_site.js'));
const assets = path.join(root, 'assets');
const rules = JSON.parse(fs.readFileSync(path.join(root, 'web', 'asset_packs.json'), 'utf8'));

// The kind a file counts as: its top folder, the two picture folders as one.
const kindOf = (rel) => ({ textures: 'pictures', ui: 'pictures' })[rel.split('/')[0]] || rel.split('/')[0];
const mb = (n) => (n / 1e6).toFixed(2);

const lines = [];
let all = 0;
for (const pack of makePacks(assets, rules).packs) {
  const kinds = new Map();
  let sum = 0;
  for (const rel of pack.files) {
    const bytes = zlib.gzipSync(fs.readFileSync(path.join(assets, rel)), { level: 9 }).length;
    kinds.set(kindOf(rel), (kinds.get(kindOf(rel)) || 0) + bytes);
    sum += bytes;
  }
  // Kinds of less than 5 KB (materials, clips) together.
  const small = [...kinds].filter(([, n]) => n < 5000).reduce((total, [, n]) => total + n, 0);
  const parts = [...kinds]
    .filter(([, n]) => n >= 5000)
    .sort((a, b) => b[1] - a[1])
    .map(([kind, n]) => `${kind} ${mb(n)}`)
    .concat(small ? [`the rest ${mb(small)}`] : []);
  lines.push(`${pack.name} ${mb(sum)} (${parts.join(', ')})`);
  all += sum;
}
console.log(`the assets by pack, each file gzipped alone: ${mb(all)} MB: ${lines.join('; ')} MB`);
