// A first visit typed as a player would: the first-run settings, the title,
// the instructions offer, a category and a level, and the first question left
// to run out; every screen on the canvas as the script host draws it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kFirstRunToQuestion, openPage, playAlong, scriptHostScreens, usePageAndBrowser, waitForScreen } from './support.mjs';

const session = usePageAndBrowser();

// The first run to the first question, whose countdown runs out.
const kKeys = kFirstRunToQuestion;

test('a first run in the browser shows every screen the script host shows', async () => {
  const screens = scriptHostScreens(kKeys);
  assert.equal(screens.length, kKeys.length + 1);
  assert.match(screens[0].text[2], /Configuration Menu/);
  assert.match(screens[9].text[18], /Hit Spacebar to begin/, 'the title');
  assert.ok(screens.at(-1).text.some((row) => row.includes('Timer')), 'a question');
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await openPage(context, session.server.url);
  await playAlong(page, kKeys, screens);
  await context.close();
});

test('Ctrl-Break ends the program, the last screen stays, and Start again runs it anew', async () => {
  const screens = scriptHostScreens(['n']);
  const context = await session.browser.newContext();
  const page = await openPage(context, session.server.url);
  await playAlong(page, ['n'], screens);
  await page.getByRole('button', { name: 'Ctrl-Break' }).click();
  await page.waitForFunction(() => window.kwizzo.ended !== null);
  const ended = await page.evaluate(() => window.kwizzo.ended);
  assert.deepEqual(ended, { programEnded: true, status: 1, message: '' });
  await waitForScreen(page, screens.at(-1));
  await page.getByRole('button', { name: 'Start again' }).click();
  // Nothing was saved: the first-run settings are asked again.
  await waitForScreen(page, screens[0]);
  assert.equal(await page.evaluate(() => window.kwizzo.ended), null);
  await context.close();
});
