// The web page's figures (make web-figures): what it weighs on the wire, how
// soon its first screen shows, and how much CPU the browser spends while the
// game waits, beside two reference pages measured in the same run.
//
// - Page weight: every file of the page folder, compressed with gzip -9, as a
//   server that compresses sends them (and raw, as python3 -m http.server does).
// - First screen: from the start of the navigation to the first picture on the
//   canvas, on a first visit (nothing cached, nothing stored) from `make web-serve`,
//   and on later visits (the disks stored, the page's files kept by its worker);
//   the median of three of each.
// - CPU: the time all of chromium's processes (browser, renderer, GPU, audio,
//   network) spent on a core, from /proc, over a stretch of wall time, as a
//   share of one core; each case in a browser of its own, the median of three
//   runs. The cases: a blank page and a page that draws a 320x200 canvas 60
//   times a second (the references), the game waiting at its title, and a
//   question's countdown running, in both displays (first run with sound off);
//   and what the browser itself spends to show one character cell changed as
//   often as the monochrome title's blink and a countdown change the screen
//   (a page with nothing else, drawing as the game's page does, in a worker).
// CASES=word,word runs only the CPU cases whose names have one of the words
// (and skips the first screens).
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import os from 'node:os';
import { builtPage, kFirstRunToQuestion, launchBrowser, openPage, replay, scriptHostRun, serveFolder, servePage } from './support.mjs';

const kRuns = 3;
const kTitleWindowMs = 10000;
const kCountdownWindowMs = 7000;  // a Novice countdown with sound off lasts about 10 s
const kClockTicks = 100;  // of /proc/<pid>/stat's times, a second (USER_HZ)
// A browser just started works for some seconds more (its first tasks after
// start): each case's browser is left alone this long before the case begins.
const kSettleMs = 5000;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const folder = builtPage;
let raw = 0;
let compressed = 0;
for (const name of fs.readdirSync(folder)) {
  const bytes = fs.readFileSync(path.join(folder, name));
  raw += bytes.length;
  compressed += zlib.gzipSync(bytes, { level: 9 }).length;
}
console.log(`page weight: ${(compressed / 1024).toFixed(0)} KiB compressed (gzip -9), ${(raw / 1024).toFixed(0)} KiB raw`);

// The CPU seconds of a process and all its descendants (those alive now),
// and by chromium's kind of process (its --type: renderer, gpu-process, ...).
function treeCpuSeconds(rootPid, byKind = new Map()) {
  const parents = new Map();
  const seconds = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    seconds.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / kClockTicks);
  }
  let total = 0;
  for (const [pid, time] of seconds) {
    for (let at = pid; at > 1; at = parents.get(at)) {
      if (at === rootPid) {
        total += time;
        let kind = 'browser';
        try {
          kind = /--type=([\w-]+)/.exec(fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8'))?.[1] ?? 'browser';
        } catch {
          // ended meanwhile
        }
        byKind.set(kind, (byKind.get(kind) || 0) + time);
        break;
      }
    }
  }
  return total;
}

// The browser this program started last: its newest chromium child.
function browserPid() {
  let newest = 0;
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === process.pid && /chrom/.test(name)) newest = Math.max(newest, Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  if (newest === 0) throw new Error('no chromium process of this program\'s');
  return newest;
}

// The share of one core that all of the browser's processes used over `ms`.
async function cpuOver(ms) {
  const pid = browserPid();
  const kindsBefore = new Map();
  const before = treeCpuSeconds(pid, kindsBefore);
  const start = performance.now();
  await sleep(ms);
  const seconds = (performance.now() - start) / 1000;
  const kinds = new Map();
  const share = (100 * (treeCpuSeconds(pid, kinds) - before)) / seconds;
  if (process.env.VERBOSE) {
    console.log('    ' + [...kinds].map(([kind, time]) =>
      `${kind} ${((100 * (time - (kindsBefore.get(kind) || 0))) / seconds).toFixed(2)}`).join(', '));
  }
  return share;
}

// The reference that redraws: a 320x200 canvas, enlarged on the page, drawn
// anew at every display frame.
const kRedrawingPage = `<!doctype html><title>60 Hz</title><body style="margin:0;background:#000">
<canvas id="c" width="320" height="200" style="width:960px;height:600px"></canvas><script>
const context = document.getElementById('c').getContext('2d');
const picture = context.createImageData(320, 200);
let frame = 0;
function draw() {
  frame += 1;
  for (let i = 0; i < picture.data.length; i += 4) {
    picture.data[i] = (i + frame) & 255; picture.data[i + 1] = (i >> 8) & 255; picture.data[i + 2] = frame & 255; picture.data[i + 3] = 255;
  }
  context.putImageData(picture, 0, 0);
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
</script>`;

// The reference for the browser's own cost of a picture: one 9x14 area of a
// 720x350 canvas (a monochrome character cell) drawn anew `perSecond` times a
// second, as the game's page draws: by a worker that holds the canvas, at its
// next display frame, the canvas enlarged on the page as the game's is.
const changingCellPage = (perSecond) => `<!doctype html><title>a cell</title><body style="margin:0;background:#000">
<canvas id="c" width="720" height="350" style="width:900px;height:675px"></canvas><script>
const painter = \`onmessage = (event) => {
  const context = event.data.canvas.getContext('2d');
  const cell = context.createImageData(9, 14);
  let lit = false;
  setInterval(() => {
    lit = !lit;
    for (let i = 0; i < cell.data.length; i += 4) { cell.data[i + 1] = lit ? 255 : 0; cell.data[i + 3] = 255; }
    requestAnimationFrame(() => context.putImageData(cell, 100, 100));
  }, ${1000 / perSecond});
};\`;
const worker = new Worker(URL.createObjectURL(new Blob([painter], { type: 'text/javascript' })));
const canvas = document.getElementById('c').transferControlToOffscreen();
worker.postMessage({ canvas }, [canvas]);
</script>`;

// The reference pages, served as the game's page is (from a server of their
// own on this computer), each opened and left for a second before it is measured.
const kReferencePages = {
  'redrawing.html': kRedrawingPage, 'cell-3.html': changingCellPage(3.125), 'cell-9.html': changingCellPage(9.5),
};
const referenceFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'kwizzo-references-'));
for (const [name, html] of Object.entries(kReferencePages)) fs.writeFileSync(path.join(referenceFolder, name), html);
let references = null;
function referencePage(name) {
  return async (browser) => {
    const page = await (await browser.newContext()).newPage();
    await page.goto(references.origin + name);
    await sleep(1000);
    return page;
  };
}

const kMonoTitle = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y'];
const kColourTitle = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'y', 'y'];
const kColourQuestion = [...kFirstRunToQuestion.slice(0, 7), 'y', ...kFirstRunToQuestion.slice(8)];

// The game played up to the keys' last screen, then still for a moment.
async function gameAt(keys) {
  return async (browser, server) => {
    const page = await openPage(await browser.newContext(), server.url);
    await replay(page, keys, scriptHostRun(keys));
    await sleep(1000);
    return page;
  };
}

// The game up to the question, measured while its countdown runs: from the
// first pictures of the countdown on.
async function countdownOf(keys) {
  const events = scriptHostRun(keys);
  const lastKey = events.findLastIndex((event) => event.ev === 'key');
  return async (browser, server) => {
    const page = await openPage(await browser.newContext(), server.url);
    await replay(page, keys, events.slice(0, lastKey + 1));
    const frames = await page.evaluate(() => window.kwizzo.frames);
    await page.waitForFunction((n) => window.kwizzo.frames >= n + 4, frames, { timeout: 10000, polling: 100 });
    return page;
  };
}

const kCases = [
  { name: 'a blank page', windowMs: kTitleWindowMs, open: async (browser) => {
    const page = await (await browser.newContext()).newPage();
    await page.goto('about:blank');
    await sleep(kSettleMs);  // as long after its start as the game's cases
    return page;
  } },
  { name: 'a 320x200 canvas drawn at 60 Hz', windowMs: kTitleWindowMs, open: referencePage('redrawing.html') },
  { name: 'a cell changed 3.125 times a second (the blink\'s rate)', windowMs: kTitleWindowMs, open: referencePage('cell-3.html') },
  { name: 'a cell changed 9.5 times a second (a countdown\'s rate)', windowMs: kCountdownWindowMs,
    open: referencePage('cell-9.html') },
  { name: 'the title, monochrome', windowMs: kTitleWindowMs, open: await gameAt(kMonoTitle) },
  { name: 'the title, colour', windowMs: kTitleWindowMs, open: await gameAt(kColourTitle) },
  { name: 'a countdown, monochrome', windowMs: kCountdownWindowMs, open: await countdownOf(kFirstRunToQuestion) },
  { name: 'a countdown, colour', windowMs: kCountdownWindowMs, open: await countdownOf(kColourQuestion) },
];

const chosen = process.env.CASES ? process.env.CASES.split(',').filter((word) => word !== '') : null;

// From the start of the navigation to the first picture, on first visits and
// on later ones.
async function firstScreens(server) {
  const browser = await launchBrowser();
  try {
    const firstVisits = [];
    for (let visit = 0; visit < kRuns; visit += 1) {
      const context = await browser.newContext();
      const page = await openPage(context, server.url);
      firstVisits.push(await page.evaluate(() => window.kwizzo.firstFrameAt));
      await context.close();
    }
    // Visits after the first: the disks are in storage and the page's files in
    // the service worker's cache.
    const returning = await browser.newContext();
    const visited = await openPage(returning, server.url);
    await visited.waitForFunction(() => window.kwizzoOffline.state === 'kept', null, { timeout: 20000 });
    const warmScreens = [];
    for (let visit = 0; visit < kRuns; visit += 1) {
      await visited.reload();
      await visited.waitForFunction(() => window.kwizzo.firstFrameAt !== null, null, { timeout: 15000 });
      warmScreens.push(await visited.evaluate(() => window.kwizzo.firstFrameAt));
    }
    await returning.close();
    const list = (values) => values.map((ms) => ms.toFixed(0)).join(', ');
    console.log(`first screen, first visit: ${median(firstVisits).toFixed(0)} ms (median of ${list(firstVisits)})`);
    console.log(`first screen, later visit: ${median(warmScreens).toFixed(0)} ms (median of ${list(warmScreens)})`);
  } finally {
    await browser.close();
  }
}

const server = await servePage();
try {
  references = await serveFolder(referenceFolder);
  if (!chosen) await firstScreens(server);

  console.log('CPU of all of chromium\'s processes, % of one core (median of three runs):');
  for (const { name, windowMs, open } of kCases.filter((c) => !chosen || chosen.some((word) => c.name.includes(word)))) {
    const shares = [];
    const pictures = [];
    for (let run = 0; run < kRuns; run += 1) {
      const browser = await launchBrowser();
      try {
        await sleep(kSettleMs);
        const page = await open(browser, server);
        const framesBefore = await page.evaluate(() => window.kwizzo?.frames ?? 0);
        shares.push(await cpuOver(windowMs));
        pictures.push((await page.evaluate(() => window.kwizzo?.frames ?? 0)) - framesBefore);
      } finally {
        await browser.close();
      }
    }
    const drawn = pictures.some((n) => n > 0) ? `, ${median(pictures)} pictures in ${windowMs / 1000} s` : '';
    console.log(`  ${name}: ${median(shares).toFixed(2)} % (${shares.map((s) => s.toFixed(2)).join(', ')}${drawn})`);
  }
} finally {
  references?.stop();
  server.stop();
  fs.rmSync(referenceFolder, { recursive: true, force: true });
}
