#!/usr/bin/env bash
# Draws the built-in world map: an equirectangular picture of the whole earth,
# 721 x 361 pixels (half a degree a pixel, both edges included: the top-left
# pixel is 180 W 90 N, the centre pixel 0 E 0 N), land and sea from the
# coarsest (crude) GSHHG shorelines, a darker coast, and a 30-degree graticule.
#
# Run once by a developer; its output is committed beside the program's
# resources, so the build needs neither GMT nor the shoreline data:
#   pictures/ui/worldmap/worldmap.png
# Needs Debian's gmt and gmt-gshhg-low (sudo apt-get install gmt gmt-gshhg-low)
# and python3. The shoreline data are LGPL-3+; see pictures/ui/worldmap/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
out=pictures/ui/worldmap/worldmap.png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Land 1, sea 0 at every half-degree node; lakes count as water, islands in
# them as land.
gmt grdlandmask -R-180/180/-90/90 -I0.5 -Dc -N0/1/0/1/0 -G"$work/mask.nc"
gmt grd2xyz "$work/mask.nc" > "$work/mask.xyz"

python3 - "$work/mask.xyz" "$out" <<'PY'
import struct, sys, zlib
W, H = 721, 361
land = [[0] * W for _ in range(H)]
count = 0
with open(sys.argv[1]) as f:
    for line in f:
        lon, lat, z = (float(v) for v in line.split())
        x, y = round((lon + 180) * 2), round((90 - lat) * 2)
        land[y][x] = 1 if z > 0.5 else 0
        count += 1
assert count == W * H, count
SEA, LAND, COAST, GRID = 0, 1, 2, 3
palette = [(164, 200, 232), (226, 218, 178), (150, 138, 104), (112, 112, 112)]
rows = []
for y in range(H):
    row = bytearray()
    for x in range(W):
        c = LAND if land[y][x] else SEA
        if c == LAND and any(0 <= y + dy < H and not land[y + dy][(x + dx) % W]
                             for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            c = COAST
        if x % 60 == 0 or y % 60 == 0:  # every 30 degrees
            c = GRID
        row.append(c)
    rows.append(b'\0' + bytes(row))
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 3, 0, 0, 0))
       + chunk(b'PLTE', b''.join(bytes(c) for c in palette))
       + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
open(sys.argv[2], 'wb').write(png)
PY
echo "wrote $out"
