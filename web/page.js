// The page around the game: it checks for WebGL 2, downloads the game's files (offering a retry
// when that fails) behind a start screen, and starts the game on the canvas when the player taps
// it. That tap is what browsers wait for before they play sound, go fullscreen, turn the screen to
// landscape or (iOS) give the page the motion sensors. The page covers the game while a phone is
// held upright, makes the browser's back the game's back key, keeps the game for offline play
// (sw.js) and says on the page what went wrong when the game cannot start or go on.
// window.slopewood tells tests and the console how the game is doing.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const status = $('status');
  const message = $('message');
  const messageText = $('message-text');
  const messageButton = $('message-button');
  const startScreen = $('start');
  const startProgress = $('start-progress');
  const turnScreen = $('turn');

  const files = { wasm: 'slopewood.wasm', data: 'slopewood.data', code: 'slopewood.js' };
  const fetched = {};  // downloads that succeeded, kept for a retry of the others
  const kLogLines = 500;
  const kSensorWaitMs = 1500;  // a phone's first motion reading comes well within this
  // A phone or tablet, whose pointer is a finger (a laptop's touch screen is not its main one):
  // the start tap goes fullscreen, upright it is asked to turn, and without motion sensors it
  // steers by touch.
  const touchDevice = matchMedia('(pointer: coarse)').matches;
  let lastOutput = '';  // the game's last line of its own, not a log line
  let downloads = null;  // the promise of the game's files, while they come
  let prepared = null;  // the promise of the game loaded and waiting to run, once its files came
  let launched = false;  // its main() has been called
  let controls = null;  // the host's { back(), cover(on) } while the game runs
  let audio = null;  // the Web Audio context the start tap unlocked, which the game plays through
  let sensors = Promise.resolve(null);  // what steers: 'motion', or touch when 'refused' or 'none'

  const api = (window.slopewood = {
    phase: 'loading',    // loading, ready (loaded, waiting for the start tap), running, stopped (the game quit) or failed
    tapped: false,       // the player tapped the start screen
    readyMs: null,       // performance.now() when the game was loaded, ready for the tap
    tappedMs: null,      // performance.now() at that tap
    firstFrameMs: null,  // performance.now() when the first frame was on the canvas
    storage: null,       // 'persistent', or 'memory' when the browser refused its storage
    sensors: null,       // 'motion', or 'refused' or 'none' (touch steering), once known on a touch device
    covered: false,      // the turn-your-phone screen is up
    offline: null,       // 'ready' once this build plays with no network, 'unsupported', 'failed'
    log: [],             // the game's last log lines
    state: () => null,   // the game's state dump as an object, while it runs
    back: () => controls && controls.back(),  // the game's back key, as the browser's back is
    addressNotes: [],    // what the address asked for that the game starts without, and why
    arguments: [],       // the game's command line, from the address
  });

  function showMessage(text, buttonText, action) {
    status.hidden = true;
    startScreen.hidden = true;
    messageText.textContent = text;
    messageButton.hidden = !buttonText;
    messageButton.textContent = buttonText || '';
    messageButton.onclick = action || null;
    message.hidden = false;
  }

  function fail(reason) {
    if (api.phase === 'failed') return;
    api.phase = 'failed';
    const text = String(reason || 'unknown error');
    api.failure = text;
    const outOfMemory = /out of memory|\bOOM\b|enlarge memory|bad_alloc|allocation failed/i.test(text);
    showMessage(
      outOfMemory
        ? 'Slopewood ran out of memory and had to stop. Close other tabs or apps, then reload the page.'
        : `Slopewood stopped because of an error: ${text}`,
      'Reload',
      () => location.reload()
    );
  }

  function hasWebGL2() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (e) {
      return false;
    }
  }

  // The game is built with WebAssembly's exceptions: a module with a try block tells whether the
  // browser has them.
  function hasWasmExceptions() {
    const tryBlock = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 3, 2, 1, 0, 10, 8, 1, 6, 0, 6, 64, 25, 11, 11];
    try {
      return typeof WebAssembly === 'object' && WebAssembly.validate(new Uint8Array(tryBlock));
    } catch (e) {
      return false;
    }
  }

  // Options the address may carry, as on the command line: ?seed=3&ads=fill=0&autopilot. Each
  // value is checked here as the game would check it: a bad one is left out with a note on the
  // start screen saying what is accepted, and the game starts without it. Values only ever follow
  // their option, so none reaches the game as an option of its own, and a preference set from the
  // address holds for this visit only (a link must not rewrite the player's saves).
  const kMaxSeed = 18446744073709551615n;
  const kMaxLevel = 1000000;
  const kMaxKey = 256;  // a preference's name; the game's own are a few letters
  // A decimal number the game reads as a finite float (no plus sign, nothing too small for one).
  const isNumber = (v) =>
    /^-?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(v) &&
    (Number(v) === 0 || (Math.abs(Number(v)) >= 1.1754944e-38 && Math.abs(Number(v)) <= 3.4028234e38));
  const inRange = (v, min, max) => isNumber(v) && Number(v) >= min && Number(v) <= max;
  const kAdsItems = {
    fill: [(v) => inRange(v, 0, 1), 'a number from 0 to 1'],
    'fallback.fill': [(v) => inRange(v, 0, 1), 'a number from 0 to 1'],
    latency: [(v) => inRange(v, 0, 1e9), 'a number of seconds, 0 or more'],
    dismiss: [(v) => inRange(v, 0, 1e9), 'a number of seconds, 0 or more'],
    paid: [(v) => v === '0' || v === '1', '0 or 1'],
    thread: [(v) => v === 'worker' || v === 'main', 'worker or main'],
  };
  const kAddressOptions = {
    seed: (v) =>
      /^\d{1,20}$/.test(v) && BigInt(v) <= kMaxSeed
        ? { args: ['--seed', v] }
        : { why: `a seed is a whole number from 0 to ${kMaxSeed}` },
    level: (v) =>
      /^\d{1,7}$/.test(v) && Number(v) >= 1 && Number(v) <= kMaxLevel
        ? { args: ['--level', String(Number(v))] }
        : { why: `a level is a whole number from 1 to ${kMaxLevel.toLocaleString('en')}` },
    scene: (v) =>
      /^(\d{1,9}|[A-Za-z][\w-]{0,63})$/.test(v)
        ? { args: ['--scene', v] }
        : { why: 'a scene is its number or its name, such as 1 or ride' },
    autopilot: (v) =>
      v === '' || v === '1' ? { args: ['--autopilot'] } : { why: 'autopilot takes no value: ?autopilot' },
    set: (v) => {
      const eq = v.indexOf('=');
      const key = v.slice(0, eq);
      const value = v.slice(eq + 1);
      if (eq <= 0 || key.length > kMaxKey)
        return { why: `set takes NAME=NUMBER, a name of 1 to ${kMaxKey} characters, such as set=mudu=1` };
      if (!isNumber(value))
        return { why: 'the value of a preference is a whole or a decimal number, such as set=mudu=1' };
      return { args: ['--set-for-run', v] };
    },
    // Each item on its own: a bad one goes, the others stay.
    ads: (v) => {
      const kept = [];
      const why = [];
      for (const item of v.split(',')) {
        const eq = item.indexOf('=');
        const key = item.slice(0, eq).trim();
        const check = eq > 0 && has(kAdsItems, key) ? kAdsItems[key] : null;
        if (!check) why.push(`"${shown(item)}" is not one of ${Object.keys(kAdsItems).join(', ')} with a value`);
        else if (!check[0](item.slice(eq + 1).trim())) why.push(`${key} is ${check[1]}, not "${shown(item.slice(eq + 1))}"`);
        else kept.push(item.trim());
      }
      return { args: kept.length ? ['--ads', kept.join(',')] : [], why: why.join('; ') };
    },
  };
  const has = (table, key) => Object.prototype.hasOwnProperty.call(table, key);
  // A value as it is shown in a note: no longer than a line.
  function shown(value) {
    return value.length > 40 ? `${value.slice(0, 40)}… (${value.length} characters)` : value;
  }
  function argumentsFromAddress() {
    const args = [];
    api.addressNotes = [];
    for (const [key, value] of new URLSearchParams(location.search)) {
      if (!has(kAddressOptions, key)) continue;  // not the game's: another page's or a tracker's
      const checked = kAddressOptions[key](value);
      if (checked.args) args.push(...checked.args);
      if (checked.why) api.addressNotes.push(`?${key}=${shown(value)} was left out: ${checked.why}.`);
    }
    return args;
  }

  function showAddressNotes() {
    const list = $('start-notes');
    list.replaceChildren(
      ...api.addressNotes.map((text) => {
        const item = document.createElement('li');
        item.textContent = text;
        return item;
      })
    );
    list.hidden = api.addressNotes.length === 0;
  }

  // Log lines come as "FRAME SECONDS LEVEL MESSAGE"; warnings and errors go to the console too.
  function record(line) {
    api.log.push(line);
    if (api.log.length > kLogLines) api.log.splice(0, api.log.length - kLogLines);
    const level = (/^\d+ [\d.]+ (\w+) /.exec(line) || [])[1];
    if (level === 'error') console.error(line);
    else if (level === 'warning') console.warn(line);
    else if (level !== 'info') {
      console.log(line);  // not a log line: what the game prints itself, such as why it stopped
      if (line.trim()) lastOutput = line.replace(/^slopewood: /, '');
    }
  }

  async function download(url, onProgress) {
    const response = await fetch(url, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`.trim());
    const total = Number(response.headers.get('Content-Length')) || 0;
    if (!response.body || !total) return response.arrayBuffer();
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      got += value.length;
      onProgress(got, total);
    }
    const whole = new Uint8Array(got);
    let at = 0;
    for (const c of chunks) {
      whole.set(c, at);
      at += c.length;
    }
    return whole.buffer;
  }

  // The game's files, while the start screen waits for its tap; the start screen (or the status
  // line, once tapped) shows how far they are. Once they are there the game loads (prepare), so
  // that the tap starts it at once.
  function downloadAll() {
    const progress = {};
    const shown = (name) => (got, total) => {
      progress[name] = [got, total];
      let sum = 0, of = 0;
      for (const [g, t] of Object.values(progress)) (sum += g), (of += t);
      const text = `Loading Slopewood… ${Math.min(99, Math.floor((100 * sum) / of))} %`;
      startProgress.textContent = text;
      status.textContent = text;
    };
    downloads = Promise.all(
      ['wasm', 'data'].map(async (name) => {
        if (!fetched[name]) fetched[name] = await download(files[name], shown(name));
      })
    ).then(
      () => {
        if (!prepared) prepare();
      },
      (e) => {
        downloads = null;
        showMessage(
          `The game's files could not be downloaded (${e.message || e}). Check the connection and try again.`,
          'Try again',
          retry
        );
        throw e;
      }
    );
    downloads.catch(() => {});
    return downloads;
  }

  // The retry's tap is the player's start too.
  function retry() {
    downloadAll();
    begin();
  }

  function showStart() {
    $('start-button').textContent = touchDevice ? 'Tap to play' : 'Click to play';
    $('start-hint').textContent = touchDevice
      ? 'Hold your phone sideways and tilt it to steer. For VR, put it in a viewer.'
      : 'Steer with the arrow keys, look around with the mouse; Escape pauses.';
    startScreen.hidden = false;
    startScreen.addEventListener('click', begin);
  }

  // The start tap: everything that needs a gesture happens in it, before anything awaits.
  function begin() {
    if (api.tapped) return waitAndStart();
    api.tapped = true;
    api.tappedMs = performance.now();
    unlockAudio();
    if (touchDevice) enterFullscreen();
    if (touchDevice) sensors = checkSensors(askForMotion());
    // The browser's back comes back to this page as the game's back key.
    history.pushState({ slopewood: 'game' }, '');
    startScreen.hidden = true;
    waitAndStart();
  }

  async function waitAndStart() {
    if (!downloads) return;  // failed: its message offers the retry
    message.hidden = true;
    status.textContent = startProgress.textContent || 'Loading Slopewood…';
    status.hidden = false;
    try {
      await downloads;
      await prepared;
    } catch (e) {
      return;  // its message says why, and offers the retry
    }
    const why = await sensors;
    if (why === 'motion' || !why) return run();
    // Without motion the phone steers by touch: the player reads how before the game starts.
    const reason =
      why === 'refused'
        ? 'Motion sensors are turned off for this page, so tilting the phone does not steer.'
        : 'This device gives the page no motion sensors, so tilting it does not steer.';
    const how = 'Touch and hold the left or right half of the screen to steer instead; VR mode cannot follow your head.';
    showMessage(`${reason} ${how}`, 'Play', () => {
      message.hidden = true;
      run();
    });
  }

  // Sound plays through a context made and resumed inside the tap (iOS plays nothing otherwise);
  // the game's audio output takes it over.
  function unlockAudio() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
      audio.resume().catch(() => {});
      const silence = audio.createBufferSource();
      silence.buffer = audio.createBuffer(1, 1, audio.sampleRate);
      silence.connect(audio.destination);
      silence.start(0);
    } catch (e) {
      audio = null;
      return;
    }
    // A phone may stop it later (a call, another app's sound): the next touch resumes it.
    for (const kind of ['touchend', 'mousedown', 'keydown'])
      document.addEventListener(kind, () => audio.state !== 'running' && audio.resume().catch(() => {}), true);
  }

  function enterFullscreen() {
    const root = document.documentElement;
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;  // an iPhone has none for pages
    let entered;
    try {
      entered = request.call(root, { navigationUI: 'hide' });
    } catch (e) {
      return;
    }
    // Where the browser allows it (fullscreen on Android), the screen stays in landscape.
    Promise.resolve(entered)
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {});
  }

  // iOS asks the player before a page may read the motion and orientation sensors.
  function askForMotion() {
    const ask = (api) =>
      api && typeof api.requestPermission === 'function'
        ? api.requestPermission().catch(() => 'denied')
        : Promise.resolve('not asked');
    const motion = ask(window.DeviceMotionEvent);
    const orientation = ask(window.DeviceOrientationEvent);
    return Promise.all([motion, orientation]).then(([m]) => m);
  }

  // Whether tilting can steer: refused (iOS asks the player), or no reading with gravity in it
  // soon after the start tap (a device without the sensors, or a browser that keeps them).
  async function checkSensors(answer) {
    const found =
      (await answer) === 'denied'
        ? 'refused'
        : await new Promise((done) => {
            const seen = (e) => {
              const g = e.accelerationIncludingGravity;
              if (!g || g.x == null || !(g.x || g.y || g.z)) return;
              window.removeEventListener('devicemotion', seen);
              done('motion');
            };
            window.addEventListener('devicemotion', seen);
            setTimeout(() => {
              window.removeEventListener('devicemotion', seen);
              done('none');
            }, kSensorWaitMs);
          });
    if (!api.sensors) api.sensors = found;
    return found;
  }

  // A phone held upright gets the turn-your-phone screen; the game pauses beneath it.
  function updateCover() {
    const covered = touchDevice && !!controls && innerHeight > innerWidth;
    if (covered === api.covered) return;
    api.covered = covered;
    turnScreen.hidden = !covered;
    controls.cover(covered);
  }

  window.addEventListener('popstate', () => {
    if (!controls) return;  // the game has ended: the back leaves the page
    controls.back();
    history.pushState({ slopewood: 'game' }, '');
  });

  // The game's code, its memory and its files made ready; its main() waits for the start tap.
  function prepare() {
    let loaded, broken;
    prepared = new Promise((ok, bad) => ((loaded = ok), (broken = bad)));
    prepared.catch(() => {});
    window.Module = {
      canvas,
      noInitialRun: true,
      wasmBinary: fetched.wasm,
      getPreloadedPackage: (name) => (name.endsWith(files.data) ? fetched.data : null),
      print: record,
      printErr: record,
      onAbort: fail,
      onRuntimeInitialized: () => {
        startProgress.textContent = '';
        if (api.phase === 'loading') api.phase = 'ready';
        api.readyMs = performance.now();
        loaded();
      },
      // What the host (web/host_library.js) tells the page.
      onHostEvent: (kind, text) => {
        if (kind === 'first-frame') {
          api.phase = 'running';
          api.firstFrameMs = performance.now();
          status.hidden = true;
        } else if (kind === 'storage') {
          api.storage = text;
        } else if (kind === 'sensors') {
          api.sensors = text;
        } else if (kind === 'stopped') {
          if (api.phase !== 'failed') api.phase = 'stopped';
          api.state = () => null;
          showMessage('Slopewood has stopped.', 'Play again', () => location.reload());
        } else if (kind === 'fatal') {
          fail(text);
        } else if (kind === 'exit') {
          fail(lastOutput || `it could not start (exit code ${text})`);
        }
      },
      onStateDump: (dump) => {
        api.state = dump ? () => JSON.parse(dump()) : () => null;
      },
      onHostControls: (given) => {
        controls = given;
        if (!given) {
          api.covered = false;
          turnScreen.hidden = true;
          return;
        }
        updateCover();
      },
    };
    const script = document.createElement('script');
    script.src = files.code;
    script.onerror = () => {
      script.remove();
      window.Module = undefined;
      prepared = null;
      broken(new Error(files.code));
      showMessage(
        `The game's files could not be downloaded (${files.code}). Check the connection and try again.`,
        'Try again',
        () => {
          prepare();
          begin();
        }
      );
    };
    document.body.appendChild(script);
  }

  function run() {
    if (launched) return;
    launched = true;
    status.textContent = 'Starting…';
    // The game's sound output plays through the context the start tap unlocked.
    Module.SDL2 = audio ? { audioContext: audio } : {};
    Module.callMain(addressArguments);
  }

  window.addEventListener('resize', updateCover);
  window.addEventListener('orientationchange', updateCover);

  // Errors the game's own scripts raise outside its frames (the runtime, the browser's storage).
  window.addEventListener('error', (e) => {
    if (e.error instanceof WebAssembly.RuntimeError || /slopewood\.js|page\.js/.test(e.filename || ''))
      fail(e.message);
  });

  // Offline play: the service worker keeps every file of this build. A newer build found before
  // the start tap takes over at once (the page reloads into it); found later, it waits for the
  // next visit. The first visit lets the game's own downloads finish first, so the worker finds
  // the files in the browser's cache instead of downloading them again.
  function keepForOffline() {
    const workers = navigator.serviceWorker;
    if (!workers || !window.isSecureContext) {
      api.offline = 'unsupported';
      return;
    }
    const returning = !!workers.controller;
    const takeOver = (worker) => {
      if (api.tapped) return;
      const now = () => worker.state === 'installed' && worker.postMessage('take-over');
      worker.addEventListener('statechange', now);
      now();
    };
    workers.addEventListener('controllerchange', () => {
      if (returning && !api.tapped) location.reload();
    });
    const register = () =>
      workers.register('sw.js').then(
        (reg) => {
          if (reg.waiting) takeOver(reg.waiting);
          reg.addEventListener('updatefound', () => returning && takeOver(reg.installing));
          if (returning) reg.update().catch(() => {});  // no network: the kept build plays
          workers.ready.then(() => (api.offline = 'ready'));
        },
        (e) => {
          api.offline = 'failed';
          console.warn(`Slopewood cannot be kept for offline play: ${e.message || e}`);
        }
      );
    if (returning) register();
    else downloads.then(register, () => {});
  }

  if (!hasWebGL2()) {
    api.phase = 'failed';
    showMessage(
      'Slopewood needs WebGL 2, which this browser does not offer or has turned off. ' +
        'Try a current version of Chrome, Firefox, Safari or Edge, or turn on hardware acceleration.'
    );
    return;
  }
  if (!hasWasmExceptions()) {
    api.phase = 'failed';
    showMessage(
      'Slopewood needs a newer browser (WebAssembly with exceptions): Chrome or Edge 95, Firefox 100, ' +
        'Safari 15.2 or later.'
    );
    return;
  }
  const addressArguments = (api.arguments = argumentsFromAddress());
  showStart();
  showAddressNotes();
  downloadAll();
  keepForOffline();
})();
