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
// The server is the project's own (scripts/serve-web.py): the precompressed files with
// Content-Encoding, as ./play --web serves them. `count`: it counts the bytes it sends
// (bytesSent()).
export async function serve(root = webRoot, port = null, { count = false } = {}) {
  port ??= await freePort();
  const script = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "scripts", "serve-web.py");
  const server = spawn("python3", [script, String(port), "--bind", "127.0.0.1", "--directory", root, ...(count ? ["--count"] : [])],
    { stdio: process.env.PT_SERVE_LOG ? "inherit" : "ignore" });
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
  const bytesSent = async () => Number(await (await fetch(`${url}.bytes-sent`)).text());
  if (count) await bytesSent();
  return { url, port, stop, bytesSent };
}

// A browser with a profile folder of its own; `profile` keeps one across restarts. `extraArgs`:
// more of Chromium's switches.
export async function launch(profile = null, options = {}, extraArgs = []) {
  const dir = profile ?? mkdtempSync(join(tmpdir(), "pt-chromium-"));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: "/usr/bin/chromium", args: [...flags, ...extraArgs], headless: true, viewport: { width: 540, height: 960 }, ...options,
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
