// The browser page's glue: loads pizza-tower.wasm, gives it the WASI calls, storage, sound and time zone it
// uses, runs its frames on requestAnimationFrame, shows its pixels on the canvas and its ad card as HTML.
import { DeviceDrawing } from "./device-drawing.js";
import { SaveLease, SaveLock, TabCard } from "./save-lock.js";

const FONT_FILES = {
  "usr/share/fonts/truetype/dejavu/DejaVuSans.ttf": "fonts/DejaVuSans.ttf",
  "usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf": "fonts/DejaVuSans-Bold.ttf",
};
const STORE_VERSION_KEY = "pizza-tower.store.v1";
// Set in sessionStorage by a stopped tab whose player asked to play there again: the reload asks at once.
const TAKE_OVER_KEY = "pizza-tower.take-over";
const SAMPLE_RATE = 44100;
const ERRNO = { SUCCESS: 0, BADF: 8, INVAL: 28, IO: 29, NOENT: 44, NOSYS: 52, SPIPE: 70, NOTCAPABLE: 76 };
const VIEW_KEYS = { Enter: 0, Escape: 1, Backspace: 2, ArrowUp: 3, ArrowDown: 4, PageUp: 5, PageDown: 6 };
// The mini-games' keys (pt_game_key): Escape when no overlay took it, and the catcher's steering.
const GAME_KEYS = { Escape: 0, ArrowLeft: 1, ArrowRight: 2, a: 3, A: 3, d: 4, D: 4 };

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

// The few WASI calls the C++ library makes: the console for stdout and stderr, the fonts as
// read-only files under a "/" that holds nothing else, the clocks, and exit.
export class Wasi {
  constructor(files) {
    this.files = files;  // path -> Uint8Array
    this.open = new Map();  // fd -> { data, pos }
    this.nextFd = 4;
    this.lines = ["", "", ""];
    this.log = [];
    this.memory = null;
  }
  view() { return new DataView(this.memory.buffer); }
  bytes(ptr, len) { return new Uint8Array(this.memory.buffer, ptr, len); }
  imports() {
    const w = this;
    return {
      clock_time_get(id, _precision, out) {
        const ns = id === 0 ? BigInt(Math.round((performance.timeOrigin + performance.now()) * 1000)) * 1000n
                            : BigInt(Math.round(performance.now() * 1e6));
        w.view().setBigUint64(out, ns, true);
        return ERRNO.SUCCESS;
      },
      fd_write(fd, iovs, count, written) {
        const v = w.view();
        let total = 0;
        for (let i = 0; i < count; i++) {
          const ptr = v.getUint32(iovs + i * 8, true), len = v.getUint32(iovs + i * 8 + 4, true);
          if (fd === 1 || fd === 2) w.print(fd, fromUtf8.decode(w.bytes(ptr, len)));
          total += len;
        }
        if (fd !== 1 && fd !== 2) return ERRNO.BADF;
        v.setUint32(written, total, true);
        return ERRNO.SUCCESS;
      },
      fd_read(fd, iovs, count, read) {
        const v = w.view();
        const file = w.open.get(fd);
        if (fd === 0) { v.setUint32(read, 0, true); return ERRNO.SUCCESS; }
        if (!file) return ERRNO.BADF;
        let total = 0;
        for (let i = 0; i < count; i++) {
          const ptr = v.getUint32(iovs + i * 8, true), len = v.getUint32(iovs + i * 8 + 4, true);
          const n = Math.min(len, file.data.length - file.pos);
          w.bytes(ptr, n).set(file.data.subarray(file.pos, file.pos + n));
          file.pos += n;
          total += n;
          if (n < len) break;
        }
        v.setUint32(read, total, true);
        return ERRNO.SUCCESS;
      },
      fd_seek(fd, offset, whence, out) {
        const file = w.open.get(fd);
        if (!file) return fd <= 2 ? ERRNO.SPIPE : ERRNO.BADF;
        const base = whence === 0 ? 0 : whence === 1 ? file.pos : file.data.length;
        const pos = base + Number(offset);
        if (pos < 0) return ERRNO.INVAL;
        file.pos = pos;
        w.view().setBigUint64(out, BigInt(pos), true);
        return ERRNO.SUCCESS;
      },
      fd_close(fd) { return w.open.delete(fd) ? ERRNO.SUCCESS : ERRNO.BADF; },
      fd_fdstat_get(fd, out) {
        const v = w.view();
        const type = fd <= 2 ? 2 : fd === 3 ? 3 : w.open.has(fd) ? 4 : -1;
        if (type < 0) return ERRNO.BADF;
        v.setUint8(out, type);
        v.setUint16(out + 2, 0, true);
        v.setBigUint64(out + 8, 0xffffffffffffffffn, true);
        v.setBigUint64(out + 16, 0xffffffffffffffffn, true);
        return ERRNO.SUCCESS;
      },
      fd_fdstat_set_flags() { return ERRNO.SUCCESS; },
      fd_prestat_get(fd, out) {
        if (fd !== 3) return ERRNO.BADF;
        const v = w.view();
        v.setUint32(out, 0, true);
        v.setUint32(out + 4, 1, true);
        return ERRNO.SUCCESS;
      },
      fd_prestat_dir_name(fd, ptr, len) {
        if (fd !== 3 || len < 1) return ERRNO.BADF;
        w.bytes(ptr, 1)[0] = 0x2f;
        return ERRNO.SUCCESS;
      },
      path_open(dirFd, _dirFlags, pathPtr, pathLen, oflags, _rights, _inherited, _fdFlags, out) {
        if (dirFd !== 3) return ERRNO.BADF;
        const path = fromUtf8.decode(w.bytes(pathPtr, pathLen)).replace(/^\/+/, "");
        // Read only: a screenshot or any other file the game would write has nowhere to go.
        if (oflags & 1) return ERRNO.NOTCAPABLE;
        const data = w.files[path];
        if (!data) return ERRNO.NOENT;
        const fd = w.nextFd++;
        w.open.set(fd, { data, pos: 0 });
        w.view().setUint32(out, fd, true);
        return ERRNO.SUCCESS;
      },
      proc_exit(code) { throw new Error(`pizza-tower exited with ${code}`); },
    };
  }
  print(fd, text) {
    const parts = (this.lines[fd] + text).split("\n");
    this.lines[fd] = parts.pop();
    for (const line of parts) {
      this.log.push(line);
      (fd === 2 ? console.error : console.log)(line);
    }
  }
  // A line of the game's log with its level (LogLevel's order): the game's own lines are
  // information, not errors, whatever stream the desktop writes them to.
  logLine(level, line) {
    this.log.push(line);
    (level <= 0 ? console.debug : level === 1 ? console.log : level === 2 ? console.warn : console.error)(line);
  }
}

// Sounds: the synthesized clips as AudioBuffers, made once the player touched the page (the
// browser allows no sound before). A clip asked for while it plays starts again. Synthesizing
// the clips takes a while, so it waits for a quiet moment after the first frame (prepare), or
// for the first touch if that comes sooner.
class Sound {
  constructor(makeClips) { this.makeClips = makeClips; this.clips = null; this.context = null; this.buffers = new Map(); this.playing = new Map(); }
  prepare() { this.clips ??= this.makeClips(); }
  unlock() {
    if (this.context) { if (this.context.state === "suspended") this.context.resume(); return; }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.prepare();
    this.context = new Context();
    for (const [name, samples] of this.clips) {
      const buffer = this.context.createBuffer(1, Math.max(1, samples.length), SAMPLE_RATE);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; i++) channel[i] = samples[i] / 32768;
      this.buffers.set(name, buffer);
    }
  }
  play(name) {
    const buffer = this.buffers.get(name);
    if (!this.context || !buffer) return;
    const old = this.playing.get(name);
    if (old) { try { old.stop(); } catch { /* already ended */ } }
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.context.destination);
    source.start();
    this.playing.set(name, source);
  }
  // The music loop, started and stopped as the game's setting says (read each frame).
  music(on) {
    if (!this.context) return;
    if (on && !this.loop) {
      const buffer = this.buffers.get("Music");
      if (!buffer) return;
      this.loop = this.context.createBufferSource();
      this.loop.buffer = buffer;
      this.loop.loop = true;
      this.loop.connect(this.context.destination);
      this.loop.start();
    } else if (!on && this.loop) {
      try { this.loop.stop(); } catch { /* already ended */ }
      this.loop = null;
    }
  }
}

// The full-screen advertisement stand-in as HTML over the game area: the engine decides what
// it says and when it may be closed (pt_ad_card), the page only shows it and passes the press.
class AdCardView {
  constructor(onPress) {
    const part = (tag, className, parent) => { const e = document.createElement(tag); e.className = className; parent?.appendChild(e); return e; };
    this.cover = part("div", "ad-cover");
    this.cover.hidden = true;
    this.cover.setAttribute("role", "dialog");
    this.cover.setAttribute("aria-modal", "true");
    const card = part("div", "ad-card", this.cover);
    this.title = part("div", "ad-title", card);
    this.body = part("p", "ad-body", card);
    this.reward = part("p", "ad-reward", card);
    this.ring = part("div", "ad-ring", card);
    this.count = part("span", "ad-count", this.ring);
    this.bar = part("div", "ad-bar", part("div", "ad-track", card));
    this.button = part("button", "ad-button", card);
    this.button.type = "button";
    this.wait = part("p", "ad-wait", card);
    this.button.addEventListener("click", onPress);
    // The game under the card gets nothing, as under the desktop's card.
    for (const kind of ["pointerdown", "pointermove", "pointerup", "wheel", "contextmenu"])
      this.cover.addEventListener(kind, (e) => { if (e.target !== this.button) e.preventDefault(); e.stopPropagation(); }, { passive: false });
    document.body.appendChild(this.cover);
    this.lines = "";
    this.area = "";
  }
  // `lines`: pt_ad_card's result text, or null when no card is up. `area`: the game's rectangle in CSS pixels.
  show(lines, area) {
    const key = area.map((v) => v.toFixed(1)).join();
    if (key !== this.area) {
      this.area = key;
      Object.assign(this.cover.style, { left: `${area[0]}px`, top: `${area[1]}px`, width: `${area[2]}px`, height: `${area[3]}px` });
    }
    if (lines === null) { if (!this.cover.hidden) { this.cover.hidden = true; this.lines = ""; } return; }
    if (lines === this.lines) return;
    const [slot, title, body, reward, count, progress, kind, button] = lines.split("\n");
    this.lines = lines;
    this.cover.hidden = false;
    // Only what changed is touched: the countdown's bar moves every frame, the rest seldom.
    const text = (e, t) => { if (e.textContent !== t) e.textContent = t; };
    if (this.cover.dataset.slot !== slot) this.cover.dataset.slot = slot;
    if (this.cover.dataset.button !== kind) this.cover.dataset.button = kind;
    this.cover.setAttribute("aria-label", title);
    text(this.title, title);
    text(this.body, body);
    text(this.reward, reward);
    this.reward.hidden = reward === "";
    text(this.count, count);
    this.bar.style.width = `${(Number(progress) * 100).toFixed(2)}%`;
    this.button.hidden = kind === "wait";
    text(this.button, kind === "wait" ? "" : button);
    this.wait.hidden = kind !== "wait";
    text(this.wait, kind === "wait" ? button : "");
  }
}

// A question over the page, with its buttons: resolves with the index of the one pressed.
function ask(title, text, buttons) {
  return new Promise((resolve) => {
    const cover = document.createElement("div");
    cover.className = "tab-cover ask-cover";
    cover.setAttribute("role", "dialog");
    cover.setAttribute("aria-modal", "true");
    const card = document.createElement("div");
    card.className = "tab-card";
    const head = document.createElement("p");
    head.className = "tab-title";
    head.textContent = title;
    const body = document.createElement("p");
    body.className = "ask-text";
    body.textContent = text;
    const row = document.createElement("div");
    row.className = "ask-buttons";
    buttons.forEach((label, i) => {
      const b = document.createElement("button");
      b.type = "button";
      b.className = i === buttons.length - 1 ? "tab-button ask-cancel" : "tab-button";
      b.textContent = label;
      b.addEventListener("click", () => { cover.remove(); resolve(i); });
      row.appendChild(b);
    });
    card.append(head, body, row);
    cover.appendChild(card);
    for (const kind of ["pointerdown", "pointermove", "pointerup", "wheel", "contextmenu"])
      cover.addEventListener(kind, (e) => { if (e.target.tagName !== "BUTTON") e.preventDefault(); e.stopPropagation(); }, { passive: false });
    document.body.appendChild(cover);
  });
}

function storeKey(params) { return STORE_VERSION_KEY + (params.get("store") ? "." + params.get("store") : ""); }

// The module compiles while the fonts download: neither waits for the other. (index.html
// asks for all three early with preload links.)
function compileGame() {
  return WebAssembly.compileStreaming(fetch("pizza-tower.wasm"))
    // A server that does not say application/wasm: compiled from the bytes instead.
    .catch(() => fetch("pizza-tower.wasm").then((r) => r.arrayBuffer()).then((b) => WebAssembly.compile(b)));
}

export async function start(canvas, params = new URLSearchParams(location.search)) {
  // When each start-up step ended, in ms since the page began loading (pizzaTower.startup);
  // frameStart is when the first frame began, firstFrame when it was on the canvas.
  const startup = { module: performance.now() };
  const compiling = compileGame();
  // Asked for before the WebGL context is made below, so their bytes come in meanwhile.
  const fontsLoading = Promise.all(Object.entries(FONT_FILES).map(async ([path, url]) => {
    const r = await fetch(url);
    return [path, new Uint8Array(r.ok ? await r.arrayBuffer() : new ArrayBuffer(0))];
  }));
  fontsLoading.catch(() => {});  // a failure surfaces where it is awaited, not as an unhandled one first
  // The save is this tab's only while it holds the lock: asked for at once, so the answer is
  // there by the time the module is.
  const key = storeKey(params);
  const lock = SaveLock.available() ? new SaveLock(`pizza-tower.save.${key}`) : new SaveLease(`pizza-tower.save.${key}`);
  const holding = lock.request({ ifAvailable: true });
  // Frames are drawn by WebGL from the module's triangles when the page has it (?drawing=software
  // keeps the module's own pixels, copied to a 2D canvas as before). The context and its shaders
  // are made now, while the module and the fonts download, not after.
  const device = params.get("drawing") === "software" ? null : DeviceDrawing.create(canvas);
  startup.device = performance.now();
  const fontEntries = await fontsLoading;
  startup.fonts = performance.now();
  const wasi = new Wasi(Object.fromEntries(fontEntries.filter(([, d]) => d.length > 0)));
  let pendingStore = null;
  // The store's text as read: a copy kept aside is this string itself, so even text that is
  // not valid UTF-16 (which the game sees with replacement characters) is kept as it was.
  let lastRead = null;
  let exports = null;
  let sound = null;
  // Why the last read or write of the store failed, in the browser's words (store_error).
  let storeError = "";
  const failed = (e) => { storeError = `${e?.name ?? "Error"}: ${e?.message ?? e}`.slice(0, 200); return e; };
  // Set when this tab cannot be sure it is the only one writing the save: it never writes.
  let notSaving = null;
  // The key of the game an import replaced last, kept by store_keep.
  let lastKept = null;
  const env = {
    store_read() {
      let text;
      try { text = localStorage.getItem(key); } catch (e) { failed(e); return -1; }
      lastRead = text ?? "";
      pendingStore = utf8.encode(lastRead);
      return pendingStore.length;
    },
    store_error(ptr, capacity) {
      const bytes = utf8.encode(storeError).slice(0, capacity);
      new Uint8Array(exports.memory.buffer, ptr, bytes.length).set(bytes);
      return bytes.length;
    },
    log_line(level, ptr, len) { wasi.logLine(level, fromUtf8.decode(new Uint8Array(exports.memory.buffer, ptr, len))); },
    store_copy(ptr) { new Uint8Array(exports.memory.buffer, ptr, pendingStore.length).set(pendingStore); pendingStore = null; },
    store_write(ptr, len) {
      if (notSaving) { storeError = notSaving; return 0; }
      // Another tab took the save while this one was frozen: nothing more is written.
      if (!lock.owner()) { storeError = "another tab took this game over"; queueMicrotask(() => lock.lost()); return 0; }
      // One setItem: the browser keeps the old text or the new one, never a part.
      try { localStorage.setItem(key, fromUtf8.decode(new Uint8Array(exports.memory.buffer, ptr, len))); return 1; } catch (e) { failed(e); return 0; }
    },
    // The text the game could not read (the last one read), kept under "<key>.unreadable.<when>" before the first
    // save replaces it (a second copy in the same millisecond gets a number after it).
    store_set_aside(ptr, len, namePtr, capacity) {
      try {
        const when = new Date().toISOString();
        let side = `${key}.unreadable.${when}`;
        for (let n = 2; localStorage.getItem(side) !== null; n++) side = `${key}.unreadable.${when}.${n}`;
        const text = fromUtf8.decode(new Uint8Array(exports.memory.buffer, ptr, len));
        localStorage.setItem(side, lastRead !== null && utf8.encode(lastRead).length === len ? lastRead : text);
        const name = utf8.encode(side).slice(0, capacity);
        new Uint8Array(exports.memory.buffer, namePtr, name.length).set(name);
        return name.length;
      } catch { return -1; }
    },
    // The store as it was before an import replaced it, kept under "<key>.before-import.<when>",
    // as the desktop's import keeps a snapshot. 1 when kept.
    store_keep(ptr, len) {
      try {
        const kept = `${key}.before-import.${new Date().toISOString()}`;
        localStorage.setItem(kept, fromUtf8.decode(new Uint8Array(exports.memory.buffer, ptr, len)));
        lastKept = kept;
        return 1;
      } catch { return 0; }
    },
    // The save as a file the player keeps: the browser's download of a text file.
    save_download(ptr, len) {
      const blob = new Blob([new Uint8Array(exports.memory.buffer, ptr, len).slice()], { type: "text/plain" });
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "pizza-tower.save";
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    },
    // A file the player picks, handed to the game to check and import (pt_import_save).
    save_choose() { chooseSave(); },
    play_sound(ptr, len) { if (sound) sound.play(fromUtf8.decode(new Uint8Array(exports.memory.buffer, ptr, len))); },
    // getTimezoneOffset is UTC minus local in minutes, for the instant asked about (so with the
    // daylight saving of that day); a moment beyond Date's range reads as UTC.
    zone_offset(utcSeconds) {
      const minutes = new Date(utcSeconds * 1000).getTimezoneOffset();
      return Number.isFinite(minutes) ? Math.round(-minutes * 60) : 0;
    },
  };
  // The tap on the panel's import button is still fresh when the frame runs it, so the
  // browser lets the page open its file chooser.
  const chooseSave = () => {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".save,.txt,text/plain";
    input.addEventListener("change", async () => {
      const file = input.files?.[0];
      if (file) await importSave(await file.text());
    });
    input.click();
  };
  // A checked file replaces this game only once the player said so, knowing what each holds;
  // the game it replaces is kept in this browser and the bar below brings it back.
  const importSave = async (text) => {
    if (passString(text, (p, n) => exports.pt_import_check(p, n)) !== 1) return false;
    const [gold, floors, newGold, newFloors] = resultText().split("\n");
    const floorsText = (n) => `${n} ${n === "1" ? "floor" : "floors"}`;
    const choice = await ask("Replace this game?",
      `This game: ${gold} gold, ${floorsText(floors)}\nThe file's game: ${newGold} gold, ${floorsText(newFloors)}\n` +
      "This game is kept in this browser, and can be brought back.", ["Replace", "Cancel"]);
    if (choice !== 0 || passString(text, (p, n) => exports.pt_import_save(p, n)) !== 1) return false;
    undoBar.offer(lastKept);
    return true;
  };
  const imports = { wasi_snapshot_preview1: wasi.imports(), pizza: env };
  const instance = await WebAssembly.instantiate(await compiling, imports);
  exports = instance.exports;
  wasi.memory = exports.memory;
  exports._initialize();
  startup.wasm = performance.now();

  const passString = (text, fn) => {
    const bytes = utf8.encode(text);
    const ptr = exports.pt_alloc(bytes.length);
    new Uint8Array(exports.memory.buffer, ptr, bytes.length).set(bytes);
    const r = fn(ptr, bytes.length);
    exports.pt_free(ptr);
    return r;
  };
  const resultText = () => fromUtf8.decode(new Uint8Array(exports.memory.buffer, exports.pt_result(), exports.pt_result_length()));

  sound = new Sound(() => {
    const clips = [];
    for (let i = 0; i < exports.pt_clip_count(); i++) {
      exports.pt_clip_name(i);
      const name = resultText();
      clips.push([name, new Int16Array(exports.memory.buffer, exports.pt_clip_samples(), exports.pt_clip_length()).slice()]);
    }
    return clips;
  });

  // Another tab plays: its card waits here, before the store is read, until the save is this tab's.
  const tabCard = new TabCard(() => lock.ask());
  if (lock instanceof SaveLease) {
    // No lock to wait in line for: a tab that does not hold the lease plays, and saves nothing.
    if (!(await holding)) notSaving = lock.refusal;
  } else if (!(await holding)) {
    // A tab whose player pressed "Play here" after it stopped asks at once.
    const asked = sessionStorage.getItem(TAKE_OVER_KEY) === key;
    sessionStorage.removeItem(TAKE_OVER_KEY);
    tabCard.show();
    startup.waitedForTab = true;
    await lock.take(asked);
    tabCard.hide();
  }
  startup.lock = performance.now();

  const seed = new Uint32Array(2);
  crypto.getRandomValues(seed);
  const args = params.get("args") ?? "";
  if (passString(args, (p, n) => exports.pt_start(p, n, (performance.timeOrigin + performance.now()) * 1000, seed[0], seed[1])) !== 0)
    throw new Error(resultText());
  const headless = exports.pt_headless() === 1;
  startup.engine = performance.now();

  if (device) {
    device.exports = exports;
    exports.pt_device_drawing(1);
  }
  // Layout: the canvas covers the page in device pixels; the insets come from the CSS
  // safe-area environment (a phone's notch and home bar).
  const context = device ? null : canvas.getContext("2d", { alpha: false });
  const probe = document.createElement("div");
  probe.className = "safe-probe";
  document.body.appendChild(probe);
  const gameCanvas = document.createElement("canvas");
  const gameContext = gameCanvas.getContext("2d");
  const bannerCanvas = document.createElement("canvas");
  const bannerContext = bannerCanvas.getContext("2d");
  let dpr = 1, canvasAt = [0, 0];
  const layout = () => {
    dpr = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    canvasAt = [box.left, box.top];
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr)), h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
    const s = getComputedStyle(probe);
    const inset = (side) => Math.round(parseFloat(s[side]) * dpr) || 0;
    exports.pt_layout(w, h, inset("paddingTop"), inset("paddingRight"), inset("paddingBottom"), inset("paddingLeft"));
  };
  layout();
  startup.scene = performance.now();
  // Every change of size refits the game: a resized window, a turned phone, a mobile
  // browser's bars coming and going (the visual viewport's own resize).
  window.addEventListener("resize", layout);
  window.addEventListener("orientationchange", layout);
  window.visualViewport?.addEventListener("resize", layout);

  const blit = (ctx, off, offCtx, ptr, w, h, x, y, dw, dh) => {
    if (w <= 0 || h <= 0) return;
    if (off.width !== w || off.height !== h) { off.width = w; off.height = h; }
    offCtx.putImageData(new ImageData(new Uint8ClampedArray(exports.memory.buffer, ptr, w * h * 4), w, h), 0, 0);
    ctx.drawImage(off, 0, 0, w, h, x, y, dw, dh);
  };
  // The store's notice as last read (the game shows it itself), for pizzaTower.storeNotice().
  let storeNotice = "";
  // After an import: the way back to the game it replaced.
  const undoBar = {
    bar: null,
    offer(keptKey) {
      this.bar?.remove();
      if (!keptKey) return;
      const bar = this.bar = document.createElement("div");
      bar.className = "undo-bar";
      const text = document.createElement("span");
      text.textContent = "Save imported.";
      const back = document.createElement("button");
      back.type = "button";
      back.className = "undo-back";
      back.textContent = "Bring back the replaced game";
      back.addEventListener("click", () => {
        let kept = null;
        try { kept = localStorage.getItem(keptKey); } catch { /* refused: the notice below says so */ }
        if (kept !== null && passString(kept, (p, n) => exports.pt_restore_kept(p, n)) === 1) this.offer(lastKept);
        else bar.remove();
      });
      const close = document.createElement("button");
      close.type = "button";
      close.className = "undo-close";
      close.textContent = "\u00d7";
      close.setAttribute("aria-label", "Close");
      close.addEventListener("click", () => bar.remove());
      bar.append(text, back, close);
      document.body.appendChild(bar);
    },
  };
  const adCard = new AdCardView(() => {
    sound.unlock();
    if (exports.pt_ad_press()) adCard.show(null, area);
  });
  // The game area in CSS pixels, for the ad card.
  let area = [0, 0, 0, 0];
  // Where a driven game's frame of fw × fh goes: fitted to the page.
  const fitted = (fw, fh) => {
    const scale = Math.min(canvas.width / fw, canvas.height / fh);
    return [(canvas.width - fw * scale) / 2, (canvas.height - fh * scale) / 2, fw * scale, fh * scale].map(Math.round);
  };
  const draw = () => {
    let x = exports.pt_box(0), y = exports.pt_box(1), w = exports.pt_box(2), h = exports.pt_box(3);
    const bh = exports.pt_box(4);
    if (device) {
      device.clear(18, 12, 10);
      if (headless) [x, y, w, h] = fitted(exports.pt_geometry(0, 8), exports.pt_geometry(0, 9));
      device.draw(0, x, y, w, h, [0, 0, 0]);
      // Called with no room too: the strip's textures are sent even while it is not shown.
      device.draw(1, x, y + h, w, headless ? 0 : bh);
      area = [canvasAt[0] + x / dpr, canvasAt[1] + y / dpr, w / dpr, h / dpr];
      adCard.show(exports.pt_ad_card() ? resultText() : null, area);
      return;
    }
    context.fillStyle = "rgb(18,12,10)";
    context.fillRect(0, 0, canvas.width, canvas.height);
    const fw = exports.pt_frame_width(), fh = exports.pt_frame_height();
    if (headless) {
      // A driven game draws at its own screen size, fitted to the page.
      const scale = Math.min(canvas.width / fw, canvas.height / fh);
      [x, y, w, h] = [(canvas.width - fw * scale) / 2, (canvas.height - fh * scale) / 2, fw * scale, fh * scale];
      blit(context, gameCanvas, gameContext, exports.pt_frame_pixels(), fw, fh, x, y, w, h);
    } else {
      context.imageSmoothingEnabled = fw !== w;
      blit(context, gameCanvas, gameContext, exports.pt_frame_pixels(), fw, fh, x, y, w, h);
      if (bh > 0) blit(context, bannerCanvas, bannerContext, exports.pt_banner_pixels(), exports.pt_banner_width(), exports.pt_banner_height(), x, y + h, w, bh);
    }
    area = [canvasAt[0] + x / dpr, canvasAt[1] + y / dpr, w / dpr, h / dpr];
    adCard.show(exports.pt_ad_card() ? resultText() : null, area);
  };

  // The primary pointer (the first finger, or the mouse) plays; the page neither scrolls nor zooms.
  const at = (e) => { const r = canvas.getBoundingClientRect(); return [(e.clientX - r.left) * dpr, (e.clientY - r.top) * dpr]; };
  const pointer = (kind) => (e) => {
    if (!e.isPrimary) return;
    e.preventDefault();
    if (kind === 0) { sound.unlock(); canvas.setPointerCapture?.(e.pointerId); }
    const [px, py] = at(e);
    exports.pt_pointer(kind, px, py);
  };
  canvas.addEventListener("pointerdown", pointer(0));
  canvas.addEventListener("pointermove", pointer(1));
  canvas.addEventListener("pointerup", pointer(2));
  canvas.addEventListener("pointercancel", pointer(2));
  canvas.addEventListener("wheel", (e) => {
    e.preventDefault();
    const [px, py] = at(e);
    exports.pt_wheel(px, py, -e.deltaY / (e.deltaMode === 0 ? 100 : 3));
  }, { passive: false });
  window.addEventListener("keydown", (e) => {
    if (e.key in VIEW_KEYS) {
      const taken = exports.pt_key(VIEW_KEYS[e.key]) === 1;
      if (e.key === "Escape" && !taken && !e.repeat) exports.pt_game_key(GAME_KEYS.Escape, 1);
      e.preventDefault();
    }
    else if (e.key === "F1") { exports.pt_toggle_inspector(); e.preventDefault(); }
    else if (e.key === "m" || e.key === "M") exports.pt_toggle_sound();
    else if (e.key in GAME_KEYS && !e.repeat) { exports.pt_game_key(GAME_KEYS[e.key], 1); e.preventDefault(); }
  });
  window.addEventListener("keyup", (e) => { if (e.key in GAME_KEYS) exports.pt_game_key(GAME_KEYS[e.key], 0); });

  // Frames: real time between animation frames; the time each frame took is kept for the
  // figures (pizzaTower.frameTimes()).
  const frameTimes = [], moduleTimes = [];
  let last = null, firstFrameMs = null, stopped = false;
  const frame = (now) => {
    if (stopped) return;
    const begin = performance.now();
    startup.frameStart ??= begin;
    exports.pt_frame(last === null ? 1 / 60 : Math.max(0, now - last) / 1000);
    sound.music(exports.pt_music_on() === 1);
    moduleTimes.push(performance.now() - begin);
    if (moduleTimes.length > 2000) moduleTimes.shift();
    draw();
    last = now;
    const spent = performance.now() - begin;
    frameTimes.push(spent);
    if (frameTimes.length > 2000) frameTimes.shift();
    if (firstFrameMs === null) {
      startup.firstFrame = firstFrameMs = performance.now();
      if (window.requestIdleCallback) requestIdleCallback(() => sound.prepare());
      else setTimeout(() => sound.prepare(), 100);
    }
    requestAnimationFrame(frame);
  };
  // Hidden, the page runs no frames: the game saves the moment it left and, when shown again,
  // offers the time away; the frame after the return counts from the return.
  const visibility = () => {
    if (stopped) return;
    if (document.visibilityState === "hidden") exports.pt_pause();
    else { exports.pt_resume(); last = null; }
  };
  document.addEventListener("visibilitychange", visibility);
  if (document.visibilityState === "hidden") exports.pt_pause();
  window.addEventListener("pagehide", () => { exports.pt_shutdown(); stopped = true; lock?.release?.(); });
  // Another tab takes the save: this one saves, stops and shows the card, whose button takes it
  // back (the page loads again, so it plays from the store as the other tab left it).
  const stopForOtherTab = () => {
    stopped = true;
    tabCard.show();
  };
  const reloadToTakeBack = () => { sessionStorage.setItem(TAKE_OVER_KEY, key); location.reload(); };
  lock.onTakeOver = () => { exports.pt_shutdown(); lock.release?.(); stopForOtherTab(); lock.ask = reloadToTakeBack; };
  lock.onLost = () => { exports.pt_stop(); stopForOtherTab(); lock.ask = reloadToTakeBack; };
  window.addEventListener("pageshow", (e) => { if (e.persisted) location.reload(); });
  // The first frame at once, not at the next animation frame: the page is set up, and the
  // browser shows it at its next paint either way. A hidden page waits for its first one.
  if (document.visibilityState === "hidden") requestAnimationFrame(frame);
  else frame(performance.now());

  return {
    headless,
    // Runs driver lines and gives back what they printed (and `error: line N: ...`).
    run(text) { passString(String(text), (p, n) => exports.pt_run(p, n)); return resultText(); },
    frameTimes: () => frameTimes.slice(),
    // The module's part of each frame (the game's frame and its drawing list or pixels).
    moduleTimes: () => moduleTimes.slice(),
    drawing: device ? "webgl" : "software",
    // The whole canvas as drawn now, RGBA rows from the top, whichever way frames are drawn.
    pixels() {
      if (!device) return context.getImageData(0, 0, canvas.width, canvas.height).data;
      exports.pt_redraw();
      draw();
      return device.read(0, 0, canvas.width, canvas.height);
    },
    // The current state drawn both ways in one task: WebGL's pixels of the game area against the
    // module's software picture. Null without WebGL or when the area is scaled.
    compareDrawing() {
      if (!device) return null;
      exports.pt_redraw();
      draw();
      let x = exports.pt_box(0), y = exports.pt_box(1), w = exports.pt_box(2), h = exports.pt_box(3);
      if (headless) [x, y, w, h] = fitted(exports.pt_geometry(0, 8), exports.pt_geometry(0, 9));
      const shown = device.read(x, y, w, h);
      exports.pt_software_frame();
      const fw = exports.pt_frame_width(), fh = exports.pt_frame_height();
      if (fw !== w || fh !== h) return null;
      const soft = new Uint8Array(exports.memory.buffer, exports.pt_frame_pixels(), fw * fh * 4);
      let total = 0, far = 0;
      for (let i = 0; i < soft.length; i += 4) {
        let most = 0;
        for (let c = 0; c < 3; c++) { const d = Math.abs(soft[i + c] - shown[i + c]); total += d; most = Math.max(most, d); }
        if (most > 48) far++;
      }
      return { width: w, height: h, mean: total / (3 * w * h), far: far / (w * h) };
    },
    firstFrameMs: () => firstFrameMs,
    // What the store tells the player now ("" when nothing), read fresh from the module.
    storeNotice: () => { if (exports.pt_store_notice()) storeNotice = resultText(); return storeNotice; },
    // A save file's text imported as the settings panel's chooser would (the question included);
    // resolves true when it replaced the game.
    importSave,
    // Whether this tab writes the save (false: another tab may be writing it; see SaveLease).
    saving: () => notSaving === null,
    startup,
    log: wasi.log,
  };
}
