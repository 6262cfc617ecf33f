// The Node.js build against the native one: the same command line gives the same bytes and the
// same exit code. A scripted game of 6,000 retraces (two games, with pauses, deaths and a
// power-up) is compared by its trace, WAV, VGM, register log and key recording.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { closeSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, test } from "node:test";

const ROOT = new URL("../../", import.meta.url).pathname;
const NATIVE = process.env.QUORVEN_NATIVE || join(ROOT, "build/quorven");
const NODE_BUILD = join(ROOT, "build-web/quorven-node.js");
const work = mkdtempSync(join(tmpdir(), "quorven-node-"));
after(() => rmSync(work, { recursive: true, force: true }));

function run(program, args, folder) {
  const [command, prefix] = program === "native" ? [NATIVE, []] : [process.execPath, [NODE_BUILD]];
  const result = spawnSync(command, [...prefix, ...args], { cwd: folder, encoding: "utf8" });
  return { code: result.status, out: result.stdout, err: result.stderr };
}

test("a 6,000-retrace game gives the same trace, sound captures and recording", () => {
  const script = readFileSync(join(ROOT, "tests/e2e/combat_story.keys"), "utf8") +
    readFileSync(join(ROOT, "tests/web/second_game.keys"), "utf8");
  writeFileSync(join(work, "game.keys"), script);
  const outputs = ["trace.jsonl", "sound.wav", "sound.vgm", "opl.txt", "keys.txt"];
  const results = {};
  for (const program of ["native", "node"]) {
    const folder = mkdtempSync(join(work, `${program}-`));
    const ran = run(program, ["--headless", "--frames", "6000", "--input", "../game.keys",
      "--trace", outputs[0], "--wav", outputs[1], "--vgm", outputs[2], "--opl-log", outputs[3],
      "--record", outputs[4]], folder);
    assert.equal(ran.code, 0, `${program}: ${ran.err}`);
    results[program] = Object.fromEntries(outputs.map((name) => [name, readFileSync(join(folder, name))]));
  }
  for (const name of outputs)
    assert.ok(results.native[name].equals(results.node[name]), `${name} differs`);

  // The game really went through what the script says: pauses, deaths, power-ups, two games.
  const passes = results.native["trace.jsonl"].toString().trim().split("\n").map((line) => JSON.parse(line));
  const states = passes.map((pass) => pass.state);
  assert.ok(passes.length > 5000, `${passes.length} passes`);
  const gameStarts = states.filter((state, i) => state === 1 && states[i - 1] === 0).length;
  assert.equal(gameStarts, 2);
  assert.ok(passes.some((pass, i) => i > 0 && pass.lives < passes[i - 1].lives), "no death");
  assert.ok(passes.some((pass) => pass.weapons.shipSpeed !== passes[0].weapons.shipSpeed), "no power-up");
  const pauses = passes.filter((pass, i) => i > 0 && pass.retrace - passes[i - 1].retrace > 1);
  assert.ok(pauses.length >= 2, `${pauses.length} pauses`);
});

test("exit codes and messages match the native build's", () => {
  writeFileSync(join(work, "bad.keys"), "10 +ctrl\n20 +nokey\n");
  writeFileSync(join(work, "lost.keys"), "5 bytes 01,81\n");
  symlinkSync("loop-b", join(work, "loop-a"));
  symlinkSync("loop-a", join(work, "loop-b"));
  const cases = [
    { args: ["--headless", "--frames", "30"], code: 0 },
    { args: ["--headless", "--bogus"], code: 2 },
    { args: ["--headless"], code: 2 },
    { args: ["--headless", "--frames", "0"], code: 2 },
    { args: ["--headless", "--frames", "30", "--input", "bad.keys"], code: 2 },
    { args: ["--headless", "--frames", "30", "--input", "missing.keys"], code: 2 },
    { args: ["--headless", "--frames", "30", "--trace", "no/such/folder/t.jsonl"], code: 2 },
    { args: ["--headless", "--frames", "30", "--wav", "loop-a"], code: 2 },
    { args: ["--headless", "--frames", "30", "--trace", "x.jsonl/"], code: 2 },
    { args: ["--headless", "--no-vga", "--frames", "30"], code: 1 },
    { args: ["--headless", "--no-sound", "--frames", "30"], code: 0 },
    // Pressed and released before a pass sees it: the host gives up 4,200 retraces later.
    { args: ["--headless", "--input", "lost.keys"], code: 3 },
    { args: ["--version"], code: 0 },
    { args: ["--help"], code: 0 },
  ];
  for (const { args, code } of cases) {
    const native = run("native", args, work);
    const node = run("node", args, work);
    assert.equal(native.code, code, `native ${args.join(" ")}: ${native.err}`);
    assert.deepEqual(node, native, args.join(" "));
  }
});

test("standard output is written as the shell gave it: appended to, never truncated", () => {
  for (const program of ["native", "node"]) {
    const log = join(work, `${program}.log`);
    writeFileSync(log, "old\n");
    for (const name of ["/dev/stdout", "/proc/self/fd/1"]) {
      const out = openSync(log, "a");
      const [command, prefix] = program === "native" ? [NATIVE, []] : [process.execPath, [NODE_BUILD]];
      const ran = spawnSync(command, [...prefix, "--headless", "--frames", "3", "--trace", name],
        { cwd: work, stdio: ["ignore", out, "pipe"], encoding: "utf8" });
      closeSync(out);
      assert.equal(ran.status, 0, `${program} ${name}: ${ran.stderr}`);
    }
    const lines = readFileSync(log, "utf8").trim().split("\n");
    assert.equal(lines.length, 7, program);
    assert.equal(lines[0], "old", program);
    assert.equal(lines[4], lines[1], program);
  }
});

test("PNG outputs and the window say they need the native build", () => {
  for (const args of [["--headless", "--frames", "5", "--screenshot", "2:a.png"],
    ["--export-data", "data"], ["--frames", "5"]]) {
    const node = run("node", args, work);
    assert.equal(node.code, 2, args.join(" "));
    assert.match(node.err, /^quorven: .*native build/, args.join(" "));
  }
});

// Started, given time to play, then signalled: the exit code, the message and every output
// finished and in its place, in both builds.
async function signalled(program, signal, folder) {
  const [command, prefix] = program === "native" ? [NATIVE, []] : [process.execPath, [NODE_BUILD]];
  const child = spawn(command, [...prefix, "--headless", "--frames", "100000000", "--trace", "t.jsonl",
    "--wav", "w.wav", "--record", "r.keys"], { cwd: folder });
  let err = "";
  child.stderr.on("data", (chunk) => (err += chunk));
  await new Promise((started) => setTimeout(started, 700));
  child.kill(signal);
  const code = await new Promise((ended) => child.on("exit", (status) => ended(status)));
  return { code, err };
}

test("SIGHUP, SIGINT and SIGTERM finish every output, as natively", async () => {
  for (const [signal, number] of [["SIGHUP", 1], ["SIGINT", 2], ["SIGTERM", 15]]) {
    for (const program of ["native", "node"]) {
      const folder = mkdtempSync(join(work, `${program}-${signal}-`));
      const { code, err } = await signalled(program, signal, folder);
      const what = `${program} ${signal}`;
      assert.equal(code, 128 + number, `${what}: ${err}`);
      assert.match(err, new RegExp(`^quorven: stopped by ${signal} at retrace \\d+; the outputs are complete`), what);
      assert.deepEqual(readdirSync(folder).sort(), ["r.keys", "t.jsonl", "w.wav"], `${what}: temporary files left`);
      const passes = readFileSync(join(folder, "t.jsonl"), "utf8").trim().split("\n");
      assert.ok(passes.length > 100, `${what}: ${passes.length} passes`);
      assert.doesNotThrow(() => JSON.parse(passes[passes.length - 1]), `${what}: the last line is whole`);
      assert.match(readFileSync(join(folder, "r.keys"), "utf8"), /^\d+ \+esc\n$/, what);
      const wav = readFileSync(join(folder, "w.wav"));
      assert.equal(wav.readUInt32LE(4), wav.length - 8, `${what}: the WAV header is completed`);
      assert.equal(wav.readUInt32LE(40), wav.length - 44, what);
    }
  }
});

// A shell line run with $Q as each build, in a folder of its own: its exit status, what the
// program said, and the files it left.
function shell(program, line) {
  const folder = mkdtempSync(join(work, `${program}-shell-`));
  const quorven = program === "native" ? NATIVE : `${process.execPath} ${NODE_BUILD}`;
  const ran = spawnSync("bash", ["-c", line], { cwd: folder, encoding: "utf8", env: { ...process.env, Q: quorven } });
  const files = Object.fromEntries(readdirSync(folder).map((name) => [name, readFileSync(join(folder, name))]));
  return { code: ran.status, err: ran.stderr, files };
}

test("pipes, FIFOs, closed standard streams and the longest names as natively", () => {
  const longName = "a".repeat(254);
  const cases = [
    // The reader of standard output goes away: a write fault of that output.
    ["stdout to a pipe closed early", "$Q --headless --frames 300 --trace /dev/stdout | head -c 100 >/dev/null; exit ${PIPESTATUS[0]}", 2],
    ["a trace into a FIFO", "mkfifo f; cat f > got & $Q --headless --frames 30 --trace f; s=$?; wait; rm f; exit $s", 0],
    ["a key script from a FIFO", "mkfifo k; printf '3 +ctrl\\n40 +esc\\n' > k & $Q --headless --input k --trace t.jsonl; s=$?; rm k; exit $s", 0],
    ["a WAV into a FIFO is refused", "mkfifo f; (cat f >/dev/null &); $Q --headless --frames 30 --wav f; s=$?; rm f; exit $s", 2],
    ["--help with standard output closed", "$Q --help >&-", 2],
    ["a trace to /dev/stderr with it closed", "$Q --headless --frames 5 --trace /dev/stderr 2>&-", 2],
    ["--help into /dev/null", "$Q --help >/dev/null", 0],
    ["a name of 254 bytes", `$Q --headless --frames 5 --trace ${longName}`, 0],
  ];
  for (const [what, line, code] of cases) {
    const native = shell("native", line);
    const node = shell("node", line);
    assert.equal(native.code, code, `native, ${what}: ${native.err}`);
    assert.equal(node.code, native.code, `${what}: ${node.err}`);
    assert.equal(node.err, native.err, what);
    assert.deepEqual(Object.keys(node.files).sort(), Object.keys(native.files).sort(), what);
    for (const name of Object.keys(native.files))
      assert.ok(node.files[name].equals(native.files[name]), `${what}: ${name} differs`);
  }
});

test("two runs at once write temporary files of their own", async () => {
  const folder = mkdtempSync(join(work, "temporary-"));
  const children = [0, 1].map(() => spawn(process.execPath, [NODE_BUILD, "--headless", "--frames", "100000000",
    "--trace", "t.jsonl"], { cwd: folder }));
  await new Promise((started) => setTimeout(started, 700));
  const names = readdirSync(folder).sort();
  for (const child of children) child.kill("SIGTERM");
  await Promise.all(children.map((child) => new Promise((ended) => child.on("exit", ended))));
  assert.deepEqual(names, children.map((child) => `.t.jsonl.quorven-${child.pid}-0`).sort());
});
