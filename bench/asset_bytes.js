// What the game's assets weigh as the browser build ships them, by kind: every file of assets/
// the site packs (all but the tools' sources, the page's icons and the OBJ files, whose packed
// forms go instead), gzipped one by one, so the figures compare with the same files before.
//   node bench/asset_bytes.js [ASSETS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = process.argv[2] || path.join(__dirname, '..', 'assets');
// The kind a file counts as: its top folder, the two picture folders as one.
const kindOf = (rel) => ({ textures: 'pictures', ui: 'pictures' })[rel.split('/')[0]] || rel.split('/')[0];
const shipped = (rel) => !/^(sources|web)\//.test(rel) && !rel.endsWith('.obj');

function* files(dir, under = '') {
  for (const entry of fs.readdirSync(path.join(dir, under), { withFileTypes: true })) {
    const rel = under ? `${under}/${entry.name}` : entry.name;
    if (entry.isDirectory()) yield* files(dir, rel);
    else if (entry.isFile()) yield rel;
  }
}

const kinds = new Map();
let all = 0;
for (const rel of files(root)) {
  if (!shipped(rel)) continue;
  const bytes = zlib.gzipSync(fs.readFileSync(path.join(root, rel)), { level: 9 }).length;
  kinds.set(kindOf(rel), (kinds.get(kindOf(rel)) || 0) + bytes);
  all += bytes;
}
const mb = (n) => (n / 1e6).toFixed(2);
// Kinds of less than 5 KB (materials, clips) together.
const small = [...kinds].filter(([, n]) => n < 5000).reduce((sum, [, n]) => sum + n, 0);
const parts = [...kinds]
  .filter(([, n]) => n >= 5000)
  .sort((a, b) => b[1] - a[1])
  .map(([kind, n]) => `${kind} ${mb(n)}`)
  .concat(small ? [`the rest ${mb(small)}`] : []);
console.log(`the assets as the site ships them, gzipped file by file: ${mb(all)} MB (${parts.join(', ')} MB)`);
