#!/usr/bin/env python3
"""Studies of the demo project computed outside the program: the height above
average terrain, the horizon, the visual coverage, the Fresnel-zone coverage,
the interference coverage and the best-site search (demohaat.tsv,
demohorizon.tsv, demovisual.tsv, demofresnel.tsv, demointerference.tsv,
demobestsites.tsv).

It reads the files as demolinks.py does (the network file, the map file's
header, the SRTM tile) and takes the terrain as that script's text says: each map cell the tile's bilinear height
at its place in whole metres, a fractional grid place bilinear between the
four cells around it to 0.1 m. The map's picture has a pixel a cell and the
map's corners; a place on it is the nearest whole pixel. Only the interference and the best-site search
call the model, through ctypes, over profiles made here; the rest is the
arithmetic the studies are written to: 111 km a degree along the HAAT's radials, the horizon's Earth fall
d^2 / 12,750,000 m and its dip on a sphere of 6367 km, the Fresnel zone's
radius 17.3 sqrt(d1 d2 / (f D)) m and the Earth's bulge d1 d2 / (12.75 k) m
with k = 1 / (1 - 0.04665 exp(Ns / 179.3)).

Usage (from the repository, after a build; the program folder only for the
interference's model):
  python3 radiolink/testdata/demostudies.py build/program demo/demo.net \\
      ../shared/data/N47E009.hgt --haat > radiolink/testdata/demohaat.tsv
  ... --horizon > radiolink/testdata/demohorizon.tsv
  ... --visual > radiolink/testdata/demovisual.tsv
  ... --fresnel > radiolink/testdata/demofresnel.tsv
  ... --interference > radiolink/testdata/demointerference.tsv
  ... --bestsites > radiolink/testdata/demobestsites.tsv
"""
import ctypes
import math
import os
import sys

sys.dont_write_bytecode = True  # no byte-code cache beside the tables
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demolinks as dl  # noqa: E402

f32 = dl.f32
DEG = math.pi / 180


# ---------------------------------------------------------------- the terrain

class Terrain:
    """The demo map's cells, from the tile, and the places of its grid."""

    def __init__(self, frame, tile):
        self.frame, self.tile, self.cache = frame, tile, {}
        self.X, self.Y = frame['nx'] - 1, frame['ny'] - 1

    def cell(self, x, y):
        return dl.cell_height(self.tile, self.frame, x, y, self.cache)

    def inside(self, gx, gy):
        return 0 <= math.floor(gx) <= self.X and 0 <= math.floor(gy) <= self.Y

    def at(self, gx, gy):
        """Bilinear between the cells around a grid place, to 0.1 m; None off the grid."""
        if not self.inside(gx, gy):
            return None
        return dl.grid_height(self.tile, self.frame, f32(gx), f32(gy), self.cache)

    def grid_place(self, lat, lon):
        """Column from the west edge and row from the south edge, as single-precision numbers."""
        F = self.frame
        return (f32((lon - F['west']) / (F['east'] - F['west']) * self.X),
                f32((lat - F['south']) / (F['north'] - F['south']) * self.Y))


def map_picture(frame):
    """The map's picture: one pixel a cell, its corners the map's (the program draws it so)."""
    return dict(W=frame['nx'] - 1, H=frame['ny'] - 1, west=frame['west'], east=frame['east'], north=frame['north'],
                south=frame['south'])


def pixel_of(picture, lat, lon):
    """The pixel of a place on the picture, to the nearest whole pixel (halves to even) as the program places it."""
    P = picture
    return (round_half_even((lon - P['west']) / (P['east'] - P['west']) * P['W']),
            round_half_even((lat - P['north']) / (P['south'] - P['north']) * P['H']))


def profile_line(frame, lat_a, lon_a, lat_b, lon_b):
    """The profile across the grid between two places: its ends' grid places, intervals and spacing (m).

    The ends' places and the steps between them are single-precision numbers,
    the length double, as the program takes them: the model's loss can turn
    on the spacing's last bits (a rough profile's terrain irregularity), so
    the outside spacing is the program's to the bit rather than a double a
    few parts in 1e9 away.
    """
    X, Y = frame['nx'] - 1, frame['ny'] - 1
    sx = X / (frame['east'] - frame['west'])
    sy = Y / (frame['north'] - frame['south'])
    xa, ya = f32((lon_a - frame['west']) * sx), f32((lat_a - frame['south']) * sy)
    xb, yb = f32((lon_b - frame['west']) * sx), f32((lat_b - frame['south']) * sy)
    dx, dy = f32(xb - xa), f32(yb - ya)
    d = math.sqrt(dx * dx + dy * dy)
    n = round_half_even(min(d, dl.MAX_PFL_PTS))
    spacing = d / Y * f32(frame['size_km']) / n * 1000.0 if n >= 2 else 0.0
    return xa, ya, xb, yb, n, spacing


def line_heights(terrain, xa, ya, xb, yb, n):
    """The n + 1 heights of a profile across the grid, each bilinear to 0.1 m."""
    return [dl.grid_height(terrain.tile, terrain.frame, xa + (xb - xa) * p / n, ya + (yb - ya) * p / n, terrain.cache)
            for p in range(n + 1)]


def cell_centres(picture, s):
    """(row, column, latitude, longitude) of the centre of every cell of s pixels on the picture, row by row."""
    cols, rows = round_half_even((picture['W'] + 1) / s), round_half_even((picture['H'] + 1) / s)
    for i in range(rows):
        for j in range(cols):
            u, v = (j * s + s / 2) / picture['W'], (i * s + s / 2) / picture['H']
            if 0 <= u <= 1 and 0 <= v <= 1:
                yield (i, j, f32(picture['north'] + v * (picture['south'] - picture['north'])),
                       f32(picture['west'] + u * (picture['east'] - picture['west'])))


def allowed_loss(net, n, a, b):
    """The largest loss the link from a to b in net n stands: a's power less both feed lines and b's
    threshold, with both systems' antenna gains (no pattern)."""
    sA, sB = net['systems'][net['system'](n, a)], net['systems'][net['system'](n, b)]
    return (10 * math.log10(max(1e-12, sA['tx'])) + 30 - dl.line_loss(net, n, a) - dl.line_loss(net, n, b) -
            sB['rx'] + sA['gain'] + sB['gain'])


def round_half_even(x):
    return int(round(x))


# ---------------------------------------------------------------- height above average terrain

# Each case: the centre (a unit, or a place with its ground), the antenna
# above the ground, the sampling pattern (azimuth step, distance step, points,
# start) and the source of heights: the map's grid ('grid') or the tile read
# directly ('tile').
HAAT_CASES = [
    # The Saentis on its summit, 2.7 km north of the map's southern edge: the
    # default pattern (2 to 10 miles), its radials south leave the map.
    dict(case=1, unit=1, antenna=20, pattern=(45, 3.218688, 5, 3.218688), source='grid'),
    # The same summit, the European rule, the tile read directly: every point has ground.
    dict(case=2, unit=1, antenna=20, pattern=(10, 3, 5, 3), source='tile'),
    # Friedrichshafen, 2.3 km south of the northern edge: the American rule
    # (51 points, 3 to 16 km); the radials north leave the map at once, the
    # others part way.
    dict(case=3, unit=8, antenna=10, pattern=(45, 0.26, 51, 3), source='grid'),
    # A place (the cursor, its ground 500 m) near the tile's north-east
    # corner, off the map, the tile read directly: the radials north and east
    # run off the tile, where there is no other.
    dict(case=4, place=(47.97, 9.97, 500), antenna=10, pattern=(10, 3, 5, 3), source='tile'),
]


def haat_rows(net, terrain, tile):
    rows = []
    for c in HAAT_CASES:
        if 'unit' in c:
            U = net['units'][c['unit']]
            lat, lon, ground = U['lat'], U['lon'], U['elev']
        else:
            lat, lon, ground = (f32(v) for v in c['place'])
        A = f32(ground + f32(c['antenna']))
        az_step, d_step, points, start = (f32(v) for v in c['pattern'])
        points = int(points)
        cos_lat = math.cos(lat * DEG)
        all_sum, all_count = 0.0, 0
        az = f32(0)
        while az <= f32(359.9):
            s, count = 0.0, 0
            for k in range(points):
                D = f32(f32(k * d_step) + start)
                plat = lat + D / 111 * math.cos(az * DEG)
                plon = lon + D / 111 / cos_lat * math.sin(az * DEG)
                if c['source'] == 'tile':
                    on_tile = tile.south <= plat < tile.south + 1 and tile.west <= plon < tile.west + 1
                    e = round(tile.height(plat, plon) * 100) / 100 if on_tile else None
                else:
                    e = terrain.at(*terrain.grid_place(plat, plon))
                rows.append(dict(case=c['case'], azimuth=az, point=k, dist_km=D, valid=int(e is not None),
                                 elevation=e if e is not None else 0.0, average=0.0, height=0.0))
                if e is not None:
                    s, count = s + e, count + 1
            average = round(s / count, 2) if count else 0.0
            rows.append(dict(case=c['case'], azimuth=az, point=-1, dist_km=0.0, valid=int(count > 0),
                             elevation=0.0, average=average, height=A - average if count else 0.0))
            all_sum, all_count = all_sum + s, all_count + count
            az = f32(az + az_step)
        average = round(all_sum / all_count, 2) if all_count >= 6 else 0.0
        rows.append(dict(case=c['case'], azimuth=-1, point=-1, dist_km=0.0, valid=int(all_count >= 6),
                         elevation=float(all_count), average=average, height=A - average if all_count >= 6 else 0.0))
    return rows


HAAT_COLUMNS = ['case', 'azimuth', 'point', 'dist_km', 'valid', 'elevation', 'average', 'height']


# ---------------------------------------------------------------- horizon

# Each case: the observer (a unit, or a place with its ground), the eye and
# the target above the ground.
HORIZON_CASES = [
    # The Saentis: a summit 2.7 km from the map's southern edge.
    dict(case=1, unit=1, sensor=20, target=2),
    # Romanshorn on the lake shore: the lake's far shore and the hills beyond.
    dict(case=2, unit=4, sensor=2, target=2),
    # A place on the map's western edge (the cursor): westward radials leave the map at once.
    dict(case=3, lat=47.45, lon=None, sensor=2, target=10),
]


def horizon_rows(net, terrain):
    F, X, Y = terrain.frame, terrain.X, terrain.Y
    m = 1000.0 * f32(F['size_km']) / Y
    rmax = f32(math.sqrt(X * X + Y * Y))
    rows = []
    for c in HORIZON_CASES:
        if 'unit' in c:
            U = net['units'][c['unit']]
            lat, lon, ground = U['lat'], U['lon'], U['elev']
        else:
            lat, lon = f32(c['lat']), F['west'] if c['lon'] is None else f32(c['lon'])
            ground = terrain.at(*terrain.grid_place(lat, lon))  # the cursor's ground
        fx, fy = terrain.grid_place(lat, lon)
        gx, gy = round_half_even(fx), round_half_even(fy)
        H = ground + f32(c['sensor'])
        target = f32(c['target'])
        for a in range(0, 361):
            s, co = math.sin(a * 0.017453292519943278), math.cos(a * 0.017453292519943278)
            max_tan, far, any_sample = -1e29, (0.0, lat, lon), False
            r = 0.5
            while r <= rmax:
                x, y = round_half_even(r * s + gx), round_half_even(r * co + gy)
                r += 0.5
                if not (0 <= x <= X and 0 <= y <= Y) or (x == gx and y == gy):
                    continue
                d = m * math.hypot(x - gx, y - gy)  # the node's own distance from the eye's node
                h = terrain.cell(x, y) - d * d / 12750000.0 - H
                any_sample = True
                max_tan = max(max_tan, h / d)
                if (h + target) / d > max_tan:
                    far = (d, F['south'] + y / Y * (F['north'] - F['south']), F['west'] + x / X * (F['east'] - F['west']))
            angle = math.atan(max_tan) / DEG if any_sample else -90.0
            rows.append(dict(case=c['case'], azimuth=a, angle=angle, far_km=far[0] / 1000, far_lat=far[1],
                             far_lon=far[2], observer_lat=lat, observer_lon=lon, ground=ground,
                             dip=-math.atan(math.sqrt((1 + H / 6367 / 1000) ** 2 - 1)) / DEG))
    return rows


HORIZON_COLUMNS = ['case', 'azimuth', 'angle', 'far_km', 'far_lat', 'far_lon', 'observer_lat', 'observer_lon',
                   'ground', 'dip']


# ---------------------------------------------------------------- visual coverage

# Each case: the observer (a unit, or a place with its ground from the grid,
# as the cursor's), the eye and the target above the ground, the azimuth
# window and step, the range window (km) and the window of the target top's
# elevation angle (degrees).
VISUAL_CASES = [
    # The Saentis, every 10 degrees, out to the map's edges.
    dict(case=1, unit=1, sensor=20, target=2, azimuths=(0, 360, 10), ranges=(0.01, 50), angles=(-89, 89)),
    # A place on the map's eastern edge, a window through north (300 to 60
    # degrees, the azimuth passing 360), from 0.5 to 20 km, the target's top
    # seen between 1 degree down and 1 up.
    dict(case=2, lat=47.45, sensor=2, target=2, azimuths=(300, 60, 10), ranges=(0.5, 20), angles=(-1, 1)),
]


def visual_rows(net, terrain, picture):
    """Each radial's samples on the grid and the samples where the target's sight changes (the first included)."""
    F, X, Y, P = terrain.frame, terrain.X, terrain.Y, picture
    size = f32(F['size_km'])
    rows = []
    for c in VISUAL_CASES:
        if 'unit' in c:
            U = net['units'][c['unit']]
            lat, lon, ground = U['lat'], U['lon'], U['elev']
        else:
            lat, lon = f32(c['lat']), F['east']
            ground = terrain.at(*terrain.grid_place(lat, lon))
        cx, cy = pixel_of(P, lat, lon)
        E = ground + f32(c['sensor'])
        lo, hi, step = (f32(v) for v in c['azimuths'])
        n_az = round_half_even((hi - lo if hi >= lo else hi + 360 - lo) / step)
        far = round_half_even(math.hypot(X / 2 + abs(cx - X / 2), Y / 2 + abs(cy - Y / 2)))
        max_r = max(0.01, min(f32(c['ranges'][1]), far * size / Y))
        min_r = max(0.001, min(f32(c['ranges'][0]), max_r))
        N = round_half_even(max(2, max_r * Y / size))
        first = round_half_even(max(1, min_r * Y / size))
        s = max_r / N * 1000
        tan_min, tan_max = (math.tan(f32(v) * DEG) for v in c['angles'])
        a = lo
        for k in range(n_az + 1):
            ux, uy = math.cos((a - 90) * DEG), math.sin((a - 90) * DEG)
            max_t, last, count = -1e99, None, 0
            for j in range(1, N + 1):
                x, y = round_half_even(cx + j * ux), round_half_even(cy + j * uy)
                if x < 0 or x > X or Y - y < 0 or Y - y > Y:
                    break
                count = j
                d = j * s
                drop = d * d / 12750000
                rel = terrain.cell(x, Y - y) - drop - E
                max_t = max(max_t, rel / d)
                tt = (rel + c['target']) / d
                visible = int(max_t <= tt and j >= first and tan_min <= tt <= tan_max)
                if visible != last:
                    rows.append(dict(case=c['case'], radial=k, azimuth=a, sample=j, visible=visible, count=0,
                                     margin=(tt - max_t) * d, observer_lat=lat, observer_lon=lon, ground=ground))
                    last = visible
            rows.append(dict(case=c['case'], radial=k, azimuth=a, sample=-1, visible=0, count=count, margin=0.0,
                             observer_lat=lat, observer_lon=lon, ground=ground))
            a = f32(a + step)
    return rows


VISUAL_COLUMNS = ['case', 'radial', 'azimuth', 'sample', 'visible', 'count', 'margin', 'observer_lat',
                  'observer_lon', 'ground']


# ---------------------------------------------------------------- Fresnel-zone coverage

# The centre, the mobile and the net whose antenna heights, frequency and
# refractivity serve; the range window; the pixels whose worst clearance is
# written (x, y on the map picture, which is the grid: column x, row Y - y).
FRESNEL = dict(centre=1, mobile=4, net=1, min_range=0.0, max_range=100.0, window=(0.55, 1.05),
               count_range=5.0,
               pixels=[(260, 100), (300, 150), (250, 300), (400, 450), (120, 470), (176, 400), (176, 470),
                       (240, 470), (30, 250), (498, 20), (180, 120), (130, 470), (176, 476)])


def fresnel_plan(net, terrain, picture, max_range):
    """The ring's radials in order and the first radial sample that reaches each pixel."""
    F, X, Y, P = terrain.frame, terrain.X, terrain.Y, picture
    C = net['units'][FRESNEL['centre']]
    cx, cy = pixel_of(P, C['lat'], C['lon'])  # the centre's pixel on the picture
    q = f32(f32(F['size_km']) / Y)
    longest = round_half_even(math.sqrt(X * X + Y * Y)) + 2
    dist, D = [], f32(0)
    for _ in range(longest + 1):
        dist.append(D)
        D = f32(D + q)
    claims = {}  # (i, j) -> (sx, sy, a)
    ring = ([(x, 1) for x in range(1, X)] + [(X - 1, y) for y in range(1, Y)] +
            [(x, Y - 1) for x in range(X - 1, 0, -1)] + [(1, y) for y in range(Y - 1, 0, -1)])
    for x, y in ring:
        n = round_half_even(math.hypot(x - cx, y - cy))
        sx, sy = f32((x - cx) / n), f32((y - cy) / n)
        last = min(round_half_even(min(n, f32(max_range) / q)), longest)
        for a in range(last + 1):
            if 0 < dist[a] <= max_range:
                i, j = round_half_even(cx + a * sx), round_half_even(cy + a * sy)
                if 0 <= i <= X and 0 <= j <= Y and (i, j) not in claims:
                    claims[(i, j)] = (sx, sy, a)
    return cx, cy, dist, claims


def fresnel_ratio(net, terrain, cx, cy, dist, claim):
    """The worst clearance, in first-zone radii, of the ray to sample a of a radial, and where it lies."""
    N = net['nets'][FRESNEL['net']]
    sx, sy, a = claim
    Y = terrain.Y
    profile = [terrain.at(f32(cx + b * sx), f32(Y - (cy + b * sy))) for b in range(a + 1)]
    C = net['units'][FRESNEL['centre']]
    Htx = f32(dl.antenna_height(net, FRESNEL['net'], FRESNEL['centre'])) + C['elev']
    Hrx = f32(dl.antenna_height(net, FRESNEL['net'], FRESNEL['mobile'])) + profile[a]
    k = 1 / (1 - 0.04665 * math.exp(N['ns'] / 179.3))
    f = (N['fmin'] + N['fmax']) / 2000  # GHz
    D = dist[a]
    worst, at = 1e19, 0.0
    for b in range(1, a):
        d1 = dist[b]
        d2 = D - d1
        clearance = Htx + b * (Hrx - Htx) / a - profile[b] - d1 * d2 / (12.75 * k)
        ratio = clearance / (17.3 * math.sqrt(d1 * d2 / (f * D)))
        if ratio < worst:
            worst, at = ratio, d1
    return worst, at, profile[a]


def fresnel_rows(net, terrain, picture):
    rows = []
    cx, cy, dist, claims = fresnel_plan(net, terrain, picture, FRESNEL['max_range'])
    for (i, j) in FRESNEL['pixels']:
        claim = claims[(i, j)]
        worst, at, ground = fresnel_ratio(net, terrain, cx, cy, dist, claim)
        rows.append(dict(x=i, y=j, sample=claim[2], dist_km=dist[claim[2]], ground=ground, worst=worst,
                         worst_km=at, coloured=0, borderline=0))
    # Within a short range: how many pixels the default window colours, and
    # how many of them lie within a thousandth of its bounds.
    cx, cy, dist, claims = fresnel_plan(net, terrain, picture, FRESNEL['count_range'])
    lo, hi = FRESNEL['window']
    coloured = borderline = 0
    for claim in claims.values():
        worst = fresnel_ratio(net, terrain, cx, cy, dist, claim)[0]
        coloured += lo <= worst <= hi
        borderline += abs(worst - lo) < 1e-3 or abs(worst - hi) < 1e-3
    rows.append(dict(x=-1, y=-1, sample=len(claims), dist_km=FRESNEL['count_range'], ground=0.0, worst=0.0,
                     worst_km=0.0, coloured=coloured, borderline=borderline))
    return rows


FRESNEL_COLUMNS = ['x', 'y', 'sample', 'dist_km', 'ground', 'worst', 'worst_km', 'coloured', 'borderline']


# ---------------------------------------------------------------- interference coverage

# The wanted transmitter, the interfering one and the mobile in a net; the
# wanted one's study antenna a yagi (azimuth and tilt in degrees), the
# interfering one's omnidirectional; cells of s pixels over the map picture.
INTERFERENCE = dict(wanted=1, interferer=2, mobile=4, net=1, cell=25, low=-107.0,
                    antennas=[('yagi.ant', 20.0, -3.0), None])


def sphere_elevation(r1, r2, c):
    """Angle (degrees) above the horizontal at radius r1 of the line to radius r2, c radians round the sphere."""
    return math.atan2(r2 * math.cos(c) - r1, r2 * math.sin(c)) / DEG


def interference_rows(net, terrain, picture, lib, folder):
    I = INTERFERENCE
    n, mob = I['net'], I['mobile']
    F = terrain.frame
    sM = net['systems'][net['system'](n, mob)]
    hB = f32(dl.antenna_height(net, n, mob))
    tx = [(net['units'][u], f32(allowed_loss(net, n, u, mob)), f32(dl.antenna_height(net, n, u)))
          for u in (I['wanted'], I['interferer'])]
    T = I['low'] - sM['rx']
    rows = []
    for i, j, lat, lon in cell_centres(picture, I['cell']):
        row = dict(row=i, col=j, lat=lat, lon=lon, T=T)
        for k, (U, A, hA) in enumerate(tx):
            xa, ya, xb, yb, intervals, spacing = profile_line(F, U['lat'], U['lon'], lat, lon)
            key = 'L%d' % (k + 1)
            if intervals < 2:
                row[key], row['has%d' % (k + 1)], row['G%d' % (k + 1)] = 0.0, 0, 0.0
                continue
            heights = line_heights(terrain, xa, ya, xb, yb, intervals)
            heights[0] = U['elev']  # the transmitter's own ground; the cell keeps the map's
            m, _ = dl.run_model(lib, net, n, hA, hB, heights, spacing, intervals)
            # The study antenna's gain toward the mobile's antenna over the
            # cell, along the sphere of 6367 km the profile's length is laid on.
            gain = 0.0
            if I['antennas'][k]:
                name, boresight, tilt = I['antennas'][k]
                elevation = sphere_elevation(6367000 + heights[0] + hA, 6367000 + heights[-1] + hB,
                                             intervals * spacing / 6367000)
                azimuth = dl.geodesic(U['lat'], U['lon'], lat, lon)[1]
                gain = dl.antenna_gain(dl.pattern(folder, name), azimuth, elevation, boresight, tilt)
            row[key], row['has%d' % (k + 1)] = A - m.PathLoss + gain, 1
            row['G%d' % (k + 1)] = gain
        rows.append(row)
    return rows


INTERFERENCE_COLUMNS = ['row', 'col', 'lat', 'lon', 'has1', 'L1', 'G1', 'has2', 'L2', 'G2', 'T']


# ---------------------------------------------------------------- best sites

# The central unit moved to each cell's centre, the net whose other members
# (enabled) are the address points, the centre transmitting; cells of s pixels.
BEST_SITES = dict(centre=1, net=1, cell=25)


def best_site_rows(net, terrain, picture, lib):
    B = BEST_SITES
    c, n = B['centre'], B['net']
    F = terrain.frame
    sC = net['systems'][net['system'](n, c)]
    hA = f32(dl.antenna_height(net, n, c))
    points = []
    for u in range(1, net['U'] + 1):
        U = net['units'][u]
        if u == c or not (net['member'](n, u) & 0x80 and U['flags'] & 1):
            continue
        gx, gy = terrain.grid_place(U['lat'], U['lon'])
        if not terrain.inside(gx, gy):
            continue
        points.append((u, U, allowed_loss(net, n, c, u), f32(dl.antenna_height(net, n, u))))
    rows = []
    for i, j, lat, lon in cell_centres(picture, B['cell']):
        count, closest = 0, 1e9
        for (_, U, base, hB) in points:
            xa, ya, xb, yb, intervals, spacing = profile_line(F, lat, lon, U['lat'], U['lon'])
            if intervals < 2:
                continue
            heights = line_heights(terrain, xa, ya, xb, yb, intervals)
            heights[-1] = U['elev']  # the point's own ground; the cell keeps the map's
            m, _ = dl.run_model(lib, net, n, hA, hB, heights, spacing, intervals)
            margin = base - m.PathLoss
            count += margin > 0
            closest = min(closest, abs(margin))
        rows.append(dict(row=i, col=j, lat=lat, lon=lon, count=count, points=len(points), closest=closest))
    return rows


BEST_SITE_COLUMNS = ['row', 'col', 'lat', 'lon', 'count', 'points', 'closest']


def main():
    modes = ('--haat', '--horizon', '--visual', '--fresnel', '--interference', '--bestsites')
    if len(sys.argv) != 5 or sys.argv[4] not in modes:
        sys.exit(__doc__)
    program, net_path, tile_path, mode = sys.argv[1:5]
    net = dl.read_network(net_path)
    frame = dl.read_map_frame(os.path.join(os.path.dirname(net_path), net['map']))
    tile = dl.Tile(tile_path)
    terrain = Terrain(frame, tile)
    picture = map_picture(frame)
    what = mode[2:]
    print('# The demo\'s %s computed outside the program by demostudies.py (see its text):' % what)
    print('#   python3 radiolink/testdata/demostudies.py build/program demo/demo.net %s %s' %
          (os.path.basename(tile_path), mode))
    if mode == '--haat':
        rows, columns = haat_rows(net, terrain, tile), HAAT_COLUMNS
        print('# One row a point of a radial; point -1 the radial\'s average, azimuth -1 the whole'
              ' (its valid points counted under elevation).')
    elif mode == '--horizon':
        rows, columns = horizon_rows(net, terrain), HORIZON_COLUMNS
        print('# One row a degree of azimuth of each observer.')
    elif mode == '--visual':
        rows, columns = visual_rows(net, terrain, picture), VISUAL_COLUMNS
        print('# One row where a radial\'s sight changes (margin: how far the target\'s top stands above the'
              ' highest line of sight before it, m), and one a radial (sample -1) with its samples on the grid.')
    elif mode == '--fresnel':
        rows, columns = fresnel_rows(net, terrain, picture), FRESNEL_COLUMNS
        print('# One row a pixel; the last the pixels the default window colours within %g km.' %
              FRESNEL['count_range'])
    elif mode == '--bestsites':
        lib = ctypes.CDLL(os.path.join(program, 'libzvwdlx32.so'))
        rows, columns = best_site_rows(net, terrain, picture, lib), BEST_SITE_COLUMNS
        print('# One row a cell of %d pixels: the points reached from it, of those taking part, and the margin'
              ' nearest 0 dB of its links.' % BEST_SITES['cell'])
    else:
        lib = ctypes.CDLL(os.path.join(program, 'libzvwdlx32.so'))
        rows, columns = interference_rows(net, terrain, picture, lib, os.path.join(program, 'antenna')), INTERFERENCE_COLUMNS
        print('# One row a cell of %d pixels, levels on the scale of the minimum signal T.' % INTERFERENCE['cell'])
    print('\t'.join(columns))
    for r in rows:
        print('\t'.join(str(r[c]) if isinstance(r[c], int) else '%.6f' % r[c] for c in columns))


if __name__ == '__main__':
    main()
