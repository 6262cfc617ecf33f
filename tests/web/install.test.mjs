// The site as an installed app: the manifest as Chromium reads it, the service worker keeping
// the site for offline play and taking a new build when one is served, from a subfolder of the
// server as from its top.
import assert from "node:assert/strict";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { serveSite } from "../../scripts/static-server.mjs";
import { openPage, SITE } from "./chromium.mjs";
import { browserForTests } from "./page_helpers.mjs";
import { decodePng } from "./png.mjs";

const session = browserForTests("quorven-install-");
const work = session.work;

// A copy of the site in `folder` of a server of its own.
async function servedCopy(folder) {
  const root = mkdtempSync(join(work, "root-"));
  const site = join(root, folder);
  mkdirSync(site, { recursive: true });
  cpSync(SITE, site, { recursive: true });
  const server = await serveSite(root);
  const stop = () => new Promise((done) => {
    server.close(done);
    server.closeAllConnections();
  });
  return { site, url: `http://127.0.0.1:${server.address().port}/${folder ? `${folder}/` : ""}`, stop };
}

async function framesAdvance(page) {
  const first = await page.waitForFunction(() => window.quorven.stats().frame > 0, { timeout: 15000 })
    .then(() => page.evaluate(() => window.quorven.stats().frame));
  await page.waitForFunction((f) => window.quorven.stats().frame > f + 20, { timeout: 15000 }, first);
}

test("Chromium reads the manifest without errors, from the top and from a subfolder", async () => {
  for (const folder of ["", "games/quorven"]) {
    const copy = await servedCopy(folder);
    const { page, errors } = await openPage(session.chrome.browser, copy.url);
    await page.waitForSelector('link[rel="manifest"]');
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send("Page.getAppManifest", {});
    assert.equal(manifest.url, `${copy.url}manifest.webmanifest`);
    assert.deepEqual(manifest.errors, [], JSON.stringify(manifest.errors));
    const data = JSON.parse(manifest.data);
    assert.equal(data.display, "fullscreen");
    assert.equal(data.orientation, "landscape");
    assert.equal(data.theme_color, "#161a26");
    assert.deepEqual(data.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
    for (const icon of data.icons) {
      const size = Number(icon.sizes.split("x")[0]);
      const png = decodePng(readFileSync(join(copy.site, icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes);
      // The 32-pixel art enlarged by a whole number: every pixel a square block of one colour.
      const scale = size / 32;
      for (let y = 0; y < size; ++y)
        for (let x = 0; x < size; ++x) {
          const at = (y * size + x) * 3, block = ((y - (y % scale)) * size + (x - (x % scale))) * 3;
          assert.ok(png.rgb.subarray(at, at + 3).equals(png.rgb.subarray(block, block + 3)),
            `${icon.src}: (${x}, ${y}) differs from its block`);
        }
    }
    const installable = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installable.installabilityErrors, [], JSON.stringify(installable));
    assert.deepEqual(errors, []);
    await page.close();
    await copy.stop();
  }
});

test("after a first visit the page plays with the server stopped; a new build served is taken", async () => {
  const copy = await servedCopy("games/quorven");
  const { page, errors } = await openPage(session.chrome.browser, copy.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
  const scope = await page.evaluate(async () => (await navigator.serviceWorker.ready).scope);
  assert.equal(scope, copy.url);

  // A new build: another page, and a worker with another digest.
  const marker = '<meta name="quorven-test-build" content="2">';
  const index = join(copy.site, "index.html");
  writeFileSync(index, readFileSync(index, "utf8").replace("<title>", `${marker}<title>`));
  const worker = join(copy.site, "sw.js");
  writeFileSync(worker, readFileSync(worker, "utf8").replace(/const VERSION = "[^"]*"/,
    'const VERSION = "test-build-2"'));
  // The next visit still has the first build, whole; the new worker arrives meanwhile.
  await page.reload({ waitUntil: "load" });
  assert.equal(await page.$('meta[name="quorven-test-build"]'), null);
  await page.waitForFunction(() => !document.getElementById("update").hidden, { timeout: 15000 });
  assert.match(await page.$eval("#update", (note) => note.textContent), /new version/);
  await page.reload({ waitUntil: "load" });
  assert.notEqual(await page.$('meta[name="quorven-test-build"]'), null, "the new build was not taken");
  const caches = await page.evaluate(() => caches.keys());
  assert.deepEqual(caches, [`quorven ${copy.url} test-build-2`]);

  await copy.stop();
  await page.reload({ waitUntil: "load" });
  assert.notEqual(await page.$('meta[name="quorven-test-build"]'), null);
  await framesAdvance(page);
  await page.goto(`${copy.url}index.html?frames=90`, { waitUntil: "load" });
  await page.waitForSelector('#screen[data-frame="90"]', { timeout: 20000 });
  assert.deepEqual(errors, []);
  await page.close();
});
