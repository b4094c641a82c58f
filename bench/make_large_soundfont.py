#!/usr/bin/env python3
"""Writes a SoundFont 2.01 file of 490 MiB laid out like a General MIDI set,
for the bench (it is made when the bench runs, never stored): 128 melodic
presets of bank 0 and a drum kit in bank 128, each preset one instrument of
eight key splits, each split a sample of its own with a sustain loop; the
first eight presets play stereo pairs (a left and a right sample per split),
as the pianos of General MIDI sets do. The sound of a sample is a tone of
its own pitch, repeated whole periods, so that the file is written quickly.

Usage: make_large_soundfont.py OUT.SF2 [MiB]
"""
import math
import struct
import sys

SPLITS = 8
STEREO_PRESETS = 8
RATE = 44100
TAIL = 46  # zero points behind every sample


def chunk(ident, body):
    pad = b"\0" if len(body) % 2 else b""
    return ident + struct.pack("<I", len(body)) + body + pad


def name20(text):
    return text.encode("ascii")[:19].ljust(20, b"\0")


def period(length, seed):
    """One period of a tone with a few harmonics, as 16-bit points."""
    points = []
    for i in range(length):
        x = 2 * math.pi * i / length
        v = math.sin(x) + 0.3 * math.sin(2 * x + seed) + 0.1 * math.sin(5 * x + 2 * seed)
        points.append(int(12000 * v))
    return struct.pack("<%dh" % length, *points)


def main():
    out = sys.argv[1]
    total = int(sys.argv[2]) if len(sys.argv) > 2 else 490
    presets = [(p, 0, "GM %03d" % p) for p in range(128)] + [(0, 128, "Standard Kit")]
    # (preset index, split, channel): channel 0 mono, 1 left, 2 right
    samples = []
    for i in range(len(presets)):
        for k in range(SPLITS):
            if i < STEREO_PRESETS:
                samples += [(i, k, 1), (i, k, 2)]
            else:
                samples.append((i, k, 0))
    data_bytes = total * 1024 * 1024 - 64 * 1024  # room for the lists
    frames = data_bytes // 2 // len(samples) - TAIL

    shdr = bytearray()
    for n, (i, k, channel) in enumerate(samples):
        length = 60 + (n * 37) % 400
        whole = frames // length
        start = n * (frames + TAIL)
        end = start + frames
        loop_end = start + whole * length
        loop_start = loop_end - length * max(1, whole // 4)
        kind = {0: 1, 1: 4, 2: 2}[channel]
        link = n + 1 if channel == 1 else n - 1 if channel == 2 else 0
        root = 36 + (k * 12) % 72
        shdr += name20("S%d-%d%s" % (i, k, "LR"[channel - 1] if channel else ""))
        shdr += struct.pack("<IIIIIBbHH", start, end, loop_start, loop_end, RATE, root, 0, link, kind)
    shdr += name20("EOS") + b"\0" * 26

    inst = bytearray()
    ibag = bytearray()
    igen = bytearray()
    zone = 0
    gen = 0
    sample = 0
    for i, (_, _, label) in enumerate(presets):
        inst += name20(label) + struct.pack("<H", zone)
        for k in range(SPLITS):
            low = k * 16
            high = min(127, low + 15)
            channels = (1, 2) if i < STEREO_PRESETS else (0,)
            for channel in channels:
                ibag += struct.pack("<HH", gen, 0)
                zone += 1
                igen += struct.pack("<HBB", 43, low, high)  # key range
                gen += 1
                if channel:
                    igen += struct.pack("<Hh", 17, -500 if channel == 1 else 500)  # pan
                    gen += 1
                igen += struct.pack("<HH", 54, 1)  # loop
                igen += struct.pack("<HH", 53, sample)  # sample
                gen += 2
                sample += 1
    inst += name20("EOI") + struct.pack("<H", zone)
    ibag += struct.pack("<HH", gen, 0)
    igen += b"\0" * 4

    phdr = bytearray()
    pbag = bytearray()
    pgen = bytearray()
    for i, (number, bank, label) in enumerate(presets):
        phdr += name20(label) + struct.pack("<HHHIII", number, bank, i, 0, 0, 0)
        pbag += struct.pack("<HH", i, 0)
        pgen += struct.pack("<HH", 41, i)  # instrument
    phdr += name20("EOP") + struct.pack("<HHHIII", 0, 0, len(presets), 0, 0, 0)
    pbag += struct.pack("<HH", len(presets), 0)
    pgen += b"\0" * 4
    mod = b"\0" * 10

    info = b"INFO" + chunk(b"ifil", struct.pack("<HH", 2, 1)) + chunk(b"isng", b"EMU8000\0") + chunk(
        b"INAM", b"Large GM\0\0")
    smpl_bytes = len(samples) * (frames + TAIL) * 2
    pdta = b"pdta" + b"".join(
        chunk(ident, bytes(body))
        for ident, body in ((b"phdr", phdr), (b"pbag", pbag), (b"pmod", mod), (b"pgen", pgen), (b"inst", inst),
                            (b"ibag", ibag), (b"imod", mod), (b"igen", igen), (b"shdr", shdr)))
    info_list = chunk(b"LIST", info)
    pdta_list = chunk(b"LIST", pdta)
    sdta_head = b"LIST" + struct.pack("<I", 4 + 8 + smpl_bytes) + b"sdta" + b"smpl" + struct.pack("<I", smpl_bytes)
    riff = 4 + len(info_list) + len(sdta_head) + smpl_bytes + len(pdta_list)
    with open(out, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", riff) + b"sfbk" + info_list + sdta_head)
        # The sample data, a sample at a time.
        for n in range(len(samples)):
            length = 60 + (n * 37) % 400
            whole = frames // length
            f.write(period(length, n % 7) * whole + b"\0" * (2 * (frames - whole * length + TAIL)))
        f.write(pdta_list)


if __name__ == "__main__":
    main()
