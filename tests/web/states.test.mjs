// States in the page: the same files as the native program's --save-state and --load-state,
// both ways; kept in the browser across reloads; F2, F4 and Backspace; loaded after the end;
// a bad file refused.
import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { openPage } from "./chromium.mjs";
import { browserForTests, drop, hold, lastTrace, nativeIn, playingPage, sleep, waitFor } from "./page_helpers.mjs";

const session = browserForTests("quorven-states-");
const work = session.work;
const native = nativeIn(work);

function traceLines(file) {
  return readFileSync(join(work, file), "utf8").trim().split("\n").map((line) => JSON.parse(line));
}

const status = () => document.getElementById("status").textContent;

test("a state saved at ?frames=N is the native --save-state N: file, byte for byte", async () => {
  for (const frame of [1, 400, 1500]) {
    native(["--headless", "--frames", String(frame + 1), "--save-state", `${frame}:native.state`]);
    const { page, errors } = await openPage(session.chrome.browser, `${session.chrome.base}index.html?frames=${frame}`);
    await page.waitForSelector(`#screen[data-frame="${frame}"]`, { timeout: 20000 });
    await page.click("#save-state");
    const saved = Buffer.from(await page.evaluate(() => window.quorven.quickState()));
    assert.ok(saved.equals(readFileSync(join(work, "native.state"))), `retrace ${frame}`);
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test("page and native: a state saved in the page goes on natively, and a native one in the page", async () => {
  // The page: a game started and steered, a state saved with F2 while no key is held.
  const { page, errors } = await playingPage(session.chrome);
  const downloads = mkdtempSync(join(work, "downloads-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await hold(page, "Control", 100);
  await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
  await sleep(1500);
  await hold(page, "ArrowUp", 300);
  await sleep(100);
  await page.keyboard.press("F2");
  await waitFor(page, status, (text) => text === "State saved.", "the word that it is saved");
  const recording = await page.evaluate(() => window.quorven.recording());
  await page.click("#download-state");
  const file = await (async () => {
    for (let i = 0; i < 100; ++i) {
      const names = readdirSync(downloads).filter((name) => !name.endsWith(".crdownload"));
      if (names.length === 1) return names[0];
      await sleep(100);
    }
    throw new Error("no download");
  })();
  assert.match(file, /^quorven-\d{8}-\d{6}\.state$/);
  const saved = readFileSync(join(downloads, file));
  assert.ok(saved.equals(Buffer.from(await page.evaluate(() => window.quorven.quickState()))));
  // The page goes on without keys; natively the state goes on the same way.
  await sleep(700);
  const pass = await page.evaluate(lastTrace);
  writeFileSync(join(work, "page.state"), saved);
  native(["--headless", "--load-state", "page.state", "--frames", String(pass.retrace + 5), "--trace", "loaded.jsonl",
    "--record", "whole.keys"]);
  const loaded = traceLines("loaded.jsonl");
  assert.deepEqual(loaded.find((line) => line.frame === pass.frame), pass);
  // The state's history is the page's game from power-on: replayed, the same game.
  assert.equal(readFileSync(join(work, "whole.keys"), "utf8").startsWith(recording), true);
  native(["--headless", "--input", "whole.keys", "--frames", String(pass.retrace + 5), "--trace", "whole.jsonl"]);
  assert.deepEqual(traceLines("whole.jsonl").find((line) => line.frame === pass.frame), pass);

  // A native state dropped on the page: it goes on from there as natively.
  writeFileSync(join(work, "game.keys"), "10 +ctrl\n20 -ctrl\n200 +up\n260 -up\n300 +rctrl\n330 -rctrl\n");
  native(["--headless", "--input", "game.keys", "--frames", "420", "--save-state", "400:native.state"]);
  const nativeState = readFileSync(join(work, "native.state"));
  await drop(page, "native.state", nativeState);
  await waitFor(page, status, (text) => text === "State loaded from native.state.", "the state to load");
  assert.equal(await page.evaluate(() => window.quorven.recording()),
    "10 +ctrl\n20 -ctrl\n200 +up\n260 -up\n300 +rctrl\n330 -rctrl\n");
  const later = await waitFor(page, lastTrace, (p) => p.retrace > 480, "retrace 480");
  native(["--headless", "--load-state", "native.state", "--frames", String(later.retrace + 5), "--trace", "native.jsonl"]);
  assert.deepEqual(traceLines("native.jsonl").find((line) => line.frame === later.frame), later);
  assert.ok(Buffer.from(await page.evaluate(() => window.quorven.quickState())).equals(nativeState),
    "a dropped state is the one F4 loads");

  // A state that is not whole: one line saying why, the game going on as it was.
  const before = (await page.evaluate(lastTrace)).retrace;
  await drop(page, "cut.state", nativeState.subarray(0, 5000));
  await waitFor(page, () => document.getElementById("fault").textContent, (text) => /^cut\.state: /.test(text),
    "the fault");
  assert.ok((await page.evaluate(lastTrace)).retrace >= before);
  assert.deepEqual(errors, []);
  page.on("dialog", (dialog) => dialog.accept());
  await page.close();
});

test("the state is kept across reloads; F4 loads it, after the end too; Backspace held rewinds", async () => {
  const { page, errors } = await playingPage(session.chrome);
  page.on("dialog", (dialog) => dialog.accept());
  await hold(page, "Control", 100);
  await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
  await sleep(500);
  // The state is saved at a wait point after the key press, so between the last pass before the
  // press and the last one once the page says so; the first pass after loading it is the next.
  const pressedAt = (await page.evaluate(lastTrace)).retrace;
  await page.keyboard.press("F2");
  await waitFor(page, status, (text) => text === "State saved.", "saved");
  const kept = await page.evaluate(() => window.quorven.quickState());
  const savedAt = (await page.evaluate(lastTrace)).retrace;

  await page.reload({ waitUntil: "load" });
  await waitFor(page, () => window.quorven.stats().frame, (frame) => frame > 0, "a first frame");
  await page.evaluate(() => window.quorven.trace(true));
  await waitFor(page, () => !document.getElementById("load-state").disabled, (on) => on, "the kept state");
  assert.deepEqual(await page.evaluate(() => window.quorven.quickState()), kept);
  await page.keyboard.press("F4");
  const back = await waitFor(page, lastTrace, (pass) => pass && pass.state === 1, "the loaded game");
  assert.ok(back.retrace > pressedAt && back.retrace < savedAt + 40,
            `${back.retrace} after a save between ${pressedAt} and ${savedAt}`);

  // After the end, F4 loads; any other key powers on.
  await hold(page, "Escape", 100);
  await waitFor(page, status, (text) => /has ended/.test(text), "the end");
  await page.keyboard.press("F4");
  const again = await waitFor(page, lastTrace, (pass) => pass.state === 1 && pass.retrace < savedAt + 40, "loaded");
  assert.ok(again.retrace > pressedAt, JSON.stringify(again));
  assert.doesNotMatch(await page.evaluate(status), /has ended/);

  // Backspace held goes back at twice real time; let go, the game goes on from there.
  await sleep(4000);
  const shown = () => window.quorven.stats().frame;  // the retrace of the screen shown
  const before = await page.evaluate(shown);
  await page.keyboard.down("Backspace");
  await sleep(1000);
  const rewound = await page.evaluate(shown);
  await page.keyboard.up("Backspace");
  const gone = before - rewound;
  assert.ok(gone > 70 && gone < 250, `${gone} retraces back in a second`);
  const recording = await page.evaluate(() => window.quorven.recording());
  assert.doesNotMatch(recording, /backspace/);
  await sleep(500);
  const on = await page.evaluate(lastTrace);
  assert.ok(on.retrace > rewound + 20 && on.retrace < rewound + 60, `${on.retrace} after ${rewound}`);
  assert.deepEqual(errors, []);
  await page.close();
});
