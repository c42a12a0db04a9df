// The page as an installable app that plays offline: after one visit it starts
// with no network; a new build on the server is taken whole at the next visit,
// and one that is only half there is not taken at all; the manifest and its
// icons make the page installable. The page is served from a folder of its own
// (under /kwizzo/, as a site would publish it), so that a test can put a new
// version in its place.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { builtPage, launchBrowser, launchProfile, openPage, root, scriptHostScreens, serveFolder, tempFolder, waitForScreen } from './support.mjs';

const kWorker = 'service-worker.js';
let browser;
before(async () => { browser = await launchBrowser(); });

// A copy of the built page under /kwizzo/ of a site served on a free port.
async function servedCopy() {
  const site = tempFolder('kwizzo-web-site-');
  const folder = path.join(site, 'kwizzo');
  fs.cpSync(builtPage, folder, { recursive: true });
  fs.writeFileSync(path.join(site, 'watch.html'), '<!doctype html><title>outside the page</title>');
  const { origin, stop } = await serveFolder(site);
  return { folder, origin, url: origin + 'kwizzo/', stop };
}

function fileHashes(folder) {
  const hashes = {};
  for (const name of fs.readdirSync(folder)) {
    if (name === kWorker) continue;
    hashes[name] = crypto.createHash('sha256').update(fs.readFileSync(path.join(folder, name))).digest('hex');
  }
  return hashes;
}

// A rebuilt page: new index.js, index.wasm (a custom section more) and
// page.js, and the worker stamped for them, written into `folder`.
function buildNewVersion(folder) {
  fs.appendFileSync(path.join(folder, 'index.js'), '\n// rebuilt\n');
  fs.appendFileSync(path.join(folder, 'page.js'), '\n// rebuilt\n');
  const mark = Buffer.from('rebuilt');
  fs.appendFileSync(path.join(folder, 'index.wasm'), Buffer.concat([Buffer.from([0, mark.length + 1, mark.length]), mark]));
  const stamp = spawnSync('python3', [path.join(root, 'src/host/web/stamp_page.py'),
    path.join(root, 'src/host/web/page', kWorker), folder], { encoding: 'utf8' });
  assert.equal(stamp.status, 0, stamp.stderr);
}

// What the page is served now, file by file, as the page's own fetches get it.
function servedHashes(page, names) {
  return page.evaluate(async (files) => {
    const hashes = {};
    for (const name of files) {
      const bytes = await (await fetch(name === 'index.html' ? './' : name)).arrayBuffer();
      hashes[name] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
        (byte) => byte.toString(16).padStart(2, '0')).join('');
    }
    return hashes;
  }, names);
}

// The page's offline state once it begins with `wanted`; if it never does, the
// failure says what the page and its worker were doing instead.
async function offlineState(page, wanted) {
  try {
    await page.waitForFunction((prefix) => (window.kwizzoOffline.state || '').startsWith(prefix), wanted, { timeout: 20000 });
  } catch (error) {
    const seen = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const worker = (w) => (w ? w.state : 'none');
      return {
        state: window.kwizzoOffline.state,
        status: document.getElementById('status').textContent,
        controlled: navigator.serviceWorker.controller !== null,
        workers: registration ? { installing: worker(registration.installing), waiting: worker(registration.waiting), active: worker(registration.active) } : 'none',
      };
    }).catch((reason) => 'the page cannot be read: ' + reason);
    throw new Error(`the offline state never began with "${wanted}": ${JSON.stringify(seen)}; the page's log: ${page.log.join(' | ')}`, { cause: error });
  }
  return page.evaluate(() => window.kwizzoOffline.state);
}

test('after one visit the game starts with no network, and the page can be installed', async () => {
  const site = await servedCopy();
  // A profile of its own: chromium installs nothing from a private window.
  const profile = tempFolder('kwizzo-web-profile-');
  const context = await launchProfile(profile);
  const page = await openPage(context, site.url);
  assert.equal(await offlineState(page, 'kept'), 'kept');

  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, [], 'the manifest reads without errors');
  const installability = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installability.installabilityErrors, [], 'chromium offers to install the page');

  site.stop();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.kwizzo.running === true && window.kwizzo.firstFrameAt !== null, null, { timeout: 15000 });
  await waitForScreen(page, scriptHostScreens([])[0]);
  await context.close();
});

// The game started again in the same tab. A tab that stays open, reloaded, is
// the way to put a new version on the server while the browser cannot take it
// yet: closing the last tab lets the browser look for a new version at once,
// which would race with the test's writing of it.
async function startAgain(page) {
  await page.reload();
  await page.waitForFunction(() => window.kwizzo && window.kwizzo.running === true, null, { timeout: 15000 });
}

test('a new version on the server is taken whole at the next visit, never mixed with the old', async () => {
  const site = await servedCopy();
  const oldFiles = fileHashes(site.folder);
  const names = Object.keys(oldFiles);
  const context = await browser.newContext();
  const page = await openPage(context, site.url);
  await offlineState(page, 'kept');

  buildNewVersion(site.folder);
  const newFiles = fileHashes(site.folder);
  assert.notEqual(newFiles['index.wasm'], oldFiles['index.wasm']);

  // The game started again stays on the version it started with, while the new one waits.
  await startAgain(page);
  assert.equal(await offlineState(page, 'waiting'), 'waiting');
  assert.deepEqual(await servedHashes(page, names), oldFiles);
  assert.match(await page.locator('#status').textContent(), /new version of Kwizzo is ready/);

  // Its tab closed, the new version takes over; a page outside the game's
  // folder watches for that.
  const watcher = await context.newPage();
  await watcher.goto(site.origin + 'watch.html');
  const activated = watcher.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration('/kwizzo/');
    const worker = registration.waiting ?? registration.active;
    if (worker.state !== 'activated') {
      await new Promise((resolve) => worker.addEventListener('statechange',
        () => (worker.state === 'activated' || worker.state === 'redundant') && resolve()));
    }
    return worker.state;
  });
  await page.close();
  assert.equal(await activated, 'activated');

  const next = await openPage(context, site.url);
  assert.deepEqual(await servedHashes(next, names), newFiles);
  const caches = await next.evaluate(() => caches.keys());
  assert.equal(caches.length, 1, 'the old version\'s files are gone: ' + caches.join(', '));
  await context.close();
  site.stop();
});

test('a server half-way through an update is not taken: the version kept before goes on, whole', async () => {
  const site = await servedCopy();
  const oldFiles = fileHashes(site.folder);
  const names = Object.keys(oldFiles);
  const context = await browser.newContext();
  const page = await openPage(context, site.url);
  await offlineState(page, 'kept');

  // The new worker and index.js are there, the new index.wasm not yet.
  const oldWasm = fs.readFileSync(path.join(site.folder, 'index.wasm'));
  buildNewVersion(site.folder);
  const newWasm = fs.readFileSync(path.join(site.folder, 'index.wasm'));
  fs.writeFileSync(path.join(site.folder, 'index.wasm'), oldWasm);

  await startAgain(page);
  assert.match(await offlineState(page, 'failed'), /^failed: /);
  assert.deepEqual(await servedHashes(page, names), oldFiles);
  assert.match(await page.locator('#status').textContent(), /could not fetch its new version whole/);

  // Once the update is whole, the next start fetches it.
  fs.writeFileSync(path.join(site.folder, 'index.wasm'), newWasm);
  await startAgain(page);
  assert.equal(await offlineState(page, 'waiting'), 'waiting');
  assert.deepEqual(await servedHashes(page, names), oldFiles);
  await context.close();
  site.stop();
});
