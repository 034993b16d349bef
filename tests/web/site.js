// The browser checks of the site as a host serves it: a publish caught half-way, downloads cut
// short or damaged on the way, the menu's files first and the ride's streamed behind them, and a
// new build published while a ride runs.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { GamePage, object, component, sleep, kQuiet, menuShown, rideFromMenu } = require('./driver.js');
const { serve } = require('../../tools/web_server.js');
const { publishNextBuild, copySite, visitTakingNextBuild } = require('./builds.js');

// The build's manifest, as its index.html carries it.
function manifestOf(site) {
  const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  return JSON.parse(/<script id="build" type="application\/json">(.*?)<\/script>/s.exec(html)[1]);
}

// Makes `folder` hold exactly what `from` holds, as a whole publish leaves a host.
function publishWhole(from, folder) {
  for (const f of fs.readdirSync(folder)) if (!fs.existsSync(path.join(from, f))) fs.rmSync(path.join(folder, f));
  for (const f of fs.readdirSync(from)) fs.copyFileSync(path.join(from, f), path.join(folder, f));
}

const cachesOf = (page) => page.evaluate(() => caches.keys());
const shown = (page, id) => page.evaluate((i) => !document.getElementById(i).hidden, id);
const text = (page, id) => page.evaluate((i) => document.getElementById(i).textContent, id);
const big = (p) => /\.(pack|wasm)$|\/slopewood\.[0-9a-f]+\.js$/.test(p);

// A served copy of the built site, to publish over; body(url, folder, asked) with the paths the
// server was asked for.
async function servedCopy(built, body) {
  const copy = copySite(built);
  const asked = [];
  const { url, server } = await serve(copy.folder, 0, { onRequest: (p) => asked.push(p) });
  try {
    return await body(url, copy.folder, asked);
  } finally {
    server.closeAllConnections();
    server.close();
    copy.remove();
  }
}

const checks = {
  // A host half-way through a publish (the next build's worker and files beside this build's
  // page) is refused: the page says so and plays the build it kept. Made whole, the next visit
  // takes the new build, fetching only the files that changed.
  async half_published(game, shots, browser, base, built) {
    const next = copySite(built);
    try {
      const nextBuild = publishNextBuild(built, next.folder);
      return await servedCopy(built, async (url, folder, asked) => {
        game.base = url;
        await game.open(kQuiet);
        await menuShown(game);
        await game.page.waitForFunction(() => slopewood.offline === 'ready', { timeout: 30000 });
        const build = await game.page.evaluate(() => slopewood.build);

        // The new worker and the new files are up, the page is still the old one.
        for (const f of fs.readdirSync(next.folder))
          if (!f.startsWith('index.html')) fs.copyFileSync(path.join(next.folder, f), path.join(folder, f));
        asked.length = 0;
        await game.page.reload();
        await game.page.waitForFunction(() => slopewood.update === 'refused', { timeout: 30000 });
        assert.match(await text(game.page, 'start-note'), /not all of its files are there yet/);
        await game.screenshot(path.join(shots, 'half-published.png'));
        await game.start();
        await menuShown(game);
        assert.equal(await game.page.evaluate(() => slopewood.build), build, 'the kept build plays');
        assert.deepEqual(await cachesOf(game.page), [`slopewood-${build}`], 'only the kept build is kept');
        assert.deepEqual(asked.filter(big), [], `the refused build fetched nothing big: ${asked}`);
        const warned = game.console.filter((l) => /was not kept: index\.html on the server is not this build's/.test(l));
        assert.equal(warned.length, 1, 'the console says why');

        // The host made whole again.
        publishWhole(next.folder, folder);
        asked.length = 0;
        assert.deepEqual(await visitTakingNextBuild(game, browser, url), [`slopewood-${nextBuild}`], 'the new build kept, alone');
        assert.deepEqual(asked.filter(big), [], `an update that changed the page fetched only it: ${asked}`);
        assert.ok(asked.some((p) => /^\/page\.[0-9a-f]+\.js$/.test(p)), `the changed page was fetched: ${asked}`);
        return `refused while half published (${build} kept), then ${nextBuild} taken; the update fetched ${[...new Set(asked)].join(' ')}`;
      });
    } finally {
      next.remove();
    }
  },

  // A download cut short with a length header to match (a proxy that cut it), or changed on the
  // way, is found before the game uses it, even when the browser's cache keeps the bad copy; the
  // page offers "Try again", and the retry plays.
  async cut_download(game, shots, browser, base, built) {
    const build = manifestOf(built);
    const page = /<script src="(page\.[0-9a-f]+\.js)"/.exec(fs.readFileSync(path.join(built, 'index.html'), 'utf8'))[1];
    const half = (b) => b.subarray(0, b.length >> 1);
    // Spoiled twice where the page's own second try, past the cache, would come spoiled too; the
    // page's script once (the browser checks it: the retry reloads the page).
    const cases = [
      { what: 'the wasm cut short', name: build.wasm.name, spoil: half, said: /came cut short: [\d,]+ of [\d,]+ bytes/ },
      { what: 'the menu pack changed', name: build.packs[0].name, spoil: (b) => Buffer.concat([b.subarray(0, 100), Buffer.from('x'), b.subarray(101)]), said: /came damaged/ },
      { what: 'the code grown', name: build.code.name, spoil: (b) => Buffer.concat([b, Buffer.from(';')]), said: /came longer/ },
      { what: 'the page cut short', name: page, spoil: half, said: /The page could not be downloaded whole/, times: 1, reloads: true },
    ];
    const seen = [];
    for (const c of cases) {
      // A profile of its own each: no worker or cache of the case before.
      const context = await browser.createBrowserContext();
      const g = new GamePage(await context.newPage(), base);
      await g.page.setRequestInterception(true);
      let spoiled = c.times || 2;
      g.page.on('request', (r) => {
        if (!r.url().endsWith('/' + c.name) || spoiled <= 0) return r.continue();
        spoiled -= 1;
        const body = c.spoil(fs.readFileSync(path.join(built, c.name)));
        r.respond({ status: 200, headers: { 'Content-Length': String(body.length), 'Cache-Control': 'public, max-age=31536000' }, body });
      });
      await g.open(kQuiet);
      await g.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 20000 });
      const said = await g.message();
      assert.match(said, c.said, c.what);
      assert.equal(await text(g.page, 'message-button'), 'Try again', c.what);
      if (!seen.length) await g.screenshot(path.join(shots, 'cut-download.png'));
      if (c.reloads) {
        await Promise.all([g.page.waitForNavigation(), g.page.click('#message-button')]);
        await g.start();
      } else {
        await g.page.click('#message-button');
      }
      await menuShown(g);
      assert.deepEqual(g.problems.filter((p) => !/Failed to load resource|integrity/.test(p)), [], c.what);
      seen.push(`${c.what}: "${said.replace(/^.*\(|\)\..*$/g, '')}"`);
      await context.close();
    }
    return seen.join('; ');
  },

  // The start screen shows a bar while the game's first files come; the menu plays from its own
  // pack alone; a mode chosen before the ride's pack is there waits on the loading screen, which
  // says so, and the ride starts once it comes.
  async ride_streamed(game, shots, browser, base, built) {
    const build = manifestOf(built);
    const held = new Map(build.packs.map((p) => [p.name, null]));  // pack → its held request
    const release = (name) => {
      const r = held.get(name);
      held.set(name, 'go');
      if (r && r !== 'go') r.continue();
    };
    await game.page.setRequestInterception(true);
    game.page.on('request', (r) => {
      const name = r.url().split('/').pop();
      if (held.has(name) && held.get(name) !== 'go') return held.set(name, r);
      r.continue();
    });
    await game.open(kQuiet, { width: 915, height: 412, start: false });
    await game.page.waitForFunction(
      () => /Loading Slopewood… [1-9]\d? %/.test(document.getElementById('start-progress').textContent),
      { timeout: 20000 }
    );
    assert.ok(await shown(game.page, 'start-bar'), 'a progress bar on the start screen');
    const width = await game.page.evaluate(() => document.querySelector('#start-bar > div').style.width);
    assert.match(width, /^[1-9]\d?%$/, 'partly filled');
    await game.screenshot(path.join(shots, 'start-progress.png'));

    release(build.packs[0].name);
    await game.start();
    await menuShown(game);
    assert.equal(await game.page.evaluate(() => slopewood.assets), 'first');
    await game.screenshot(path.join(shots, 'menu-first.png'));
    await game.tapElement('Canvas/MenuPopUp/PlayBtn');
    await game.until('the mode panel', (s) => object(s, 'Canvas/ModePopUp').active_in_hierarchy);
    await game.tapElement('Canvas/ModePopUp/SimpleModeBtn');
    const rest = build.packs[1];
    await game.page.waitForFunction((n) => slopewood.waitingFor === n, { timeout: 20000 }, rest.name);
    await game.page.waitForFunction(() => !document.getElementById('wait').hidden, { timeout: 5000 });
    assert.match(await text(game.page, 'wait-text'), new RegExp(`^Downloading ${rest.label}… \\d+ %$`));
    await sleep(1000);
    const waiting = await game.state();
    assert.equal(waiting.scene, 'menu', 'the ride does not load before its files');
    assert.ok(object(waiting, 'Canvas/Loading').active_in_hierarchy, 'on the loading screen');
    await game.screenshot(path.join(shots, 'ride-wait.png'));

    for (const p of build.packs.slice(1)) release(p.name);
    await game.until('the ride scene', (s) => s.scene === 'ride', 30000);
    await game.until('the go signal', (s) => component(s, 'Player', 'controller').fields.shuru_kar_dia, 20000);
    assert.equal(await shown(game.page, 'wait'), false, 'the note goes');
    assert.equal(await game.page.evaluate(() => slopewood.assets), 'all');
    const waits = (await game.log()).filter((l) => /Scene ride waits for its files to arrive/.test(l));
    assert.equal(waits.length, 1, 'the wait is said once on the log');
    return `start screen at ${width}, the menu from ${build.packs[0].name} alone, the ride waited for ${rest.name}`;
  },

  // A new build published while a ride runs never takes over the started page: the page plays
  // its build to the end and keeps its files, even when a second tab takes the new build; the
  // build it played goes once no started page plays it.
  async new_build_while_riding(game, shots, browser, base, built) {
    return servedCopy(built, async (url, folder) => {
      game.base = url;
      await game.open(kQuiet);
      await menuShown(game);
      await game.page.waitForFunction(() => slopewood.offline === 'ready', { timeout: 30000 });
      await game.reload();  // a returning visit, from the kept build
      await game.page.evaluate(() => (window.sameDocument = true));
      const build = await game.page.evaluate(() => slopewood.build);
      const first = await rideFromMenu(game, 'SimpleModeBtn');

      const nextBuild = publishNextBuild(built, folder);
      await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
      await game.page.waitForFunction(() => slopewood.update === 'next', { timeout: 30000 });
      await sleep(1000);
      const riding = await game.state();
      assert.ok(object(riding, 'Player').position[2] > object(first, 'Player').position[2], 'the ride goes on');
      assert.equal(await game.page.evaluate(() => window.sameDocument && slopewood.build), build, 'no reload');

      // Another tab, not started, takes the new build: the riding one keeps its own.
      const other = new GamePage(await browser.newPage(), url);
      await other.open(kQuiet, { start: false });
      await other.page
        .waitForFunction(() => window.slopewoodNextBuild === true, { timeout: 30000 })
        .catch(() => assert.fail('the second tab does not take the new build'));
      const kept = await cachesOf(game.page);
      assert.deepEqual(kept.sort(), [`slopewood-${build}`, `slopewood-${nextBuild}`].sort(), 'both builds kept');
      // The riding page's own files still come, though the host has only the new build's now.
      const own = (await game.page.evaluate(() => document.querySelector('script[src^="page."]').getAttribute('src')));
      assert.ok(!fs.existsSync(path.join(folder, own)), 'the host no longer has the old page');
      assert.equal(await game.page.evaluate((f) => fetch(f).then((r) => r.status), own), 200, 'its files still served');
      // Back in front (hidden, it paused), the same page goes on with its ride.
      await game.page.bringToFront();
      const still = await game.until('frames again', (s) => s.frame > riding.frame, 15000);
      assert.equal(still.scene, 'ride', 'still on the ride');
      assert.equal(await game.page.evaluate(() => window.sameDocument && slopewood.build), build, 'still its build');
      await game.screenshot(path.join(shots, 'new-build-while-riding.png'));

      // The riding tab closes; the new build lets the old one go at its next look.
      await game.page.close();
      game.page = other.page;
      Object.assign(game, { problems: other.problems, console: other.console });
      await other.page.reload();
      await other.page.waitForFunction((b) => caches.keys().then((k) => k.length === 1 && k[0] === b), { timeout: 20000 }, `slopewood-${nextBuild}`);
      return `rode ${build} while ${nextBuild} came and took the other tab; then only ${nextBuild} kept`;
    });
  },
};

module.exports = { checks };
