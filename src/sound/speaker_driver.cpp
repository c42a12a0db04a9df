/*
 * Plays sounds by programming the timer that feeds the PC speaker. A sound is first reported to
 * the machine through noteSound, then the speaker is opened, timer divisors are written, time is
 * spent for as long as each pitch lasts, and the speaker is closed. The sweep bounds and the
 * random state outlive a call, so the noise burst sets all three before it draws its pitches from
 * them.
 */
#include "sound/speaker_driver.h"

#include "pc/machine.h"
#include "pc/timing.h"

namespace kwizzo {

namespace {

std::uint16_t sweepLow = 0;
std::uint16_t sweepHigh = 0;
std::uint16_t randomState = 0;

constexpr std::uint16_t kTimerChannel2 = 0x42;
constexpr std::uint16_t kSpeakerPort = 0x61;

// The timer channel takes its divisor as two writes to one port, low byte first: 0x0123 goes out
// as 0x23, then 0x01.
void setDivisor(std::uint16_t divisor) {
  pc::Machine& m = pc::machine();
  m.outPort(kTimerChannel2, static_cast<std::uint8_t>(divisor & 0xFF));
  m.outPort(kTimerChannel2, static_cast<std::uint8_t>(divisor >> 8));
}

// Bits 0 and 1 gate the timer channel and pass it to the speaker; the port is read first so that
// its other bits stay as they are.
void speakerOn() {
  pc::Machine& m = pc::machine();
  m.outPort(kSpeakerPort, static_cast<std::uint8_t>(m.inPort(kSpeakerPort) | 0x03));
}

void speakerOff() {
  pc::Machine& m = pc::machine();
  m.outPort(kSpeakerPort, static_cast<std::uint8_t>(m.inPort(kSpeakerPort) & ~0x03));
}

void delayUnits(std::uint16_t units) {
  pc::machine().spend(static_cast<pc::Nanoseconds>(units) * pc::timing::kDelayUnit);
}

}  // namespace

void resetSpeakerDriver() { sweepLow = sweepHigh = randomState = 0; }

// Callers never pass a frequency below 19 Hz, whose quotient would not fit in
// 16 bits; 0 is kept from dividing by zero and gives the longest period.
std::uint16_t frequencyToDivisor(std::uint16_t frequency) {
  if (frequency == 0) return 0;
  return static_cast<std::uint16_t>(pc::kTimerInputHz / frequency);
}

std::uint16_t nextRandom() {
  // Adds a constant, then rotates right by 3 bits: from state 0 the sum 0x9248 becomes 0x1249.
  const std::uint16_t sum = static_cast<std::uint16_t>(randomState + 0x9248);
  randomState = static_cast<std::uint16_t>((sum >> 3) | (sum << 13));
  return randomState;
}

std::uint16_t scaleRandom(std::uint16_t random) {
  // Takes the high half of a 32-bit product, so the upper bound is never reached: with 256 to 4096
  // the span is 3840, 0x8000 gives 2176 and 0xFFFF gives 4095.
  const std::uint32_t span = static_cast<std::uint16_t>(sweepHigh - sweepLow);
  return static_cast<std::uint16_t>(sweepLow + ((span * random) >> 16));
}

void playTone(std::uint16_t frequency, std::uint16_t duration) {
  pc::SoundCall call;
  call.kind = pc::SoundCall::Kind::Tone;
  call.frequencyHz = frequency;
  call.durationUnits = duration;
  pc::machine().noteSound(call);
  setDivisor(frequencyToDivisor(frequency));
  speakerOn();
  delayUnits(duration);
  speakerOff();
}

void sweepTone(std::uint16_t start, std::uint16_t end, std::uint16_t stepDelay) {
  pc::Machine& m = pc::machine();
  pc::SoundCall call;
  call.kind = pc::SoundCall::Kind::Sweep;
  call.frequencyHz = start;
  call.endFrequencyHz = end;
  call.stepDelayPasses = stepDelay;
  m.noteSound(call);
  sweepLow = start;
  sweepHigh = end;
  speakerOn();
  const int step = static_cast<std::int16_t>(start) <= static_cast<std::int16_t>(end) ? 1 : -1;
  std::uint16_t frequency = start;
  while (true) {
    setDivisor(frequencyToDivisor(frequency));
    m.spend(pc::timing::sweepStep(stepDelay));
    // Tested after the pitch has sounded, so the end is played too: 100 to 103 makes four steps,
    // equal bounds make one.
    if (frequency == sweepHigh) break;
    frequency = static_cast<std::uint16_t>(frequency + step);
  }
  speakerOff();
}

void noiseBurst() {
  pc::Machine& m = pc::machine();
  pc::SoundCall call;
  call.kind = pc::SoundCall::Kind::Burst;
  m.noteSound(call);
  constexpr std::uint16_t kLow = 256;
  constexpr std::uint16_t kHigh = 4096;
  sweepLow = kLow;
  sweepHigh = kHigh;
  // Starting from 0 makes every burst the same run of 256 pitches.
  randomState = 0;
  setDivisor(frequencyToDivisor(kHigh));
  speakerOn();
  for (int i = 0; i < 256; ++i) {
    setDivisor(frequencyToDivisor(scaleRandom(nextRandom())));
    m.spend(pc::timing::kBurstStep);
  }
  speakerOff();
  delayUnits(50);
}

}  // namespace kwizzo
