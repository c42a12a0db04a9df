// A save on its way to the browser's storage: while the write-back runs,
// leaving the page asks first; once it has ended the page closes without asking.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, press, scriptHostScreens, usePageAndBrowser, waitForScreen } from './support.mjs';

const session = usePageAndBrowser();

const kSettings = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y'];

// Another page of the same site keeps the disks' IndexedDB store busy (from a
// worker, so that the page's own thread stays free), and the game's
// write-back waits behind it until `release`.
async function holdStorage(context, url) {
  const page = await context.newPage();
  await page.goto(url + 'page.css');
  await page.evaluate(() => new Promise((resolve, reject) => {
    const code = `
      let holding = true;
      onmessage = () => { holding = false; };
      const opening = indexedDB.open('/disks');
      opening.onerror = () => postMessage('error: ' + opening.error);
      opening.onsuccess = () => {
        const store = opening.result.transaction(['FILE_DATA'], 'readwrite').objectStore('FILE_DATA');
        const keepBusy = () => { if (holding) store.get('/disks').onsuccess = keepBusy; };
        keepBusy();
        postMessage('holding');
      };`;
    window.holder = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    window.holder.onmessage = (event) => (event.data === 'holding' ? resolve() : reject(new Error(event.data)));
  }));
  return { release: () => page.evaluate(() => window.holder.postMessage('release')) };
}

// What leaving the page brings: the browser's question before unload, or the
// page gone (closed, or at the address it was sent to).
function leaving(page, leave) {
  return Promise.race([
    page.waitForEvent('dialog').then(async (dialog) => {
      const type = dialog.type();
      await dialog.dismiss();
      return type;
    }),
    leave().then(() => 'left'),
  ]);
}

test('leaving the page while a save is written back asks first', async () => {
  const screens = scriptHostScreens(kSettings);
  const context = await session.browser.newContext();
  const page = await openPage(context, session.server.url);
  await page.waitForFunction(() => window.kwizzo.saves > 0 && !window.kwizzo.writing);  // the new disks kept
  const storage = await holdStorage(context, session.server.url);
  for (let i = 0; i < kSettings.length; i += 1) {
    await waitForScreen(page, screens[i]);
    await press(page, kSettings[i]);
  }
  await page.waitForFunction(() => window.kwizzo.writing === true);

  assert.equal(await leaving(page, () => page.close({ runBeforeUnload: true }).then(() => new Promise(() => {}))),
    'beforeunload', 'the page asks while the settings are written back');
  assert.equal(page.isClosed(), false);

  await storage.release();
  await page.waitForFunction(() => window.kwizzo.saves > 1 && !window.kwizzo.writing);
  assert.equal(await leaving(page, () => page.goto(session.server.url + 'page.css')), 'left');
  await context.close();
});
