// Pages the game cannot start on say what is wrong and what to do: a browser
// without WebAssembly, a page opened from a file, and storage the browser
// blocks, where the game can still be played without keeping the disks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { builtPage, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

async function pageWith(context, url) {
  const page = await context.newPage();
  page.log = [];
  page.on('console', (message) => page.log.push(message.type() + ': ' + message.text()));
  await page.goto(url);
  return page;
}

const kCannotStart = [
  {
    name: 'a browser without WebAssembly',
    before: () => { delete window.WebAssembly; },
    url: (server) => server,
    says: 'this browser does not run WebAssembly, or has it turned off',
  },
  {
    name: 'a page opened from a file',
    before: () => {},
    url: () => 'file://' + path.join(builtPage, 'index.html'),
    says: 'Serve the folder with "make web-serve"',
  },
];

for (const { name, before, url, says } of kCannotStart) {
  test(name + ' says why the game cannot start', async () => {
    const context = await session.browser.newContext();
    await context.addInitScript(before);
    const page = await pageWith(context, url(session.server.url));
    await page.getByText(says).waitFor();
    assert.notEqual(await page.evaluate(() => window.kwizzo.running), true);
    assert.equal(await page.evaluate(() => window.kwizzo.frames), 0);
    await context.close();
  });
}

const kBlockedStorage = [
  { name: 'no IndexedDB', before: () => { Object.defineProperty(window, 'indexedDB', { get: () => undefined }); } },
  {
    name: 'site data blocked',
    before: () => {
      Object.defineProperty(window, 'indexedDB', {
        get: () => { throw new DOMException('Access is denied for this document.', 'SecurityError'); },
      });
    },
  },
];

for (const { name, before } of kBlockedStorage) {
  test('with ' + name + ' the page offers to play without keeping the disks', async () => {
    const context = await session.browser.newContext();
    await context.addInitScript(before);
    const page = await pageWith(context, session.server.url);
    await page.getByText('the disks cannot be kept').waitFor();
    assert.notEqual(await page.evaluate(() => window.kwizzo.running), true, 'the game waits for the player\'s choice');
    await page.getByRole('button', { name: 'Play without keeping the disks' }).click();
    await page.waitForFunction(() => window.kwizzo.running === true && window.kwizzo.frames > 0);
    await page.getByText('The disks are not kept').waitFor();
    await page.keyboard.press('KeyN');  // the game has the keys
    await page.waitForFunction(() => window.kwizzo.keys === 1);
    await context.close();
  });
}
