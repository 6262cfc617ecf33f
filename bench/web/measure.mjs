// Figures of the WebAssembly build, printed as a table (they are measured, never asserted):
//   the site's size, raw and gzipped; the time from navigation to the first frame in headless
//   Chromium, and to standing at ?frames=1500 without the clock; the Node.js build's headless
//   speed against the native one on a 6,000-retrace scripted game and on the benchmark's busy
//   game; the page's CPU use while the game plays at 70 Hz, and its main-thread time a retrace.
// Run after scripts/build-web.sh and a native build: node bench/web/measure.mjs
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { openPage, ROOT, SITE, startBrowser } from "../../tests/web/chromium.mjs";

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const work = mkdtempSync(join(tmpdir(), "quorven-measure-"));

// ---- Size
let raw = 0, gzipped = 0;
for (const name of readdirSync(SITE)) {
  const body = readFileSync(join(SITE, name));
  raw += body.length;
  gzipped += gzipSync(body, { level: 9 }).length;
  console.log(`site file       ${name.padEnd(14)} ${String(body.length).padStart(8)} bytes`);
}
console.log(`site total      ${String(raw).padStart(23)} bytes (${gzipped} gzipped)`);

// ---- Node.js against native
const script = readFileSync(join(ROOT, "tests/e2e/combat_story.keys"), "utf8") +
  readFileSync(join(ROOT, "tests/web/second_game.keys"), "utf8");
writeFileSync(join(work, "game.keys"), script);
function timeRun(command, args) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const start = process.hrtime.bigint();
    const result = spawnSync(command, args, { cwd: work });
    if (result.status !== 0) throw new Error(`${command} failed: ${result.stderr}`);
    times.push(Number(process.hrtime.bigint() - start) / 1e9);
  }
  return Math.min(...times);
}
const game = ["--headless", "--frames", "6000", "--input", "game.keys"];
const empty = ["--headless", "--frames", "1"];
const native = timeRun(join(ROOT, "build/quorven"), game);
const node = timeRun(process.execPath, [join(ROOT, "build-web/quorven-node.js"), ...game]);
const nodeStart = timeRun(process.execPath, [join(ROOT, "build-web/quorven-node.js"), ...empty]);
console.log(`6,000 retraces  native ${native.toFixed(3)} s (${Math.round(6000 / native)} retraces/s), ` +
  `Node.js ${node.toFixed(3)} s (${Math.round(6000 / node)} retraces/s, ${(node / native).toFixed(2)}x); ` +
  `Node.js start-up and one retrace ${nodeStart.toFixed(3)} s`);

// ---- The busy game, Node.js against native: the benchmark's busy game (bench/busy_play_bench.cpp,
// the same key script from the same generator) made ten times as long, so that start-up weighs
// little; the two builds run one after the other, once each.
function busyKeyScript(retraces) {
  const keys = ["ctrl", "alt", "up", "down", "left", "right"];
  let state = 12345;
  const next = (bound) => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return (state >>> 16) % bound;
  };
  let script = "";
  const held = [false, false, false, false, false, false];
  for (let r = 2; r + 50 < retraces;) {
    const vertical = next(3), horizontal = next(3);
    const want = [next(10) < 8, next(5) === 0, vertical === 1, vertical === 2, horizontal === 1, horizontal === 2];
    for (let k = 0; k < 6; ++k)
      if (want[k] !== held[k]) {
        script += `${r} ${want[k] ? "+" : "-"}${keys[k]}\n`;
        held[k] = want[k];
      }
    const length = 4 + next(40);
    if (next(12) === 0 && length > 4) script += `${r + 1} +space\n${r + 3} -space\n`;
    r += length;
  }
  return script + `${retraces} +esc\n`;
}
const BUSY_RETRACES = 200000;
writeFileSync(join(work, "busy.keys"), busyKeyScript(BUSY_RETRACES));
function timeOnce(command, args) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, args, { cwd: work });
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stderr}`);
  return Number(process.hrtime.bigint() - start) / 1e9;
}
const busy = ["--headless", "--input", "busy.keys"];
const busyNative = timeOnce(join(ROOT, "build/quorven"), busy);
const busyNode = timeOnce(process.execPath, [join(ROOT, "build-web/quorven-node.js"), ...busy]);
const nativeStart = timeOnce(join(ROOT, "build/quorven"), empty);
console.log(`busy game       ${BUSY_RETRACES} retraces: native ${busyNative.toFixed(3)} s, Node.js ` +
  `${busyNode.toFixed(3)} s: ${(busyNode / busyNative).toFixed(2)}x; less start-up (native ` +
  `${nativeStart.toFixed(3)} s, Node.js ${nodeStart.toFixed(3)} s) ` +
  `${((busyNode - nodeStart) / (busyNative - nativeStart)).toFixed(2)}x`);

// ---- In the browser
const [windowWidth, windowHeight] = (process.env.QUORVEN_MEASURE_WINDOW || "1280x800").split("x").map(Number);
const chrome = await startBrowser({ width: windowWidth, height: windowHeight });
console.log(`window          ${windowWidth} x ${windowHeight}`);
const firstFrames = [];
for (let i = 0; i < 5; ++i) {
  const { page } = await openPage(chrome.browser, `${chrome.base}index.html`);
  await page.waitForFunction(() => window.quorven.stats().firstFrameAt > 0);
  firstFrames.push(await page.evaluate(() => window.quorven.stats().firstFrameAt));
  await page.close();
}
console.log(`first frame     ${median(firstFrames).toFixed(0)} ms after navigation (median of 5: ` +
  `${firstFrames.map((t) => t.toFixed(0)).join(", ")})`);

{
  const { page } = await openPage(chrome.browser, `${chrome.base}index.html?frames=1500`);
  await page.waitForSelector('#screen[data-frame="1500"]', { timeout: 60000 });
  const standing = await page.evaluate(() => performance.now());
  console.log(`?frames=1500    standing after ${standing.toFixed(0)} ms`);
  await page.close();
}

// CPU: the renderer's main thread (DevTools' task time), and every Chromium process (/proc).
function chromiumTicks() {
  let ticks = 0;
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const [command, stat] = [readFileSync(`/proc/${pid}/comm`, "utf8"), readFileSync(`/proc/${pid}/stat`, "utf8")];
      if (!/chrom/.test(command)) continue;
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // The process ended meanwhile.
    }
  }
  return ticks / 100;  // USER_HZ
}
for (const [label, keys] of [["title screen", []], ["playing", ["Control"]]]) {
  const { page } = await openPage(chrome.browser, `${chrome.base}index.html`);
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  for (const key of keys) await page.keyboard.press(key);
  await sleep(2000);
  const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics
    .map((m) => [m.name, m.value]));
  const stats = () => page.evaluate(() => window.quorven.stats());
  const [m0, c0, s0, t0] = [await metric(), chromiumTicks(), await stats(), Date.now()];
  await sleep(10000);
  const [m1, c1, s1, t1] = [await metric(), chromiumTicks(), await stats(), Date.now()];
  const seconds = (t1 - t0) / 1000;
  // The page's own figure: the time its animation frames spend stepping the program, for each
  // retrace they step through.
  const perRetrace = (s1.steppingMs - s0.steppingMs) / (s1.retracesStepped - s0.retracesStepped);
  console.log(`CPU, ${label.padEnd(12)} main thread ${(100 * (m1.TaskDuration - m0.TaskDuration) / seconds).toFixed(1)} %` +
    ` (script ${(100 * (m1.ScriptDuration - m0.ScriptDuration) / seconds).toFixed(1)} %), all Chromium processes ` +
    `${(100 * (c1 - c0) / seconds).toFixed(1)} % of one core; ${((s1.frame - s0.frame) / seconds).toFixed(2)} retraces/s; ` +
    `stepping ${perRetrace.toFixed(3)} ms a retrace`);
  await page.close();
}
await chrome.close();
rmSync(work, { recursive: true, force: true });
