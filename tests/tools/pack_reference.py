#!/usr/bin/env python3
"""Checks lumivex-pack against a data-pack writer and reader written here independently.

    pack_reference.py LUMIVEX_PACK WORK_DIR

1. `create` at every level writes exactly the bytes this writer writes (the 4 reserved bytes of
   each stream header are not compared: their value is the writer's own choice).
2. `list` and `extract` read "1zlp" and "2zlp" packs written here, with non-zero reserved bytes.
3. Errors end with a message on stderr and exit status 1, and leave no output behind.
"""
import os
import random
import shutil
import struct
import subprocess
import sys

BLOCK_SIZES = {0: 8192, 1: 32768, 2: 65536, 3: 98304, 4: 131072, 5: 262144, 6: 524288, 7: 786432}
HASH_SLOTS = 262144


def block_size(level):
    return BLOCK_SIZES.get(level, 1048576)


# --- writer -------------------------------------------------------------------------------------

class Bits:
    """Tag words of 16 bits, first bit in bit 15; a word's two bytes are reserved where its first
    bit is needed, so the bytes of the items it flags come after it."""

    def __init__(self, out):
        self.out = out
        self.word_at = None
        self.word = 0
        self.used = 0

    def put(self, bit):
        if self.word_at is None or self.used == 16:
            if self.word_at is not None:
                self.out[self.word_at:self.word_at + 2] = struct.pack('<H', self.word)
            self.word_at = len(self.out)
            self.out += b'\0\0'
            self.word = 0
            self.used = 0
        self.word = (self.word << 1) | bit
        self.used += 1

    def gamma(self, v):
        assert v >= 2
        digits = bin(v)[3:]  # below the leading 1
        for i, d in enumerate(digits):
            self.put(int(d))
            self.put(1 if i + 1 < len(digits) else 0)

    def close(self):
        if self.word_at is not None:
            self.out[self.word_at:self.word_at + 2] = struct.pack('<H', self.word << (16 - self.used))


def hash4(b, p):
    return (((b[p] * 317 + b[p + 1]) * 317 + b[p + 2]) * 317 + b[p + 3]) % HASH_SLOTS


def encode_block(chunk):
    n = len(chunk)
    out = bytearray(chunk[:1])
    if n == 1:
        return bytes(out)
    bits = Bits(out)  # its first word lands right behind the first byte: a bit comes before any data byte
    table = [-1] * HASH_SLOTS
    entered = 0
    p = 1
    while p < n:
        if n - p <= 4:
            for q in range(p, n):
                bits.put(0)
                out.append(chunk[q])
            break
        while entered < p:
            table[hash4(chunk, entered)] = entered
            entered += 1
        cand = table[hash4(chunk, p)]
        length = 0
        if cand >= 0:
            while p + length < n and chunk[cand + length] == chunk[p + length]:
                length += 1
        if length >= 4:
            offset = p - cand
            bits.put(1)
            bits.gamma(length - 2)
            bits.gamma((offset - 1) // 256 + 2)
            out.append((offset - 1) % 256)
            p += length
        else:
            bits.put(0)
            out.append(chunk[p])
            p += 1
    bits.close()
    assert len(out) <= n + n // 8 + 64
    return bytes(out)


def encode_stream(data, level, reserved=b'\0\0\0\0'):
    bs = block_size(level)
    blocks = [encode_block(data[i:i + bs]) for i in range(0, len(data), bs)]
    return b'1zlb' + reserved + struct.pack('<QQ', len(data), bs) + b''.join(blocks)


def write_pack(entries, level=9, version=2, reserved=b'\0\0\0\0'):
    """entries: [(name bytes, data)]. Returns (pack bytes, offsets of the streams' reserved bytes)."""
    out = bytearray(b'2zlp' if version == 2 else b'1zlp')
    reserved_at = []
    for name, data in entries:
        stream = encode_stream(data, level, reserved)
        stored = stream if len(stream) < len(data) else data
        if version == 2:
            out += struct.pack('<QQh', len(data), len(stored), len(name))
        else:
            out += struct.pack('<QQi', len(data), len(stored), len(name)) + b'\x5a\x5a\x5a\x5a'
        out += name
        if stored is stream:
            reserved_at.append(len(out) + 4)
        out += stored
    return bytes(out), reserved_at


# --- reader (to check the writer above against itself) -------------------------------------------

def decode_stream(s):
    assert s[:4] == b'1zlb'
    size, bs = struct.unpack_from('<QQ', s, 8)
    out = bytearray()
    ip = 24
    while len(out) < size:
        want = min(bs, size - len(out))
        start = len(out)
        out.append(s[ip])
        ip += 1
        word, left = 0, 0

        def bit():
            nonlocal word, left, ip
            if left == 0:
                word = s[ip] | (s[ip + 1] << 8)
                ip += 2
                left = 16
            left -= 1
            return (word >> left) & 1

        def gamma():
            v = 1
            while True:
                v = 2 * v + bit()
                if not bit():
                    return v

        while len(out) - start < want:
            if bit():
                length = gamma() + 2
                hi = gamma()
                offset = (hi - 2) * 256 + s[ip] + 1
                ip += 1
                for _ in range(length):
                    out.append(out[-offset])
            else:
                out.append(s[ip])
                ip += 1
    return bytes(out)


# --- the checks -----------------------------------------------------------------------------------

FAILURES = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)
        print('FAIL:', what, file=sys.stderr)


def run(tool, *args):
    return subprocess.run([tool, *args], capture_output=True)


def inputs(rng):
    text = open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'pack_reference.py'), 'rb').read()
    far = bytes(rng.randrange(256) for _ in range(70000))
    yield 'empty', b''
    yield 'one', b'x'
    yield 'four', b'abcd'
    yield 'five', b'aaaaa'
    yield 'abc', b'abc'
    yield 'a64', b'a' * 64
    yield 'text', text
    yield 'noise', bytes(rng.randrange(256) for _ in range(5000))
    yield 'runs', b''.join(bytes([rng.randrange(4)]) * rng.randrange(1, 700) for _ in range(120))
    # repeats more than 65,536 bytes apart (large H), cut across 8 KiB and 32 KiB blocks
    yield 'far', far + b'-' + far[:9000] + bytes(rng.randrange(256) for _ in range(100)) + far[30000:31000]
    yield 'edge', (text * 4)[:8193]


def check_create(tool, work, rng):
    cases = list(inputs(rng))
    paths = []
    for name, data in cases:
        path = os.path.join(work, name + '.bin')
        with open(path, 'wb') as f:
            f.write(data)
        paths.append(path)
    # One pack per level holding every input; "--level" left out means the default, 9.
    for level in [None, -7, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31]:
        out = os.path.join(work, 'created.data')
        args = ['create'] + ([] if level is None else ['--level', str(level)]) + [out] + paths
        r = run(tool, *args)
        check(r.returncode == 0, f'create at level {level}: {r.stderr!r}')
        if r.returncode != 0:
            continue
        got = bytearray(open(out, 'rb').read())
        want, reserved_at = write_pack([(n.encode() + b'.bin', d) for n, d in cases],
                                       9 if level is None else level)
        want = bytearray(want)
        for at in reserved_at:
            if at + 4 <= len(got):
                got[at:at + 4] = b'\0\0\0\0'
        check(bytes(got) == bytes(want), f'create at level {level}: {len(got)} bytes, expected {len(want)}')
    # An entry larger than 1 MiB: two blocks at the default level and at level 7.
    big = (b''.join(bytes([rng.randrange(8)]) * rng.randrange(1, 30) for _ in range(150000)))[:1100000]
    big_path = os.path.join(work, 'big.bin')
    with open(big_path, 'wb') as f:
        f.write(big)
    for level in [7, 9]:
        out = os.path.join(work, 'big.data')
        r = run(tool, 'create', '--level', str(level), out, 'B=' + big_path)
        check(r.returncode == 0, f'create big at level {level}')
        if r.returncode != 0:
            continue
        got = bytearray(open(out, 'rb').read())
        want, reserved_at = write_pack([(b'B', big)], level)
        for at in reserved_at:
            got[at:at + 4] = b'\0\0\0\0'
        check(bytes(got) == want, f'create big at level {level}')
    # The worked a.txt pack, named by NAME=PATH.
    with open(os.path.join(work, 'abc'), 'wb') as f:
        f.write(b'abc')
    out = os.path.join(work, 'a.data')
    r = run(tool, 'create', out, 'a.txt=' + os.path.join(work, 'abc'))
    check(r.returncode == 0 and open(out, 'rb').read() == bytes.fromhex(
        '327a6c70 0300000000000000 0300000000000000 0500 612e747874 616263'.replace(' ', '')),
        'the 30-byte a.txt pack')


def check_read(tool, work, rng):
    noise = bytes(rng.randrange(256) for _ in range(3000))
    entries = [
        ('music/menu.ogg'.encode(), b'OggS' + b'\x01\x02' * 9000),
        ('empty'.encode(), b''),
        ('Wörter.txt'.encode(), b'the quick brown fox jumps over the lazy dog\n' * 300),
        ('noise'.encode(), noise),
        ('abc'.encode(), b'abc'),
    ]
    for data in (d for _, d in entries):
        check(decode_stream(encode_stream(data, 0)) == data, 'the reference codec round-trips')
    for version in (1, 2):
        for level in (0, 9):
            pack, _ = write_pack(entries, level, version, reserved=b'\x13\x37\xbe\xef')
            path = os.path.join(work, f'v{version}-{level}.data')
            with open(path, 'wb') as f:
                f.write(pack + b'\0' * 7)  # trailing bytes shorter than a header are ignored
            r = run(tool, 'list', path)
            lines = r.stdout.decode('utf-8').splitlines()
            want = []
            for name, data in entries:
                s = encode_stream(data, level)
                want.append(f'{name.decode()}\t{len(data)}\t{len(s) if len(s) < len(data) else len(data)}')
            check(r.returncode == 0 and lines == want, f'list of a version {version} pack: {lines}')
            for name, data in entries:
                out = os.path.join(work, 'extracted')
                r = run(tool, 'extract', path, name.decode(), out)
                check(r.returncode == 0 and open(out, 'rb').read() == data,
                      f'extract {name!r} from a version {version} pack at level {level}')


def check_errors(tool, work):
    missing = os.path.join(work, 'missing.data')
    out = os.path.join(work, 'never')
    good = os.path.join(work, 'a.data')
    for args in (['list', missing], ['list', os.path.join(work, 'abc')], ['extract', good, 'b.txt', out],
                 ['extract', good, 'A.TXT', out], ['extract', missing, 'a.txt', out],
                 ['create', out, missing], ['create', '--level', 'x', out, good], ['frobnicate'], [],
                 ['create', out]):
        r = run(tool, *args)
        check(r.returncode == 1 and r.stderr.strip() != b'', f'{args} fails with a message')
        check(not os.path.exists(out), f'{args} leaves no output')


def main():
    tool, work = sys.argv[1], sys.argv[2]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    rng = random.Random(20240611)
    check_create(tool, work, rng)
    check_read(tool, work, rng)
    check_errors(tool, work)
    if FAILURES:
        print(f'{len(FAILURES)} check(s) failed', file=sys.stderr)
        return 1
    print('lumivex-pack matches the reference writer and reader')
    return 0


if __name__ == '__main__':
    sys.exit(main())
