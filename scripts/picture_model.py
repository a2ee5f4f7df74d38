"""picture_model.py: the playground's picture of a screen, worked out from
play/picture.h on its own, for the tests to compare what it drew with:
cells of each entry's colour, the faint grid and the rulers from scale 4 up,
and the strip of used entries."""

BACKGROUND = (224, 224, 224)
INK = (64, 64, 64)
# The rulers' digits, five rows of three dots each, "#" a dot.
DIGITS = ["###|# #|# #|# #|###", " # |## | # | # |###", "###|  #|###|#  |###", "###|  #|###|  #|###",
          "# #|# #|###|  #|  #", "###|#  |###|  #|###", "###|#  |###|# #|###", "###|  #|  #|  #|  #",
          "###|# #|###|# #|###", "###|# #|###|  #|###"]


def faint(c):
    return tuple((7 * v + 128) // 8 for v in c)


def label(rows, left, top, n, f):
    """Draws n in digits of f x f dots, one dot column apart."""
    for i, ch in enumerate(str(n)):
        dots = DIGITS[int(ch)].replace("|", "")
        for k, dot in enumerate(dots):
            if dot == "#":
                for y in range(f):
                    for x in range(f):
                        rows[top + k // 3 * f + y][left + 4 * f * i + k % 3 * f + x] = INK


def label_width(n, f):
    return len(str(n)) * 4 * f - f


def expected_picture(cells, scale, colour=lambda i: (i, i, i)):
    """(width, height, rows of (r, g, b), left, top) of the picture of
    `cells` (the screen's entries, top row first) with colour(entry) for
    each entry; left and top are where the cells begin."""
    h, w = len(cells), len(cells[0])
    used = sorted({v for row in cells for v in row})
    swatch = max(scale, 6)
    f = 0 if scale < 4 else 2 if scale >= 12 else 1
    top = 9 * f + 1 if f else 0
    left = 1 + 4 * f + max(label_width(y, f) for y in range(0, h, 5)) if f else 0
    mid = (scale - 1) // 2
    body = max(w * scale, min(len(used), 16) * (swatch + 1))
    width = left + body
    if f:
        last = (w - 1) // 5 * 5
        width = max(width, left + last * scale + mid - (label_width(last, f) - 1) // 2 + label_width(last, f))
    per_row = body // (swatch + 1)
    strip = top + h * scale + scale
    height = strip + (len(used) + per_row - 1) // per_row * (swatch + 1)
    rows = [[BACKGROUND] * width for _ in range(height)]
    for y in range(h * scale):
        for x in range(w * scale):
            c = colour(cells[y // scale][x // scale])
            grid = scale >= 4 and (x % scale == scale - 1 or y % scale == scale - 1)
            rows[top + y][left + x] = faint(c) if grid else c
    if f:
        for x in range(w):
            cx, length = left + x * scale + mid, 3 * f if x % 5 == 0 else f
            for y in range(top - 1 - length, top - 1):
                rows[y][cx] = INK
            if x % 5 == 0:
                label(rows, cx - (label_width(x, f) - 1) // 2, 0, x, f)
        for y in range(h):
            cy, length = top + y * scale + mid, 3 * f if y % 5 == 0 else f
            for x in range(left - 1 - length, left - 1):
                rows[cy][x] = INK
            if y % 5 == 0:
                label(rows, left - 1 - 4 * f - label_width(y, f), cy - (5 * f - 1) // 2, y, f)
    for k, v in enumerate(used):
        x0, y0 = left + k % per_row * (swatch + 1), strip + k // per_row * (swatch + 1)
        for y in range(y0, y0 + swatch):
            for x in range(x0, x0 + swatch):
                rows[y][x] = colour(v)
    return width, height, rows, left, top
