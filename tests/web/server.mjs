// A static file server for the web build on 127.0.0.1, on a port the system
// picks. Only files below `root` are served; a file's gzipped twin (NAME.gz)
// goes out instead, as it is, to a browser that takes gzip, as servers that
// serve pre-compressed files do. `served` counts the bytes sent per path.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
  '.mp4': 'video/mp4',
  '.webmanifest': 'application/manifest+json',
};

export async function startServer(root) {
  const base = normalize(root + sep);
  // `refuse(path)`, when set, makes the server fail those requests (503).
  const served = { bytes: {}, refuse: null };
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    const file = normalize(join(base, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(base)) {
      response.writeHead(403).end();
      return;
    }
    if (served.refuse && served.refuse(path)) {
      response.writeHead(503).end();
      return;
    }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    };
    let body;
    try {
      if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = await readFile(file + '.gz').catch(() => null);
        if (body) headers['Content-Encoding'] = 'gzip';
      }
      body = body || (await readFile(file));
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, headers);
    response.end(body);
    served.bytes[path] = (served.bytes[path] || 0) + body.length;
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  Object.assign(served, {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  });
  return served;
}

// `node tests/web/server.mjs [DIR]` serves a folder (build/web by default) until stopped.
if (import.meta.url === `file://${process.argv[1]}`) {
  const served = await startServer(process.argv[2] || 'build/web');
  console.log(`serving on ${served.url}`);
}
