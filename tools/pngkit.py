"""PNG writing for the asset tools: 8 bits per channel, no row filters, deflated at level 9. The
game's pictures are flat shapes and gradients: without filters they come out smaller than with
Pillow's adaptive ones (gzipped too), and the game decodes them in well under half the time.

Each picture is then offered to pngquant (Debian: pngquant), which maps it to a palette of at most
`colours` colours with dithering: the anti-aliased lettering and shading of a few thousand colours
come out a half to a third of the size with no difference at the size they are drawn. The smaller
file of the two is kept; `colours=0` keeps every colour."""
import struct
import subprocess
import zlib

COLOUR_TYPES = {1: 0, 2: 4, 3: 2, 4: 6}  # channels to PNG colour type: grey, grey+alpha, RGB, RGBA


def quantised_png(png, colours):
    """`png`'s bytes mapped to a palette by pngquant, or `png` itself when that is no smaller."""
    # The slowest, most thorough search; no metadata. Its output depends on nothing but the input.
    run = subprocess.run(["pngquant", "--speed", "1", "--strip", str(colours), "-"], input=png, capture_output=True,
                         check=False)
    if run.returncode != 0:
        raise SystemExit(f"pngquant failed ({run.returncode}): {run.stderr.decode(errors='replace').strip()}")
    return run.stdout if len(run.stdout) < len(png) else png


def write_png(path, width, height, channels, pixels, colours=256):
    """`pixels`: rows top first, each `width * channels` bytes."""
    stride = width * channels
    raw = b"".join(b"\x00" + pixels[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, COLOUR_TYPES[channels], 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(quantised_png(png, colours) if colours else png)


def save_image(image, path, colours=256):
    """A Pillow image, kept in its grey, RGB or RGBA mode (others become RGBA)."""
    if image.mode not in ("L", "LA", "RGB", "RGBA"):
        image = image.convert("RGBA")
    write_png(path, image.width, image.height, len(image.mode), image.tobytes(), colours)
