// What the browser tests share: the page served by `make web-serve`, Debian's
// chromium through playwright-core, the script host's pictures of the same
// screens, and the comparison of those pictures with the page's canvas.
import { after, before } from 'node:test';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

// Each test file runs in a home of its own, removed at its end: the browser's
// profile leftovers and certificate store, and whatever the programs it starts
// keep, stay out of the home of the user who runs the tests.
const ownHome = fs.mkdtempSync(path.join(os.tmpdir(), 'kwizzo-web-home-'));
process.env.HOME = ownHome;
for (const [name, folder] of [['XDG_DATA_HOME', '.local/share'], ['XDG_STATE_HOME', '.local/state'],
  ['XDG_CACHE_HOME', '.cache'], ['XDG_CONFIG_HOME', '.config']]) {
  process.env[name] = path.join(ownHome, folder);
}
process.on('exit', () => fs.rmSync(ownHome, { recursive: true, force: true }));

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const nativeTree = process.env.BUILD ? path.resolve(root, process.env.BUILD) : path.join(root, 'build');
export const kwizzo = path.join(nativeTree, 'kwizzo');
export const bankTool = path.join(nativeTree, 'kwizzo-bank');
export const bundledDisks = path.join(nativeTree, 'disks');

// What a test file started and must stop at its end, even when a test failed
// half-way: servers, browsers, folders. Whatever is still open when the file's
// tests are over would keep the test run waiting for ever.
const atEndOfFile = [];
const childProcesses = new Set();
export function whenFileEnds(stop) { atEndOfFile.push(stop); }
// Under `node --test` (a script such as measure.mjs stops what it starts itself).
if (process.env.NODE_TEST_CONTEXT) {
  after(async () => {
    while (atEndOfFile.length > 0) {
      try { await atEndOfFile.pop()(); } catch (error) { console.error('cleaning up after the tests:', error); }
    }
  });
}
process.on('exit', () => {
  for (const child of childProcesses) {
    try { process.kill(child.pid, 'SIGKILL'); } catch { /* already gone */ }
  }
});

// A child process this file waits on no longer than its tests: killed at the
// file's end, and never what keeps the file running.
export function spawnOwned(command, args, options = {}) {
  const child = spawn(command, args, options);
  childProcesses.add(child);
  child.on('exit', () => childProcesses.delete(child));
  const stop = () => { if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL'); };
  whenFileEnds(stop);
  return { child, stop };
}

// A folder of the built page served on a free port of 127.0.0.1; resolves to
// its address and a stop function (called at the file's end in any case).
export async function serveFolder(folder) {
  const { child, stop } = spawnOwned('python3', [path.join(root, 'scripts/serve_web.py'), folder, '0'],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const origin = await new Promise((resolve, reject) => {
    let seen = '';
    child.stdout.on('data', (data) => {
      seen += data;
      const found = /http:\/\/127\.0\.0\.1:\d+\//.exec(seen);
      if (found) resolve(found[0]);
    });
    child.on('exit', (code) => reject(new Error('serve_web.py ended with ' + code + ': ' + seen)));
  });
  return { origin, stop };
}

// The page as `make web` built it (make test-web builds it first).
export const builtPage = path.resolve(root, process.env.WEB_OUT || 'build-web');

export async function servePage() {
  const { origin, stop } = await serveFolder(builtPage);
  return { url: origin, stop };
}

export const chromiumFlags = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run'];

// A first run on a PC with both adapters: sound off, answer keys a to d, game
// disk A:, question disk B:, monochrome, yes; then the title, the notice, no
// instructions, category 1, Novice, and the first question.
export const kFirstRunToQuestion = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y', 'Space', 'Space', 'n', '1', 'n', 'Space'];

// The page served and chromium started for the tests of one file, and both
// stopped after them.
export function usePageAndBrowser() {
  const session = {};
  before(async () => {
    session.server = await servePage();
    session.browser = await launchBrowser();
  });

  return session;
}

export async function launchBrowser(options = {}) {
  const browser = await chromium.launch({ executablePath: findOnPath('chromium'), args: chromiumFlags, ...options });
  whenFileEnds(() => browser.close());
  return browser;
}

// A browser of its own profile (chromium installs pages only from one), closed
// at the file's end in any case.
export async function launchProfile(profile, options = {}) {
  const context = await chromium.launchPersistentContext(profile,
    { executablePath: findOnPath('chromium'), args: chromiumFlags, ...options });
  whenFileEnds(() => context.close());
  return context;
}

export function findOnPath(name) {
  for (const folder of (process.env.PATH || '').split(':')) {
    const candidate = path.join(folder, name);
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error(name + ' is not on PATH (scripts/install-web-deps.sh installs it)');
}

// A fresh page that keeps what the page logs, so that a failure shows it.
export async function openPage(context, url) {
  const page = await context.newPage();
  page.log = [];
  page.on('console', (message) => page.log.push(message.type() + ': ' + message.text()));
  page.on('pageerror', (error) => page.log.push('error: ' + error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.kwizzo && window.kwizzo.running === true, null, { timeout: 15000 });
  return page;
}

// ---- The script host's run of the same keys: its trace and its pictures.

export function tempFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  whenFileEnds(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// Copies of the bundled disks to play on, with `changes` ({'b/CATEGORY.A': bytes}) made to them.
export function makeDisks(changes = {}) {
  const folder = tempFolder('kwizzo-web-disks-');
  fs.cpSync(path.join(bundledDisks, 'game-disk'), path.join(folder, 'a'), { recursive: true });
  fs.cpSync(path.join(bundledDisks, 'question-disk'), path.join(folder, 'b'), { recursive: true });
  for (const [name, bytes] of Object.entries(changes)) fs.writeFileSync(path.join(folder, name), bytes);
  return folder;
}

// Runs the script host on copies of the disks with the keys (lines of a keys
// file) and returns its trace's screens and keys in order; a screen has its
// picture: {ev, png, adapter, mode, text, attr, picture}. A run that ends
// otherwise than with `exitStatus` (Ctrl-Break's is 1) is a failure.
export function scriptHostRun(keys, disks = makeDisks(), { exitStatus = 0 } = {}) {
  const shots = path.join(disks, 'shots');
  fs.mkdirSync(shots, { recursive: true });
  const result = spawnSync(kwizzo, ['--keys', '-', '--trace', '-', '--shots', shots,
    '--drive', 'A=' + path.join(disks, 'a'), '--drive', 'B=' + path.join(disks, 'b')],
  { input: keys.join('\n') + '\n', encoding: 'utf8' });
  if (result.status !== exitStatus) throw new Error(`the script host ended with ${result.status}: ${result.stderr}`);
  return result.stdout.trim().split('\n').map((line) => JSON.parse(line))
    .filter((event) => ['screen', 'key', 'exit', 'tone'].includes(event.ev))
    .map((event) => (event.ev === 'screen' ? { ...event, picture: readPng(path.join(shots, event.png)) } : event));
}

export function scriptHostScreens(keys, disks = makeDisks()) {
  return scriptHostRun(keys, disks).filter((event) => event.ev === 'screen');
}

// The cells that depend on when keys came (the timer, the score): those where
// two runs of the script host with other timings differ, screen by screen.
export function timingCells(first, second) {
  const screensOf = (events) => events.filter((event) => event.ev === 'screen');
  const [a, b] = [screensOf(first), screensOf(second)];
  if (a.length !== b.length) throw new Error(`the two runs have ${a.length} and ${b.length} screens`);
  return a.map((screen, i) => new Set(differingCells({ ...b[i].picture, monitor: kWhite }, screen)));
}

const kWhite = { normal: 0xAAAAAA, bright: 0xFFFFFF };

// Plays the script host's run again in the browser: each key (the keys file's
// key, without its timing) pressed where the trace has it, each screen waited
// for on the canvas, but for the cells in `ignore[i]` of screen i.
export async function replay(page, keys, events, ignore = [], pressKey = press) {
  let key = 0;
  let screen = 0;
  let waiting = false;
  for (const event of events) {
    if (event.ev === 'screen') {
      await waitForScreen(page, event, { ignore: ignore[screen] || new Set() });
      waiting = true;
      screen += 1;
    } else if (event.ev === 'key') {
      // A screen can match while the game still animates it (the counters spin
      // in cells the comparison leaves out), and the game throws away a key
      // pressed then: a key the game waits for goes in once the canvas is still.
      if (waiting) await canvasStill(page);
      waiting = false;
      await pressKey(page, keys[key].replace(/^\+[\d.]+ /, ''));
      key += 1;
    }
  }
}

// Waits until the page has drawn no new picture for `quietMs` (less than a blink phase).
export async function canvasStill(page, quietMs = 220) {
  let frames = await page.evaluate(() => window.kwizzo.frames);
  let since = Date.now();
  while (Date.now() - since < quietMs) {
    await page.waitForTimeout(40);
    const now = await page.evaluate(() => window.kwizzo.frames);
    if (now !== frames) {
      frames = now;
      since = Date.now();
    }
  }
}

// The right answer (a to d) of a record of a bank, as kwizzo-bank shows it.
export function rightAnswer(bank, record) {
  const shown = spawnSync(bankTool, ['show', bank, '--record', String(record)], { encoding: 'utf8' }).stdout;
  const right = /^\s+([A-D])\).*<- right/m.exec(shown);
  if (!right) throw new Error('no right answer in: ' + shown);
  return right[1].toLowerCase();
}

export function bankPosition(bank) {
  const shown = spawnSync(bankTool, ['show', bank], { encoding: 'utf8' }).stdout;
  return Number(/the next quiz starts at record (\d+)/.exec(shown)[1]);
}

// An 8-bit RGB or RGBA PNG without interlace (what the script host writes).
export function readPng(file) {
  const bytes = fs.readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG form in ' + file);
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? line[x - channels] : 0;
      const up = previous[x];
      const upLeft = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = left;
      else if (filter === 2) add = up;
      else if (filter === 3) add = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        add = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      line[x] = (line[x] + add) & 0xFF;
    }
    for (let x = 0; x < width; x += 1) line.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return { width, height, rgb };
}

// ---- The page's side.

// The screen's picture at the adapter's size (the page's painter holds it), as
// RGB, and the monochrome monitor's colours.
export async function readCanvas(page) {
  const shot = await page.evaluate(async () => {
    const { width, height, rgba } = await window.kwizzo.readScreen();
    let text = '';
    for (let i = 0; i < rgba.length; i += 0x8000) text += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
    return {
      width, height, rgba: btoa(text),
      normal: Module._kwizzo_web_monitor_colour(0), bright: Module._kwizzo_web_monitor_colour(1),
    };
  });
  const rgba = Buffer.from(shot.rgba, 'base64');
  const rgb = Buffer.alloc(shot.width * shot.height * 3);
  for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgba.copy(rgb, j, i, i + 3);
  return { width: shot.width, height: shot.height, rgb, monitor: { normal: shot.normal, bright: shot.bright } };
}

const kGreys = { 0xAAAAAA: 'normal', 0xFFFFFF: 'bright' };

// The cells where the canvas differs from the script host's picture of the
// screen: the monochrome picture in the page's monitor colours, blinking cells
// (their phase differs) and the cursor's lines left out. [] when they match.
export function differingCells(canvas, screen) {
  const reference = screen.picture;
  if (canvas.width !== reference.width || canvas.height !== reference.height) {
    return [`size ${canvas.width}x${canvas.height}, not ${reference.width}x${reference.height}`];
  }
  const mono = screen.adapter === 'mono';
  const cellWidth = mono ? 9 : 8;
  const cellHeight = mono ? 14 : 8;
  const columns = reference.width / cellWidth;
  const differences = [];
  for (let row = 0; row < 25; row += 1) {
    for (let column = 0; column < columns; column += 1) {
      if (screen.attr && (parseInt(screen.attr[row].substr(column * 2, 2), 16) & 0x80) !== 0) continue;
      for (let y = 0; y < cellHeight; y += 1) {
        // The cursor's lines (the bottom two or three) blink with the cursor.
        if (screen.mode !== 'gfx' && y >= cellHeight - 3) continue;
        let differs = false;
        for (let x = 0; x < cellWidth && !differs; x += 1) {
          const at = ((row * cellHeight + y) * reference.width + column * cellWidth + x) * 3;
          let want = (reference.rgb[at] << 16) | (reference.rgb[at + 1] << 8) | reference.rgb[at + 2];
          if (mono && kGreys[want]) want = canvas.monitor[kGreys[want]];
          const got = (canvas.rgb[at] << 16) | (canvas.rgb[at + 1] << 8) | canvas.rgb[at + 2];
          differs = want !== got;
        }
        if (differs) {
          differences.push(`${row},${column}`);
          break;
        }
      }
    }
  }
  return differences;
}

// Waits until the canvas shows the screen (but for the cells left out).
export async function waitForScreen(page, screen, { timeoutMs = 30000, ignore = new Set() } = {}) {
  const until = Date.now() + timeoutMs;
  let differences = [];
  while (Date.now() < until) {
    differences = differingCells(await readCanvas(page), screen).filter((cell) => !ignore.has(cell));
    if (differences.length === 0) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`the canvas does not show screen ${screen.png} (${screen.text.find((l) => l.trim()) || ''}):` +
    ` ${differences.length} cells differ, first ${differences.slice(0, 8).join(' ')}\n${page.log.slice(-10).join('\n')}`);
}

// A key as the keys file writes it, pressed in the browser.
const kPlaywrightKeys = { Space: ' ', Esc: 'Escape', End: 'End', Enter: 'Enter' };
export async function press(page, key) {
  const single = key.length === 1 ? (/[0-9]/.test(key) ? 'Digit' : 'Key') + key.toUpperCase() : key;
  await page.keyboard.press(kPlaywrightKeys[key] || single);
}

// Types the keys one by one, each when the screen before it is on the canvas,
// and checks the last screen too.
export async function playAlong(page, keys, screens, options = {}) {
  for (let i = 0; i < screens.length; i += 1) {
    await waitForScreen(page, screens[i], options);
    if (i < keys.length) await press(page, keys[i]);
  }
}

// A key as the keys file writes it, as a tap on the page's touch keys.
export async function tap(page, key) {
  const code = key.length === 1 ? (/[0-9]/.test(key) ? 'Digit' : 'Key') + key.toUpperCase() : key;
  await page.tap(`#touch-keys button[data-code="${code}"]`);
}

export function readDownload(download) {
  return download.path().then((file) => fs.readFileSync(file));
}
