# Makes the graphic file fixtures in the folder given as the first argument, each with NAME.rgba: the straight RGBA
# pixels as PIL decodes the file (top row first).
import os, struct, subprocess, sys
from PIL import Image

out = sys.argv[1]
def path(name): return os.path.join(out, name)

def reference(name, image=None):
    image = image or Image.open(path(name))
    image.load()
    with open(path(name) + '.rgba', 'wb') as f:
        f.write(struct.pack('<ii', *image.size) + image.convert('RGBA').tobytes())

def pattern(w, h, mode='RGB'):
    im = Image.new(mode, (w, h))
    for y in range(h):
        for x in range(w):
            v = (x * 37 + y * 91) % 256, (x * 13 + y * 53 + 40) % 256, (x * 71 + y * 7 + 90) % 256
            im.putpixel((x, y), v + ((x * 50 + y * 30) % 256,) if mode == 'RGBA' else v)
    return im

def bmp(name, w, h, bpp, rows, table=b'', used=0, header=40, compression=0, gap=0):
    info = struct.pack('<IHHHH', 12, w, h, 1, bpp) if header == 12 else \
        struct.pack('<IiiHHIIiiII', header, w, h, 1, bpp, compression, 0, 2835, 2835, used, 0) + b'\0' * (header - 40)
    offset = 14 + len(info) + len(table) + gap
    data = b''.join(rows)
    with open(path(name), 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + table + b'\0' * gap + data)

pattern(7, 5).save(path('rgb24.bmp')); reference('rgb24.bmp')
# 32 bits with translucent alpha, rows bottom first.
im = pattern(5, 3, 'RGBA')
bmp('rgba32.bmp', 5, 3, 32, [bytes(b for x in range(5) for b in (lambda p: (p[2], p[1], p[0], p[3]))(im.getpixel((x, y))))
                           for y in reversed(range(3))])
reference('rgba32.bmp', im)
# 8 bits: 256 colours from PIL; 16 used colours and a gap before the rows that only the data offset tells.
pattern(9, 4).convert('P', palette=Image.ADAPTIVE, colors=256).save(path('p256.bmp')); reference('p256.bmp')
table16 = b''.join(struct.pack('BBBB', i * 16, 255 - i * 16, i * 7, 0) for i in range(16))
rows8 = [bytes(((x + y) % 16) for x in range(6)) + b'\0\0' for y in range(3)]
bmp('p16.bmp', 6, 3, 8, rows8, table16, used=16, gap=10)
im = Image.new('RGB', (6, 3))
for y in range(3):
    for x in range(6):
        i = (x + 2 - y) % 16
        im.putpixel((x, y), (i * 7, 255 - i * 16, i * 16))
reference('p16.bmp', im)
# 4 bits, width 5: 3 bytes a row padded to 4.
rows4 = [bytes([(x % 16) << 4 | ((x + 1) % 16) for x in (y, y + 2, y + 4)]) + b'\0' for y in range(2)]
bmp('p4.bmp', 5, 2, 4, rows4, table16, used=16); reference('p4.bmp')
# Core header: 3-byte colour entries, always 2^depth of them.
table3 = b''.join(struct.pack('BBB', i, 255 - i, (i * 3) % 256) for i in range(256))
bmp('core.bmp', 3, 2, 8, [bytes([0, 100, 255, 0]), bytes([7, 8, 9, 0])], table3, header=12); reference('core.bmp')
# Bad files.
bmp('v4.bmp', 2, 2, 24, [b'\0' * 8] * 2, header=108)
bmp('rle.bmp', 2, 2, 8, [b'\0' * 4] * 2, table16, used=16, compression=1)
Image.new('1', (8, 2)).save(path('mono.bmp'))
bmp('zero.bmp', 0, 2, 24, [])
bmp('huge.bmp', 40000, 2, 24, [])
bmp('big.bmp', 30000, 30000, 32, [])
bmp('topfirst.bmp', 2, -2, 24, [bytes([1, 2, 3, 4, 5, 6, 0, 0]), bytes([7, 8, 9, 10, 11, 12, 0, 0])])
table_short = b''.join(struct.pack('BBBB', 10, 20, 30, 0) for i in range(2))
bmp('index.bmp', 2, 1, 8, [bytes([1, 200, 0, 0])], table_short, used=2)

# PNG.
pal = Image.new('P', (4, 2)); pal.putpalette([255, 0, 0, 0, 255, 0, 0, 0, 255])
for x in range(4):
    for y in range(2):
        pal.putpixel((x, y), (x + y) % 3)
pal.save(path('trns.png'), transparency=1); reference('trns.png')
grey = Image.new('I;16', (3, 2))
for i, v in enumerate([0, 300, 65535, 4660, 40000, 255]):
    grey.putpixel((i % 3, i // 3), v)
grey.save(path('grey16.png'))
with open(path('grey16.png') + '.rgba', 'wb') as f:
    f.write(struct.pack('<ii', 3, 2) + b''.join(bytes([v >> 8] * 3 + [255]) for v in [0, 300, 65535, 4660, 40000, 255]))
pattern(9, 7).save(path('plain.png')); reference('plain.png')
subprocess.check_call(['convert', path('plain.png'), '-interlace', 'PNG', path('interlaced.png')])
reference('interlaced.png')

# PSD by ImageMagick: raw and RLE, 3 and 4 channels, CMYK.
pattern(6, 4).save(path('src3.png')); pattern(6, 4, 'RGBA').save(path('src4.png'))
for name, src, compress in (('rgb_raw.psd', 'src3.png', 'None'), ('rgb_rle.psd', 'src3.png', 'RLE'),
                            ('rgba.psd', 'src4.png', 'RLE')):
    subprocess.check_call(['convert', path(src), '-compress', compress, path(name)])
    reference(name, Image.open(path(src)).convert('RGBA'))
subprocess.check_call(['convert', path('src3.png'), '-colorspace', 'CMYK', path('cmyk.psd')])
# Two RGB channels, raw.
with open(path('two.psd'), 'wb') as f:
    f.write(b'8BPS' + struct.pack('>H6xHIIHH', 1, 2, 1, 3, 8, 3) + struct.pack('>IIIH', 0, 0, 0, 0) +
            bytes([10, 20, 30]) + bytes([40, 50, 60]))
