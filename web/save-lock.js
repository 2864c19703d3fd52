// One tab per save: the page plays only while it holds an exclusive Web Lock named after its
// save. A second tab shows a card instead of the game; its button asks the playing tab to save
// and stop, and the second tab plays once the lock is its own.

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
  // it plays without one, as before).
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
