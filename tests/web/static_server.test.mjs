// The site's static server as a hostile page or user would try it: links out of the site,
// dotfiles, methods other than GET and HEAD, a Host that is not this machine, folders named
// without their slash; and the headers a web app needs.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { serveSite } from "../../scripts/static-server.mjs";

const work = mkdtempSync(join(tmpdir(), "quorven-server-"));
const site = join(work, "site");
let server;
let port;

before(async () => {
  const files = {
    "index.html": "<!doctype html><title>top</title>",
    "games/quorven/index.html": "<!doctype html><title>quorven</title>",
    "games/quorven/app.webmanifest": '{"name":"Quorven"}',
    "games/quorven/data.json": "{}",
    "games/quorven/icon.svg": "<svg xmlns='http://www.w3.org/2000/svg'/>",
    "games/quorven/quorven.wasm": "\0asm",
    "empty/readme.txt": "no index here",
    ".env": "SECRET=1",
    ".git/config": "[core]",
    "games/.hidden/index.html": "hidden",
  };
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(join(site, name, ".."), { recursive: true });
    writeFileSync(join(site, name), text);
  }
  writeFileSync(join(work, "outside.txt"), "outside the site");
  symlinkSync(join(work, "outside.txt"), join(site, "out.txt"));
  symlinkSync(work, join(site, "up"));
  symlinkSync("index.html", join(site, "again.html"));
  spawnSync("mkfifo", [join(site, "pipe.txt")]);
  server = await serveSite(site);
  port = server.address().port;
});
after(async () => {
  await new Promise((done) => server.close(done));
  rmSync(work, { recursive: true, force: true });
});

// One raw request: `path` goes out exactly as written, with `host` as its Host header (null:
// none).
function fetchRaw(path, { method = "GET", host = `127.0.0.1:${port}` } = {}) {
  return new Promise((done, fail) => {
    const headers = host === null ? {} : { Host: host };
    const sent = request({ host: "127.0.0.1", port, method, path, headers, setHost: false }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks).toString() }));
    });
    sent.on("error", fail);
    sent.end();
  });
}

test("serves the site's files with their types and lengths, folders by their index.html", async () => {
  const cases = [
    ["/", 200, "text/html; charset=utf-8", "<!doctype html><title>top</title>"],
    ["/index.html", 200, "text/html; charset=utf-8", "<!doctype html><title>top</title>"],
    ["/games/quorven/", 200, "text/html; charset=utf-8", "<!doctype html><title>quorven</title>"],
    ["/games/quorven/?frames=90", 200, "text/html; charset=utf-8", "<!doctype html><title>quorven</title>"],
    ["/games/quorven/app.webmanifest", 200, "application/manifest+json", '{"name":"Quorven"}'],
    ["/games/quorven/data.json", 200, "application/json", "{}"],
    ["/games/quorven/icon.svg", 200, "image/svg+xml", "<svg xmlns='http://www.w3.org/2000/svg'/>"],
    ["/games/quorven/quorven.wasm", 200, "application/wasm", "\0asm"],
    ["/games/%71uorven/data.json", 200, "application/json", "{}"],
    ["/again.html", 200, "text/html; charset=utf-8", "<!doctype html><title>top</title>"],
  ];
  for (const [path, status, type, body] of cases) {
    const got = await fetchRaw(path);
    assert.equal(got.status, status, path);
    assert.equal(got.headers["content-type"], type, path);
    assert.equal(got.body, body, path);
    assert.equal(got.headers["content-length"], String(Buffer.byteLength(body)), path);
    const head = await fetchRaw(path, { method: "HEAD" });
    assert.equal(head.status, status, `HEAD ${path}`);
    assert.equal(head.body, "", `HEAD ${path}`);
    assert.equal(head.headers["content-length"], String(Buffer.byteLength(body)), `HEAD ${path}`);
  }
});

test("a folder named without its slash is redirected to the name with one", async () => {
  const cases = [
    ["/games/quorven", "/games/quorven/"],
    ["/games/quorven?frames=90", "/games/quorven/?frames=90"],
    ["/games", "/games/"],
    ["/%2F%2Fevil.example", null],  // no such folder: never a redirect to "//evil.example/"
  ];
  for (const [path, location] of cases) {
    const got = await fetchRaw(path);
    if (location === null) {
      assert.equal(got.status, 404, path);
    } else {
      assert.equal(got.status, 301, path);
      assert.equal(got.headers.location, location, path);
    }
  }
});

test("nothing outside the site, no dotfiles, nothing but regular files", async () => {
  const cases = [
    ["/out.txt", 404],             // a link to a file outside
    ["/up/outside.txt", 404],      // a link to a folder outside
    ["/../outside.txt", 404],
    ["/%2e%2e/outside.txt", 404],
    ["/games/..%2F..%2Foutside.txt", 404],
    ["/.env", 404],
    ["/.git/config", 404],
    ["/games/.hidden/", 404],
    ["/games/%2ehidden/index.html", 404],
    ["/pipe.txt", 404],            // a FIFO: it would hang the server
    ["/empty/", 404],              // a folder without index.html
    ["/missing.html", 404],
    ["/%E0%A4%A", 400],            // not percent-encoded UTF-8
    ["/a%00b", 400],
    ["/a%5C..%5Coutside.txt", 400],  // backslashes
  ];
  for (const [path, status] of cases) {
    const got = await fetchRaw(path);
    assert.equal(got.status, status, path);
    assert.doesNotMatch(got.body, /outside the site|SECRET|core|hidden/, path);
  }
});

test("GET and HEAD only; only requests addressed to a loopback name", async () => {
  for (const method of ["POST", "PUT", "DELETE", "PATCH", "OPTIONS"]) {
    const got = await fetchRaw("/index.html", { method });
    assert.equal(got.status, 405, method);
    assert.equal(got.headers.allow, "GET, HEAD", method);
  }
  const hosts = [
    ["localhost", 200], [`localhost:${port}`, 200], [`127.0.0.1:${port}`, 200], ["127.1.2.3", 200],
    [`[::1]:${port}`, 200], ["LOCALHOST", 200],
    ["evil.example", 403], [`evil.example:${port}`, 403], ["localhost.evil.example", 403],
    ["127.0.0.1.evil.example", 403], ["", 403], [null, 400],
  ];
  for (const [host, status] of hosts) {
    const got = await fetchRaw("/index.html", { host });
    assert.equal(got.status, status, `Host: ${host}`);
    if (status !== 200) assert.doesNotMatch(got.body, /title/);
  }
});
