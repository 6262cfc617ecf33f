// A static web server for the built site, on the loopback interface only. Used by
// scripts/serve-web.sh and by the browser tests.
//
// It answers GET and HEAD (405 otherwise), only for requests addressed to a loopback name (a
// page elsewhere could otherwise point a name of its own at 127.0.0.1 and read the site through
// it), and serves only regular files whose real path lies inside the site: no links leading out,
// no dotfiles, no devices or FIFOs. A folder is served by its index.html; named without its
// slash, it is redirected to the name with one, so that the page's relative addresses work.
import { createServer } from "node:http";
import { constants } from "node:fs";
import { open, realpath } from "node:fs/promises";
import { extname, join, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ico": "image/x-icon",
  ".txt": "text/plain; charset=utf-8",
  ".wasm": "application/wasm",
};

// Host header values that name this machine's loopback interface, with or without a port.
const LOOPBACK_HOST = /^(localhost|127(\.\d{1,3}){3}|\[::1\])(:\d{1,5})?$/i;

class Refusal extends Error {
  constructor(status, text, headers = {}) {
    super(text);
    this.status = status;
    this.headers = headers;
  }
}

function notFound() {
  return new Refusal(404, "not found");
}

// The request's path (as sent: "/games/quorven/?x") split into folder names under the site.
function pathNames(url) {
  if (!url.startsWith("/")) throw new Refusal(400, "bad request");
  const query = url.indexOf("?");
  const raw = query < 0 ? url : url.slice(0, query);
  let path;
  try {
    path = decodeURIComponent(raw);
  } catch {
    throw new Refusal(400, "bad request");
  }
  if (path.includes("\0") || path.includes("\\")) throw new Refusal(400, "bad request");
  const names = path.split("/").filter((name) => name !== "");
  // No dotfiles or dot folders, and so no "." or ".." either.
  if (names.some((name) => name.startsWith("."))) throw notFound();
  return { names, raw, search: query < 0 ? "" : url.slice(query) };
}

// Without O_NONBLOCK, opening a FIFO would wait for a writer.
const READ_FLAGS = constants.O_RDONLY | constants.O_NONBLOCK;

// Opens the regular file the request names, checked to lie inside the site once every link on
// the way is followed. Resolves to { handle, size, type } or throws a Refusal.
async function openInside(base, url) {
  const { names, raw, search } = pathNames(url);
  let real;
  try {
    real = await realpath(join(base, ...names));
  } catch {
    throw notFound();
  }
  if (real !== base && !real.startsWith(base + sep)) throw notFound();
  let handle = await open(real, READ_FLAGS).catch(() => {
    throw notFound();
  });
  try {
    let info = await handle.stat();
    if (info.isDirectory()) {
      // The same names with a slash after them (built again from the names, so never
      // "//host/", which would lead elsewhere).
      if (!raw.endsWith("/")) {
        const location = `/${names.map(encodeURIComponent).join("/")}/${search}`;
        throw new Refusal(301, "moved", { Location: location });
      }
      await handle.close();
      handle = null;
      const index = join(real, "index.html");
      // index.html itself may be a link: it must stay inside too.
      const realIndex = await realpath(index).catch(() => {
        throw notFound();
      });
      if (!realIndex.startsWith(base + sep)) throw notFound();
      handle = await open(realIndex, READ_FLAGS).catch(() => {
        throw notFound();
      });
      info = await handle.stat();
      real = realIndex;
    }
    if (!info.isFile()) throw notFound();
    return { handle, size: info.size, type: TYPES[extname(real).toLowerCase()] };
  } catch (error) {
    await handle?.close();
    throw error;
  }
}

function refuse(response, refusal) {
  const body = `${refusal.message}\n`;
  response.writeHead(refusal.status, {
    "Content-Type": "text/plain; charset=utf-8",
    "Content-Length": Buffer.byteLength(body),
    ...refusal.headers,
  });
  response.end(body);
}

// Serves `root` on 127.0.0.1:`port` (0: any free port); resolves to the running server.
export async function serveSite(root, port = 0) {
  const base = await realpath(root);
  const server = createServer(async (request, response) => {
    try {
      if (request.method !== "GET" && request.method !== "HEAD")
        throw new Refusal(405, "method not allowed", { Allow: "GET, HEAD" });
      if (!LOOPBACK_HOST.test(request.headers.host || ""))
        throw new Refusal(403, "this server answers only to localhost");
      const { handle, size, type } = await openInside(base, request.url);
      try {
        const body = request.method === "HEAD" ? null : await handle.readFile();
        response.writeHead(200, {
          "Content-Type": type || "application/octet-stream",
          "Content-Length": body ? body.length : size,
          "Cache-Control": "no-cache",
          "X-Content-Type-Options": "nosniff",
        });
        response.end(body ?? undefined);
      } finally {
        await handle.close();
      }
    } catch (error) {
      refuse(response, error instanceof Refusal ? error : new Refusal(500, "server fault"));
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const root = process.argv[2] || "build-web/site";
  const port = Number(process.argv[3] || 8080);
  const server = await serveSite(root, port);
  console.log(`Quorven is at http://localhost:${server.address().port}/ (Ctrl+C stops the server)`);
}
