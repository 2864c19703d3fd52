// One tab per save: the page saves only while it holds an exclusive Web Lock named after its
// save (or, without Web Locks, a lease in localStorage: SaveLease). With a lock, a second tab
// shows a card instead of the game; its button asks the playing tab to save and stop, and the
// second tab plays once the lock is its own.

const TAKE_OVER = "take-over";
// A playing tab that does not answer in this time (frozen in the background) has its lock
// taken from it; it stops, without saving, when it wakes.
const ANSWER_MS = 3000;

export class SaveLock {
  constructor(name) {
    this.name = name;
    // Who got the lock last, in localStorage, which every tab reads at once: a tab that lost
    // the lock while it was frozen learns of it before its next save, not a moment later.
    this.ownerKey = `${name}.owner`;
    this.id = crypto.getRandomValues(new Uint32Array(2)).join("-");
    this.channel = "BroadcastChannel" in window ? new BroadcastChannel(name) : null;
    this.release = null;    // set while this tab holds the lock: lets it go
    this.onTakeOver = null; // another tab asks for the save: save, stop, then call release()
    this.onLost = null;     // the lock was taken without asking: stop without saving
    this.ask = () => {};
    if (this.channel) this.channel.onmessage = (e) => {
      if (e.data !== TAKE_OVER || !this.release) return;
      // Asked while frozen, and taken since: the save is no longer this tab's to write.
      if (this.owner()) this.onTakeOver?.(); else this.lost();
    };
  }

  // Whether the browser has Web Locks (a page served over plain http from another host has not:
  // SaveLease stands in).
  static available() { return Boolean(navigator.locks?.request); }

  // Resolves true once held, or false at once with `ifAvailable` when another tab holds it.
  // Rejects when `signal` aborts the wait.
  request(options) {
    return new Promise((resolve, reject) => {
      let held = false;
      navigator.locks.request(this.name, options, (lock) => {
        if (!lock) { resolve(false); return undefined; }
        held = true;
        try { localStorage.setItem(this.ownerKey, this.id); } catch { /* storage blocked: the lock alone decides */ }
        resolve(true);
        return new Promise((r) => { this.release = () => { this.release = null; r(); }; });
      }).catch((e) => {
        if (!held) { reject(e); return; }
        // Stolen by a tab whose player took over while this one did not answer.
        this.lost();
      });
    });
  }

  // Whether the save is still this tab's: checked before every write.
  owner() {
    try { const o = localStorage.getItem(this.ownerKey); return o === null || o === this.id; } catch { return true; }
  }

  lost() {
    if (this.gone) return;
    this.gone = true;
    this.release = null;
    this.onLost?.();
  }

  // Waits for the lock, in the queue behind its holder (a tab that closes lets it go). ask()
  // asks the holder to give it up; a holder that does not answer loses it to this tab.
  async take(askNow) {
    const waiting = new AbortController();
    const queued = this.request({ signal: waiting.signal }).then(() => true, () => false);
    const unanswered = new Promise((r) => {
      this.ask = () => { this.channel?.postMessage(TAKE_OVER); setTimeout(() => r(false), ANSWER_MS); };
    });
    if (askNow) this.ask();
    const got = await Promise.race([queued, unanswered]);
    this.ask = () => {};
    if (got) return;
    waiting.abort();
    // Granted in the meantime: the abort came too late and the lock is already this tab's.
    if (await queued) return;
    await this.request({ steal: true });
  }
}

// The card a tab without the save shows over the page: what is going on and a button to play here.
export class TabCard {
  constructor(onPress) {
    this.cover = document.createElement("div");
    this.cover.className = "tab-cover";
    this.cover.hidden = true;
    this.cover.setAttribute("role", "dialog");
    this.cover.setAttribute("aria-modal", "true");
    const card = document.createElement("div");
    card.className = "tab-card";
    const title = document.createElement("p");
    title.className = "tab-title";
    title.textContent = "The game is open in another tab";
    this.button = document.createElement("button");
    this.button.type = "button";
    this.button.className = "tab-button";
    this.button.textContent = "Play here";
    this.button.addEventListener("click", () => { this.button.disabled = true; onPress(); });
    card.append(title, this.button);
    this.cover.appendChild(card);
    // Nothing under the card is touched.
    for (const kind of ["pointerdown", "pointermove", "pointerup", "wheel", "contextmenu"])
      this.cover.addEventListener(kind, (e) => { if (e.target !== this.button) e.preventDefault(); e.stopPropagation(); }, { passive: false });
    document.body.appendChild(this.cover);
  }
  show() { this.button.disabled = false; this.cover.hidden = false; document.body.dataset.tab = "elsewhere"; }
  hide() { this.cover.hidden = true; delete document.body.dataset.tab; }
}

// Where Web Locks are missing (plain http from a name that is not loopback, as a phone reaches
// ./play --web on the local network): a lease in localStorage instead. The owner writes its id
// and the time every BEAT_MS; a lease whose time is older than STALE_MS belongs to a tab that
// is gone (or frozen: it finds out at its next write, as with a lock taken from it). A tab that
// finds the lease held by a live tab, or cannot read or write it, cannot be sure it is the
// only writer: it plays without saving and says so.
const BEAT_MS = 1000;
const STALE_MS = 5000;
// Two tabs starting at one instant both write a claim; after this, the one whose claim is
// still there holds the lease.
const SETTLE_MS = 150;

export class SaveLease {
  constructor(name) {
    this.key = `${name}.lease`;
    this.id = crypto.getRandomValues(new Uint32Array(2)).join("-");
    this.release = null;
    this.onTakeOver = null;  // never called: no other tab asks a lease's holder
    this.onLost = null;
    this.ask = () => {};
    this.timer = null;
    // Why this tab does not save, when it does not (the notice's words).
    this.refusal = null;
  }
  lease() {
    const text = localStorage.getItem(this.key);
    if (text === null) return null;
    try { const l = JSON.parse(text); return typeof l?.owner === "string" && Number.isFinite(l.beat) ? l : null; } catch { return null; }
  }
  write() { localStorage.setItem(this.key, JSON.stringify({ owner: this.id, beat: Date.now() })); }
  // Resolves true once this tab holds the lease; false when another live tab does or the lease
  // cannot be read or written (refusal then says which).
  async request() {
    try {
      const held = this.lease();
      if (held && held.owner !== this.id && Date.now() - held.beat < STALE_MS) {
        this.refusal = "another tab is playing this game (reload this page to play here once it is closed)";
        return false;
      }
      this.write();
      await new Promise((r) => setTimeout(r, SETTLE_MS));
      if (this.lease()?.owner !== this.id) {
        this.refusal = "another tab started this game at the same moment (reload this page to play here once it is closed)";
        return false;
      }
    } catch (e) {
      this.refusal = `this tab cannot be sure it is the only one playing (${e.name})`;
      return false;
    }
    this.timer = setInterval(() => {
      if (!this.owner()) { this.lost(); return; }
      try { this.write(); } catch { /* the next write's check decides */ }
    }, BEAT_MS);
    this.release = () => {
      this.release = null;
      clearInterval(this.timer);
      try { if (this.lease()?.owner === this.id) localStorage.removeItem(this.key); } catch { /* gone with the tab */ }
    };
    return true;
  }
  // Checked before every write: the lease is still this tab's.
  owner() {
    try { return this.lease()?.owner === this.id; } catch { return false; }
  }
  lost() {
    if (this.gone) return;
    this.gone = true;
    clearInterval(this.timer);
    this.release = null;
    this.onLost?.();
  }
}
