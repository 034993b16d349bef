// The browser page's figures: its transfer size gzipped (what a static host sends) and the time
// from opening it to the first menu frame in headless chromium (its start screen tapped as soon
// as it shows), the median of a few loads.
//   node bench/web_page.js SITE [LOADS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { withBrowser, GamePage } = require('../tests/web/driver.js');

async function main() {
  const [site, loads = '7'] = process.argv.slice(2);
  let raw = 0, gzipped = 0;
  const parts = [];
  const page = ['index.html', 'page.js', 'sw.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
  for (const file of ['slopewood.wasm', 'slopewood.js', 'slopewood.data', ...page]) {
    const bytes = fs.readFileSync(path.join(site, file));
    const packed = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += packed;
    parts.push(`${file} ${(packed / 1e6).toFixed(2)}`);
  }
  console.log(`page transfer size gzipped: ${(gzipped / 1e6).toFixed(2)} MB (${(raw / 1e6).toFixed(2)} MB as files; ${parts.join(', ')} MB)`);

  const times = await withBrowser(site, async (browser, base) => {
    const out = [];
    for (let i = 0; i < Number(loads); ++i) {
      const game = new GamePage(await browser.newPage(), base);
      await game.open('?ads=fill=0');
      await game.started(60000);
      out.push(await game.page.evaluate(() => slopewood.firstFrameMs));
      await game.page.close();
    }
    return out.sort((a, b) => a - b);
  });
  const median = times[Math.floor(times.length / 2)];
  console.log(`load to the first menu frame, headless chromium: median ${Math.round(median)} ms ` +
    `(${times.map(Math.round).join(', ')} ms; served from 127.0.0.1)`);
}

main().catch((e) => {
  console.error(`web_page: ${e.message}`);
  process.exit(1);
});
