// The canvas drawn only where the picture changed: the game sends the changed
// areas, the page's painter draws those and nothing else, at most once per
// display frame, and what it shows is what drawing the whole picture gives.
// The painter draws from a worker that holds the canvas; a browser that cannot
// hand a canvas to a worker gets the same painter on the page's main thread.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { kFirstRunToQuestion, openPage, replay, scriptHostRun, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

// The displayed canvas, once the painter drew every area that came: the
// pixels that differ between it as drawn part by part and as drawn whole at
// once. A painter that never draws leaves the reading unanswered.
async function partsAndWhole(page) {
  return page.evaluate(async () => {
    const seen = await Promise.race([window.kwizzo.readDisplay(),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('the painter drew nothing in 5 s')), 5000))]);
    let differing = 0;
    for (let i = 0; i < seen.shown.length; i += 1) if (seen.shown[i] !== seen.whole[i]) differing += 1;
    return { differing, size: [seen.width, seen.height], framesAsked: seen.framesAsked, pictures: seen.pictures };
  });
}

// Screen sizes where the enlargement is a whole factor and where it is not,
// a display of two pixels to the page's one, and a browser without
// transferControlToOffscreen.
const kCases = [
  { viewport: { width: 1111, height: 777 }, drawing: 'worker' },
  { viewport: { width: 1600, height: 1250 }, drawing: 'worker' },
  { viewport: { width: 1000, height: 800 }, pixelRatio: 2, drawing: 'worker' },
  { viewport: { width: 1111, height: 777 }, drawing: 'page', noOffscreen: true },
];

for (const { viewport, pixelRatio = 1, drawing, noOffscreen } of kCases) {
  const where = noOffscreen ? 'by the page itself, in a browser that cannot hand a canvas to a worker'
    : 'by the worker';
  test(`at ${viewport.width}x${viewport.height} (pixel ratio ${pixelRatio}), drawn ${where}, the canvas drawn in parts is the canvas drawn whole`, async () => {
    const context = await session.browser.newContext({ viewport, deviceScaleFactor: pixelRatio });
    try {
      // Display frames the page's scripts asked for on the main thread
      // outside the painter (which counts its own), beside the pictures the
      // page was handed.
      await context.addInitScript((noOffscreen) => {
        if (noOffscreen) delete HTMLCanvasElement.prototype.transferControlToOffscreen;
        window.displayFramesAsked = 0;
        const ask = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (callback) => {
          const stack = new Error().stack;
          if (/\/(page|index|offline)\.js/.test(stack) && !/screen_painter\.js/.test(stack)) window.displayFramesAsked += 1;
          return ask(callback);
        };
      }, noOffscreen === true);
      const page = await openPage(context, session.server.url);
      const events = scriptHostRun(kFirstRunToQuestion);
      await replay(page, kFirstRunToQuestion, events);
      assert.equal(await page.evaluate(() => window.kwizzo.drawing), drawing, 'where the screen is drawn');
      if (drawing === 'worker') {
        const mainThreadCanDraw = await page.evaluate(() => {
          try {
            return document.getElementById('screen').getContext('2d') !== null;
          } catch (error) {
            return false;
          }
        });
        assert.equal(mainThreadCanDraw, false, 'the canvas is the worker\'s: the page cannot draw on it');
      }
      // The question's countdown goes on: a few more pictures of it.
      const frames = await page.evaluate(() => window.kwizzo.frames);
      await page.waitForFunction((n) => window.kwizzo.frames >= n + 3, frames, { timeout: 10000 });
      const areas = await page.evaluate(() => window.kwizzo.areas);
      const picture = await page.evaluate(async () => {
        const { width, height } = await window.kwizzo.readScreen();
        return [width, height];
      });
      const sent = areas.reduce((sum, [, , width, height]) => sum + width * height, 0);
      assert.ok(sent > 0 && sent < (picture[0] * picture[1]) / 4,
        `a picture of the countdown sends a small part of the screen (${JSON.stringify(areas)})`);
      const seen = await partsAndWhole(page);
      const onPage = await page.evaluate(() => ({ asked: window.displayFramesAsked, pictures: window.kwizzo.frames }));
      const asked = onPage.asked + seen.framesAsked;
      assert.ok(seen.pictures > 3 && asked <= onPage.pictures + 2,
        `no display frame without a picture to draw (${JSON.stringify({ onPage, painter: seen })})`);
      // The largest whole enlargement that the display's pixels hold.
      const displayPixels = await page.evaluate(() => {
        const style = document.getElementById('screen').style;
        return [parseFloat(style.width), parseFloat(style.height)].map((size) => Math.round(size * window.devicePixelRatio));
      });
      const wanted = picture.map((size, i) => size * Math.max(1, Math.floor(displayPixels[i] / size)));
      assert.deepEqual(seen.size, wanted,
        `the canvas is the picture (${picture.join('x')}) enlarged by whole numbers to fit ${displayPixels.join('x')}`);
      assert.equal(seen.differing, 0, 'no pixel of the canvas drawn in parts differs from the one drawn whole');
    } finally {
      await context.close();
    }
  });
}

