"""Small SVG drawing kit for the shadow-theatre pictures.

Shapes are collected into an Art together with their extents, so a character can be drawn
once in its own frame and then fitted into a figure, a portrait or a scene.
"""

import math

# The one palette everything is drawn from.
GLOW = "#ffd58a"     # lamp glow
AMBER = "#f2a54a"
APRICOT = "#e8844a"
RUST = "#8c3b22"
NIGHT = "#1c2340"    # night sky
INK = "#1d120c"      # silhouettes
PAPER = "#f6e6c8"
WHITE = "#ffffff"
HONEY = "#f7be62"    # between glow and amber, for gradient steps
EMBER = "#b3552c"    # between apricot and rust

PALETTE = [
    ("lamp glow", GLOW), ("honey", HONEY), ("amber", AMBER), ("apricot", APRICOT),
    ("ember", EMBER), ("rust", RUST), ("night blue", NIGHT), ("silhouette", INK),
    ("paper", PAPER), ("white", WHITE),
]


# Decimal places written; whole units are plenty at the sizes the pictures are drawn.
_PREC = [0]


class precision:
    """with precision(1): ... writes one decimal place, for small icons."""

    def __init__(self, n):
        self.n = n

    def __enter__(self):
        self.old = _PREC[0]
        _PREC[0] = self.n

    def __exit__(self, *exc):
        _PREC[0] = self.old


def f(v):
    """Short fixed-precision number, so output is stable and small."""
    s = "%.*f" % (_PREC[0], v)
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s == "-0":
        s = "0"
    return s


def pt(p):
    y = f(p[1])
    return f(p[0]) + ("" if y.startswith("-") else " ") + y


# ---------------------------------------------------------------- affine helpers
def mat_mul(a, b):
    a0, a1, a2, a3, a4, a5 = a
    b0, b1, b2, b3, b4, b5 = b
    return (a0 * b0 + a2 * b1, a1 * b0 + a3 * b1, a0 * b2 + a2 * b3, a1 * b2 + a3 * b3,
            a0 * b4 + a2 * b5 + a4, a1 * b4 + a3 * b5 + a5)


def mat_apply(m, p):
    return (m[0] * p[0] + m[2] * p[1] + m[4], m[1] * p[0] + m[3] * p[1] + m[5])


def translate(x, y):
    return (1, 0, 0, 1, x, y)


def scale(sx, sy=None):
    return (sx, 0, 0, sx if sy is None else sy, 0, 0)


def rotate(deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    r = (c, s, -s, c, 0, 0)
    return mat_mul(translate(cx, cy), mat_mul(r, translate(-cx, -cy)))


def compose(*ms):
    out = (1, 0, 0, 1, 0, 0)
    for m in ms:
        out = mat_mul(out, m)
    return out


def mat_str(m):
    if m[0] == 1 and m[1] == 0 and m[2] == 0 and m[3] == 1:
        return "translate(%s %s)" % (f(m[4]), f(m[5]))
    return "matrix(%s)" % " ".join(("%.4f" % v).rstrip("0").rstrip(".") if i < 4 else f(v)
                                    for i, v in enumerate(m))


# ---------------------------------------------------------------- curves
def _is_sharp(p):
    return len(p) > 2 and not p[2]


def smooth_closed(pts, t=1.0):
    """Closed Catmull-Rom curve through pts; a point given as (x, y, 0) is a sharp corner."""
    n = len(pts)
    d = ["M" + pt(pts[0])]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        k1 = 0 if _is_sharp(p1) else t / 6.0
        k2 = 0 if _is_sharp(p2) else t / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * k1, p1[1] + (p2[1] - p0[1]) * k1)
        c2 = (p2[0] - (p3[0] - p1[0]) * k2, p2[1] - (p3[1] - p1[1]) * k2)
        if k1 == 0 and k2 == 0:
            d.append("L" + pt(p2))
        else:
            d.append("C" + pt(c1) + " " + pt(c2) + " " + pt(p2))
    d.append("Z")
    return "".join(d)


def smooth_open(pts, t=1.0):
    n = len(pts)
    d = ["M" + pt(pts[0])]
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[0]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[n - 1]
        k1 = 0 if _is_sharp(p1) else t / 6.0
        k2 = 0 if _is_sharp(p2) else t / 6.0
        c1 = (p1[0] + (p2[0] - p0[0]) * k1, p1[1] + (p2[1] - p0[1]) * k1)
        c2 = (p2[0] - (p3[0] - p1[0]) * k2, p2[1] - (p3[1] - p1[1]) * k2)
        d.append("C" + pt(c1) + " " + pt(c2) + " " + pt(p2))
    return "".join(d)


def sample_open(pts, per=10):
    """Points along the open Catmull-Rom curve through pts."""
    n = len(pts)
    if n == 2:
        return [(pts[0][0] + (pts[1][0] - pts[0][0]) * i / per,
                 pts[0][1] + (pts[1][1] - pts[0][1]) * i / per) for i in range(per + 1)]
    out = []
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[0]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[n - 1]
        for j in range(per):
            s = j / per
            s2, s3 = s * s, s * s * s
            out.append(tuple(0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * s +
                                    (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * s2 +
                                    (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * s3)
                             for k in range(2)))
    out.append((pts[-1][0], pts[-1][1]))
    return out


def taper_outline(pts, widths, per=None):
    """Closed polygon around a centreline whose width goes through the given values."""
    if per is None:
        span = sum(math.hypot(q[0] - p[0], q[1] - p[1]) for p, q in zip(pts, pts[1:]))
        per = max(2, min(8, int(span / (len(pts) - 1) / 14)))
    c = sample_open(pts, per)
    n = len(c)
    if isinstance(widths, (int, float)):
        widths = [widths, widths]
    left, right = [], []
    for i, p in enumerate(c):
        a = c[max(i - 1, 0)]
        b = c[min(i + 1, n - 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ln, dx / ln
        u = i / (n - 1) * (len(widths) - 1)
        k = min(int(u), len(widths) - 2)
        w = widths[k] + (widths[k + 1] - widths[k]) * (u - k)
        left.append((p[0] + nx * w / 2, p[1] + ny * w / 2))
        right.append((p[0] - nx * w / 2, p[1] - ny * w / 2))
    return left + right[::-1]


def poly_d(pts, close=True):
    return "M" + "L".join(pt(p) for p in pts) + ("Z" if close else "")


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        out.append((cx + r * math.cos(a), cy + r * math.sin(a), 0))
    return out


def arc_pts(cx, cy, rx, ry, a0, a1, n=12):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


# ---------------------------------------------------------------- the drawing
class Art:
    """A list of SVG elements in one local frame, with their extents."""

    def __init__(self):
        self.parts = []
        self.x0 = self.y0 = math.inf
        self.x1 = self.y1 = -math.inf

    # extents
    def _grow(self, pts, pad=0.0):
        for p in pts:
            self.x0 = min(self.x0, p[0] - pad)
            self.y0 = min(self.y0, p[1] - pad)
            self.x1 = max(self.x1, p[0] + pad)
            self.y1 = max(self.y1, p[1] + pad)

    @property
    def box(self):
        return (self.x0, self.y0, self.x1, self.y1)

    @property
    def width(self):
        return self.x1 - self.x0

    @property
    def height(self):
        return self.y1 - self.y0

    @staticmethod
    def _attrs(fill, opacity, extra):
        # ink is the document's inherited fill (see Doc.text), so it needs no attribute
        s = "" if fill == INK else ' fill="%s"' % fill
        if opacity is not None and opacity < 1:
            s += ' opacity="%s"' % ("%.2f" % opacity).rstrip("0").rstrip(".")
        return s + (" " + extra if extra else "")

    def raw(self, text, pts=(), pad=0.0):
        self.parts.append(text)
        self._grow(pts, pad)
        return self

    def path(self, d, pts, fill=INK, opacity=None, extra="", nobox=False):
        self.parts.append('<path d="%s"%s/>' % (_tight(d), self._attrs(fill, opacity, extra)))
        if not nobox:
            self._grow(pts)
        return self

    def blob(self, pts, fill=INK, t=1.0, opacity=None, extra=""):
        return self.path(smooth_closed(pts, t), pts, fill, opacity, extra)

    def poly(self, pts, fill=INK, opacity=None, extra=""):
        return self.path(poly_d(pts), pts, fill, opacity, extra)

    def circle(self, cx, cy, r, fill=INK, opacity=None, extra="", nobox=False):
        self.parts.append('<circle cx="%s" cy="%s" r="%s"%s/>'
                          % (f(cx), f(cy), f(r), self._attrs(fill, opacity, extra)))
        if not nobox:
            self._grow([(cx, cy)], r)
        return self

    def ellipse(self, cx, cy, rx, ry, fill=INK, rot=0.0, opacity=None, extra=""):
        tr = ' transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy)) if rot else ""
        self.parts.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s%s/>'
                          % (f(cx), f(cy), f(rx), f(ry), tr, self._attrs(fill, opacity, extra)))
        self._grow([(cx, cy)], max(rx, ry))
        return self

    def rect(self, x, y, w, h, fill=INK, rx=0.0, opacity=None, extra=""):
        r = ' rx="%s"' % f(rx) if rx else ""
        self.parts.append('<rect x="%s" y="%s" width="%s" height="%s"%s%s/>'
                          % (f(x), f(y), f(w), f(h), r, self._attrs(fill, opacity, extra)))
        self._grow([(x, y), (x + w, y + h)])
        return self

    def line(self, pts, w, color=INK, opacity=None, smooth=True, cap="round"):
        """A stroked limb, rod or string of constant width."""
        d = smooth_open(pts) if smooth and len(pts) > 2 else poly_d(pts, close=False)
        op = ""
        if opacity is not None and opacity < 1:
            op = ' opacity="%s"' % ("%.2f" % opacity).rstrip("0").rstrip(".")
        if color is None:   # styled by an enclosing stroke_group
            self.parts.append('<path d="%s" stroke-width="%s"/>' % (_tight(d), f(w)))
        else:
            self.parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" '
                              'stroke-linecap="%s" stroke-linejoin="round"%s/>'
                              % (_tight(d), color, f(w), cap, op))
        self._grow(pts, w / 2.0)
        return self

    def stroke_group(self, other, color=INK, opacity=None):
        """Embed lines drawn with color=None, sharing one round-capped stroke style."""
        op = ""
        if opacity is not None and opacity < 1:
            op = ' opacity="%s"' % ("%.2f" % opacity).rstrip("0").rstrip(".")
        self.parts.append('<g fill="none" stroke="%s" stroke-linecap="round" '
                          'stroke-linejoin="round"%s>%s</g>' % (color, op, "".join(other.parts)))
        self._grow([(other.x0, other.y0), (other.x1, other.y1)])
        return self

    def taper(self, pts, widths, fill=INK, opacity=None, round_ends=True):
        """A tail, horn or plume: a filled band whose width changes along it."""
        out = taper_outline(pts, widths)
        self.path(poly_d(out), out, fill, opacity)
        if round_ends:
            w = widths if isinstance(widths, (list, tuple)) else [widths, widths]
            if w[0] > 2:
                self.circle(pts[0][0], pts[0][1], w[0] / 2.0, fill, opacity)
            if w[-1] > 2:
                self.circle(pts[-1][0], pts[-1][1], w[-1] / 2.0, fill, opacity)
        return self

    def eye(self, x, y, r=4.5):
        """Cut-out eye: the lamp shows through the puppet."""
        return self.circle(x, y, r, GLOW, nobox=True)

    def put(self, other, m=(1, 0, 0, 1, 0, 0), opacity=None):
        """Embed another Art under the affine matrix m."""
        if not other.parts:
            return self
        op = ""
        if opacity is not None and opacity < 1:
            op = ' opacity="%s"' % ("%.2f" % opacity).rstrip("0").rstrip(".")
        self.parts.append('<g transform="%s"%s>%s</g>' % (mat_str(m), op, "".join(other.parts)))
        corners = [(other.x0, other.y0), (other.x1, other.y0), (other.x0, other.y1),
                   (other.x1, other.y1)]
        self._grow([mat_apply(m, c) for c in corners])
        return self

    def svg(self):
        return "".join(self.parts)


def _tight(d):
    """Drop separators the path grammar does not need."""
    return d.replace(" -", "-").replace("C-", "C-").replace("L-", "L-")


def fit_matrix(art, w, h, margin=0.0, anchor="bottom", flip=False, max_scale=None):
    """Matrix that fits art into a w x h box; 'bottom' stands it on the lower edge."""
    aw, ah = art.width, art.height
    s = min((w - 2 * margin) / aw, (h - 2 * margin) / ah)
    if max_scale:
        s = min(s, max_scale)
    cx = (art.x0 + art.x1) / 2.0
    sx = -s if flip else s
    if anchor == "bottom":
        return (sx, 0, 0, s, w / 2.0 - sx * cx, h - s * art.y1)
    cy = (art.y0 + art.y1) / 2.0
    return (sx, 0, 0, s, w / 2.0 - sx * cx, h / 2.0 - s * cy)


def place(art, x, ground, height, flip=False):
    """Matrix putting art's feet at (x, ground) with the given height."""
    s = height / art.height
    cx = (art.x0 + art.x1) / 2.0
    sx = -s if flip else s
    return (sx, 0, 0, s, x - sx * cx, ground - s * art.y1)


class Doc:
    """One SVG file: defs plus body."""

    def __init__(self, w, h, desc=None):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None, gid=None):
        gid = gid or self.uid("r")
        extra = ""
        if fx is not None:
            extra += ' fx="%s" fy="%s"' % (f(fx) if units else "%.3f" % fx,
                                           f(fy) if units else "%.3f" % fy)
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        num = f if units else (lambda v: "%.3f" % v)
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                         % (gid, num(cx), num(cy), num(r), extra, u, _stops(stops)))
        return "url(#%s)" % gid

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units=False, gid=None):
        gid = gid or self.uid("l")
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        num = f if units else (lambda v: "%.3f" % v)
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s'
                         '</linearGradient>' % (gid, num(x1), num(y1), num(x2), num(y2), u,
                                                _stops(stops)))
        return "url(#%s)" % gid

    def blur(self, sd):
        gid = self.uid("b")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (gid, f(sd)))
        return "url(#%s)" % gid

    def clip_circle(self, cx, cy, r):
        gid = self.uid("c")
        self.defs.append('<clipPath id="%s"><circle cx="%s" cy="%s" r="%s"/></clipPath>'
                         % (gid, f(cx), f(cy), f(r)))
        return "url(#%s)" % gid

    def clip_path(self, d):
        gid = self.uid("c")
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (gid, d))
        return "url(#%s)" % gid

    def add(self, x):
        self.body.append(x.svg() if isinstance(x, Art) else x)
        return self

    def text(self):
        head = ('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="%d" height="%d" '
                'viewBox="0 0 %d %d">' % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        body = '<g fill="%s">\n%s\n</g>' % (INK, "\n".join(self.body))
        return head + "\n" + defs + ("\n" if defs else "") + body + "\n</svg>\n"


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = s[2] if len(s) > 2 else None
        o = ' stop-opacity="%s"' % ("%.2f" % op).rstrip("0").rstrip(".") if op is not None else ""
        out.append('<stop offset="%s" stop-color="%s"%s/>' % ("%.3f" % off, col, o))
    return "".join(out)


# Lamp-lit screen: bright in the middle, rust at the rim.
LAMP_STOPS = [(0.0, GLOW), (0.3, HONEY), (0.55, AMBER), (0.78, APRICOT), (1.0, RUST)]
