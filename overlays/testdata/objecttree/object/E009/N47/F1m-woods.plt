OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in metre
Reserved 3
0,1,65280,woods
4
47.7,9.3,1,0
47.7,9.5,0,0
47.5,9.5,0,0
47.5,9.3,0,0
