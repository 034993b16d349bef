// The browser page's figures:
// - what a host sends of each file of the site (its .br sibling where the build made one, else the
//   file gzipped), and in all;
// - the time from opening the page to its first menu frame in headless chromium, its start screen
//   tapped as soon as it shows, served from 127.0.0.1: the median of LOADS loads in one browser
//   (the later ones from what the first kept);
// - a first visit on a slow phone: the network at 1.6 Mbit/s down, 750 kbit/s up and 150 ms, the
//   CPU 4 times slower (the DevTools protocol's conditions), the built-in player tapping through
//   the menu as soon as it shows: the bytes and seconds to the first menu frame and to the first
//   ride frame, the median of SLOW_LOADS visits, each in a fresh profile.
//   node bench/web_page.js SITE [LOADS] [SLOW_LOADS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { withBrowser, GamePage } = require('../tests/web/driver.js');

const kSlow = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const kSlowCpu = 4;
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const mb = (bytes) => (bytes / 1e6).toFixed(2);

function transferSizes(site) {
  let sent = 0;
  const parts = [];
  for (const file of fs.readdirSync(site).sort()) {
    if (/\.(gz|br)$/.test(file)) continue;
    const full = path.join(site, file);
    const packed = fs.existsSync(`${full}.br`)
      ? fs.statSync(`${full}.br`).size
      : zlib.gzipSync(fs.readFileSync(full), { level: 9 }).length;
    sent += packed;
    parts.push(`${file} ${mb(packed)}`);
  }
  console.log(`page transfer size (.br where there is one, else gzipped): ${mb(sent)} MB (${parts.join(', ')} MB)`);
}

// One visit through the slow connection: { menu: [bytes, s], ride: [bytes, s] }.
async function slowVisit(browser, base) {
  const context = await browser.createBrowserContext();
  try {
    const game = new GamePage(await context.newPage(), base);
    const cdp = await game.page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', kSlow);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: kSlowCpu });
    // Bytes as they came, on the browser's clock; the page's clock starts with its navigation.
    const received = [];
    let start = null;
    cdp.on('Network.requestWillBeSent', (e) => start === null && e.type === 'Document' && (start = e.timestamp));
    cdp.on('Network.dataReceived', (e) => received.push([e.timestamp, e.encodedDataLength || 0]));
    const bytesBy = (ms) => received.filter(([t]) => t <= start + ms / 1000).reduce((sum, [, n]) => sum + n, 0);
    const opened = Date.now();
    await game.open('?seed=3&ads=fill=0,fallback.fill=0&autopilot');
    const at = {};
    // The page says when each scene's first frame came; a page that does not is asked its state.
    while (!at.ride && Date.now() - opened < 240000) {
      const seen = await game.page.evaluate(() => {
        const s = window.slopewood;
        if (!s || !s.firstFrameMs) return {};
        if (s.scenes) return { menu: s.firstFrameMs, ride: s.scenes.ride };
        const state = s.state();
        return { menu: s.firstFrameMs, ride: state && state.scene === 'ride' ? performance.now() : undefined };
      });
      for (const k of ['menu', 'ride']) if (seen[k] && !at[k]) at[k] = [bytesBy(seen[k]), seen[k] / 1000];
      await new Promise((ok) => setTimeout(ok, 250));
    }
    if (!at.ride) throw new Error('no ride frame within 4 minutes');
    return at;
  } finally {
    await context.close();
  }
}

async function main() {
  const [site, loads = '7', slowLoads = '3'] = process.argv.slice(2);
  transferSizes(site);
  await withBrowser(site, async (browser, base) => {
    const times = [];
    for (let i = 0; i < Number(loads); ++i) {
      const game = new GamePage(await browser.newPage(), base);
      await game.open('?ads=fill=0');
      await game.started(60000);
      times.push(await game.page.evaluate(() => slopewood.firstFrameMs));
      await game.page.close();
    }
    console.log(`load to the first menu frame, headless chromium: median ${Math.round(median(times))} ms ` +
      `(${times.map(Math.round).join(', ')} ms; served from 127.0.0.1)`);

    const visits = [];
    for (let i = 0; i < Number(slowLoads); ++i) visits.push(await slowVisit(browser, base));
    const figure = (k) => {
      const s = median(visits.map((v) => v[k][1]));
      const b = median(visits.map((v) => v[k][0]));
      return `${mb(b)} MB and ${s.toFixed(1)} s (${visits.map((v) => v[k][1].toFixed(1)).join(', ')} s)`;
    };
    console.log(`slow phone's first visit (1.6 Mbit/s, 150 ms, CPU 4x slower), median of ${visits.length}: ` +
      `first menu frame after ${figure('menu')}; first ride frame after ${figure('ride')}`);
  });
}

main().catch((e) => {
  console.error(`web_page: ${e.message}`);
  process.exit(1);
});
