"""Tests for generate_sounds.py: python3 -m unittest discover -s tools/sound"""

import array
import importlib.util
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "generate_sounds.py")

_spec = importlib.util.spec_from_file_location("generate_sounds", SCRIPT)
gs = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(gs)


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


def samples(path):
    with wave.open(path, "rb") as w:
        data = array.array("h", w.readframes(w.getnframes()))
    if sys.byteorder == "big":
        data.byteswap()
    return data


def write_samples(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(gs.SR)
        w.writeframes(data.tobytes())


class LoopWrap(unittest.TestCase):
    # A loop that dropped what rings past its end would restart with a hole in
    # the sound; the seam itself can still look smooth, so test the wrap.

    def test_ringing_note_continues_at_the_start(self):
        loop = gs.Loop(120, 4)  # 2 s
        loop.put([1.0] * gs.frames(1.0), 3.5, 1.0)  # 0.75 s past the end
        out = loop.fold()
        self.assertEqual(len(out), gs.frames(2.0))
        over = gs.frames(0.75)
        self.assertTrue(all(v == 1.0 for v in out[:over]))
        self.assertFalse(any(out[over:loop.at(3.5)]))
        self.assertEqual(sum(out), gs.frames(1.0))

    def test_reverb_tail_continues_at_the_start(self):
        loop = gs.Loop(120, 4)
        loop.put([1.0] * 32, 3.9, 1.0)
        loop.reverb(0.5)
        out = loop.fold()
        tail = out[gs.frames(0.1):gs.frames(0.3)]
        self.assertGreater(max(map(abs, tail)), 1e-3)


class GeneratedSounds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp()
        cls.out = os.path.join(cls.tmp, "a")
        result = run(cls.out)
        if result.returncode:
            raise AssertionError(result.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp)

    def test_fresh_output_passes_check(self):
        result = run("--check", self.out)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_every_run_writes_the_same_bytes(self):
        # A separate process, so str hashing and cache state differ too.
        other = os.path.join(self.tmp, "b")
        self.assertEqual(run(other).returncode, 0)
        for name in sorted(os.listdir(self.out)):
            with open(os.path.join(self.out, name), "rb") as f, open(os.path.join(other, name), "rb") as g:
                self.assertTrue(f.read() == g.read(), name)

    def test_levels_and_clean_ends(self):
        for name, (_, kind, _, _) in gs.SOUNDS.items():
            with self.subTest(name):
                data = samples(os.path.join(self.out, name + ".wav"))
                peak = max(max(data), -min(data)) / 32767.0
                if kind == gs.MUSIC:
                    self.assertAlmostEqual(20 * math.log10(peak), -6.0, delta=0.1)
                    continue
                rms = math.sqrt(sum(v * v for v in data) / len(data)) / 32767.0
                # At -3 dBFS, or quieter only because the RMS cap held it back.
                self.assertLessEqual(peak, gs.FX_PEAK + 1e-4)
                self.assertTrue(abs(peak - gs.FX_PEAK) < 1e-3 or abs(rms - gs.FX_RMS_CAP) < 1e-3, (peak, rms))
                # Faded ends, or the game clicks when the sound starts and stops.
                self.assertLess(abs(data[0]), 200)
                self.assertLess(abs(data[-1]), 200)

    def test_manifest_matches_files(self):
        with open(os.path.join(self.out, "sounds.json")) as f:
            manifest = json.load(f)
        self.assertEqual(set(manifest), set(gs.SOUNDS))
        wavs = {n[:-4] for n in os.listdir(self.out) if n.endswith(".wav")}
        self.assertEqual(wavs, set(gs.SOUNDS))

    def test_check_reports_broken_output(self):
        def truncate(d):
            path = os.path.join(d, "star.wav")
            with open(path, "rb") as f:
                raw = f.read()
            with open(path, "wb") as f:
                f.write(raw[:len(raw) // 2])

        def garbage(d):
            with open(os.path.join(d, "star.wav"), "wb") as f:
                f.write(b"RIFF not really a wave file")

        def missing(d):
            os.remove(os.path.join(d, "star.wav"))

        def edit_manifest(change):
            def apply(d):
                path = os.path.join(d, "sounds.json")
                with open(path) as f:
                    manifest = json.load(f)
                change(manifest)
                with open(path, "w") as f:
                    json.dump(manifest, f)
            return apply

        def wrong_length(m):
            m["star"]["seconds"] += 0.1

        def unlisted(m):
            del m["star"]

        def stereo(d):
            path = os.path.join(d, "star.wav")
            data = samples(path)
            with wave.open(path, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(gs.SR)
                w.writeframes(data.tobytes())

        def too_long(d):
            # Longer than a star may be, with a manifest that agrees.
            data = samples(os.path.join(d, "star.wav"))
            data.extend([0] * gs.frames(0.5))
            write_samples(os.path.join(d, "star.wav"), data)
            edit_manifest(lambda m: m["star"].update(seconds=len(data) / gs.SR))(d)

        def broken_seam(d):
            # Cut short on a loud sample, so the end no longer runs into the start.
            path = os.path.join(d, "music_game.wav")
            data = samples(path)
            cut = next(i for i in range(len(data) * 9 // 10, len(data)) if abs(data[i]) > 8000)
            write_samples(path, data[:cut + 1])
            edit_manifest(lambda m: m["music_game"].update(seconds=(cut + 1) / gs.SR))(d)

        cases = {
            "truncated": (truncate, "star", "truncated"),
            "not a wav": (garbage, "star", "not a valid WAV"),
            "missing file": (missing, "star", "No such file"),
            "length disagrees with manifest": (edit_manifest(wrong_length), "star", "sounds.json says"),
            "missing from manifest": (edit_manifest(unlisted), "star", "missing from sounds.json"),
            "stereo": (stereo, "star", "not 16-bit mono"),
            "outside allowed range": (too_long, "star", "outside"),
            "loop seam jumps": (broken_seam, "music_game", "seam"),
        }
        for label, (damage, name, words) in cases.items():
            with self.subTest(label):
                broken = os.path.join(self.tmp, "broken")
                shutil.rmtree(broken, ignore_errors=True)
                shutil.copytree(self.out, broken)
                damage(broken)
                problems = gs.check(broken)
                self.assertTrue(any(p.startswith(name + ":") and words in p for p in problems), problems)
        self.assertEqual(run("--check", os.path.join(self.tmp, "nowhere")).returncode, 1)


if __name__ == "__main__":
    unittest.main()
