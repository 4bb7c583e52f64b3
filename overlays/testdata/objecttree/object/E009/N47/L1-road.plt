OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in metre
Reserved 3
0,3,255,road
0
47.4,9.1,1,0
47.4,9.5,0,0
47.4,9.9,0,0
47.3,9.1,1,0
47.3,9.5,0,0
47.3,9.9,0,0
