// The speaker through WebAudio: no sound before the player's first key; then
// what the page plays is the script host's WAV of the same keys, every change
// of the speaker at its own time (the title's tune and its bursts of random
// pitches 0.2 ms apart); the audio clock sleeps in a silence, and with Mute
// on nothing of the sound is made at all.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { kwizzo, makeDisks, openPage, replay, scriptHostRun, usePageAndBrowser } from './support.mjs';

const session = usePageAndBrowser();

// The first run with sound on, up to the title and its music.
const kKeys = ['y', 'a', 'b', 'c', 'd', 'a', 'b', 'n', 'y'];
const kSampleRate = 48000;
const kMostApartMs = 0.5;  // how far a change may land from the WAV's

// The script host's WAV of the keys, as sample values.
function scriptHostWav(keys) {
  const disks = makeDisks();
  const wav = path.join(disks, 'sound.wav');
  const result = spawnSync(kwizzo, ['--keys', '-', '--wav', wav, '--drive', 'A=' + path.join(disks, 'a'),
    '--drive', 'B=' + path.join(disks, 'b')], { input: keys.join('\n') + '\n', encoding: 'utf8' });
  if (result.status !== 0) throw new Error('the script host failed: ' + result.stderr);
  const bytes = fs.readFileSync(wav);
  const data = bytes.indexOf('data', 12, 'latin1');
  const samples = new Int16Array(bytes.buffer.slice(bytes.byteOffset + data + 8, bytes.byteOffset + bytes.length));
  fs.rmSync(disks, { recursive: true, force: true });
  return Array.from(samples);
}

// Where a signal of square waves and silences changes level: each change
// (to +a, 0 or -a) at its place in samples, a fraction of a sample where the
// change falls within a sample, which then holds the average of the levels
// before and after it (near 0, for a change from +a to -a in its middle). Two
// changes in two samples in a row (an edge, then the speaker off) are told
// apart by the level between them; what cannot be is a change 'between'.
function levelChanges(samples) {
  const amplitude = samples.reduce((most, value) => Math.max(most, Math.abs(value)), 0);
  const levels = [-amplitude, 0, amplitude];
  const levelOf = (value) => levels.find((level) => Math.abs(value - level) <= amplitude * 0.02);
  // The share of a sample of `value` that is still at `before`, when it lies between it and `after`.
  const share = (value, before, after) => (before === after ? null : (value - after) / (before - after));
  const within = (fraction) => fraction !== null && fraction >= -0.02 && fraction <= 1.02;
  const changes = [];
  let level = 0;
  for (let i = 0; i < samples.length; i += 1) {
    if (levelOf(samples[i]) === level) continue;
    // The samples up to the next one at a level: one or two that hold a change each.
    const next = levelOf(samples[i + 1]);
    const first = share(samples[i], level, next);
    if (next !== undefined && within(first)) {
      changes.push({ at: i + first, to: next });
      level = next;
      continue;
    }
    const after = levelOf(samples[i + 2]);
    const middle = after === undefined ? undefined : levels.find((candidate) =>
      candidate !== level && candidate !== after && within(share(samples[i], level, candidate)) &&
      within(share(samples[i + 1], candidate, after)));
    if (middle !== undefined) {
      changes.push({ at: i + share(samples[i], level, middle), to: middle });
      changes.push({ at: i + 1 + share(samples[i + 1], middle, after), to: after });
      level = after;
      i += 1;
      continue;
    }
    changes.push({ at: i + 0.5, to: 'between' });
  }
  return changes;
}

// A recorder behind the page's sound: every sample the AudioContext plays
// of what the page sends to its speakers, a render quantum at a time.
function recordWhatIsPlayed() {
  window.webAudioSeen = { oscillators: 0, recorded: [] };
  const startOscillator = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) {
    window.webAudioSeen.oscillators += 1;
    return startOscillator.apply(this, args);
  };
  const module = URL.createObjectURL(new Blob([`
    registerProcessor('recorder', class extends AudioWorkletProcessor {
      process(inputs) {
        const input = inputs[0][0];
        this.port.postMessage(input ? input.slice() : null);  // null: a quantum of silence
        return true;
      }
    });`], { type: 'text/javascript' }));
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const context = this.context;
      const tap = context.createGain();
      connect.call(this, tap);
      context.audioWorklet.addModule(module).then(() => {
        const recorder = new AudioWorkletNode(context, 'recorder');
        recorder.port.onmessage = (event) => window.webAudioSeen.recorded.push(event.data);
        connect.call(tap, recorder);
        connect.call(recorder, context.destination);
      });
    }
    return connect.call(this, target, ...rest);
  };
}

// The recording as one signal in the WAV's units: the render quanta in the
// order they were played (the audio thread's own frame count can lag a
// quantum or more under load; the order does not).
async function recording(page) {
  const quanta = await page.evaluate(() => window.webAudioSeen.recorded.map((samples) => samples && Array.from(samples)));
  assert.ok(quanta.length > 0, 'the recorder heard the context');
  return quanta.flatMap((samples) => (samples === null ? new Array(128).fill(0) : samples.map((value) => Math.round(value * 32768))));
}

test('the page plays the script host\'s WAV, each change of the speaker at its time', async () => {
  const events = scriptHostRun(kKeys);
  const wavChanges = levelChanges(scriptHostWav(kKeys));
  assert.ok(wavChanges.length > 2000, 'the title\'s tune and bursts');

  const context = await session.browser.newContext();
  try {
    await context.addInitScript(recordWhatIsPlayed);
    const page = await openPage(context, session.server.url);
    assert.equal(await page.evaluate(() => window.kwizzo.audio), undefined, 'no AudioContext before a key');
    // Up to the last key; then nothing more than a light look now and then
    // while the music plays (reading the canvas would keep the page busy),
    // until the context sleeps in the silence after it.
    const lastKey = events.findLastIndex((event) => event.ev === 'key');
    await replay(page, kKeys, events.slice(0, lastKey + 1));
    await page.waitForFunction(() => window.kwizzo.sound.wakes > 0 && window.kwizzo.audio.state === 'suspended',
      null, { timeout: 20000, polling: 250 });
    const sound = await page.evaluate(() => ({ ...window.kwizzo.sound, oscillators: window.webAudioSeen.oscillators }));
    assert.equal(sound.oscillators, 0, 'no oscillator: the page plays the game\'s samples');
    const played = levelChanges(await recording(page));
    // Each change of the page's after its first against the WAV's after its first.
    const apartMs = (i) => (((played[i].at - played[0].at) - (wavChanges[i].at - wavChanges[0].at)) * 1000) / kSampleRate;
    const seen = (i) => `change ${i} of ${wavChanges.length}, to ${wavChanges[i]?.to}, ` +
      `${((wavChanges[i]?.at - wavChanges[0].at) / 48).toFixed(2)} ms into the sound, played to ${played[i]?.to}` +
      ` ${i < played.length && i < wavChanges.length ? apartMs(i).toFixed(3) + ' ms from it' : ''} (${JSON.stringify(sound)})`;
    const wrong = wavChanges.findIndex((change, i) => i >= played.length || played[i].to !== change.to ||
      Math.abs(apartMs(i)) > kMostApartMs);
    if (wrong !== -1) assert.fail('every change of the speaker is played at the WAV\'s time: not ' + seen(wrong));
    assert.equal(played.length, wavChanges.length, 'nothing more is played');
    const worstMs = Math.max(...played.map((change, i) => Math.abs(apartMs(i))));
    console.log(`# ${played.length} changes of the speaker, the farthest ${(worstMs * 1000).toFixed(1)} us from the WAV's`);
  } finally {
    await context.close();
  }
});

test('with Mute on, nothing of the sound is made', async () => {
  const events = scriptHostRun(kKeys);
  const context = await session.browser.newContext();
  try {
    await context.addInitScript(recordWhatIsPlayed);
    const page = await openPage(context, session.server.url);
    await page.click('#mute');
    await page.locator('#screen').focus();
    await replay(page, kKeys, events);  // through the title's music
    const seen = await page.evaluate(() => ({ ...window.kwizzo.sound, state: window.kwizzo.audio.state }));
    assert.equal(seen.received, 0, 'the game rendered no sample');
    assert.equal(seen.batches, 0, 'the page played nothing');
    assert.equal(seen.state, 'suspended', 'the audio clock sleeps');
  } finally {
    await context.close();
  }
});
