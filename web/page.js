// The page around the game: it checks for WebGL 2, downloads the game's files behind a start
// screen (each checked against this build's manifest, offering a retry when that fails; the menu's
// first, the ride's streamed behind them: web/build_files.js), and starts the game on the canvas
// when the player taps it. That tap is what browsers wait for before they play sound, go
// fullscreen, turn the screen to landscape or (iOS) give the page the motion sensors. The page
// covers the game while a phone is held upright, makes the browser's back the game's back key,
// asks for fullscreen again on the tap after it was left, keeps the game through a lost WebGL
// context, keeps the game for offline play (sw.js) and says on the page what went wrong when the
// game cannot start or go on. window.slopewood tells tests and the console how the game is doing.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const status = $('status');
  const message = $('message');
  const messageText = $('message-text');
  const messageButton = $('message-button');
  const messageOther = $('message-other');
  const startScreen = $('start');
  const startProgress = $('start-progress');
  const turnScreen = $('turn');
  const waitNote = $('wait');
  const pageScript = document.currentScript ? document.currentScript.src : '';

  const build = BuildFiles.readManifest($('build'));  // this build's files, from index.html
  const files = build && new BuildFiles.Files(build);
  const kLogLines = 500;
  const kSensorWaitMs = 1500;  // a phone's first motion reading comes well within this
  const kWaitShownMs = 600;  // the note of a wait stays up this long after the game last asked
  const kRetryMs = [2000, 5000, 15000, 30000];  // the later packs tried again after these, then every 30 s
  const kTakeOverMs = 5000;  // a new build that was let take over has done so well within this
  const kGraphicsWaitMs = 5000;  // a lost WebGL context the browser gives back comes well within this, once seen
  // A phone or tablet, whose pointer is a finger (a laptop's touch screen is not its main one):
  // the start tap goes fullscreen, upright it is asked to turn, and without motion sensors it
  // steers by touch.
  const touchDevice = matchMedia('(pointer: coarse)').matches;
  let lastOutput = '';  // the game's last line of its own, not a log line
  let downloads = null;  // the promise of the game's first files, while they come
  let rest = null;  // the promise of the other packs, while they come
  let restFailures = 0;  // tries of the other packs that failed in a row
  let restError = null;  // why the last one did
  let restShown = '';  // how far they are, as the wait note says it
  let waitAsked = 0;  // performance.now() when the game last asked for files not yet there
  let prepared = null;  // the promise of the game loaded and waiting to run, once its files came
  let codeUrl = '';  // the address the game's script runs from
  let fileSystemUp = false;  // the game's file system takes files
  let updating = false;  // the page has let a new build take over and reloads into it
  let launched = false;  // its main() has been called
  let controls = null;  // the host's { back(), cover(on) } while the game runs
  let audio = null;  // the Web Audio context the start tap unlocked, which the game plays through
  let sensors = Promise.resolve(null);  // what steers: 'motion', or touch when 'refused' or 'none'
  let fullscreenWanted = false;  // the start tap went fullscreen: a tap after leaving it asks again
  let fullscreenAsking = false;  // a request is on its way
  let graphicsWait = null;  // the timer of the note for a lost WebGL context not given back
  let graphicsShown = '';  // what the page shows of it: 'status' while it waits, 'note' after

  const api = (window.slopewood = {
    phase: 'loading',    // loading, ready (loaded, waiting for the start tap), running, stopped (the game quit) or failed
    tapped: false,       // the player tapped the start screen
    readyMs: null,       // performance.now() when the game was loaded, ready for the tap
    tappedMs: null,      // performance.now() at that tap
    firstFrameMs: null,  // performance.now() when the first frame was on the canvas
    storage: null,       // 'persistent', or 'memory' when the browser refused its storage
    sensors: null,       // 'motion', or 'refused' or 'none' (touch steering), once known on a touch device
    covered: false,      // the turn-your-phone screen is up
    graphics: null,      // 'lost' while the WebGL context is away, 'restored' once it came back
    offline: null,       // 'ready' once this build plays with no network, 'unsupported', 'failed'
    build: build && build.id,  // this build's name
    update: null,        // a newer build on the server: 'next' (for the next start) or 'refused' (half published)
    assets: null,        // 'first' once the menu's files are in the game, 'all' once every pack is
    waitingFor: null,    // the pack the game waits for, while it does
    scenes: {},          // scene name → performance.now() of its first frame on the canvas
    log: [],             // the game's last log lines
    state: () => null,   // the game's state dump as an object, while it runs
    back: () => controls && controls.back(),  // the game's back key, as the browser's back is
    addressNotes: [],    // what the address asked for that the game starts without, and why
    arguments: [],       // the game's command line, from the address
    shared: null,        // the link the player shared last
  });

  // A line break in `text` starts a paragraph; `other`: a second choice beside the first,
  // [text, action].
  function showMessage(text, buttonText, action, other) {
    status.hidden = true;
    startScreen.hidden = true;
    messageText.replaceChildren(
      ...text.split('\n').map((line) => {
        const paragraph = document.createElement('span');
        paragraph.textContent = line;
        return paragraph;
      })
    );
    messageButton.hidden = !buttonText;
    messageButton.textContent = buttonText || '';
    messageButton.onclick = action || null;
    messageOther.hidden = !other;
    messageOther.textContent = other ? other[0] : '';
    messageOther.onclick = other ? other[1] : null;
    message.hidden = false;
  }

  // How far the first files have come, on the start screen and (once tapped) the status line.
  function showProgress(got, of) {
    const percent = of ? Math.min(99, Math.floor((100 * got) / of)) : 0;
    const text = `Loading Slopewood… ${percent} %`;
    startProgress.textContent = text;
    $('status-text').textContent = text;
    for (const id of ['start-bar', 'status-bar']) {
      $(id).hidden = false;
      $(id).firstElementChild.style.width = `${percent}%`;
    }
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
  const kMaxRide = 100000;  // a shared ride's link text: past 64 KB of ride, which the game refuses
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
    // A shared ride: the game reads it itself and says on its menu what is wrong with one that
    // cannot be opened (the same words whichever way it came); the page only keeps it to the size
    // the game reads at all.
    ride: (v) => ({ args: ['--ride', v.slice(0, kMaxRide)] }),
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
    // A shared ride's link carries it in the fragment, which never goes to a server; the query's
    // ?ride= does the same.
    const fragment = new URLSearchParams(location.hash.slice(1));
    const given = [...new URLSearchParams(location.search)];
    if (fragment.has('ride')) given.push(['ride', fragment.get('ride')]);
    for (const [key, value] of given) {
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

  // The game's first files, while the start screen waits for its tap: its code and the menu's
  // assets. Once they are there the game loads (prepare), so that the tap starts it at once, and
  // the other packs come behind them.
  function downloadAll() {
    downloads = files.first(showProgress).then(
      () => {
        if (!prepared) prepare();
        downloadRest();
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

  // The other packs (the ride's), one after another; a failure is tried again by itself, and the
  // wait note offers to try at once.
  function downloadRest() {
    if (rest || api.assets === 'all') return;
    restError = null;
    rest = files
      .rest((got, of) => {
        restShown = `${of ? Math.min(99, Math.floor((100 * got) / of)) : 0}`;
        showWait();
      })
      .then(
        () => {
          restFailures = 0;
          writePacks();
        },
        (e) => {
          rest = null;
          restError = e;
          const ms = kRetryMs[Math.min(restFailures++, kRetryMs.length - 1)];
          console.warn(`Slopewood: ${e.message || e}; trying again in ${ms / 1000} s`);
          setTimeout(downloadRest, ms);
          showWait();
        }
      );
  }

  // The packs that came go into the game's file system once it has one (its memory is there by
  // its preRun).
  function writePacks() {
    if (!fileSystemUp) return;
    files.writePacks(Module.FS);
    const all = build.packs.every((p) => files.written.has(p.name));
    api.assets = all ? 'all' : files.written.has(build.packs[0].name) ? 'first' : null;
    if (all) showWait();
  }

  // Asked by the game before it loads a scene: whether that scene's files are there. While they
  // are not, the game stays on its loading screen and the note says how far they are.
  function assetsReady(path) {
    const ready = files.ready(path);
    if (!ready) {
      api.waitingFor = files.packFor(path).name;
      waitAsked = performance.now();
      showWait();
      setTimeout(showWait, kWaitShownMs + 50);
    }
    return ready;
  }

  // The wait note, up while the game asked for files not there lately.
  function showWait() {
    const pack = api.waitingFor && build.packs.find((p) => p.name === api.waitingFor);
    const up = !!pack && !files.written.has(pack.name) && performance.now() - waitAsked < kWaitShownMs;
    waitNote.hidden = !up;
    if (!up) {
      if (api.waitingFor && files.written.has(api.waitingFor)) api.waitingFor = null;
      return;
    }
    const what = pack.label.charAt(0).toUpperCase() + pack.label.slice(1);
    $('wait-text').textContent = restError
      ? `${what} could not be downloaded yet (${restError.message || restError}). Trying again…`
      : `Downloading ${pack.label}… ${restShown || 0} %`;
    $('wait-fill').style.width = `${restError ? 0 : restShown || 0}%`;
    const again = $('wait-button');
    again.hidden = !restError;
    again.onclick = () => {
      restFailures = 0;
      downloadRest();
    };
  }

  // The scene file the game starts in: the menu's, unless the address names another (?scene=ride).
  function firstSceneFile() {
    const at = addressArguments.lastIndexOf('--scene');
    const asked = at >= 0 ? addressArguments[at + 1] : null;
    const name = asked === null ? build.scenes[0] : /^\d+$/.test(asked) ? build.scenes[Number(asked)] : asked;
    return `scenes/${name}.json`;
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
    if (updating) {
      // A new build is taking over: this tap would start the old one.
      startScreen.hidden = true;
      $('status-text').textContent = 'Updating Slopewood…';
      status.hidden = false;
      return;
    }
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
    $('status-text').textContent = startProgress.textContent || 'Loading Slopewood…';
    status.hidden = false;
    try {
      await downloads;
      await prepared;
    } catch (e) {
      return;  // its message says why, and offers the retry
    }
    // An address that starts in another scene than the menu waits for that scene's pack.
    const first = firstSceneFile();
    while (!assetsReady(first)) await new Promise((ok) => setTimeout(ok, 200));
    const why = await sensors;
    if (why === 'motion' || !why) return run();
    showMotionNote(why, false);
  }

  // Without motion the phone steers by touch: the player reads how before the game starts, and,
  // where the page was refused the sensors, how to let it have them again, with a "Try again"
  // that asks once more where the browser lets a page ask (iOS from a tap, until it is refused;
  // then only a reload asks again) and looks for a reading (Chrome, after its site settings).
  function showMotionNote(why, again) {
    const refused = why === 'refused';
    const reason = refused
      ? `Motion sensors are ${again ? 'still ' : ''}turned off for this page, so tilting the phone does not steer.`
      : 'This device gives the page no motion sensors, so tilting it does not steer.';
    const back = refused
      ? '\nTo steer by tilting: on an iPhone or iPad, tap Try again and allow motion (not asked? Reload the page ' +
        "and allow it then). In Chrome, allow motion sensors in the site's settings (the icon beside the address), " +
        'then tap Try again.'
      : '';
    const how = '\nTouch and hold the left or right half of the screen to steer meanwhile; VR mode cannot follow your head.';
    const play = () => {
      message.hidden = true;
      run();
    };
    showMessage(`${reason}${back}${how}`, 'Play', play, refused ? ['Try again', askForMotionAgain] : null);
  }

  // The note's "Try again": asked inside the tap, as iOS needs.
  function askForMotionAgain() {
    if (messageOther.disabled) return;
    messageOther.disabled = true;
    sensors = checkSensors(askForMotion());
    sensors.then((why) => {
      messageOther.disabled = false;
      if (why !== 'motion') return showMotionNote(why, true);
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
    fullscreenWanted = true;
    let entered;
    try {
      entered = request.call(root, { navigationUI: 'hide' });
    } catch (e) {
      return;
    }
    // Where the browser allows it (fullscreen on Android), the screen stays in landscape.
    fullscreenAsking = true;
    Promise.resolve(entered)
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
      .catch(() => {})
      .then(() => (fullscreenAsking = false));
  }

  // Fullscreen left (Android's back does it, or a swipe) is asked for again by the next tap in
  // the page, the landscape lock with it: once a tap, and never while a request is on its way.
  // The end of a touch is what lets a page ask.
  function keepFullscreen() {
    document.addEventListener(
      'touchend',
      () => {
        if (!fullscreenWanted || fullscreenAsking || document.fullscreenElement || document.webkitFullscreenElement)
          return;
        enterFullscreen();
      },
      { capture: true, passive: true }
    );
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
    let found =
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
    // Chrome sends nothing when its site settings block the sensors, and says so when asked.
    if (found === 'none' && (await sensorsBlocked())) found = 'refused';
    if (api.sensors !== 'motion') api.sensors = found;
    return found;
  }

  async function sensorsBlocked() {
    try {
      return navigator.permissions && (await navigator.permissions.query({ name: 'accelerometer' })).state === 'denied';
    } catch (e) {
      return false;  // a browser that knows no such permission
    }
  }

  // A phone held upright gets the turn-your-phone screen; the game pauses beneath it.
  function updateCover() {
    const covered = touchDevice && !!controls && innerHeight > innerWidth;
    if (covered === api.covered) return;
    api.covered = covered;
    turnScreen.hidden = !covered;
    controls.cover(covered);
  }

  // Phones take a page's WebGL context away (memory pressure, a driver reset, the app in the
  // background). Asked to, the browser gives it back: the ride pauses meanwhile and the game makes
  // its graphics again when it comes. Should it not come while the page is seen, the page says so
  // and offers to reload (the preferences are stored already).
  function keepGraphics() {
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      api.graphics = 'lost';
      if (controls) controls.graphics(true);
      if (!graphicsShown && status.hidden && api.phase === 'running') {
        graphicsShown = 'status';
        $('status-bar').hidden = true;
        $('status-text').textContent = 'Getting the graphics back…';
        status.hidden = false;
      }
      waitForGraphics();
    });
    canvas.addEventListener('webglcontextrestored', () => {
      api.graphics = 'restored';
      clearTimeout(graphicsWait);
      graphicsWait = null;
      if (graphicsShown === 'status') status.hidden = true;
      if (graphicsShown === 'note') message.hidden = true;
      graphicsShown = '';
      if (controls) controls.graphics(false);
    });
    document.addEventListener('visibilitychange', waitForGraphics);
  }

  // The wait for a lost context counts while the page is seen.
  function waitForGraphics() {
    clearTimeout(graphicsWait);
    graphicsWait = null;
    if (api.graphics !== 'lost' || document.hidden) return;
    graphicsWait = setTimeout(() => {
      if (api.graphics !== 'lost' || api.phase === 'failed' || api.phase === 'stopped') return;
      graphicsShown = 'note';
      showMessage(
        'The browser took away the graphics Slopewood draws with and has not given them back. ' +
          'Your settings and best rides are saved: reload the page to play on.',
        'Reload',
        () => location.reload()
      );
    }, kGraphicsWaitMs);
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
      wasmBinary: files.take(build.wasm),
      // The packs that are here go into its file system before main(); later ones as they come.
      preRun: [
        () => {
          fileSystemUp = true;
          writePacks();
        },
      ],
      swAssetsReady: assetsReady,
      print: record,
      printErr: record,
      onAbort: fail,
      onRuntimeInitialized: () => {
        startProgress.textContent = '';
        $('start-bar').hidden = true;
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
        } else if (kind === 'scene') {
          if (!(text in api.scenes)) api.scenes[text] = performance.now();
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
      onShare: (link) => {
        api.shared = link;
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
        if (api.graphics === 'lost') given.graphics(true);
        updateCover();
      },
    };
    // The game's code runs from the bytes that were checked, not from a second download.
    const script = document.createElement('script');
    codeUrl = URL.createObjectURL(new Blob([files.take(build.code)], { type: 'text/javascript' }));
    script.src = codeUrl;
    script.onerror = () => {
      script.remove();
      window.Module = undefined;
      prepared = null;
      broken(new Error(build.code.name));
      fail(`${build.code.name} did not run`);
    };
    script.onload = () => URL.revokeObjectURL(codeUrl);
    document.body.appendChild(script);
  }

  function run() {
    if (launched) return;
    launched = true;
    $('status-text').textContent = 'Starting…';
    // The game's sound output plays through the context the start tap unlocked.
    Module.SDL2 = audio ? { audioContext: audio } : {};
    Module.callMain(addressArguments);
  }

  window.addEventListener('resize', updateCover);
  window.addEventListener('orientationchange', updateCover);

  // Errors the game's own scripts raise outside its frames (the runtime, the browser's storage).
  window.addEventListener('error', (e) => {
    if (e.error instanceof WebAssembly.RuntimeError || (e.filename && [codeUrl, pageScript].includes(e.filename)))
      fail(e.message);
  });

  // Offline play and new builds: the service worker (sw.js) keeps every file of a build, each
  // checked against the build's manifest. A newer build ready before the start tap takes over at
  // once (the page reloads into it); one ready after the tap waits for the next start: a started
  // page never changes builds under it, and the worker keeps the files of every build a started
  // page still plays. A build the host has only half published is refused by the worker: the page
  // says so and plays the build it has. The first visit lets the game's own downloads finish
  // first, so the worker finds the files in the browser's cache instead of downloading them again.
  function keepForOffline() {
    const workers = navigator.serviceWorker;
    if (!workers || !window.isSecureContext) {
      api.offline = 'unsupported';
      return;
    }
    const returning = !!workers.controller;
    const started = () => api.tapped;
    const takeOver = (worker) => {
      const ready = () => {
        if (worker.state !== 'installed') return;
        worker.removeEventListener('statechange', ready);
        if (started()) {
          api.update = 'next';
          return;
        }
        giveWay();
        worker.postMessage('take-over');
      };
      worker.addEventListener('statechange', ready);
      ready();
    };
    // A tap from here on waits for the reload into the new build; should the new build never take
    // over, the page plays on (or reloads, if the player tapped meanwhile).
    const giveWay = () => {
      if (updating) return;
      updating = true;
      setTimeout(() => {
        if (!updating) return;
        updating = false;
        if (api.tapped || !status.hidden) location.reload();
      }, kTakeOverMs);
    };
    workers.addEventListener('controllerchange', () => {
      if (returning && updating) location.reload();
    });
    workers.addEventListener('message', (e) => {
      const said = e.data || {};
      if (said.type === 'build?' && e.ports[0]) {
        // A worker about to let go of the builds no started page plays: one that has not started
        // gives way to the asker's build.
        if (!started() && said.build !== build.id) giveWay();
        e.ports[0].postMessage({ build: build.id, started: started() });
      } else if (said.type === 'refused') {
        api.update = 'refused';
        $('start-note').textContent =
          'A new version of Slopewood is on its way to the server, but not all of its files are there yet: ' +
          'this version plays until they are.';
        console.warn(`Slopewood: the new build ${said.build} was not kept: ${said.reason}`);
      }
    });
    workers.startMessages();
    const register = () =>
      workers.register('sw.js').then(
        (reg) => {
          // A new build may be waiting already, or on its way (the browser looks for one as the
          // page opens), or found from now on.
          if (reg.waiting) takeOver(reg.waiting);
          if (reg.installing && returning) takeOver(reg.installing);
          reg.addEventListener('updatefound', () => returning && takeOver(reg.installing));
          // No network: the kept build plays.
          const looked = returning ? reg.update().catch(() => {}) : Promise.resolve();
          workers.ready.then(() => (api.offline = 'ready'));
          // The builds that no page plays any more go, unless a new one is on its way (whose
          // worker does that as it takes over).
          looked.then(() => {
            if (reg.active && !reg.installing && !reg.waiting) reg.active.postMessage('tidy');
          });
        },
        (e) => {
          api.offline = 'failed';
          console.warn(`Slopewood cannot be kept for offline play: ${e.message || e}`);
        }
      );
    if (returning) register();
    else downloads.then(() => rest, () => {}).then(register, () => {});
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
  if (!build) {
    api.phase = 'failed';
    showMessage(
      'This copy of Slopewood is incomplete: its page does not say which files to load. Reload the page; ' +
        'if that does not help, the site is being published: try again in a few minutes.',
      'Reload',
      () => location.reload()
    );
    return;
  }
  const addressArguments = (api.arguments = argumentsFromAddress());
  keepGraphics();
  keepFullscreen();
  showStart();
  showAddressNotes();
  downloadAll();
  keepForOffline();
})();
