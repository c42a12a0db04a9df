// A whole quiz on the colour display with a new high score, then a reload:
// the disks kept in the browser's storage bring back the high score and the
// bank's next quiz, and their files download as the game left them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  bankPosition, bundledDisks, makeDisks, openPage, readDownload, replay, rightAnswer, scriptHostRun,
  tempFolder, timingCells, usePageAndBrowser,
} from './support.mjs';

const session = usePageAndBrowser();

// The first run (sound off, keys a to d, A: and B:, colour), the title, the
// notice, no instructions, category 1, Novice; 20 questions each answered right
// `answerMs` after the key that started it; the score, End (the after-quiz
// menu), End (quit), and a key to leave the congratulation.
function quizKeys(answerMs) {
  const keys = ['n', 'a', 'b', 'c', 'd', 'a', 'b', 'y', 'y', 'Space', 'Space', 'n', '1', 'n', 'Space'];
  const bank = path.join(bundledDisks, 'question-disk', 'CATEGORY.A');
  for (let record = 0; record < 20; record += 1) keys.push(`+${answerMs} ${rightAnswer(bank, record)}`, 'Space');
  keys.push('End', 'End', 'Space');
  return keys;
}

async function downloadFile(page, name) {
  await page.evaluate(() => { document.getElementById('disks').open = true; });
  const link = page.getByRole('link', { name });
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  return readDownload(download);
}

test('a whole quiz sets a high score that a reload shows, with the bank\'s next quiz', async () => {
  const keys = quizKeys(1200);
  const events = scriptHostRun(keys);
  assert.equal(events.at(-1).ev, 'exit', 'the reference run ends the program');
  const ignore = timingCells(events, scriptHostRun(quizKeys(1700)));

  const context = await session.browser.newContext({ viewport: { width: 960, height: 800 } });
  const page = await openPage(context, session.server.url);
  // The answers are typed ahead, right after the key that starts each question.
  await replay(page, keys, events, ignore);
  await page.waitForFunction(() => window.kwizzo.ended !== null, null, { timeout: 30000 });
  assert.deepEqual(await page.evaluate(() => window.kwizzo.ended), { programEnded: true, status: 0, message: '' });
  await page.getByRole('button', { name: 'Start again' }).waitFor();
  const highScore = Number(String(await downloadFile(page, 'game-disk/hiscore.dat')));
  assert.ok(highScore > 0, 'a new high score: ' + highScore);
  await page.waitForFunction(() => window.kwizzo.saves > 0);

  // After the reload the disks come from the browser's storage alone.
  await page.reload();
  await page.waitForFunction(() => window.kwizzo && window.kwizzo.running === true);
  const kept = tempFolder('kwizzo-web-kept-');
  const files = {
    'a/qg.dat': await downloadFile(page, 'game-disk/qg.dat'),
    'a/hiscore.dat': await downloadFile(page, 'game-disk/hiscore.dat'),
    'b/CATEGORY.A': await downloadFile(page, 'question-disk/CATEGORY.A'),
  };
  assert.equal(Number(String(files['a/hiscore.dat'])), highScore);
  fs.writeFileSync(path.join(kept, 'CATEGORY.A'), files['b/CATEGORY.A']);
  assert.equal(bankPosition(path.join(kept, 'CATEGORY.A')), 20, 'the bank goes on at its second quiz');

  // The title with the high score, and the next quiz's first question left to run out.
  const nextKeys = ['Space', 'Space', 'n', '1', 'n', 'Space'];
  const next = scriptHostRun(nextKeys, makeDisks(files));
  assert.match(next[0].text.join(''), new RegExp('High: ' + String(highScore).padStart(2, '0')));
  await replay(page, nextKeys, next);
  await context.close();
});
