// A player whose system asks for less motion: the marker of the right answer,
// which the monochrome game blinks, is a steady mark, and the screen does not
// change from one blink phase to the next; without that wish it blinks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  bankPosition, bundledDisks, differingCells, kFirstRunToQuestion, openPage, readCanvas, replay, rightAnswer,
  scriptHostRun, timingCells, usePageAndBrowser,
} from './support.mjs';

const session = usePageAndBrowser();

const kBlinkPhaseMs = 320;  // the monochrome adapter's, in the host's real-time core

const cases = [
  { reducedMotion: 'reduce', steady: true },
  { reducedMotion: 'no-preference', steady: false },
];

for (const c of cases) {
  test(`with reduced motion "${c.reducedMotion}" the right answer's marker ${c.steady ? 'stays' : 'blinks'}`, async () => {
    // The first question of a monochrome first run answered right: its marker blinks.
    const bank = path.join(bundledDisks, 'question-disk', 'CATEGORY.A');
    const answer = rightAnswer(bank, bankPosition(bank));
    const keys = [...kFirstRunToQuestion, '+800 ' + answer];
    const events = scriptHostRun(keys);
    const ignore = timingCells(events, scriptHostRun([...kFirstRunToQuestion, '+2500 ' + answer]));
    const marked = events.filter((event) => event.ev === 'screen').at(-1);
    const blinking = marked.attr.flatMap((row, r) => row.match(/../g).map((hex, column) => ((parseInt(hex, 16) & 0x80) ? `${r},${column}` : null)))
      .filter((cell) => cell !== null);
    assert.ok(blinking.length > 0, 'the marked answer has a blinking cell');
    const timer = ignore.at(-1);
    // Every cell, the blinking ones too, as the script host draws them (in the blink's visible phase).
    const unlike = (canvas) => differingCells(canvas, { ...marked, attr: null }).filter((cell) => !timer.has(cell));

    const context = await session.browser.newContext({ reducedMotion: c.reducedMotion });
    try {
      const page = await openPage(context, session.server.url);
      await replay(page, keys, events, ignore);
      // The answer taken and the marker drawn: the canvas shows it.
      for (let until = Date.now() + 10000; unlike(await readCanvas(page)).length > 0 && Date.now() < until;) {
        await page.waitForTimeout(50);
      }
      // Over three blink phases.
      const framesBefore = await page.evaluate(() => window.kwizzo.frames);
      const seen = [];
      for (const until = Date.now() + 3 * kBlinkPhaseMs + 100; Date.now() < until;) {
        seen.push(unlike(await readCanvas(page)));
        await page.waitForTimeout(60);
      }
      const framesAfter = await page.evaluate(() => window.kwizzo.frames);
      const differing = [...new Set(seen.flat())];
      if (c.steady) {
        assert.deepEqual(differing, [], 'the marker and the rest of the screen stay as drawn');
        assert.equal(framesAfter, framesBefore, 'no picture is drawn for the blink');
      } else {
        assert.ok(differing.length > 0, 'the marker goes in the blink\'s other phase');
        assert.deepEqual(differing.filter((cell) => !blinking.includes(cell)), [], 'only what blinks changes');
        assert.ok(framesAfter > framesBefore, 'the blink is drawn');
      }
    } finally {
      await context.close();
    }
  });
}
