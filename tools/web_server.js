// Serves a folder of static files on 127.0.0.1 only: the browser build for ./play --web and for
// the browser checks. GET and HEAD of regular files inside the folder; nothing else. As a host
// should serve the site: a file's .br or .gz sibling where the browser takes it, files named by
// their contents (name.HASH.ext) cached for good, the others revalidated each time.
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
const kSiblings = [
  ['br', '.br'],
  ['gzip', '.gz'],
];
const hashed = (file) => /\.[0-9a-f]{12}\.[^./]+$/.test(file);

// The sibling of `file` to send for this request's Accept-Encoding, as [encoding, path], or null.
function sibling(file, accepted) {
  const taken = new Set(
    String(accepted || '')
      .split(',')
      .map((part) => part.trim().split(';'))
      .filter(([, q]) => !q || !/^q=0(\.0*)?$/.test(q.trim()))
      .map(([name]) => name.trim().toLowerCase())
  );
  for (const [encoding, ext] of kSiblings) {
    if (!taken.has(encoding)) continue;
    try {
      if (fs.statSync(file + ext).isFile()) return [encoding, file + ext];
    } catch (e) {
      // no such sibling
    }
  }
  return null;
}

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

// Resolves to { url, server } once listening; onRequest(urlPath) hears of every request.
function serve(folder, port = 0, { onRequest } = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (onRequest) onRequest((req.url || '/').split('?')[0]);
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
      const caching = {
        'Cache-Control': hashed(file) ? 'public, max-age=31536000, immutable' : 'no-cache',
        'Last-Modified': st.mtime.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      const packed = sibling(file, req.headers['accept-encoding']);
      const sent = packed ? packed[1] : file;
      // A browser (or the service worker) revalidating what it has gets no second copy. The tag
      // tells apart files written within a second of each other, which dates cannot.
      caching.ETag = `"${st.size.toString(16)}-${Math.round(st.mtimeMs * 1000).toString(16)}${packed ? '-' + packed[0] : ''}"`;
      const tags = req.headers['if-none-match'];
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (tags ? tags.split(',').some((t) => t.trim() === caching.ETag) : since && Math.floor(st.mtimeMs / 1000) * 1000 <= since) {
        res.writeHead(304, caching);
        return res.end();
      }
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Content-Length': packed ? fs.statSync(sent).size : st.size,
        ...(packed ? { 'Content-Encoding': packed[0] } : {}),
        ...caching,
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(sent).on('error', () => res.destroy()).pipe(res);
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
