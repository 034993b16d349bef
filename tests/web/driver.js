// Drives the browser build in Debian's headless chromium (WebGL 2 on SwiftShader) for the browser
// checks and benchmarks: the site served from 127.0.0.1, the game's state read from the page.
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../../tools/web_server.js');

// $SLOPEWOOD_CHROMIUM, else the first chromium on PATH.
function chromium() {
  if (process.env.SLOPEWOOD_CHROMIUM) return process.env.SLOPEWOOD_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter))
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (dir && fs.existsSync(file)) return file;
    }
  throw new Error('no chromium on PATH: tools/setup_web installs it, or set SLOPEWOOD_CHROMIUM');
}

async function launch() {
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--hide-scrollbars',
    '--no-first-run',
    // The machine has no network beyond its package registries: no background connections.
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    // Frames keep coming while the page is not in front.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  // Chromium will not start as root with its sandbox on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium(), headless: true, args });
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// A page of the game, with everything it says kept for the check's report.
class GamePage {
  constructor(page, base) {
    this.page = page;
    this.base = base;
    this.problems = [];  // console errors and page errors
    this.expectedErrors = [];  // log errors a check provokes on purpose
    this.console = [];
    page.on('console', (m) => {
      const line = `[${m.type()}] ${m.text()}`;
      this.console.push(line);
      if (m.type() === 'error' && !this.expectedErrors.some((e) => e.test(m.text()))) this.problems.push(line);
    });
    page.on('pageerror', (e) => this.problems.push(`[pageerror] ${e.message}`));
  }

  // Opens the page and taps its start screen, unless `start` is false or the page says it cannot
  // start. `phone`: a touch screen with a phone's viewport handling.
  async open(query = '', { width = 800, height = 500, scale = 1, phone = false, start = true } = {}) {
    await this.page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: phone, hasTouch: phone });
    this.touch = phone;  // taps are touches
    await this.page.goto(this.base + query);
    if (start) await this.start();
  }

  async reload() {
    await this.page.reload();
    await this.start();
  }

  // Taps the start screen once it is up (or returns when the page shows a message instead).
  async start() {
    const shown = await this.page.waitForFunction(
      () => {
        const visible = (id) => document.getElementById(id) && !document.getElementById(id).hidden;
        return visible('start') ? 'start' : visible('message') ? 'message' : false;
      },
      { timeout: 30000 }
    );
    if ((await shown.jsonValue()) !== 'start') return;
    // The start screen can show a frame before its button is laid out, or the page can reload
    // under us (a new build taking over): look for the button until it has a place.
    const end = Date.now() + 30000;
    let box = null;
    while (!box) {
      const button = await this.page.$('#start-button').catch(() => null);
      box = button && (await button.boundingBox().catch(() => null));
      if (box) break;
      if (Date.now() > end) throw new Error('the start screen showed no start button');
      await sleep(100);
    }
    const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
    if (this.touch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  // Waits for fn(page state) to be true, polling; throws with `what` after `ms`.
  async until(what, fn, ms = 30000) {
    const end = Date.now() + ms;
    for (;;) {
      const s = await this.state();
      if (s && fn(s)) return s;
      const phase = await this.page.evaluate(() => window.slopewood && window.slopewood.phase);
      if (phase === 'failed') throw new Error(`the game failed while waiting for ${what}: ${await this.failure()}`);
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await sleep(100);
    }
  }

  async started(ms = 30000) {
    await this.page.waitForFunction(() => window.slopewood && !['loading', 'ready'].includes(slopewood.phase), { timeout: ms });
    const phase = await this.page.evaluate(() => slopewood.phase);
    if (phase !== 'running') throw new Error(`the game did not start: ${phase}: ${await this.failure()}`);
  }

  failure() {
    return this.page.evaluate(() => window.slopewood && (slopewood.failure || document.getElementById('message-text').textContent));
  }

  state() {
    return this.page.evaluate(() => (window.slopewood ? slopewood.state() : null));
  }

  // The page's message, when one is shown.
  message() {
    return this.page.evaluate(() => {
      const m = document.getElementById('message');
      return m && !m.hidden ? document.getElementById('message-text').textContent : null;
    });
  }

  log() {
    return this.page.evaluate(() => slopewood.log.slice());
  }

  async readDataFile(name) {
    return this.page.evaluate((n) => {
      try {
        return Module.FS.readFile('/data/' + n, { encoding: 'utf8' });
      } catch (e) {
        return null;
      }
    }, name);
  }

  // A file of the data folder as the browser's storage holds it (web/data_store.js), or null.
  storedFile(name) {
    return this.page.evaluate(
      (n) =>
        new Promise((done) => {
          const open = indexedDB.open('slopewood');
          open.onupgradeneeded = () => open.transaction.abort();  // not there: not made here either
          open.onerror = () => done(null);
          open.onsuccess = () => {
            const db = open.result;
            const t = db.transaction(['files', 'parts']);
            let head = null;
            const parts = [];
            t.objectStore('files').get(n).onsuccess = (e) => (head = e.target.result);
            t.objectStore('parts').openCursor(IDBKeyRange.bound([n, 0], [n, Infinity])).onsuccess = (e) => {
              const c = e.target.result;
              if (!c) return;
              parts.push(c.value);
              c.continue();
            };
            t.oncomplete = () => {
              db.close();
              done(head ? parts.map((p) => new TextDecoder().decode(p)).join('') : null);
            };
          };
        }),
      name
    );
  }

  // Waits until the browser's storage holds `text` as the file `name`.
  async storedAs(name, text, ms = 10000) {
    const end = Date.now() + ms;
    while ((await this.storedFile(name)) !== text) {
      if (Date.now() > end) throw new Error(`the browser's storage does not keep ${name} as ${JSON.stringify(text)}`);
      await sleep(100);
    }
  }

  // A tap (mouse down and up, or a touch on a phone) at the centre of a screen rectangle in
  // drawable pixels, y down, as the state `seen` gave it: the canvas's pixels a page pixel then.
  // (Its pixel budget may change since; what it draws stays where it was on the page.)
  async tapRect(rect, seen) {
    const ratio = seen.canvas.ratio;
    const x = (rect[0] + rect[2] / 2) / ratio, y = (rect[1] + rect[3] / 2) / ratio;
    await this.press(x, y, 80);
  }

  // A press of `ms` at (x, y) in page pixels: a finger on a phone, else the mouse.
  async press(x, y, ms) {
    if (this.touch) {
      await this.page.touchscreen.touchStart(x, y);
      await sleep(ms);
      await this.page.touchscreen.touchEnd();
      return;
    }
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await sleep(ms);
    await this.page.mouse.up();
  }

  // Taps the canvas element at `path` (e.g. "Canvas/MenuPopUp/PlayBtn") where it is drawn.
  async tapElement(path) {
    const s = await this.until(`${path} on screen`, (st) => uiItem(st, path));
    await this.tapRect(uiItem(s, path).screen_rect, s);
  }

  async hold(key, ms) {
    await this.page.keyboard.down(key);
    await sleep(ms);
    await this.page.keyboard.up(key);
  }

  async screenshot(file) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
  }
}

function object(state, p) {
  return state.objects.find((o) => o.path === p) || null;
}

function component(state, p, type) {
  const o = object(state, p);
  return (o && o.components.find((c) => c.type === type)) || null;
}

function uiItem(state, p) {
  return state.ui.find((i) => i.path === p && i.kind === 'image' && !i.world_space) || null;
}

// No ads of either network: nothing covers the controls the checks tap. Seed 3 draws a distance
// mission.
const kQuiet = '?seed=3&ads=fill=0,fallback.fill=0';

async function menuShown(game) {
  await game.started();
  return game.until('the menu', (s) => s.scene === 'menu' && object(s, 'Canvas/MenuPopUp').active_in_hierarchy);
}

// From the menu through PLAY and a mode to the ride's go signal.
async function rideFromMenu(game, modeButton) {
  await menuShown(game);
  await game.tapElement('Canvas/MenuPopUp/PlayBtn');
  await game.until('the mode panel', (s) => object(s, 'Canvas/ModePopUp').active_in_hierarchy);
  await game.tapElement(`Canvas/ModePopUp/${modeButton}`);
  await game.until('the ride scene', (s) => s.scene === 'ride', 20000);
  return game.until('the go signal', (s) => component(s, 'Player', 'controller').fields.shuru_kar_dia, 20000);
}

const playerX = (s) => object(s, 'Player').position[0];

// Serves `site` and runs `body(browser, base)` in a fresh browser; both end with it.
async function withBrowser(site, body) {
  const { url, server } = await serve(site);
  const browser = await launch();
  try {
    return await body(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
}

module.exports = { withBrowser, GamePage, object, component, uiItem, sleep, kQuiet, menuShown, rideFromMenu, playerX };
