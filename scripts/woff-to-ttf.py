#!/usr/bin/env python3
"""Unpacks WOFF 1.0 fonts into plain TrueType/OpenType files (standard library only).

Usage: woff-to-ttf.py in.woff [out.ttf]
The fonts are shipped unpacked so that registering a face needs no decompression.
"""
import struct
import sys
import zlib


def unpack(data: bytes) -> bytes:
    (signature, flavor, _length, num_tables, _res, _total, _maj, _min,
     _meta_off, _meta_len, _meta_orig, _priv_off, _priv_len) = struct.unpack('>4sIIHHIHHIIIII', data[:44])
    if signature != b'wOFF':
        raise ValueError('not a WOFF 1.0 file')
    entries = []
    for i in range(num_tables):
        tag, offset, comp_len, orig_len, checksum = struct.unpack('>4sIIII', data[44 + 20 * i:64 + 20 * i])
        raw = data[offset:offset + comp_len]
        table = zlib.decompress(raw) if comp_len < orig_len else raw
        if len(table) != orig_len:
            raise ValueError('table %s has the wrong length' % tag.decode())
        entries.append((tag, checksum, table))
    entries.sort(key=lambda e: e[0])
    power = 1
    while power * 2 <= num_tables:
        power *= 2
    search_range = power * 16
    header = struct.pack('>IHHHH', flavor, num_tables, search_range, power.bit_length() - 1,
                         num_tables * 16 - search_range)
    offset = 12 + 16 * num_tables
    directory = b''
    body = b''
    for tag, checksum, table in entries:
        directory += struct.pack('>4sIII', tag, checksum, offset + len(body), len(table))
        body += table + b'\0' * ((4 - len(table) % 4) % 4)
    return header + directory + body


if __name__ == '__main__':
    src = sys.argv[1]
    dst = sys.argv[2] if len(sys.argv) > 2 else src.rsplit('.', 1)[0] + '.ttf'
    with open(src, 'rb') as f:
        out = unpack(f.read())
    with open(dst, 'wb') as f:
        f.write(out)
