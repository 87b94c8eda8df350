#!/usr/bin/env python3
# Writes the archives whose directories lie, kept beside this script as fixtures:
#   overlapping.zip   forty directory entries share one deflated megabyte of zeros
#   understated.zip   one entry claims 4 KiB unpacked and 1 GiB packed, and unpacks
#                     to 8 MiB
# Run it in this folder; the archives are written byte for byte the same every time.
import struct
import zlib


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def local(name, crc, packed, size):
    return struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0x21, crc, packed, size, len(name), 0) + name


def central(name, crc, packed, size, offset):
    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0x21, crc, packed, size, len(name),
                       0, 0, 0, 0, 0o100600 << 16, offset) + name


def end(count, size, offset):
    return struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, size, offset, 0)


data = bytes(1 << 20)
packed = deflate(data)
crc = zlib.crc32(data)
body = local(b'umowa.xml', crc, len(packed), len(data)) + packed
directory = b''.join(central(b'kopia%03d.xml' % i, crc, len(packed), len(data), 0) for i in range(40))
with open('overlapping.zip', 'wb') as f:
    f.write(body + directory + end(40, len(directory), len(body)))

data = bytes(8 << 20)
packed = deflate(data)
crc = zlib.crc32(data)
body = local(b'umowa.xml', crc, 1 << 30, 4096) + packed
directory = central(b'umowa.xml', crc, 1 << 30, 4096, 0)
with open('understated.zip', 'wb') as f:
    f.write(body + directory + end(1, len(directory), len(body)))

# oversize.zip   one entry whose headers agree on 4 KiB unpacked and on its true packed
#                size, and which unpacks to 8 MiB
data = bytes(8 << 20)
packed = deflate(data)
crc = zlib.crc32(data)
body = local(b'umowa.xml', crc, len(packed), 4096) + packed
directory = central(b'umowa.xml', crc, len(packed), 4096, 0)
with open('oversize.zip', 'wb') as f:
    f.write(body + directory + end(1, len(directory), len(body)))

# disagreeing.zip   the directory names its one entry "inna.xml", the entry's own header
#                   "umowa.xml"
data = b'<komunikat/>' * 10
packed = deflate(data)
crc = zlib.crc32(data)
body = local(b'umowa.xml', crc, len(packed), len(data)) + packed
directory = central(b'inna.xml', crc, len(packed), len(data), 0)
with open('disagreeing.zip', 'wb') as f:
    f.write(body + directory + end(1, len(directory), len(body)))
