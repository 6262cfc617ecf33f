// What the browser tests share: a browser for a test file, the page on the clock with its trace,
// waiting on what the page shows, keys held for a while, files dropped on the page, and the
// native program run in the file's work folder.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before } from "node:test";

import { openPage, ROOT, startBrowser } from "./chromium.mjs";

export const NATIVE = process.env.QUORVEN_NATIVE || join(ROOT, "build/quorven");
export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The browser for the tests of one file, started before them and closed after them, and a work
// folder of the file's own (`prefix` its name's start), removed after them.
export function browserForTests(prefix) {
  const session = { chrome: null, work: mkdtempSync(join(tmpdir(), prefix)) };
  before(async () => {
    session.chrome = await startBrowser();
  });
  after(async () => {
    await session.chrome?.close();
    rmSync(session.work, { recursive: true, force: true });
  });
  return session;
}

// Runs the native program in `work`; it must succeed.
export function nativeIn(work) {
  return (args) => {
    const result = spawnSync(NATIVE, args, { cwd: work, encoding: "utf8" });
    assert.equal(result.status, 0, result.stderr);
  };
}

// Polls `probe` in the page until `accept` takes its value.
export async function waitFor(page, probe, accept, what, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(probe);
    if (accept(value)) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(value)}`);
    await sleep(50);
  }
}

// In the page: the trace line of the newest pass.
export const lastTrace = () => window.quorven.lastTrace();

// The page on the clock, its first picture shown and its passes traced.
export async function playingPage(chrome, setup) {
  const opened = await openPage(chrome.browser, `${chrome.base}index.html`, setup);
  await waitFor(opened.page, () => window.quorven.stats().frame, (frame) => frame > 0, "a first frame");
  await opened.page.evaluate(() => window.quorven.trace(true));
  await waitFor(opened.page, lastTrace, (pass) => pass !== null, "a traced pass");
  return opened;
}

export async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

// Drops a file named `name` on the page: `contents` a string or bytes.
export async function drop(page, name, contents) {
  const sent = typeof contents === "string" ? contents : Array.from(contents);
  await page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    const body = typeof data === "string" ? data : new Uint8Array(data);
    transfer.items.add(new File([body], fileName));
    window.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, sent);
}
