// The page on a phone: the screen as large as the phone holds it, turned
// either way, with every touch key in sight beside or under it; and the touch
// keys' Ctrl-End, which leaves a quiz as the keyboard's does.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  differingCells, kFirstRunToQuestion, openPage, readCanvas, replay, scriptHostRun, tap, timingCells, usePageAndBrowser,
} from './support.mjs';

const session = usePageAndBrowser();

const kLandscape = { width: 844, height: 390 };
const kPortrait = { width: 390, height: 844 };

// A phone's browser context, closed whatever the test does with it.
async function onPhone(viewport, use) {
  const context = await session.browser.newContext({ viewport, hasTouch: true, isMobile: true });
  try {
    return await use(context);
  } finally {
    await context.close();
  }
}

// The layout after the page has followed a change of the window's size.
async function layout(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return page.evaluate(() => {
    const box = (element) => {
      const { x, y, width, height } = element.getBoundingClientRect();
      return { x, y, width, height };
    };
    const keys = [...document.querySelectorAll('#touch-keys button')].map((key) => {
      const at = box(key);
      const seen = document.elementFromPoint(at.x + at.width / 2, at.y + at.height / 2);
      return { name: key.textContent, ...at, onTop: seen === key || key.contains(seen) };
    });
    return {
      screen: box(document.getElementById('screen')),
      keys,
      window: { width: innerWidth, height: innerHeight },
      scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
    };
  });
}

const overlap = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

test('turned either way, the phone shows a large 4:3 screen and every touch key beside or under it', async () => {
  await onPhone(kLandscape, async (context) => {
    const page = await openPage(context, session.server.url);
    assert.equal(await page.locator('#touch-keys').isVisible(), true, 'a touch screen gets the touch keys by itself');
    // Turned on its side, upright, and on its side again.
    const turns = [
      { viewport: kLandscape, large: (shown, window) => shown.height >= 0.8 * window.height, wanted: '80% of the height' },
      { viewport: kPortrait, large: (shown, window) => shown.width >= 0.95 * window.width, wanted: '95% of the width' },
      { viewport: kLandscape, large: (shown, window) => shown.height >= 0.8 * window.height, wanted: '80% of the height' },
    ];
    for (const turn of turns) {
      await page.setViewportSize(turn.viewport);
      const seen = await layout(page);
      const where = `at ${turn.viewport.width}x${turn.viewport.height}`;
      assert.ok(turn.large(seen.screen, seen.window),
        `${where} the screen (${seen.screen.width}x${seen.screen.height}) takes at least ${turn.wanted}`);
      assert.ok(Math.abs(seen.screen.width * 3 - seen.screen.height * 4) <= 4, `${where} the screen keeps 4:3`);
      assert.equal(seen.scrolls, false, `${where} the page does not scroll`);
      for (const key of seen.keys) {
        assert.ok(key.x >= 0 && key.y >= 0 && key.x + key.width <= seen.window.width &&
          key.y + key.height <= seen.window.height, `${where} the key ${key.name} is inside the window`);
        assert.ok(key.onTop, `${where} nothing covers the key ${key.name}`);
        assert.ok(!overlap(key, seen.screen), `${where} the key ${key.name} is off the screen`);
      }
    }
  });
});

test('the touch keys\' Ctrl-End during a question ends the game as the keyboard\'s does', async () => {
  // The first question of a first run, left at once with Ctrl-End: no score, and
  // the program ends (nothing was raised, so no congratulation).
  const keys = [...kFirstRunToQuestion, '+800 Ctrl-End'];
  const events = scriptHostRun(keys);
  assert.deepEqual(events.at(-1), { ev: 'exit', t: events.at(-1).t, status: 0 }, 'the keyboard\'s Ctrl-End ends the program');
  const ignore = timingCells(events, scriptHostRun([...kFirstRunToQuestion, '+2500 Ctrl-End']));
  const tapKey = (page, key) => (key.endsWith('Ctrl-End') ? page.tap('#touch-keys button:text-is("Ctrl-End")') : tap(page, key));

  await onPhone(kLandscape, async (context) => {
    const page = await openPage(context, session.server.url);
    await replay(page, keys, events, ignore, tapKey);
    await page.waitForFunction(() => window.kwizzo.ended !== null, null, { timeout: 15000 });
    assert.deepEqual(await page.evaluate(() => window.kwizzo.ended), { programEnded: true, status: 0, message: '' });
    const last = events.filter((event) => event.ev === 'screen').at(-1);
    assert.deepEqual(differingCells(await readCanvas(page), last).filter((cell) => !ignore.at(-1).has(cell)), []);
  });
});
