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

// A first run on the colour display, from what is said, up to the first question.
async function playToFirstQuestion(page) {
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
}

test('a whole quiz on the colour display is played from the live region and the screen\'s text', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await openPage(context, session.server.url);
  // The page has its heading, and the canvas its name.
  await page.getByRole('heading', { level: 1, name: 'Kwizzo' }).waitFor({ state: 'attached' });
  await page.getByRole('img', { name: "The game's screen" }).or(page.locator('canvas[aria-label]')).first().waitFor();

  await playToFirstQuestion(page);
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

// What the live region holds after the player's key for the reader: each of
// its entries as lines, once every entry it had before the key has gone (what
// the player asks for is said at once, cutting the rest short).
async function saidAfter(page, key, what) {
  await page.evaluate(() => {
    for (const entry of document.querySelectorAll('#reader p')) entry.dataset.before = '1';
  });
  await page.keyboard.press(key);
  const end = Date.now() + 10000;
  while (Date.now() < end) {
    const entries = await page.evaluate(() => {
      const all = [...document.querySelectorAll('#reader p')];
      return all.some((entry) => entry.dataset.before) ? null : all.map((entry) => entry.textContent.split('\n'));
    });
    if (entries && entries.length > 0) return entries;
    await page.waitForTimeout(30);
  }
  throw new Error(what + ': nothing new is said after ' + key + ':\n' +
    await page.getByRole('log', { name: 'What the screen says' }).ariaSnapshot());
}

test('Ctrl+F11 has the whole screen said again and Ctrl+F12 the countdown', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await openPage(context, session.server.url);
    await playToFirstQuestion(page);
    await said(page, /A\) [^]*B\) [^]*C\) [^]*D\) /, 'the first question');

    const [screen] = await saidAfter(page, 'Control+F11', 'the whole screen');
    const copy = await page.evaluate(() => [...document.querySelectorAll('#screen-text p')].map((row) => row.textContent));
    const steady = (lines) => lines.filter((line) => !/^Timer:/.test(line));
    assert.deepEqual(steady(screen), steady(copy), 'the whole screen, as its text copy has it');
    assert.match(screen.join('\n'), /A\) [^]*D\) /, 'with the question\'s answers');
    assert.ok(screen.some((line) => /^Timer: *\d+/.test(line)), 'and the countdown: ' + screen.join(' | '));

    await shown(page, /Timer: *[1-9]\d? /, 'the countdown running');
    const [timer] = await saidAfter(page, 'Control+F12', 'the countdown');
    assert.equal(timer.length, 1, timer.join(' | '));
    assert.match(timer[0], /^Timer: *[1-9]\d* /, 'the countdown, still running');

    // The game goes on as if nothing was pressed: the right answer is marked.
    const bank = path.join(bundledDisks, 'question-disk', 'CATEGORY.A');
    const right = rightAnswer(bank, 0);
    await press(page, right);
    await said(page, new RegExp('► ' + right.toUpperCase() + '\\) '), 'the mark on the first question');
  } finally {
    await context.close();
  }
});

test('the screen\'s text copy follows the countdown at most once a second, while the screen shows every step', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await openPage(context, session.server.url);
    await playToFirstQuestion(page);
    await shown(page, /Timer: *[1-9]\d? /, 'the countdown running');
    // The writes of the copy's countdown row while the screen shows 25 more
    // pictures of the countdown (about two and a half seconds).
    const seen = await page.evaluate(() => new Promise((resolve) => {
      const copy = document.getElementById('screen-text');
      let writes = 0;
      new MutationObserver((records) => {
        if (records.some((record) => /^Timer:/.test(record.target.textContent))) writes += 1;
      }).observe(copy, { childList: true, subtree: true, characterData: true });
      const start = { at: performance.now(), frames: window.kwizzo.frames };
      const look = () => {
        if (window.kwizzo.frames < start.frames + 25) {
          setTimeout(look, 20);
          return;
        }
        resolve({ writes, ms: performance.now() - start.at, timer: [...copy.children].find((row) => /^Timer:/.test(row.textContent))?.textContent });
      };
      look();
    }));
    assert.ok(seen.writes >= 1, `the copy's countdown moves on (${JSON.stringify(seen)})`);
    assert.ok(seen.writes <= Math.ceil(seen.ms / 1000) + 1, `at most once a second (${JSON.stringify(seen)})`);
    // Whatever waits is written when something is said: the whole screen
    // asked for again is the copy, countdown and all.
    await press(page, 'Control+F11');
    await said(page, /Timer: *\d+/, 'the whole screen');
    const copy = await page.evaluate(() => document.getElementById('screen-text').textContent);
    const entries = await page.evaluate(() => [...document.querySelectorAll('#reader p')].map((entry) => entry.textContent));
    const timerSaid = /Timer: *\d+/.exec(entries.at(-1))?.[0];
    assert.ok(timerSaid && copy.includes(timerSaid), `the copy has the countdown said (${timerSaid}) in ${copy}`);
  } finally {
    await context.close();
  }
});
