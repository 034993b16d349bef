// The browser checks of what a phone does to the page around a ride: its WebGL context taken away
// and given back, the page hidden and shown again, the screen kept on only while a ride runs,
// fullscreen left and asked for again, and the motion sensors refused and allowed again. Each on
// the phones' own screens, held sideways.
'use strict';
const assert = require('assert/strict');
const path = require('path');
const { GamePage, object, sleep, kQuiet, menuShown } = require('./driver.js');
const { Phone, controller, resumeButton, menuButton } = require('./phone.js');

// Phones held sideways: CSS pixels and device pixels to one.
const kPhones = {
  wide: { width: 915, height: 412, scale: 2.6 },
  notched: { width: 844, height: 390, scale: 3 },
  small: { width: 640, height: 360, scale: 2 },
};

// A Simple ride, straight from the page's start tap, on a phone whose sensors give readings.
async function openRide(game, size, query = kQuiet) {
  const phone = await Phone.attach(game, size);
  await game.open(`${query}&scene=1&set=mudu=0`, { ...size, phone: true, start: false });
  await phone.screen(90);
  await game.start();
  return phone;
}

async function rideOn(game, size, query) {
  const phone = await openRide(game, size, query);
  await game.started();
  return phone;
}

const distance = (s) => controller(s).dis;
const level = (s) => s.statics['controller.level'];
const paused = (s) => controller(s).isgp && s.time_scale === 0;

// Past the go signal and moving on from `from`, not paused.
const riding = (game, from = 0) =>
  game.until('the ride going', (s) => controller(s).shuru_kar_dia && !controller(s).isgp && s.time_scale === 1 && distance(s) > from + 0.01, 40000);

async function logged(game, text, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const line = (await game.log()).find((l) => l.includes(text));
    if (line) return line;
    if (Date.now() > end) throw new Error(`no log line "${text}"`);
    await sleep(100);
  }
}

// Another tab brought to the front hides the game's page (its animation frames stop) until
// `show` brings the game's back.
async function hidePage(game) {
  const other = await game.page.browser().newPage();
  await other.bringToFront();
  await game.page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
  return async () => {
    await game.page.bringToFront();
    await other.close();
    await game.page.waitForFunction(() => document.visibilityState === 'visible', { timeout: 5000 });
  };
}

// The canvas's pixels in `rect` (drawable pixels as the state `seen` gave them), shrunk to 16 x 16,
// read in the animation frame right after the game drew it (the canvas keeps no picture between
// frames). The rectangle is found on the page: the canvas's pixel budget may have changed since.
function canvasPatch(game, [x, y, w, h], seen) {
  const ratio = seen.canvas.ratio;
  return game.page.evaluate(
    async (r) => {
      const copy = document.createElement('canvas');
      copy.width = copy.height = 16;
      const g = copy.getContext('2d');
      const canvas = document.getElementById('canvas');
      const scale = canvas.width / canvas.getBoundingClientRect().width;
      const [sx, sy, sw, sh] = r.map((v) => v * scale);
      await new Promise((ok) => requestAnimationFrame(() => ok(g.drawImage(canvas, sx, sy, sw, sh, 0, 0, 16, 16))));
      return Array.from(g.getImageData(0, 0, 16, 16).data);
    },
    [x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.8].map((v) => v / ratio)  // clear of the picture's rounded edges
  );
}

// The mean difference of two patches, 0..255 a channel; and a patch's spread of brightness.
function difference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; i += 4) for (let c = 0; c < 3; ++c) sum += Math.abs(a[i + c] - b[i + c]);
  return sum / ((a.length / 4) * 3);
}
function spread(a) {
  const v = [];
  for (let i = 0; i < a.length; i += 4) v.push((a[i] + a[i + 1] + a[i + 2]) / 3);
  return Math.max(...v) - Math.min(...v);
}

const pausePanel = (s) => s.gui.find((i) => /gpaused/.test(i.texture || '')).screen_rect;

// navigator.wakeLock as the page sees it, with the locks it holds counted: whatever the browser
// grants headless, the page's own taking and letting go.
function fakeScreenLock() {
  const locks = (window.screenLocks = { held: 0, most: 0, requests: 0 });
  const request = async (type) => {
    locks.requests += 1;
    const sentinel = new EventTarget();
    sentinel.type = type;
    sentinel.released = false;
    sentinel.release = async () => {
      if (sentinel.released) return;
      sentinel.released = true;
      locks.held -= 1;
      sentinel.dispatchEvent(new Event('release'));
    };
    locks.held += 1;
    locks.most = Math.max(locks.most, locks.held);
    return sentinel;
  };
  Object.defineProperty(navigator, 'wakeLock', { value: { request }, configurable: true });
}

const screenLocks = (game) => game.page.evaluate(() => window.screenLocks);
async function screenHeld(game, held, when) {
  await game.page
    .waitForFunction((h) => window.screenLocks.held === h, { timeout: 10000 }, held)
    .catch(async () => assert.fail(`${when}: ${held} screen lock(s) held, not ${JSON.stringify(await screenLocks(game))}`));
}

// Counts the page's asks for fullscreen and for the landscape lock.
function countFullscreenAsks() {
  const asks = (window.fullscreenAsks = { fullscreen: 0, landscape: 0 });
  const request = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (...args) {
    asks.fullscreen += 1;
    return request.apply(this, args);
  };
  const lock = ScreenOrientation.prototype.lock;
  ScreenOrientation.prototype.lock = function (...args) {
    asks.landscape += 1;
    return lock.apply(this, args);
  };
}

const checks = {
  // The WebGL context taken away mid-ride: the ride pauses as the back key would, the game waits
  // drawing nothing, and once the context is back the pause screen is drawn as it was before any
  // loss, the run's distance, health and level as they were. A context never given back is said
  // on the page with a reload.
  async lost_context(game, shots) {
    await rideOn(game, kPhones.notched);
    await riding(game);
    await game.page.evaluate(() => history.back());
    const before = await game.until('the pause screen', (s) => paused(s) && resumeButton(s));
    const panel = pausePanel(before);
    const reference = await canvasPatch(game, panel, before);
    assert.ok(spread(reference) > 40, `the pause panel is drawn (spread ${spread(reference)})`);
    await game.tapRect(resumeButton(before).screen_rect, before);
    const going = await riding(game, distance(before));

    await game.page.evaluate(() => {
      window.loseContext = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');
      window.loseContext.loseContext();
    });
    const lost = await game.until('the pause', paused);
    assert.equal(await game.page.evaluate(() => slopewood.graphics), 'lost');
    assert.ok(distance(lost) >= distance(going), 'the run as it stood');
    await sleep(1000);
    assert.equal((await game.state()).frame, lost.frame, 'no frames while the context is away');
    await game.screenshot(path.join(shots, 'context-lost.png'));

    await game.page.evaluate(() => window.loseContext.restoreContext());
    const back = await game.until('frames again', (s) => s.frame > lost.frame + 2);
    const drawn = await canvasPatch(game, panel, before);
    const changed = difference(drawn, reference);
    assert.ok(changed < 8, `the pause screen drawn again as before the loss (a mean ${changed.toFixed(1)} apart)`);
    const world = await canvasPatch(game, [0, panel[1], panel[0] * 0.9, panel[3]], before);
    assert.ok(spread(world) > 20, `the world drawn beside it (spread ${spread(world)})`);
    assert.ok(paused(back) && resumeButton(back), 'still paused, its controls there');
    assert.equal(distance(back), distance(lost), 'the distance kept');
    assert.equal(controller(back).taqat, controller(lost).taqat, 'the health kept');
    assert.equal(level(back), level(lost), 'the level kept');
    assert.equal(back.scene, 'ride');
    await game.screenshot(path.join(shots, 'context-restored.png'));

    // Taken away for good: the page says so and offers a reload; a late return still plays on.
    await game.page.evaluate(() => window.loseContext.loseContext());
    await game.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 15000 });
    const note = await game.message();
    assert.match(note, /has not given them back.*reload/);
    assert.equal(await game.page.$eval('#message-button', (b) => b.textContent), 'Reload');
    await game.screenshot(path.join(shots, 'context-gone.png'));
    const gone = await game.state();
    await game.page.evaluate(() => window.loseContext.restoreContext());
    await game.until('frames after a late return', (s) => s.frame > gone.frame + 2);
    assert.equal(await game.message(), null, 'the note goes with the return');
    return `lost at ${distance(lost).toFixed(3)} Km: paused, held; given back: the pause screen as before ` +
      `(${changed.toFixed(1)} apart), distance, health and level kept; never given back: "${note}"`;
  },

  // The page hidden mid-ride pauses it as the back key does, before the app goes to the background;
  // shown again, the app-open ad comes up over the pause screen and the ride stays where it was.
  async hidden_tab(game, shots) {
    await rideOn(game, kPhones.small, '?seed=3');
    await logged(game, 'App Open ad loaded.');
    await riding(game);
    const show = await hidePage(game);
    const hidden = await game.until('the pause', paused);
    await sleep(800);
    assert.equal((await game.state()).frame, hidden.frame, 'no frames while hidden');

    await show();
    // The ads service hears of the background at its first frame back, after the pause.
    const gone = await logged(game, 'App State is Background');
    await logged(game, 'App Open ad opened.');
    const covered = await game.until('the ad over the pause screen', (s) => (s.ads || []).some((a) => a.full_screen) && resumeButton(s));
    await sleep(1000);
    const under = await game.state();
    assert.ok(paused(under), 'still paused under the ad');
    assert.equal(distance(under), distance(hidden), 'the ride did not go on under the ad');
    assert.equal(controller(under).taqat, controller(hidden).taqat, 'nor did its health');
    await game.screenshot(path.join(shots, 'hidden-tab-return.png'));
    const ad = (s) => (s.ads || []).find((a) => a.full_screen && a.close);
    const closable = await game.until('the close control', ad);
    await game.tapRect(ad(closable).close, closable);
    const after = await game.until('the pause screen', (s) => !(s.ads || []).some((a) => a.full_screen) && resumeButton(s));
    assert.ok(paused(after));
    await game.screenshot(path.join(shots, 'hidden-tab-paused.png'));
    return `hidden at ${distance(hidden).toFixed(3)} Km: paused at frame ${hidden.frame}, then "${gone}"; shown: the ` +
      `app-open ad over the pause screen (frame ${covered.frame}), the ride where it was`;
  },

  // The screen is kept on only while a ride runs: from its countdown, let go on the pause, taken
  // again on resume, let go on a hidden page and in the menu. (The mission check sees it let go
  // at an outcome.)
  async wake_lock(game, shots) {
    await game.page.evaluateOnNewDocument(fakeScreenLock);
    await rideOn(game, kPhones.notched);
    await game.until('the countdown', (s) => s.scene === 'ride' && !controller(s).shuru_kar_dia);
    await screenHeld(game, 1, 'the countdown');
    await riding(game);
    await screenHeld(game, 1, 'riding');
    await game.page.evaluate(() => history.back());
    const pause = await game.until('the pause screen', (s) => paused(s) && resumeButton(s));
    await screenHeld(game, 0, 'paused');
    await game.tapRect(resumeButton(pause).screen_rect, pause);
    const resumed = await riding(game, distance(pause));
    await screenHeld(game, 1, 'resumed');

    const show = await hidePage(game);
    await game.until('the pause', paused);
    await screenHeld(game, 0, 'hidden');
    await show();
    const shown = await game.until('the pause screen', (s) => resumeButton(s));
    await sleep(500);
    await screenHeld(game, 0, 'shown again, still paused');
    await game.tapRect(resumeButton(shown).screen_rect, shown);
    await riding(game, distance(resumed));
    await screenHeld(game, 1, 'resumed again');

    await game.page.evaluate(() => history.back());
    const again = await game.until('the pause screen', (s) => paused(s) && menuButton(s));
    await game.tapRect(menuButton(again).screen_rect, again);
    await menuShown(game);
    await screenHeld(game, 0, 'the menu');
    const locks = await screenLocks(game);
    assert.equal(locks.most, 1, 'never more than one lock');
    return `held in the countdown and the ride, let go on the pause, the hidden page and in the menu, ` +
      `taken again on each resume (${locks.requests} requests)`;
  },

  // Fullscreen left (Android's back does it) is asked for again by the next tap in the page, with
  // the landscape lock: once a tap, two fingers or one, and not while it is fullscreen.
  async fullscreen_again(game, shots) {
    await game.page.evaluateOnNewDocument(countFullscreenAsks);
    const phone = await Phone.attach(game, kPhones.wide);
    await game.open(kQuiet, { ...kPhones.wide, phone: true, start: false });
    await phone.screen(90);
    await game.start();
    await menuShown(game);
    const isFullscreen = () => game.page.evaluate(() => !!document.fullscreenElement);
    const fullscreen = (on) =>
      game.page.waitForFunction((o) => !!document.fullscreenElement === o, { timeout: 5000 }, on);
    const asks = () => game.page.evaluate(() => ({ ...window.fullscreenAsks }));
    await fullscreen(true);
    assert.deepEqual(await asks(), { fullscreen: 1, landscape: 1 }, 'the start tap');
    // A spot of the menu with nothing on it, as a fraction of the screen.
    const tap = (fingers) =>
      Promise.all([
        phone.cdp.send('Input.dispatchTouchEvent', {
          type: 'touchStart',
          touchPoints: fingers.map(([x, y], id) => ({ x: x * phone.size.width, y: y * phone.size.height, id })),
        }),
        phone.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }),
      ]);
    const seen = [];
    for (const [name, size] of Object.entries(kPhones)) {
      phone.size = size;
      await phone.screen(90);
      await game.page.evaluate(() => document.exitFullscreen());
      await fullscreen(false);
      const left = await asks();
      await tap([[0.5, 0.06]]);
      await fullscreen(true);
      const now = await asks();
      assert.deepEqual(now, { fullscreen: left.fullscreen + 1, landscape: left.landscape + 1 }, `${name}: one tap, one ask`);
      await tap([[0.5, 0.06]]);
      await sleep(300);
      assert.deepEqual(await asks(), now, `${name}: no ask while fullscreen`);
      seen.push(name);
    }
    await game.page.evaluate(() => document.exitFullscreen());
    await fullscreen(false);
    const left = await asks();
    await tap([[0.4, 0.06], [0.6, 0.06]]);
    await fullscreen(true);
    assert.equal((await asks()).fullscreen, left.fullscreen + 1, 'two fingers, one ask');
    assert.ok(await isFullscreen());
    const s = await game.state();
    assert.ok(object(s, 'Canvas/MenuPopUp').active_in_hierarchy, 'the taps left the menu as it was');
    return `fullscreen again on the next tap after leaving it on ${seen.join(', ')}; one ask a tap, none while fullscreen`;
  },

  // Motion refused: the note says how to allow it again and offers "Try again", which asks once
  // more (iOS's question, answered yes this time) or finds it allowed in the site's settings
  // (Chrome), and the ride starts steered by tilt; "Play" steers by touch meanwhile.
  async motion_refused(game, shots, browser, base) {
    // iOS: the question refused at the start tap, allowed on "Try again".
    await game.page.evaluateOnNewDocument(() => {
      window.motionAsks = 0;
      for (const api of [window.DeviceMotionEvent, window.DeviceOrientationEvent])
        if (api)
          api.requestPermission = () => Promise.resolve(api === window.DeviceMotionEvent && ++window.motionAsks === 1 ? 'denied' : 'granted');
    });
    const noteOn = async (g, size, shot) => {
      await g.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
      const boxes = await g.page.evaluate(() =>
        ['message-button', 'message-other'].map((id) => {
          const r = document.getElementById(id).getBoundingClientRect();
          return { id, text: document.getElementById(id).textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        })
      );
      assert.deepEqual(boxes.map((b) => b.text), ['Play', 'Try again']);
      for (const b of boxes) {
        assert.ok(b.left >= 0 && b.top >= 0 && b.right <= size.width && b.bottom <= size.height, `${b.id} on the screen: ${JSON.stringify(b)}`);
        assert.ok(b.bottom - b.top >= 48, `${b.id} a finger tall: ${JSON.stringify(b)}`);
      }
      await g.screenshot(path.join(shots, shot));
      return g.message();
    };
    await openRide(game, kPhones.small);
    const said = await noteOn(game, kPhones.small, 'motion-refused-small.png');
    assert.match(said, /turned off.*iPhone.*Try again.*Reload the page.*site's settings.*Touch and hold the left or right half/s);
    await game.page.tap('#message-other');
    await game.started();
    assert.equal(await game.page.evaluate(() => slopewood.sensors), 'motion');
    assert.equal(await game.page.evaluate(() => window.motionAsks), 2, 'asked again on "Try again"');

    // Chrome: motion blocked in the site's settings; "Try again" finds it still blocked, then allowed.
    const chrome = new GamePage(await browser.newPage(), base);
    const cdp = await chrome.page.createCDPSession();
    const setting = (s) =>
      cdp.send('Browser.setPermission', { permission: { name: 'accelerometer' }, setting: s, origin: new URL(base).origin });
    await setting('denied');
    await openRide(chrome, kPhones.notched);
    await noteOn(chrome, kPhones.notched, 'motion-refused-notched.png');
    await chrome.page.tap('#message-other');
    await chrome.page.waitForFunction(() => /still turned off/.test(document.getElementById('message-text').textContent), { timeout: 10000 });
    await setting('granted');
    await chrome.page.tap('#message-other');
    await chrome.started();
    assert.equal(await chrome.page.evaluate(() => slopewood.sensors), 'motion');
    // Where tilting steers, the mission screen shows no hint of keys or touch.
    const first = await chrome.until('the mission screen', (s) => s.scene === 'ride' && s.gui.length > 0, 20000);
    const later = await chrome.until('its next frames', (s) => s.frame > first.frame + 2);
    const hints = later.gui.filter((i) => /ishara/.test(i.texture || '')).map((i) => i.texture);
    assert.deepEqual(hints, [], 'tilt steers: no hint of touch on the mission screen');
    game.problems.push(...chrome.problems);
    return `the note: "${said}"; iOS asked again and allowed; Chrome still blocked, then allowed in its settings`;
  },
};

module.exports = { checks, fakeScreenLock, screenHeld };
