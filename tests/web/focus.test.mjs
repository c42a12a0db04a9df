// The page by keyboard alone: the game's screen has the focus from the start
// and takes the keys; Shift+F11 takes the focus out to the controls, where Tab,
// Shift-Tab and Enter are the page's; when the program ends the focus is on
// "Start again"; after a bank is picked the focus is back on the screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { bundledDisks, openPage, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

const focused = (page) => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
const keysTaken = (page) => page.evaluate(() => window.kwizzo.keys);

test('every control is reached, and the game played, from the keyboard alone', async () => {
  const context = await session.browser.newContext();
  const page = await openPage(context, session.server.url);
  await page.waitForFunction(() => window.kwizzo.frames > 0);
  await page.getByText('Shift+F11 takes you to the page\'s controls').waitFor();
  assert.equal(await focused(page), 'screen');
  await page.keyboard.press('KeyN');  // sound off, in the first-run settings
  await page.waitForFunction(() => window.kwizzo.keys === 1);

  // Out to the controls: the keys there are the page's, not the game's.
  await page.keyboard.press('Shift+F11');
  assert.equal(await focused(page), 'swap-disks');
  const taken = await keysTaken(page);  // the Shift went down on the screen
  for (const [key, then] of [['Tab', 'ctrl-break'], ['Tab', 'full-screen'], ['Tab', 'mute'],
    ['Shift+Tab', 'full-screen'], ['Tab', 'mute']]) {
    await page.keyboard.press(key);
    assert.equal(await focused(page), then, 'after ' + key);
  }
  await page.keyboard.press('Enter');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'true', 'Enter pressed the focused button');
  await page.keyboard.press('Space');
  assert.equal(await page.getAttribute('#mute', 'aria-pressed'), 'false', 'so did Space');
  await page.keyboard.press('KeyA');
  assert.equal(await keysTaken(page), taken, 'no key went to the game meanwhile');

  // Back to the screen, and the game has the keys again.
  for (const at of ['full-screen', 'ctrl-break', 'swap-disks', 'screen']) {
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), at);
  }
  await page.keyboard.press('KeyA');
  await page.waitForFunction((before) => window.kwizzo.keys === before + 1, taken);

  // Ctrl-Break from its button ends the program: the focus goes to "Start again",
  // whose Enter starts the program again with the focus on the screen.
  await page.keyboard.press('Shift+F11');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'ctrl-break');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kwizzo.ended !== null);
  assert.equal(await focused(page), 'start-again');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.kwizzo.ended === null);
  assert.equal(await focused(page), 'screen');
  await context.close();
});

test('after a bank is picked the screen has the focus, and Space goes to the game', async () => {
  const context = await session.browser.newContext();
  const page = await openPage(context, session.server.url);
  await page.waitForFunction(() => window.kwizzo.frames > 0);
  await page.evaluate(() => { document.getElementById('disks').open = true; });
  await page.focus('#upload-banks');
  const bank = fs.readFileSync(path.join(bundledDisks, 'question-disk', 'CATEGORY.B'));
  await page.setInputFiles('#upload-banks', [{ name: 'CATEGORY.B', mimeType: 'application/octet-stream', buffer: bank }]);
  await page.getByText('Loaded onto the question disk: CATEGORY.B.').waitFor();
  assert.equal(await focused(page), 'screen');
  let chooserOpened = false;
  page.on('filechooser', () => { chooserOpened = true; });
  await page.keyboard.press('Space');
  await page.waitForFunction(() => window.kwizzo.keys === 1);
  assert.equal(chooserOpened, false);
  await context.close();
});
