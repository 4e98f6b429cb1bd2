#!/usr/bin/env python3
"""Writes the small seed files of the pack fuzz targets into tests/fuzz/corpus/.

    make_pack_seeds.py        (run again only when the seeds should change)

Packs and streams come from the reference writer in pack_reference.py, ZIP archives from Python's
zipfile module.
"""
import io
import os
import struct
import sys
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pack_reference as ref  # noqa: E402

CORPUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fuzz', 'corpus')
TEXT = b'[Language]\ntLangFileNAME=English\ntLangFileNAME=English\nabcabcabcabc\n'


def stream_with_blocks(data, bs):
    blocks = [ref.encode_block(data[i:i + bs]) for i in range(0, len(data), bs)]
    return b'1zlb\0\0\0\0' + struct.pack('<QQ', len(data), bs) + b''.join(blocks)


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def main():
    put('fuzz_pack', 'a_txt', ref.write_pack([(b'a.txt', b'abc')])[0])
    put('fuzz_pack', 'compressed', ref.write_pack([(b'a', b'a' * 64), (b't', TEXT * 3)], level=0)[0])
    put('fuzz_pack', 'version1', ref.write_pack([(b'x', TEXT * 2), (b'', b'')], level=0, version=1)[0])
    small_blocks = stream_with_blocks(TEXT * 2, 16)
    put('fuzz_pack', 'small_blocks', b'2zlp' + struct.pack('<QQh', len(TEXT) * 2, len(small_blocks), 1) + b's'
        + small_blocks + b'\0\0\0')
    put('fuzz_stream', 'a64', ref.encode_stream(b'a' * 64, 0))
    put('fuzz_stream', 'text', ref.encode_stream(TEXT * 4, 0))
    put('fuzz_stream', 'small_blocks', small_blocks)
    put('fuzz_stream', 'empty', ref.encode_stream(b'', 0))
    z = io.BytesIO()
    with zipfile.ZipFile(z, 'w') as archive:
        archive.writestr('en_GB.language', TEXT, compress_type=zipfile.ZIP_STORED)
        archive.writestr('flags/', b'')
        archive.writestr('Français.language', TEXT * 3, compress_type=zipfile.ZIP_DEFLATED)
        archive.writestr('empty.language', b'')
    put('fuzz_zip', 'languages', z.getvalue())


if __name__ == '__main__':
    main()
