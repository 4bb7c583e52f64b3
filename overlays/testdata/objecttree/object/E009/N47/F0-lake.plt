OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in metre
Reserved 3
0,1,16711680,lake
5
47.8,9.2,1,0
47.8,9.4,0,0
47.6,9.4,0,0
47.6,9.2,0,0
47.8,9.2,0,0
