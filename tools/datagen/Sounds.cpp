// The game's sounds and music, synthesized: interface clicks and alerts,
// weapons, motors, hazards, explosions, the crowd, and six music tracks that
// loop seamlessly. Everything is 22050 Hz 16-bit PCM; effects are mono, the
// music is stereo. Each sound has its own seeded noise, so the output is the
// same on every run.
// The synthesis runs at every build, in debug builds too: optimized, it
// takes seconds rather than most of a minute.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/sound/WaveWriter.h"
#include "tools/datagen/Generator.h"

namespace {

// All lengths, delays and filter limits are counted in samples at this rate, so half of it, 11025
// Hz, is the highest frequency a buffer can hold. Several builders stop at 0.45 of the rate, about
// 9922 Hz, to stay below that limit.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

// ---------------------------------------------------------------------------
// Basics

class Rng {
 public:
  // A xorshift generator maps zero to zero, so a zero state would give zeros for good. A zero seed
  // is therefore swapped for a fixed non-zero one.
  explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1. Bipolar
  // stretches this to -1 up to but not including 1.
  double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0); }
  double Bipolar() { return Uniform() * 2.0 - 1.0; }
  // The result lies in 0..n-1. n must be above zero, since it is the divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t s_;
};

// FNV-1a over the bytes of the name: the same name gives the same noise on each run, and renaming
// a sound changes its noise. The unsigned product is meant to wrap at 32 bits.
uint32_t Seed(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// Rounds down and treats negative times as zero, so a length can lose a fraction of a sample:
// 0.045 s is 992.25 samples and becomes 992.
size_t Samples(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }
// Equal temperament around note 69 at 440 Hz, with 12 notes to the octave: note 57 gives 220 Hz
// and note 81 gives 880 Hz. Fractional notes work too.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Band-limited step correction for the saw and square oscillators.
double PolyBlep(double t, double dt) {
  // t is the phase in 0..1 and dt the phase step per sample. Only the sample just after a jump and
  // the one just before it are corrected; elsewhere the result is zero. At t = 0 it is -1, and it
  // nears +1 as t nears 1, which rounds off the jump that would otherwise fold back as false
  // tones.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The phase is counted in turns, not radians, and carries over from call to call, so the pitch may
// change at each sample without a click. Each waveform call moves the phase on by one sample, so
// an oscillator must be called once per sample, and two simultaneous tones need two oscillators.
struct Osc {
  double phase = 0.0;
  double Sine(double hz) { return std::sin(kTwoPi * Advance(hz)); }
  double Saw(double hz) {
    // The step is capped at half a turn so that the two correction zones of PolyBlep, each dt
    // wide, cannot overlap. At the wrap the raw saw jumps from 1 to -1, and the correction brings
    // both sides to about 0.
    const double dt = std::min(hz / kRate, 0.5);
    const double t = Advance(hz);
    return 2.0 * t - 1.0 - PolyBlep(t, dt);
  }
  double Pulse(double hz, double width = 0.5) {
    const double dt = std::min(hz / kRate, 0.5);
    const double t = Advance(hz);
    double v = t < width ? 1.0 : -1.0;
    v += PolyBlep(t, dt);
    // A pulse has a second jump, downwards, at the phase equal to width. Shifting the phase by
    // width puts that jump at zero, so the same correction serves it with the opposite sign.
    double t2 = t - width;
    if (t2 < 0.0) t2 += 1.0;
    v -= PolyBlep(t2, dt);
    return v;
  }
  double Triangle(double hz) {
    const double t = Advance(hz);
    // Starts at 1, falls to -1 at half a turn and rises again. It has corners but no jumps, so it
    // goes without the step correction.
    return 4.0 * std::fabs(t - 0.5) - 1.0;
  }
  // Returns the phase before the step, in 0..1.
  double Advance(double hz) {
    const double t = phase;
    phase += hz / kRate;
    // Taking off the floor keeps the phase in 0..1 even when a step is longer than a turn, and
    // keeps precision in long sounds.
    phase -= std::floor(phase);
    return t;
  }
};

// A state-variable filter that stays stable while its cutoff moves.
struct Svf {
  // The filter's memory, carried from sample to sample. Each signal needs a filter of its own, and
  // Run must be called once per sample; Lp, Bp and Hp each call it, so using two of them on the
  // same input would advance the state twice.
  double ic1 = 0.0, ic2 = 0.0;
  double lp = 0.0, bp = 0.0, hp = 0.0;
  // The coefficients of the last cutoff and resonance.
  double lastCutoff = -1.0, lastQ = -1.0, k = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
  void Run(double x, double cutoff, double q) {
    // The tangent is costly, so the coefficients are worked out again only when the cutoff or
    // resonance changes. The starting values of -1 differ from the positive cutoffs used here, so
    // the first call computes them.
    if (cutoff != lastCutoff || q != lastQ) {
      lastCutoff = cutoff;
      lastQ = q;
      // The tangent grows without bound towards half the sample rate, so the cutoff is held
      // between 10 Hz and about 9922 Hz. Callers may pass a sweep that goes higher; it then stays
      // at the limit.
      const double g = std::tan(kPi * std::clamp(cutoff, 10.0, kRate * 0.45) / kRate);
      // k is the damping, the inverse of the resonance. The floor of 0.05 on q avoids a division
      // by zero.
      k = 1.0 / std::max(q, 0.05);
      a1 = 1.0 / (1.0 + g * (g + k));
      a2 = g * a1;
      a3 = g * a2;
    }
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // The two memories are updated only after both new outputs are known, because v1 and v2 are
    // computed from the old ones.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    lp = v2;
    // The band output is not levelled: at its centre it is about q times the input. Voice, with q
    // from 6 to 10, therefore gets formants well above its source, and the final scaling in Encode
    // brings the sum back into range.
    bp = v1;
    hp = x - k * v1 - v2;
  }
  double Lp(double x, double cutoff, double q = 0.707) {
    Run(x, cutoff, q);
    return lp;
  }
  double Bp(double x, double cutoff, double q = 1.0) {
    Run(x, cutoff, q);
    return bp;
  }
  double Hp(double x, double cutoff, double q = 0.707) {
    Run(x, cutoff, q);
    return hp;
  }
};

// Falls to 0.368 after tau seconds and to 0.018 after four times tau. tau must not be zero.
double Decay(double t, double tau) { return std::exp(-t / tau); }

// Attack, then hold at 1, then an exponential release after length.
double Ar(double t, double attack, double length, double release) {
  // With a zero attack the level is 1 from the start. The rise goes on past length when the attack
  // is longer: with attack 0.35 and length 0.19 the release begins at a rise of 0.54 while the
  // rise still climbs to 1.
  const double rise = t < attack ? t / attack : 1.0;
  return t < length ? rise : rise * std::exp(-(t - length) / release);
}

// Fades the ends so that nothing clicks.
void FadeEnds(Buffer& b, double in = 0.002, double out = 0.01) {
  // A buffer shorter than a fade is faded over its whole length, and an empty one is left alone.
  // The very first and very last samples become exactly zero. The defaults are 44 samples in and
  // 220 out; where the two fades overlap, their gains multiply.
  const size_t ni = std::min(b.size(), Samples(in));
  const size_t no = std::min(b.size(), Samples(out));
  for (size_t i = 0; i < ni; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(ni);
  for (size_t i = 0; i < no; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(no);
}

// Makes a loop of length n from a buffer of n + overlap samples: the tail is
// faded into the beginning.
Buffer MakeLoop(const Buffer& b, size_t n) {
  // b must hold at least n samples, or the copy and the unsigned overlap below go out of range.
  Buffer out(b.begin(), b.begin() + static_cast<long>(n));
  const size_t overlap = b.size() - n;
  for (size_t i = 0; i < overlap && i < n; ++i) {
    const double f = static_cast<double>(i) / static_cast<double>(overlap);
    // Sine and cosine gains keep the summed power constant, which suits unrelated signals such as
    // noise. At i = 0 the result is b[n] alone, the sample that followed b[n - 1], the last one of
    // the loop, so playback passes the seam as if the buffer had simply gone on.
    const double in = std::sin(0.5 * kPi * f);
    const double outGain = std::cos(0.5 * kPi * f);
    out[i] = static_cast<float>(b[i] * in + b[n + i] * outGain);
  }
  return out;
}

void Mix(Buffer& into, const Buffer& b, size_t at, double gain) {
  // Adds to what is there and never lengthens the target: whatever runs past its end is dropped,
  // and a start beyond the end adds nothing. Builders rely on this to cut tails to the length of
  // their own buffer.
  for (size_t i = 0; i < b.size() && at + i < into.size(); ++i) into[at + i] += static_cast<float>(b[i] * gain);
}

std::string Encode(const std::vector<const Buffer*>& channels, double peakLevel) {
  // One peak is found over all channels, so a stereo track keeps its balance. The tiny starting
  // value keeps a silent buffer from dividing by zero; it stays silent.
  float peak = 1e-9f;
  for (const Buffer* c : channels) {
    const float* p = c->data();
    for (size_t i = 0, n = c->size(); i < n; ++i) peak = std::max(peak, std::fabs(p[i]));
  }
  // The loudest sample ends up at peakLevel of full scale: at 0.85 it becomes about 27852. Gains
  // inside a sound thus set only the balance of its parts, and raising them all together changes
  // nothing unless a tanh follows.
  const float gain = static_cast<float>(peakLevel / peak * 32767.0);
  // The first channel sets the length for the whole file, so there must be at least one channel
  // and the others must be as long.
  const size_t n = channels[0]->size();
  const size_t count = channels.size();
  std::vector<int16_t> out(n * count);
  for (size_t c = 0; c < count; ++c) {
    const float* p = channels[c]->data();
    // The samples are interleaved: each channel starts at its own offset and steps over the
    // others. For stereo, the left goes to places 0, 2, 4 and the right to 1, 3, 5.
    int16_t* o = out.data() + c;
    for (size_t i = 0; i < n; ++i, o += count) {
      const float v = std::clamp(p[i] * gain, -32767.0f, 32767.0f);
      *o = static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);
    }
  }
  return wave::Encode16(static_cast<int>(count), kRate, out);
}

std::string Mono(const Buffer& b, double level = 0.85) { return Encode({&b}, level); }

// ---------------------------------------------------------------------------
// Sound-design building blocks

// A struck metal object: inharmonic partials, the higher ones dying sooner.
Buffer Clang(double seconds, double base, double decay, uint32_t seed, double brightness = 1.0) {
  // The partials' loudness and decay follow their place in the table below, not their pitch. The
  // last two, 1.51 and 3.93, are low but come late, so they are quiet and short and only colour
  // the attack.
  Buffer b(Samples(seconds));
  Rng rng(seed);
  const double ratios[] = {1.0, 2.76, 5.40, 8.93, 13.34, 1.51, 3.93};
  for (size_t p = 0; p < std::size(ratios); ++p) {
    const double hz = base * ratios[p] * (1.0 + rng.Bipolar() * 0.01);
    // A sine above half the sample rate would fold back to a false low pitch, so such partials are
    // left out. With base 1800, the ratios 8.93 and 13.34 are dropped, while 5.40, at 9720 Hz give
    // or take one percent, still fits.
    if (hz > kRate * 0.45) continue;
    const double amp = std::pow(0.6, static_cast<double>(p)) * (p == 0 ? 1.0 : brightness);
    const double tau = decay / (1.0 + 0.6 * static_cast<double>(p));
    Osc o;
    // The partials start at random phases, so they do not all peak together, but the first sample
    // is then not zero. The sounds built on this get their short fade-in from FadeEnds afterwards.
    o.phase = rng.Uniform();
    for (size_t i = 0; i < b.size(); ++i) b[i] += static_cast<float>(amp * o.Sine(hz) * Decay(i / double(kRate), tau));
  }
  return b;
}

// A low thump with a falling pitch.
Buffer Thump(double seconds, double fromHz, double toHz, double decay) {
  Buffer b(Samples(seconds));
  Osc o;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // The gap between the two pitches closes with a time constant of 0.04 s: from 110 to 35 Hz,
    // the pitch has reached about 63 Hz after 0.04 s. The oscillator keeps its phase, so the sweep
    // is smooth.
    const double hz = toHz + (fromHz - toHz) * std::exp(-t / 0.04);
    b[i] = static_cast<float>(o.Sine(hz) * Decay(t, decay));
  }
  return b;
}

// Filtered noise with a cutoff, resonance and level that change over time.
Buffer Noise(double seconds, uint32_t seed, const std::function<double(double)>& cutoff,
             const std::function<double(double)>& level, int mode = 0, double q = 0.8) {
  Buffer b(Samples(seconds));
  Rng rng(seed);
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // One step of the filter yields all three outputs, and mode picks one: 0 low-pass, 1
    // band-pass, anything else high-pass. cutoff and level are called for each sample with the
    // time in seconds.
    f.Run(rng.Bipolar(), cutoff(t), q);
    const double v = mode == 0 ? f.lp : mode == 1 ? f.bp : f.hp;
    b[i] = static_cast<float>(v * level(t));
  }
  return b;
}

// An explosion: a burst whose brightness falls away, over a rumble.
Buffer Explosion(double seconds, uint32_t seed, double size) {
  // size stretches the time constants rather than the loudness: a bigger explosion stays bright
  // and rings for longer. The parts take neighbouring seeds, so their noises differ.
  Buffer b = Noise(seconds, seed, [&](double t) { return 150.0 + 6000.0 * std::exp(-t / (0.12 * size)); },
                   [&](double t) { return Ar(t, 0.004, 0.05, 0.35 * size); });
  Buffer rumble = Noise(seconds, seed + 1, [](double) { return 120.0; },
                        [&](double t) { return 2.5 * Ar(t, 0.01, 0.1, 0.6 * size); }, 0, 1.2);
  Mix(b, rumble, 0, 1.0);
  Mix(b, Thump(seconds, 110.0, 35.0, 0.3 * size), 0, 0.9);
  // Debris: a few late clanks and crackles.
  Rng rng(seed + 2);
  // The count is cut to a whole number: size 0.25 gives one piece, 0.5 three, 1.0 six and 1.5
  // nine. Later pieces are quieter, in proportion to how far into the sound they fall.
  const int pieces = static_cast<int>(6 * size);
  for (int k = 0; k < pieces; ++k) {
    const size_t at = Samples(0.1 + rng.Uniform() * seconds * 0.6);
    Buffer c = Clang(0.2, 900.0 + rng.Uniform() * 2500.0, 0.04, seed + 10 + k, 0.7);
    Mix(b, c, at, 0.12 * (1.0 - static_cast<double>(at) / b.size()));
  }
  // The soft limit rounds the peaks where burst, rumble and thump add up. It works on the absolute
  // level, so here, unlike in a plain mix, the gains above also change the character of the sound.
  for (auto& v : b) v = static_cast<float>(std::tanh(1.6 * v));
  FadeEnds(b, 0.0005, 0.05);
  return b;
}

// A short synthesized tone with a soft envelope, for the interface.
Buffer Blip(double seconds, double hz, double decay, double harmonics = 0.0) {
  Buffer b(Samples(seconds));
  Osc o, o2;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // A linear rise of 2 ms keeps the start from clicking, and the decay sets the rest. A short
    // buffer can end before the decay has died out, which is why the ends are faded as well.
    const double env = std::min(1.0, t / 0.002) * Decay(t, decay);
    b[i] = static_cast<float>(env * (o.Sine(hz) + harmonics * o2.Sine(hz * 2.0)));
  }
  FadeEnds(b, 0.001, 0.005);
  return b;
}

// A bell: a few partials with long, separate decays.
Buffer Bell(double seconds, double hz, double decay) {
  Buffer b(Samples(seconds));
  const double ratios[] = {1.0, 2.0, 2.99, 4.16, 5.43};
  const double amps[] = {1.0, 0.6, 0.35, 0.2, 0.12};
  for (size_t p = 0; p < std::size(ratios); ++p) {
    // High bells lose their upper partials here: at 2500 Hz only the first three of the five
    // remain, and at 7000 Hz only the fundamental.
    if (hz * ratios[p] > kRate * 0.45) continue;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = i / double(kRate);
      b[i] += static_cast<float>(amps[p] * o.Sine(hz * ratios[p]) * Decay(t, decay / (1.0 + p * 0.5)) *
                                 std::min(1.0, t / 0.002));
    }
  }
  FadeEnds(b, 0.001, 0.02);
  return b;
}

// A brassy note: a saw through a filter that opens with the attack.
Buffer Brass(double seconds, double hz, double release = 0.15) {
  // The buffer runs four release times past the note, by when the level is under 2 percent.
  // Callers that mix the note into a shorter buffer lose part of that tail.
  Buffer b(Samples(seconds + release * 4));
  Osc a, c;
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    const double env = Ar(t, 0.03, seconds, release);
    // The vibrato is 0.4 percent deep and takes 0.3 s to reach full depth, so short notes stay
    // almost straight. The second saw, half a percent sharp, beats slowly against the first.
    const double vib = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.3);
    const double x = 0.5 * (a.Saw(hz * vib) + c.Saw(hz * vib * 1.005));
    // The cutoff follows the envelope as well as its own 60 ms rise, so the note opens from 400 up
    // to 3400 Hz and grows duller as it is released.
    b[i] = static_cast<float>(env * f.Lp(x, 400.0 + 3000.0 * env * std::min(1.0, t / 0.06), 0.9));
  }
  FadeEnds(b);
  return b;
}

// A voice through vowel formants: F1, F2 and F3 move from one vowel to another.
struct Vowel {
  double f1, f2, f3;
};
// Resonance frequencies in Hz. Voice slides from one set to another, and Crowd uses the first two
// of a set for each murmuring voice.
constexpr Vowel kVowelA{730, 1090, 2440};
constexpr Vowel kVowelE{530, 1840, 2480};
constexpr Vowel kVowelO{570, 840, 2410};
constexpr Vowel kVowelU{300, 870, 2240};

Buffer Voice(double seconds, const std::function<double(double)>& pitch, Vowel from, Vowel to, uint32_t seed) {
  Buffer b(Samples(seconds));
  Osc o;
  Svf s1, s2, s3;
  Rng rng(seed);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // The formants move in a straight line from the first vowel to the second over the whole
    // length. Passing the same vowel twice holds it still.
    const double m = std::clamp(t / seconds, 0.0, 1.0);
    const double hz = pitch(t) * (1.0 + 0.012 * std::sin(kTwoPi * 5.0 * t));
    // The saw stands for the vocal cords and the little noise for breath. The three filters each
    // take this same source side by side and are then added; chained one after another, they would
    // cancel most of it.
    const double src = o.Saw(hz) + 0.05 * rng.Bipolar();
    const double v = s1.Bp(src, from.f1 + (to.f1 - from.f1) * m, 6.0) +
                     0.7 * s2.Bp(src, from.f2 + (to.f2 - from.f2) * m, 8.0) +
                     0.3 * s3.Bp(src, from.f3 + (to.f3 - from.f3) * m, 10.0);
    // The release starts 0.25 s before the end, about three release times of 0.08 s, so the voice
    // has nearly faded when the buffer stops. In a note of 0.28 s the hold is kept at 0.05 s.
    b[i] = static_cast<float>(v * Ar(t, 0.04, std::max(0.05, seconds - 0.25), 0.08));
  }
  FadeEnds(b);
  return b;
}

// A motor hum whose frequency fits the loop a whole number of times.
double FitToLoop(double hz, size_t loop) {
  // Rounds to whole cycles, at least one, so that the phase at the loop's end equals that at its
  // start. For 3 Hz in 33075 samples, 4.5 cycles become 5 and the result is 3.33 Hz. The loop
  // length must not be zero.
  const double cycles = std::max(1.0, std::round(hz * loop / kRate));
  return cycles * kRate / loop;
}

// A whining, buzzing spinning blade.
Buffer SawWhine(double seconds, const std::function<double(double)>& pitch, const std::function<double(double)>& level,
                uint32_t seed, double grit) {
  Buffer b(Samples(seconds));
  Osc a, c, d;
  Svf f;
  Rng rng(seed);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    const double hz = pitch(t);
    // A saw at the pitch, a narrow pulse an octave above and a sine an octave below. The grit
    // swells and fades with the low sine's phase, so it sounds like teeth passing rather than a
    // steady hiss.
    double x = 0.6 * a.Saw(hz) + 0.3 * c.Pulse(hz * 2.0, 0.3) + 0.25 * d.Sine(hz * 0.5);
    x += grit * rng.Bipolar() * (0.5 + 0.5 * std::sin(kTwoPi * d.phase));
    // The distortion comes before the low-pass, which trims the harmonics it adds. The cutoff
    // rises with the pitch, so a blade spinning up also grows brighter.
    x = std::tanh(2.0 * x);
    b[i] = static_cast<float>(level(t) * f.Lp(x, 2500.0 + hz * 3.0, 0.9));
  }
  return b;
}

// Clicks of a ratchet or an impact wrench.
Buffer Ratchet(double seconds, double rate, double pitch, uint32_t seed, bool motor) {
  Buffer b(Samples(seconds));
  Rng rng(seed);
  const double period = 1.0 / rate;
  // Each gap varies by up to 10 percent, so the clicks do not sound mechanical. Stopping 30 ms
  // before the end leaves the last click room to die away. rate must be above zero.
  for (double t = 0.0; t < seconds - 0.03; t += period * (0.9 + 0.2 * rng.Uniform())) {
    Buffer c = Clang(0.04, pitch * (0.95 + 0.1 * rng.Uniform()), 0.008, rng.Next(), 1.2);
    Buffer n = Noise(0.02, rng.Next(), [](double) { return 4000.0; }, [](double tt) { return Decay(tt, 0.003); });
    Mix(b, c, Samples(t), 0.6);
    Mix(b, n, Samples(t), 0.8);
  }
  if (motor) {
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = i / double(kRate);
      b[i] += static_cast<float>(0.15 * o.Saw(180.0 + 40.0 * std::min(1.0, t / 0.2)) * Ar(t, 0.05, seconds - 0.1, 0.03));
    }
  }
  FadeEnds(b);
  return b;
}

// A pneumatic blast: a hiss that starts hard and dies away.
Buffer Pneumatic(double seconds, uint32_t seed, double bright, double decay) {
  Buffer b = Noise(seconds, seed, [&](double t) { return bright * (0.6 + 0.4 * std::exp(-t / 0.1)); },
                   [&](double t) { return Ar(t, 0.003, 0.02, decay); }, 1, 0.7);
  FadeEnds(b);
  return b;
}

// A hazard's stroke: the air that drives it, then what it hits, later.
Buffer Stroke(double seconds, const Buffer& drive, double driveGain, const Buffer& hit, double hitAt) {
  // seconds fixes the total length, so it must cover hitAt plus as much of the hit as should be
  // heard.
  Buffer b(Samples(seconds));
  Mix(b, drive, 0, driveGain);
  Mix(b, hit, Samples(hitAt), 1.0);
  return b;
}

// A swing through the air.
Buffer Whoosh(double seconds, uint32_t seed, double lowHz, double highHz) {
  Buffer b = Noise(seconds, seed,
                   [&](double t) { return lowHz + (highHz - lowHz) * std::sin(kPi * std::clamp(t / seconds, 0.0, 1.0)); },
                   [&](double t) { return std::pow(std::sin(kPi * std::clamp(t / seconds, 0.0, 1.0)), 2.0); }, 1, 1.5);
  FadeEnds(b);
  return b;
}

// A crowd murmur that loops: many voices, each a band of noise that swells
// and fades a whole number of times per loop.
Buffer Crowd(double seconds, uint32_t seed, int voices, double brightness, double excitement) {
  // The half second of overlap is rendered beyond the loop and folded back by MakeLoop.
  const size_t n = Samples(seconds);
  const size_t overlap = Samples(0.5);
  Buffer b(n + overlap);
  Rng rng(seed);
  for (int v = 0; v < voices; ++v) {
    const Vowel vowels[] = {kVowelA, kVowelE, kVowelO, kVowelU};
    const Vowel vw = vowels[rng.Below(4)];
    const double shift = 0.8 + 0.5 * rng.Uniform() * brightness;
    // One to five whole swells per loop: a voice's level at time t + seconds equals that at t, so
    // the crossfade at the seam joins equal levels.
    const double rate = (1.0 + rng.Below(5)) / seconds;
    const double phase = rng.Uniform();
    Svf f1, f2;
    // Each voice gets a noise of its own. With a shared one, the voices would be different
    // filterings of the same hiss instead of separate people.
    Rng noise(rng.Next());
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = i / double(kRate);
      const double swell = 0.5 + 0.5 * std::sin(kTwoPi * (rate * t + phase));
      const double x = noise.Bipolar();
      const double y = f1.Bp(x, vw.f1 * shift, 4.0) + 0.6 * f2.Bp(x, vw.f2 * shift, 5.0);
      // A voice never drops below 0.3 of its level. The exponent grows with excitement, which
      // narrows the swells, so an excited crowd breaks into separate shouts.
      b[i] += static_cast<float>(y * (0.3 + 0.7 * std::pow(swell, 1.0 + excitement)));
    }
  }
  // Claps and whistles of the excited ones.
  const int events = static_cast<int>(excitement * seconds * 3);
  // Events start inside the loop proper. The longest, a whistle of 0.4 s, is shorter than the
  // overlap, so one that starts near the end is carried over the seam whole. Six seconds at
  // excitement 0.3 give five events, at 1.6 twenty-eight.
  for (int e = 0; e < events; ++e) {
    const size_t at = static_cast<size_t>(rng.Uniform() * static_cast<double>(n));
    if (rng.Uniform() < 0.7) {
      Buffer clap = Noise(0.05, rng.Next(), [](double) { return 1800.0; }, [](double t) { return Decay(t, 0.01); }, 1);
      Mix(b, clap, at, 0.25 * voices / 10.0);
    } else {
      const double hz = 1800.0 + 1200.0 * rng.Uniform();
      Buffer w(Samples(0.4));
      Osc o;
      for (size_t i = 0; i < w.size(); ++i) {
        const double t = i / double(kRate);
        // The same half sine shapes pitch and level: the whistle rises by up to a fifth of its
        // pitch and falls back while it swells and fades.
        w[i] = static_cast<float>(o.Sine(hz * (1.0 + 0.2 * std::sin(kPi * t / 0.4))) * std::sin(kPi * t / 0.4));
      }
      Mix(b, w, at, 0.08 * voices / 10.0);
    }
  }
  return MakeLoop(b, n);
}

// A big cheer: a crowd that swells up and dies away.
Buffer Cheer(double seconds, uint32_t seed, double peakAt) {
  Buffer b = Crowd(seconds, seed, 24, 1.4, 1.5);
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // The envelope reaches 1 at peakAt and then decays at a pace tied to the length: for 2.8 s the
    // time constant is 0.98 s. The 0.15 added below keeps some murmur under both ends, hence the
    // long fades.
    const double env = t < peakAt ? std::pow(t / peakAt, 0.7) : std::exp(-(t - peakAt) / (0.35 * seconds));
    b[i] = static_cast<float>(b[i] * (0.15 + env));
  }
  FadeEnds(b, 0.05, 0.3);
  return b;
}

// A loop of a motor: a hum fitted to the loop with some noise, crossfaded.
Buffer MotorLoop(double seconds, double hz, uint32_t seed, double roughness, double cutoff) {
  const size_t n = Samples(seconds);
  const size_t overlap = Samples(0.2);
  // The hum and its third harmonic complete whole cycles in n samples, so they are in phase across
  // the overlap. The noise does not repeat, and the crossfade is there for it.
  Buffer b(n + overlap);
  const double f = FitToLoop(hz, n);
  Osc a, c, lfo;
  Svf flt;
  Rng rng(seed);
  for (size_t i = 0; i < b.size(); ++i) {
    const double x = 0.7 * a.Saw(f) + 0.4 * c.Sine(f * 3.0) + roughness * rng.Bipolar();
    // The wobble also fits the loop. Because it moves the cutoff at each sample, the filter's
    // stored coefficients are of no use here and are recomputed every time.
    const double wobble = 1.0 + 0.15 * lfo.Sine(FitToLoop(7.0, n));
    b[i] = static_cast<float>(flt.Lp(x, cutoff * wobble, 1.4));
  }
  return MakeLoop(b, n);
}

// ---------------------------------------------------------------------------
// Effects, by name

struct Effect {
  // The name does several jobs: it is the output file, the seed of the noise, the key into LevelOf
  // and what IsLoop tests. Renaming an effect can therefore change its sound, its loudness and its
  // fades.
  const char* name;
  // Takes the seed and builds the sound. It runs only when the generator calls it, after Effects
  // has returned.
  std::function<Buffer(uint32_t)> make;
};

std::vector<Effect> Effects() {
  // The effects' lambdas outlive this function, so they must capture its locals by value, as those
  // with k, bigHit and harpoonHit do. A reference would dangle by the time they are called.
  std::vector<Effect> e;
  // --- the interface
  e.push_back({"click.wav", [](uint32_t s) {
                 Buffer b = Blip(0.05, 2200.0, 0.008, 0.3);
                 Mix(b, Noise(0.01, s, [](double) { return 6000.0; }, [](double t) { return Decay(t, 0.002); }), 0, 0.6);
                 return b;
               }});
  e.push_back({"click3.wav", [](uint32_t) {
                 Buffer b = Blip(0.07, 1250.0, 0.012, 0.5);
                 Mix(b, Blip(0.05, 3100.0, 0.006), 0, 0.3);
                 return b;
               }});
  e.push_back({"microclick.wav", [](uint32_t s) {
                 return Noise(0.012, s, [](double) { return 7000.0; }, [](double t) { return Decay(t, 0.0015); }, 1, 2.0);
               }});
  e.push_back({"beep.wav", [](uint32_t) { return Blip(0.09, 880.0, 0.03, 0.15); }});
  e.push_back({"fast3.wav", [](uint32_t) {
                 Buffer b(Samples(0.2));
                 const double notes[] = {76, 79, 84};
                 // The notes start 45 ms apart and last 80 ms, so they overlap; the last one ends
                 // at 0.17 s, inside the buffer.
                 for (int k = 0; k < 3; ++k) Mix(b, Blip(0.08, MidiHz(notes[k]), 0.02, 0.2), Samples(0.045 * k), 0.8);
                 return b;
               }});
  e.push_back({"whoop.wav", [](uint32_t) {
                 Buffer b(Samples(0.28));
                 Osc o;
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   // An exponential rise over two octaves, 300 to 1200 Hz, with 600 Hz at the
                   // midpoint; a linear one would seem to slow down towards the top.
                   const double hz = 300.0 * std::pow(4.0, t / 0.28);
                   b[i] = static_cast<float>(o.Triangle(hz) * std::sin(kPi * t / 0.28));
                 }
                 return b;
               }});
  e.push_back({"chat.wav", [](uint32_t) {
                 Buffer b(Samples(0.7));
                 Mix(b, Bell(0.4, MidiHz(88), 0.15), 0, 0.6);
                 Mix(b, Bell(0.5, MidiHz(83), 0.2), Samples(0.14), 0.6);
                 return b;
               }});
  e.push_back({"Connect.wav", [](uint32_t) {
                 Buffer b(Samples(1.0));
                 const double notes[] = {72, 76, 79, 84};
                 for (int k = 0; k < 4; ++k) Mix(b, Bell(0.6, MidiHz(notes[k]), 0.25), Samples(0.09 * k), 0.5);
                 return b;
               }});
  e.push_back({"Alert.wav", [](uint32_t) {
                 Buffer b(Samples(0.4));
                 for (int k = 0; k < 2; ++k) {
                   Buffer t(Samples(0.12));
                   Osc o;
                   Svf f;
                   for (size_t i = 0; i < t.size(); ++i)
                     t[i] = static_cast<float>(f.Lp(o.Pulse(988.0), 3000.0) * Ar(i / double(kRate), 0.004, 0.1, 0.01));
                   // Each of the two pulses is faded on its own, because there is a gap of 50 ms
                   // between them and the final fade reaches only the outer ends.
                   FadeEnds(t);
                   Mix(b, t, Samples(0.17 * k), 0.7);
                 }
                 return b;
               }});
  e.push_back({"Error.wav", [](uint32_t) {
                 Buffer b(Samples(0.5));
                 const double hz[] = {311.0, 207.0};
                 for (int k = 0; k < 2; ++k) {
                   Buffer t(Samples(0.2));
                   Osc o, o2;
                   Svf f;
                   for (size_t i = 0; i < t.size(); ++i) {
                     // The second saw is one percent sharp, so the pair beats roughly, about three
                     // times a second on the first note and twice on the second.
                     const double x = o.Saw(hz[k]) + o2.Saw(hz[k] * 1.01);
                     t[i] = static_cast<float>(f.Lp(x, 1400.0) * Ar(i / double(kRate), 0.005, 0.17, 0.02));
                   }
                   FadeEnds(t);
                   Mix(b, t, Samples(0.2 * k), 0.6);
                 }
                 return b;
               }});
  e.push_back({"cash_register.wav", [](uint32_t s) {
                 Buffer b(Samples(1.1));
                 // The drawer's ratchet lasts exactly until the two bells strike at 0.12 s; the
                 // coins start falling at 0.2 s.
                 Mix(b, Ratchet(0.12, 60.0, 1800.0, s, false), 0, 0.7);
                 Mix(b, Bell(0.9, 2093.0, 0.35), Samples(0.12), 0.5);
                 Mix(b, Bell(0.9, 2637.0, 0.3), Samples(0.12), 0.4);
                 Rng rng(s);
                 for (int k = 0; k < 8; ++k)
                   Mix(b, Blip(0.06, 3000.0 + 2000.0 * rng.Uniform(), 0.015), Samples(0.2 + 0.05 * k + 0.02 * rng.Uniform()),
                       0.15);
                 return b;
               }});
  e.push_back({"hydraulic_short.wav", [](uint32_t s) {
                 Buffer b = Noise(0.6, s, [](double t) { return 900.0 + 1500.0 * t; },
                                  [](double t) { return Ar(t, 0.05, 0.45, 0.05); }, 1, 1.2);
                 Buffer m(Samples(0.6));
                 Osc o;
                 Svf f;
                 for (size_t i = 0; i < m.size(); ++i) {
                   const double t = i / double(kRate);
                   m[i] = static_cast<float>(f.Lp(o.Saw(90.0 + 60.0 * t / 0.6), 600.0) * Ar(t, 0.05, 0.45, 0.05));
                 }
                 Mix(b, m, 0, 0.8);
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"controls_norespond.wav", [](uint32_t) {
                 Buffer b(Samples(0.25));
                 Osc o;
                 Svf f;
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   b[i] = static_cast<float>(f.Lp(o.Pulse(110.0, 0.3), 500.0 + 1500.0 * Decay(t, 0.03)) * Decay(t, 0.08));
                 }
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"power_empty.wav", [](uint32_t) {
                 Buffer b(Samples(0.8));
                 Osc o, l;
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   // The pitch falls to 0.12 of its start over the sound, from 900 to 108 Hz, with
                   // a small wobble on top, like something running down.
                   const double hz = 900.0 * std::pow(0.12, t / 0.8) * (1.0 + 0.05 * l.Sine(14.0));
                   b[i] = static_cast<float>((o.Triangle(hz) * 0.8 + 0.2 * std::sin(kTwoPi * o.phase * 3)) * Ar(t, 0.01, 0.6, 0.08));
                 }
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"air_empty.wav", [](uint32_t s) {
                 Buffer b(Samples(0.6));
                 Rng rng(s);
                 for (int k = 0; k < 5; ++k)
                   Mix(b, Pneumatic(0.12, rng.Next(), 3500.0, 0.03), Samples(0.1 * k + 0.02 * rng.Uniform()), 1.0 - 0.18 * k);
                 return b;
               }});
  // --- the fight's stages and fanfares
  e.push_back({"game_getready.wav", [](uint32_t) {
                 Buffer b(Samples(1.3));
                 // Two open fifths, the second a fourth above the first and held longer, so the
                 // call points upward and waits for an answer.
                 Mix(b, Brass(0.3, MidiHz(55)), 0, 0.5);
                 Mix(b, Brass(0.3, MidiHz(62)), 0, 0.3);
                 Mix(b, Brass(0.55, MidiHz(60)), Samples(0.4), 0.5);
                 Mix(b, Brass(0.55, MidiHz(67)), Samples(0.4), 0.3);
                 return b;
               }});
  e.push_back({"game_begin.wav", [](uint32_t s) {
                 Buffer b(Samples(1.8));
                 for (double n : {60.0, 64.0, 67.0, 72.0}) Mix(b, Brass(0.9, MidiHz(n)), 0, 0.3);
                 Mix(b, Thump(1.0, 160.0, 55.0, 0.25), 0, 0.8);
                 Mix(b, Noise(1.5, s, [](double) { return 7000.0; }, [](double t) { return Decay(t, 0.35); }, 2), 0, 0.3);
                 return b;
               }});
  e.push_back({"game_end.wav", [](uint32_t) {
                 Buffer b(Samples(1.8));
                 Osc a, c;
                 Svf f;
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   // Two saws a minor third apart. Distorting their filtered sum, rather than each
                   // alone, adds the rough difference tones of a horn.
                   const double x = a.Saw(233.0) + c.Saw(277.0);
                   b[i] = static_cast<float>(std::tanh(1.5 * f.Lp(x, 1800.0)) * Ar(t, 0.02, 1.3, 0.12));
                 }
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"flag_victory.wav", [](uint32_t) {
                 Buffer b(Samples(3.0));
                 const double run[] = {60, 64, 67, 72};
                 // Four notes 0.15 s apart, so the run is over at 0.6 s, just when the full chord
                 // and the bell come in.
                 for (int k = 0; k < 4; ++k) Mix(b, Brass(0.16, MidiHz(run[k])), Samples(0.15 * k), 0.45);
                 for (double n : {60.0, 64.0, 67.0, 72.0, 76.0}) Mix(b, Brass(1.5, MidiHz(n), 0.3), Samples(0.6), 0.25);
                 Mix(b, Bell(2.0, MidiHz(84), 0.6), Samples(0.6), 0.25);
                 return b;
               }});
  // --- the crowd
  e.push_back({"crowd_quietloop.wav", [](uint32_t s) { return Crowd(6.0, s, 8, 0.8, 0.3); }});
  e.push_back({"crowd_mediumloop.wav", [](uint32_t s) { return Crowd(6.0, s, 14, 1.0, 0.8); }});
  e.push_back({"crowd_loudloop.wav", [](uint32_t s) { return Crowd(6.0, s, 22, 1.3, 1.6); }});
  e.push_back({"crowd_bigcheer.wav", [](uint32_t s) { return Cheer(2.8, s, 0.5); }});
  e.push_back({"crowd_bigcheer2.wav", [](uint32_t s) { return Cheer(3.2, s, 0.8); }});
  e.push_back({"crowd.wav", [](uint32_t s) { return Cheer(3.5, s, 0.9); }});
  e.push_back({"crowd_boredyell1.wav", [](uint32_t s) {
                 return Voice(1.4, [](double t) { return 150.0 - 25.0 * t; }, kVowelU, kVowelU, s);  // "boooo"
               }});
  e.push_back({"crowd_boredyell2.wav", [](uint32_t s) {
                 return Voice(1.0, [](double t) { return 190.0 + 40.0 * std::sin(kPi * t); }, kVowelE, kVowelA, s);  // "heyyy"
               }});
  e.push_back({"crowd_boredyell3.wav", [](uint32_t s) {
                 return Voice(1.2, [](double t) { return 170.0 - 50.0 * t; }, kVowelA, kVowelO, s);  // "aww"
               }});
  // --- motors and drives (loops)
  e.push_back({"wheel_loop.wav", [](uint32_t s) { return MotorLoop(1.0, 160.0, s, 0.15, 1200.0); }});
  e.push_back({"tanktread_loop.wav", [](uint32_t s) {
                 Buffer b = MotorLoop(1.0, 70.0, s, 0.3, 700.0);
                 // Tread links clacking, eight to the loop.
                 for (int k = 0; k < 8; ++k) {
                   // The clanks are added after the loop is closed, an eighth of a second apart.
                   // The last one starts at 0.875 s and lasts 0.06 s, so none crosses the seam and
                   // none is changed by the crossfade. The pitch cycles through 700, 760 and 820
                   // Hz.
                   Buffer c = Clang(0.06, 700.0 + 60.0 * (k % 3), 0.01, s + k, 0.8);
                   Mix(b, c, Samples(k / 8.0), 0.5);
                 }
                 return b;
               }});
  e.push_back({"hoverbot_loop.wav", [](uint32_t s) {
                 const size_t n = Samples(1.0);
                 Buffer b(n + Samples(0.2));
                 Rng rng(s);
                 Svf f;
                 Osc blade, hum;
                 const double rate = FitToLoop(32.0, n);
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double chop = 0.6 + 0.4 * blade.Sine(rate);
                   b[i] = static_cast<float>(f.Bp(rng.Bipolar(), 900.0, 0.8) * chop + 0.3 * hum.Sine(FitToLoop(120.0, n)));
                 }
                 return MakeLoop(b, n);
               }});
  // --- saws and blades
  e.push_back({"saw_loop.wav", [](uint32_t s) {
                 const size_t n = Samples(1.0);
                 const double hz = FitToLoop(440.0, n);
                 // The extra 0.2 s beyond n is what MakeLoop folds into the beginning. The pitch
                 // is fitted first, so the tone lines up there and only the grit has to be
                 // blended.
                 Buffer b = SawWhine(1.2, [hz](double) { return hz; }, [](double) { return 1.0; }, s, 0.25);
                 return MakeLoop(b, n);
               }});
  e.push_back({"saw_spinup.wav", [](uint32_t s) {
                 // Climbs from 80 Hz to 440 Hz in 1.2 s, fast at first. It ends on the pitch of
                 // saw_loop.wav and has the same grit, so the two can follow one another.
                 Buffer b = SawWhine(1.3, [](double t) { return 80.0 + 360.0 * std::min(1.0, std::pow(t / 1.2, 0.6)); },
                                     [](double t) { return Ar(t, 0.05, 1.2, 0.05); }, s, 0.25);
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"sawblade_loop.wav", [](uint32_t s) {
                 const size_t n = Samples(1.0);
                 const double hz = FitToLoop(620.0, n);
                 return MakeLoop(SawWhine(1.2, [hz](double) { return hz; }, [](double) { return 1.0; }, s, 0.15), n);
               }});
  e.push_back({"sawblade_hitsloop.wav", [](uint32_t s) {
                 const size_t n = Samples(1.0);
                 const double hz = FitToLoop(520.0, n);
                 Buffer b = SawWhine(1.2, [hz](double t) { return hz * (0.97 + 0.03 * std::sin(kTwoPi * 5.0 * t)); },
                                     [](double) { return 0.8; }, s, 0.6);
                 Rng rng(s);
                 for (int k = 0; k < 14; ++k) {
                   Buffer c = Clang(0.08, 1500.0 + 2500.0 * rng.Uniform(), 0.02, rng.Next(), 1.2);
                   // Hits can fall up to 1.05 s, past the loop's end at 1.0 s. MakeLoop folds
                   // those late ones and the tails of the earlier ones back into the beginning.
                   Mix(b, c, Samples(rng.Uniform() * 1.05), 0.35);
                 }
                 return MakeLoop(b, n);
               }});
  e.push_back({"hazard_saw_spinupdown.wav", [](uint32_t s) {
                 // The three stretches meet at 500 Hz: the climb reaches it at 0.8 s and the fall
                 // starts from it at 1.8 s. Changing one number means matching the others, or the
                 // pitch jumps.
                 auto pitch = [](double t) {
                   if (t < 0.8) return 90.0 + 410.0 * std::pow(t / 0.8, 0.6);
                   if (t < 1.8) return 500.0;
                   return 90.0 + 410.0 * std::exp(-(t - 1.8) / 0.4);
                 };
                 Buffer b = SawWhine(3.0, pitch, [](double t) { return Ar(t, 0.05, 2.2, 0.25); }, s, 0.3);
                 FadeEnds(b);
                 return b;
               }});
  // --- weapons and hits
  e.push_back({"axe.wav", [](uint32_t s) { return Whoosh(0.45, s, 300.0, 1800.0); }});
  e.push_back({"axe_hits.wav", [](uint32_t s) {
                 Buffer b = Clang(0.7, 210.0, 0.18, s, 0.9);
                 Mix(b, Thump(0.4, 180.0, 60.0, 0.08), 0, 1.0);
                 Mix(b, Noise(0.15, s + 1, [](double) { return 3000.0; }, [](double t) { return Decay(t, 0.02); }), 0, 0.8);
                 FadeEnds(b, 0.0005);
                 return b;
               }});
  e.push_back({"hammer.wav", [](uint32_t s) {
                 Buffer b = Whoosh(0.5, s, 200.0, 900.0);
                 Mix(b, Pneumatic(0.3, s + 1, 1800.0, 0.08), 0, 0.5);
                 return b;
               }});
  // Shared by the robot's hammer and the arena's hammer. Both call it with their own seed, so the
  // clang and the noise differ between them while the thump is the same.
  auto bigHit = [](uint32_t s) {
    Buffer b = Thump(1.0, 140.0, 40.0, 0.18);
    Mix(b, Clang(1.0, 130.0, 0.25, s, 0.8), 0, 0.6);
    Mix(b, Noise(0.3, s + 1, [](double t) { return 200.0 + 4000.0 * Decay(t, 0.03); }, [](double t) { return Decay(t, 0.05); }),
        0, 1.0);
    for (auto& v : b) v = static_cast<float>(std::tanh(1.5 * v));
    FadeEnds(b, 0.0005, 0.05);
    return b;
  };
  e.push_back({"hammer_hits.wav", bigHit});
  e.push_back({"hazard_hammer.wav",
               [bigHit](uint32_t s) { return Stroke(1.4, Pneumatic(0.35, s + 7, 1500.0, 0.1), 0.4, bigHit(s), 0.3); }});
  e.push_back({"air_ram.wav", [](uint32_t s) {
                 Buffer b = Pneumatic(0.5, s, 2200.0, 0.09);
                 Mix(b, Thump(0.3, 120.0, 50.0, 0.06), 0, 0.8);
                 return b;
               }});
  e.push_back({"air_harpoon.wav", [](uint32_t s) {
                 Buffer b = Pneumatic(0.45, s, 2800.0, 0.07);
                 Buffer w(Samples(0.45));
                 Osc o;
                 for (size_t i = 0; i < w.size(); ++i) {
                   const double t = i / double(kRate);
                   w[i] = static_cast<float>(o.Sine(900.0 + 2400.0 * t) * Decay(t, 0.12));
                 }
                 Mix(b, w, 0, 0.25);
                 FadeEnds(b);
                 return b;
               }});
  // Used for the weapon's hit and, 0.25 s after its blast of air, for the arena harpoon.
  auto harpoonHit = [](uint32_t s) {
    Buffer b = Clang(0.6, 480.0, 0.12, s, 1.1);
    Mix(b, Thump(0.3, 200.0, 80.0, 0.05), 0, 0.8);
    FadeEnds(b, 0.0005);
    return b;
  };
  e.push_back({"harpoon_hits.wav", harpoonHit});
  e.push_back({"hazard_harpoon.wav", [harpoonHit](uint32_t s) {
                 return Stroke(1.0, Pneumatic(0.4, s + 3, 2600.0, 0.07), 0.8, harpoonHit(s), 0.25);
               }});
  e.push_back({"fixedram_hits.wav", [](uint32_t s) {
                 Buffer b = Thump(0.5, 120.0, 45.0, 0.09);
                 Mix(b, Noise(0.4, s, [](double t) { return 300.0 + 2500.0 * Decay(t, 0.04); }, [](double t) { return Decay(t, 0.06); }),
                     0, 1.2);
                 Mix(b, Clang(0.4, 160.0, 0.08, s + 1, 0.6), 0, 0.4);
                 for (auto& v : b) v = static_cast<float>(std::tanh(1.4 * v));
                 FadeEnds(b, 0.0005);
                 return b;
               }});
  e.push_back({"spikes_hit.wav", [](uint32_t s) {
                 Buffer b = Clang(0.45, 900.0, 0.08, s, 1.3);
                 Mix(b, Noise(0.1, s + 1, [](double) { return 5000.0; }, [](double t) { return Decay(t, 0.01); }, 2), 0, 0.8);
                 FadeEnds(b, 0.0005);
                 return b;
               }});
  e.push_back({"hazard_spikes.wav", [](uint32_t s) {
                 return Stroke(0.8, Pneumatic(0.35, s, 3000.0, 0.05), 0.7 / 0.8, Clang(0.6, 700.0, 0.1, s + 1, 1.2), 0.08);
               }});
  const char* crashes[] = {"crash1.wav", "crash2.wav", "crash3.wav"};
  for (int k = 1; k <= 3; ++k) {
    e.push_back({crashes[k - 1], [k](uint32_t s) {
                   // k sets the pitch of each crash: the thumps start at 130, 160 and 190 Hz and
                   // the clangs at 240, 330 and 420 Hz, so the three are variants of one recipe.
                   Buffer b = Thump(0.6, 100.0 + 30.0 * k, 40.0, 0.08);
                   Mix(b, Clang(0.6, 150.0 + 90.0 * k, 0.1, s, 1.0), 0, 0.7);
                   Mix(b, Noise(0.35, s + 5, [](double t) { return 500.0 + 3000.0 * Decay(t, 0.05); },
                                [](double t) { return Decay(t, 0.07); }),
                       0, 1.0);
                   for (auto& v : b) v = static_cast<float>(std::tanh(1.5 * v));
                   FadeEnds(b, 0.0005);
                   return b;
                 }});
  }
  // --- explosions and breakage
  e.push_back({"smash_loudboom.wav", [](uint32_t s) { return Explosion(2.0, s, 1.0); }});
  e.push_back({"boom.wav", [](uint32_t s) { return Explosion(1.0, s, 0.5); }});
  e.push_back({"bang.wav", [](uint32_t s) { return Explosion(0.6, s, 0.25); }});
  e.push_back({"chassis_explosion.wav", [](uint32_t s) { return Explosion(2.8, s, 1.5); }});
  e.push_back({"smash_tinkle.wav", [](uint32_t s) {
                 Buffer b(Samples(1.0));
                 Mix(b, Noise(0.2, s, [](double) { return 5000.0; }, [](double t) { return Decay(t, 0.03); }, 2), 0, 1.0);
                 Rng rng(s);
                 // Multiplying two random numbers crowds the splinters towards the start: their
                 // mean time is 0.15 s, though some fall as late as nearly 0.6 s.
                 for (int k = 0; k < 22; ++k)
                   Mix(b, Bell(0.3, 2500.0 + 4500.0 * rng.Uniform(), 0.06), Samples(0.6 * rng.Uniform() * rng.Uniform()), 0.25);
                 FadeEnds(b, 0.0005, 0.05);
                 return b;
               }});
  // --- fitting parts in the workshop, repairs and power
  e.push_back({"impactwrench1.wav", [](uint32_t s) { return Ratchet(0.7, 28.0, 2400.0, s, true); }});
  const char* repairs[] = {"repair1.wav", "repair2.wav", "repair3.wav"};
  // From the first to the third, the repairs grow longer (0.7, 0.9, 1.1 s), faster (14, 20, 26
  // clicks a second) and higher. Only the second has the motor under it.
  for (int k = 1; k <= 3; ++k)
    e.push_back({repairs[k - 1],
                 [k](uint32_t s) { return Ratchet(0.5 + 0.2 * k, 8.0 + 6.0 * k, 1500.0 + 500.0 * k, s, k == 2); }});
  e.push_back({"basic_battery.wav", [](uint32_t s) {
                 Buffer b(Samples(0.7));
                 Osc o, o2;
                 Rng rng(s);
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   const double buzz = o.Pulse(60.0 + 60.0 * t, 0.2) * 0.5 + o2.Saw(180.0 + 120.0 * t) * 0.3;
                   // A chance of 0.002 per sample makes about 44 sparks a second, each a single
                   // loud sample that is heard as a crackle.
                   const double spark = (rng.Uniform() < 0.002) ? rng.Bipolar() * 3.0 : 0.0;
                   b[i] = static_cast<float>((buzz + spark) * Ar(t, 0.02, 0.55, 0.05));
                 }
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"Super_battery.wav", [](uint32_t s) {
                 Buffer b(Samples(1.2));
                 Osc o, o2;
                 Svf f;
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   // Rises three octaves in 0.8 s, from 80 to 640 Hz, then holds. The noise burst
                   // mixed in below is set at the same 0.8 s, the moment the charge is full.
                   const double hz = 80.0 * std::pow(8.0, std::min(t, 0.8) / 0.8);
                   const double x = o.Saw(hz) + 0.5 * o2.Saw(hz * 1.5);
                   b[i] = static_cast<float>(f.Lp(x, 600.0 + 4000.0 * t, 2.0) * Ar(t, 0.02, 0.9, 0.08));
                 }
                 Mix(b, Noise(0.3, s, [](double) { return 6000.0; }, [](double t) { return Decay(t, 0.05); }, 2), Samples(0.8),
                     0.6);
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"air.wav", [](uint32_t s) {
                 Buffer b = Noise(0.7, s, [](double t) { return 3000.0 + 1500.0 * t; },
                                  [](double t) { return Ar(t, 0.02, 0.5, 0.08); }, 1, 0.6);
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"transmitter.wav", [](uint32_t s) {
                 Buffer b = Noise(0.9, s, [](double) { return 3000.0; }, [](double) { return 0.15; }, 1, 0.5);
                 const double tones[] = {1200, 1800, 1400, 2200, 1600};
                 for (int k = 0; k < 5; ++k) Mix(b, Blip(0.1, tones[k], 0.05), Samples(0.1 + 0.13 * k), 0.6);
                 FadeEnds(b);
                 return b;
               }});
  e.push_back({"radio_jammer.wav", [](uint32_t s) {
                 const size_t n = Samples(1.5);
                 Buffer b(n + Samples(0.2));
                 Rng rng(s);
                 Osc o, l;
                 Svf f;
                 for (size_t i = 0; i < b.size(); ++i) {
                   // The warble makes five whole turns in the loop. Its swings cancel out over
                   // them, so the tone averages 900 Hz, or 1350 whole cycles, and it too returns
                   // to its starting phase.
                   const double warble = 900.0 + 500.0 * l.Sine(FitToLoop(3.0, n));
                   b[i] = static_cast<float>(0.6 * f.Bp(rng.Bipolar(), 2500.0, 0.7) + 0.3 * o.Pulse(warble, 0.5));
                 }
                 return MakeLoop(b, n);
               }});
  e.push_back({"impact_absorber.wav", [](uint32_t) {
                 Buffer b(Samples(0.5));
                 Osc o;
                 for (size_t i = 0; i < b.size(); ++i) {
                   const double t = i / double(kRate);
                   b[i] = static_cast<float>(o.Sine(90.0 * (1.0 + 0.3 * Decay(t, 0.05)) * (1.0 + 0.05 * std::sin(kTwoPi * 9 * t))) *
                                             Decay(t, 0.12));
                 }
                 FadeEnds(b, 0.001);
                 return b;
               }});
  e.push_back({"speakertaunt1.wav", [](uint32_t s) {
                 // "Nyah nyah nyah-nyah nyah": the playground taunt.
                 Buffer b(Samples(1.9));
                 const double notes[] = {67, 64, 69, 67, 64};
                 const double starts[] = {0.0, 0.3, 0.6, 0.9, 1.2};
                 const double lengths[] = {0.28, 0.28, 0.28, 0.28, 0.6};
                 for (int k = 0; k < 5; ++k) {
                   const double hz = MidiHz(notes[k]);
                   // Each note slides between two vowels and has its own seed. The first four last
                   // 0.28 s in slots of 0.3 s, which leaves a small gap between the syllables.
                   Mix(b, Voice(lengths[k], [hz](double) { return hz; }, kVowelE, kVowelA, s + k), Samples(starts[k]), 0.8);
                 }
                 return b;
               }});
  // --- fire
  e.push_back({"firehazard.wav", [](uint32_t s) {
                 Buffer b = Noise(2.2, s, [](double t) { return 400.0 + 900.0 * Ar(t, 0.15, 1.8, 0.2); },
                                  [](double t) { return Ar(t, 0.08, 1.9, 0.2); }, 0, 1.0);
                 Mix(b, Pneumatic(0.4, s + 1, 2500.0, 0.1), 0, 0.4);
                 Rng rng(s + 2);
                 // Forty crackles of a hundredth of a second each, spread evenly over the first 2
                 // s of the flame's 2.2 s.
                 for (int k = 0; k < 40; ++k)
                   Mix(b, Noise(0.01, rng.Next(), [](double) { return 3000.0; }, [](double t) { return Decay(t, 0.002); }, 2),
                       Samples(2.0 * rng.Uniform()), 0.5);
                 for (auto& v : b) v = static_cast<float>(std::tanh(1.3 * v));
                 FadeEnds(b, 0.005, 0.1);
                 return b;
               }});
  e.push_back({"firecrackle.wav", [](uint32_t s) {
                 const size_t n = Samples(2.0);
                 // 2.3 s are made for a loop of 2 s. Crackles may start as late as 2.25 s, so the
                 // folded part is as lively as the rest.
                 Buffer b = Noise(2.3, s, [](double) { return 700.0; }, [](double) { return 0.3; }, 0, 0.8);
                 Rng rng(s + 1);
                 for (int k = 0; k < 70; ++k)
                   Mix(b, Noise(0.015, rng.Next(), [](double) { return 3500.0; }, [](double t) { return Decay(t, 0.003); },
                                2),
                       Samples(2.25 * rng.Uniform()), 0.4 + 0.6 * rng.Uniform());
                 return MakeLoop(b, n);
               }});
  return e;
}

// ---------------------------------------------------------------------------
// Music

// A stereo buffer that notes are written into around its end, so that the
// whole is a seamless loop.
struct Track {
  explicit Track(size_t n) : l(n), r(n), sendL(n), sendR(n) {}
  // l and r hold the mix. The sends hold what the reverb and the delay listen to; those write into
  // l and r only, so neither is fed by the other.
  Buffer l, r, sendL, sendR;
  size_t Size() const { return l.size(); }
  // Adds a mono sound at a position, panned (-1 left .. 1 right), with part
  // of it sent to the reverb.
  void Add(const Buffer& b, size_t at, double gain, double pan = 0.0, double send = 0.0) {
    // The pan becomes an angle from 0 to a quarter turn, so the power stays the same across the
    // field. The root of two makes the centre exactly the given gain: at pan 0 both sides get 1.0
    // times it, at -1 the left gets 1.41 and the right nothing.
    const double angle = (pan + 1.0) * 0.25 * kPi;
    const float gl = static_cast<float>(gain * std::cos(angle) * std::sqrt(2.0));
    const float gr = static_cast<float>(gain * std::sin(angle) * std::sqrt(2.0));
    const float sl = static_cast<float>(gl * send), sr = static_cast<float>(gr * send);
    const size_t n = Size();
    const float* src = b.data();
    size_t left = b.size();
    // The start is taken modulo the loop, so swung or late notes may lie past the end. The track
    // must not be empty.
    size_t k = at % n;
    // In runs up to the end of the loop, then on from its beginning.
    while (left > 0) {
      // Each run stops at the loop's end. A tail longer than the rest of the loop goes on from
      // sample 0, and a sound longer than the whole loop would go round more than once.
      const size_t run = std::min(left, n - k);
      float* pl = l.data() + k;
      float* pr = r.data() + k;
      for (size_t i = 0; i < run; ++i) {
        pl[i] += src[i] * gl;
        pr[i] += src[i] * gr;
      }
      if (send > 0.0) {
        float* ql = sendL.data() + k;
        float* qr = sendR.data() + k;
        for (size_t i = 0; i < run; ++i) {
          ql[i] += src[i] * sl;
          qr[i] += src[i] * sr;
        }
      }
      src += run;
      left -= run;
      k = 0;
    }
  }
};

// The seconds a room or a delay is run before the loop's beginning, so that
// its tail from the end of the loop is heard there.
constexpr double kWarmUp = 2.5;

// A small room: parallel combs on the sum of the sends, then a pair of
// allpasses per channel, slightly different, for width.
void AddReverb(Track& t, double level, double roomSize) {
  // The lengths in samples share no simple ratio, so the echoes do not pile up on one pitch; they
  // lie between about 25 and 31 ms. The second channel's allpasses are slightly longer, so left
  // and right drift apart.
  constexpr size_t kCombs[4] = {558, 594, 639, 678};
  constexpr size_t kAllpasses[2][2] = {{278, 220}, {289, 231}};
  const size_t n = t.Size();
  // Never more than the loop itself, which keeps the index below from going under zero.
  const size_t warm = std::min(n, Samples(kWarmUp));
  // One block holds all the delay lines, handed out piece by piece below. The allpass lengths are
  // written out again in this sum, so a change to the table must be made here too.
  Buffer lines(kCombs[0] + kCombs[1] + kCombs[2] + kCombs[3] + 278 + 220 + 289 + 231, 0.0f);
  float* comb[4];
  size_t combAt[4] = {0, 0, 0, 0};
  float damp[4] = {0, 0, 0, 0};
  float* ap[2][2];
  size_t apAt[2][2] = {{0, 0}, {0, 0}};
  float* next = lines.data();
  for (size_t c = 0; c < 4; ++c) {
    comb[c] = next;
    next += kCombs[c];
  }
  for (size_t ch = 0; ch < 2; ++ch)
    for (size_t a = 0; a < 2; ++a) {
      ap[ch][a] = next;
      next += kAllpasses[ch][a];
    }
  const float room = static_cast<float>(roomSize);
  const float gain = static_cast<float>(level);
  const float* inL = t.sendL.data();
  const float* inR = t.sendR.data();
  float* out[2] = {t.l.data(), t.r.data()};
  for (size_t j = 0; j < warm + n; ++j) {
    // The run begins warm samples before the loop's end and reaches index 0 at j = warm. With n =
    // 1008128 and warm = 55125 it starts at 953003. Those first samples only fill the lines.
    const size_t i = (j + n - warm) % n;
    const float x = (inL[i] + inR[i]) * 0.015f;
    float sum = 0.0f;
    for (size_t c = 0; c < 4; ++c) {
      float* line = comb[c];
      const float o = line[combAt[c]];
      // A low-pass inside the feedback: each pass round the comb loses more treble, as in a real
      // room. The feedback also multiplies by room, which must stay below 1 or the tail would not
      // die away.
      damp[c] = o * 0.6f + damp[c] * 0.4f;
      line[combAt[c]] = x + damp[c] * room;
      if (++combAt[c] == kCombs[c]) combAt[c] = 0;
      sum += o;
    }
    for (size_t ch = 0; ch < 2; ++ch) {
      float y = sum;
      for (size_t a = 0; a < 2; ++a) {
        float* line = ap[ch][a];
        const float b = line[apAt[ch][a]];
        line[apAt[ch][a]] = y + b * 0.5f;
        // y is the input and b the delayed value. The line must be written before y is replaced,
        // since it stores the old y plus half of b.
        y = b - y;
        if (++apAt[ch][a] == kAllpasses[ch][a]) apAt[ch][a] = 0;
      }
      // Output begins only after the warm-up, so each sample of the loop receives the reverb once.
      if (j >= warm) out[ch][i] += y * gain;
    }
  }
}

// A delay that bounces between the channels.
void AddDelay(Track& t, size_t delay, float feedback, float level) {
  const size_t n = t.Size();
  const size_t warm = std::min(n, Samples(kWarmUp));
  Buffer dl(delay, 0.0f), dr(delay, 0.0f);
  float* pl = dl.data();
  float* pr = dr.data();
  const float* inL = t.sendL.data();
  const float* inR = t.sendR.data();
  float* outL = t.l.data();
  float* outR = t.r.data();
  size_t k = 0;
  for (size_t j = 0; j < warm + n; ++j) {
    const size_t i = (j + n - warm) % n;
    const float ol = pl[k], orr = pr[k];
    // The channels cross here. A sound on the left alone is heard on the right after one delay at
    // 0.5, then on the left after two at 0.5 times the feedback, 0.175 for 0.35, and so on, each
    // further scaled by level.
    pl[k] = inR[i] * 0.5f + orr * feedback;
    pr[k] = inL[i] * 0.5f + ol * feedback;
    // delay must be at least 1: with zero, the lines would be empty and this test would never
    // match. Finish skips the call when the delay is zero.
    if (++k == delay) k = 0;
    if (j >= warm) {
      outL[i] += ol * level;
      outR[i] += orr * level;
    }
  }
}

// --- instruments

Buffer Kick(double punch = 1.0) {
  Buffer b(Samples(0.35));
  Osc o;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    const double hz = 48.0 + 110.0 * punch * std::exp(-t / 0.03);
    // The sine is distorted before the decay is applied, so its tone stays the same as it fades.
    // The constant 0.5 in the first 3 ms is the click of the beater.
    b[i] = static_cast<float>(std::tanh(1.5 * o.Sine(hz)) * Decay(t, 0.12) + (t < 0.003 ? 0.5 : 0.0));
  }
  FadeEnds(b, 0.0005, 0.02);
  return b;
}

Buffer Snare(uint32_t seed, double tone = 190.0, double length = 0.14) {
  Buffer b = Noise(0.3, seed, [](double) { return 4500.0; }, [&](double t) { return Decay(t, length * 0.5); }, 1, 0.5);
  Mix(b, Thump(0.15, tone * 1.4, tone, 0.04), 0, 0.6);
  FadeEnds(b, 0.0005, 0.02);
  return b;
}

Buffer Clap(uint32_t seed) {
  Buffer b(Samples(0.25));
  Rng rng(seed);
  // Three bursts 11 ms apart, like hands not quite together. The first two die within a few
  // milliseconds and only the last is given a longer tail.
  for (int k = 0; k < 3; ++k)
    Mix(b, Noise(0.2, rng.Next(), [](double) { return 1600.0; }, [&](double t) { return Decay(t, k == 2 ? 0.05 : 0.006); }, 1,
                 1.2),
        Samples(0.011 * k), 1.0);
  FadeEnds(b, 0.0005, 0.02);
  return b;
}

Buffer Hat(uint32_t seed, double length) {
  // Four time constants long, by when the noise is under 2 percent. The lengths used here run from
  // 0.02 for a closed hat to 0.15 for an open one.
  Buffer b = Noise(length * 4, seed, [](double) { return 7500.0; }, [&](double t) { return Decay(t, length); }, 2, 0.9);
  FadeEnds(b, 0.0005, 0.01);
  return b;
}

Buffer Crash(uint32_t seed) {
  Buffer b = Noise(1.8, seed, [](double) { return 5000.0; }, [](double t) { return Decay(t, 0.5); }, 2, 0.6);
  Mix(b, Clang(1.8, 520.0, 0.6, seed + 1, 1.4), 0, 0.15);
  FadeEnds(b, 0.001, 0.1);
  return b;
}

// Electric piano: a sine modulated by a sine, the modulation dying away.
Buffer EPiano(double hz, double seconds) {
  Buffer b(Samples(seconds + 0.6));
  Osc c, m;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    const double index = 1.6 * Decay(t, 0.25);
    // The modulator runs at the note's own frequency, so the added partials are whole multiples of
    // it. As the index falls from 1.6, the bright attack mellows towards a plain sine.
    const double mod = std::sin(kTwoPi * m.Advance(hz));
    const double v = std::sin(kTwoPi * c.Advance(hz) + index * mod);
    b[i] = static_cast<float>(v * Ar(t, 0.004, seconds, 0.25) * Decay(t, 1.5));
  }
  FadeEnds(b);
  return b;
}

// A plucked string (Karplus-Strong).
Buffer Pluck(double hz, double seconds, uint32_t seed, double brightness = 0.5) {
  Buffer b(Samples(seconds));
  // The string's length in whole samples sets the pitch, so high notes are tuned in coarse steps:
  // 440 Hz gives 50.1 and becomes 50. At least two samples are needed for the averaging of
  // neighbours below.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / hz));
  Buffer line(period);
  Rng rng(seed);
  Svf f;
  for (auto& v : line) v = static_cast<float>(f.Lp(rng.Bipolar(), 1500.0 + 6000.0 * brightness));
  size_t k = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const size_t next = (k + 1) % period;
    const float out = line[k];
    // Averaging neighbours dulls the treble first, and the factor 0.996 makes the whole die away.
    // The output is read before the overwrite, so the first period is the raw noise.
    line[k] = static_cast<float>(0.996 * 0.5 * (line[k] + line[next]));
    k = next;
    b[i] = out;
  }
  FadeEnds(b, 0.001, 0.03);
  return b;
}

// A bass note: a saw and a sub sine through a filter with a pluck.
Buffer Bass(double hz, double seconds, double cutoff, double resonance = 1.0, double sub = 0.6) {
  Buffer b(Samples(seconds + 0.05));
  Osc a, s;
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    const double env = Ar(t, 0.003, seconds, 0.02);
    const double x = a.Saw(hz) * 0.7 + sub * s.Sine(hz);
    // The cutoff starts at twice the given value and settles at 0.4 of it: for 900 Hz, from 1800
    // to 360 Hz. This quick closing is the pluck.
    b[i] = static_cast<float>(env * f.Lp(x, cutoff * (0.4 + 1.6 * Decay(t, 0.08)), resonance));
  }
  FadeEnds(b, 0.001, 0.01);
  return b;
}

// A pad: detuned saws, slowly opening.
Buffer Pad(const std::vector<double>& notes, double seconds, double cutoff) {
  Buffer b(Samples(seconds + 0.8));
  for (double note : notes) {
    const double hz = MidiHz(note);
    Osc o1, o2, o3;
    // Different starting phases keep the three saws from jumping together on the first sample.
    // They are fixed numbers, so a pad needs no seed.
    o2.phase = 0.33;
    o3.phase = 0.66;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
      const double t = i / double(kRate);
      // Two saws 0.3 percent flat and sharp around the note, and a softer one an octave below.
      // Dividing by the number of notes further down keeps a full chord about as loud as a small
      // one.
      const double x = o1.Saw(hz * 0.997) + o2.Saw(hz * 1.003) + 0.5 * o3.Saw(hz * 0.5);
      b[i] += static_cast<float>(f.Lp(x, cutoff * (0.7 + 0.3 * std::min(1.0, t / seconds)), 0.8) *
                                 Ar(t, 0.35, seconds, 0.5) / notes.size());
    }
  }
  FadeEnds(b);
  return b;
}

// A lead: a pulse with vibrato through a bright filter.
Buffer Lead(double hz, double seconds, double width = 0.35, double cutoff = 3500.0) {
  Buffer b(Samples(seconds + 0.15));
  Osc o, o2;
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    const double vib = 1.0 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.25);
    const double x = o.Pulse(hz * vib, width) + 0.5 * o2.Saw(hz * vib * 1.004);
    b[i] = static_cast<float>(f.Lp(x, cutoff, 1.0) * Ar(t, 0.01, seconds, 0.06));
  }
  FadeEnds(b);
  return b;
}

// A distorted guitar power chord (root, fifth, octave), open or palm-muted.
Buffer PowerChord(double rootHz, double seconds, bool muted, uint32_t seed) {
  Buffer b(Samples(seconds + 0.1));
  Osc o1, o2, o3, o4;
  Svf pre, post;
  Rng rng(seed);
  o2.phase = rng.Uniform();
  o3.phase = rng.Uniform();
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // The root is doubled slightly out of tune; 1.4983 is the tempered fifth, seven semitones. The
    // seed moves only the phases of the fifth and the octave, enough to make two takes differ.
    double x = o1.Saw(rootHz * 0.998) + o4.Saw(rootHz * 1.003) + 0.8 * o2.Saw(rootHz * 1.4983) + 0.5 * o3.Saw(rootHz * 2.0);
    // The bass is cut before the distortion, where it would swamp the other strings and turn the
    // chord muddy.
    x = pre.Hp(x, 120.0);
    const double env = muted ? Decay(t, 0.07) : Ar(t, 0.003, seconds, 0.05) * (0.7 + 0.3 * Decay(t, 0.3));
    // The envelope acts before the tanh, so a strong note is squashed to an even level and the
    // distortion thins out only as the note fades. A muted chord dies in hundredths of a second.
    x = std::tanh(6.0 * x * env);
    b[i] = static_cast<float>(post.Lp(x, muted ? 1400.0 : 3200.0, 0.8));
  }
  FadeEnds(b, 0.001, 0.02);
  return b;
}

// A distorted lead guitar line note with vibrato.
Buffer GuitarLead(double hz, double seconds) {
  Buffer b(Samples(seconds + 0.1));
  Osc o, o2;
  Svf f;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = i / double(kRate);
    // The vibrato waits 0.1 s and is full at 0.3 s, so quick notes stay straight and long ones
    // start to sing.
    const double vib = 1.0 + 0.01 * std::sin(kTwoPi * 6.0 * t) * std::min(1.0, std::max(0.0, t - 0.1) / 0.2);
    double x = o.Saw(hz * vib) + 0.3 * o2.Saw(hz * vib * 2.002);
    x = std::tanh(5.0 * x * Ar(t, 0.005, seconds, 0.06));
    b[i] = static_cast<float>(f.Lp(x, 2800.0, 1.1));
  }
  FadeEnds(b);
  return b;
}

// --- harmony

struct Chord {
  int root;  // MIDI note of the root
  // Semitones above the root: 0, 3, 7 is a minor triad and 0, 4, 7 a major one.
  std::vector<int> intervals;
};

std::vector<double> ChordNotes(const Chord& c, int octaveShift = 0) {
  std::vector<double> n;
  for (int i : c.intervals) n.push_back(c.root + i + 12 * octaveShift);
  return n;
}

// A two-bar motif of scale degrees, played over the chords: each step is a
// note of the chord or the scale, or a rest.
struct Motif {
  std::vector<int> steps;  // per sixteenth: -1 rest, else an index into the chord/scale tones
  // In sixteenths, and read only where steps holds a note.
  std::vector<int> lengths;
};

Motif MakeMotif(Rng& rng, int steps, double density) {
  Motif m;
  m.steps.assign(static_cast<size_t>(steps), -1);
  m.lengths.assign(static_cast<size_t>(steps), 1);
  int s = 0;
  int last = 2;
  while (s < steps) {
    const bool strong = s % 4 == 0;
    // Notes are likelier on the quarter beats: at density 0.45 the chance is 0.70 there and 0.45
    // elsewhere.
    if (rng.Uniform() < (strong ? density + 0.25 : density)) {
      // The melody walks at most two degrees at a time and is held within 0..6, so it stays
      // singable.
      last = std::clamp(last + rng.Below(5) - 2, 0, 6);
      const int len = 1 + rng.Below(strong ? 4 : 2);
      m.steps[static_cast<size_t>(s)] = last;
      m.lengths[static_cast<size_t>(s)] = len;
      // Skips the steps the note covers, which stay rests. A note begun near the end may be longer
      // than what is left; Track::Add lets it ring on.
      s += len;
    } else {
      ++s;
    }
  }
  return m;
}

// The scale tone at a degree, near the chord (pentatonic of the key).
double MelodyNote(int key, const std::vector<int>& scale, int degree, int octave) {
  // Degrees beyond the scale go on in the next octave; they must not be negative. With key 57, the
  // minor scale, degree 6 and octave 1: 6 % 5 is 1, so 3 semitones, plus 12 * 2, giving note 84.
  const int n = static_cast<int>(scale.size());
  return key + scale[static_cast<size_t>(degree % n)] + 12 * (octave + degree / n);
}

const std::vector<int> kMinorPentatonic = {0, 3, 5, 7, 10};
const std::vector<int> kMajorPentatonic = {0, 2, 4, 7, 9};

// Notes that repeat are made once.
class NoteCache {
 public:
  // The key must name everything that shapes the note, or a wrong one comes back. make runs only
  // on a miss. References stay valid as more notes are added, since a map does not move its
  // elements, and Rock holds some across later calls.
  const Buffer& Get(const std::string& key, const std::function<Buffer()>& make) {
    auto it = notes_.find(key);
    if (it == notes_.end()) it = notes_.emplace(key, make()).first;
    return it->second;
  }

 private:
  std::map<std::string, Buffer> notes_;
};

std::string Key(const char* what, double a, double b = 0.0, double c = 0.0) {
  return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c);
}

struct Song {
  // Samples per sixteenth note. Being whole, it makes each bar exactly as long as the next and the
  // track a whole number of steps. The tempo is 60 * 22050 / (4 * stepSamples): 2205 gives 150
  // beats a minute.
  int stepSamples;
  int bars;
  size_t Steps() const { return static_cast<size_t>(bars) * 16; }
  size_t At(size_t step) const { return step * static_cast<size_t>(stepSamples); }
  double StepSeconds() const { return stepSamples / double(kRate); }
};

std::string Finish(Track& t, double reverb, double room, size_t delay, double delayLevel) {
  // Echoes and reverb go in before the soft limit below, so the limit acts on the finished mix.
  // Encode then sets the peak, with one gain for both channels.
  if (delay) AddDelay(t, delay, 0.35f, static_cast<float>(delayLevel));
  AddReverb(t, reverb, room);
  for (size_t i = 0; i < t.Size(); ++i) {
    t.l[i] = static_cast<float>(std::tanh(0.9 * t.l[i]));
    t.r[i] = static_cast<float>(std::tanh(0.9 * t.r[i]));
  }
  return Encode({&t.l, &t.r}, 0.89);
}

// Laid-back electric piano, soft drums and a sub bass, in A minor.
std::string Chill(uint32_t seed) {
  // Sixteen bars hold the four-chord round and the two-bar motif a whole number of times, so the
  // harmony also joins at the seam.
  const Song song{3938, 16};  // 84 beats a minute
  Track t(song.At(song.Steps()));
  Rng rng(seed);
  const std::vector<Chord> chords = {{57, {0, 3, 7, 10, 14}}, {53, {0, 4, 7, 11, 14}},
                                     {48, {0, 4, 7, 11, 14}}, {55, {0, 4, 7, 9, 14}}};
  const Buffer kick = Kick(0.7), snare = Snare(seed + 1, 170.0, 0.18), hat = Hat(seed + 2, 0.03);
  const Motif motif = MakeMotif(rng, 32, 0.35);
  const double st = song.StepSeconds();
  NoteCache cache;
  for (int bar = 0; bar < song.bars; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar % 4)];
    const size_t b0 = static_cast<size_t>(bar) * 16;
    // Chords: on the one, and pushed before the three.
    for (double n : ChordNotes(c)) {
      // The length in steps is part of the key, because the same note is needed both 6 and 5 steps
      // long.
      t.Add(cache.Get(Key("ep", n, 6), [&] { return EPiano(MidiHz(n), st * 6); }), song.At(b0), 0.10, -0.2, 0.5);
      t.Add(cache.Get(Key("ep", n, 5), [&] { return EPiano(MidiHz(n), st * 5); }), song.At(b0 + 7), 0.07, 0.2, 0.5);
    }
    // Sub bass.
    t.Add(cache.Get(Key("sub", c.root, 6), [&] { return Bass(MidiHz(c.root - 24), st * 6, 300.0, 0.7, 1.0); }),
          song.At(b0), 0.35);
    t.Add(cache.Get(Key("sub", c.root, 2), [&] { return Bass(MidiHz(c.root - 24), st * 2, 300.0, 0.7, 1.0); }),
          song.At(b0 + 10), 0.3);
    // Drums, with swung hats.
    t.Add(kick, song.At(b0), 0.7);
    t.Add(kick, song.At(b0 + 10), 0.55);
    t.Add(snare, song.At(b0 + 4), 0.45, 0.0, 0.3);
    t.Add(snare, song.At(b0 + 12), 0.45, 0.0, 0.3);
    for (int s = 0; s < 16; s += 2) {
      // Delays each second eighth by a third of a step, 1312 samples or about 60 ms, which gives
      // the shuffle.
      const size_t swing = (s % 4 == 2) ? static_cast<size_t>(song.stepSamples / 3) : 0;
      t.Add(hat, song.At(b0 + static_cast<size_t>(s)) + swing, s % 4 == 0 ? 0.18 : 0.12, 0.35);
    }
    // The melody comes in after four bars.
    if (bar >= 4) {
      for (int s = 0; s < 16; ++s) {
        // Odd bars read the second half of the 32-step motif.
        const size_t k = static_cast<size_t>((bar % 2) * 16 + s);
        if (motif.steps[k] < 0) continue;
        const double note = MelodyNote(57, kMinorPentatonic, motif.steps[k], 1);
        // Not cached: the seed changes with bar and step, so no two plucks start from the same
        // noise, as on a real string.
        t.Add(Pluck(MidiHz(note), st * motif.lengths[k] + 0.4, seed + bar * 16 + s, 0.35), song.At(b0 + s), 0.3, 0.25,
              0.6);
      }
    }
  }
  return Finish(t, 1.0, 0.84, static_cast<size_t>(song.stepSamples * 3), 0.25);
}

// A breakbeat with a rubbery bass, arpeggios and a pad, in D minor.
std::string Hybrid(uint32_t seed) {
  const Song song{3308, 24};  // 100 beats a minute
  Track t(song.At(song.Steps()));
  const std::vector<Chord> chords = {{50, {0, 3, 7}}, {46, {0, 4, 7}}, {53, {0, 4, 7}}, {48, {0, 4, 7}}};
  const Buffer kick = Kick(1.0), snare = Snare(seed + 1, 200.0, 0.14), hat = Hat(seed + 2, 0.025),
               open = Hat(seed + 3, 0.15);
  const double st = song.StepSeconds();
  // The break: kick and snare placements over one bar.
  NoteCache cache;
  const int kicks[] = {0, 6, 10};
  const int snares[] = {4, 12, 15};
  for (int bar = 0; bar < song.bars; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar % 4)];
    const size_t b0 = static_cast<size_t>(bar) * 16;
    for (int k : kicks) t.Add(kick, song.At(b0 + k), 0.7);
    for (int s : snares) t.Add(snare, song.At(b0 + s), s == 15 ? 0.2 : 0.5, 0.0, 0.2);
    for (int s = 0; s < 16; ++s) t.Add(s == 14 ? open : hat, song.At(b0 + s), s % 2 ? 0.08 : 0.15, -0.3);
    // Bass: root and octave in a syncopated figure.
    const int figure[] = {0, 0, -1, 12, -1, 0, -1, 0, 0, -1, 12, -1, 7, -1, 0, -1};
    // The figure holds semitones above the root an octave down, with -1 for a rest. Only a few
    // pitches occur, so the cache makes each once for the whole track.
    for (int s = 0; s < 16; ++s) {
      if (figure[s] < 0) continue;
      const int note = c.root - 12 + figure[s];
      t.Add(cache.Get(Key("bass", note), [&] { return Bass(MidiHz(note), st * 0.9, 900.0, 2.5, 0.4); }),
            song.At(b0 + s), 0.3);
    }
    // Pad from bar 4, arpeggio from bar 8.
    if (bar >= 4)
      t.Add(cache.Get(Key("pad", c.root), [&] { return Pad(ChordNotes(c, 1), st * 16, 1400.0); }), song.At(b0), 0.18,
            0.0, 0.6);
    if (bar >= 8) {
      const std::vector<double> notes = ChordNotes(c, 2);
      for (int s = 0; s < 16; ++s) {
        // Whole-number division makes the order uneven: steps 0 to 7 take chord notes 0, 2, 2, 1,
        // 1, 0, 0, 2. The second half of each eight is an octave higher.
        const double n = notes[static_cast<size_t>((s * 5 / 2) % 3)] + (s % 8 >= 4 ? 12 : 0);
        t.Add(Pluck(MidiHz(n), st * 2, seed + bar * 16 + s, 0.7), song.At(b0 + s), 0.16, s % 2 ? 0.5 : -0.5, 0.4);
      }
    }
  }
  return Finish(t, 0.8, 0.8, static_cast<size_t>(song.stepSamples * 3), 0.3);
}

// Driving rock: power chords, a root bass, a rock beat and a lead line.
std::string Rock(uint32_t seed, int stepSamples, int bars, int key, const std::vector<int>& progression, bool gallop) {
  const Song song{stepSamples, bars};
  Track t(song.At(song.Steps()));
  Rng rng(seed);
  const Buffer kick = Kick(1.2), snare = Snare(seed + 1, 210.0, 0.16), hat = Hat(seed + 2, 0.03), crash = Crash(seed + 3);
  const double st = song.StepSeconds();
  const Motif motif = MakeMotif(rng, 32, 0.45);
  NoteCache cache;
  for (int bar = 0; bar < song.bars; ++bar) {
    // progression holds semitones from the key, one per bar, and repeats; it must not be empty.
    const int root = key + progression[static_cast<size_t>(bar % progression.size())];
    const size_t b0 = static_cast<size_t>(bar) * 16;
    if (bar % 8 == 0) t.Add(crash, song.At(b0), 0.3, 0.4, 0.3);
    // Beat.
    t.Add(kick, song.At(b0), 0.8);
    t.Add(kick, song.At(b0 + 8), 0.8);
    t.Add(kick, song.At(b0 + (gallop ? 10 : 6)), 0.6);
    if (gallop) t.Add(kick, song.At(b0 + 14), 0.5);
    t.Add(snare, song.At(b0 + 4), 0.6, 0.0, 0.2);
    t.Add(snare, song.At(b0 + 12), 0.6, 0.0, 0.2);
    for (int s = 0; s < 16; s += 2) t.Add(hat, song.At(b0 + s), 0.12, 0.3);
    // Guitars: a big chord then chugs, doubled left and right.
    const double hz = MidiHz(root - 12);
    const int pattern[] = {0, 1, 1, 1, 0, 1, 1, 1};  // 0 open, 1 muted, in eighths
    const int gallopPattern[] = {0, 1, 1, 0, 1, 1, 0, 1};
    for (int e = 0; e < 8; ++e) {
      const bool muted = (gallop ? gallopPattern[e] : pattern[e]) == 1;
      // The last part of the key separates two takes with different seeds, alternating from eighth
      // to eighth, so the chugging does not sound like one sample repeated.
      const Buffer& g = cache.Get(Key("chord", root, muted, e % 2),
                                  [&] { return PowerChord(hz, muted ? st * 2 : st * 4, muted, seed + root * 4 + e % 2); });
      t.Add(g, song.At(b0 + e * 2), 0.18, -0.6);
      // The right side is the same chord 40 samples, about 1.8 ms, later. The ear takes this for
      // two players, one on each side.
      t.Add(g, song.At(b0 + e * 2) + 40, 0.18, 0.6);
    }
    const Buffer& bass = cache.Get(Key("bass", root), [&] { return Bass(MidiHz(root - 24), st * 1.8, 700.0, 1.0, 0.7); });
    for (int e = 0; e < 8; ++e) t.Add(bass, song.At(b0 + e * 2), 0.3);
    // The lead plays in the second half of every eight bars.
    if (bar % 8 >= 4) {
      for (int s = 0; s < 16; ++s) {
        const size_t k = static_cast<size_t>((bar % 2) * 16 + s);
        if (motif.steps[k] < 0) continue;
        // Two degrees are added to lift the line: the motif's 0..6 become 2..8, from 5 to 19
        // semitones above the key.
        const double note = MelodyNote(key, kMinorPentatonic, motif.steps[k] + 2, 0);
        t.Add(GuitarLead(MidiHz(note), st * motif.lengths[k]), song.At(b0 + s), 0.13, 0.1, 0.5);
      }
    }
  }
  return Finish(t, 0.6, 0.78, static_cast<size_t>(song.stepSamples * 3), 0.15);
}

// Synth pop: a sixteenth-note octave bass, gated pad, claps and a lead, in F minor.
std::string Synth(uint32_t seed) {
  const Song song{2803, 24};  // 118 beats a minute
  Track t(song.At(song.Steps()));
  Rng rng(seed);
  const std::vector<Chord> chords = {{53, {0, 3, 7}}, {49, {0, 4, 7}}, {56, {0, 4, 7}}, {51, {0, 4, 7}}};
  const Buffer kick = Kick(0.9), clap = Clap(seed + 1), hat = Hat(seed + 2, 0.02);
  const double st = song.StepSeconds();
  const Motif motif = MakeMotif(rng, 32, 0.4);
  NoteCache cache;
  for (int bar = 0; bar < song.bars; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar % 4)];
    const size_t b0 = static_cast<size_t>(bar) * 16;
    for (int b = 0; b < 4; ++b) t.Add(kick, song.At(b0 + b * 4), 0.7);
    t.Add(clap, song.At(b0 + 4), 0.45, 0.0, 0.4);
    t.Add(clap, song.At(b0 + 12), 0.45, 0.0, 0.4);
    for (int s = 0; s < 16; ++s) t.Add(hat, song.At(b0 + s), s % 4 == 2 ? 0.14 : 0.06, 0.4);
    for (int s = 0; s < 16; ++s) {
      // Odd steps play the root itself and even ones an octave below, panned slightly to opposite
      // sides. The pan is applied in Add, so the cached note can serve both.
      const int note = c.root - 12 + (s % 2 ? 12 : 0);
      t.Add(cache.Get(Key("bass", note), [&] { return Bass(MidiHz(note), st * 0.8, 1200.0, 1.5, 0.3); }),
            song.At(b0 + s), 0.22, s % 2 ? 0.2 : -0.2);
    }
    // Pad stabs on the off-beats.
    const Buffer& pad = cache.Get(Key("pad", c.root), [&] { return Pad(ChordNotes(c, 1), st * 1.5, 2200.0); });
    for (int s = 2; s < 16; s += 4) t.Add(pad, song.At(b0 + s), 0.12, 0.0, 0.5);
    if (bar >= 8) {
      for (int s = 0; s < 16; ++s) {
        const size_t k = static_cast<size_t>((bar % 2) * 16 + s);
        if (motif.steps[k] < 0) continue;
        const double note = MelodyNote(53, kMinorPentatonic, motif.steps[k], 1);
        t.Add(Lead(MidiHz(note), st * motif.lengths[k], 0.3, 3000.0), song.At(b0 + s), 0.12, -0.1, 0.7);
      }
    }
  }
  return Finish(t, 0.9, 0.82, static_cast<size_t>(song.stepSamples * 3), 0.35);
}

// Eighties techno: four to the floor, a rolling octave bass, stabs and an
// acid line, in A minor.
std::string Techno(uint32_t seed) {
  const Song song{2584, 28};  // 128 beats a minute
  Track t(song.At(song.Steps()));
  Rng rng(seed);
  const std::vector<Chord> chords = {{57, {0, 3, 7}}, {57, {0, 3, 7}}, {53, {0, 4, 7}}, {55, {0, 4, 7}}};
  const Buffer kick = Kick(1.1), clap = Clap(seed + 1), hat = Hat(seed + 2, 0.02), open = Hat(seed + 3, 0.09);
  const double st = song.StepSeconds();
  // The acid line: sixteenths from the scale with accents and slides of the filter.
  NoteCache cache;
  std::vector<int> acid(16);
  // The pattern is drawn once for the whole track and about a quarter of its steps are rests.
  // Repeating it unchanged leaves the movement to the filter.
  for (auto& a : acid) a = rng.Uniform() < 0.75 ? rng.Below(5) : -1;
  for (int bar = 0; bar < song.bars; ++bar) {
    const Chord& c = chords[static_cast<size_t>(bar % 4)];
    const size_t b0 = static_cast<size_t>(bar) * 16;
    for (int b = 0; b < 4; ++b) {
      t.Add(kick, song.At(b0 + b * 4), 0.8);
      t.Add(open, song.At(b0 + b * 4 + 2), 0.16, 0.3);
    }
    // The first bar of each group of four goes without claps, which marks the phrase.
    if (bar % 4 != 0) {
      t.Add(clap, song.At(b0 + 4), 0.35, -0.1, 0.3);
      t.Add(clap, song.At(b0 + 12), 0.35, -0.1, 0.3);
    }
    for (int s = 0; s < 16; ++s) t.Add(hat, song.At(b0 + s), 0.06, -0.35);
    for (int s = 0; s < 16; ++s) {
      const int note = c.root - 24 + (s % 2 ? 12 : 0);
      t.Add(cache.Get(Key("bass", note), [&] { return Bass(MidiHz(note), st * 0.7, 800.0, 1.8, 0.5); }),
            song.At(b0 + s), 0.26);
    }
    if (bar % 2 == 1) {
      const Buffer& stab = cache.Get(Key("stab", c.root), [&] { return Pad(ChordNotes(c, 1), st * 1.0, 3000.0); });
      t.Add(stab, song.At(b0 + 3), 0.14, 0.3, 0.7);
      t.Add(stab, song.At(b0 + 11), 0.14, -0.3, 0.7);
    }
    if (bar >= 8) {
      // The filter opens and closes once in eight bars: 0.5 at bar 8, 1 at bar 10 and 0 at bar 14.
      // On accented steps the cutoff base reaches 600 + 2200 * 1.4 = 3680 Hz. It changes from bar
      // to bar, so these notes are not cached.
      const double sweep = 0.5 + 0.5 * std::sin(kTwoPi * (bar - 8) / 8.0);
      for (int s = 0; s < 16; ++s) {
        if (acid[static_cast<size_t>(s)] < 0) continue;
        const double note = MelodyNote(45, kMinorPentatonic, acid[static_cast<size_t>(s)], 1);
        t.Add(Bass(MidiHz(note), st * 0.6, 600.0 + 2200.0 * sweep * (s % 4 == 0 ? 1.4 : 1.0), 6.0, 0.0),
              song.At(b0 + s), 0.12, 0.2, 0.5);
      }
    }
  }
  return Finish(t, 0.7, 0.8, static_cast<size_t>(song.stepSamples * 3), 0.3);
}

// The peak level of an effect: the interface is quieter than the fight.
double LevelOf(const std::string& name) {
  static const std::map<std::string, double> levels = {
      {"click.wav", 0.5},          {"click3.wav", 0.5},    {"microclick.wav", 0.4},     {"beep.wav", 0.35},
      {"fast3.wav", 0.45},         {"whoop.wav", 0.45},    {"chat.wav", 0.6},           {"Connect.wav", 0.6},
      {"Alert.wav", 0.45},         {"Error.wav", 0.55},    {"cash_register.wav", 0.7},  {"hydraulic_short.wav", 0.5},
      {"controls_norespond.wav", 0.5}, {"power_empty.wav", 0.55}, {"air_empty.wav", 0.6}, {"game_end.wav", 0.6},
      {"crowd_quietloop.wav", 0.5}, {"crowd_mediumloop.wav", 0.6}, {"crowd_loudloop.wav", 0.7},
      {"smash_loudboom.wav", 0.95}, {"chassis_explosion.wav", 0.95}, {"boom.wav", 0.9},
      // Drones that run as long as a robot drives or a blade spins.
      {"wheel_loop.wav", 0.5},     {"tanktread_loop.wav", 0.6}, {"hoverbot_loop.wav", 0.5}, {"saw_loop.wav", 0.6},
      {"sawblade_loop.wav", 0.6},  {"sawblade_hitsloop.wav", 0.7}, {"radio_jammer.wav", 0.5},
      {"saw_spinup.wav", 0.7},     {"hazard_saw_spinupdown.wav", 0.7},
  };
  auto it = levels.find(name);
  // A name that is not listed, or is spelled or capitalised differently, gets the default of 0.85.
  return it == levels.end() ? 0.85 : it->second;
}

// Sounds the game plays looping: they must run on from their end into
// their beginning, so their ends are not faded.
bool IsLoop(const std::string& name) {
  // The test is case-sensitive and finds "loop" anywhere in the name. A new looping effect without
  // it must be added here, or its faded ends would make a gap on each round.
  return name.find("loop") != std::string::npos || name == "radio_jammer.wav" || name == "firecrackle.wav";
}

}  // namespace

DATAGEN_GENERATOR(Sounds) {
  for (const Effect& e : Effects()) {
    Buffer b = e.make(Seed(e.name));
    // The last guard against clicks, 11 samples in and 441 out. It also softens the end of effects
    // whose tails were cut by their own buffer, such as the brass calls; fading an already faded
    // sound does little.
    if (!IsLoop(e.name)) FadeEnds(b, 0.0005, 0.02);
    ctx.WriteFile(std::string("sounds/") + e.name, Mono(b, LevelOf(e.name)));
  }
}

// The tracks are closed loops by construction, since Track::Add wraps notes round the end and the
// effects are warmed up, so they get no end fades. Each seed comes from a fixed name, and changing
// that name would compose new melodies and noise.
DATAGEN_GENERATOR(Music) {
  ctx.WriteFile("sounds/chill1.wav", Chill(Seed("chill1")));
  ctx.WriteFile("sounds/hybridloop1.wav", Hybrid(Seed("hybridloop1")));
  ctx.WriteFile("sounds/rocksong1.wav", Rock(Seed("rocksong1"), 2544, 28, 52, {0, -4, 3, -2}, false));  // 130 a minute, E minor
  ctx.WriteFile("sounds/rocksong2b.wav", Rock(Seed("rocksong2b"), 2205, 32, 57, {0, -4, -2, -5}, true));  // 150, A minor
  ctx.WriteFile("sounds/synthloop1.wav", Synth(Seed("synthloop1")));
  ctx.WriteFile("sounds/Techno01_80_s_16b.WAV", Techno(Seed("Techno01")));
}
