// Ctrl-Break from the page's button or the keyboard: DOS ends the program at
// its next call. At a prompt that is at once; during a question's countdown,
// which makes no call, it is when the countdown has run to its end, as on the
// PC, and the status line says meanwhile why the game goes on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  differingCells, kFirstRunToQuestion, makeDisks, openPage, readCanvas, replay, scriptHostRun, usePageAndBrowser,
} from './support.mjs';

const session = usePageAndBrowser();

// The first run to the first question, at the Expert level (the shortest countdown).
const kToQuestion = [...kFirstRunToQuestion.slice(0, -2), 'e', 'Space'];
const kWaitsLine = /DOS ends the program at its next call/;

// Once the countdown is under way.
const countdownRuns = (page) => page.waitForFunction(
  () => /Timer ->\s+09[0-7]/.test(document.getElementById('screen-text').textContent), null, { timeout: 15000 });
const byButton = (page) => page.getByRole('button', { name: 'Ctrl-Break' }).click();
const byKeyboard = (page) => page.keyboard.press('Control+Pause');

const cases = [
  { name: 'at a prompt the program ends at once', keys: ['n'], ready: async () => {}, press: byButton, waits: false },
  {
    name: 'during a countdown the program ends when the countdown has run out',
    keys: kToQuestion, ready: countdownRuns, press: byButton, waits: true,
  },
  {
    name: 'the keyboard\'s Ctrl+Pause during a countdown is held back the same way, and says so',
    keys: kToQuestion, ready: countdownRuns, press: byKeyboard, waits: true,
  },
];

for (const c of cases) {
  test('Ctrl-Break: ' + c.name, async () => {
    // The script host's Ctrl-Break comes when the game next reads a key: the
    // same place as the page's, which DOS holds until then.
    const events = scriptHostRun([...c.keys, 'Break'], makeDisks(), { exitStatus: 1 });
    assert.deepEqual(events.at(-1), { ev: 'exit', t: events.at(-1).t, status: 1 }, 'Ctrl-Break ends the program');
    const lastKey = events.findLastIndex((event) => event.ev === 'key' && event.word !== '0x0000');
    const context = await session.browser.newContext();
    try {
      const page = await openPage(context, session.server.url);
      // Every line the status line shows.
      await page.evaluate(() => {
        window.statusLines = [];
        const status = document.getElementById('status');
        new MutationObserver(() => window.statusLines.push(status.textContent)).observe(status, { childList: true, characterData: true, subtree: true });
      });
      assert.match(await page.getAttribute('#ctrl-break', 'title'), kWaitsLine, 'the button says so before it is pressed');
      await replay(page, c.keys, events.slice(0, lastKey + 1));
      await c.ready(page);
      await c.press(page);
      if (c.waits) {
        await page.getByText(kWaitsLine).waitFor({ timeout: 5000 });
        assert.equal(await page.evaluate(() => window.kwizzo.ended), null, 'the program goes on meanwhile');
      }
      await page.waitForFunction(() => window.kwizzo.ended !== null, null, { timeout: 20000 });
      assert.deepEqual(await page.evaluate(() => window.kwizzo.ended), { programEnded: true, status: 1, message: '' });
      const lines = await page.evaluate(() => window.statusLines);
      assert.equal(lines.some((line) => kWaitsLine.test(line)), c.waits, 'the status line said why it waits: ' + lines.join(' | '));
      assert.doesNotMatch(await page.locator('#status').textContent(), kWaitsLine, 'the line goes when the program ends');
      const last = events.filter((event) => event.ev === 'screen').at(-1);
      assert.deepEqual(differingCells(await readCanvas(page), last), [], 'the last screen is the script host\'s');
    } finally {
      await context.close();
    }
  });
}
