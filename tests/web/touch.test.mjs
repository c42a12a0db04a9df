// A touch screen: the page's touch keys play the first run and answer a
// question, on a question bank the player loaded onto the question disk.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  bankPosition, bundledDisks, differingCells, kFirstRunToQuestion, makeDisks, openPage, readCanvas, replay, rightAnswer,
  scriptHostRun, tap, timingCells, usePageAndBrowser,
} from './support.mjs';

const session = usePageAndBrowser();

const kFirstRun = kFirstRunToQuestion;

test('the touch keys answer a question of a bank loaded from the player\'s computer', async () => {
  // The player's own bank: the bundled second category, loaded as the first.
  const bank = fs.readFileSync(path.join(bundledDisks, 'question-disk', 'CATEGORY.B'));
  const disks = () => makeDisks({ 'b/CATEGORY.A': bank });
  const bankFile = path.join(bundledDisks, 'question-disk', 'CATEGORY.B');
  const answer = rightAnswer(bankFile, bankPosition(bankFile));
  const keys = [...kFirstRun, '+800 ' + answer];  // taken at the countdown's first step
  const answered = scriptHostRun(keys, disks());
  const ignore = timingCells(answered, scriptHostRun([...kFirstRun, '+2500 ' + answer], disks()));
  const ranOut = scriptHostRun(kFirstRun, disks()).at(-1);

  const context = await session.browser.newContext({ viewport: { width: 800, height: 900 }, hasTouch: true });
  const page = await openPage(context, session.server.url);
  await page.evaluate(() => { document.getElementById('disks').open = true; });
  await page.setInputFiles('#upload-banks', [
    { name: 'category.a', mimeType: 'application/octet-stream', buffer: bank },
    { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('not a bank') },
  ]);
  await page.getByText('Loaded onto the question disk: CATEGORY.A.').waitFor();
  await page.getByText('Not a question bank (CATEGORY.A to CATEGORY.D): notes.txt.').waitFor();
  if (await page.locator('#touch-keys').isHidden()) await page.tap('#touch-toggle');

  // The answer is tapped as the question comes, before the countdown starts.
  await replay(page, keys, answered, ignore, tap);
  // Until the countdown starts the timer shows 000, as it does when it has run
  // out: the answer was taken when the timer stops at another value.
  const last = answered.filter((event) => event.ev === 'screen').at(-1);
  const timerCells = ignore.at(-1);
  assert.ok(timerCells.size > 0, 'the two answer times show in the timer');
  const stopped = (canvas) => differingCells(canvas, ranOut).some((cell) => timerCells.has(cell));
  let canvas = await readCanvas(page);
  for (const until = Date.now() + 8000; !stopped(canvas) && Date.now() < until;) {
    await page.waitForTimeout(100);
    canvas = await readCanvas(page);
  }
  assert.ok(stopped(canvas), 'the timer stopped before it ran out: the answer was taken');
  assert.deepEqual(differingCells(canvas, last).filter((cell) => !timerCells.has(cell)), []);
  await context.close();
});
