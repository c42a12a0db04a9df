// The web page's figures (make web-figures): what it weighs on the wire, how
// soon its first screen shows, and how much CPU it uses waiting at the title.
//
// - Page weight: every file of the page folder, compressed with gzip -9, as a
//   server that compresses sends them (and raw, as python3 -m http.server does).
// - First screen: from the start of the navigation to the first picture on the
//   canvas, on a first visit (nothing cached, nothing stored) from `make web-serve`,
//   and on later visits (the disks stored, the page's files kept by its worker).
// - CPU at the title: after a first run typed up to the title (sound off, the
//   monochrome display), chromium's own TaskDuration (CDP Performance.getMetrics:
//   the time its main thread was busy) over 10 s, as a share of those 10 s.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { builtPage, launchBrowser, openPage, replay, scriptHostRun, servePage } from './support.mjs';

const folder = builtPage;
let raw = 0;
let compressed = 0;
for (const name of fs.readdirSync(folder)) {
  const bytes = fs.readFileSync(path.join(folder, name));
  raw += bytes.length;
  compressed += zlib.gzipSync(bytes, { level: 9 }).length;
}
console.log(`page weight: ${(compressed / 1024).toFixed(0)} KiB compressed (gzip -9), ${(raw / 1024).toFixed(0)} KiB raw`);

const server = await servePage();
const browser = await launchBrowser();
try {
  const firstScreens = [];
  for (let visit = 0; visit < 3; visit += 1) {
    const context = await browser.newContext();
    const page = await openPage(context, server.url);
    firstScreens.push(await page.evaluate(() => window.kwizzo.firstFrameAt));
    await context.close();
  }
  console.log(`first screen: ${firstScreens.map((ms) => ms.toFixed(0) + ' ms').join(', ')} (three first visits)`);

  // Visits after the first: the disks are in storage and the page's files in
  // the service worker's cache.
  const returning = await browser.newContext();
  const visited = await openPage(returning, server.url);
  await visited.waitForFunction(() => window.kwizzoOffline.state === 'kept', null, { timeout: 20000 });
  const warmScreens = [];
  for (let visit = 0; visit < 3; visit += 1) {
    await visited.reload();
    await visited.waitForFunction(() => window.kwizzo.firstFrameAt !== null, null, { timeout: 15000 });
    warmScreens.push(await visited.evaluate(() => window.kwizzo.firstFrameAt));
  }
  console.log(`first screen again: ${warmScreens.map((ms) => ms.toFixed(0) + ' ms').join(', ')} (three later visits)`);
  await returning.close();

  const keys = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y'];
  const context = await browser.newContext();
  const page = await openPage(context, server.url);
  await replay(page, keys, scriptHostRun(keys));
  await page.waitForTimeout(1000);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const busy = async () => (await metrics()).TaskDuration;
  const first = await metrics();
  const frames = await page.evaluate(() => window.kwizzo.frames);
  const before = await busy();
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 10000));
  const seconds = (Date.now() - start) / 1000;
  const cpu = (100 * (await busy() - before)) / seconds;
  const shown = (await page.evaluate(() => window.kwizzo.frames)) - frames;
  const last = await metrics();
  if (process.env.VERBOSE) for (const name of ['ScriptDuration', 'LayoutDuration', 'RecalcStyleDuration', 'TaskDuration']) console.log(name, (last[name] - first[name]).toFixed(3));
  console.log(`CPU at the title: ${cpu.toFixed(2)} % of one core over ${seconds.toFixed(1)} s (${shown} pictures drawn)`);
  await context.close();
} finally {
  await browser.close();
  server.stop();
}
