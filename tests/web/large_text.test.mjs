// The large text: the screen's text over the screen, large and white on
// black, switched by its button and by Alt+F11, following the game while the
// game keeps the keys, and kept for the next visit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, scriptHostScreens, usePageAndBrowser, waitForScreen } from './support.mjs';

const session = usePageAndBrowser();

// WCAG's contrast of two CSS colours "rgb(r, g, b)".
function contrast(first, second) {
  const luminance = (css) => {
    const [r, g, b] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((value) => {
      const c = Number(value) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// What the large view shows, and how: null while it is hidden.
const largeView = (page) => page.evaluate(() => {
  const view = document.getElementById('large-text');
  if (view.hidden) return null;
  const style = getComputedStyle(view);
  const box = view.getBoundingClientRect();
  const screen = document.getElementById('screen-box').getBoundingClientRect();
  return {
    lines: [...view.querySelectorAll('p')].map((line) => line.textContent),
    copy: [...document.querySelectorAll('#screen-text p')].map((row) => row.textContent.trim().replace(/ {3,}/g, '   ')),
    fontPx: parseFloat(style.fontSize),
    color: style.color,
    background: style.backgroundColor,
    coversScreen: box.width >= screen.width - 1 && box.height >= screen.height - 1,
  };
});

async function waitForLines(page, wanted) {
  await page.waitForFunction((text) => {
    const view = document.getElementById('large-text');
    return !view.hidden && [...view.querySelectorAll('p')].some((line) => line.textContent.includes(text));
  }, wanted, { timeout: 10000 });
}

test('the large text shows the screen\'s text large, follows the game, and is kept for the next visit', async () => {
  const screens = scriptHostScreens(['n']);
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 700 } });
  try {
    const page = await openPage(context, session.server.url);
    await waitForScreen(page, screens[0]);
    assert.equal(await largeView(page), null, 'off on a first visit');
    const toggle = page.getByRole('button', { name: 'Large text' });
    await toggle.click();
    assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
    await waitForLines(page, 'Do you want sound? (Y or N)');
    let view = await largeView(page);
    assert.deepEqual(view.lines, view.copy, 'the lines of the screen\'s text');
    assert.ok(view.fontPx >= 28, `large: ${view.fontPx} px, twice the page's text`);
    assert.ok(contrast(view.color, view.background) >= 7, `high contrast: ${view.color} on ${view.background}`);
    assert.ok(view.coversScreen, 'in the screen\'s place');

    // The game keeps the keys, and the view follows its screen.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await page.keyboard.press('KeyN');
    await waitForScreen(page, screens[1]);
    const next = screens[1].text.find((row) => /answer/i.test(row)).trim().replace(/ {3,}/g, '   ');
    await waitForLines(page, next);
    view = await largeView(page);
    assert.deepEqual(view.lines, view.copy);

    await page.keyboard.press('Alt+F11');
    assert.equal(await largeView(page), null, 'Alt+F11 hides it');
    assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
    await page.keyboard.press('Alt+F11');
    await waitForLines(page, next);

    await page.reload();
    await page.waitForFunction(() => window.kwizzo && window.kwizzo.running === true, null, { timeout: 15000 });
    await waitForLines(page, 'Do you want sound? (Y or N)');
    assert.equal(await toggle.getAttribute('aria-pressed'), 'true', 'kept over the reload');
  } finally {
    await context.close();
  }
});
