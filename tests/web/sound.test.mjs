// The speaker through WebAudio: no sound before the player's first key, then
// the game's tones as a square wave at their pitches.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, replay, scriptHostRun, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

// The first run with sound on, up to the title and its tune.
const kKeys = ['y', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y'];

test('the game\'s tones reach WebAudio from the first key on', async () => {
  const events = scriptHostRun(kKeys);
  const pitches = [...new Set(events.filter((event) => event.ev === 'tone' && event.hz > 0 && event.hz <= 20000).map((event) => event.hz))];
  assert.ok(pitches.length > 3, 'the title plays a tune');
  const silentTicks = events.filter((event) => event.ev === 'tone' && event.hz > 20000).length;

  const context = await session.browser.newContext();
  // What the page asks of WebAudio: the oscillators it makes, the values it schedules.
  await context.addInitScript(() => {
    window.webAudioSeen = { oscillators: [], values: [] };
    const schedule = AudioParam.prototype.setValueAtTime;
    AudioParam.prototype.setValueAtTime = function (value, time) {
      window.webAudioSeen.values.push(value);
      return schedule.call(this, value, time);
    };
    const start = OscillatorNode.prototype.start;
    OscillatorNode.prototype.start = function (...args) {
      window.webAudioSeen.oscillators.push(this.type);
      return start.apply(this, args);
    };
  });
  const page = await openPage(context, session.server.url);
  assert.equal(await page.evaluate(() => window.kwizzo.audio), undefined, 'no AudioContext before a key');
  await replay(page, kKeys, events);
  const seen = await page.evaluate(() => ({ ...window.webAudioSeen, state: window.kwizzo.audio.state }));
  assert.equal(seen.state, 'running');
  assert.deepEqual(seen.oscillators, ['square']);
  const frequencies = seen.values.filter((value) => value > 1);
  if (silentTicks > 0) assert.ok(frequencies.every((f) => f <= 20000), 'the silent tick only closes the gain');
  for (const hz of pitches) {
    assert.ok(frequencies.some((f) => Math.abs(f - hz) / hz < 0.01), `the tone of ${hz} Hz reached WebAudio`);
  }
  await context.close();
});
