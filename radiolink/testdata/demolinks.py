#!/usr/bin/env python3
"""The demo project's links computed outside the program, for demolinks.tsv
(and a polar coverage and the demo route, for demopolar.tsv and demoroute.tsv).

Reads the demo network file and the map file's header (its grid size and
corners; not its heights) with Python alone, takes every height from the SRTM
tile, and calls the propagation model of the maker's library through ctypes
with a profile and inputs made here; the antenna patterns are the program
folder's (the build makes them). The tables stand for the demo as it is and
for those patterns: remake them when either is remade. Units with the enabled
bit and the roles of their nets decide the pairs (SetSlave off, the program's
default); land cover is on, all water, as the demo map holds it.

For every pair of units linked in a net
it writes one row: the geodesic distance and bearings on the WGS84 ellipsoid,
the elevation angles between the antennas over the ellipsoid, the terrain
profile, the pattern gains, the model's loss, the received levels, the margin
and the worst Fresnel clearance.

The terrain is sampled where the program samples it: the map's cells stand at
their places on the map (the outer cells on its edges) and each holds the
tile's bilinear height there rounded to whole metres; a profile of n
intervals (the cells between the two units, at most MaxPflPts) samples those
cells bilinearly at n + 1 points evenly spaced across the grid, each height
rounded to 0.1 m, and its two end points are the units' own ground heights.

The profile's length is the map's: the line's length in cells times a cell's
north-south size (the map's cells are square on the ground at its centre, on
the program's sphere of 6367 km). Across the demo map that is up to 0.8 %
short of the geodesic (east-west, at the map's southern edge), and a path
grazing a ridge can change its loss by several dB for such a change of scale:
the model is given the map's length, so that its loss shows what the program
makes of the terrain, and the geodesic distance is written beside it for the
program's length to be held to.

Usage (from the repository, after a build), for the links, a polar coverage
and the demo route:
  python3 radiolink/testdata/demolinks.py build/program demo/demo.net \
      ../shared/data/N47E009.hgt > radiolink/testdata/demolinks.tsv
  ... --polar > radiolink/testdata/demopolar.tsv
  ... --route > radiolink/testdata/demoroute.tsv
"""
import ctypes
import math
import os
import struct
import sys

DEG = math.pi / 180
WGS84_A = 6378137.0
WGS84_F = 1 / 298.257223563
WGS84_B = WGS84_A * (1 - WGS84_F)
MAX_PFL_PTS = 2000  # the program's default MaxPflPts


def f32(x):
    """x as a 32-bit float, as the files hold it."""
    return struct.unpack('<f', struct.pack('<f', x))[0]


# ---------------------------------------------------------------- the files

class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, fmt):
        values = struct.unpack_from('<' + fmt, self.data, self.at)
        self.at += struct.calcsize('<' + fmt)
        return values

    def one(self, fmt):
        return self.take(fmt)[0]

    def raw(self, n):
        b = self.data[self.at:self.at + n]
        self.at += n
        return b

    def counted(self):
        n = self.one('h')
        return self.raw(n).decode('cp1256') if n > 0 else ''


def read_network(path):
    """The version 4000 network file: units, systems, nets and their tables."""
    r = Reader(open(path, 'rb').read())
    if r.one('f') != 4000.0:
        sys.exit('%s: not a version 4000 network file' % path)
    N, U, S = r.take('3h')
    units = [None]
    for _ in range(U):
        lon, lat, elev, flags, _style, _lock, _fore, _back = r.take('fffhBBii')
        units.append(dict(lon=lon, lat=lat, elev=elev, flags=flags, name=r.raw(20).decode('cp1256').strip()))
    systems = [None]
    for _ in range(S):
        tx, rx, loss, gain, height = r.take('5f')
        systems.append(dict(tx=tx, rx=rx, loss=loss, gain=gain, height=height,
                            name=r.raw(30).decode('cp1256').strip()))
    membership = r.raw(N * U)
    system_index = r.take('%dh' % (N * U))
    nets = [None]
    for _ in range(N):
        v = r.take('ffhfffhhfffhh')
        keys = ['fmin', 'fmax', 'pol', 'eps', 'sigma', 'ns', 'climate', 'var', 'time', 'loc', 'sit', 'relays', 'topo']
        net = dict(zip(keys, v))
        net['name'] = r.raw(30).decode('cp1256').strip()
        nets.append(net)
    r.raw(74)  # coverage settings
    map_name = r.counted()
    while r.counted():
        pass  # the project's pictures
    override = r.take('%df' % (N * U))
    r.raw(U)  # icon bytes
    cable = r.take('%df' % S)
    r.raw(3)  # link line styles
    two_ray = r.one('i')
    extra = r.take('%dd' % N)
    antenna = [''] + [r.counted() for _ in range(r.one('h'))]
    azimuth_code = r.take('%dh' % (N * U))
    for _ in range(r.one('h')):
        r.counted()  # unit texts
    r.take('hh')
    tilt = r.take('%dh' % (N * U))

    def cell(table):
        return lambda n, u: table[(u - 1) * N + (n - 1)]

    return dict(N=N, U=U, S=S, units=units, systems=systems, nets=nets, map=map_name,
                member=cell(membership), system=cell(system_index), override=cell(override),
                cable=(None,) + cable, two_ray=two_ray, extra=(None,) + extra, antenna=antenna,
                azimuth_code=cell(azimuth_code), tilt=cell(tilt))


def read_map_frame(path):
    """The map file's grid size and corner block; the heights are not read."""
    head = open(path, 'rb').read(96)
    if struct.unpack_from('<f', head, 0)[0] != 5000.0:
        sys.exit('%s: not a map file' % path)
    nx, ny = struct.unpack_from('<ii', head, 4)
    size_km = struct.unpack_from('<f', head, 20)[0]
    lon = struct.unpack_from('<4f', head, 62)
    lat = struct.unpack_from('<4f', head, 78)
    return dict(nx=nx, ny=ny, size_km=size_km, west=lon[0], east=lon[1], north=lat[0], south=lat[2])


class Tile:
    """A 1201 x 1201 SRTM tile (3 arc seconds), north row first, big-endian."""

    def __init__(self, path):
        data = open(path, 'rb').read()
        if len(data) != 1201 * 1201 * 2:
            sys.exit('%s: not a 1201 x 1201 SRTM tile' % path)
        name = os.path.basename(path)
        self.south = int(name[1:3]) * (1 if name[0] in 'Nn' else -1)
        self.west = int(name[4:7]) * (1 if name[3] in 'Ee' else -1)
        self.h = struct.unpack('>%dh' % (1201 * 1201), data)

    def height(self, lat, lon):
        """Bilinear between the four posts around the place."""
        row = (self.south + 1 - lat) * 1200
        col = (lon - self.west) * 1200
        r, c = min(int(math.floor(row)), 1199), min(int(math.floor(col)), 1199)
        fy, fx = row - r, col - c
        h = self.h
        top = h[r * 1201 + c] * (1 - fx) + h[r * 1201 + c + 1] * fx
        bottom = h[(r + 1) * 1201 + c] * (1 - fx) + h[(r + 1) * 1201 + c + 1] * fx
        return top * (1 - fy) + bottom * fy


# ---------------------------------------------------------------- geometry

def geodesic(lat1, lon1, lat2, lon2):
    """Distance (m) and forward azimuths at both ends (degrees) on WGS84 (Vincenty's inverse)."""
    a, b, f = WGS84_A, WGS84_B, WGS84_F
    L = (lon2 - lon1) * DEG
    U1 = math.atan((1 - f) * math.tan(lat1 * DEG))
    U2 = math.atan((1 - f) * math.tan(lat2 * DEG))
    sU1, cU1, sU2, cU2 = math.sin(U1), math.cos(U1), math.sin(U2), math.cos(U2)
    lam = L
    for _ in range(200):
        sl, cl = math.sin(lam), math.cos(lam)
        s_sigma = math.hypot(cU2 * sl, cU1 * sU2 - sU1 * cU2 * cl)
        c_sigma = sU1 * sU2 + cU1 * cU2 * cl
        sigma = math.atan2(s_sigma, c_sigma)
        s_alpha = cU1 * cU2 * sl / s_sigma
        c2_alpha = 1 - s_alpha * s_alpha
        c2sm = c_sigma - 2 * sU1 * sU2 / c2_alpha if c2_alpha else 0.0
        C = f / 16 * c2_alpha * (4 + f * (4 - 3 * c2_alpha))
        prev = lam
        lam = L + (1 - C) * f * s_alpha * (sigma + C * s_sigma * (c2sm + C * c_sigma * (-1 + 2 * c2sm * c2sm)))
        if abs(lam - prev) < 1e-13:
            break
    u2 = c2_alpha * (a * a - b * b) / (b * b)
    A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)))
    B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)))
    d_sigma = B * s_sigma * (c2sm + B / 4 * (c_sigma * (-1 + 2 * c2sm * c2sm) -
                                             B / 6 * c2sm * (-3 + 4 * s_sigma * s_sigma) * (-3 + 4 * c2sm * c2sm)))
    s = b * A * (sigma - d_sigma)
    sl, cl = math.sin(lam), math.cos(lam)
    az1 = math.atan2(cU2 * sl, cU1 * sU2 - sU1 * cU2 * cl) / DEG
    az2 = math.atan2(cU1 * sl, -sU1 * cU2 + cU1 * sU2 * cl) / DEG  # arriving at 2
    return s, az1 % 360, (az2 + 180) % 360


def ecef(lat, lon, h):
    s, c = math.sin(lat * DEG), math.cos(lat * DEG)
    e2 = WGS84_F * (2 - WGS84_F)
    n = WGS84_A / math.sqrt(1 - e2 * s * s)
    return ((n + h) * c * math.cos(lon * DEG), (n + h) * c * math.sin(lon * DEG), (n * (1 - e2) + h) * s)


def elevation_angle(lat1, lon1, h1, lat2, lon2, h2):
    """Angle (degrees) above the ellipsoid's horizontal at 1 of the straight line to 2."""
    p, q = ecef(lat1, lon1, h1), ecef(lat2, lon2, h2)
    v = [q[i] - p[i] for i in range(3)]
    up = (math.cos(lat1 * DEG) * math.cos(lon1 * DEG), math.cos(lat1 * DEG) * math.sin(lon1 * DEG), math.sin(lat1 * DEG))
    return math.asin(sum(v[i] * up[i] for i in range(3)) / math.sqrt(sum(x * x for x in v))) / DEG


# ---------------------------------------------------------------- antennas

PATTERNS = {}


def pattern(folder, name):
    """Horizontal and vertical tables of a pattern file (361 values each)."""
    if name not in PATTERNS:
        lines = open(os.path.join(folder, name), encoding='latin-1').read().splitlines()

        def value(i):
            text = lines[i].strip().replace(',', '.') if i < len(lines) else ''
            num = ''
            for ch in text:
                if ch.isdigit() or ch in '+-.eE':
                    num += ch
                else:
                    break
            try:
                return max(-100.0, min(100.0, float(num))), text == ''
            except ValueError:
                return 0.0, text == ''

        H = [value(i)[0] for i in range(360)]
        V = []
        for i in range(360):
            v, empty = value(360 + i)
            V.append(V[360 - i] if empty and 181 <= i <= 359 else v)
        PATTERNS[name] = (H + [H[0]], V + [V[0]])
    return PATTERNS[name]


def table_at(table, angle):
    i = math.floor(angle)
    if i < 0 or i + 1 > 360:
        return 0.0
    return table[i] * (1 - (angle - i)) + table[i + 1] * (angle - i)


def antenna_gain(tables, azimuth, elevation, boresight, tilt):
    """Gain (dB) toward azimuth and elevation of an antenna pointed at boresight and tilt."""
    if tables is None:
        return 0.0
    H, V = tables
    # The direction in the antenna's own frame: turned by the boresight about
    # the vertical, then by the tilt about the antenna's horizontal axis.
    az, el = (f32(azimuth) - f32(boresight)) * DEG, f32(elevation) * DEG
    t = f32(tilt) * DEG
    x, y, z = math.sin(az) * math.cos(el), math.cos(az) * math.cos(el), math.sin(el)
    y, z = y * math.cos(t) + z * math.sin(t), -y * math.sin(t) + z * math.cos(t)
    a = round((math.atan2(x, y) / DEG) % 360, 1) % 360
    e = round(math.atan2(z, math.hypot(x, y)) / DEG, 1)
    if e == 90:
        return round(V[0], 2)
    w = a / 180 if a <= 180 else (360 - a) / 180
    e_from_up = 90 - e  # the vertical table's angle from straight up over the front
    g = ((table_at(H, a) - V[90] * (1 - w) - V[270] * w) * (1 - abs(e) / 90) +
         table_at(V, e_from_up) * (1 - w) + table_at(V, e + 270) * w)
    return round(g, 2)


# ---------------------------------------------------------------- the model

class ModelRecord(ctypes.Structure):
    _pack_ = 1
    _fields_ = [('FrequencyMHz', ctypes.c_double), ('SurfaceRefractivity', ctypes.c_double),
                ('GroundPermittivity', ctypes.c_double), ('GroundConductivity', ctypes.c_double),
                ('Polarization', ctypes.c_int32), ('Climate', ctypes.c_int32), ('VariabilityMode', ctypes.c_int32),
                ('AntennaHeightA', ctypes.c_double), ('AntennaHeightB', ctypes.c_double),
                ('TimePercent', ctypes.c_double), ('LocationPercent', ctypes.c_double),
                ('SituationPercent', ctypes.c_double), ('TwoRayMode', ctypes.c_int32),
                ('PointLossMode', ctypes.c_int32), ('PathLoss', ctypes.c_double), ('Reserved1', ctypes.c_uint8 * 16),
                ('HorizonDistanceA', ctypes.c_double), ('HorizonDistanceB', ctypes.c_double),
                ('HorizonAngleA', ctypes.c_double), ('HorizonAngleB', ctypes.c_double),
                ('EffectiveCurvature', ctypes.c_double), ('FreeSpaceLoss', ctypes.c_double),
                ('ObstructionLoss', ctypes.c_double), ('Reserved2', ctypes.c_uint8 * 8),
                ('UrbanLoss', ctypes.c_double), ('ForestLoss', ctypes.c_double), ('WarningCode', ctypes.c_int32),
                ('PropagationModeCode', ctypes.c_int32), ('ScatterFlag', ctypes.c_int32)]


assert ctypes.sizeof(ModelRecord) == 208

# The default clutter heights and densities of the land-cover classes.
CLUTTER_HEIGHTS = [0, 15, 25, 15, 15, 15, 10, 5, 1, 1, 1, 1, 0, 10, 30, 0]
CLUTTER_DENSITIES = [0, 1, 0.6, 1, 0.6, 0.7, 0.7, 0.1, 0.1, 0.1, 0.05, 0, 0, 1, 2, 0]


def run_model(lib, net, n, hA, hB, heights, spacing, point_loss_mode):
    """The model over the profile (heights of points 0 to n) in the net: its record and the loss at each point."""
    N = net['nets'][n]
    m = ModelRecord()
    m.FrequencyMHz = (N['fmin'] + N['fmax']) * 0.5
    m.SurfaceRefractivity, m.GroundPermittivity, m.GroundConductivity = N['ns'], N['eps'], N['sigma']
    m.Polarization, m.Climate = N['pol'], N['climate']
    m.VariabilityMode = N['var'] % 100  # land cover in use: its clutter, no percentage
    m.AntennaHeightA, m.AntennaHeightB = hA, hB
    m.TimePercent, m.LocationPercent, m.SituationPercent = N['time'], N['loc'], N['sit']
    m.TwoRayMode, m.PointLossMode = net['two_ray'], point_loss_mode
    profile = (ctypes.c_double * 2006)()
    profile[1], profile[2] = len(heights) - 1, spacing
    for i, h in enumerate(heights):
        profile[3 + i] = h
    out = (ctypes.c_double * 2006)()
    classes = (ctypes.c_uint8 * 2006)()  # the demo's land cover is class 0 (water: no clutter) throughout
    lib.LRnew(profile, out, (ctypes.c_double * 16)(*CLUTTER_HEIGHTS), (ctypes.c_double * 16)(*CLUTTER_DENSITIES),
              classes, ctypes.byref(m))
    return m, [out[3 + i] for i in range(len(heights))]


# ---------------------------------------------------------------- one link

def linked_pairs(net):
    """(net, A, B) of every pair of enabled members the link pass computes, A < B."""
    pairs = []
    for a in range(1, net['U']):
        for b in range(a + 1, net['U'] + 1):
            if not (net['units'][a]['flags'] & 1 and net['units'][b]['flags'] & 1):
                continue
            for n in range(1, net['N'] + 1):
                ma, mb = net['member'](n, a), net['member'](n, b)
                if not (ma & 0x80 and mb & 0x80):
                    continue
                if (ma & 0x7F) == 1 and (mb & 0x7F) == 1:
                    continue  # two subordinates, slaves or terminals
                pairs.append((n, a, b))
    return pairs


def antenna_height(net, n, u):
    o = net['override'](n, u)
    return o if o != 0 else net['systems'][net['system'](n, u)]['height']


def line_loss(net, n, u):
    s = net['system'](n, u)
    loss = net['systems'][s]['loss']
    o = net['override'](n, u)
    if o > 0:
        loss = max(0.0, (o - net['systems'][s]['height']) * net['cable'][s] + loss)
    return loss


def unit_gain(net, folder, n, u, azimuth, elevation):
    name = net['antenna'][net['system'](n, u)].strip().lower()
    tables = None if name in ('', 'omni.ant') else pattern(folder, name)
    code = net['azimuth_code'](n, u)
    if code > 9999:  # aimed at another unit
        t = code - 10000
        U, T = net['units'][u], net['units'][t]
        boresight = geodesic(U['lat'], U['lon'], T['lat'], T['lon'])[1]
        tilt = elevation_angle(U['lat'], U['lon'], U['elev'] + antenna_height(net, n, u),
                               T['lat'], T['lon'], T['elev'] + antenna_height(net, n, t))
    else:
        boresight, tilt = code / 10, net['tilt'](n, u) / 10
    return antenna_gain(tables, azimuth, elevation, boresight, tilt)


def cell_height(tile, frame, x, y, cache):
    """The map cell's height: the tile's bilinear height at the cell's place, whole metres."""
    key = (x, y)
    if key not in cache:
        X, Y = frame['nx'] - 1, frame['ny'] - 1
        lon = frame['west'] + (frame['east'] - frame['west']) * x / X
        lat = frame['south'] + (frame['north'] - frame['south']) * y / Y
        cache[key] = float(round(tile.height(lat, lon)))
    return cache[key]


def grid_height(tile, frame, gx, gy, cache):
    """Bilinear between the four map cells around a fractional grid place, to 0.1 m."""
    X, Y = frame['nx'] - 1, frame['ny'] - 1
    ix, iy = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - ix, gy - iy
    ix1, iy1 = min(ix + 1, X), min(iy + 1, Y)
    G = lambda x, y: cell_height(tile, frame, x, y, cache)
    e = fy * (fx * G(ix1, iy1) + (1 - fx) * G(ix, iy1)) + (1 - fy) * (fx * G(ix1, iy) + (1 - fx) * G(ix, iy))
    return round(e, 1)


def link(net, frame, tile, lib, folder, n, a, b, cache):
    A, B = net['units'][a], net['units'][b]
    N = net['nets'][n]
    row = dict(net=n, a=a, b=b, name_a=A['name'], name_b=B['name'])
    dist_m, az_ab, az_ba = geodesic(A['lat'], A['lon'], B['lat'], B['lon'])
    row.update(dist_km=dist_m / 1000, az_ab=az_ab, az_ba=az_ba)

    # The profile: n intervals across the grid between the two units.
    X, Y = frame['nx'] - 1, frame['ny'] - 1
    sx = X / (frame['east'] - frame['west'])
    sy = Y / (frame['north'] - frame['south'])
    xa, ya = (A['lon'] - frame['west']) * sx, (A['lat'] - frame['south']) * sy
    xb, yb = (B['lon'] - frame['west']) * sx, (B['lat'] - frame['south']) * sy
    intervals = int(round(min(math.hypot(xb - xa, yb - ya), MAX_PFL_PTS)))
    heights = [grid_height(tile, frame, xa + (xb - xa) * i / intervals, ya + (yb - ya) * i / intervals, cache)
               for i in range(intervals + 1)]
    row.update(intervals=intervals, min_elev=min(heights), max_elev=max(heights))
    heights[0], heights[-1] = A['elev'], B['elev']
    grid_m = math.hypot(xb - xa, yb - ya) / Y * frame['size_km'] * 1000
    spacing = grid_m / intervals
    row['profile_sum'] = sum(heights)
    row['profile_at'] = [heights[intervals * k // 8] for k in range(9)]

    # The budget: antennas over the ellipsoid, pattern gains toward each other.
    hA, hB = f32(antenna_height(net, n, a)), f32(antenna_height(net, n, b))
    el_ab = elevation_angle(A['lat'], A['lon'], A['elev'] + hA, B['lat'], B['lon'], B['elev'] + hB)
    el_ba = elevation_angle(B['lat'], B['lon'], B['elev'] + hB, A['lat'], A['lon'], A['elev'] + hA)
    sA, sB = net['systems'][net['system'](n, a)], net['systems'][net['system'](n, b)]
    gain_a = unit_gain(net, folder, n, a, az_ab, el_ab) + sA['gain']
    gain_b = unit_gain(net, folder, n, b, az_ba, el_ba) + sB['gain']
    loss_a, loss_b = line_loss(net, n, a), line_loss(net, n, b)
    tx_a = 10 * math.log10(max(1e-12, sA['tx'])) + 30
    tx_b = 10 * math.log10(max(1e-12, sB['tx'])) + 30
    row.update(el_ab=el_ab, el_ba=el_ba, gain_a=gain_a, gain_b=gain_b)

    # The model, with the loss at every point.
    m, _ = run_model(lib, net, n, hA, hB, heights, spacing, 0)
    # The largest loss each direction stands (both antennas' gains toward
    # each other), the level received at each end and the weaker margin.
    allowed_ab = tx_a - loss_a - loss_b - sB['rx'] + gain_a + gain_b
    allowed_ba = tx_b - loss_b - loss_a - sA['rx'] + gain_a + gain_b
    row.update(loss=m.PathLoss, free_space=m.FreeSpaceLoss, obstruction=m.ObstructionLoss,
               mode=m.PropagationModeCode, warning=m.WarningCode, allowed_ab=allowed_ab, allowed_ba=allowed_ba,
               level_b=allowed_ab + sB['rx'] - m.PathLoss, level_a=allowed_ba + sA['rx'] - m.PathLoss,
               margin=min(allowed_ab, allowed_ba) - m.PathLoss)

    # Worst clearance of the first Fresnel zone over the interior points, the
    # ground raised by the earth's bulge for the effective radius factor of Ns,
    # along the map's length (where the model is given it), and its distance.
    k = 1 / (1 - 0.04665 * math.exp(N['ns'] / 179.3))
    R = 6367000 * k  # effective earth radius (m)
    top_a, top_b = heights[0] + hA, heights[-1] + hB
    lam = 299.792458 / m.FrequencyMHz
    worst, at = 1e12, 0.0
    for i in range(1, intervals):
        f = i / intervals
        d1, d2 = f * grid_m, (1 - f) * grid_m
        ground = heights[i] + d1 * d2 / (2 * R)
        r1 = math.sqrt(lam * d1 * d2 / grid_m)
        ratio = (top_a * (1 - f) + top_b * f - ground) / r1
        if ratio < worst:
            worst, at = ratio, d1 / 1000
    row.update(clearance=worst, clearance_km=at)
    return row


COLUMNS = ['net', 'a', 'b', 'intervals', 'dist_km', 'az_ab', 'az_ba', 'el_ab', 'el_ba', 'min_elev', 'max_elev',
           'profile_sum', 'gain_a', 'gain_b', 'allowed_ab', 'allowed_ba', 'loss', 'free_space', 'mode', 'level_b', 'level_a', 'margin',
           'clearance', 'clearance_km']


# ---------------------------------------------------------------- a polar coverage

# The polar coverage held by the program's test: from the Saentis (unit 1) to
# the mobile system of Romanshorn (unit 4) in the 2 m voice net, the centre
# transmitting through an omnidirectional view antenna, radials every 45
# degrees out to 20 km; the rings nearest 2.5, 5, 10, 15 and 20 km.
POLAR = dict(centre=1, mobile=4, net=1, azimuths=range(0, 360, 45), range_km=20.0, rings_km=(2.5, 5, 10, 15, 20))


def polar_rows(net, frame, tile, lib, folder, cache):
    """Rings of the polar coverage as its data table gives them: (azimuth, ring, place, height, level, margin)."""
    c, mob, n = POLAR['centre'], POLAR['mobile'], POLAR['net']
    C = net['units'][c]
    # The centre transmits: its power less both feed lines and the mobile's
    # threshold, with both systems' own antenna gains and no pattern (the
    # view antenna's pattern, here none, is taken toward each ring).
    sC, sM = net['systems'][net['system'](n, c)], net['systems'][net['system'](n, mob)]
    base = f32(10 * math.log10(max(1e-12, sC['tx'])) + 30 - line_loss(net, n, c) - line_loss(net, n, mob) -
               sM['rx'] + sC['gain'] + sM['gain'])
    rx = sM['rx']
    W, H = frame['nx'] - 1, frame['ny'] - 1
    size = frame['size_km']

    def place(px, py):
        """The map picture's place of a pixel: its corners are the map's, one pixel a cell."""
        return (frame['north'] + (frame['south'] - frame['north']) * py / H,
                frame['west'] + (frame['east'] - frame['west']) * px / W)

    # The centre's pixel, and the rings: as many as cells out to the range,
    # the farthest corner of the map permitting.
    cx = round((C['lon'] - frame['west']) / (frame['east'] - frame['west']) * W)
    cy = round((C['lat'] - frame['north']) / (frame['south'] - frame['north']) * H)
    R = round(math.hypot(abs(cx - W / 2) + W / 2, abs(cy - H / 2) + H / 2))
    range_km = min(POLAR['range_km'], R * size / H)
    rings = int(round(max(2, min(MAX_PFL_PTS, range_km * H / size))))
    s = range_km * H / size / rings
    hA = f32(antenna_height(net, n, c))
    hB = f32(antenna_height(net, n, mob))
    rows = []
    for az in POLAR['azimuths']:
        dx, dy = s * math.cos((az - 90) * DEG), s * math.sin((az - 90) * DEG)
        heights = [C['elev']]
        for j in range(1, rings + 1):
            x, y = round(j * dx + cx), H - round(j * dy + cy)
            if not (0 <= x <= W and 0 <= y <= H):
                break
            heights.append(cell_height(tile, frame, x, y, cache))  # each sample one whole cell
        count = len(heights) - 1
        spacing = s * size / H * 1000  # the map's length of a step (see the top)
        _, loss = run_model(lib, net, n, hA, hB, heights, spacing, 0)
        for j in sorted({min(count, max(2, int(round(km * 1000 / spacing)))) for km in POLAR['rings_km']}):
            lat, lon = place(cx + j * dx, cy + j * dy)
            ground = geodesic(*place(cx, cy), lat, lon)[0]
            margin = base - loss[j]
            rows.append(dict(azimuth=az, ring=j, lat=lat, lon=lon, elevation=heights[j], dist_km=ground / 1000,
                             level=margin + rx, margin=margin))
    return rows


# ---------------------------------------------------------------- a route

# The route held by the program's test: the demo's lake-shore track, the
# Saentis (unit 1) the central unit transmitting through an omnidirectional
# antenna to the mobile system of Romanshorn (unit 4) in the 2 m voice net;
# the route's points at the track's own points (every piece of the track
# starts a run of points at its first point), the last one left out.
ROUTE = dict(central=1, mobile=4, net=1, track='lakeshore.plt')


def route_rows(net, frame, tile, lib, folder, track, cache):
    """The route's table at each point of the track: distance, bearing, angle, ground, level."""
    c, mob, n = ROUTE['central'], ROUTE['mobile'], ROUTE['net']
    C = net['units'][c]
    sC, sM = net['systems'][net['system'](n, c)], net['systems'][net['system'](n, mob)]
    base = (10 * math.log10(max(1e-12, sC['tx'])) + 30 - line_loss(net, n, c) - line_loss(net, n, mob) -
            sM['rx'] + sC['gain'] + sM['gain'])
    hA, hB = f32(antenna_height(net, n, c)), f32(antenna_height(net, n, mob))
    lines = open(track, encoding='latin-1').read().splitlines()
    points = [tuple(f32(float(v)) for v in line.split(',')[:2]) for line in lines[6:6 + int(lines[5])]]
    X, Y = frame['nx'] - 1, frame['ny'] - 1
    sx = X / (frame['east'] - frame['west'])
    sy = Y / (frame['north'] - frame['south'])
    xa, ya = (C['lon'] - frame['west']) * sx, (C['lat'] - frame['south']) * sy
    rows = []
    for lat, lon in points[:-1]:
        xb, yb = (lon - frame['west']) * sx, (lat - frame['south']) * sy
        cells = math.hypot(xb - xa, yb - ya)
        intervals = int(round(min(cells, MAX_PFL_PTS)))
        heights = [grid_height(tile, frame, xa + (xb - xa) * i / intervals, ya + (yb - ya) * i / intervals, cache)
                   for i in range(intervals + 1)]
        heights[0] = C['elev']  # the mobile's end keeps the map's ground
        spacing = cells / Y * frame['size_km'] * 1000 / intervals  # the map's length
        m, _ = run_model(lib, net, n, hA, hB, heights, spacing, intervals)  # the loss at the far end only
        dist_m, azimuth, _ = geodesic(C['lat'], C['lon'], lat, lon)
        rows.append(dict(lat=lat, lon=lon, dist_km=dist_m / 1000, azimuth=azimuth,
                         elevation_angle=elevation_angle(C['lat'], C['lon'], C['elev'] + hA, lat, lon, heights[-1] + hB),
                         elevation=heights[-1], level=base - m.PathLoss, mode=m.PropagationModeCode))
    return rows


ROUTE_COLUMNS = ['lat', 'lon', 'dist_km', 'azimuth', 'elevation_angle', 'elevation', 'level', 'mode']
POLAR_COLUMNS = ['azimuth', 'ring', 'dist_km', 'lat', 'lon', 'elevation', 'level', 'margin']


def main():
    if len(sys.argv) not in (4, 5) or (len(sys.argv) == 5 and sys.argv[4] not in ('--polar', '--route')):
        sys.exit(__doc__)
    program, net_path, tile_path = sys.argv[1:4]
    net = read_network(net_path)
    frame = read_map_frame(os.path.join(os.path.dirname(net_path), net['map']))
    tile = Tile(tile_path)
    lib = ctypes.CDLL(os.path.join(program, 'libzvwdlx32.so'))
    folder = os.path.join(program, 'antenna')
    cache = {}
    if sys.argv[4:] == ['--route']:
        print('# The demo route computed outside the program by demolinks.py (see its text):')
        print('#   python3 radiolink/testdata/demolinks.py build/program demo/demo.net %s --route' %
              os.path.basename(tile_path))
        print('# SRTM tile %s; one row a point of the track.' % os.path.basename(tile_path))
        print('\t'.join(ROUTE_COLUMNS))
        track = os.path.join(os.path.dirname(net_path), ROUTE['track'])
        for r in route_rows(net, frame, tile, lib, folder, track, cache):
            print('\t'.join(str(r[c]) if isinstance(r[c], int) else '%.6f' % r[c] for c in ROUTE_COLUMNS))
        return
    if len(sys.argv) == 5:
        print('# A polar coverage of the demo computed outside the program by demolinks.py (see its text):')
        print('#   python3 radiolink/testdata/demolinks.py build/program demo/demo.net %s --polar' %
              os.path.basename(tile_path))
        print('# SRTM tile %s; one row a ring of a radial.' % os.path.basename(tile_path))
        print('\t'.join(POLAR_COLUMNS))
        for r in polar_rows(net, frame, tile, lib, folder, cache):
            print('\t'.join(str(r[c]) if isinstance(r[c], int) else '%.6f' % r[c] for c in POLAR_COLUMNS))
        return
    print('# The demo\'s links computed outside the program by demolinks.py (see its text):')
    print('#   python3 radiolink/testdata/demolinks.py build/program demo/demo.net %s' % os.path.basename(tile_path))
    print('# SRTM tile %s; one row a link (A < B), profile heights at i = k n / 8, k = 0..8.' %
          os.path.basename(tile_path))
    print('\t'.join(COLUMNS + ['profile_at']))
    for n, a, b in linked_pairs(net):
        r = link(net, frame, tile, lib, folder, n, a, b, cache)
        cells = []
        for c in COLUMNS:
            v = r[c]
            cells.append(str(v) if isinstance(v, int) else '%.4f' % v)
        cells.append(' '.join('%.1f' % h for h in r['profile_at']))
        print('\t'.join(cells))


if __name__ == '__main__':
    main()
