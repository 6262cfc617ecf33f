// The site in a real browser: Debian's Chromium, headless, loading the built site from a local
// server. The deterministic entry ?frames=N against the native screenshots, pixel for pixel;
// the game on the clock started and steered with the keyboard, a pad and the touch controls;
// key scripts recorded in the page, replayed natively, and dropped on the page.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { openPage, ROOT, startBrowser } from "./chromium.mjs";
import { browserForTests, drop, hold, lastTrace, nativeIn, playingPage, sleep, waitFor } from "./page_helpers.mjs";
import { decodePng } from "./png.mjs";

const SHOTS = process.env.QUORVEN_WEB_SHOTS;  // where to keep screenshots of the page, if set
const session = browserForTests("quorven-browser-");
const work = session.work;
const native = nativeIn(work);

function nativeTrace(script, frames) {
  writeFileSync(join(work, "script.keys"), script);
  native(["--headless", "--frames", String(frames), "--input", "script.keys", "--trace", "t.jsonl"]);
  return readFileSync(join(work, "t.jsonl"), "utf8").trim().split("\n").map((line) => JSON.parse(line));
}

test("?frames=N stands at retrace N showing the native screenshot of N", async () => {
  for (const frame of [1, 90, 400, 1500]) {
    native(["--headless", "--frames", String(frame + 1), "--screenshot", `${frame}:native.png`]);
    const expected = decodePng(readFileSync(join(work, "native.png")));
    const { page, errors } = await openPage(session.chrome.browser, `${session.chrome.base}index.html?frames=${frame}`);
    await page.waitForSelector(`#screen[data-frame="${frame}"]`, { timeout: 20000 });
    const shown = async () => decodePng(Buffer.from(
      (await page.evaluate(() => document.getElementById("screen").toDataURL("image/png"))).split(",")[1],
      "base64"));
    const picture = await shown();
    assert.equal(picture.width, 320);
    assert.equal(picture.height, 200);
    assert.ok(picture.rgb.equals(expected.rgb), `retrace ${frame}: the canvas differs from --screenshot`);
    // It stands there.
    await sleep(300);
    assert.ok((await shown()).rgb.equals(expected.rgb), `retrace ${frame}: the picture moved on`);
    assert.equal(await page.$eval("#screen", (canvas) => canvas.dataset.frame), String(frame));
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test("the page works from file:// too", async () => {
  const frame = 90;
  native(["--headless", "--frames", String(frame + 1), "--screenshot", `${frame}:native.png`]);
  const expected = decodePng(readFileSync(join(work, "native.png")));
  const { page, errors } = await openPage(session.chrome.browser,
    `file://${join(ROOT, "build-web/site/index.html")}?frames=${frame}`);
  await page.waitForSelector(`#screen[data-frame="${frame}"]`, { timeout: 20000 });
  const url = await page.evaluate(() => document.getElementById("screen").toDataURL("image/png"));
  assert.ok(decodePng(Buffer.from(url.split(",")[1], "base64")).rgb.equals(expected.rgb));
  // No manifest and no service worker from the disk: they have nothing to do there.
  assert.equal(await page.$('link[rel="manifest"]'), null);
  assert.equal(await page.evaluate(() => navigator.serviceWorker?.controller ?? null), null);
  assert.deepEqual(errors, []);
  await page.close();
});

test("on the clock: Ctrl starts the game, the arrows move the ship, 70 retraces a second, sound", async () => {
  const { page, errors } = await playingPage(session.chrome);
  assert.equal((await page.evaluate(lastTrace)).state, 0);
  await hold(page, "Control", 100);
  await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
  // The ship glides in on its own, then takes the keys.
  await sleep(2000);
  const start = (await page.evaluate(lastTrace)).ship;
  assert.ok(start, "no ship");
  await hold(page, "ArrowUp", 400);
  const up = (await page.evaluate(lastTrace)).ship;
  assert.ok(up.y < start.y, `up: ${JSON.stringify([start, up])}`);
  await hold(page, "ArrowRight", 400);
  const right = (await page.evaluate(lastTrace)).ship;
  assert.ok(right.x > up.x, `right: ${JSON.stringify([up, right])}`);
  // Keys that the game uses scroll nothing.
  assert.equal(await page.evaluate(() => window.scrollY), 0);

  // Ten seconds on the wall clock are about 701 retraces, and the sound flows all along.
  const before = await page.evaluate(() => ({ ...window.quorven.stats(), now: performance.now() }));
  await sleep(10000);
  const later = await page.evaluate(() => ({ ...window.quorven.stats(), now: performance.now() }));
  const seconds = (later.now - before.now) / 1000;
  const retraces = later.frame - before.frame;
  assert.ok(Math.abs(retraces - seconds * 70.086) < seconds * 70.086 * 0.03,
    `${retraces} retraces in ${seconds.toFixed(2)} s`);
  assert.ok(later.audioRate > 0, "no audio context running");
  const played = later.audioPlayed - before.audioPlayed;
  assert.ok(played > 0.9 * seconds * later.audioRate, `${played} samples in ${seconds} s`);
  assert.ok(later.audioPeak > 0.05, `the music is silent: peak ${later.audioPeak}`);
  assert.ok(later.audioStarved - before.audioStarved < 0.02 * played,
    `${later.audioStarved - before.audioStarved} samples of silence`);

  // A tab in front hides this one: machine time stops; shown again, the game goes on from there.
  const hiddenAt = (await page.evaluate(lastTrace)).retrace;
  const other = await session.chrome.browser.newPage();
  await other.bringToFront();
  await waitFor(page, () => document.visibilityState, (state) => state === "hidden", "hidden");
  await sleep(2000);
  assert.ok((await page.evaluate(lastTrace)).retrace - hiddenAt <= 2, "machine time ran while hidden");
  await page.bringToFront();
  const shown = Date.now();
  await other.close();
  await sleep(500);
  const goneOn = (await page.evaluate(lastTrace)).retrace - hiddenAt;
  const wall = (Date.now() - shown) / 1000;
  assert.ok(goneOn > 10 && goneOn < (wall + 0.1) * 70.086 + 2, `${goneOn} retraces after ${wall} s`);
  assert.notEqual((await page.evaluate(lastTrace)).state, 0, "back on the title: the run started over");
  assert.deepEqual(errors, []);
  await page.close();
});

test("F12 and Save keys download the screen and the keys; F11 and Mute work and Mute is kept", async () => {
  const { page, errors } = await playingPage(session.chrome);
  const downloads = mkdtempSync(join(work, "downloads-"));
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  await hold(page, "Control", 100);
  await sleep(500);
  await page.keyboard.press("F12");
  await page.click("#save-keys");
  const files = await (async () => {
    for (let i = 0; i < 100; ++i) {
      const names = readdirSync(downloads);
      if (names.length === 2 && names.every((name) => !name.endsWith(".crdownload"))) return names.sort();
      await sleep(100);
    }
    return readdirSync(downloads);
  })();
  assert.equal(files.length, 2, JSON.stringify(files));
  assert.match(files[0], /^quorven-\d{8}-\d{6}\.png$/);
  assert.match(files[1], /^quorven-keys-\d{8}-\d{6}\.txt$/);
  const shot = decodePng(readFileSync(join(downloads, files[0])));
  assert.equal(`${shot.width}x${shot.height}`, "320x200");
  const keys = readFileSync(join(downloads, files[1]), "utf8");
  assert.match(keys, /^\d+ \+ctrl\n\d+ -ctrl\n$/);

  await page.keyboard.press("F11");
  await waitFor(page, () => document.fullscreenElement?.id, (id) => id === "stage", "fullscreen");
  await page.keyboard.press("F11");
  await waitFor(page, () => document.fullscreenElement, (element) => element === null, "a window again");

  await page.click("#mute");
  assert.equal(await page.$eval("#mute", (button) => button.getAttribute("aria-pressed")), "true");
  // A game is running: leaving asks first.
  const asked = [];
  page.on("dialog", (dialog) => {
    asked.push(dialog.type());
    dialog.accept();
  });
  await page.reload({ waitUntil: "load" });
  assert.deepEqual(asked, ["beforeunload"]);
  assert.equal(await page.$eval("#mute", (button) => button.textContent), "Unmute");
  await page.click("#mute");
  assert.deepEqual(errors, []);
  await page.close();
});

test("Esc ends the program; a key powers it on again", async () => {
  const { page, errors } = await playingPage(session.chrome);
  await hold(page, "Escape", 100);
  await waitFor(page, () => document.getElementById("status").textContent, (text) => /has ended/.test(text),
    "the end");
  assert.ok(await page.$eval("#screen", (canvas) => canvas.classList.contains("off")));
  await page.keyboard.press("KeyA");
  // The next animation frame powers on and runs start-up with the first pass: the picture is
  // back, and the trace is the new run's.
  await waitFor(page, () => document.getElementById("screen").classList.contains("off"), (off) => !off,
    "the picture back");
  await waitFor(page, lastTrace, (pass) => pass && pass.retrace < 30, "a fresh start");
  assert.deepEqual(errors, []);
  await page.close();
});

test("keys: the game's during a game, chords included; the browser's shortcuts on the title; controls keep theirs", async () => {
  const { page, errors } = await playingPage(session.chrome, (p) => p.evaluateOnNewDocument(() => {
    // Before the page's own listeners: every keydown, to read whether its default was prevented.
    window.testKeys = [];
    window.addEventListener("keydown", (event) => window.testKeys.push(event), true);
  }));
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  const tabbedTo = [];
  const chord = (modifier, key) => async () => {
    await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    await page.keyboard.up(modifier);
  };
  const tabThen = (key) => async () => {
    await page.keyboard.press("Tab");
    tabbedTo.push(await focused());
    await page.keyboard.press(key);
  };
  // [screen, what, the keys, expected: [code, default prevented] of each keydown, the keys the
  // game got, the focus after ("fullscreen": Tab reached the Fullscreen button, which acted once
  // and, the stage going fullscreen without it, lost the focus)]
  const rows = [
    ["title", "Alt+Left", chord("AltLeft", "ArrowLeft"), [["AltLeft", true], ["ArrowLeft", false]], ["+alt", "+left", "-left", "-alt"], "BODY"],
    ["title", "F5", async () => page.keyboard.press("F5"), [["F5", false]], ["+sc:3F", "-sc:3F"], "BODY"],
    ["title", "Tab, Enter", tabThen("Enter"), [["Tab", false], ["Enter", false]], [], "fullscreen"],
    // Ctrl on the title starts the game: the last of the title's rows.
    ["title", "Ctrl+R", chord("ControlLeft", "KeyR"), [["ControlLeft", true], ["KeyR", false]], ["+ctrl", "+sc:13", "-sc:13", "-ctrl"], "BODY"],
    ["game", "Alt+Left", chord("AltLeft", "ArrowLeft"), [["AltLeft", true], ["ArrowLeft", true]], ["+alt", "+left", "-left", "-alt"], "BODY"],
    ["game", "Ctrl+R", chord("ControlLeft", "KeyR"), [["ControlLeft", true], ["KeyR", false]], ["+ctrl", "+sc:13", "-sc:13", "-ctrl"], "BODY"],
    ["game", "F5", async () => page.keyboard.press("F5"), [["F5", false]], ["+sc:3F", "-sc:3F"], "BODY"],
    ["game", "Tab, Enter", tabThen("Enter"), [["Tab", false], ["Enter", false]], [], "fullscreen"],
    ["game", "Tab, Space", tabThen("Space"), [["Tab", false], ["Space", false]], [], "fullscreen"],
    ["game", "a click on Mute, then Up", async () => {
      await page.click("#mute");
      await page.keyboard.press("ArrowUp");
    }, [["ArrowUp", true]], ["+up", "-up"], "BODY"],
  ];
  let started = false;
  for (const [screen, what, keys, keydowns, heard, focus] of rows) {
    if (screen === "game" && !started) {
      await hold(page, "Control", 100);
      await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
      started = true;
    }
    // A click on the title: nothing has the focus, and Tab goes on from there.
    await page.click("h1");
    await page.evaluate(() => {
      window.testKeys = [];
    });
    const before = (await page.evaluate(() => window.quorven.recording())).length;
    await keys();
    await sleep(150);
    const got = await page.evaluate(() => ({
      keydowns: window.testKeys.map((event) => [event.code, event.defaultPrevented]),
      fullscreen: document.fullscreenElement?.id ?? null,
    }));
    const recorded = (await page.evaluate(() => window.quorven.recording())).slice(before).trim();
    const keysHeard = recorded ? recorded.split("\n").map((line) => line.split(" ")[1]) : [];
    const label = `${screen}, ${what}`;
    assert.deepEqual(got.keydowns, keydowns, label);
    assert.deepEqual(keysHeard, heard, label);
    assert.equal(await focused(), "BODY", label);
    if (focus === "fullscreen") {
      // The focused button acted, once; the game heard nothing.
      assert.equal(got.fullscreen, "stage", label);
      await page.evaluate(() => document.exitFullscreen());
      await waitFor(page, () => document.fullscreenElement, (element) => element === null, "a window again");
    }
  }
  assert.deepEqual(tabbedTo, ["fullscreen", "fullscreen", "fullscreen"]);
  await page.click("#mute");
  // A focused slider moves with the arrows, and the game does not hear them.
  await page.focus("#volume");
  const volume = await page.$eval("#volume", (slider) => Number(slider.value));
  const before = (await page.evaluate(() => window.quorven.recording())).length;
  await page.keyboard.press("ArrowLeft");
  await sleep(150);
  assert.equal(await page.$eval("#volume", (slider) => Number(slider.value)), volume - 1);
  assert.equal((await page.evaluate(() => window.quorven.recording())).slice(before), "");
  await page.keyboard.press("ArrowRight");
  assert.deepEqual(errors, []);
  await page.close();
});

test("leaving the page asks first during a game, not on the title or after the end", async () => {
  // [how far the page gets, asked]
  const cases = [["title", false], ["game", true], ["ended", false]];
  for (const [screen, asks] of cases) {
    const { page, errors } = await playingPage(session.chrome);
    if (screen === "game") {
      await hold(page, "Control", 100);
      await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
    } else if (screen === "ended") {
      await hold(page, "Escape", 100);
      await waitFor(page, () => document.getElementById("status").textContent, (text) => /has ended/.test(text),
        "the end");
    }
    const asked = [];
    let stay = asks;
    page.on("dialog", (dialog) => {
      asked.push(dialog.type());
      // The first time the player stays; the second, leaves.
      if (stay) dialog.dismiss();
      else dialog.accept();
      stay = false;
    });
    await page.close({ runBeforeUnload: true });
    await sleep(300);
    if (asks) {
      assert.deepEqual(asked, ["beforeunload"], screen);
      assert.ok(!page.isClosed(), `${screen}: the page closed though the player stayed`);
      assert.deepEqual(errors, []);
      await page.close({ runBeforeUnload: true });
      await sleep(300);
      assert.deepEqual(asked, ["beforeunload", "beforeunload"], screen);
    } else {
      assert.deepEqual(asked, [], screen);
    }
    assert.ok(page.isClosed(), `${screen}: still open`);
  }
});

test("the keys recorded in the page replay natively to the same game", async () => {
  const { page, errors } = await playingPage(session.chrome);
  await sleep(300);
  await hold(page, "Control", 150);
  await sleep(1500);
  await hold(page, "ArrowDown", 300);
  await page.keyboard.down("ControlRight");
  await hold(page, "ArrowLeft", 300);
  await page.keyboard.up("ControlRight");
  await hold(page, "Space", 400);  // a pause
  await sleep(200);
  // The recording and the trace of the same moment: the machine stands between its waits.
  const { script, pass } = await page.evaluate(() => ({
    script: window.quorven.recording(),
    pass: window.quorven.lastTrace(),
  }));
  assert.match(script, /^\d+ \+ctrl\n\d+ -ctrl\n/);
  assert.match(script, /\+rctrl/);
  assert.match(script, /\+space/);
  const passes = nativeTrace(script, pass.retrace + 10);
  assert.deepEqual(passes[pass.frame], pass);
  assert.deepEqual(errors, []);
  await page.close();
});

test("focus: another window or tab pauses and mutes the page, every held key let go; it goes on from there", async () => {
  // [what takes the focus, the page's setting "Pause in the background", the game stops]
  const cases = [["another window", true, true], ["another window", false, false], ["another tab", true, true]];
  for (const [away, setting, stops] of cases) {
    const { page, errors } = await playingPage(session.chrome);
    if (!setting) await page.click("#pause-on-blur");
    await page.keyboard.down("ArrowUp");
    await page.keyboard.down("Space");
    await waitFor(page, () => window.quorven.stats().audioRate, (rate) => rate > 0, "the sound");
    await sleep(200);
    const label = `${away}, ${setting ? "pausing" : "not pausing"}`;
    let other = null;
    if (away === "another window") {
      await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
    } else {
      other = await session.chrome.browser.newPage();
      await other.bringToFront();
      await waitFor(page, () => document.visibilityState, (state) => state === "hidden", "hidden");
    }
    await sleep(150);
    const at = await page.evaluate(() => window.quorven.stats().frame);
    await sleep(500);
    const meanwhile = await page.evaluate(() => ({
      frames: window.quorven.stats().frame,
      sound: window.quorven.audioState(),
      status: document.getElementById("status").textContent,
    }));
    if (stops) {
      assert.ok(meanwhile.frames - at <= 1, `${label}: ${meanwhile.frames - at} retraces while away`);
      assert.equal(meanwhile.sound, "suspended", label);
    } else {
      assert.ok(meanwhile.frames - at > 20, `${label}: ${meanwhile.frames - at} retraces`);
      assert.equal(meanwhile.sound, "running", label);
    }
    if (away === "another window" && setting) assert.match(meanwhile.status, /Paused while another window/);
    if (other) {
      await page.bringToFront();
      await other.close();
    } else {
      await page.evaluate(() => window.dispatchEvent(new FocusEvent("focus")));
    }
    await sleep(300);
    const back = await page.evaluate(() => ({ frames: window.quorven.stats().frame, sound: window.quorven.audioState() }));
    assert.ok(back.frames - meanwhile.frames > 10 && back.frames - meanwhile.frames < 40,
      `${label}: ${back.frames - meanwhile.frames} retraces in 300 ms after`);
    assert.equal(back.sound, "running", label);
    // The keys held went up once the page was left; the browser's own releases later send
    // nothing more.
    const script = await page.evaluate(() => window.quorven.recording());
    const lines = script.trim().split("\n").map((line) => line.split(" ")[1]);
    assert.deepEqual(lines, ["+up", "+space", "-up", "-space"], label);
    await page.keyboard.up("ArrowUp");
    await page.keyboard.up("Space");
    await sleep(200);
    assert.equal(await page.evaluate(() => window.quorven.recording()), script, label);
    assert.notEqual((await page.evaluate(lastTrace)).state, undefined);
    assert.deepEqual(errors, [], label);
    if (!setting) {
      // The setting is kept.
      await page.reload({ waitUntil: "load" });
      assert.equal(await page.$eval("#pause-on-blur", (box) => box.checked), false);
      await page.click("#pause-on-blur");
    }
    await page.close();
  }
});

test("a bad ?frames says so and runs on the clock", async () => {
  const bad = await openPage(session.chrome.browser, `${session.chrome.base}index.html?frames=0`);
  await waitFor(bad.page, () => window.quorven.stats().frame, (frame) => frame > 10, "frames on the clock");
  assert.match(await bad.page.$eval("#fault", (line) => line.textContent), /\?frames needs a whole number/);
  assert.deepEqual(bad.errors, []);
  await bad.page.close();
});

test("a dropped key script replays from power-on; a malformed one only says where it is wrong", async () => {
  const { page, errors } = await playingPage(session.chrome);
  await waitFor(page, () => window.quorven.stats().frame, (frame) => frame > 60, "retrace 60");
  await drop(page, "broken.keys", "10 +ctrl\n20 +nokey\n");
  const fault = await waitFor(page, () => document.getElementById("fault").textContent, (t) => t !== "",
    "the fault");
  assert.equal(fault, 'broken.keys:2: unknown key "nokey"');
  const frameAfterFault = (await page.evaluate(lastTrace)).retrace;
  await sleep(300);
  assert.ok((await page.evaluate(lastTrace)).retrace > frameAfterFault, "the run stopped");

  const story = readFileSync(join(ROOT, "tests/e2e/combat_story.keys"), "utf8");
  await drop(page, "combat_story.keys", story);
  await waitFor(page, () => document.getElementById("fault").hidden, (hidden) => hidden, "the fault to go");
  // Power-on again, then the script's own game, exactly as the headless host plays it.
  await waitFor(page, lastTrace, (pass) => pass && pass.retrace < 30, "a fresh start");
  const pass = await waitFor(page, lastTrace, (p) => p.retrace > 450, "retrace 450", 20000);
  const passes = nativeTrace(story, pass.retrace + 10);
  assert.deepEqual(passes[pass.frame], pass);
  assert.match(await page.$eval("#status", (line) => line.textContent), /Replaying combat_story\.keys/);
  // The player's keys wait while it replays.
  await hold(page, "Escape", 100);
  await sleep(300);
  assert.equal((await page.evaluate(lastTrace)).state, 1);
  assert.deepEqual(errors, []);
  await page.close();
});

// A pad whose buttons the test presses (window.testPad) and moves (window.testStick), with the
// browser's mapping `mapping` ("standard", or "" for one the browser does not know).
function fakePad(mapping) {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  const pad = { id: "test pad", index: 0, connected: true, mapping, timestamp: 0, axes: [0, 0, 0, 0], buttons };
  window.testPad = (index, pressed) => {
    buttons[index] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    pad.timestamp += 1;
  };
  window.testStick = (x, y) => {
    pad.axes = [x, y, 0, 0];
    pad.timestamp += 1;
  };
  navigator.getGamepads = () => [pad, null, null, null];
}

test("a game pad's A starts the game and its D-pad steers", async () => {
  const { page, errors } = await playingPage(session.chrome, (p) => p.evaluateOnNewDocument(fakePad, "standard"));
  const press = async (index, ms) => {
    await page.evaluate((i) => window.testPad(i, true), index);
    await sleep(ms);
    await page.evaluate((i) => window.testPad(i, false), index);
  };
  await press(0, 150);
  await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
  await sleep(2000);
  const start = (await page.evaluate(lastTrace)).ship;
  await press(13, 400);  // D-pad down
  const down = (await page.evaluate(lastTrace)).ship;
  assert.ok(down.y > start.y, `down: ${JSON.stringify([start, down])}`);
  await page.evaluate(() => window.testStick(-1, 0));  // left stick to the left
  await sleep(400);
  await page.evaluate(() => window.testStick(0, 0));
  const left = (await page.evaluate(lastTrace)).ship;
  assert.ok(left.x < down.x, `left: ${JSON.stringify([down, left])}`);
  assert.deepEqual(errors, []);
  await page.close();
});

test("after the end a pad's A, Start or Back plays again, whatever the pad's mapping", async () => {
  const A = 0, BACK = 8, START = 9;
  // [how the game ends, the button that plays again, the pad's mapping]
  const rows = [
    ["Esc", A, "standard"], ["Esc", START, "standard"], ["Esc", BACK, "standard"],
    ["Back", A, "standard"], ["Back", START, ""], ["Back", BACK, ""],
  ];
  for (const [end, button, mapping] of rows) {
    const label = `${end}, then ${{ [A]: "A", [START]: "Start", [BACK]: "Back" }[button]} (mapping "${mapping}")`;
    const { page, errors } = await playingPage(session.chrome, (p) => p.evaluateOnNewDocument(fakePad, mapping));
    const press = async (index, ms) => {
      await page.evaluate((i) => window.testPad(i, true), index);
      await sleep(ms);
      await page.evaluate((i) => window.testPad(i, false), index);
    };
    if (end === "Esc") await hold(page, "Escape", 100);
    else await press(BACK, 100);
    await waitFor(page, () => document.getElementById("status").textContent, (text) => /has ended/.test(text),
      `${label}: the end`);
    await sleep(200);
    await page.evaluate((i) => window.testPad(i, true), button);
    await waitFor(page, lastTrace, (pass) => pass && pass.retrace < 30, `${label}: a fresh start`);
    await sleep(200);
    await page.evaluate((i) => window.testPad(i, false), button);
    await sleep(200);
    // The press that powered on is not the new run's: no fire on the title, no Esc.
    assert.equal(await page.evaluate(() => window.quorven.recording()), "", label);
    assert.equal((await page.evaluate(lastTrace)).state, 0, label);
    // The pad is the new run's.
    await press(A, 150);
    await waitFor(page, lastTrace, (p) => p.state === 1, `${label}: the game to start`);
    assert.deepEqual(errors, [], label);
    await page.close();
  }
});

test("on a touch screen, the pad and buttons sit beside the picture and play the game", async () => {
  for (const [width, height] of [[900, 500], [500, 900]]) {
    const { page, errors } = await playingPage(session.chrome, (p) =>
      p.setViewport({ width, height, hasTouch: true, isMobile: false }));
    // The first touch brings the controls out.
    await page.touchscreen.tap(width / 2, height / 2);
    const boxes = await page.evaluate(() => Object.fromEntries(["screen", "touch-pad", "touch-buttons"]
      .map((id) => [id, document.getElementById(id).getBoundingClientRect().toJSON()])));
    for (const id of ["touch-pad", "touch-buttons"]) {
      const [a, b] = [boxes.screen, boxes[id]];
      assert.ok(b.width > 0, `${id} hidden`);
      const apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      assert.ok(apart, `${width} x ${height}: ${id} overlaps the picture: ${JSON.stringify(boxes)}`);
      assert.ok(b.right <= width && b.bottom <= height, `${id} off the page: ${JSON.stringify(boxes)}`);
    }
    const fire = await page.$('#touch-buttons button[data-key="ctrl"]');
    const box = await fire.boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(150);
    await page.touchscreen.touchEnd();
    await waitFor(page, lastTrace, (pass) => pass.state === 1, "the game to start");
    // One finger on the pad: up, slid down, slid on to the corner between up and right (both),
    // lifted (neither).
    const pad = await page.$eval("#touch-pad", (element) => element.getBoundingClientRect().toJSON());
    const at = (column, row) => [pad.left + ((column + 0.5) * pad.width) / 3, pad.top + ((row + 0.5) * pad.height) / 3];
    const before = (await page.evaluate(() => window.quorven.recording())).length;
    await page.touchscreen.touchStart(...at(1, 0));
    await sleep(150);
    await page.touchscreen.touchMove(...at(1, 2));
    await sleep(150);
    await page.touchscreen.touchMove(...at(2, 0));
    await sleep(150);
    await page.touchscreen.touchEnd();
    await sleep(150);
    const slid = (await page.evaluate(() => window.quorven.recording())).slice(before).trim().split("\n")
      .map((line) => line.split(" ")[1]).filter((key) => !key.endsWith("ctrl"));
    assert.deepEqual(slid, ["+up", "-up", "+down", "+up", "-down", "+right", "-up", "-right"]);
    if (SHOTS) await page.screenshot({ path: join(SHOTS, `touch-${width}x${height}.png`) });
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test("layouts: the picture at 4:3, at least 320 x 240 where the window allows, no page scroll", async () => {
  // [width, height, phone, toolbar folded, the picture's expected size ("fill": the largest
  // 4:3 rectangle in the window)]
  const layouts = [
    [240, 160, false, true, "fill"],
    [320, 240, false, true, "fill"],
    [480, 320, false, true, "fill"],
    [640, 480, false, false, null],
    [1280, 800, false, false, null],
    [640, 900, false, false, null],
    [393, 851, true, false, "full width"],    // a phone upright
    [851, 393, true, true, "full height"],    // the same phone in landscape
    [568, 320, true, true, null],             // a small phone in landscape: the controls leave 320 x 240
  ];
  for (const [width, height, phone, folded, expected] of layouts) {
    const ratio = phone ? 2.75 : 1;
    const { page, errors } = await openPage(session.chrome.browser, `${session.chrome.base}index.html?frames=90`, (p) =>
      p.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: phone, hasTouch: phone }));
    await page.waitForSelector('#screen[data-frame="90"]', { timeout: 20000 });
    if (phone) await page.touchscreen.tap(2, height - 2);
    await page.keyboard.press("PageDown");
    await page.keyboard.press("End");
    await sleep(100);
    const layout = await page.evaluate(() => ({
      canvas: document.getElementById("screen").getBoundingClientRect().toJSON(),
      scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight, window.scrollY],
      folded: document.body.classList.contains("folded"),
      toolbar: document.getElementById("toolbar").getBoundingClientRect().height,
      touch: ["touch-pad", "touch-buttons"].map((id) => document.getElementById(id).getBoundingClientRect().toJSON()),
    }));
    const what = `${width} x ${height}: ${JSON.stringify(layout)}`;
    const { canvas } = layout;
    assert.deepEqual(layout.scroll, [width, height, 0], what);
    assert.equal(layout.folded, folded, what);
    assert.equal(layout.toolbar > 0, !folded, what);
    assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01, what);
    assert.ok(canvas.left >= 0 && canvas.top >= 0 && canvas.right <= width && canvas.bottom <= height, what);
    const fill = Math.min(width, (height * 4) / 3);
    if (expected === "fill") {
      assert.equal(canvas.width, Math.floor(fill * ratio) / ratio, what);
    } else if (expected === "full width") {
      assert.ok(canvas.width > width - 1, what);
    } else if (expected === "full height") {
      assert.ok(canvas.height > height - 1, what);
    }
    if (width >= 320 && height >= 240) assert.ok(canvas.width >= 320 && canvas.height >= 240, what);
    if (phone) {
      // The controls beside the picture (or below it), never over it, all on the screen.
      for (const box of layout.touch) {
        const apart = canvas.right <= box.left || box.right <= canvas.left || canvas.bottom <= box.top ||
          box.bottom <= canvas.top;
        assert.ok(box.width > 0 && apart && box.right <= width && box.bottom <= height, what);
      }
    }
    if (folded) {
      // The toolbar and help open from the one button, over the picture.
      await page.click("#menu");
      assert.ok(await page.$eval("#toolbar", (bar) => bar.getBoundingClientRect().height > 0));
      await page.click("#menu");
      assert.equal(await page.$eval("#toolbar", (bar) => bar.getBoundingClientRect().height), 0);
    }
    if (SHOTS) {
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: join(SHOTS, `page-${width}x${height}.png`) });
    }
    assert.deepEqual(errors, []);
    await page.close();
  }
});

test("the help line names the controls in use: keys, a pad, the touch screen", async () => {
  const { page, errors } = await openPage(session.chrome.browser, `${session.chrome.base}index.html?frames=90`, (p) =>
    p.evaluateOnNewDocument(() => {
      window.testPadPressed = false;
      navigator.getGamepads = () => [{ id: "test pad", index: 0, connected: true, mapping: "standard",
        axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, (_, i) =>
          ({ pressed: i === 0 && window.testPadPressed, value: 0 })) }];
    }));
  const help = () => page.evaluate(() =>
    [...document.querySelectorAll(".help")].filter((line) => line.offsetHeight > 0).map((line) => line.dataset.device));
  assert.deepEqual(await help(), ["keys"]);
  await page.evaluate(() => { window.testPadPressed = true; });
  await waitFor(page, () => document.body.dataset.device, (device) => device === "pad", "the pad's help");
  assert.deepEqual(await help(), ["pad"]);
  assert.match(await page.$eval('.help[data-device="pad"]', (line) => line.textContent), /A starts and fires/);
  await page.evaluate(() => { window.testPadPressed = false; });
  await page.keyboard.press("ShiftLeft");
  assert.deepEqual(await help(), ["keys"]);
  await page.touchscreen.tap(5, 5);
  assert.deepEqual(await help(), ["touch"]);
  assert.match(await page.$eval('.help[data-device="touch"]', (line) => line.textContent), /Slide a finger/);
  assert.deepEqual(errors, []);
  await page.close();
});

test("animation frames faster than the machine's retraces leave it at 70.086 Hz", async () => {
  // Without the frame-rate limit Chromium's animation frames come at 100 Hz and more, as on a
  // 120 or 144 Hz screen.
  const fast = await startBrowser({ extraArgs: ["--disable-frame-rate-limit", "--disable-gpu-vsync"] });
  try {
    const { page, errors } = await openPage(fast.browser, `${fast.base}index.html`);
    await waitFor(page, () => window.quorven.stats().frame, (frame) => frame > 0, "a first frame");
    const rate = await page.evaluate(() => new Promise((done) => {
      let frames = 0;
      const start = performance.now();
      const count = () => {
        frames += 1;
        if (performance.now() - start < 2000) requestAnimationFrame(count);
        else done((1000 * frames) / (performance.now() - start));
      };
      requestAnimationFrame(count);
    }));
    assert.ok(rate > 80, `animation frames at ${rate.toFixed(1)} Hz`);
    const before = await page.evaluate(() => [window.quorven.stats().frame, performance.now()]);
    await sleep(5000);
    const later = await page.evaluate(() => [window.quorven.stats().frame, performance.now()]);
    const expected = ((later[1] - before[1]) / 1000) * 70.086;
    assert.ok(Math.abs(later[0] - before[0] - expected) < 0.03 * expected,
      `${later[0] - before[0]} retraces where ${expected.toFixed(0)} were due`);
    assert.deepEqual(errors, []);
  } finally {
    await fast.close();
  }
});
