// Debian's Chromium, headless, driven through puppeteer-core; and the site served on loopback.
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

import { serveSite } from "../../scripts/static-server.mjs";

export const ROOT = new URL("../../", import.meta.url).pathname;
export const SITE = join(ROOT, "build-web/site");

// Starts the browser with a fresh profile; `close()` ends it and removes the profile.
export async function startBrowser({ width = 1280, height = 900, extraArgs = [] } = {}) {
  const profile = await mkdtemp(join(tmpdir(), "quorven-chromium-"));
  const args = [
    "--headless",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    `--user-data-dir=${profile}`,
    `--window-size=${width},${height}`,
    // Keep the clock running as a visible tab's does.
    "--disable-background-timer-throttling",
    "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    ...extraArgs,
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args,
    headless: true,
    defaultViewport: null,
  });
  const server = await serveSite(SITE);
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    base,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
      await rm(profile, { recursive: true, force: true });
    },
  };
}

// A page that collects everything the console and the page say in error.
export async function openPage(browser, url, setup) {
  const page = await browser.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(String(error)));
  page.on("requestfailed", (request) => errors.push(`request failed: ${request.url()}`));
  if (setup) await setup(page);
  await page.goto(url, { waitUntil: "load" });
  return { page, errors };
}
