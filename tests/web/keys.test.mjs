// The page's keys go to the game's keyboard down and up, with the real
// keyboard's Caps Lock and Num Lock: the answer keys of a first run typed with
// the locks on, and one typed by its code with Alt and the keypad, are the
// keys the script host gets from the same presses.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, press, scriptHostScreens, usePageAndBrowser, waitForScreen } from './support.mjs';

const session = usePageAndBrowser();

// A key going down or up as the browser reports it, with the lock states the
// real keyboard has (which a page can read but not set).
async function keyEvent(page, type, code, { caps = false, num = false, alt = false } = {}) {
  await page.evaluate(([type, code, caps, num, alt]) => {
    document.getElementById('screen').dispatchEvent(new KeyboardEvent(type, {
      code, altKey: alt, modifierCapsLock: caps, modifierNumLock: num, bubbles: true, cancelable: true,
    }));
  }, [type, code, caps, num, alt]);
}

async function tapKey(page, code, locks) {
  await keyEvent(page, 'keydown', code, locks);
  await keyEvent(page, 'keyup', code, locks);
}

test('Caps Lock, Num Lock and Alt with the keypad\'s digits type what they typed on the PC', async () => {
  // Sound off; the answer keys: a with Caps Lock, the keypad's 1 with Num Lock, 65 typed with
  // Alt on the keypad (A without a scan code), d with Caps Lock.
  const scriptKeys = ['n', 'CapsLock', 'a', 'NumLock', 'Keypad1', '0x0041', 'd'];
  const screens = scriptHostScreens(scriptKeys);
  assert.equal(screens.length, 6, 'a screen before each of the five keys, and the one after');
  const locks = { caps: true, num: true };
  const presses = [
    (page) => press(page, 'n'),
    (page) => tapKey(page, 'KeyA', { caps: true }),
    (page) => tapKey(page, 'Numpad1', locks),
    async (page) => {
      await keyEvent(page, 'keydown', 'AltLeft', { ...locks, alt: true });
      await tapKey(page, 'Numpad6', { ...locks, alt: true });
      await tapKey(page, 'ShiftLeft', { ...locks, alt: true });  // a Shift tap between the digits keeps the code
      await tapKey(page, 'Numpad5', { ...locks, alt: true });
      await keyEvent(page, 'keyup', 'AltLeft', locks);
    },
    (page) => tapKey(page, 'KeyD', locks),
  ];
  const context = await session.browser.newContext();
  const page = await openPage(context, session.server.url);
  for (let i = 0; i < screens.length; i += 1) {
    await waitForScreen(page, screens[i]);
    if (i < presses.length) await presses[i](page);
  }
  await context.close();
});
