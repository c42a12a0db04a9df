// The page around the game: the canvas, the keys and buttons, the sound, and
// the disks kept in this browser. The game (index.js, index.wasm) calls the
// functions of `kwizzoPage`; the page calls the game's kwizzo_web_* functions.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const status = $('status');
  const monitorSelect = $('monitor');
  const storedMonitor = localStorage.getItem('kwizzo-monitor') || 'green';
  monitorSelect.value = storedMonitor;

  // What tests and measurements read: when the first screen came, how many
  // pictures the page was handed, and where its screen is drawn ('worker' or
  // 'page', once known).
  const api = {
    startedAt: performance.now(),
    firstFrameAt: null,
    frames: 0,
    keys: 0,
    saves: 0,
    ended: null,
    notice: '',
    readings: 0,
    drawing: null,
  };
  window.kwizzo = api;

  let noticeShown = null;  // the status line's text while it shows the notice

  // The page's own settings (Mute, the large text) in the browser's storage
  // for this address. A browser that keeps no site data forgets them at the
  // end of the visit; the page already says that storage is blocked.
  function keptSetting(name) {
    try {
      return localStorage.getItem(name);
    } catch (error) {
      return null;
    }
  }
  function keepSetting(name, value) {
    try {
      localStorage.setItem(name, value);
    } catch (error) {
      console.warn('kwizzo: the setting ' + name + ' cannot be kept: ' + error.message);
    }
  }

  function say(text) {
    status.textContent = text;
    if (text) console.log('kwizzo: ' + text);
  }

  // ---- The screen: the game's areas go to the screen painter
  // (screen_painter.js), which puts them on the adapter-sized picture and
  // draws them on the canvas. It runs in a worker that holds the canvas
  // where the browser can hand one over, and here otherwise; until the
  // worker says it runs, what is for it waits here, so that a worker that
  // cannot start leaves the canvas to this page. The canvas's size on the
  // page (4:3, as large as the box holds) is set here, and the painter told
  // its size in the display's pixels.
  const waitingForPainter = [];
  let toPainter = (message, transfer) => waitingForPainter.push([message, transfer]);
  const readingsAsked = new Map();  // reading number -> its resolve
  let lastReading = 0;

  function painterAnswered(reply) {
    const resolve = readingsAsked.get(reply.reading);
    readingsAsked.delete(reply.reading);
    if (resolve) resolve(reply);
  }

  function painterReady(where, send) {
    api.drawing = where;
    toPainter = send;
    for (const [message, transfer] of waitingForPainter.splice(0)) send(message, transfer);
  }

  function paintHere(reason) {
    if (reason) console.warn('kwizzo: the screen is drawn by the page itself: ' + reason);
    const makeCanvas = typeof OffscreenCanvas === 'function' ? (width, height) => new OffscreenCanvas(width, height)
      : (width, height) => Object.assign(document.createElement('canvas'), { width, height });
    const painter = makeScreenPainter(makeCanvas, (draw) => requestAnimationFrame(draw),
      (reading) => Promise.resolve(reading).then(painterAnswered));
    painter.handle({ kind: 'display', canvas });
    painterReady('page', (message) => painter.handle(message));
  }

  function startPainter() {
    if (typeof Worker !== 'function' || typeof canvas.transferControlToOffscreen !== 'function' ||
        typeof OffscreenCanvas !== 'function') {
      paintHere('this browser cannot hand a canvas to a worker');
      return;
    }
    let worker;
    try {
      worker = new Worker('screen_painter.js');
    } catch (error) {
      paintHere('its worker cannot start: ' + error.message);
      return;
    }
    worker.onmessage = (event) => {
      if (event.data.kind !== 'ready') {
        painterAnswered(event.data);
        return;
      }
      const offscreen = canvas.transferControlToOffscreen();
      worker.postMessage({ kind: 'display', canvas: offscreen }, [offscreen]);
      painterReady('worker', (message, transfer) => worker.postMessage(message, transfer));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (api.drawing === null) {
        worker.terminate();
        paintHere('its worker failed: ' + (event.message || 'it did not load'));
      } else {
        say('The screen can no longer be drawn (' + (event.message || 'its worker failed') + '); reload the page.');
      }
    };
  }
  startPainter();

  let displayPixels = { width: 0, height: 0 };  // the canvas's size in the display's pixels, as the painter has it
  function fitScreen() {
    const box = $('screen-box').getBoundingClientRect();
    const width = Math.max(1, Math.min(box.width, (box.height * 4) / 3));
    const height = (width * 3) / 4;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    const scale = window.devicePixelRatio || 1;
    const pixels = { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
    if (pixels.width === displayPixels.width && pixels.height === displayPixels.height) return;
    displayPixels = pixels;
    toPainter({ kind: 'size', ...pixels });
  }

  // The game's areas, their RGBA copied out of the game's memory into one
  // buffer that goes to the painter (and is no longer the page's).
  function takeAreas(width, height, areas) {
    let bytes = 0;
    for (const area of areas) bytes += area.rgba.length;
    const pixels = new Uint8ClampedArray(bytes);
    let at = 0;
    for (const area of areas) {
      pixels.set(area.rgba, at);
      at += area.rgba.length;
    }
    toPainter({ kind: 'areas', width, height, pixels,
      areas: areas.map((area) => ({ x: area.x, y: area.y, width: area.width, height: area.height })) }, [pixels.buffer]);
  }

  // For the tests: the adapter-sized picture ({width, height, rgba}), and the
  // canvas once every area that came is drawn ({width, height, shown, whole}:
  // its pixels, and those it has when drawn whole at once), with the display
  // frames the painter asked for and the pictures it took.
  function readPainter(what) {
    lastReading += 1;
    const reading = lastReading;
    return new Promise((resolve) => {
      readingsAsked.set(reading, resolve);
      toPainter({ kind: 'read', what, reading });
    });
  }
  api.readScreen = () => readPainter('picture');
  api.readDisplay = () => readPainter('display');

  new ResizeObserver(fitScreen).observe($('screen-box'));
  // A new devicePixelRatio (the window on another monitor, a zoom) with the
  // same size on the page: the canvas's pixels follow it.
  function followPixelRatio() {
    if (!window.matchMedia) return;
    window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', () => {
        fitScreen();
        followPixelRatio();
      }, { once: true });
  }
  followPixelRatio();

  // ---- The game's waits: one sleep at a time, woken early by input.
  let sleeper = null;
  let sleepTimer = 0;
  function wake() {
    if (sleeper === null) return;
    const done = sleeper;
    sleeper = null;
    Promise.resolve().then(done);
  }

  // ---- Sound: the speaker's samples as the game renders them (the script
  // host's WAV), each placed at its own time on the AudioContext's clock: a
  // fixed latency after the wall time the game reached it at. The context
  // is made at the first key or click (browsers allow sound only then) and
  // runs only while there is something to hear: it sleeps (is suspended)
  // after a short silence and wakes for the next sound, which the latency
  // leaves it time for. With Mute on the game renders nothing and the
  // context sleeps.
  const kSampleRate = 48000;  // the game's samples
  const kLatencyMs = 60;  // from the wall time the game reaches a sample to when it sounds
  const kBatchSamples = 480;  // samples sent to the context together, at most 10 ms late
  const kSilenceBeforeSleepMs = 500;
  // The audio thread works ahead of the clock the page reads: a source
  // started sooner than this starts where that thread is, not where it
  // was placed. Just after the context wakes the clock the page reads
  // lags the most.
  const kAheadSamples = kSampleRate / 50;
  const kAheadAfterWakeSamples = kSampleRate / 20;
  const audio = {
    context: null, master: null, muted: false,
    state: 'asleep',  // asleep, waking, awake or falling asleep
    originMs: 0,  // the wall time of sample 0
    offset: null,  // the context's sample of the game's sample 0, when placed
    batch: null,  // {first, samples, length}: what came since the last send
    waiting: [],  // batches for the context once it is awake
    sources: new Set(),
    end: 0,  // the context's sample where the last source ends
    sleepTimer: 0,
  };
  // What the tests and measurements read: whether the game renders its sound,
  // the samples it sent, the
  // batches played and their samples, those too late to play, how soon before
  // its time the latest batch came, the sleeps and wakes.
  api.sound = { heard: false, received: 0, batches: 0, samples: 0, lateSamples: 0, leastAheadMs: Infinity, sleeps: 0, wakes: 0 };

  function startSound() {
    if (audio.context !== null) return;
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    try {
      audio.context = new AudioContextClass({ sampleRate: kSampleRate, latencyHint: 'interactive' });
    } catch (error) {
      audio.context = new AudioContextClass();
    }
    audio.master = audio.context.createGain();
    audio.master.connect(audio.context.destination);
    api.audio = audio.context;
    // A new context starts on its own a moment after it is made (and a
    // browser may start one again, after a change of device): running with
    // nothing to play, it sleeps again after the silence.
    audio.context.addEventListener('statechange', () => {
      if (audio.context.state !== 'running' || audio.state !== 'asleep') return;
      audio.state = 'awake';
      audio.offset = null;
      sleepAudioAfterSilence();
    });
    audio.state = audio.context.state === 'running' ? 'awake' : 'asleep';
    if (audio.state === 'awake') sleepAudioAfterSilence();
    tellGameHeard();
  }

  // Whether the game renders its sound: once the page has its context, and not with Mute on.
  function tellGameHeard() {
    api.sound.heard = audio.context !== null && !audio.muted;
    if (api.running) Module._kwizzo_web_sound(api.sound.heard ? 1 : 0);
  }

  // The audio clock's time (s) at a wall time (the page's clock, ms).
  function audioTimeAt(wallMs) {
    const stamp = audio.context.getOutputTimestamp ? audio.context.getOutputTimestamp() : {};
    if (stamp.contextTime > 0 && stamp.performanceTime > 0) {
      return stamp.contextTime + (wallMs - stamp.performanceTime) / 1000;
    }
    return audio.context.currentTime + (audio.context.baseLatency || 0) + (wallMs - performance.now()) / 1000;
  }

  // The context's sample for the game's sample 0 that keeps the latency.
  function soundPlacing() {
    return Math.round(audioTimeAt(audio.originMs + kLatencyMs) * kSampleRate);
  }

  // Samples from the game (Int16), sent on in batches.
  function takeSound(first, samples) {
    if (audio.context === null || audio.muted) return;
    if (audio.batch !== null && first !== audio.batch.first + audio.batch.length) sendBatch();
    if (audio.batch === null) audio.batch = { first, samples: new Float32Array(Math.max(2 * kBatchSamples, samples.length)), length: 0 };
    const batch = audio.batch;
    if (batch.length + samples.length > batch.samples.length) {
      const larger = new Float32Array(2 * (batch.length + samples.length));
      larger.set(batch.samples.subarray(0, batch.length));
      batch.samples = larger;
    }
    for (let i = 0; i < samples.length; i += 1) batch.samples[batch.length + i] = samples[i] / 32768;
    batch.length += samples.length;
    if (batch.length >= kBatchSamples) sendBatch();
  }

  // Before the game sleeps: what it rendered goes to the context unless the
  // game wakes again soon enough and the batch can wait for more.
  function soundBeforeSleep(milliseconds) {
    const batch = audio.batch;
    if (batch === null) return;
    const dueInMs = audio.originMs + (batch.first * 1000) / kSampleRate + kLatencyMs - performance.now();
    if (milliseconds >= 10 || dueInMs - milliseconds < kLatencyMs / 2) sendBatch();
  }

  function sendBatch() {
    if (audio.batch === null) return;
    audio.waiting.push(audio.batch);
    audio.batch = null;
    playWaiting();
  }

  function playWaiting() {
    if (audio.waiting.length === 0) return;
    if (audio.state !== 'awake') {
      wakeAudio();
      return;
    }
    for (const batch of audio.waiting) playBatch(batch);
    audio.waiting = [];
    sleepAudioAfterSilence();
  }

  function playBatch(batch) {
    const context = audio.context;
    const now = Math.ceil(context.currentTime * kSampleRate);
    // Placed when the context wakes and when the game's clock moved; until
    // it sleeps again every sample keeps its place against the others (the
    // two clocks part by less than a millisecond in the few seconds of the
    // longest of the game's sounds).
    const placing = audio.offset === null;
    if (placing) audio.offset = soundPlacing();
    let at = batch.first + audio.offset;
    const soonest = now + (placing ? kAheadAfterWakeSamples : kAheadSamples);
    if (!placing) api.sound.leastAheadMs = Math.min(api.sound.leastAheadMs, ((at - now) * 1000) / kSampleRate);
    // Too late for its place (the game ran late, as it does when it has just
    // drawn a new screen or waited for a save): placed anew, the samples go
    // later, the sound a little late but whole; once placed, what is left of
    // them plays, in its place.
    if (placing && at < soonest) {
      audio.offset += soonest - at;
      at = soonest;
    }
    const skip = Math.max(0, Math.min(batch.length, soonest - at));
    api.sound.lateSamples += skip;
    if (skip === batch.length) return;
    const buffer = context.createBuffer(1, batch.length, kSampleRate);
    buffer.copyToChannel(batch.samples.subarray(0, batch.length), 0);
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.master);
    source.onended = () => audio.sources.delete(source);
    audio.sources.add(source);
    source.start((at + skip) / kSampleRate, skip / kSampleRate);
    audio.end = Math.max(audio.end, at + batch.length);
    api.sound.batches += 1;
    api.sound.samples += batch.length - skip;
  }

  function wakeAudio() {
    if (audio.state === 'waking' || audio.state === 'falling asleep') return;  // playWaiting follows
    audio.state = 'waking';
    audio.context.resume().then(() => {
      audio.state = 'awake';
      audio.offset = null;  // the audio clock stood still while it slept
      api.sound.wakes += 1;
      playWaiting();
    }, () => { audio.state = 'asleep'; });
  }

  function sleepAudio() {
    clearTimeout(audio.sleepTimer);
    if (audio.state !== 'awake') return;
    audio.state = 'falling asleep';
    audio.context.suspend().then(() => {
      audio.state = 'asleep';
      audio.end = 0;
      api.sound.sleeps += 1;
      if (audio.waiting.length > 0) wakeAudio();
    }, () => { audio.state = 'awake'; });
  }

  // Once the last sound has ended and a silence followed: to sleep.
  function sleepAudioAfterSilence() {
    clearTimeout(audio.sleepTimer);
    const endsInMs = Math.max(0, (audio.end / kSampleRate - audio.context.currentTime) * 1000);
    audio.sleepTimer = setTimeout(() => {
      if (audio.batch !== null || audio.waiting.length > 0) return;  // more to play: its own timer follows
      if (audio.end / kSampleRate > audio.context.currentTime) sleepAudioAfterSilence();
      else sleepAudio();
    }, endsInMs + kSilenceBeforeSleepMs);
  }

  // What is still to play stops (a hidden page, the end of a run, Mute).
  function stopSound() {
    audio.batch = null;
    audio.waiting = [];
    for (const source of audio.sources) source.stop();
    audio.sources.clear();
    if (audio.context !== null) sleepAudio();
  }

  // Mute is the player's choice for every visit: kept beside the monitor's.
  const kMuteSetting = 'kwizzo-mute';
  function setMuted(muted) {
    audio.muted = muted;
    $('mute').setAttribute('aria-pressed', String(muted));
    $('mute').textContent = muted ? 'Sound on' : 'Mute';
    if (muted) stopSound();
    tellGameHeard();
    keepSetting(kMuteSetting, muted ? 'on' : 'off');
  }
  setMuted(keptSetting(kMuteSetting) === 'on');
  $('mute').addEventListener('click', () => setMuted(!audio.muted));

  // ---- The disks: written back to the browser's storage at each fsync of a
  // save (the game waits for that), and by the page after each save. A
  // write-back is one IndexedDB transaction, so that it is there whole or not
  // at all. The page's own starts when the game next waits: the files one save
  // writes (each through a temporary file) are all in place by then.
  let writesRunning = 0;
  let writeQueued = false;
  let resetting = false;
  let whenWritten = [];  // what waits for the write-backs to end
  function writeBack() {
    if (resetting || api.stopped || !disksKept || writeQueued) return;
    writeQueued = true;
    api.writing = true;
    setTimeout(() => {
      writeQueued = false;
      Module.kwizzoDisks.writeBack(() => {});
      if (writesRunning === 0) writesEnded();  // held back: this tab let the disks go
    }, 0);
  }
  // Closing or leaving the page while a write-back runs would lose that save:
  // the browser asks first.
  window.addEventListener('beforeunload', (event) => {
    if (!api.writing) return undefined;
    event.preventDefault();
    event.returnValue = 'A save is still on its way to this browser\'s storage.';  // older browsers need a text
    return event.returnValue;
  });
  function afterWriteBack(then) {
    if (api.writing) whenWritten.push(then);
    else then();
  }
  function writeStarting() {
    if (api.stopped) return false;
    writesRunning += 1;
    api.writing = true;
    return true;
  }
  function writeEnded(error) {
    writesRunning -= 1;
    if (error) say('The disks could not be kept in this browser: ' + error);
    else api.saves += 1;
    if (writesRunning === 0 && !writeQueued) writesEnded();
  }
  function writesEnded() {
    api.writing = false;
    const waiting = whenWritten;
    whenWritten = [];
    for (const then of waiting) then();
  }
  // ---- One tab at a time: the page holds the disks with a Web Lock for as
  // long as it is open. Another tab of this browser asks for them; the tab
  // that has them stops its game, lets its last write-back end, and lets go.
  const kDisksLock = 'kwizzo-disks';
  const kTakeOverFlag = 'kwizzo-take-over';
  const tabs = window.BroadcastChannel ? new BroadcastChannel('kwizzo-tabs') : null;
  let disksKept = true;
  let letGo = null;  // ends this tab's hold on the disks

  function holdUntilLetGo(start) {
    return new Promise((resolve) => {
      letGo = resolve;
      start(true);
    });
  }

  // Before anything else: a page the game cannot run on at all says why, and
  // what to do, where the loading message would be.
  let cannotStart = null;
  function showCannotStart(text) {
    cannotStart = text;
    $('loading').textContent = text;
    $('loading').hidden = false;
    say('');
  }
  if (location.protocol === 'file:') {
    showCannotStart('Kwizzo cannot start from a file: browsers load its game files only from a web server.' +
      ' Serve the folder with "make web-serve" (or any web server) and open the address it prints.');
  } else if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showCannotStart('Kwizzo cannot start: this browser does not run WebAssembly, or has it turned off.' +
      ' Open the page in a browser that runs WebAssembly, or turn it on.');
  }

  // Whether the browser lets the page keep data: IndexedDB there, and a
  // database that opens (blocked site data makes the open fail).
  function storageUsable(then) {
    let opening;
    try {
      opening = window.indexedDB && window.indexedDB.open('kwizzo-storage-check');
    } catch (error) {
      opening = null;
    }
    if (!opening) {
      then(false);
      return;
    }
    opening.onerror = (event) => {
      if (event.preventDefault) event.preventDefault();
      then(false);
    };
    opening.onsuccess = () => {
      opening.result.close();
      then(true);
    };
  }

  function whenDisksHeld(start) {
    if (cannotStart !== null) return;
    storageUsable((usable) => {
      if (usable) {
        holdDisks(start);
        return;
      }
      $('loading').hidden = true;
      $('elsewhere-text').textContent = 'This browser does not let the page keep its data (site data or' +
        ' storage is blocked for this address), so the disks cannot be kept. Allow site data for this' +
        ' address in the browser\'s settings and reload the page, or play without keeping the disks: the' +
        ' settings, the high score and the banks\' places are then lost when the page closes.';
      const button = $('take-over');
      button.textContent = 'Play without keeping the disks';
      button.onclick = () => {
        $('elsewhere').hidden = true;
        $('loading').hidden = false;
        disksKept = false;
        say('The disks are not kept: what this visit saves is lost when the page closes.');
        start(false);
      };
      $('elsewhere').hidden = false;
      button.focus();
    });
  }

  function holdDisks(start) {
    if (!navigator.locks) {
      // Web Locks need a secure page (HTTPS or this computer's own address).
      say('This browser cannot tell whether Kwizzo is open in another tab: play it in one tab only' +
        ' (served over HTTPS or from localhost, the page sees to that itself).');
      start(true);
      return;
    }
    if (sessionStorage.getItem(kTakeOverFlag)) {
      sessionStorage.removeItem(kTakeOverFlag);
      takeOver(start);
      return;
    }
    navigator.locks.request(kDisksLock, { ifAvailable: true }, (lock) => {
      if (lock === null) {
        showOpenElsewhere(start);
        return undefined;
      }
      return holdUntilLetGo(start);
    }).catch(() => stopGame());
  }

  function showOpenElsewhere(start) {
    $('loading').hidden = true;
    $('elsewhere-text').textContent = 'Kwizzo is open in another tab of this browser. Only one tab at a time' +
      ' can play on the disks, or the two would overwrite each other\'s high score and places.';
    const button = $('take-over');
    button.textContent = 'Play here instead';
    button.onclick = () => {
      $('elsewhere').hidden = true;
      $('loading').hidden = false;
      takeOver(start);
    };
    $('elsewhere').hidden = false;
    button.focus();
  }

  // Asks the tab that has the disks to let go; one that does not answer (a
  // frozen tab) loses them after a while all the same.
  const kLetGoWaitMs = 3000;
  function takeOver(start) {
    const asking = new AbortController();
    const stealTimer = setTimeout(() => {
      asking.abort();
      navigator.locks.request(kDisksLock, { steal: true }, () => holdUntilLetGo(start)).catch(() => stopGame());
    }, kLetGoWaitMs);
    navigator.locks.request(kDisksLock, { signal: asking.signal }, () => {
      clearTimeout(stealTimer);
      return holdUntilLetGo(start);
    }).catch((error) => {
      if (error.name !== 'AbortError' || !asking.signal.aborted) stopGame();
    });
    if (tabs) tabs.postMessage('let-go');
  }

  if (tabs) {
    tabs.onmessage = (event) => {
      if (event.data !== 'let-go' || letGo === null) return;
      stopGame();
      afterWriteBack(() => {
        const release = letGo;
        letGo = null;
        release();
      });
    };
  }

  // Another tab has the disks now: this tab's game stays where it is, takes
  // no more keys and saves nothing more.
  function stopGame() {
    if (api.stopped) return;
    api.stopped = true;
    api.running = false;
    if (sleeper !== null) sleeper = null;
    clearTimeout(sleepTimer);
    $('loading').hidden = true;
    $('ended').hidden = true;
    $('elsewhere-text').textContent = 'Kwizzo was opened in another tab, which plays on the disks now.' +
      ' The game in this tab has stopped and saves nothing more.';
    const button = $('take-over');
    button.textContent = 'Play here again';
    button.onclick = () => {
      sessionStorage.setItem(kTakeOverFlag, '1');
      location.reload();
    };
    $('elsewhere').hidden = false;
    say('');
  }

  const kDisks = ['game-disk', 'question-disk', 'hard-disk'];

  function listFiles() {
    const fs = Module.kwizzoDisks.fs();
    const list = $('disk-files');
    list.textContent = '';
    for (const disk of kDisks) {
      let names = [];
      try {
        names = fs.readdir('/disks/' + disk).filter((name) => !name.startsWith('.'));
      } catch (error) {
        continue;
      }
      for (const name of names.sort()) {
        const item = document.createElement('li');
        const link = document.createElement('a');
        link.href = '#';
        link.textContent = disk + '/' + name;
        link.addEventListener('click', (event) => {
          event.preventDefault();
          download('/disks/' + disk + '/' + name, name);
        });
        item.appendChild(link);
        list.appendChild(item);
      }
    }
  }

  function download(path, name) {
    const bytes = Module.kwizzoDisks.fs().readFile(path);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  $('disks').addEventListener('toggle', () => {
    if ($('disks').open) listFiles();
  });

  // A player's own question banks go onto the question disk, under the names
  // the game looks for; any other file is refused.
  $('upload-banks').addEventListener('change', async (event) => {
    if (api.stopped) return;
    const fs = Module.kwizzoDisks.fs();
    const loaded = [];
    const refused = [];
    const unplayable = [];
    for (const file of event.target.files) {
      const match = /^category\.([a-d])$/i.exec(file.name);
      if (!match) {
        refused.push(file.name);
        continue;
      }
      const letter = match[1].toUpperCase();
      const checked = await checkBank(file, 'ABCD'.indexOf(letter) + 1, letter);
      if (checked.fault) {
        unplayable.push(file.name + ': ' + checked.fault);
        continue;
      }
      const name = 'CATEGORY.' + letter;
      const folder = '/disks/question-disk/';
      for (const old of fs.readdir(folder)) {
        if (old.toUpperCase() === name) fs.unlink(folder + old);
      }
      fs.writeFile(folder + name, checked.bytes);
      loaded.push(name);
    }
    event.target.value = '';
    focusScreen();  // or the next Space opens the file chooser again
    if (loaded.length > 0) writeBack();
    listFiles();
    say((loaded.length ? 'Loaded onto the question disk: ' + loaded.join(', ') + '. ' : '') +
      (refused.length ? 'Not a question bank (CATEGORY.A to CATEGORY.D): ' + refused.join(', ') + '. ' : '') +
      (unplayable.length ? 'Not loaded, the game cannot play it: ' + unplayable.join('; ') + '.' : ''));
  });

  // The checks of `kwizzo-bank check` (compiled into the game) on a bank the
  // player loads: {bytes} when the game can play it, {fault} when not. A file
  // of another size than the category's is refused before it is read.
  async function checkBank(file, category, letter) {
    const size = Module._kwizzo_web_bank_size(category);
    if (file.size !== size) {
      return { fault: 'the file has ' + file.size + ' bytes; a bank of category ' + letter + ' has ' + size };
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const pointer = Module._malloc(bytes.length);
    try {
      Module.HEAPU8.set(bytes, pointer);
      const fault = Module.UTF8ToString(Module._kwizzo_web_check_bank(pointer, bytes.length, category));
      return fault ? { fault } : { bytes };
    } finally {
      Module._free(pointer);
    }
  }

  $('reset-disks').addEventListener('click', () => {
    if (api.stopped) return;  // the disks are another tab's now
    if (!window.confirm('Start afresh with the bundled disks? The settings, the high score and the banks\' places are lost.')) return;
    resetting = true;
    const fs = Module.kwizzoDisks.fs();
    const remove = (path) => {
      if (fs.isDir(fs.stat(path).mode)) {
        for (const name of fs.readdir(path)) if (name !== '.' && name !== '..') remove(path + '/' + name);
        fs.rmdir(path);
      } else {
        fs.unlink(path);
      }
    };
    for (const disk of kDisks) {
      try { remove('/disks/' + disk); } catch (error) { /* not there */ }
    }
    Module.kwizzoDisks.writeBack((error) => {
      if (error) say('The disks could not be reset: ' + error);
      else location.reload();
    });
  });

  // ---- Keys: by position (KeyboardEvent.code), down and up, with the real
  // keyboard's locks, so that the game's keyboard keeps Shift, Ctrl, Alt,
  // Caps Lock and Num Lock as the one under the player's hands.
  let lastLocks = 0;
  function locks(event) {
    if (!event.getModifierState) return lastLocks;
    lastLocks = (event.getModifierState('CapsLock') ? 1 : 0) | (event.getModifierState('NumLock') ? 2 : 0) |
      (event.getModifierState('ScrollLock') ? 4 : 0);
    return lastLocks;
  }

  // The game's functions are called directly: while the game sleeps, ccall
  // would wait for the sleep to end.
  function withText(text, use) {
    const size = Module.lengthBytesUTF8(text) + 1;
    const pointer = Module._malloc(size);
    Module.stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      Module._free(pointer);
    }
  }

  function sendKey(code, down, lockBits) {
    if (!api.running || api.stopped) return false;
    const taken = withText(code, (pointer) => Module._kwizzo_web_key(pointer, down ? 1 : 0, lockBits)) === 1;
    if (taken && down) {
      api.keys += 1;
      api.lastKey = code;
    }
    if (taken) wake();
    return taken;
  }

  function button(which) {
    if (!api.running) return;
    Module._kwizzo_web_button(which);
    wake();
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if ($('player').requestFullscreen) $('player').requestFullscreen().catch(() => say('This browser keeps full screen to itself.'));
  }

  // ---- Focus: the game takes the keys only while its screen has the focus
  // (at the start, and after a click on it). Shift+F11 takes the focus out to
  // the page's controls (the PC's keyboard has no F11, so the game never asks
  // for it); there Tab, Shift-Tab, Enter and Space do what they do on any page.
  function focusScreen() {
    canvas.focus({ preventScroll: true });
  }
  // A control used with the mouse hands the keys back to the game; one used
  // from the keyboard keeps the focus, so that the next Tab goes on from it.
  let pointerUsed = false;
  document.addEventListener('pointerdown', () => { pointerUsed = true; }, true);
  document.addEventListener('keydown', () => { pointerUsed = false; }, true);
  function backToScreenAfterPointer() {
    if (pointerUsed) focusScreen();
  }

  // F11 alone is the page's full screen (a browser grants it only to the
  // page's own handler); with Ctrl it is the screen reader's key for the whole
  // screen again, which goes to the game's host keys like Ctrl+F12 (the
  // countdown), and Shift+F11 takes the focus to the controls.
  function isFullScreenKey(event) {
    return event.code === 'F11' && !event.shiftKey && !event.ctrlKey && !event.altKey;
  }

  document.addEventListener('keydown', (event) => {
    startSound();
    if (isLargeTextKey(event)) {
      event.preventDefault();
      if (!event.repeat) showLargeText(largeText.hidden);
      return;
    }
    if (isFullScreenKey(event)) {
      event.preventDefault();
      toggleFullScreen();
      return;
    }
    if (event.target !== canvas) return;
    if (event.ctrlKey && (event.code === 'Pause' || event.code === 'ScrollLock') && !event.repeat) ctrlBreakPressed();
    if (event.code === 'F11' && event.shiftKey) {
      event.preventDefault();
      $('controls').querySelector('button').focus();
      return;
    }
    if (sendKey(event.code, true, locks(event))) event.preventDefault();
  });
  document.addEventListener('keyup', (event) => {
    if (event.target !== canvas) return;
    if (sendKey(event.code, false, locks(event))) event.preventDefault();
  });
  // Keys let go while the screen has no focus never come up to the game.
  canvas.addEventListener('blur', () => {
    if (api.running) Module._kwizzo_web_keys_away();
  });
  // After its own click handler (the event bubbles up here last).
  $('controls').addEventListener('click', (event) => {
    if (event.target.closest('button, a, summary')) backToScreenAfterPointer();
  });
  document.addEventListener('pointerdown', startSound);

  $('swap-disks').addEventListener('click', () => button(1));
  $('ctrl-break').addEventListener('click', () => {
    ctrlBreakPressed();
    button(0);
  });
  $('full-screen').addEventListener('click', toggleFullScreen);
  // A touch key acts when the finger comes down: a click would wait to see
  // whether a second tap follows, and would lose quick taps on two keys. A
  // key of two codes (Ctrl-End) is a chord: down in order, up the other way
  // round, so that no Ctrl stays held for the next key.
  for (const key of document.querySelectorAll('#touch-keys button')) {
    key.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      startSound();
      pressTouchChord(key.dataset.code.split(' '));
    });
  }
  function pressTouchChord(codes) {
    for (const code of codes) sendKey(code, true, lastLocks);
    for (const code of [...codes].reverse()) sendKey(code, false, lastLocks);
  }
  function showTouchKeys(shown) {
    $('touch-keys').hidden = !shown;
    $('touch-toggle').setAttribute('aria-pressed', String(shown));
    fitScreen();
  }
  $('touch-toggle').addEventListener('click', () => showTouchKeys($('touch-keys').hidden));
  // A touch screen without a keyboard gets the game's keys as buttons.
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches &&
      !window.matchMedia('(any-pointer: fine)').matches) {
    showTouchKeys(true);
  }

  monitorSelect.addEventListener('change', () => {
    localStorage.setItem('kwizzo-monitor', monitorSelect.value);
    if (api.running) withText(monitorSelect.value, (pointer) => Module._kwizzo_web_set_monitor(pointer));
    backToScreenAfterPointer();
    wake();
  });

  document.addEventListener('visibilitychange', () => {
    if (!api.running) return;
    Module._kwizzo_web_visible(document.hidden ? 0 : 1);
    wake();
  });

  $('start-again').addEventListener('click', () => {
    $('ended').hidden = true;
    focusScreen();
    api.ended = null;
    Module._kwizzo_web_restart();
    wake();
  });

  // ---- Ctrl-Break: DOS ends the program at its next call to DOS, which the
  // game makes when it next reads a key. At a prompt that is at once; a
  // question's countdown (or a tune) makes no call until it is over, so the
  // program goes on until then, as on the PC. The status line says so when
  // the game goes back to waiting with the program still running.
  const kBreakWaits = 'Ctrl-Break: DOS ends the program at its next call, which the game makes when the' +
    ' countdown (or the tune) now running is over, as on the PC.';
  let breakPressed = false;
  function ctrlBreakPressed() {
    breakPressed = api.running && api.ended === null;
  }
  function breakStillWaiting() {
    if (!breakPressed) return;
    breakPressed = false;
    say(kBreakWaits);
  }
  function breakDone() {
    breakPressed = false;
    if (status.textContent === kBreakWaits) say('');
  }

  // ---- Less motion: for a player whose system asks for it, what blinks (a
  // marker, the frame, the cursor) is a steady mark; the host draws it in the
  // blink's visible phase and does not draw the screen again for the blink.
  // Followed from the game's first wait on, and whenever the setting changes.
  const lessMotion = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  let steadyBlinkSent = null;
  function followLessMotion() {
    if (lessMotion === null || !api.running || api.stopped || lessMotion.matches === steadyBlinkSent) return;
    steadyBlinkSent = lessMotion.matches;
    Module._kwizzo_web_set_steady_blink(steadyBlinkSent ? 1 : 0);
    wake();
  }
  if (lessMotion !== null) lessMotion.addEventListener('change', followLessMotion);

  // ---- The screen's text copy, for a screen reader to walk. Only the rows
  // that changed are written, and a row at most once a second: a countdown
  // changes its row ten times a second, and every write costs the browser a
  // layout and a paint of the page. A row that has stood still for a second
  // is written at once, so a new screen is in the copy as soon as it shows;
  // the countdown is there within a second (Ctrl+F12 reads it exactly).
  // Whatever waits is written when something is said, and every change while
  // the large text view (which shows the copy) is on.
  const kCopyRowQuietMs = 1000;
  let copyLines = [];  // the screen's rows, as the game last gave them
  const copyShown = [];  // what each row of the copy holds
  const copyWrittenAt = [];  // when each row of the copy was last written
  let copyTimer = 0;
  function writeCopy(everything = false) {
    clearTimeout(copyTimer);
    copyTimer = 0;
    const copy = $('screen-text');
    while (copy.childElementCount > copyLines.length) copy.lastElementChild.remove();
    while (copy.childElementCount < copyLines.length) copy.append(document.createElement('p'));
    copyShown.length = copyLines.length;
    copyWrittenAt.length = copyLines.length;
    const now = performance.now();
    const quietMs = everything || !largeText.hidden ? 0 : kCopyRowQuietMs;
    let nextDue = Infinity;
    copyLines.forEach((line, i) => {
      if (copyShown[i] === line) return;
      const due = (copyWrittenAt[i] ?? -Infinity) + quietMs;
      if (now < due) {
        nextDue = Math.min(nextDue, due);
        return;
      }
      copy.children[i].textContent = line;
      copyShown[i] = line;
      copyWrittenAt[i] = now;
    });
    if (nextDue !== Infinity) copyTimer = setTimeout(writeCopy, nextDue - now);
  }

  // ---- The large text: the screen's text (the text copy the page keeps for
  // screen readers) over the screen, large and white on black, for a player
  // who sees less well. The screen keeps the focus, so the keys still go to
  // the game. Alt+F11 switches it too (the game never sees F11); the choice is
  // kept for the next visits.
  const kLargeTextSetting = 'kwizzo-large-text';
  const largeText = $('large-text');
  function showLargeText(shown) {
    largeText.hidden = !shown;
    $('large-text-toggle').setAttribute('aria-pressed', String(shown));
    keepSetting(kLargeTextSetting, shown ? 'on' : 'off');
    if (shown) writeCopy(true);  // rows that wait for their second, at once
    copyLargeText();
  }
  // Each row without the blanks that only placed it on the screen.
  function copyLargeText() {
    if (largeText.hidden) return;
    largeText.replaceChildren(...[...$('screen-text').children].map((row) => {
      const line = document.createElement('p');
      line.textContent = row.textContent.trim().replace(/ {3,}/g, '   ');
      return line;
    }));
  }
  function isLargeTextKey(event) {
    return event.code === 'F11' && event.altKey && !event.shiftKey && !event.ctrlKey;
  }
  new MutationObserver(copyLargeText).observe($('screen-text'), { childList: true, subtree: true, characterData: true });
  $('large-text-toggle').addEventListener('click', () => showLargeText(largeText.hidden));
  largeText.addEventListener('click', focusScreen);
  showLargeText(keptSetting(kLargeTextSetting) === 'on');

  // ---- What the game calls (web_library.js).
  const kwizzoPage = {
    sleep(milliseconds, wakeUp) {
      if (api.stopped) return;  // the game sleeps for good
      if (!api.running) {
        api.running = true;
        tellGameHeard();  // a context made before the game ran
        followLessMotion();  // the player's choice so far; its changes come by the listener
      }
      soundBeforeSleep(milliseconds);
      breakStillWaiting();
      const done = () => {
        clearTimeout(sleepTimer);
        if (sleeper === done) sleeper = null;
        if (!api.stopped) wakeUp();
      };
      sleeper = done;
      sleepTimer = setTimeout(() => {
        if (sleeper === done) sleeper = null;
        if (!api.stopped) wakeUp();
      }, milliseconds);
    },
    whenDisksHeld,
    writeStarting,
    writeEnded,
    frame(width, height, areas) {
      takeAreas(width, height, areas);
      api.frames += 1;
      api.areas = areas.map((area) => [area.x, area.y, area.width, area.height]);
      if (api.firstFrameAt === null) {
        api.firstFrameAt = performance.now();
        $('loading').hidden = true;
        fitScreen();
        focusScreen();
        if (window.kwizzoOffline) window.kwizzoOffline.keep(say);
      }
    },
    sound(first, samples) {
      api.sound.received += samples.length;
      takeSound(first, samples);
    },
    soundOrigin(wallMs) {
      audio.originMs = wallMs;
      audio.offset = null;
    },
    soundPause(paused) {
      if (paused) stopSound();
    },
    // Which disk is in which drive, beside the swap button.
    drives(text) {
      $('drives').textContent = text;
    },
    // What the screen does not say (a disk error's prompt), until it is over.
    notice(text) {
      api.notice = text;
      if (text) {
        say(text.charAt(0).toUpperCase() + text.slice(1) + '.');
      } else if (status.textContent === noticeShown) {
        say('');
      }
      noticeShown = text ? status.textContent : null;
    },
    saved(path, ok) {
      if (api.stopped) return;
      if (!ok) say('The game could not save ' + path + '.');
      writeBack();
    },
    ended(programEnded, exitStatus, message) {
      api.ended = { programEnded, status: exitStatus, message };
      breakDone();
      const ending = exitStatus === 0 ? 'The program has ended.' : 'The program has ended (status ' + exitStatus + ').';
      $('ended-text').textContent = !message ? ending
        : programEnded ? ending + ' ' + message.charAt(0).toUpperCase() + message.slice(1) + '.'
        : 'The game cannot start: ' + message;
      $('ended').hidden = false;
      $('start-again').focus();
      writeBack();
    },
    // What a screen reader should say: a new entry of the live region (a new
    // screen starts it afresh), its lines on lines of their own.
    reading(text, interrupt) {
      writeCopy(true);
      const region = $('reader');
      if (interrupt) region.replaceChildren();
      const entry = document.createElement('p');
      entry.textContent = text.split('\n').filter((l) => l !== '').join('\n');
      region.append(entry);
      while (region.childElementCount > 12) region.firstElementChild.remove();
      api.readings += 1;
    },
    // The whole screen as text, row by row, for a screen reader to walk.
    screenText(text) {
      copyLines = text.split('\n').filter((l) => l !== '');
      writeCopy();
    },
    storageFailed(message) {
      disksKept = false;
      say(message.charAt(0).toUpperCase() + message.slice(1) + '. The game plays, but nothing it saves is' +
        ' kept after this visit; reload the page to try again.');
    },
  };

  window.Module = {
    arguments: [storedMonitor],
    kwizzoPage,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: (what) => {
      if (cannotStart === null) say('The game stopped with an error: ' + what);
    },
  };
})();
