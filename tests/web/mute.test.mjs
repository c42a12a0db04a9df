// Mute is kept across visits: after a reload the page is still silent, and
// the button says so, until the player turns the sound on again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

// Whether what the game plays reaches the speakers: the page has a context
// with a node into its output, and the game renders its sound for it (the
// context itself sleeps between sounds).
const audible = (page) => page.evaluate(() => window.intoSpeakers.length > 0 && window.kwizzo.sound.heard);

async function reloadAndStartSound(page) {
  await page.reload();
  await page.waitForFunction(() => window.kwizzo && window.kwizzo.running === true, null, { timeout: 15000 });
  await page.keyboard.press('KeyY');  // the sound starts at the first key (sound on, in the first-run settings)
  await page.waitForFunction(() => window.kwizzo.audio && window.kwizzo.audio.state === 'running', null, { timeout: 5000 })
    .catch(() => {});  // a page that does no audio work while muted starts none
}

test('Mute stays on across a reload, and so does the sound once it is turned on again', async () => {
  const context = await session.browser.newContext();
  try {
    await context.addInitScript(() => {
      window.intoSpeakers = [];
      const connect = AudioNode.prototype.connect;
      AudioNode.prototype.connect = function (target, ...rest) {
        if (target instanceof AudioDestinationNode) window.intoSpeakers.push(this);
        return connect.call(this, target, ...rest);
      };
    });
    const page = await openPage(context, session.server.url);
    const mute = page.locator('#mute');
    assert.equal(await mute.getAttribute('aria-pressed'), 'false', 'a first visit has the sound on');
    await mute.click();
    assert.equal(await mute.getAttribute('aria-pressed'), 'true');

    await reloadAndStartSound(page);
    assert.equal(await mute.getAttribute('aria-pressed'), 'true', 'Mute is still on after the reload');
    assert.equal(await mute.textContent(), 'Sound on');
    assert.equal(await audible(page), false, 'nothing reaches the speakers');

    await mute.click();
    assert.equal(await audible(page), true, 'the sound on again reaches the speakers');
    await reloadAndStartSound(page);
    assert.equal(await mute.getAttribute('aria-pressed'), 'false', 'the sound stays on after the next reload');
    assert.equal(await audible(page), true);
  } finally {
    await context.close();
  }
});
