// The browser checks of what the page's address hands the game: each bad value is left out with
// a note of its own on the start screen, and values set from the address hold for that visit
// only, so a link can never rewrite the player's saves.
'use strict';
const assert = require('assert/strict');
const path = require('path');
const { menuShown, sleep } = require('./driver.js');

const kFortyDigits = '1234567890'.repeat(4);

async function notes(game) {
  return game.page.evaluate(() => [...document.querySelectorAll('#start-notes li')].map((li) => li.textContent));
}

// The data folder's prefs.json as the next visit finds it.
async function storePrefs(game, text) {
  await game.page.evaluate((t) => Module.FS.writeFile('/data/prefs.json', t), text);
  await game.storedAs('prefs.json', text);
}

async function storedPrefs(game) {
  return JSON.parse(await game.readDataFile('prefs.json'));
}

const checks = {
  async address_values(game, shots) {
    const bad = [
      ['seed', kFortyDigits, /^\?seed=1234567890123456789012345678901234567890 was left out: a seed is a whole number from 0 to 18446744073709551615\.$/],
      ['level', '0', /^\?level=0 was left out: a level is a whole number from 1 to 1,000,000\.$/],
      ['set', 'best=NaN', /^\?set=best=NaN was left out: the value of a preference is a whole or a decimal number/],
      ['autopilot', '--help', /^\?autopilot=--help was left out: autopilot takes no value: \?autopilot\.$/],
      ['ads', 'fill=2,fallback.fill=0', /^\?ads=fill=2,fallback.fill=0 was left out: fill is a number from 0 to 1, not "2"\.$/],
      ['scene', '--editor', /^\?scene=--editor was left out: a scene is its number or its name/],
    ];
    const query = '?' + [...bad.map(([k, v]) => `${k}=${encodeURIComponent(v)}`), 'seed=3', 'utm_source=mail'].join('&');
    // The phone first: the desktop's start tap then starts the game with no question about sensors.
    for (const [width, height, scale, phone] of [[915, 412, 2.6, true], [800, 500, 1, false]]) {
      await game.open(query, { width, height, scale, phone, start: false });
      await game.page.waitForFunction(() => !document.getElementById('start').hidden, { timeout: 30000 });
      const shown = await notes(game);
      assert.equal(shown.length, bad.length, `one note a bad value: ${JSON.stringify(shown)}`);
      bad.forEach(([key], i) => assert.match(shown[i], bad[i][2], `the note on ${key}`));
      await game.screenshot(path.join(shots, `address-notes-${width}x${height}.png`));
    }
    // The good values go on; the bad ones never reach the game, neither as values nor as options.
    const args = await game.page.evaluate(() => slopewood.arguments);
    assert.deepEqual(args, ['--ads', 'fallback.fill=0', '--seed', '3']);
    await game.start();
    await menuShown(game);
    return `${bad.length} bad values left out with their notes; the game started with ${args.join(' ')}`;
  },

  async address_prefs(game) {
    await game.open('?seed=3&ads=fill=0,fallback.fill=0');
    await menuShown(game);
    await storePrefs(game, '{"best": 812.5}');

    // A visit with ?set=best=0 sees 0 and saves nothing of it, also when something else is saved.
    await game.page.goto(game.base + '?seed=3&ads=fill=0,fallback.fill=0&set=best=0&set=sound=1');
    await game.start();
    await menuShown(game);
    assert.deepEqual(await game.page.evaluate(() => slopewood.arguments.slice(-4)), ['--set-for-run', 'best=0', '--set-for-run', 'sound=1']);
    await game.tapElement('Canvas/MenuPopUp/SoundBtn/SoundOff');  // held off: the player's own change is saved
    const end = Date.now() + 10000;
    let prefs = await storedPrefs(game);
    while (prefs.sound !== 0 && Date.now() < end) {
      await sleep(100);
      prefs = await storedPrefs(game);
    }
    assert.deepEqual(prefs, { best: 812.5, sound: 0 }, 'the stored best stays; the tap saved the sound switch');

    // A 1 MB ?set= (a link served from the offline cache has no length limit) is left out: it
    // never makes a prefs.json that the next visit calls corrupt.
    const page = game.page;
    await page.evaluateOnNewDocument(() => {
      if (!sessionStorage.getItem('long-link-opened')) {
        sessionStorage.setItem('long-link-opened', '1');
        history.replaceState(null, '', '?seed=3&ads=fill=0,fallback.fill=0&set=' + 'k'.repeat(1 << 20) + '=1');
      }
    });
    await page.goto(game.base);
    await game.start();
    await menuShown(game);
    const [note] = await notes(game);
    assert.match(note, /^\?set=k{40}… \(1048578 characters\) was left out: set takes NAME=NUMBER/);
    await page.goto(game.base + '?seed=3&ads=fill=0,fallback.fill=0');
    await game.start();
    await menuShown(game);
    assert.deepEqual(await storedPrefs(game), { best: 812.5, sound: 0 });
    assert.ok(!(await game.log()).some((l) => /corrupt/.test(l)), 'no visit found prefs.json corrupt');
    return `?set=best=0 held for its visit only (stored ${JSON.stringify(prefs)}); a 1 MB ?set= left out`;
  },
};

module.exports = { checks };
