// Serves a folder of static files on 127.0.0.1 only: the browser build for ./play --web and for
// the browser checks. GET and HEAD of regular files inside the folder; nothing else.
//   node tools/web_server.js FOLDER [PORT]   (PORT 0 or none: a free port) prints the address.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// The file under `root` that `urlPath` names, or null when it names none or leaves the folder.
function resolve(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0].split('#')[0]);
  } catch (e) {
    return null;
  }
  if (decoded.includes('\0')) return null;
  if (decoded.endsWith('/')) decoded += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  const rel = path.relative(root, file);
  if (rel.startsWith('..') || path.isAbsolute(rel)) return null;
  return file;
}

// Resolves to { url, server } once listening.
function serve(folder, port = 0) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' });
      return res.end();
    }
    const file = resolve(root, req.url || '/');
    fs.stat(file || '', (err, st) => {
      if (!file || err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        return res.end('not found\n');
      }
      // A browser (or the service worker) revalidating what it has gets no second copy.
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (since && Math.floor(st.mtimeMs / 1000) * 1000 <= since) {
        res.writeHead(304, { 'Cache-Control': 'no-cache', 'Last-Modified': st.mtime.toUTCString() });
        return res.end();
      }
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
        'Last-Modified': st.mtime.toUTCString(),
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).on('error', () => res.destroy()).pipe(res);
    });
  });
  return new Promise((ok, bad) => {
    server.once('error', bad);
    server.listen(port, '127.0.0.1', () => ok({ url: `http://127.0.0.1:${server.address().port}/`, server }));
  });
}

module.exports = { serve, resolve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node tools/web_server.js FOLDER [PORT]  (FOLDER holds index.html)');
    process.exit(2);
  }
  serve(folder, Number(port || 0)).then(
    ({ url }) => console.log(`Serving ${path.resolve(folder)} at ${url} (Ctrl-C stops)`),
    (e) => {
      console.error(`tools/web_server.js: ${e.message}`);
      process.exit(1);
    }
  );
}
