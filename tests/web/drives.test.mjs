// Which disk is in which drive shows beside the swap button, as the game's
// PC has them: after the button's swap and after F12's.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

test('the page shows which disk is in which drive, and the change after each swap', async () => {
  const context = await session.browser.newContext();
  try {
    const page = await openPage(context, session.server.url);
    const drives = page.locator('#drives');
    const shows = (text) => page.waitForFunction((wanted) => document.getElementById('drives').textContent === wanted,
      text, { timeout: 5000 });
    await shows('A: game disk, B: question disk');
    assert.equal(await drives.isVisible(), true);
    await page.getByRole('button', { name: 'Swap disks A: and B:' }).click();
    await shows('A: question disk, B: game disk');
    await page.locator('#screen').focus();
    await page.keyboard.press('F12');
    await shows('A: game disk, B: question disk');
  } finally {
    await context.close();
  }
});
