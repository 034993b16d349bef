// The browser checks: the web build played in headless chromium from 127.0.0.1, its state read
// from the page (window.slopewood.state(), the state dump), screenshots kept in SHOTS.
//   node tests/web/checks.js SITE SHOTS CHECK   (CHECK: one of the names below)
// Prints what it saw and "CHECK passed"; exits 1 with the reason and the page's log when not.
'use strict';
const assert = require('assert/strict');
const path = require('path');
const { withBrowser, GamePage, object, component, sleep, kQuiet, menuShown, rideFromMenu, playerX } = require('./driver.js');
const phoneChecks = require('./phone.js').checks;
const addressChecks = require('./address.js').checks;
const siteChecks = require('./site.js').checks;
const storageChecks = require('./storage.js').checks;
const { checks: phonePageChecks, fakeScreenLock, screenHeld } = require('./phone_page.js');
const rideChecks = require('./rides.js').checks;

// Holds a steering key for a while; returns how far the rider moved across the slope.
async function steer(game, key) {
  const before = playerX(await game.state());
  await game.hold(key, 700);
  await sleep(200);
  return playerX(await game.state()) - before;
}

const checks = {
  ...phoneChecks,
  ...addressChecks,
  ...siteChecks,
  ...storageChecks,
  ...phonePageChecks,
  ...rideChecks,

  // The menu draws on a canvas that fills the page, its pixels the page's times a ratio of at most
  // the device's and 2, 1.5 megapixels at most (one pixel a page pixel at least), and follows the
  // page's size.
  async menu(game, shots) {
    const t0 = Date.now();
    await game.open(kQuiet, { width: 640, height: 400, scale: 2 });
    const s = await menuShown(game);
    const ms = Date.now() - t0;
    assert.ok(s.ui.some((i) => i.path === 'Canvas/MenuPopUp/PlayBtn'), 'PLAY is drawn');
    const canvas = () =>
      game.page.evaluate(() => {
        const element = document.getElementById('canvas');
        return { ...slopewood.state().canvas, element: [element.width, element.height] };
      });
    const sized = (c, [w, h]) =>
      JSON.stringify(c.css) === JSON.stringify([w, h]) &&
      JSON.stringify(c.element) === JSON.stringify(c.pixels) &&
      c.pixels[0] === Math.round(w * c.ratio) &&
      c.pixels[1] === Math.round(h * c.ratio) &&
      c.ratio >= 1 && c.ratio <= 2 && c.pixels[0] * c.pixels[1] <= Math.max(1.5e6, w * h) + c.pixels[0] + c.pixels[1];
    const before = await canvas();
    assert.ok(sized(before, [640, 400]), `canvas pixels within the budget (${JSON.stringify(before)})`);
    await game.screenshot(path.join(shots, 'menu.png'));
    await game.page.setViewport({ width: 720, height: 450, deviceScaleFactor: 2 });
    const end = Date.now() + 5000;
    let after = await canvas();
    while (!sized(after, [720, 450]) && Date.now() < end) {
      await sleep(100);
      after = await canvas();
    }
    assert.ok(sized(after, [720, 450]), `canvas pixels after a resize (${JSON.stringify(after)})`);
    // The GUI is laid out for the new size.
    const drawn = await game.until('a frame at the new size', (st) => st.frame > s.frame + 5);
    const play = drawn.ui.find((i) => i.path === 'Canvas/MenuPopUp/PlayBtn');
    const width = drawn.canvas.pixels[0];
    assert.ok(play.screen_rect[0] + play.screen_rect[2] <= width && play.screen_rect[0] > width / 4, 'PLAY within the new size');
    // EXIT and YES end the game; the page says so and offers to play again.
    await game.tapElement('Canvas/MenuPopUp/ExitBtn');
    await game.until('the exit question', (st) => object(st, 'Canvas/ExitPopUp').active_in_hierarchy);
    await game.tapElement('Canvas/ExitPopUp/YesBtn');
    await game.page.waitForFunction(() => slopewood.phase === 'stopped', { timeout: 10000 });
    assert.match(await game.message(), /has stopped/);
    return `menu at ${ms} ms after the page opened, canvas ${before.pixels.join('x')} then ${after.pixels.join('x')}; EXIT ends it`;
  },

  // PLAY and SIMPLE by taps start a ride; Left and Right steer it; Escape pauses; RESUME resumes.
  async simple_ride(game, shots) {
    await game.open(kQuiet);
    await rideFromMenu(game, 'SimpleModeBtn');
    const right = await steer(game, 'ArrowRight');
    const left = await steer(game, 'ArrowLeft');
    assert.ok(right > 1, `Right steers right (moved ${right})`);
    assert.ok(left < -1, `Left steers left (moved ${left})`);
    await game.screenshot(path.join(shots, 'ride.png'));

    await game.page.keyboard.press('Escape');
    const paused = await game.until('the pause', (s) => component(s, 'Player', 'controller').fields.isgp);
    assert.equal(paused.time_scale, 0);
    const z = object(paused, 'Player').position[2];
    await sleep(500);
    assert.equal(object(await game.state(), 'Player').position[2], z, 'the rider stands still while paused');
    await game.screenshot(path.join(shots, 'paused.png'));
    const resume = (s) => s.gui.find((i) => i.kind === 'button' && /resume/.test(i.texture || ''));
    const shown = await game.until('the resume button', resume);
    await game.tapRect(resume(shown).screen_rect, shown);
    const resumed = await game.until('the ride to resume', (s) => s.time_scale === 1 && !component(s, 'Player', 'controller').fields.isgp);
    await sleep(500);
    assert.ok(object(await game.state(), 'Player').position[2] > object(resumed, 'Player').position[2], 'riding again');
    return `steered ${right.toFixed(1)} right and ${left.toFixed(1)} left; paused and resumed`;
  },

  // A VR ride draws both eyes; the mode chosen is kept in prefs.json across a reload.
  async vr_ride(game, shots) {
    await game.open(kQuiet);
    const s = await rideFromMenu(game, 'VrModeBtn');
    const rig = object(s, 'Player/cb_cam').path;
    const stereo = s.objects.find((o) => o.path.startsWith(rig + '/') && o.components.some((c) => c.type === 'StereoCamera'));
    assert.ok(stereo && stereo.components.find((c) => c.type === 'StereoCamera').enabled, 'the stereo camera is on');
    await sleep(1000);
    const file = path.join(shots, 'vr-ride.png');
    await game.screenshot(file);
    const eyes = await game.page.evaluate(eyeHalves);
    assert.ok(eyes.left.spread > 20 && eyes.right.spread > 20, `both halves show a picture: ${JSON.stringify(eyes)}`);
    assert.ok(Math.abs(eyes.left.mean - eyes.right.mean) < 25, `the halves show the same view: ${JSON.stringify(eyes)}`);

    const prefs = JSON.parse(await game.readDataFile('prefs.json'));
    assert.equal(prefs.mudu, 1, 'VR mode stored');
    await game.reload();
    await menuShown(game);
    const kept = JSON.parse(await game.readDataFile('prefs.json'));
    assert.equal(kept.mudu, 1, 'VR mode kept across the reload');
    assert.equal(await game.page.evaluate(() => slopewood.storage), 'persistent');

    // A corrupt prefs.json in the browser's storage is reported and kept aside, as on the desktop.
    await game.page.evaluate(() => Module.FS.writeFile('/data/prefs.json', '{"mudu": 1,'));
    await game.storedAs('prefs.json', '{"mudu": 1,');
    game.expectedErrors.push(/Preferences file prefs.json is corrupt/);
    await game.reload();
    await menuShown(game);
    const files = await game.page.evaluate(() => Module.FS.readdir('/data'));
    assert.ok(files.some((f) => f.startsWith('prefs.json.corrupt')), `kept aside: ${files}`);
    assert.ok((await game.log()).some((l) => /prefs.json is corrupt/.test(l)), 'reported');
    return `both eyes drawn (${JSON.stringify(eyes)}); prefs.json after the reload: ${JSON.stringify(kept)}; a corrupt one kept aside`;
  },

  // The tab hidden and shown again is the app going to the background and back (the app-open
  // ad follows); a store link opens in a new tab; a touch taps like a click.
  async browser_events(game, shots) {
    await game.page.evaluateOnNewDocument(() => {
      window.openedLinks = [];
      window.open = (...args) => {
        window.openedLinks.push(args);
        return null;
      };
    });
    await game.open('?seed=3');
    await menuShown(game);
    const logged = async (text, ms = 15000) => {
      const end = Date.now() + ms;
      while (Date.now() < end) {
        if ((await game.log()).some((l) => l.includes(text))) return;
        await sleep(100);
      }
      throw new Error(`no log line "${text}"`);
    };
    await logged('App Open ad loaded.');
    const visibility = (hidden) =>
      game.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { value: h, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
    await visibility(true);
    await sleep(300);
    await visibility(false);
    await logged('App Open ad opened.');
    await game.screenshot(path.join(shots, 'app-open-ad.png'));
    // In a page, as in a window, the ad stays until its close control is tapped.
    const shown = await game.until('the close control', (s) => (s.ads || []).some((a) => a.full_screen && a.close));
    await game.tapRect(shown.ads.find((a) => a.full_screen && a.close).close, shown);
    await logged('App Open ad dismissed.');

    // A touch on MORE, then the developer's page from the panel.
    const more = await game.until('MORE', (s) => s.ui.some((i) => i.path === 'Canvas/MenuPopUp/MoreBtn'));
    const r = more.ui.find((i) => i.path === 'Canvas/MenuPopUp/MoreBtn').screen_rect;
    await game.page.touchscreen.tap(r[0] + r[2] / 2, r[1] + r[3] / 2);
    await game.until('the more panel', (s) => object(s, 'Canvas/MorePopUp').active_in_hierarchy);
    await game.tapElement('Canvas/MorePopUp/MoreGameBtn');
    const end = Date.now() + 5000;
    let links = [];
    while (!links.length && Date.now() < end) {
      links = await game.page.evaluate(() => window.openedLinks);
      await sleep(100);
    }
    assert.equal(links.length, 1, 'one link opened');
    assert.match(links[0][0], /^https:\/\//);
    assert.equal(links[0][1], '_blank');
    assert.match(links[0][2], /noopener/);
    return `background and back showed the app-open ad; a touch opened MORE; ${links[0][0]} in a new tab`;
  },

  // The built-in player rides a mission to its end in the page: the run's analytics and best
  // distance land in the browser's storage. The screen kept on for the ride is let go at its
  // outcome and taken again for the next.
  async mission(game, shots) {
    await game.page.evaluateOnNewDocument(fakeScreenLock);
    await game.open('?seed=3&ads=fill=0&autopilot', { width: 480, height: 300 });
    await game.started();
    const done = await game.until('the mission complete', (s) => s.scene === 'ride' && component(s, 'Player', 'controller').fields.iscomplete, 180000);
    await screenHeld(game, 0, 'the mission complete');
    await game.screenshot(path.join(shots, 'complete.png'));
    await game.until('the next level', (s) => s.statics['controller.level'] === 2, 20000);
    await screenHeld(game, 1, 'the next ride');
    const end = Date.now() + 10000;
    let analytics = '';
    while (!/LevelCompleted/.test(analytics) && Date.now() < end) {
      analytics = (await game.readDataFile('analytics.jsonl')) || '';
      await sleep(200);
    }
    assert.match(analytics, /"name": "SimpleMode"/);
    assert.match(analytics, /"name": "LevelCompleted", "params": \{"level_no": 2\}/);
    const prefs = JSON.parse(await game.readDataFile('prefs.json'));
    assert.ok(prefs.best > 0, `a best distance: ${JSON.stringify(prefs)}`);
    return `mission complete at ${done.time.toFixed(1)} s of game time; best ${prefs.best}`;
  },

  // What the page says when the game cannot start or go on; it never leaves a blank canvas.
  async messages(game, shots, browser, base) {
    const fresh = async (setup) => {
      const g = new GamePage(await browser.newPage(), base);
      if (setup) await setup(g.page);
      return g;
    };
    const seen = [];

    // No WebGL 2.
    let g = await fresh((p) =>
      p.evaluateOnNewDocument(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      })
    );
    await g.open();
    await g.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 });
    assert.match(await g.message(), /needs WebGL 2/);
    await g.screenshot(path.join(shots, 'no-webgl2.png'));
    seen.push('no WebGL 2');
    console.log('  seen: no WebGL 2');
    await g.page.close();

    // No WebAssembly exceptions (an old browser).
    g = await fresh((p) =>
      p.evaluateOnNewDocument(() => {
        WebAssembly.validate = () => false;
      })
    );
    await g.open();
    await g.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 });
    assert.match(await g.message(), /needs a newer browser/);
    seen.push('no WebAssembly exceptions');
    await g.page.close();

    // The asset package fails to download once; the retry starts the game.
    g = await fresh(async (p) => {
      let failures = 1;
      await p.setRequestInterception(true);
      p.on('request', (r) => (r.url().endsWith('.pack') && failures-- > 0 ? r.abort('failed') : r.continue()));
    });
    g.problems.length = 0;
    await g.open(kQuiet);
    await g.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 10000 });
    assert.match(await g.message(), /could not be downloaded/);
    await g.page.click('#message-button');
    await menuShown(g);
    seen.push('a failed download, then the retry');
    console.log('  seen: a failed download, then the retry');
    await g.page.close();

    // The browser refuses its storage: the game plays from memory and says so once.
    g = await fresh((p) =>
      p.evaluateOnNewDocument(() => {
        indexedDB.open = () => {
          throw new DOMException('refused', 'SecurityError');
        };
      })
    );
    await g.open(kQuiet);
    await menuShown(g);
    assert.equal(await g.page.evaluate(() => slopewood.storage), 'memory');
    const notes = (await g.log()).filter((l) => /keeps no data/.test(l));
    assert.equal(notes.length, 1, 'one line about the storage');
    assert.deepEqual(g.problems, [], 'no error besides');
    seen.push('storage refused');
    console.log('  seen: storage refused');
    await g.page.close();

    // Memory that cannot grow: the page says the game ran out of memory.
    g = await fresh((p) =>
      p.evaluateOnNewDocument(() => {
        WebAssembly.Memory.prototype.grow = () => {
          throw new RangeError('WebAssembly.Memory.grow(): Maximum memory size exceeded');
        };
      })
    );
    await g.open(kQuiet);
    await g.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
    assert.match(await g.message(), /ran out of memory/);
    await g.screenshot(path.join(shots, 'out-of-memory.png'));
    seen.push('out of memory');
    await g.page.close();
    game.problems.length = 0;
    return seen.join(', ');
  },
};

// The mean and spread of the brightness of each half of the canvas, read in an animation frame
// right after the game drew it (the canvas keeps no picture between frames).
async function eyeHalves() {
  const copy = document.createElement('canvas');
  copy.width = 128;
  copy.height = 64;
  const g = copy.getContext('2d');
  await new Promise((ok) => requestAnimationFrame(() => ok(g.drawImage(document.getElementById('canvas'), 0, 0, 128, 64))));
  const half = (x0) => {
    const d = g.getImageData(x0, 0, 64, 64).data;
    let sum = 0, min = 255, max = 0;
    for (let i = 0; i < d.length; i += 4) {
      const v = (d[i] + d[i + 1] + d[i + 2]) / 3;
      sum += v;
      min = Math.min(min, v);
      max = Math.max(max, v);
    }
    return { mean: Math.round(sum / (d.length / 4)), spread: Math.round(max - min) };
  };
  return { left: half(0), right: half(64) };
}

async function main() {
  const [site, shots, name] = process.argv.slice(2);
  const check = checks[name];
  if (!site || !shots || !check) {
    console.error(`usage: node tests/web/checks.js SITE SHOTS CHECK  (CHECK: ${Object.keys(checks).join(', ')})`);
    process.exit(2);
  }
  let game = null;
  try {
    const said = await withBrowser(site, async (browser, base) => {
      game = new GamePage(await browser.newPage(), base);
      const result = await check(game, shots, browser, base, site);
      const errors = (await game.log().catch(() => [])).filter(
        (l) => / error /.test(l) && !game.expectedErrors.some((e) => e.test(l))
      );
      assert.deepEqual([...game.problems, ...errors], [], 'the page reports no error');
      return result;
    });
    console.log(`${name}: ${said}`);
    console.log(`${name} passed`);
  } catch (e) {
    console.log(`${name} FAILED: ${e.message}`);
    if (game) console.log(game.console.slice(-40).join('\n'));
    process.exit(1);
  }
}

main();
