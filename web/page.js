// The page around the game: it checks for WebGL 2, downloads the game's files (offering a retry
// when that fails), starts the game on the canvas and says on the page what went wrong when the
// game cannot start or go on. window.slopewood tells tests and the console how the game is doing.
'use strict';
(() => {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const messageText = document.getElementById('message-text');
  const messageButton = document.getElementById('message-button');

  const files = { wasm: 'slopewood.wasm', data: 'slopewood.data', code: 'slopewood.js' };
  const fetched = {};  // downloads that succeeded, kept for a retry of the others
  const kLogLines = 500;
  let lastOutput = '';  // the game's last line of its own, not a log line

  const api = (window.slopewood = {
    phase: 'loading',    // loading, running, stopped (the game quit) or failed
    firstFrameMs: null,  // performance.now() when the first frame was on the canvas
    storage: null,       // 'persistent', or 'memory' when the browser refused its storage
    log: [],             // the game's last log lines
    state: () => null,   // the game's state dump as an object, while it runs
  });

  function showMessage(text, buttonText, action) {
    status.hidden = true;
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

  // Options the address may carry, as on the command line: ?seed=3&ads=fill=0&autopilot
  const kAddressOptions = new Set(['seed', 'level', 'set', 'ads', 'scene', 'autopilot']);
  function argumentsFromAddress() {
    const args = [];
    for (const [key, value] of new URLSearchParams(location.search)) {
      if (!kAddressOptions.has(key)) continue;
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    return args;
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

  function downloadFailed(error) {
    showMessage(
      `The game's files could not be downloaded (${error.message || error}). Check the connection and try again.`,
      'Try again',
      boot
    );
  }

  async function boot() {
    message.hidden = true;
    status.hidden = false;
    status.textContent = 'Loading Slopewood…';
    const progress = {};
    const shown = (name) => (got, total) => {
      progress[name] = [got, total];
      let sum = 0, of = 0;
      for (const [g, t] of Object.values(progress)) (sum += g), (of += t);
      status.textContent = `Loading Slopewood… ${Math.min(99, Math.floor((100 * sum) / of))} %`;
    };
    try {
      await Promise.all(
        ['wasm', 'data'].map(async (name) => {
          if (!fetched[name]) fetched[name] = await download(files[name], shown(name));
        })
      );
    } catch (e) {
      return downloadFailed(e);
    }
    start();
  }

  function start() {
    status.textContent = 'Starting…';
    window.Module = {
      canvas,
      arguments: argumentsFromAddress(),
      wasmBinary: fetched.wasm,
      getPreloadedPackage: (name) => (name.endsWith(files.data) ? fetched.data : null),
      print: record,
      printErr: record,
      onAbort: fail,
      // What the host (web/host_library.js) tells the page.
      onHostEvent: (kind, text) => {
        if (kind === 'first-frame') {
          api.phase = 'running';
          api.firstFrameMs = performance.now();
          status.hidden = true;
        } else if (kind === 'storage') {
          api.storage = text;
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
    };
    const script = document.createElement('script');
    script.src = files.code;
    script.onerror = () => {
      script.remove();
      showMessage(
        `The game's files could not be downloaded (${files.code}). Check the connection and try again.`,
        'Try again',
        start
      );
    };
    document.body.appendChild(script);
  }

  // Errors the game's own scripts raise outside its frames (the runtime, the browser's storage).
  window.addEventListener('error', (e) => {
    if (e.error instanceof WebAssembly.RuntimeError || /slopewood\.js|page\.js/.test(e.filename || ''))
      fail(e.message);
  });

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
  boot();
})();
