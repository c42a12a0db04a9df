// One tab at a time on the disks: a second tab of the same browser does not
// start its game while the first has them, takes them over on request, and
// the first then stops its game; the disks the second tab plays on hold the
// first tab's saves, and the first tab's stopped game takes no more keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDisks, openPage, press, scriptHostScreens, usePageAndBrowser, waitForScreen } from './support.mjs';

const session = usePageAndBrowser();

// The first-run settings, ending with the "yes" that saves them.
const kSettings = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y'];

async function openWaitingPage(context, url) {
  const page = await context.newPage();
  page.log = [];
  page.on('console', (message) => page.log.push(message.type() + ': ' + message.text()));
  await page.goto(url);
  await page.getByText('Kwizzo is open in another tab').waitFor({ timeout: 15000 });
  return page;
}

test('a second tab takes the disks over from the first, which stops its game', async () => {
  const disks = makeDisks();
  const settings = scriptHostScreens(kSettings, disks);
  const title = scriptHostScreens([], disks)[0];  // a run on disks with the settings kept

  const context = await session.browser.newContext();
  const first = await openPage(context, session.server.url);
  const second = await openWaitingPage(context, session.server.url);
  assert.equal(await second.evaluate(() => window.kwizzo.running === true || window.kwizzo.frames > 0), false,
    'the second tab\'s game has not started');

  // The first tab saves the settings; the second then plays on the disks with them.
  for (let i = 0; i < kSettings.length; i += 1) {
    await waitForScreen(first, settings[i]);
    await press(first, kSettings[i]);
  }
  await waitForScreen(first, settings.at(-1));
  await second.getByRole('button', { name: 'Play here instead' }).click();
  await first.getByText('The game in this tab has stopped and saves nothing more.').waitFor();
  await second.waitForFunction(() => window.kwizzo.running === true);
  await waitForScreen(second, title);
  assert.equal(await first.evaluate(() => window.kwizzo.stopped), true);

  const before = await first.evaluate(() => ({ keys: window.kwizzo.keys, frames: window.kwizzo.frames }));
  await first.locator('#screen').click({ force: true, position: { x: 5, y: 5 } }).catch(() => {});
  await press(first, 'Space');
  assert.deepEqual(await first.evaluate(() => ({ keys: window.kwizzo.keys, frames: window.kwizzo.frames })), before,
    'the stopped game takes no key and draws nothing');

  // And back: the first tab takes the disks again after a reload.
  await first.getByRole('button', { name: 'Play here again' }).click();
  await first.waitForFunction(() => window.kwizzo && window.kwizzo.running === true, null, { timeout: 15000 });
  await second.getByText('The game in this tab has stopped and saves nothing more.').waitFor();
  await waitForScreen(first, title);
  await context.close();
});
