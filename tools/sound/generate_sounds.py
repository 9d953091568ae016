#!/usr/bin/env python3
"""Synthesises Velmira's sound effects and music loops as 16-bit mono WAVs.

    generate_sounds.py OUTDIR          write every sound plus OUTDIR/sounds.json
    generate_sounds.py --check OUTDIR  verify an OUTDIR written earlier

Standard library only, and deterministic: the build runs this instead of
keeping binary audio in git, so every run must produce identical bytes.

Speed matters because it runs on every clean build, and per-sample work in
Python is the whole cost.  So: oscillators come from accumulate() over complex
or table phases, feedback filters (strings, reverb) run a delay-length block
per list pass, long signals get as few passes as possible, and notes that
repeat are rendered once and cached.
"""

import cmath
import json
import math
import os
import random
import sys
import wave
import zlib
from array import array
from fractions import Fraction
from functools import lru_cache
from itertools import accumulate, chain, islice, repeat
from operator import add, attrgetter, mul, sub

SR = 22050
TAU = 2.0 * math.pi
sin = math.sin
IMAG = attrgetter("imag")

FX_PEAK = 10 ** (-3 / 20)
MUSIC_PEAK = 10 ** (-6 / 20)


# ---------------------------------------------------------------- basics

def frames(sec):
    return int(round(sec * SR))


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def zeros(n):
    return [0.0] * n


def sine(f, n, phase=0.0):
    w = TAU * f / SR
    ph = map(w.__mul__, range(n))
    if phase:
        ph = map(phase.__add__, ph)
    return list(map(sin, ph))


def partials(n, specs):
    """Sum of (freq, amp, tau or None, phase) sinusoids, each decaying.

    A complex phasor stepped by one multiply per sample is a damped sine
    computed entirely inside accumulate(), which is far cheaper than sin().
    """
    waves = []
    for f, amp, tau, ph in specs:
        if f >= 9500 or abs(amp) < 1e-3:
            continue
        if tau:
            r = math.exp(-1.0 / (tau * SR))
            m = min(n, int(tau * SR * math.log(abs(amp) / 1e-3)) + 1)  # inaudible after this
        else:
            r = 1.0
            m = n
        p = accumulate(repeat(cmath.rect(r, TAU * f / SR), m - 1), mul, initial=cmath.rect(amp, ph))
        waves.append(chain(p, repeat(0j, n - m)))
    if not waves:
        return zeros(n)
    return list(map(IMAG, map(sum, zip(*waves))))


def decay(n, tau):
    """Exponential envelope from 1 with time constant tau seconds."""
    if n <= 0:
        return []
    k = math.exp(-1.0 / (tau * SR))
    return list(accumulate(repeat(k, n - 1), mul, initial=1.0))


def ramp(n, a, b):
    if n <= 0:
        return []
    step = (b - a) / n
    return [a + step * i for i in range(n)]


def glide(f0, f1, n):
    """Phase list for an exponential pitch glide f0 -> f1."""
    k = (f1 / f0) ** (1.0 / max(n - 1, 1))
    w = accumulate(repeat(k, n - 1), mul, initial=TAU * f0 / SR)
    return list(accumulate(w))


def vmul(a, b):
    return list(map(mul, a, b))


def scaled(sig, g):
    return [g * v for v in sig]


def mix(buf, sig, start=0, gain=1.0):
    """Adds sig into buf at start, growing buf if needed."""
    end = start + len(sig)
    if end > len(buf):
        buf.extend(zeros(end - len(buf)))
    if gain != 1.0:
        buf[start:end] = [a + gain * b for a, b in zip(buf[start:end], sig)]
    else:
        buf[start:end] = map(add, buf[start:end], sig)
    return buf


def fade(sig, fin, fout):
    """Linear fade in/out in place; zero-valued ends are what stop clicks."""
    n = len(sig)
    fin = min(fin, n)
    fout = min(fout, n)
    if fin > 0:
        sig[:fin] = map(mul, sig[:fin], ramp(fin, 0.0, 1.0))
    if fout > 0:
        sig[n - fout:] = map(mul, sig[n - fout:], ramp(fout, 1.0, 0.0))
    return sig


def cut(sig, n, gain=1.0, rel=frames(0.02)):
    """First n samples of a cached ringing note, released smoothly."""
    out = [gain * v for v in sig[:n]]
    return fade(out, 0, min(rel, len(out)))


def fit(sig, n):
    sig = sig[:n]
    if len(sig) < n:
        sig = sig + zeros(n - len(sig))
    return sig


def noise(n, rnd):
    r = rnd.random
    return [r() * 2.0 - 1.0 for _ in range(n)]


def highpass_diff(x):
    """First difference: a cheap, gentle highpass for hats and sizzle."""
    return list(map(sub, x, [0.0] + x[:-1]))


def onepole(x, fc):
    a = 1.0 - math.exp(-TAU * fc / SR)
    y = []
    ap = y.append
    s = 0.0
    for v in x:
        s += a * (v - s)
        ap(s)
    return y


def bandpass(x, f0, q, f1=None, gain=1.0):
    """RBJ bandpass (0 dB peak times gain); sweeps f0 -> f1 if f1 is given."""
    n = len(x)
    y = [0.0] * n
    x1 = x2 = y1 = y2 = 0.0
    block = 64
    for s in range(0, n, block):
        f = f0 if f1 is None else f0 * (f1 / f0) ** (s / max(n - 1, 1))
        w = TAU * min(f, SR * 0.45) / SR
        alpha = math.sin(w) / (2.0 * q)
        a0 = 1.0 + alpha
        b0 = gain * alpha / a0
        a1 = -2.0 * math.cos(w) / a0
        a2 = (1.0 - alpha) / a0
        for i in range(s, min(s + block, n)):
            xi = x[i]
            yi = b0 * (xi - x2) - a1 * y1 - a2 * y2
            x2 = x1
            x1 = xi
            y2 = y1
            y1 = yi
            y[i] = yi
    return y


# ---------------------------------------------------------------- reverb
# Freeverb-style comb/allpass network.  Each stage only feeds back from at
# least one delay length ago, so it can be run a whole delay block at a time.

# The network runs at a fraction of the sample rate: the tail is dark anyway
# and this is the costliest stage.  Delays are full-rate sample counts.
COMBS = (557, 593, 641, 677)
ALLPASSES = (278, 112)


def _comb(x, d, g):
    y = list(x)
    n = len(y)
    h = g * 0.5  # averaging two taps damps the highs on each pass
    for s in range(d, n, d):
        e = min(s + d, n)
        p = y[s - d - 1:e - d] if s > d else [0.0] + y[0:e - d]
        y[s:e] = [a + h * (b + c) for a, b, c in zip(y[s:e], p, p[1:])]
    return y


def _allpass(x, d, g):
    n = len(x)
    y = [0.0] * n
    y[0:d] = [-g * v for v in x[0:d]]
    for s in range(d, n, d):
        e = min(s + d, n)
        y[s:e] = [b + g * (c - a) for a, b, c in zip(x[s:e], x[s - d:e - d], y[s - d:e - d])]
    return y


def reverb(x, wet, tail=1.2, div=2, feedback=0.8, combs=COMBS[:3], allpasses=ALLPASSES):
    """x plus its reverb, tail seconds longer; the network runs at SR / div."""
    n = len(x) + frames(tail)
    n += -n % div
    src = list(x) + zeros(n - len(x))
    g = wet * 1.5 / (len(combs) * div)
    low = [g * v for v in map(sum, zip(*(src[j::div] for j in range(div))))]
    acc = _comb(low, combs[0] // div, feedback)
    for d in combs[1:]:
        acc = list(map(add, acc, _comb(low, d // div, feedback)))
    for d in allpasses:
        acc = _allpass(acc, d // div, 0.5)
    # Back to full rate by linear interpolation, added straight onto the dry.
    nxt = acc[1:] + [0.0]
    src[0::div] = map(add, src[0::div], acc)
    for j in range(1, div):
        t = j / div
        src[j::div] = [v + a + t * (b - a) for v, a, b in zip(src[j::div], acc, nxt)]
    return src


# ---------------------------------------------------------------- instruments

def _bessel(k, x):
    return sum((-1) ** m * (x / 2.0) ** (2 * m + k) / (math.factorial(m) * math.factorial(m + k))
               for m in range(12))


@lru_cache(maxsize=None)
def bell(f, dur, ratio=3.5, index=2.0, tau=0.45, itau=0.12):
    """FM bell, built from its sidebands.

    Carrier f modulated at f*ratio puts energy at f + k*f*ratio with Bessel
    weights; as the index decays the k-th pair fades about k times faster.
    Adding those partials directly costs far less than evaluating the FM,
    and the quick ones end early.
    """
    specs = [(f, _bessel(0, index), tau, 0.0)]
    for k in (1, 2, 3):
        amp = _bessel(k, index)
        t = 1.0 / (1.0 / tau + k / itau)
        specs.append((f + k * f * ratio, amp, t, 0.0))
        # Lower sidebands carry (-1)^k, and fold over with a sign flip below 0 Hz.
        low = f - k * f * ratio
        specs.append((abs(low), amp * (-1) ** k * (1 if low > 0 else -1), t, 0.0))
    out = partials(frames(dur), [sp for sp in specs if sp[0] > 20.0])
    return tuple(fade(out, frames(0.002), frames(0.02)))


@lru_cache(maxsize=None)
def pluck(f, dur=1.2, tau=0.5, bright=0.5):
    """Karplus-Strong string, computed one period per list pass.

    The loop filter is a two-tap average (the string's damping) convolved
    with a linear interpolator that supplies the fractional part of the
    period, so high notes stay in tune.
    """
    n = frames(dur)
    period = SR / f
    p = int(period - 0.5)
    c = period - 0.5 - p
    w0, w1, w2 = 0.5 * (1.0 - c), 0.5, 0.5 * c
    wf = TAU * f / SR
    loss = abs(w0 + w1 * cmath.exp(-1j * wf) + w2 * cmath.exp(-2j * wf))
    g = min(0.9995, math.exp(-period / (tau * SR)) / loss)
    w0, w1, w2 = g * w0, g * w1, g * w2
    rnd = random.Random(int(f * 1000))
    # Filtered twice: a plain noise burst makes every note start with a click.
    cutoff = min(f * (2.0 + 10.0 * bright), SR * 0.45)
    burst = onepole(onepole(noise(p + 2, rnd), cutoff), cutoff)
    mean = sum(burst) / len(burst)
    y = [v - mean for v in burst]
    while len(y) < n:
        s = len(y)
        y += [w0 * a + w1 * b + w2 * c for a, b, c in zip(y[s - p:s], y[s - p - 1:s - 1], y[s - p - 2:s - 2])]
    y = y[:n]
    peak = max(map(abs, y[:frames(0.05)])) or 1.0
    return tuple(fade(scaled(y, 1.0 / peak), frames(0.003), frames(0.02)))


@lru_cache(maxsize=None)
def marimba(f, dur=0.8, tau=0.22):
    out = partials(frames(dur), ((f, 1.0, tau, 0.0), (4.0 * f, 0.28, tau / 5, 0.0),
                                 (9.9 * f, 0.07, tau / 12, 0.0)))
    return tuple(fade(out, frames(0.002), frames(0.02)))


def bass(f, dur=1.1, tau=0.6):
    # A dark, long-period string: round like a finger-played bass.
    return pluck(f, dur, tau, 0.15)


TBL = 2048
CTRL = 32  # samples per pitch-control step


@lru_cache(maxsize=None)
def _table(harmonics):
    """One cycle of a stationary waveform; harmonics is ((k, amp), ...)."""
    out = zeros(TBL)
    for k, a in harmonics:
        w = TAU * k / TBL
        out = [v + a * sin(w * i) for i, v in enumerate(out)]
    return out


def wavetable(harmonics, f, n, phase=0.0):
    tbl = _table(harmonics)
    mask = TBL - 1
    return [tbl[int(p) & mask] for p in accumulate(repeat(TBL * f / SR, n - 1), initial=phase)]


# Just-intonation ratios by semitones above the chord's lowest note.
JUST = {0: (1, 1), 3: (6, 5), 4: (5, 4), 5: (4, 3), 7: (3, 2), 8: (8, 5), 9: (5, 3),
        12: (2, 1), 15: (12, 5), 16: (5, 2)}


@lru_cache(maxsize=None)
def pad(notes, dur, att=0.35, rel=0.6, level=1.0):
    """Soft synth chord with a slow swell.

    Tuned just, the chord's notes share one period, so the whole chord is a
    single wavetable read: a third of the cost of three voices.
    """
    low = min(notes)
    ratios = [Fraction(*JUST[m - low]) for m in notes]
    den = math.lcm(*(r.denominator for r in ratios))
    harmonics = {}
    for r in ratios:
        for k in range(1, 8):
            q = int(r * den) * k
            harmonics[q] = harmonics.get(q, 0.0) + level / k ** 1.8
    n = frames(dur + rel)
    out = wavetable(tuple(sorted(harmonics.items())), hz(low) / den, n)
    return tuple(fade(out, frames(att), frames(rel)))


def tone(harmonics, f, n, att, rel):
    out = wavetable(harmonics, f, n)
    return fade(out, frames(att), frames(rel))


def brass(f, dur, att=0.04, rel=0.12, vib=5.5):
    """Sawtooth through a lowpass that opens and closes with the envelope."""
    n = frames(dur)
    na = frames(att)
    nr = frames(min(rel, dur * 0.5))
    env = ramp(na, 0.0, 1.0) + ramp(n - na - nr, 1.0, 0.8) + ramp(nr, 0.8, 0.0)
    top = next(t for t in (14, 10, 7, 5, 3, 2, 1) if t * f <= 9000 or t == 1)
    tbl = _table(tuple((k, 1.0 / k) for k in range(1, top + 1)))
    w = TAU * vib * dur
    ph = bent_phase(f, n, lambda t: 1.0 + 0.004 * sin(w * t))
    lo = 1.0 - math.exp(-TAU * 1.2 * f / SR)
    span = 1.0 - math.exp(-TAU * min(7.0 * f, 8000.0) / SR) - lo
    mask = TBL - 1
    out = []
    ap = out.append
    s1 = s2 = 0.0
    for p, e in zip(ph, env):
        a = lo + span * e
        s1 += a * (tbl[int(p) & mask] - s1)
        s2 += a * (s1 - s2)
        ap(s2 * e)
    return out


def square_wave(f, n):
    return wavetable(tuple((k, 1.0 / k) for k in range(1, 12, 2) if k * f < 9000), f, n)


# Formants (Hz, bandwidth Hz, gain) for a few vowels.
OO = ((320, 90, 1.0), (800, 120, 0.5), (2400, 200, 0.06))
AH = ((750, 110, 1.0), (1200, 130, 0.6), (2600, 220, 0.12))
AW = ((600, 100, 1.0), (950, 120, 0.55), (2500, 220, 0.07))


GLOTTAL = tuple((k, 1.0 / k ** 1.2) for k in range(1, 25))


def bent_phase(f, n, ratio, start=0.0):
    """Wavetable phase for a pitch that moves: ratio(t) scales f over 0..1.

    Pitch is updated every CTRL samples, far faster than vibrato or glides
    need and much cheaper than per sample.
    """
    blocks = n // CTRL + 1
    incs = [TBL * f / SR * ratio(b / blocks) for b in range(blocks)]
    return islice(accumulate(chain.from_iterable(map(repeat, incs, repeat(CTRL))), initial=start), n)


def _singer(f, n, peak_at, rise, end, gain, rnd):
    """Raw voice source with its own vibrato; the formants come later."""
    rate = 4.5 + rnd.random() * 2.0
    depth = 0.006 + rnd.random() * 0.006
    vph = rnd.random() * TAU
    w = TAU * rate * n / SR  # vibrato radians over the whole note

    def ratio(t):
        if t < peak_at:
            contour = 0.97 + (rise - 0.97) * t / peak_at
        else:
            contour = rise + (end - rise) * (t - peak_at) / (1.0 - peak_at)
        return contour * (1.0 + depth * sin(vph + w * t))

    tbl = _table(GLOTTAL)
    mask = TBL - 1
    return [gain * tbl[int(p) & mask] for p in bent_phase(f, n, ratio, start=rnd.random() * TBL)]


def crowd(dur, v0, v1, shape, rnd, voices=6, rise=1.08, end=0.96, att=0.15, rel=0.45):
    """A small audience: scattered pitches and onsets through one vowel filter.

    Filtering the summed voices once is much cheaper than shaping each one.
    """
    n = frames(dur)
    src = zeros(n)
    for i in range(voices):
        f = (110 + rnd.random() * 45) if i % 2 else (205 + rnd.random() * 90)
        lag = frames(rnd.random() * 0.08)
        m = n - lag
        v = fade(_singer(f, m, shape, rise, end, 0.6 + 0.4 * rnd.random(), rnd), frames(att), frames(rel))
        mix(src, v, lag)
    mix(src, fade(noise(n, rnd), frames(att), n - frames(att)), 0, 0.25)
    out = zeros(n)
    for (f0, bw, g0), (f1, _, g1) in zip(v0, v1):
        band = bandpass(src, f0, f0 / bw, f1 if f1 != f0 else None, g0 if g0 == g1 else 1.0)
        if g0 == g1:
            mix(out, band)
        else:
            mix(out, vmul(band, ramp(n, g0, g1)))
    return out


# ---------------------------------------------------------------- percussion

@lru_cache(maxsize=None)
def kick(seed=1):
    n = frames(0.28)
    s = vmul(map(sin, glide(140.0, 45.0, n)), decay(n, 0.09))
    click = vmul(bandpass(noise(frames(0.01), random.Random(seed)), 1800, 0.7), decay(frames(0.01), 0.002))
    mix(s, click, 0, 0.2)
    return tuple(fade(s, frames(0.001), frames(0.02)))


@lru_cache(maxsize=None)
def hat(seed, length=0.05, tau=0.012):
    n = frames(length)
    s = vmul(highpass_diff(noise(n, random.Random(seed))), decay(n, tau))
    return tuple(fade(s, frames(0.001), frames(0.01)))


@lru_cache(maxsize=None)
def shaker(seed):
    n = frames(0.07)
    s = bandpass(noise(n, random.Random(seed)), 6500, 1.2)
    env = ramp(frames(0.012), 0.0, 1.0) + decay(n - frames(0.012), 0.018)
    return tuple(fade(vmul(s, env), 0, frames(0.01)))


@lru_cache(maxsize=None)
def clap(seed):
    n = frames(0.16)
    s = bandpass(noise(n, random.Random(seed)), 1400, 1.3)
    env = zeros(n)
    for t in (0.0, 0.009, 0.018):
        burst = decay(frames(0.008), 0.003)
        mix(env, burst, frames(t))
    mix(env, decay(n - frames(0.026), 0.035), frames(0.026))
    return tuple(fade(vmul(s, fit(env, n)), 0, frames(0.01)))


@lru_cache(maxsize=None)
def snap(seed):
    n = frames(0.08)
    s = vmul(bandpass(noise(n, random.Random(seed)), 2600, 2.5), decay(n, 0.018))
    return tuple(fade(s, frames(0.001), frames(0.01)))


def timpani(f, dur=0.9):
    n = frames(dur)
    s = vmul(map(sin, glide(f * 1.04, f, n)), decay(n, 0.3))
    s = list(map(add, s, map(mul, map(0.3.__mul__, sine(f * 1.5, n)), decay(n, 0.15))))
    return fade(s, frames(0.003), frames(0.05))


def cymbal(dur, rnd, tau=0.45):
    n = frames(dur)
    s = highpass_diff(highpass_diff(noise(n, rnd)))
    return fade(vmul(s, decay(n, tau)), frames(0.002), frames(0.1))


# ---------------------------------------------------------------- effects

def sparkles(out, count, t0, t1, lo, hi, rnd, gain=0.3, tau=0.05, fall=2.0):
    """Scattered tiny pings; denser and louder near t0."""
    for _ in range(count):
        u = rnd.random() ** fall
        t = t0 + (t1 - t0) * u
        f = lo * (hi / lo) ** rnd.random()
        n = frames(tau * 4)
        p = fade(vmul(sine(f, n), decay(n, tau)), frames(0.001), frames(0.005))
        mix(out, p, frames(t), gain * (1.0 - 0.7 * u) * (0.6 + 0.4 * rnd.random()))


def fx_click1(rnd):
    n = frames(0.04)
    s = vmul(list(map(add, sine(1500, n), map(0.4.__mul__, sine(3100, n)))), decay(n, 0.006))
    mix(s, vmul(highpass_diff(noise(frames(0.003), rnd)), ramp(frames(0.003), 1.0, 0.0)), 0, 0.5)
    return s


def fx_click2(rnd):
    n = frames(0.06)
    env = ramp(frames(0.002), 0.0, 1.0) + decay(n - frames(0.002), 0.014)
    return vmul(map(sin, glide(1000, 240, n)), env)


def fx_click3(rnd):
    n = frames(0.05)
    s = vmul(sine(720, n), decay(n, 0.012))
    return list(map(add, s, map(mul, map(0.5.__mul__, sine(1950, n)), decay(n, 0.005))))


def fx_click4(rnd):
    n = frames(0.075)
    env = ramp(frames(0.003), 0.0, 1.0) + decay(n - frames(0.003), 0.02)
    return vmul(map(sin, glide(480, 1600, n)), env)


def fx_item1(rnd):
    out = zeros(frames(0.35))
    for i, m in enumerate((84, 88, 91)):
        mix(out, bell(hz(m), 0.3, 3.5, 1.5, 0.12, 0.05), frames(0.04 * i), 0.5)
    return reverb(out, 0.12, tail=0.0)


def fx_item2(rnd):
    n = frames(0.25)
    s = bandpass(noise(n, rnd), 600, 1.8, 3500)
    env = ramp(n // 2, 0.0, 1.0) + ramp(n - n // 2, 1.0, 0.0)
    return vmul(s, list(map(mul, env, env)))


def fx_item3(rnd):
    out = fx_click2(rnd)
    mix(out, bell(hz(81), 0.22, 2.0, 1.2, 0.09, 0.04), frames(0.03), 0.7)
    return fit(out, frames(0.25))


def fx_item4(rnd):
    n = frames(0.3)
    out = zeros(n)
    sparkles(out, 12, 0.0, 0.2, 3000, 6000, rnd, 0.4, 0.03, 1.3)
    shimmer = vmul(bandpass(noise(n, rnd), 7000, 1.5), ramp(n, 1.0, 0.0))
    mix(out, shimmer, 0, 0.12)
    return fit(out, n)


def fx_item5(rnd):
    out = zeros(frames(0.3))
    mix(out, cut(pluck(hz(76), 0.3, 0.25, 1.5), frames(0.3)), 0, 0.7)
    mix(out, cut(pluck(hz(81), 0.23, 0.25, 1.5), frames(0.23)), frames(0.07), 0.8)
    return fit(out, frames(0.3))


def fx_item6(rnd):
    n = frames(0.4)
    ph = glide(600, 1800, n)
    trem = map((0.75).__add__, map(0.25.__mul__, sine(24, n)))
    env = ramp(frames(0.05), 0.0, 1.0) + ramp(n - frames(0.05), 1.0, 0.0)
    out = vmul(vmul(map(sin, ph), trem), env)
    swish = bandpass(noise(n, rnd), 1200, 1.5, 5000)
    mix(out, vmul(swish, env), 0, 0.35)
    return out


def fx_appreciation1(rnd):
    out = zeros(frames(1.0))
    for i, m in enumerate((72, 76, 79, 84)):
        mix(out, bell(hz(m), 0.9 - 0.09 * i, 3.5, 1.8, 0.35), frames(0.09 * i), 0.45)
    for m in (88, 91):
        mix(out, bell(hz(m), 0.55, 3.5, 1.0, 0.2), frames(0.42), 0.18)
    return reverb(out, 0.2, tail=0.0)


def fx_appreciation2(rnd):
    out = zeros(frames(0.9))
    for i, m in enumerate((67, 71, 74, 79, 83)):
        mix(out, cut(pluck(hz(m), 0.9, 0.3), frames(0.9) - frames(0.07 * i)), frames(0.07 * i), 0.4)
    for m in (74, 79, 86):
        mix(out, cut(pluck(hz(m), 0.9, 0.35), frames(0.5)), frames(0.38), 0.3)
    return reverb(out, 0.15, tail=0.0)


def fx_appreciation3(rnd):
    out = zeros(frames(1.2))
    chord = pad((65, 69, 72), 0.5, 0.02, 0.5)
    mix(out, chord, 0, 0.12)
    wave_ = tuple((k, 1.0 / k ** 1.4) for k in range(1, 7))
    for t, m, d in ((0.0, 72, 0.18), (0.2, 74, 0.18), (0.4, 77, 0.7)):
        mix(out, tone(wave_, hz(m), frames(d), 0.02, d * 0.6), frames(t), 0.35)
    sparkles(out, 6, 0.45, 0.9, 2500, 4500, rnd, 0.12, 0.06)
    return reverb(fit(out, frames(1.2)), 0.2, tail=0.0)


def fx_appreciation4(rnd):
    out = crowd(1.4, OO, OO, 0.4, rnd)
    sparkles(out, 8, 0.2, 1.0, 2500, 5000, rnd, 0.05, 0.05)
    return reverb(out, 0.15, tail=0.0)


def fx_appreciation5(rnd):
    out = zeros(frames(0.8))
    for t, m in ((0.0, 74), (0.08, 78), (0.16, 81), (0.3, 86), (0.3, 81), (0.3, 78)):
        mix(out, marimba(hz(m), 0.5, 0.18), frames(t), 0.4)
    return reverb(out, 0.15, tail=0.0)


def fx_appreciation6(rnd):
    # Music-box tines: a high, almost pure bell with a metallic overtone.
    out = zeros(frames(1.1))
    seq = ((0.0, 88), (0.12, 85), (0.24, 81), (0.36, 85), (0.48, 88), (0.62, 93))
    for t, m in seq:
        mix(out, bell(hz(m), 0.6, 7.0, 0.6, 0.3, 0.03), frames(t), 0.35)
    return reverb(out, 0.25, tail=0.0)


def fx_appreciation7(rnd):
    out = crowd(1.5, OO, AH, 0.55, rnd, rise=1.15, end=0.9)
    for _ in range(14):
        t = 0.25 + rnd.random() * 1.0
        mix(out, clap(rnd.randrange(8)), frames(t), 0.5 * (0.6 + 0.4 * rnd.random()))
    return reverb(fit(out, frames(1.5)), 0.2, tail=0.0)


def fx_appreciation8(rnd):
    out = zeros(frames(0.7))
    seq = (76, 80, 83, 88, 80, 83, 88, 92)
    for i, m in enumerate(seq):
        n = frames(0.055)
        mix(out, fade(square_wave(hz(m), n), frames(0.002), frames(0.01)), frames(0.06 * i), 0.25)
    n = frames(0.22)
    mix(out, fade(square_wave(hz(88), n), frames(0.002), frames(0.15)), frames(0.48), 0.25)
    return reverb(out, 0.1, tail=0.0)


def fx_appreciation9(rnd):
    out = zeros(frames(1.2))
    gliss = (70, 72, 74, 77, 79, 82, 84, 86, 89)
    for i, m in enumerate(gliss):
        mix(out, pluck(hz(m), 0.8, 0.4, 0.8), frames(0.035 * i), 0.3)
    for m in (82, 86, 89):
        mix(out, bell(hz(m), 0.8, 1.4, 1.0, 0.35), frames(0.34), 0.15)
    return reverb(fit(out, frames(1.2)), 0.25, tail=0.0)


def fx_appreciation10(rnd):
    out = zeros(frames(1.0))
    mix(out, brass(hz(70), 0.14), 0, 0.3)
    for m in (63, 67, 70, 75):
        mix(out, brass(hz(m), 0.8, 0.05, 0.4), frames(0.17), 0.2)
    mix(out, timpani(hz(39), 0.8), frames(0.17), 0.35)
    return reverb(fit(out, frames(1.0)), 0.18, tail=0.0)


def fx_celebration(rnd):
    out = zeros(frames(2.2))
    trip = 0.16
    for i in range(3):
        mix(out, brass(hz(67), trip * 0.8), frames(trip * i), 0.3)
        mix(out, brass(hz(64), trip * 0.8), frames(trip * i), 0.15)
    mix(out, brass(hz(72), 0.3), frames(0.48), 0.3)
    mix(out, brass(hz(67), 0.3), frames(0.48), 0.15)
    mix(out, brass(hz(76), 0.18), frames(0.8), 0.3)
    for m, g in ((72, 0.22), (76, 0.22), (79, 0.3), (60, 0.15)):
        mix(out, brass(hz(m), 1.1, 0.05, 0.5), frames(1.0), g)
    mix(out, timpani(hz(43), 0.5), frames(0.48), 0.4)
    mix(out, timpani(hz(36), 1.1), frames(1.0), 0.5)
    mix(out, cymbal(1.2, rnd, 0.3), frames(1.0), 0.06)
    for i, m in enumerate((84, 88, 91, 96)):
        mix(out, bell(hz(m), 0.7, 3.5, 1.0, 0.25), frames(1.05 + 0.07 * i), 0.12)
    sparkles(out, 12, 1.1, 1.9, 3000, 6000, rnd, 0.06, 0.05)
    return reverb(fit(out, frames(2.2)), 0.2, tail=0.0)


def fx_confetti(rnd):
    n = frames(1.0)
    out = zeros(n)
    pop = vmul(onepole(noise(frames(0.05), rnd), 2500), decay(frames(0.05), 0.008))
    mix(out, pop, 0, 0.9)
    thump = vmul(map(sin, glide(180, 60, frames(0.08))), decay(frames(0.08), 0.025))
    mix(out, thump, 0, 0.6)
    sparkles(out, 28, 0.04, 0.9, 2200, 5500, rnd, 0.25, 0.05, 1.6)
    rustle = highpass_diff(noise(n - frames(0.05), rnd))
    grain = onepole([1.0 if rnd.random() < 0.15 else 0.2 for _ in range(len(rustle))], 60)
    mix(out, vmul(vmul(rustle, grain), decay(len(rustle), 0.25)), frames(0.05), 0.12)
    return fit(out, n)


def fx_camera(rnd):
    n = frames(0.3)
    out = zeros(n)

    def clack(gain):
        m = frames(0.045)
        s = bandpass(noise(m, rnd), 3200, 1.2)
        s = list(map(add, s, map(0.5.__mul__, sine(1700, m))))
        return vmul(s, decay(m, 0.008)), gain

    for t, g in ((0.0, 0.9), (0.11, 0.7)):
        s, g = clack(g)
        mix(out, s, frames(t), g)
    whirr = bandpass(noise(frames(0.09), rnd), 1500, 2.0)
    mix(out, vmul(whirr, ramp(frames(0.09), 0.3, 0.0)), frames(0.015), 0.25)
    return reverb(fit(out, n), 0.08, tail=0.0)


def fx_close(rnd):
    n = frames(0.25)
    s = bandpass(noise(n, rnd), 1800, 1.2, 350)
    env = ramp(frames(0.08), 0.0, 1.0) + ramp(n - frames(0.08), 1.0, 0.0)
    out = vmul(s, env)
    m = frames(0.08)
    thud = vmul(map(sin, glide(130, 70, m)), decay(m, 0.025))
    mix(out, thud, n - m - frames(0.01), 0.35)
    return fit(out, n)


def clink(f, tau):
    n = frames(tau * 5)
    s = zeros(n)
    for ratio, amp, t in ((1.0, 1.0, tau), (1.58, 0.6, tau * 0.6), (2.31, 0.35, tau * 0.35)):
        if f * ratio < 9500:
            s = list(map(add, s, map(mul, map(amp.__mul__, sine(f * ratio, n, ratio)), decay(n, t))))
    return fade(s, frames(0.0005), frames(0.01))


def fx_coins(rnd):
    n = frames(0.8)
    out = zeros(n)
    t = 0.0
    gap = 0.085
    pitches = (2100, 2350, 2640, 2800, 3150)
    while t < 0.6:
        f = pitches[rnd.randrange(len(pitches))] * (0.98 + 0.04 * rnd.random())
        mix(out, clink(f, 0.06), frames(t), 0.45 * (1.0 - 0.5 * t / 0.6))
        t += gap * (0.7 + 0.6 * rnd.random())
        gap *= 0.93
    mix(out, clink(3520, 0.12), frames(0.62), 0.3)
    return reverb(fit(out, n), 0.12, tail=0.0)


def fx_fail(rnd):
    out = crowd(1.0, AW, AW, 0.15, rnd, voices=8, rise=1.02, end=0.8, att=0.08, rel=0.5)
    out = scaled(out, 0.7)
    for t, m in ((0.05, 67), (0.4, 63)):
        mix(out, bell(hz(m), 0.6, 1.0, 0.8, 0.3, 0.1), frames(t), 0.25)
    return reverb(fit(out, frames(1.0)), 0.15, tail=0.0)


def fx_countdown(rnd):
    n = frames(0.1)
    s = vmul(sine(1050, n), decay(n, 0.02))
    s = list(map(add, s, map(mul, map(0.3.__mul__, sine(2800, n)), decay(n, 0.008))))
    mix(s, highpass_diff(noise(frames(0.002), rnd)), 0, 0.3)
    return s


def fx_unlock(rnd):
    n = frames(0.5)
    out = zeros(n)
    for t in (0.0, 0.045):
        m = frames(0.02)
        mix(out, vmul(bandpass(noise(m, rnd), 2500, 2.0), decay(m, 0.004)), frames(t), 0.7)
    mix(out, bell(hz(79), 0.4, 2.0, 1.5, 0.18), frames(0.09), 0.45)
    mix(out, bell(hz(84), 0.34, 2.0, 1.5, 0.2), frames(0.16), 0.5)
    return reverb(fit(out, n), 0.15, tail=0.0)


def fx_star(rnd):
    n = frames(0.4)
    out = zeros(n)
    for i, m in enumerate((84, 88, 91, 96)):
        mix(out, bell(hz(m), 0.3, 3.0, 0.8, 0.09, 0.03), frames(0.04 * i), 0.35)
    m = frames(0.3)
    w = TAU * 7.0 / SR
    ratio = map((1.0).__add__, map(0.01.__mul__, map(sin, map(w.__mul__, range(m)))))
    ph = list(accumulate(map((TAU * hz(100) / SR).__mul__, ratio)))
    env = ramp(frames(0.05), 0.0, 1.0) + ramp(m - frames(0.05), 1.0, 0.0)
    mix(out, vmul(map(sin, ph), env), frames(0.1), 0.18)
    return reverb(fit(out, n), 0.15, tail=0.0)


# ---------------------------------------------------------------- music

class Loop:
    """A bar-aligned buffer that wraps everything past its end to the start.

    Notes ringing over the end, and the reverb tail, land at the start as they
    would on the next pass, so the loop point is inaudible.
    """

    def __init__(self, bpm, beats):
        self.beat = SR * 60.0 / bpm
        self.length = int(round(beats * self.beat))
        self.buf = zeros(self.length + frames(1.5))

    def at(self, beat):
        return int(round(beat * self.beat))

    def span(self, beats):
        return int(round(beats * self.beat))

    def put(self, sig, beat, gain):
        mix(self.buf, sig, self.at(beat), gain)

    def reverb(self, wet):
        """Adds reverb to everything put so far.

        Drums go in afterwards, dry: it keeps them tight, and the quarter-rate
        network would alias their highs.  It is lighter than the effects'
        reverb because this buffer is long.
        """
        self.buf = reverb(self.buf, wet, 1.2, 4, combs=COMBS[:3], allpasses=ALLPASSES[:1])

    def fold(self):
        head = self.buf[:self.length]
        for s in range(self.length, len(self.buf), self.length):
            chunk = self.buf[s:s + self.length]
            head[:len(chunk)] = map(add, head[:len(chunk)], chunk)
        return head


def place(buf, sig, start, n, gain, rel=frames(0.02)):
    """Mixes the first n samples of a ringing note, scaled and released."""
    n = min(n, len(sig))
    rel = min(rel, n)
    end = start + n
    if end > len(buf):
        buf.extend(zeros(end - len(buf)))
    mid = end - rel
    buf[start:mid] = [a + gain * b for a, b in zip(buf[start:mid], sig[:n - rel])]
    k = gain / rel
    buf[mid:end] = [a + k * (rel - i) * b for i, (a, b) in enumerate(zip(buf[mid:end], sig[n - rel:n]))]


@lru_cache(maxsize=None)
def strum(chord, dur, tau, bright):
    notes = [pluck(hz(m), dur, tau, bright) for m in chord]
    return tuple(map(sum, zip(*notes)))


def play(loop, inst, notes, bar0, gain, rnd, humanise=0.12):
    """notes: (beat in bar, length in beats, midi) relative to bar0."""
    for b, length, m in notes:
        place(loop.buf, inst(hz(m)), loop.at(bar0 * 4 + b), loop.span(length) + frames(0.05),
              gain * (1.0 - humanise * rnd.random()))


DRUMS = {"kick": kick, "hat": hat, "shaker": shaker, "clap": clap, "snap": snap}


@lru_cache(maxsize=None)
def _hit(part, seed, level):
    return [level * v for v in DRUMS[part](seed)]


def drums(loop, bars, pattern, rnd):
    for bar in range(bars):
        for part, hits in pattern.items():
            for b, g in hits:
                # A few cached variants and levels are plenty to keep it human.
                sig = _hit(part, rnd.randrange(6), g * (0.85 + 0.05 * rnd.randrange(4)))
                loop.put(sig, bar * 4 + b, 1.0)


def music_menu(rnd):
    # 90 BPM in F: F Dm Bb C | F Am Bb C.  Gentle: pad, pluck, bell answers.
    loop = Loop(90, 32)
    chords = ((53, 57, 60), (53, 57, 62), (53, 58, 62), (52, 55, 60),
              (53, 57, 60), (52, 57, 60), (53, 58, 62), (52, 55, 60))
    roots = (41, 38, 46, 36, 41, 45, 46, 36)
    melody = (
        ((0, 1, 72), (1, .5, 69), (1.5, .5, 72), (2, 1.5, 77), (3.5, .5, 76)),
        ((0, 1, 74), (1, .5, 77), (1.5, 1.5, 81), (3, .5, 79), (3.5, .5, 77)),
        ((0, 1.5, 74), (1.5, .5, 77), (2, .5, 74), (2.5, .5, 72), (3, 1, 70)),
        ((0, 1, 72), (1, 1, 76), (2, 2, 79)),
        ((0, 1, 81), (1, .5, 79), (1.5, .5, 77), (2, 1.5, 72), (3.5, .5, 69)),
        ((0, 1, 72), (1, .5, 76), (1.5, 1, 81), (2.5, .5, 79), (3, 1, 76)),
        ((0, 1, 77), (1, .5, 74), (1.5, .5, 77), (2, 1, 82), (3, .5, 81), (3.5, .5, 79)),
        ((0, 1.5, 76), (1.5, .5, 74), (2, 1.5, 72), (3.5, .5, 67)),
    )
    answers = {1: ((2.5, 1, 84),), 3: ((2.5, .5, 86), (3, 1, 84)),
               5: ((2.5, 1, 88),), 7: ((2.5, .5, 84), (3, 1, 79))}
    for bar in range(8):
        loop.put(pad(chords[bar], loop.span(4) / SR - 0.1, level=0.05), bar * 4, 1.0)
        r = roots[bar]
        play(loop, bass, ((0, 1.5, r), (1.5, .5, r), (2, 1, r + 7), (3, 1, r + 12)), bar, 0.32, rnd)
        play(loop, lambda f: pluck(f, 1.1, 0.5), melody[bar], bar, 0.3, rnd)
        if bar in answers:
            play(loop, lambda f: bell(f, 1.2, 3.5, 1.2, 0.4), answers[bar], bar, 0.09, rnd)
    pattern = {"kick": ((0, 0.32), (2, 0.26)),
               "shaker": tuple((i * 0.5, 0.05 if i % 2 else 0.03) for i in range(8)),
               "snap": ((1, 0.1), (3, 0.1))}
    loop.reverb(0.25)
    drums(loop, 8, pattern, rnd)
    return loop.fold()


def music_game(rnd):
    # 108 BPM in G: G Em C D | G Em C D.  Bouncier: marimba lead, offbeat plucks.
    loop = Loop(108, 32)
    chords = ((59, 62, 67), (59, 64, 67), (60, 64, 67), (57, 62, 66),
              (59, 62, 67), (59, 64, 67), (60, 64, 67), (57, 62, 66))
    roots = (43, 40, 36, 38, 43, 40, 36, 38)
    melody = (
        ((0, .5, 71), (.5, .5, 74), (1, 1, 79), (2, .5, 78), (2.5, .5, 76), (3, 1, 74)),
        ((0, .5, 76), (.5, .5, 79), (1, 1, 83), (2, .5, 81), (2.5, .5, 79), (3, 1, 76)),
        ((0, .5, 72), (.5, .5, 76), (1, .5, 79), (1.5, .5, 76), (2, 1, 81), (3, 1, 79)),
        ((0, 1, 78), (1, 1, 81), (2, 1.5, 74)),
        ((0, .5, 79), (.5, .5, 74), (1, .5, 71), (1.5, .5, 74), (2, 1, 79), (3, .5, 81), (3.5, .5, 83)),
        ((0, 1, 79), (1, .5, 76), (1.5, .5, 71), (2, 1, 76), (3, 1, 79)),
        ((0, .5, 76), (.5, .5, 79), (1, 1, 84), (2, .5, 83), (2.5, .5, 81), (3, 1, 79)),
        ((0, 1, 81), (1, .5, 78), (1.5, .5, 76), (2, 1, 78), (3, 1, 69)),
    )
    for bar in range(8):
        r = roots[bar]
        line = ((0, .5, r), (.5, .5, r + 12), (1, .5, r + 7), (1.5, .5, r + 12),
                (2, .5, r), (2.5, .5, r + 12), (3, .5, r + 7), (3.5, .5, r + 10 if bar % 4 == 3 else r + 12))
        play(loop, lambda f: bass(f, 0.6, 0.25), line, bar, 0.26, rnd)
        stab = strum(chords[bar], 0.5, 0.12, 1.2)
        for b in range(4):
            place(loop.buf, stab, loop.at(bar * 4 + b + .5), loop.span(.35) + frames(0.05),
                  0.07 * (1.0 - 0.12 * rnd.random()))
        play(loop, lambda f: marimba(f, 0.9, 0.25), melody[bar], bar, 0.38, rnd)
        if bar >= 4:
            echo = tuple((b + 0.25, length, m + 12) for b, length, m in melody[bar][::2])
            play(loop, lambda f: bell(f, 0.6, 3.5, 0.8, 0.2), echo, bar, 0.05, rnd)
    pattern = {"kick": ((0, 0.38), (1.5, 0.18), (2, 0.34)),
               "clap": ((1, 0.16), (3, 0.16)),
               "hat": tuple((i * 0.5, 0.06 if i % 2 else 0.035) for i in range(8))}
    loop.reverb(0.18)
    drums(loop, 8, pattern, rnd)
    return loop.fold()


# ---------------------------------------------------------------- catalogue

FX = "fx"
MUSIC = "music"

# name -> (generator, kind, length in s or None for a loop, allowed range in s)
SOUNDS = {}


def _add(name, gen, kind, seconds, lo, hi):
    SOUNDS[name] = (gen, kind, seconds, (lo, hi))


for _i, _s in enumerate((0.04, 0.06, 0.05, 0.075), 1):
    _add("click%d" % _i, globals()["fx_click%d" % _i], FX, _s, 0.03, 0.08)
for _i, _s in enumerate((0.35, 0.25, 0.25, 0.3, 0.3, 0.4), 1):
    _add("item%d" % _i, globals()["fx_item%d" % _i], FX, _s, 0.15, 0.4)
for _i, _s in enumerate((1.0, 0.9, 1.2, 1.4, 0.8, 1.1, 1.5, 0.7, 1.2, 1.0), 1):
    _add("appreciation%d" % _i, globals()["fx_appreciation%d" % _i], FX, _s, 0.6, 1.5)
_add("celebration", fx_celebration, FX, 2.2, 1.5, 2.5)
_add("confetti", fx_confetti, FX, 1.0, 0.8, 1.2)
_add("camera", fx_camera, FX, 0.3, 0.2, 0.4)
_add("close", fx_close, FX, 0.25, 0.15, 0.35)
_add("coins", fx_coins, FX, 0.8, 0.6, 1.0)
_add("fail", fx_fail, FX, 1.0, 0.8, 1.2)
_add("countdown", fx_countdown, FX, 0.1, 0.05, 0.15)
_add("unlock", fx_unlock, FX, 0.5, 0.4, 0.6)
_add("star", fx_star, FX, 0.4, 0.3, 0.5)
_add("music_menu", music_menu, MUSIC, None, 16.0, 24.0)
_add("music_game", music_game, MUSIC, None, 16.0, 24.0)
del _i, _s

# Peak alone would let a dense sound (the square-wave jingle) come out much
# louder than the rest, so effects are also held to this RMS.
FX_RMS_CAP = 0.25


def render(name):
    """16-bit PCM bytes for one sound, normalised and with click-free ends."""
    gen, kind, seconds, _ = SOUNDS[name]
    # Seeded per sound so editing one sound leaves the others' bytes alone.
    rnd = random.Random(zlib.crc32(name.encode()))
    sig = list(gen(rnd))
    dc = sum(sig) / len(sig)
    if kind == FX:
        sig = fit(sig, frames(seconds))
        if abs(dc) > 1e-4:
            sig = [v - dc for v in sig]
        dc = 0.0
        fade(sig, frames(0.001), min(frames(0.06), len(sig) // 4))
        peak = max(max(sig), -min(sig)) or 1.0
        rms = math.sqrt(math.fsum(v * v for v in sig) / len(sig)) or 1.0
        g = min(FX_PEAK / peak, FX_RMS_CAP / rms)
    else:
        # A loop is not faded: its end already flows into its start.
        g = MUSIC_PEAK / (max(max(sig) - dc, dc - min(sig)) or 1.0)
    g *= 32767.0
    data = array("h", [int((v - dc) * g) for v in sig])
    if sys.byteorder == "big":
        data.byteswap()
    return data.tobytes()


def write_wav(path, pcm):
    tmp = path + ".tmp"
    with wave.open(tmp, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm)
    os.replace(tmp, path)


def generate(outdir):
    os.makedirs(outdir, exist_ok=True)
    manifest = {}
    for name in SOUNDS:
        pcm = render(name)
        write_wav(os.path.join(outdir, name + ".wav"), pcm)
        manifest[name] = {"seconds": round(len(pcm) // 2 / SR, 6)}
    tmp = os.path.join(outdir, "sounds.json.tmp")
    with open(tmp, "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
    os.replace(tmp, os.path.join(outdir, "sounds.json"))


# ---------------------------------------------------------------- check

def read_wav(path):
    """Samples of a 16-bit mono PCM WAV, or raises ValueError."""
    try:
        with wave.open(path, "rb") as w:
            if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getcomptype() != "NONE":
                raise ValueError("not 16-bit mono PCM")
            rate = w.getframerate()
            count = w.getnframes()
            raw = w.readframes(count)
    except (wave.Error, EOFError) as e:
        raise ValueError("not a valid WAV: %s" % e)
    if len(raw) != count * 2:
        raise ValueError("truncated: header says %d frames, file has %d" % (count, len(raw) // 2))
    data = array("h")
    data.frombytes(raw)
    if sys.byteorder == "big":
        data.byteswap()
    return rate, data


def check(outdir):
    """Returns a list of problems; empty when OUTDIR is complete and sound."""
    problems = []
    try:
        with open(os.path.join(outdir, "sounds.json")) as f:
            manifest = json.load(f)
    except (OSError, ValueError) as e:
        return ["sounds.json: %s" % e]
    for name in SOUNDS:
        if name not in manifest:
            problems.append("%s: missing from sounds.json" % name)
    for name, info in sorted(manifest.items()):
        path = os.path.join(outdir, name + ".wav")
        try:
            listed = float(info["seconds"])
        except (TypeError, KeyError, ValueError):
            problems.append("%s: no duration in sounds.json" % name)
            continue
        try:
            rate, data = read_wav(path)
        except OSError as e:
            problems.append("%s: %s" % (name, e.strerror or e))
            continue
        except ValueError as e:
            problems.append("%s: %s" % (name, e))
            continue
        if not data:
            problems.append("%s: empty" % name)
            continue
        seconds = len(data) / rate
        if abs(seconds - listed) > 1.0 / rate + 1e-6:
            problems.append("%s: lasts %.4f s, sounds.json says %.4f s" % (name, seconds, listed))
        if name in SOUNDS:
            lo, hi = SOUNDS[name][3]
            if not lo - 1e-6 <= seconds <= hi + 1e-6:
                problems.append("%s: %.3f s is outside %.3f..%.3f s" % (name, seconds, lo, hi))
            if SOUNDS[name][1] == MUSIC:
                problems.extend(_seam_problems(name, data))
    return problems


def _seam_problems(name, data):
    # The wrap from last to first sample should be no bigger a step than the
    # music takes anywhere else.
    steps = sorted(abs(data[i + 1] - data[i]) for i in range(0, len(data) - 1, 7))
    typical = steps[int(len(steps) * 0.999)]
    jump = abs(data[0] - data[-1])
    if jump > max(typical, 64):
        return ["%s: loop seam jumps by %d (largest usual step %d)" % (name, jump, typical)]
    return []


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        problems = check(argv[2])
        for p in problems:
            print("sound check: " + p, file=sys.stderr)
        return 1 if problems else 0
    if len(argv) == 2 and not argv[1].startswith("-"):
        generate(argv[1])
        return 0
    print("usage: generate_sounds.py OUTDIR | --check OUTDIR", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
