// A whole quiz played from what the page gives a screen reader: the live
// region of what the screen says and the text copy of the screen, found by
// their roles in the accessibility tree, never the canvas.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { bundledDisks, openPage, press, rightAnswer, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

// The accessibility tree's text of the element with this role and name.
async function treeText(page, role, name) {
  return page.getByRole(role, { name }).ariaSnapshot();
}

async function waitInTree(page, role, name, pattern, what) {
  const end = Date.now() + 30000;
  let text = '';
  while (Date.now() < end) {
    text = await treeText(page, role, name);
    if (pattern.test(text)) return text;
    await page.waitForTimeout(50);
  }
  throw new Error(`${what}: ${pattern} is not in the ${role} "${name}":\n${text}`);
}

const said = (page, pattern, what) => waitInTree(page, 'log', 'What the screen says', pattern, what);
const shown = (page, pattern, what) => waitInTree(page, 'region', "The screen's text", pattern, what);

test('a whole quiz on the colour display is played from the live region and the screen\'s text', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await openPage(context, session.server.url);
  // The page has its heading, and the canvas its name.
  await page.getByRole('heading', { level: 1, name: 'Kwizzo' }).waitFor({ state: 'attached' });
  await page.getByRole('img', { name: "The game's screen" }).or(page.locator('canvas[aria-label]')).first().waitFor();

  const steps = [
    [/Do you want sound\?/, 'n'], [/Select key for Answer A/, 'a'], [/Answer B ->/, 'b'], [/Answer C ->/, 'c'],
    [/Answer D ->/, 'd'], [/Game Disk/, 'a'], [/Question Disk/, 'b'], [/play in color\?/, 'y'],
    [/selections correct\?/, 'y'], [/Spacebar to begin, R to Reconfigure/, 'Space'],
    [/Public Supported Software/, 'Space'], [/Do you want instructions\?/, 'n'], [/Select a Category/, '1'],
    [/\(E\)xpert/, 'n'], [/Hit any key to begin play/, 'Space'],
  ];
  for (const [pattern, key] of steps) {
    await said(page, pattern, 'before ' + key);
    await press(page, key);
  }
  const bank = path.join(bundledDisks, 'question-disk', 'CATEGORY.A');
  const log = page.getByRole('log', { name: 'What the screen says' });
  let previous = '';
  for (let record = 0; record < 20; record += 1) {
    // The question and its four answers are said when the question appears:
    // the newest entry of the live region that has them.
    const end = Date.now() + 30000;
    let question = previous;
    while (question === previous && Date.now() < end) {
      const entries = log.getByRole('paragraph').filter({ hasText: /A\) [^]*B\) [^]*C\) [^]*D\) / });
      if (await entries.count() > 0) question = await entries.last().textContent();
      if (question === previous) await page.waitForTimeout(30);
    }
    assert.notEqual(question, previous, 'question ' + record + ' is said:\n' + await log.ariaSnapshot());
    previous = question;
    const right = rightAnswer(bank, record);
    assert.match(question, new RegExp(right.toUpperCase() + '\\) \\S'), 'its right answer is said');
    await press(page, right);
    // The game marks the right answer, on the screen's text too.
    await said(page, new RegExp('► ' + right.toUpperCase() + '\\) '), 'the mark on question ' + record);
    await shown(page, new RegExp('► ' + right.toUpperCase() + '\\) '), 'the mark on question ' + record);
    await press(page, 'Space');
  }
  const score = await said(page, /Your Score was: *([0-9]+)/, 'the score');
  assert.ok(Number(/Your Score was: *([0-9]+)/.exec(score)[1]) > 0, score);
  await context.close();
});
