// The ride's frame rate in headless chromium (WebGL 2 on SwiftShader) on a phone's screen held
// sideways, 915 x 412 page pixels, at pixel ratios 1, 2, 2.6 and 3, taken in turns in one run: the
// canvas's pixels at each and its frame rate, and each rate over the rate at a ratio of 1 (the
// medians of the turns). The built-in player rides a Simple run from the ride scene; the frames
// are counted once its countdown is over and the canvas's pixel budget has settled (its size
// unchanged for a few seconds).
// Given more than one site (another build, to compare), each turn goes through them all.
//   node bench/web_frame_rate.js [--turns N] SITE [SITE...]
'use strict';
const { withBrowser, GamePage, object, sleep } = require('../tests/web/driver.js');

const kRatios = [1, 2, 2.6, 3];
const kSettledMs = 6000;     // the canvas's size unchanged this long
const kLongestSettleMs = 60000;
const kCountMs = 8000;

async function rate(browser, base, ratio) {
  const game = new GamePage(await browser.newPage(), base);
  try {
    await game.open('?seed=3&ads=fill=0&scene=ride&autopilot', { width: 915, height: 412, scale: ratio });
    await game.started(60000);
    // Riding: the countdown over and the rider on its way (the menu and the countdown draw less).
    const z = async () => object(await game.state(), 'Player').position[2];
    const from = await z();
    await game.until('riding', (s) => object(s, 'Player').position[2] > from + 20, 60000);
    const width = () => game.page.evaluate(() => document.getElementById('canvas').width);
    for (let waited = 0, same = 0, last = await width(); same < kSettledMs && waited < kLongestSettleMs; waited += 1000) {
      await sleep(1000);
      const now = await width();
      same = now === last ? same + 1000 : 0;
      last = now;
    }
    const count = () =>
      game.page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { frame: slopewood.state().frame, at: performance.now(), pixels: [c.width, c.height] };
      });
    const a = await count();
    await sleep(kCountMs);
    const b = await count();
    return { fps: ((b.frame - a.frame) * 1000) / (b.at - a.at), pixels: b.pixels };
  } finally {
    await game.page.close();
  }
}

const median = (v) => [...v].sort((x, y) => x - y)[Math.floor(v.length / 2)];

async function main() {
  const args = process.argv.slice(2);
  let turns = 3;
  if (args[0] === '--turns') turns = Number(args.splice(0, 2)[1]);
  const sites = args;
  const seen = sites.map(() => Object.fromEntries(kRatios.map((r) => [r, []])));
  const pixels = sites.map(() => ({}));
  for (let t = 0; t < turns; ++t)
    for (const [i, site] of sites.entries())
      await withBrowser(site, async (browser, base) => {
        for (const r of kRatios) {
          const got = await rate(browser, base, r);
          seen[i][r].push(got.fps);
          pixels[i][r] = got.pixels;
          console.log(`turn ${t + 1}: ${site}: pixel ratio ${r}: ${got.fps.toFixed(1)} fps, canvas ${got.pixels.join(' x ')}`);
        }
      });
  for (const [i, site] of sites.entries()) {
    const one = median(seen[i][1]);
    const rows = kRatios.map(
      (r) => `${r}: ${median(seen[i][r]).toFixed(1)} fps (${pixels[i][r].join(' x ')}, ${(median(seen[i][r]) / one).toFixed(2)} x)`
    );
    console.log(`ride frame rate at 915 x 412 by pixel ratio, headless chromium (SwiftShader), medians of ${turns}` +
      `${sites.length > 1 ? ` (${site})` : ''}: ${rows.join('; ')} (goal: at least 0.8 x at any ratio)`);
  }
}

main().catch((e) => {
  console.error(`web_frame_rate: ${e.message}`);
  process.exit(1);
});
