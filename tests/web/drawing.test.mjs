// The canvas drawn only where the picture changed: the game sends the changed
// areas, the page draws those and nothing else, once per display frame, and
// what it shows is what drawing the whole picture gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kFirstRunToQuestion, openPage, replay, scriptHostRun, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

// The displayed canvas, once every area that came is drawn: as drawn part by
// part, and as drawn whole at once.
async function partsAndWhole(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const pixels = () => canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const look = () => {
      if (window.kwizzo.drawPending()) {
        requestAnimationFrame(look);
        return;
      }
      const parts = pixels();
      window.kwizzo.drawWhole();
      const whole = pixels();
      let differing = 0;
      for (let i = 0; i < parts.length; i += 1) if (parts[i] !== whole[i]) differing += 1;
      resolve({ differing, size: [canvas.width, canvas.height] });
    };
    requestAnimationFrame(look);
  }));
}

// Screen sizes where the enlargement is a whole factor and where it is not.
const kViewports = [
  { width: 1111, height: 777 },
  { width: 1600, height: 1250 },
];

for (const viewport of kViewports) {
  test(`at ${viewport.width}x${viewport.height} the canvas drawn in parts is the canvas drawn whole`, async () => {
    const context = await session.browser.newContext({ viewport });
    try {
      // Display frames the page's scripts asked for (not the test's own
      // waits), beside the pictures the page was handed.
      await context.addInitScript(() => {
        window.displayFramesAsked = 0;
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => {
          if (/\/(page|index|offline)\.js/.test(new Error().stack)) window.displayFramesAsked += 1;
          return ask(callback);
        };
      });
      const page = await openPage(context, session.server.url);
      const events = scriptHostRun(kFirstRunToQuestion);
      await replay(page, kFirstRunToQuestion, events);
      // The question's countdown goes on: a few more pictures of it.
      const frames = await page.evaluate(() => window.kwizzo.frames);
      await page.waitForFunction((n) => window.kwizzo.frames >= n + 3, frames, { timeout: 10000 });
      const areas = await page.evaluate(() => window.kwizzo.areas);
      const size = await page.evaluate(() => [window.kwizzo.screen.width, window.kwizzo.screen.height]);
      const sent = areas.reduce((sum, [, , width, height]) => sum + width * height, 0);
      assert.ok(sent > 0 && sent < (size[0] * size[1]) / 4,
        `a picture of the countdown sends a small part of the screen (${JSON.stringify(areas)})`);
      const seen = await page.evaluate(() => ({ asked: window.displayFramesAsked, pictures: window.kwizzo.frames }));
      assert.ok(seen.asked <= seen.pictures + 2, `no display frame without a picture to draw (${JSON.stringify(seen)})`);
      const { differing } = await partsAndWhole(page);
      assert.equal(differing, 0, 'no pixel of the canvas drawn in parts differs from the one drawn whole');
    } finally {
      await context.close();
    }
  });
}
