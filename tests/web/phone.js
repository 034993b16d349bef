// The browser checks of the game on a phone: a phone's viewport and touch screen, its motion
// sensors through the DevTools protocol, the turn-your-phone screen, the browser's back, touch
// steering without sensors, sound after the start tap, and the site kept for offline play.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { object, component, sleep, kQuiet, menuShown, playerX } = require('./driver.js');
const { serve } = require('../../tools/web_server.js');
const { publishNextBuild, visitTakingNextBuild } = require('./builds.js');

// A phone held sideways: 915 x 412 CSS pixels at 2.6 device pixels each.
const kPhone = { width: 915, height: 412, scale: 2.6, phone: true };
const kG = 9.80665;
const rad = (degrees) => (degrees * Math.PI) / 180;

// A vector along the screen (x right, y up, z towards the player) along the phone's own axes, for
// a screen turned by `angle` from the phone's upright position (90: its top to the left).
function alongPhone([x, y, z], angle) {
  const c = Math.round(Math.cos(rad(angle))), s = Math.round(Math.sin(rad(angle)));
  return [x * c + y * s, -x * s + y * c, z];
}

// The phone's screen and its motion sensors, driven through the DevTools protocol: its
// accelerometer and gyroscope read what a phone held that way would read. `size`: its screen
// (kPhone's by default) and where notches and bars cut into it held sideways, in points. It all
// goes through the phone's own session: a session attached later takes over the page's emulation
// at its next navigation, so one phone at a time.
class Phone {
  static async attach(game, size = kPhone) {
    const cdp = await game.page.createCDPSession();
    for (const type of ['accelerometer', 'linear-acceleration', 'gyroscope'])
      await cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
    const phone = new Phone(game, cdp, size);
    await phone.read('linear-acceleration', [0, 0, 0]);
    await phone.turn();
    await phone.hold();
    return phone;
  }

  constructor(game, cdp, size) {
    this.game = game;
    this.cdp = cdp;
    this.size = size;
    this.insets = { left: 0, top: 0, right: 0, bottom: 0, ...size.insets };
    this.angle = 90;
    this.pose = { lean: 0, back: 30 };
  }

  read(type, [x, y, z]) {
    return this.cdp.send('Emulation.setSensorOverrideReadings', { type, reading: { xyz: { x, y, z } } });
  }

  // Held sideways, leaning right by `lean` degrees (left when negative), its top tilted back by
  // `back` as one holds a phone to look at it. The reading points away from the ground.
  hold(lean = 0, back = 30) {
    this.pose = { lean, back };
    const up = [-Math.sin(rad(lean)) * Math.cos(rad(back)), Math.cos(rad(lean)) * Math.cos(rad(back)), Math.sin(rad(back))];
    return this.read('accelerometer', alongPhone(up.map((v) => v * kG), this.angle));
  }

  // Turning at these degrees per second, as the player sees it: to the right, up, rolling right.
  // Right-handed about the screen's axes: looking up turns about its right, turning right the
  // other way about its up, rolling right the other way about the axis towards the player.
  turn({ right = 0, up = 0, roll = 0 } = {}) {
    return this.read('gyroscope', alongPhone([rad(up), rad(-right), rad(-roll)], this.angle));
  }

  // The driver's screenshots put back its own screen emulation (upright, at angle 0): this one
  // leaves the phone's.
  async screenshot(file) {
    const { data } = await this.cdp.send('Page.captureScreenshot', { format: 'png' });
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }

  // Two quick taps at (x, y) in page pixels, all four touch events in one go: frames come so
  // slowly here that taps sent one by one can land more than a double tap's gap apart.
  doubleTap(x, y) {
    return this.game.page.evaluate(
      (px, py) => {
        const canvas = document.getElementById('canvas');
        for (let i = 0; i < 2; ++i)
          for (const type of ['touchstart', 'touchend']) {
            const touch = new Touch({ identifier: 7, target: canvas, clientX: px, clientY: py, pageX: px, pageY: py });
            const down = type === 'touchstart' ? [touch] : [];
            canvas.dispatchEvent(
              new TouchEvent(type, { touches: down, targetTouches: down, changedTouches: [touch], bubbles: true, cancelable: true })
            );
          }
      },
      x,
      y
    );
  }

  // Two taps at (x, y) `gap` ms apart by the touch screen, each event stamped with its time: the
  // page gets them whenever its frames let it, their times are when they happened.
  async tapsApart(x, y, gap) {
    const start = Date.now() / 1000;
    const sent = [];
    for (const at of [0, gap / 1000]) {
      if (at) await sleep(gap);
      const timestamp = start + at;
      sent.push(this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }], timestamp }));
      sent.push(this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [], timestamp: timestamp + 0.03 }));
    }
    await Promise.all(sent);
  }

  // Another phone's screen, held as this one is.
  async use(size) {
    this.size = size;
    this.insets = { left: 0, top: 0, right: 0, bottom: 0, ...size.insets };
    await this.screen(this.angle);
  }

  // Where the notches and bars cut in as the phone is held now: turned the other way round they
  // are on the other sides; upright they are not modelled.
  insetsNow() {
    const i = this.insets;
    if (this.angle % 180 === 0) return { left: 0, top: 0, right: 0, bottom: 0 };
    return this.angle === 270 ? { left: i.right, top: i.bottom, right: i.left, bottom: i.top } : i;
  }

  // The screen sideways with the phone's top to the left (90) or right (270), or upright (0).
  async screen(angle) {
    this.angle = angle;
    const upright = angle % 180 === 0;
    const { width: w, height: h, scale } = this.size;
    const [width, height] = upright ? [h, w] : [w, h];
    const type = { 0: 'portraitPrimary', 90: 'landscapePrimary', 270: 'landscapeSecondary' }[angle];
    await this.cdp.send('Emulation.setDeviceMetricsOverride', {
      width, height, deviceScaleFactor: scale, mobile: true, screenOrientation: { type, angle },
    });
    await this.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: this.insetsNow() });
    await this.hold(this.pose.lean, this.pose.back);
  }
}

// Does `start`, waits until `measure` of the game's state has moved by more than `least` either
// way (frames come slowly here, and at their own pace), then `stop`s and waits for the game to
// settle; returns the move. A move the wrong way fails the caller's check, not this wait.
async function moveBy(game, measure, least, start, stop) {
  const from = measure(await game.state());
  await start();
  const moved = await game.until('a move', (s) => Math.abs(measure(s) - from) > least, 15000);
  await stop();
  let last = measure(moved);
  for (;;) {
    await sleep(150);
    const now = measure(await game.state());
    if (now === last) return now - from;
    last = now;
  }
}

// Held leaning right (left when negative) until the rider has moved: how far across the slope.
const leanFor = (game, phone, lean) =>
  moveBy(game, playerX, 1.5, () => phone.hold(lean), () => phone.hold(0));

// Steers right and left with the phone held sideways either way round.
async function steersBothWaysRound(game, phone) {
  const moved = {};
  for (const angle of [90, 270]) {
    await phone.screen(angle);
    moved[`${angle} right`] = await leanFor(game, phone, 25);
    moved[`${angle} left`] = await leanFor(game, phone, -25);
  }
  for (const [how, dx] of Object.entries(moved))
    assert.ok(how.endsWith('right') ? dx > 1 : dx < -1, `leaning ${how} moves the rider that way: ${JSON.stringify(moved)}`);
  return Object.entries(moved).map(([how, dx]) => `${how} ${dx.toFixed(1)}`).join(', ');
}

// The loudest sample the game's sound output has played since the last reset: its Web Audio
// node's handler, measured after it fills each buffer.
function listenToTheGame() {
  window.soundPeak = 0;
  const create = AudioContext.prototype.createScriptProcessor;
  const slot = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, 'onaudioprocess');
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    let fill = null;
    Object.defineProperty(node, 'onaudioprocess', {
      get: () => fill,
      set: (handler) => {
        fill = handler;
        slot.set.call(node, (e) => {
          handler.call(node, e);
          for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
            for (const v of e.outputBuffer.getChannelData(c)) window.soundPeak = Math.max(window.soundPeak, Math.abs(v));
        });
      },
    });
    return node;
  };
}

// Counts the page's requests to keep the screen on.
function countScreenLocks() {
  window.screenLocks = 0;
  if (!navigator.wakeLock) return;
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = (type) => {
    if (type === 'screen') window.screenLocks += 1;
    return request(type);
  };
}

// The peak of what plays once `act` has run: polled until it is over `loud`, for up to `ms` (a
// loaded machine's audio thread comes late).
async function soundOf(game, act, loud = 0.01, ms = 5000) {
  await game.page.evaluate(() => (window.soundPeak = 0));
  await act();
  const end = Date.now() + ms;
  let peak = 0;
  while ((peak = await game.page.evaluate(() => window.soundPeak)) <= loud && Date.now() < end) await sleep(100);
  return peak;
}

const isVisible = (game, id) => game.page.evaluate((i) => !document.getElementById(i).hidden, id);
const controller = (s) => component(s, 'Player', 'controller').fields;
const resumeButton = (s) => s.gui.find((i) => i.kind === 'button' && /resume/.test(i.texture || ''));
const menuButton = (s) => s.gui.find((i) => i.kind === 'button' && /button_menu/.test(i.texture || ''));

// The stereo camera's object and its world rotation.
function head(s) {
  const o = s.objects.find((x) => x.components.some((c) => c.type === 'StereoCamera'));
  return { enabled: o.components.find((c) => c.type === 'StereoCamera').enabled, euler: o.euler };
}
const turnedBy = (from, to) => ((to - from + 540) % 360) - 180;  // degrees, -180..180

// The screen a phone's page gives the game: the canvas's pixels a point (a CSS pixel: the page
// may draw at less than the pixel ratio), its size and the safe area its insets leave, as the
// game must have them.
async function onPhone(game, s, p, insets) {
  const c = await game.page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return { width: canvas.width, height: canvas.height, css: canvas.clientWidth };
  });
  const k = c.width / c.css;
  const inset = insets;
  const safe = [inset.left * k, inset.top * k, c.width - inset.right * k, c.height - inset.bottom * k];
  const where = `${p.width} x ${p.height}`;
  assert.ok(s.screen, `${where}: the state gives the game's screen`);
  assert.ok(Math.abs(s.screen.pixels_per_point - k) < 1e-3,
    `${where}: the game's density is the canvas's, ${k} pixels a point (${s.screen.pixels_per_point})`);
  const [x, y, w, h] = s.screen.safe_area;
  assert.deepEqual([x, y, x + w, y + h].map(Math.round), safe.map(Math.round), `${where}: the page's insets reach the game`);
  return { k, width: c.width, height: c.height, safe };
}

// The state once the game has drawn a few frames on the canvas as it is now (after a change of
// screen): the game's screen the canvas's size.
async function screenTaken(game) {
  const end = Date.now() + 20000;
  let since = null;  // the first frame seen at the canvas's size
  for (;;) {
    const [width, height] = await game.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return [c.width, c.height];
    });
    const s = await game.state();
    const taken = s && s.screen && s.screen.width === width && s.screen.height === height;
    if (!taken) since = null;
    else if (since === null) since = s.frame;
    else if (s.frame >= since + 2) return s;
    if (Date.now() > end) throw new Error(`the game never took the ${width} x ${height} canvas`);
    await sleep(100);
  }
}

// Every item of a screen (the GUI's or the canvas's draw list) drawn by one scale inside the safe
// area or across the whole screen, controls' touch areas at least 48 x 48 points and apart, the
// texts whose size the list gives readable.
function checkScreen(where, items, { k, width, safe }) {
  for (const i of items) {
    const [x, y, w, h] = i.screen_rect;
    const what = `${where}: ${i.kind} ${i.path || i.texture || i.text}`;
    if (i.rect[2] > 0 && i.rect[3] > 0)
      assert.ok(Math.abs(w / i.rect[2] - h / i.rect[3]) < 1e-3, `${what}: one scale for both axes`);
    const fills = x <= 0.5 && x + w >= width - 0.5;  // the band and the backdrops span the screen
    if (!fills) {
      assert.ok(x >= safe[0] - 0.5 && y >= safe[1] - 0.5 && x + w <= safe[2] + 0.5 && y + h <= safe[3] + 0.5,
        `${what} at ${i.screen_rect.map(Math.round)} inside the safe area ${safe.map(Math.round)}`);
    }
    if (i.font_size && i.text) {
      // DejaVu's digits and capitals stand 0.626 of the size the font is drawn at.
      const points = (i.font_size * (w / i.rect[2]) * 0.626) / k;
      const least = /^[-0-9]/.test(i.text) ? 12 : 10;
      assert.ok(points >= least, `${what}: ${points.toFixed(1)} points tall, at least ${least}`);
    }
  }
  const controls = items.filter((i) => i.touch_rect);
  assert.ok(controls.length > 0, `${where}: controls to tap`);
  for (const b of controls)
    assert.ok(b.touch_rect[2] >= 48 * k - 0.5 && b.touch_rect[3] >= 48 * k - 0.5,
      `${where}: ${b.path || b.texture} takes taps over ${b.touch_rect.map((v) => Math.round(v / k))} points`);
  const apart = (a, b) => {
    const [ax, ay, aw, ah] = a.touch_rect, [bx, by, bw, bh] = b.touch_rect;
    return !(ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah);
  };
  for (const a of controls)
    for (const b of controls)
      assert.ok(a === b || apart(a, b), `${where}: ${a.path || a.texture} and ${b.path || b.texture} overlap`);
}

const checks = {
  // A Simple ride on a phone, end to end: the start tap (sound on), the menu by taps, the
  // browser's back, a ride steered by tilt held either way round with the screen kept on, the
  // phone held upright (the turn-your-phone screen pauses the ride), resumed, paused by the
  // browser's back, and back to the menu.
  async phone_ride(game, shots) {
    await game.page.evaluateOnNewDocument(listenToTheGame);
    await game.page.evaluateOnNewDocument(countScreenLocks);
    const phone = await Phone.attach(game);
    await game.open(kQuiet, { ...kPhone, start: false });
    await phone.screen(90);
    await phone.screenshot(path.join(shots, 'phone-start.png'));
    await game.start();
    await menuShown(game);
    const started = await game.page.evaluate(() => ({
      audio: Module.SDL2.audioContext && Module.SDL2.audioContext.state,
      fullscreen: !!document.fullscreenElement,
    }));
    assert.equal(started.audio, 'running', 'the start tap lets the game play sound');
    await game.page.waitForFunction(() => slopewood.sensors === 'motion', { timeout: 5000 });
    assert.equal(await game.message(), null, 'no note when tilt works');
    await phone.screenshot(path.join(shots, 'phone-menu.png'));

    await game.tapElement('Canvas/MenuPopUp/PlayBtn');
    await game.until('the mode panel', (s) => object(s, 'Canvas/ModePopUp').active_in_hierarchy);
    await game.page.evaluate(() => history.back());
    await game.until('the browser back to the main panel', (s) =>
      !object(s, 'Canvas/ModePopUp').active_in_hierarchy && object(s, 'Canvas/MenuPopUp').active_in_hierarchy);
    assert.equal(new URL(game.page.url()).pathname, '/', 'still on the page');

    await game.tapElement('Canvas/MenuPopUp/PlayBtn');
    await game.until('the mode panel', (s) => object(s, 'Canvas/ModePopUp').active_in_hierarchy);
    const click = await soundOf(game, () => game.tapElement('Canvas/ModePopUp/SimpleModeBtn'));
    assert.ok(click > 0.01, `the mode's click plays (peak ${click})`);
    // Tilt steers from the countdown on, while nothing on the course can push the rider.
    await game.until('the ride', (s) => s.scene === 'ride', 30000);
    const steered = await steersBothWaysRound(game, phone);
    const go = await game.until('the go signal', (s) => controller(s).shuru_kar_dia, 20000);
    await game.until('riding', (s) => object(s, 'Player').position[2] > object(go, 'Player').position[2] + 20);
    assert.ok(await game.page.evaluate(() => window.screenLocks > 0), 'the ride keeps the screen on');
    await phone.screenshot(path.join(shots, 'phone-ride.png'));

    await phone.screen(0);
    await game.page.waitForFunction(() => slopewood.covered, { timeout: 5000 });
    assert.ok(await isVisible(game, 'turn'), 'the turn-your-phone screen');
    const held = await game.until('the pause', (s) => controller(s).isgp && s.time_scale === 0);
    await sleep(400);
    assert.equal((await game.state()).frame, held.frame, 'the game holds while the phone is upright');
    await phone.screenshot(path.join(shots, 'phone-upright.png'));
    await phone.screen(90);
    const paused = await game.until('the pause screen', (s) => s.frame > held.frame + 1 && resumeButton(s));
    assert.equal(await isVisible(game, 'turn'), false);
    assert.ok(controller(paused).isgp, 'still paused once turned back');
    await phone.screenshot(path.join(shots, 'phone-paused.png'));

    await game.tapRect(resumeButton(paused).screen_rect, paused);
    await game.until('riding again', (s) => s.time_scale === 1 && !controller(s).isgp);
    await game.page.evaluate(() => history.back());
    const again = await game.until('paused by the browser back', (s) => controller(s).isgp && menuButton(s));
    await game.tapRect(menuButton(again).screen_rect, again);
    await menuShown(game);
    return `sound after the start tap (click peak ${click.toFixed(2)}); steered ${steered}; ` +
      `upright: covered and paused; the browser back went back a panel and paused the ride`;
  },

  // A VR ride on a phone: tilting the head steers, the gyroscope turns the head with the phone
  // held either way round, a double tap and R re-centre it; the ride goes and the browser's back
  // pauses it.
  async phone_vr(game, shots) {
    const phone = await Phone.attach(game);
    await game.open(`${kQuiet}&scene=1&set=mudu=1`, { ...kPhone, start: false });
    await phone.screen(90);
    await game.start();
    await game.started();
    const s0 = await game.until('the VR ride', (s) => s.scene === 'ride' && head(s).enabled);
    const rest = head(s0).euler;
    // From the countdown on, while nothing on the course can push the rider.
    const right = await leanFor(game, phone, 25);
    const left = await leanFor(game, phone, -25);
    assert.ok(right > 1 && left < -1, `tilting the head steers: ${right}, ${left}`);

    // Turns the phone until the head has turned by 10 degrees about `axis` (0 pitch, 1 yaw).
    const turnFor = (how, axis) => {
      let from = null;
      const angle = (s) => {
        const e = head(s).euler[axis];
        if (from === null) from = e;
        return turnedBy(from, e);
      };
      return moveBy(game, angle, 10, () => phone.turn(how), () => phone.turn());
    };
    const seen = [];
    for (const angle of [90, 270]) {
      await phone.screen(angle);
      const yaw = await turnFor({ right: 60 }, 1);
      assert.ok(yaw > 0, `turning right turns the head right (${angle}): ${yaw}`);
      const pitch = await turnFor({ up: 60 }, 0);
      assert.ok(pitch < 0, `looking up raises the view (${angle}): ${pitch}`);
      seen.push(`${angle}: yaw ${yaw.toFixed(0)}, pitch ${pitch.toFixed(0)}`);
      // A double tap: the view straight ahead and level again.
      await phone.doubleTap(kPhone.width / 2, kPhone.height / 2);
      const back = await game.until('the re-centre', (s) => Math.abs(turnedBy(rest[1], head(s).euler[1])) < 0.5);
      assert.ok(Math.abs(turnedBy(rest[0], head(back).euler[0])) < 0.5, 'level again');
    }
    await phone.screenshot(path.join(shots, 'phone-vr.png'));
    // On a desktop R re-centres.
    await turnFor({ right: 60 }, 1);
    await game.page.keyboard.press('r');
    await game.until('the re-centre by R', (s) => Math.abs(turnedBy(rest[1], head(s).euler[1])) < 0.5);

    // A slow phone's frame: the page busy for most of a second while two taps 400 ms apart come,
    // which it sees together after it; they are no double tap, and two 150 ms apart are. The
    // touches' own times count, not the frame that sees them.
    await turnFor({ right: 60 }, 1);
    const centre = [kPhone.width / 2, kPhone.height / 2];
    const tapsInASlowFrame = async (gap) => {
      await game.page.evaluate((ms) => {
        setTimeout(() => {
          for (const end = performance.now() + ms; performance.now() < end; );
        }, 0);
      }, gap + 500);
      await sleep(100);
      await phone.tapsApart(...centre, gap);
    };
    await tapsInASlowFrame(400);
    await sleep(500);
    const apart = turnedBy(rest[1], head(await game.state()).euler[1]);
    assert.ok(Math.abs(apart) > 5, `taps 400 ms apart leave the head turned (${apart.toFixed(1)})`);
    await tapsInASlowFrame(150);
    await game.until('the re-centre by taps 150 ms apart', (s) => Math.abs(turnedBy(rest[1], head(s).euler[1])) < 0.5);

    const go = await game.until('the go signal', (s) => controller(s).shuru_kar_dia, 20000);
    await game.until('riding', (s) => object(s, 'Player').position[2] > object(go, 'Player').position[2] + 20);
    await game.page.evaluate(() => history.back());
    await game.until('paused by the browser back', (s) => controller(s).isgp && s.time_scale === 0);
    return `tilt steered ${right.toFixed(1)} and ${left.toFixed(1)}; the head turned (${seen.join('; ')}) and ` +
      're-centred on a double tap, on R and on taps 150 ms apart in a slow frame (not 400 ms); rode, and ' +
      'paused by the browser back';
  },

  // A phone that refuses the page its motion sensors (iOS's question answered no): a note says
  // so before the game starts, and a finger held on either half of the screen steers. The sound
  // is switched off: the ride's countdown plays nothing.
  async touch_steering(game, shots) {
    await game.page.evaluateOnNewDocument(listenToTheGame);
    await game.page.evaluateOnNewDocument(() => {
      for (const api of [window.DeviceMotionEvent, window.DeviceOrientationEvent])
        if (api) api.requestPermission = () => Promise.resolve('denied');
    });
    await game.open(`${kQuiet}&scene=1&set=mudu=0&set=sound=1`, kPhone);
    await game.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
    const text = await game.message();
    assert.match(text, /turned off.*Touch and hold the left or right half/s);
    assert.equal(await game.page.evaluate(() => slopewood.sensors), 'refused');
    await game.screenshot(path.join(shots, 'phone-note.png'));
    await game.page.tap('#message-button');
    await game.started();
    const hint = (s) => s.gui.find((i) => /ishara/.test(i.texture || ''));
    const mission = await game.until('the mission screen', (s) => s.scene === 'ride' && hint(s), 20000);
    assert.match(hint(mission).texture, /ishara_ungli/, 'the mission screen shows touch steering, not keys');
    await game.until('the go signal', (s) => s.scene === 'ride' && controller(s).shuru_kar_dia, 20000);
    const touch = game.page.touchscreen;
    const holdAt = (share) =>
      moveBy(game, playerX, 1.5, () => touch.touchStart(kPhone.width * share, kPhone.height * 0.6), () => touch.touchEnd());
    const right = await holdAt(0.8);
    const left = await holdAt(0.2);
    assert.ok(right > 1, `a finger on the right half steers right (${right})`);
    assert.ok(left < -1, `a finger on the left half steers left (${left})`);
    assert.equal(await game.page.evaluate(() => window.soundPeak), 0, 'the sound switched off plays nothing');
    return `the note: "${text}"; the mission screen hinted touch steering; touch steered ${right.toFixed(1)} right and ${left.toFixed(1)} left; no sound with it off`;
  },

  // The game's screens on phones of each shape, one with a notch on each side and a bar below:
  // the page's insets reach the game, whose size and density are the canvas's own pixels; the
  // menu (where the notch cuts in) and the riding HUD (on each phone, and on the notched one
  // turned the other way round, the bar then above) are drawn by one scale inside the safe area
  // (the band and backdrops still reach the edges), every control's touch area at least 48 x 48
  // points with none over another, the HUD's values at least 12 points tall and its texts 10. One
  // ride: the page takes each phone's screen as it comes, as when a window changes.
  async phone_screens(game, shots) {
    const notched = { width: 844, height: 390, scale: 3, phone: true, insets: { left: 47, right: 47, top: 0, bottom: 21 } };
    const phones = [
      notched,
      { width: 640, height: 360, scale: 2, phone: true },
      { width: 915, height: 412, scale: 2.6, phone: true },
      { width: 1180, height: 820, scale: 2, phone: true },
    ];
    const phone = await Phone.attach(game, notched);
    const said = [];
    const look = async (name, p, s) => {
      const where = `${p.width} x ${p.height}${phone.angle === 270 ? ' turned round' : ''}`;
      const shown = await onPhone(game, s, p, phone.insetsNow());
      checkScreen(`${where}, ${name}`, name === 'menu' ? s.ui.filter((i) => !i.world_space) : s.gui, shown);
      await phone.screenshot(path.join(shots, `phone-${name}-${p.width}x${p.height}-${phone.angle}.png`));
      said.push(`${where} ${name}: ${shown.k.toFixed(2)} pixels a point, safe area ${shown.safe.map(Math.round).join(' ')}`);
    };
    for (const name of ['menu', 'ride']) {
      await game.open(name === 'menu' ? kQuiet : kQuiet + '&scene=1', { ...notched, start: false });
      await phone.screen(90);  // held sideways, or the page asks to turn it
      await game.start();
      if (name === 'menu') {
        await look(name, notched, await menuShown(game));
        continue;
      }
      await game.until('the running HUD', (st) => st.scene === 'ride' && controller(st).shuru_kar_dia &&
        st.gui.some((i) => i.kind === 'button'), 60000);  // the countdown's 6 s at a loaded machine's frame rate
      for (const p of phones) {
        await phone.use(p);
        await look(name, p, await screenTaken(game));
      }
      await phone.use(notched);
      await phone.screen(270);
      await look(name, notched, await screenTaken(game));
    }
    return said.join('; ');
  },

  // Ads on a phone's screen: banners are sized in points at the page's pixel ratio, as a phone's
  // SDK sizes them, and none covers a control of the menu or the mode panel.
  async phone_banners(game, shots) {
    const phone = await Phone.attach(game);
    await game.open('?seed=3', { ...kPhone, start: false });
    await phone.screen(90);
    await game.start();
    await menuShown(game);
    const banners = (s) => (s.ads || []).filter((a) => !a.full_screen);
    const overlap = (a, b) => a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
    const covered = (s) =>
      s.ui.filter((i) => !i.world_space && /Btn$/.test(i.path) && banners(s).some((b) => overlap(i.screen_rect, b.rect)));
    const seen = [];
    const look = async (where) => {
      const s = await game.until(`${where}: two banners`, (st) => banners(st).length >= 2, 20000);
      const small = banners(s).find((b) => b.rect[3] < 200);
      assert.ok(small, `${where}: a standard banner (${JSON.stringify(banners(s).map((b) => b.rect))})`);
      const ratio = s.canvas.ratio;  // the canvas's pixels a page pixel, a point
      assert.ok(Math.abs(small.rect[3] - 50 * ratio) < 2, `${where}: 50 points tall at ${ratio} pixels a point (${small.rect[3]})`);
      assert.deepEqual(covered(s).map((i) => i.path), [], `${where}: no control under a banner`);
      seen.push(`${where}: ${banners(s).map((b) => b.rect.map(Math.round).join(' ')).join(', ')}`);
    };
    await look('the menu');
    await game.screenshot(path.join(shots, 'phone-banners.png'));
    await game.tapElement('Canvas/MenuPopUp/PlayBtn');
    await game.until('the mode panel', (s) => object(s, 'Canvas/ModePopUp').active_in_hierarchy);
    await look('the mode panel');
    return `banners ${seen.join('; ')}`;
  },

  // Installable, and after one visit the game starts with no network; a new build of the site
  // replaces the kept one on the next visit.
  async offline(game, shots, browser, base, built) {
    const site = fs.mkdtempSync(path.join(os.tmpdir(), 'slopewood-site-'));
    try {
      fs.cpSync(built, site, { recursive: true });
      let { url, server } = await serve(site);
      const port = new URL(url).port;
      game.base = url;
      await game.open(kQuiet);
      await menuShown(game);
      await game.page.waitForFunction(() => slopewood.offline === 'ready', { timeout: 30000 });
      const cdp = await game.page.createCDPSession();
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, [], 'the manifest parses');
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.display, 'fullscreen');
      assert.equal(parsed.orientation, 'landscape');
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'installable');

      // No network at all: the server is gone.
      server.closeAllConnections();
      await new Promise((ok) => server.close(ok));
      await game.reload();
      await menuShown(game);
      assert.equal(await game.page.evaluate(() => fetch('no-such-file').then(() => 'reached', () => 'no network')), 'no network');
      await game.screenshot(path.join(shots, 'offline.png'));

      // A new build on the server: the next visit plays it.
      const next = publishNextBuild(built, site);
      ({ server } = await serve(site, Number(port)));
      try {
        const kept = await visitTakingNextBuild(game, browser, url);
        assert.deepEqual(kept, [`slopewood-${next}`], 'the next build kept, alone');
        return `installable; started with no network after one visit; the next build replaced the kept one (${kept[0]})`;
      } finally {
        server.closeAllConnections();
        server.close();
      }
    } finally {
      fs.rmSync(site, { recursive: true, force: true });
    }
  },
};

module.exports = { checks, Phone, controller, resumeButton, menuButton, isVisible };
