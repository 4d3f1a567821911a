// A small static server for the browser build: serves one folder, Brotli-compressed where the
// browser accepts it (as a real host would), with the right types for .wasm and .data.
//
//   node tools/web_server.mjs FOLDER [--port N] [--host ADDRESS]
//
// prints the address to open on this machine and the ones to open on a phone on the same
// network. Also imported by the browser tests (startServer).

import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".css": "text/css; charset=utf-8",
};

/* The Brotli form of a file at the highest quality, as a host would store it. */
export function brotli(bytes) {
  return zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
}

/* Serves `root` on `port` (0: any free one) of `host`; resolves to the listening server. Files
   are read and compressed once, when first asked for, and again when they change. */
export function startServer(root, { port = 0, host = "127.0.0.1" } = {}) {
  const folder = path.resolve(root);
  const cache = new Map(); // file -> {mtimeMs, raw, br}
  const server = http.createServer((request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.join(folder, path.normalize(name));
    if (!file.startsWith(folder + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    let stat;
    try {
      stat = fs.statSync(file);
    } catch {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
      return;
    }
    if (!stat.isFile()) {
      response.writeHead(404, { "content-type": "text/plain" }).end("not found\n");
      return;
    }
    let entry = cache.get(file);
    if (!entry || entry.mtimeMs !== stat.mtimeMs) {
      const raw = fs.readFileSync(file);
      entry = { mtimeMs: stat.mtimeMs, raw, br: brotli(raw) };
      cache.set(file, entry);
    }
    const acceptsBrotli = /\bbr\b/.test(request.headers["accept-encoding"] || "");
    const body = acceptsBrotli ? entry.br : entry.raw;
    const headers = {
      "content-type": TYPES[path.extname(file)] || "application/octet-stream",
      "content-length": body.length,
      "cache-control": "no-cache",
      vary: "accept-encoding",
    };
    if (acceptsBrotli) headers["content-encoding"] = "br";
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}

/* The machine's addresses on its networks (for a phone on the same network). */
export function networkAddresses() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces())) {
    for (const item of list || []) {
      if (item.family === "IPv4" && !item.internal) out.push(item.address);
    }
  }
  return out;
}

async function main(args) {
  let root = null;
  let port = 8080;
  let host = "0.0.0.0";
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === "--port") port = Number(args[++i]);
    else if (args[i] === "--host") host = args[++i];
    else if (!root) root = args[i];
    else throw new Error(`unexpected argument '${args[i]}'`);
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node tools/web_server.mjs FOLDER [--port N] [--host ADDRESS]");
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, "index.html"))) {
    console.error(`web_server: ${root} has no index.html (build the web preset first)`);
    process.exit(1);
  }
  const server = await startServer(root, { port, host });
  const actual = server.address().port;
  console.log(`Car Lot is served from ${path.resolve(root)}`);
  console.log(`  on this machine:  http://localhost:${actual}/`);
  if (host === "0.0.0.0") {
    for (const address of networkAddresses()) {
      console.log(`  on a phone on the same network:  http://${address}:${actual}/`);
    }
  }
  console.log("Press Ctrl+C to stop.");
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv.slice(2)).catch((error) => {
    console.error(`web_server: ${error.message}`);
    process.exit(1);
  });
}
