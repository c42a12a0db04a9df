// The page checked with axe-core, the accessibility engine, where a player
// spends time with it: the first run's settings, the title, a question (in the
// large text too), the program ended, and with the touch keys and the disks'
// files shown. Every
// rule axe runs by default must pass, a level-one heading among them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { kFirstRunToQuestion, openPage, press, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();
const axeSource = fs.readFileSync(
  path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules/axe-core/axe.min.js'), 'utf8');

// axe's findings on the page as it stands: the rules broken, each with the
// elements that break it, and the ids of the rules that passed.
async function axeCheck(page) {
  if (!await page.evaluate(() => typeof window.axe === 'object')) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const results = await window.axe.run(document);
    return {
      violations: results.violations.map((rule) => `${rule.id} (${rule.impact}): ${rule.help}\n` +
        rule.nodes.map((node) => `  ${node.target.join(' ')}: ${node.failureSummary}`).join('\n')),
      passed: results.passes.map((rule) => rule.id),
    };
  });
}

async function assertAccessible(page, where) {
  const { violations, passed } = await axeCheck(page);
  assert.deepEqual(violations, [], where + ':\n' + violations.join('\n'));
  assert.ok(passed.includes('page-has-heading-one'), where + ': a level-one heading');
}

// Waits until the page's text copy of the screen has a row that matches.
async function screenShows(page, pattern, what) {
  await page.waitForFunction((source) => {
    const wanted = new RegExp(source);
    return [...document.querySelectorAll('#screen-text p')].some((row) => wanted.test(row.textContent));
  }, pattern.source, { timeout: 30000 }).catch((error) => {
    throw new Error(what + ': ' + pattern + ' is not on the screen: ' + error.message);
  });
}

test('axe finds nothing on the first run\'s settings, the title, a question, the end, the touch keys and the disks', async () => {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  try {
    const page = await openPage(context, session.server.url);
    await screenShows(page, /Do you want sound\?/, 'the first run\'s settings');
    await assertAccessible(page, 'the settings of a first run');

    // The settings of kFirstRunToQuestion, each typed once its question is there.
    const prompts = [/Do you want sound\?/, /Answer A ->/, /Answer B ->/, /Answer C ->/, /Answer D ->/,
      /Game Disk/, /Question Disk/, /play in colou?r\?/, /selections correct\?/];
    for (let i = 0; i < prompts.length; i += 1) {
      await screenShows(page, prompts[i], 'before key ' + i);
      await press(page, kFirstRunToQuestion[i]);
    }
    await screenShows(page, /Hit Spacebar to begin/, 'the title');
    await assertAccessible(page, 'the title');

    const toQuestion = [/Hit Spacebar to begin/, /Public Supported Software/, /Do you want instructions\?/,
      /Select a Category/, /\(E\)xpert/, /Hit any key to begin play/];
    for (let i = 0; i < toQuestion.length; i += 1) {
      await screenShows(page, toQuestion[i], 'before key ' + (prompts.length + i));
      await press(page, kFirstRunToQuestion[prompts.length + i]);
    }
    await screenShows(page, /^A\) /, 'the first question');
    await assertAccessible(page, 'a question');
    await page.locator('#large-text-toggle').click();
    await page.locator('#large-text').waitFor({ state: 'visible' });
    await assertAccessible(page, 'a question in the large text');
    await page.locator('#large-text-toggle').click();

    await page.keyboard.press('Control+Pause');
    await page.locator('#ended').waitFor({ state: 'visible', timeout: 30000 });
    await assertAccessible(page, 'the end of the program');

    // With the touch keys shown and the disks' files listed.
    await page.locator('#touch-toggle').click();
    await page.locator('#disks summary').click();
    await page.locator('#touch-keys').waitFor({ state: 'visible' });
    await assertAccessible(page, 'the touch keys and the disks');
  } finally {
    await context.close();
  }
});
