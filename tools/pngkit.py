"""PNG writing for the asset tools: 8 bits per channel, no row filters, deflated at level 9. The
game's pictures are flat shapes and gradients: without filters they come out smaller than with
Pillow's adaptive ones (gzipped too), and the game decodes them in well under half the time."""
import struct
import zlib

COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}  # channels to PNG colour type: grey, grey+alpha, RGB, RGBA


def write_png(path, width, height, channels, pixels):
    """`pixels`: rows top first, each `width * channels` bytes."""
    stride = width * channels
    raw = b"".join(b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPES[channels], 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


def save_image(image, path):
    """A Pillow image, kept in its grey, RGB or RGBA mode (others become RGBA)."""
    if image.mode not in ("L", "LA", "RGB", "RGBA"):
        image = image.convert("RGBA")
    write_png(path, image.width, image.height, len(image.mode), image.tobytes())
