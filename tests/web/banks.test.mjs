// A bank loaded from the player's computer reaches the question disk only
// when the game can play it: the checks of `kwizzo-bank check` refuse the
// others, with the reason, and leave the bank on the disk as it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { bundledDisks, openPage, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

const bundled = fs.readFileSync(path.join(bundledDisks, 'question-disk', 'CATEGORY.A'));
const kUnplayable = [
  { name: 'five bytes', bytes: Buffer.from('hello'), says: 'the file has 5 bytes; a bank of category A has ' },
  { name: 'one byte too many', bytes: Buffer.concat([bundled, Buffer.from([0x20])]), says: 'has ' + (bundled.length + 1) + ' bytes' },
  { name: 'random bytes of a bank\'s size', bytes: crypto.randomBytes(bundled.length), says: 'holds' },
];

const questionDiskBank = (page) => page.evaluate(() =>
  Array.from(Module.kwizzoDisks.fs().readFile('/disks/question-disk/CATEGORY.A')));

test('banks the game cannot play are refused with the reason, and the disk keeps its bank', async () => {
  const context = await session.browser.newContext();
  const page = await openPage(context, session.server.url);
  await page.evaluate(() => { document.getElementById('disks').open = true; });
  for (const { name, bytes, says } of kUnplayable) {
    await page.setInputFiles('#upload-banks', [{ name: 'CATEGORY.A', mimeType: 'application/octet-stream', buffer: bytes }]);
    await page.getByText('Not loaded, the game cannot play it: CATEGORY.A: ').waitFor();
    const status = await page.textContent('#status');
    assert.ok(status.includes(says), name + ': ' + status);
    assert.deepEqual(Buffer.from(await questionDiskBank(page)), bundled, name + ' left the bank as it was');
    await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  }

  // A bank the game can play (the bundled second category) is loaded.
  const playable = fs.readFileSync(path.join(bundledDisks, 'question-disk', 'CATEGORY.B'));
  await page.setInputFiles('#upload-banks', [{ name: 'CATEGORY.A', mimeType: 'application/octet-stream', buffer: playable }]);
  await page.getByText('Loaded onto the question disk: CATEGORY.A.').waitFor();
  assert.deepEqual(Buffer.from(await questionDiskBank(page)), playable);
  await context.close();
});
