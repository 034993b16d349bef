// The browser checks of shared rides: a ride recorded by the desktop build, opened in the page
// by its link, is watched with the very figures the desktop gives it and raced with its ghost; a
// hit buzzes the phone; SHARE puts a ride's link on the clipboard and in the share sheet, and that
// link opens it; a broken link is refused with its one message and changes nothing.
'use strict';
const assert = require('assert/strict');
const fs = require('fs');
const path = require('path');
const { object, component, menuShown, rideFromMenu, sleep } = require('./driver.js');

const fixtures = path.join(__dirname, 'fixtures');
// tests/e2e/native_ride_test.cpp keeps these two the desktop build's own.
const nativeRide = fs.readFileSync(path.join(fixtures, 'native_ride.ride'));
const nativeFigures = JSON.parse(fs.readFileSync(path.join(fixtures, 'native_ride.json'), 'utf8'));
const linkText = (bytes) => bytes.toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
const kNoAds = '?ads=fill=0,fallback.fill=0';

// The same figures as tests/e2e/native_ride_test.cpp takes them.
function figures(state, log, fromLine) {
  const c = component(state, 'Player', 'controller').fields;
  const f = { position: object(state, 'Player').position };
  for (const k of ['dis', 'taqat', 'speed', 'red_count', 'blue_count', 'fixed_steps', 'isgo', 'ywyl']) f[k] = c[k];
  f.lines = [];
  let first = -1;
  for (const line of log.slice(fromLine)) {
    const m = /^(\d+) [\d.]+ info (sukhi tehni|watta|oneee|twooo)$/.exec(line);
    if (!m) continue;
    if (first < 0) first = Number(m[1]);
    f.lines.push([m[2], Number(m[1]) - first]);
  }
  return f;
}

// Records what the page hands the phone: buzzes, shared links, the clipboard.
function stubThePhone() {
  window.buzzes = [];
  window.sharedLinks = [];
  window.copied = [];
  navigator.vibrate = (ms) => window.buzzes.push(ms) || true;
  navigator.share = (what) => window.sharedLinks.push(what.url) && Promise.resolve();
  Object.defineProperty(navigator, 'clipboard', { value: { writeText: (t) => window.copied.push(t) && Promise.resolve() } });
}

const shown = (s, p) => !!object(s, p) && object(s, p).active_in_hierarchy;

async function offered(game) {
  await game.started();
  return game.until('the shared ride on offer', (s) => shown(s, 'Canvas/SharedRide'));
}

const checks = {
  // A ride the desktop recorded: the link offers it; WATCH replays it to the desktop's figures,
  // bit for bit; RACE rides its course with it as the ghost.
  async shared_ride(game, shots) {
    await game.open(`${kNoAds}#ride=${linkText(nativeRide)}`);
    const offer = await offered(game);
    const about = component(offer, 'Canvas/SharedRide/About', 'Text').fields.text;
    assert.match(about, /^Level 1: /, `what the ride is: ${about}`);
    await game.screenshot(path.join(shots, 'shared-ride-offer.png'));
    const from = (await game.log()).length;
    await game.tapElement('Canvas/SharedRide/WatchBtn');
    await game.until('the replay', (s) => s.scene === 'ride', 20000);
    const ended = await game.until('its end', (s) => component(s, 'Player', 'controller').fields.isgo && s.time_scale === 0, 120000);
    await sleep(500);
    const watched = figures(await game.state(), await game.log(), from);
    assert.deepEqual(watched, nativeFigures, 'the page gives the desktop build\'s figures');
    await game.screenshot(path.join(shots, 'shared-ride-watched.png'));

    // Back in the menu the ride is still on offer: RACE it.
    const menu = (s) => s.gui.find((i) => i.kind === 'button' && /button_menu/.test(i.texture || ''));
    const atEnd = await game.until('the menu control', menu);
    await game.tapRect(menu(atEnd).screen_rect, atEnd);
    await offered(game);
    await game.tapElement('Canvas/SharedRide/RaceBtn');
    const race = await game.until('the race', (s) => s.scene === 'ride' && component(s, 'Player', 'controller').fields.shuru_kar_dia, 30000);
    const ghost = object(race, 'Ghost');
    assert.ok(ghost.active_in_hierarchy, 'the shared ride rides as the ghost');
    assert.equal(component(race, 'Player', 'controller').fields.ride_level, 1);
    await sleep(1500);
    await game.screenshot(path.join(shots, 'race-ghost.png'));
    // The shared ride went straight on as fast for its first seconds: the ghost is level with the rider.
    const gap = component(await game.state(), 'Ghost', 'ghost_rider').fields.gap;
    assert.ok(Math.abs(gap) < 2, `the ghost rides in step with the ride (${gap} units apart)`);
    return `watched to ${watched.dis.toFixed(4)} Km in ${watched.fixed_steps} steps, as the desktop build; raced with the ghost (${about.replace('\n', '; ')})`;
  },

  // A hit buzzes the phone (navigator.vibrate); after the ride's end SHARE copies its link and
  // hands it to the share sheet, and the link opens the same ride.
  async share_and_buzz(game, shots, browser, base) {
    await game.page.evaluateOnNewDocument(stubThePhone);
    // Seed 1's course puts two dry branches on the left a few seconds after the go signal.
    await game.open(`?seed=1&${kNoAds.slice(1)}`);
    await rideFromMenu(game, 'SimpleModeBtn');
    await sleep(800);
    // Steered left until it happens, however fast the page runs on a busy machine.
    await game.page.keyboard.down('ArrowLeft');
    await game.until('a hit', (s) => component(s, 'Player', 'controller').fields.taqat < 100, 30000);
    await game.page.keyboard.up('ArrowLeft');
    const buzzes = await game.page.evaluate(() => window.buzzes);
    assert.ok(buzzes.length >= 1 && buzzes.every((ms) => ms > 0 && ms <= 200), `the phone buzzed: ${JSON.stringify(buzzes)}`);
    // Then right, across the bear's way as it comes up the trail some 15 s after the go signal;
    // the ride ends there or on a hurdle further down.
    const ridden = (s) => component(s, 'Player', 'controller').fields.fixed_steps - component(s, 'Player', 'controller').fields.go_step;
    await game.until('the bear', (s) => ridden(s) >= 700, 60000);
    await game.page.keyboard.down('ArrowRight');
    await game.until('the ride\'s end', (s) => component(s, 'Player', 'controller').fields.isgo || ridden(s) > 1000, 60000);
    await game.page.keyboard.up('ArrowRight');
    const over = (s) => s.gui.find((i) => i.kind === 'button' && /button_share/.test(i.texture || ''));
    const shown = await game.until('SHARE on the game-over screen', over, 120000);
    await game.screenshot(path.join(shots, 'share.png'));
    await game.tapRect(over(shown).screen_rect, shown);
    await game.page.waitForFunction(() => window.sharedLinks.length === 1, { timeout: 5000 });
    const [shared, copied, noted] = await game.page.evaluate(() => [window.sharedLinks[0], window.copied[0], slopewood.shared]);
    assert.equal(copied, shared, 'the same link on the clipboard');
    assert.equal(noted, shared);
    assert.ok(shared.startsWith(base.replace(/\?.*$/, '')) && /#ride=[A-Za-z0-9_-]+$/.test(shared), shared);
    await game.until('the note', (s) => s.gui.some((i) => i.text === 'Link copied'));
    const ended = component(await game.state(), 'Player', 'controller').fields;

    const friend = new (require('./driver.js').GamePage)(await browser.newPage(), base);
    await friend.page.goto(shared);
    await friend.start();
    const offer = await offered(friend);
    const about = component(offer, 'Canvas/SharedRide/About', 'Text').fields.text;
    assert.match(about, new RegExp(`Rode ${ended.dis.toFixed(1)} Km`), about);
    return `${buzzes.length} buzz(es) of ${buzzes.join(', ')} ms; shared a link of ${shared.length} characters, which offers "${about.replace('\n', '; ')}"`;
  },

  // A cut link and a made-up one: each refused with its one message on the menu and the log;
  // nothing is stored.
  async bad_link(game, shots) {
    const cases = [
      [linkText(nativeRide).slice(0, 200), 'This ride cannot be opened: it is cut short.'],
      ['not-a-ride-at-all', 'This ride cannot be opened: it is not a Slopewood ride.'],
    ];
    for (const [text, message] of cases) {
      await game.page.goto('about:blank');  // a new fragment alone would not load the page again
      await game.open(`${kNoAds}#ride=${text}`);
      await game.started();
      const s = await game.until('the refusal', (st) => shown(st, 'Canvas/RideMessage'));
      assert.equal(component(s, 'Canvas/RideMessage/Reason', 'Text').fields.text, message);
      const said = (await game.log()).filter((l) => l.includes('cannot be opened'));
      assert.equal(said.length, 1, `said once: ${said}`);
      assert.ok(said[0].endsWith(`warning ${message}`), said[0]);
      assert.ok(!shown(s, 'Canvas/SharedRide'), 'nothing offered');
    }
    await game.screenshot(path.join(shots, 'bad-link.png'));
    await game.tapElement('Canvas/RideMessage/OkBtn');
    await menuShown(game);
    const files = await game.page.evaluate(() => Module.FS.readdir('/data'));
    assert.ok(!files.includes('daily.ride') && !files.includes('shared.ride'), `nothing stored: ${files}`);
    const prefs = await game.readDataFile('prefs.json');
    assert.ok(!prefs || !/best|mudu/.test(prefs), `no preference touched: ${prefs}`);
    return `${cases.length} bad links refused, each with its message`;
  },
};

module.exports = { checks };
