OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in metre
Reserved 3
0,1,255,marsh
3
47.8,9.7,1,0
47.8,9.8,0,0
47.7,9.75,0,0
