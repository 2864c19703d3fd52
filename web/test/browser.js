// Shared by the browser tests: serves build/web on a free port and starts Debian's Chromium headless.
import { chromium } from "playwright-core";
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import net from "node:net";

export const webRoot = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "build", "web");

const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");

async function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// `port`: the same address again after a stop (an origin's service worker is tied to it).
export async function serve(root = webRoot, port = null) {
  port ??= await freePort();
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", root],
    { stdio: "ignore" });
  const url = `http://127.0.0.1:${port}/`;
  for (let i = 0; i < 400; i++) {
    try { if ((await fetch(url)).ok) break; } catch { /* not up yet */ }
    await new Promise((r) => setTimeout(r, 50));
  }
  const stop = () => new Promise((r) => {
    if (server.exitCode !== null || server.signalCode !== null) { r(); return; }
    server.once("exit", r);
    server.kill();
  });
  return { url, port, stop };
}

// A browser with a profile folder of its own; `profile` keeps one across restarts.
export async function launch(profile = null, options = {}) {
  const dir = profile ?? mkdtempSync(join(tmpdir(), "pt-chromium-"));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: "/usr/bin/chromium", args: flags, headless: true, viewport: { width: 540, height: 960 }, ...options,
  });
  return { context, dir, close: async () => { await context.close(); if (!profile) rmSync(dir, { recursive: true, force: true }); } };
}

export async function open(context, url) {
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.pizzaTower || !document.getElementById("failure").hidden, null, { timeout: 15000 });
  return { page, errors };
}
