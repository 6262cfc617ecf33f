// The page around the game: the canvas, sound through Web Audio, the buttons, touch controls,
// screenshots and key scripts. The program (quorven.js, built from the C++ web host) reaches it
// through Module.page; it reaches the program through the functions that the build exports.
"use strict";

(function () {
  const canvas = document.getElementById("screen");
  const context2d = canvas.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");
  const faultLine = document.getElementById("fault");
  const stage = document.getElementById("stage");
  const screenBox = document.getElementById("screen-box");
  const params = new URLSearchParams(location.search);

  // ?frames=N: run without the clock to the start of retrace N and stand there.
  let standAt = 0;
  if (params.has("frames")) {
    const text = params.get("frames");
    if (/^[1-9][0-9]{0,11}$/.test(text)) standAt = Number(text);
    else showFault(`?frames needs a whole number of at least 1, got "${text}": running on the clock`);
  }

  function showFault(text) {
    faultLine.textContent = text;
    faultLine.hidden = text === "";
  }
  function say(text) {
    statusLine.textContent = text;
  }

  // The program's exported functions, called directly.
  function call(name, ...args) {
    return Module[`_${name}`](...args);
  }
  function callText(name, ...args) {
    return Module.UTF8ToString(call(name, ...args));
  }
  // Calls `name` with strings copied into the program's memory for the call.
  function callWithText(name, ...texts) {
    const pointers = texts.map((text) => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(text, pointer, size);
      return pointer;
    });
    try {
      return Module.UTF8ToString(call(name, ...pointers));
    } finally {
      pointers.forEach((pointer) => Module._free(pointer));
    }
  }

  // ---- Settings kept in the browser -------------------------------------------------------
  // pauseOnBlur: the page pauses and mutes while another window has the focus.
  const settings = { volume: 0.8, muted: false, pauseOnBlur: true };
  try {
    const saved = JSON.parse(localStorage.getItem("quorven.settings") || "{}");
    if (typeof saved.volume === "number" && saved.volume >= 0 && saved.volume <= 1)
      settings.volume = saved.volume;
    if (typeof saved.muted === "boolean") settings.muted = saved.muted;
    if (typeof saved.pauseOnBlur === "boolean") settings.pauseOnBlur = saved.pauseOnBlur;
  } catch (e) {
    // Storage refused (a private window, file://): the defaults stand.
  }
  function saveSettings() {
    try {
      localStorage.setItem("quorven.settings", JSON.stringify(settings));
    } catch (e) {
      // Nothing to keep them in: they last as long as the page.
    }
  }

  // ---- The picture and the page around it -------------------------------------------------
  // The picture is never smaller than 320 x 240 where the window is at least that big: where
  // the toolbar and help would leave less, or the window is short (a phone in landscape), they
  // fold away behind the menu button and the picture takes the whole height.
  const MIN_WIDTH = 320, MIN_HEIGHT = 240, SHORT_WINDOW = 480;
  // Touch controls: five cells across (the pad's three, the buttons' two) beside the picture in
  // landscape, three rows below it in portrait, and the gaps between them (style.css). A cell is
  // as large as the picture at full height leaves room for, from CELL_MIN to CELL_MAX, but never
  // so large that the picture beside the controls is under 320 x 240 (down to CELL_LEAST).
  const CELL_MIN = 40, CELL_MAX = 64, CELL_LEAST = 24, GAPS_ACROSS = 7 * 8, GAPS_BELOW = 4 * 8;
  const menuButton = document.getElementById("menu");
  let touchShown = false;

  // The largest 4:3 rectangle that fits the box, in whole device pixels.
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const boxWidth = screenBox.clientWidth, boxHeight = screenBox.clientHeight;
    let width = boxWidth, height = (boxWidth * 3) / 4;
    if (height > boxHeight) {
      height = boxHeight;
      width = (boxHeight * 4) / 3;
    }
    width = Math.max(1, Math.floor(width * ratio)) / ratio;
    height = Math.max(1, Math.floor(height * ratio)) / ratio;
    canvas.style.width = `${width}px`;
    canvas.style.height = `${height}px`;
    return { width, height };
  }

  function layOut() {
    const width = window.innerWidth, height = window.innerHeight;
    if (touchShown) {
      const room = width > height
        ? (width - (height * 4) / 3 - GAPS_ACROSS) / 5
        : (height - (width * 3) / 4 - GAPS_BELOW) / 3;
      const besideLeast = width > height ? (width - MIN_WIDTH - GAPS_ACROSS) / 5 : CELL_MAX;
      const cell = Math.floor(Math.max(CELL_LEAST,
        Math.min(CELL_MAX, Math.max(CELL_MIN, room), besideLeast)));
      document.body.style.setProperty("--cell", `${cell}px`);
    }
    document.body.classList.remove("folded");
    const open = fitScreen();
    const fold = height < SHORT_WINDOW || open.width < MIN_WIDTH || open.height < MIN_HEIGHT;
    if (fold) {
      document.body.classList.add("folded");
      fitScreen();
    } else {
      showMenu(false);
    }
  }
  function showMenu(open) {
    document.body.classList.toggle("menu-open", open);
    menuButton.setAttribute("aria-expanded", String(open));
  }
  menuButton.addEventListener("click", () => {
    showMenu(!document.body.classList.contains("menu-open"));
  });
  new ResizeObserver(layOut).observe(document.body);
  window.addEventListener("resize", layOut);

  // The help line names the controls last used: keys, a game pad or the touch screen.
  function usingDevice(device) {
    if (document.body.dataset.device !== device) document.body.dataset.device = device;
  }
  window.addEventListener("keydown", () => usingDevice("keys"), { capture: true, passive: true });
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch") usingDevice("touch");
  }, { capture: true, passive: true });
  window.addEventListener("gamepadconnected", () => usingDevice("pad"));
  setInterval(() => {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (const pad of pads) {
      if (!pad || !pad.connected) continue;
      if (pad.buttons.some((button) => button.pressed) || pad.axes.some((axis) => Math.abs(axis) > 0.5))
        usingDevice("pad");
    }
  }, 250);

  let framesShown = 0;
  let firstFrameAt = 0;
  function present(pointer, frame) {
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, 320 * 200 * 4);
    context2d.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    canvas.dataset.frame = String(frame);
    framesShown += 1;
    if (!firstFrameAt) firstFrameAt = performance.now();
  }

  function modeSet(mode) {
    canvas.classList.toggle("off", mode !== 0x13);
  }

  // ---- Sound --------------------------------------------------------------------------------
  // The worklet plays what the program hands it, in order, and says how much it has taken.
  function workletSource() {
    class QuorvenOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = [];
        this.offset = 0;
        this.played = 0;
        this.starved = 0;
        this.quanta = 0;
        this.peak = 0;
        this.port.onmessage = (event) => this.queue.push(event.data);
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let filled = 0;
        while (filled < out.length && this.queue.length) {
          const block = this.queue[0];
          const count = Math.min(out.length - filled, block.length - this.offset);
          out.set(block.subarray(this.offset, this.offset + count), filled);
          filled += count;
          this.offset += count;
          if (this.offset === block.length) {
            this.queue.shift();
            this.offset = 0;
          }
        }
        this.played += filled;
        for (let i = 0; i < filled; ++i) this.peak = Math.max(this.peak, Math.abs(out[i]));
        if (filled < out.length) {
          out.fill(0, filled);
          if (this.played > 0) this.starved += out.length - filled;
        }
        if (++this.quanta % 4 === 0)
          this.port.postMessage({ played: this.played, starved: this.starved, peak: this.peak });
        return true;
      }
    }
    registerProcessor("quorven-output", QuorvenOutput);
  }

  const audio = {
    context: null,
    gain: null,
    port: null,
    ready: false,
    posted: 0,
    played: 0,
    starved: 0,
    peak: 0,  // the largest sample played so far
    reportedAt: 0,
    starting: false,

    rate() {
      return this.ready && this.context.state === "running" ? this.context.sampleRate : 0;
    },
    // Frames handed over and not yet played, estimated from the worklet's last report.
    queued() {
      if (!this.ready) return 0;
      const since = ((performance.now() - this.reportedAt) / 1000) * this.context.sampleRate;
      const left = this.posted - this.played;
      return Math.max(0, Math.min(left, left - since));
    },
    post(pointer, frames) {
      if (!this.ready) return;
      const block = new Float32Array(frames);
      block.set(new Float32Array(Module.HEAPU8.buffer, pointer, frames));
      this.port.postMessage(block, [block.buffer]);
      this.posted += frames;
    },
    report(played, starved) {
      this.played = played;
      this.starved = starved;
      this.reportedAt = performance.now();
    },
    applyVolume() {
      if (this.gain) this.gain.gain.value = settings.muted ? 0 : settings.volume;
    },
    // Browsers let a page make sound only after a key or a click on it.
    async start() {
      if (this.starting || !window.AudioContext) return;
      this.starting = true;
      const context = new AudioContext({ latencyHint: "interactive" });
      this.context = context;
      this.gain = context.createGain();
      this.gain.connect(context.destination);
      this.applyVolume();
      try {
        const url = URL.createObjectURL(
          new Blob([`(${workletSource.toString()})();`], { type: "text/javascript" }),
        );
        await context.audioWorklet.addModule(url);
        URL.revokeObjectURL(url);
        const node = new AudioWorkletNode(context, "quorven-output", {
          numberOfInputs: 0,
          outputChannelCount: [1],
        });
        node.port.onmessage = (event) => {
          this.peak = event.data.peak;
          this.report(event.data.played, event.data.starved);
        };
        node.connect(this.gain);
        this.port = node.port;
      } catch (e) {
        // No worklet (a page served over plain http from another machine): a script
        // processor does the same job on the main thread.
        const node = context.createScriptProcessor(1024, 0, 1);
        const queue = [];
        let offset = 0;
        node.onaudioprocess = (event) => {
          const out = event.outputBuffer.getChannelData(0);
          let filled = 0;
          while (filled < out.length && queue.length) {
            const count = Math.min(out.length - filled, queue[0].length - offset);
            out.set(queue[0].subarray(offset, offset + count), filled);
            filled += count;
            offset += count;
            if (offset === queue[0].length) {
              queue.shift();
              offset = 0;
            }
          }
          out.fill(0, filled);
          for (let i = 0; i < filled; ++i) this.peak = Math.max(this.peak, Math.abs(out[i]));
          this.report(this.played + filled, this.starved + (this.played > 0 ? out.length - filled : 0));
        };
        node.connect(this.gain);
        this.port = { postMessage: (block) => queue.push(block) };
      }
      this.reportedAt = performance.now();
      this.ready = true;
      if (context.state !== "running") await context.resume();
      updateStatus();
    },
  };

  // ---- Focus and visibility -------------------------------------------------------------------
  // A hidden tab gets no animation frames: machine time stands still and the sound stops. With
  // the setting on, another window taking the focus does the same, as the desktop window does.
  // The program lets go of every held key either way (its own blur and visibility listeners),
  // and goes on from where it stood.
  let blurred = false;
  function pausedByFocus() {
    return blurred && settings.pauseOnBlur && !standAt;
  }
  function soundWanted() {
    return !document.hidden && !pausedByFocus();
  }
  function updateSound() {
    if (!audio.context) return;
    if (soundWanted()) audio.context.resume();
    else audio.context.suspend();
  }
  window.addEventListener("blur", () => {
    blurred = true;
    updateSound();
    updateStatus();
  });
  window.addEventListener("focus", () => {
    blurred = false;
    updateSound();
    updateStatus();
  });
  document.addEventListener("visibilitychange", updateSound);
  const pauseOnBlurBox = document.getElementById("pause-on-blur");
  pauseOnBlurBox.checked = settings.pauseOnBlur;
  pauseOnBlurBox.addEventListener("change", () => {
    settings.pauseOnBlur = pauseOnBlurBox.checked;
    saveSettings();
    updateSound();
  });

  function userGesture() {
    if (!audio.context) audio.start();
    else if (audio.context.state === "suspended" && soundWanted()) audio.context.resume();
  }
  for (const type of ["keydown", "pointerdown", "touchstart"])
    window.addEventListener(type, userGesture, { capture: true, passive: true });

  // ---- Buttons and host keys ------------------------------------------------------------------
  const muteButton = document.getElementById("mute");
  const volumeSlider = document.getElementById("volume");
  function showSound() {
    muteButton.setAttribute("aria-pressed", String(settings.muted));
    muteButton.textContent = settings.muted ? "Unmute" : "Mute";
    volumeSlider.value = String(Math.round(settings.volume * 100));
    audio.applyVolume();
  }
  muteButton.addEventListener("click", () => {
    settings.muted = !settings.muted;
    showSound();
    saveSettings();
  });
  volumeSlider.addEventListener("input", () => {
    settings.volume = Number(volumeSlider.value) / 100;
    settings.muted = false;
    showSound();
    saveSettings();
  });
  showSound();

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  function timestamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
      `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }
  function download(name, blob) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }
  // The 320 x 200 screen as the browser encodes it.
  function saveScreenshot() {
    canvas.toBlob((blob) => {
      if (blob) download(`quorven-${timestamp()}.png`, blob);
    }, "image/png");
  }
  function saveKeys() {
    if (!call("quorven_history_known")) {
      note("This game went on from a state without its keys: they are not known from power-on.");
      return;
    }
    const text = callText("quorven_recording");
    download(`quorven-keys-${timestamp()}.txt`, new Blob([text], { type: "text/plain" }));
  }

  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
  document.getElementById("screenshot").addEventListener("click", saveScreenshot);
  document.getElementById("save-keys").addEventListener("click", saveKeys);

  // ---- Keys -----------------------------------------------------------------------------------
  // The page's controls keep their own keys: a key pressed while a button, a slider or a box has
  // the focus (reached with Tab) is theirs alone, so that Enter or Space on a button acts once
  // and the arrows move a slider. Tab is always the browser's: the game does not read it. Every
  // other key is the game's, as its PC key. The browser's own action is kept from the keys the
  // game reads (the arrows never scroll, Space presses no button); while a game runs, chords
  // too (Alt+Left is power-up and steer, not Back), while on the title and ended screens a
  // chord (Alt+Left, Ctrl+R) is the browser's shortcut. A click on a control gives the keys
  // back to the game.
  const CONTROLS = "button, input, select, textarea, a[href], label, [tabindex]";
  const MODIFIERS = new Set(["ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft",
    "MetaRight", "ShiftLeft", "ShiftRight"]);
  const PAGE_KEY_GAME = 2;
  const GAME_PLAYING = 1;
  let codeBuffer = 0;  // the program's memory that a key's code is copied into
  function onControl(event) {
    return event.target instanceof Element && event.target.closest(CONTROLS) !== null;
  }
  function inGame() {
    return Module.calledRun && !ended && !standAt && call("quorven_game_state") === GAME_PLAYING;
  }
  function gameKey(event) {
    if (!Module.calledRun) return 0;
    if (!codeBuffer) codeBuffer = Module._malloc(64);
    Module.stringToUTF8(event.code, codeBuffer, 64);
    return call("quorven_page_key", codeBuffer, event.type === "keydown" ? 1 : 0, event.repeat ? 1 : 0);
  }
  function onKey(event) {
    if (event.code === "Tab") return;
    const press = event.type === "keydown";
    if (onControl(event)) {
      // A release reaches the game too, the control keeping its action (Space on a button
      // acts on its release): the key may have been pressed while the game had the keys, and
      // a release of a key the game does not hold sends nothing.
      if (!press) gameKey(event);
      return;
    }
    if (event.code === "F11" || event.code === "F12") {
      event.preventDefault();
      if (press && !event.repeat) (event.code === "F11" ? toggleFullscreen : saveScreenshot)();
      return;
    }
    // The page's own keys for states, as the desktop window's: F2 saves, F4 loads (after the
    // end too), Backspace held rewinds.
    if (event.code === "F2" || event.code === "F4") {
      event.preventDefault();
      if (press && !event.repeat) (event.code === "F2" ? saveQuickState : loadQuickState)();
      return;
    }
    if (event.code === "Backspace") {
      event.preventDefault();
      if (!event.repeat && !ended && Module.calledRun) call("quorven_rewind", press ? 1 : 0, performance.now());
      return;
    }
    if (press && ended) {
      resumePlay();
      return;
    }
    const chord = (event.ctrlKey || event.altKey || event.metaKey) && !MODIFIERS.has(event.code);
    if (gameKey(event) === PAGE_KEY_GAME && (!chord || inGame())) event.preventDefault();
  }
  window.addEventListener("keydown", onKey);
  window.addEventListener("keyup", onKey);
  document.addEventListener("click", (event) => {
    // detail 0: a click made with Enter or Space, whose control keeps the focus.
    const focused = document.activeElement;
    if (event.detail !== 0 && focused instanceof HTMLElement && focused.closest(CONTROLS)) focused.blur();
  });
  // A slider dragged with the pointer gives the keys back when let go.
  volumeSlider.addEventListener("change", () => {
    if (volumeSlider.matches(":focus:not(:focus-visible)")) volumeSlider.blur();
  });

  // Leaving the page in the middle of a game (Ctrl+W, F5, closing the tab, a link) asks first.
  window.addEventListener("beforeunload", (event) => {
    if (!inGame()) return;
    event.preventDefault();
    event.returnValue = "";
  });

  // ---- Key scripts ----------------------------------------------------------------------------
  let replayName = "";
  function replay(name, text) {
    if (standAt) {
      const fault = "a key script replays on the clock: open the page without ?frames to watch it";
      showFault(fault);
      return fault;
    }
    const fault = callWithText("quorven_replay", name, text);
    if (fault) {
      showFault(fault);
      return fault;
    }
    showFault("");
    replayName = name;
    resumePlay();
    updateStatus();
    return "";
  }
  // A key script replays; a state file loads.
  function replayFile(file) {
    if (!file) return;
    file.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      if (isState(bytes)) loadStateFile(file.name, bytes);
      else replay(file.name, new TextDecoder().decode(bytes));
    });
  }
  document.getElementById("load-keys").addEventListener("change", (event) => {
    replayFile(event.target.files[0]);
    event.target.value = "";
  });
  window.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  window.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    replayFile(event.dataTransfer.files[0]);
  });

  // ---- States --------------------------------------------------------------------------------
  // One quick state, kept in the browser (IndexedDB) across reloads: F2 or Save state keeps the
  // game as it stands, F4 or Load state goes back to it, Download state saves it as a file
  // (the same format as the desktop program's --save-state, and a state file dropped on the
  // page loads). Nothing is kept where the browser keeps nothing (file://, a private window
  // that refuses): then the state lasts as long as the page.
  const STATE_MAGIC = "QRVSTATE";
  const loadStateButton = document.getElementById("load-state");
  const downloadStateButton = document.getElementById("download-state");
  let quickState = null;  // Uint8Array
  // A word on what was just done, shown for a moment in place of the status.
  function note(text) {
    say(text);
    noteUntil = performance.now() + 2000;
  }
  function openStore() {
    return new Promise((done, fail) => {
      if (!window.indexedDB) {
        fail(new Error("no IndexedDB"));
        return;
      }
      const request = indexedDB.open("quorven", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("states");
      request.onsuccess = () => done(request.result);
      request.onerror = () => fail(request.error);
    });
  }
  async function keepState(bytes) {
    try {
      const db = await openStore();
      await new Promise((done, fail) => {
        const transaction = db.transaction("states", "readwrite");
        transaction.objectStore("states").put(bytes, "quick");
        transaction.oncomplete = done;
        transaction.onerror = () => fail(transaction.error);
      });
      db.close();
    } catch (e) {
      // Nowhere to keep it: it lasts as long as the page.
    }
  }
  async function keptState() {
    try {
      const db = await openStore();
      const bytes = await new Promise((done, fail) => {
        const request = db.transaction("states").objectStore("states").get("quick");
        request.onsuccess = () => done(request.result);
        request.onerror = () => fail(request.error);
      });
      db.close();
      return bytes instanceof Uint8Array ? bytes : null;
    } catch (e) {
      return null;
    }
  }
  function haveQuickState(bytes) {
    quickState = bytes;
    loadStateButton.disabled = downloadStateButton.disabled = !bytes;
  }
  keptState().then((bytes) => {
    if (bytes && !quickState) haveQuickState(bytes);
  });

  function saveQuickState() {
    if (!Module.calledRun) return;
    const size = call("quorven_save_state");
    if (!size) {
      note(`No state saved: ${callText("quorven_state_fault")}.`);
      return;
    }
    const bytes = new Uint8Array(Module.HEAPU8.buffer, call("quorven_state_data"), size).slice();
    haveQuickState(bytes);
    keepState(bytes);
    note("State saved.");
  }
  // Loads `bytes` (a state file); "" or why not.
  function loadStateBytes(bytes) {
    if (!Module.calledRun) return "the game is still loading";
    Module.HEAPU8.set(bytes, call("quorven_state_buffer", bytes.length));
    if (!call("quorven_load_state")) return callText("quorven_state_fault");
    ended = false;
    replayName = "";
    return "";
  }
  function loadQuickState() {
    if (!quickState) {
      note("No state saved yet: F2 or Save state keeps one.");
      return;
    }
    const fault = loadStateBytes(quickState);
    if (fault) showFault(`The kept state does not load: ${fault}.`);
    else note("State loaded.");
  }
  function downloadState() {
    if (quickState) download(`quorven-${timestamp()}.state`, new Blob([quickState], { type: "application/octet-stream" }));
  }
  function isState(bytes) {
    return bytes.length >= STATE_MAGIC.length &&
      String.fromCharCode(...bytes.subarray(0, STATE_MAGIC.length)) === STATE_MAGIC;
  }
  // A dropped state file: loaded, and kept as the quick state.
  function loadStateFile(name, bytes) {
    const fault = loadStateBytes(bytes);
    if (fault) {
      showFault(`${name}: ${fault}`);
      return fault;
    }
    showFault("");
    haveQuickState(bytes);
    keepState(bytes);
    note(`State loaded from ${name}.`);
    return "";
  }
  document.getElementById("save-state").addEventListener("click", saveQuickState);
  loadStateButton.addEventListener("click", loadQuickState);
  downloadStateButton.addEventListener("click", downloadState);

  // ---- Touch controls -------------------------------------------------------------------------
  const touchControls = document.querySelectorAll(".touch");
  function showTouch() {
    touchShown = true;
    for (const group of touchControls) group.hidden = false;
    layOut();
  }
  if (window.matchMedia("(pointer: coarse)").matches) {
    usingDevice("touch");
    showTouch();
  }
  window.addEventListener("touchstart", showTouch, { once: true, passive: true });
  // The on-screen controls name their keys as key scripts do ("up", "ctrl"): the program's own
  // table of the PC's keys gives their codes.
  const keyIds = new Map();
  function keyId(name) {
    if (!keyIds.has(name)) {
      const size = Module.lengthBytesUTF8(name) + 1;
      const pointer = Module._malloc(size);
      Module.stringToUTF8(name, pointer, size);
      keyIds.set(name, call("quorven_key_id", pointer));
      Module._free(pointer);
    }
    return keyIds.get(name);
  }
  function sendKey(name, pressed) {
    // After the end, a tap on a control plays again, as any key does.
    if (pressed && ended) resumePlay();
    else if (Module.calledRun) call("quorven_key", keyId(name), pressed ? 1 : 0);
  }
  function noMenu(element) {
    element.addEventListener("contextmenu", (event) => event.preventDefault());
  }

  // The pad follows each finger on it: the cell of its 3 x 3 grid under the finger (or nearest,
  // once it has slid off) gives the arrows held, a corner between two arrows both; sliding
  // changes them, lifting lets go.
  const touchPad = document.getElementById("touch-pad");
  const arrows = {
    up: touchPad.querySelector(".up"), down: touchPad.querySelector(".down"),
    left: touchPad.querySelector(".left"), right: touchPad.querySelector(".right"),
  };
  const fingers = new Map();  // pointer id: the arrows it holds
  const padHeld = new Set();
  function arrowsAt(x, y) {
    const box = touchPad.getBoundingClientRect();
    const column = Math.min(2, Math.max(0, Math.floor(((x - box.left) * 3) / box.width)));
    const row = Math.min(2, Math.max(0, Math.floor(((y - box.top) * 3) / box.height)));
    const held = [];
    if (row === 0) held.push("up");
    if (row === 2) held.push("down");
    if (column === 0) held.push("left");
    if (column === 2) held.push("right");
    return held;
  }
  function updatePad() {
    const wanted = new Set([...fingers.values()].flat());
    for (const name of Object.keys(arrows)) {
      const pressed = wanted.has(name);
      if (pressed === padHeld.has(name)) continue;
      if (pressed) padHeld.add(name);
      else padHeld.delete(name);
      sendKey(arrows[name].dataset.key, pressed);
      arrows[name].classList.toggle("held", pressed);
    }
  }
  touchPad.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    touchPad.setPointerCapture(event.pointerId);
    fingers.set(event.pointerId, arrowsAt(event.clientX, event.clientY));
    updatePad();
  });
  touchPad.addEventListener("pointermove", (event) => {
    if (!fingers.has(event.pointerId)) return;
    fingers.set(event.pointerId, arrowsAt(event.clientX, event.clientY));
    updatePad();
  });
  const liftFinger = (event) => {
    if (fingers.delete(event.pointerId)) updatePad();
  };
  touchPad.addEventListener("pointerup", liftFinger);
  touchPad.addEventListener("pointercancel", liftFinger);
  noMenu(touchPad);

  // The buttons: each held while any finger is on it.
  for (const button of document.querySelectorAll("#touch-buttons button")) {
    const key = button.dataset.key;
    const pointers = new Set();
    const change = (pressed) => {
      sendKey(key, pressed);
      button.classList.toggle("held", pressed);
    };
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      if (pointers.size === 0) change(true);
      pointers.add(event.pointerId);
    });
    const lift = (event) => {
      if (!pointers.delete(event.pointerId)) return;
      if (pointers.size === 0) change(false);
    };
    button.addEventListener("pointerup", lift);
    button.addEventListener("pointercancel", lift);
    noMenu(button);
  }

  // ---- The end of a run -----------------------------------------------------------------------
  let ended = false;
  let noteUntil = 0;
  const PLAY_AGAIN = "Press a key or a pad's A, or click the picture, to play again.";
  // Another run from power-on (after the end of one, or for a key script to replay).
  function resumePlay() {
    if (!ended) return;
    ended = false;
    call("quorven_power_on");
  }
  function runEnded(code) {
    ended = true;
    replayName = "";
    say(code === 0
      ? `The game has ended. ${PLAY_AGAIN}`
      : `The game ended with exit code ${code}. ${PLAY_AGAIN}`);
  }
  canvas.addEventListener("click", () => {
    if (ended) resumePlay();
  });

  function updateStatus() {
    if (ended) return;
    if (performance.now() < noteUntil) return;
    if (pausedByFocus()) {
      say("Paused while another window has the focus.");
    } else if (standAt) {
      say(canvas.dataset.frame ? `Standing at retrace ${standAt}.` : `Running to retrace ${standAt}…`);
    } else if (replayName && Module.calledRun && call("quorven_replaying")) {
      say(`Replaying ${replayName} from power-on; your keys count again once it ends.`);
    } else if (!audio.rate()) {
      say("Press a key or click the page to hear the music.");
    } else {
      say("");
    }
  }
  setInterval(updateStatus, 500);

  // ---- The program's side ---------------------------------------------------------------------
  // The program stands at one of its wait points between two calls. On the clock, each animation
  // frame steps it until machine time has caught up with the page's clock (a hidden tab gets no
  // frames: machine time stands still); at ?frames=N it runs without the clock in slices, the
  // page getting a turn between two, until it stands at N.
  const FRAME_RUNNING = -1, FRAME_STANDING = -2;
  const soonChannel = new MessageChannel();
  let steppingMs = 0;     // main-thread time spent stepping on the clock
  let retracesStepped = 0;
  function onFrame(now) {
    if (pausedByFocus()) {
      requestAnimationFrame(onFrame);
      return;
    }
    const before = call("quorven_retrace");
    const start = performance.now();
    const status = call("quorven_frame", now);
    steppingMs += performance.now() - start;
    retracesStepped += Math.max(0, call("quorven_retrace") - before);  // not across a power-on
    if (status >= 0 && !ended) runEnded(status);
    // A pad's button powered on again.
    if (status < 0 && ended) ended = false;
    requestAnimationFrame(onFrame);
  }
  function onTurn() {
    const status = call("quorven_frame", performance.now());
    if (status === FRAME_RUNNING) soonChannel.port2.postMessage(0);
    else if (status >= 0) runEnded(status);
    else updateStatus();
  }
  // A turn for the page without the 4 ms floor of nested timers.
  soonChannel.port1.onmessage = onTurn;

  window.Module = {
    canvas,
    page: {
      standAt,
      audio,
      present,
      modeSet,
    },
    onRuntimeInitialized() {
      updateStatus();
      // The program's main runs right after this and powers on; the steps begin after it.
      if (standAt) soonChannel.port2.postMessage(0);
      else requestAnimationFrame(onFrame);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // For tests and the curious: the figures of this page.
  window.quorven = {
    stats() {
      return {
        frame: Number(canvas.dataset.frame || 0),
        framesShown,
        firstFrameAt,
        audioRate: audio.rate(),
        audioPosted: audio.posted,
        audioPlayed: audio.played,
        audioStarved: audio.starved,
        audioPeak: audio.peak,
        steppingMs,
        retracesStepped,
        stream: Module.calledRun ? Object.fromEntries(
          ["callbacks", "underruns", "gaps", "lateWrites", "dropped", "resyncs"]
            .map((name, i) => [name, call("quorven_audio_counter", i)])) : {},
      };
    },
    recording: () => callText("quorven_recording"),
    audioState: () => (audio.context ? audio.context.state : "none"),
    // The kept quick state's bytes, as numbers (null: none).
    quickState: () => (quickState ? Array.from(quickState) : null),
    replay,
    trace(on) {
      call("quorven_trace", on ? 1 : 0);
    },
    lastTrace() {
      const line = callText("quorven_last_trace");
      return line ? JSON.parse(line) : null;
    },
  };
})();
